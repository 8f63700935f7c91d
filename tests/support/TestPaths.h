#pragma once
#include <QFileDevice>
#include <QString>

namespace testpaths {
// The source tree's root (schema, demo data, fixtures).
QString sourceDir();
// The build tree's root (the simulator and other executables).
QString binaryDir();
QString schemaFile();
QString demoDataFile();

// The permission bits of a file or folder as `ls -l` shows them (owner,
// group, others), without Qt's bits for the current user.
QFileDevice::Permissions modeOf(const QString &path);
} // namespace testpaths
