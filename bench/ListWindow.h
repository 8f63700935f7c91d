#pragma once
// The upload list mirror in a shown frame on the demo company's database.
#include "Clock.h"
#include "Database.h"
#include "Prompter.h"
#include "SessionUser.h"
#include "UploadListMirror.h"
#include "VoucherListFrame.h"

#include <memory>

class QApplication;

// The application of a list benchmark: Qt's offscreen platform unless another
// is asked for, and the windows' font as the program sets it.
std::unique_ptr<QApplication> makeListApplication(int &argc, char **argv);

struct ListWindow
{
    ConsolePrompter prompter{true};
    Database db{prompter};
    SessionUser user;
    SystemClock clock;
    std::unique_ptr<VoucherListFrame> frame;
    std::unique_ptr<UploadListMirror> mirror;

    // Opens the database and shows the empty window, painted.
    bool open(const QString &path, QString *error);
    // The list button, then the first paint of the filled grid. Returns the rows listed.
    int list();
    double lastPaintMs = 0; // of the last list(): from the filled grid to the painted window
};
