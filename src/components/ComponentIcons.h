#pragma once
// The small pictures of the shared windows, from the components' resources.
#include <QIcon>
#include <QImage>

namespace icons {
QIcon topDepartment();   // first image of the tree: a top-level department
QIcon childDepartment(); // second image: a sub-department
QImage attachment();     // the attachment icon of a detail line
QImage genericFile();    // a stored file that is not a picture
QIcon close();           // the close icon of the floating panels
} // namespace icons
