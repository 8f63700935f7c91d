/*
 * Sets up the Qt application for the list benchmarks and drives a ListWindow. open() signs in a
 * fixed cashier, builds the payment upload frame with its UploadListMirror plugin, and paints it
 * while still empty. list() then clicks the list button and times the layout and paint that
 * follow.
 */
#include "ListWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPushButton>

std::unique_ptr<QApplication> makeListApplication(int &argc, char **argv)
{
    // The offscreen platform lets the benchmarks run without a display; a platform that is already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QApplication>(argc, argv);
    // The substitution lets the windows' font family fall back to Noto Sans CJK SC where that
    // family is not installed.
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC"));
    QApplication::setFont(QFont(QStringLiteral("微软雅黑"), 9));
    return app;
}

bool ListWindow::open(const QString &path, QString *error)
{
    if (!db.openSqliteFile(path, error))
        return false;
    user.工号 = QStringLiteral("1002");
    user.姓名 = QStringLiteral("李秀英");
    user.职能部门编号 = QStringLiteral("0101");
    user.职能部门名称 = QStringLiteral("财务部");
    user.岗位名称 = QStringLiteral("出纳");
    frame = std::make_unique<VoucherListFrame>(FrameDesign::paymentUpload(),
                                               FrameCaptions::paymentUpload(), user, db, prompter,
                                               clock);
    // The mirror is created after the frame because its constructor sets up the frame's grid and
    // registers itself as the frame's plugin.
    mirror = std::make_unique<UploadListMirror>(*frame, db);
    frame->resize(1280, 800);
    frame->show();
    // Processing events and repainting here settle the empty window, so list() measures only what
    // listing adds.
    frame->loadWindow();
    QApplication::processEvents();
    frame->repaint();
    return true;
}

int ListWindow::list()
{
    // The timer starts after the click, so lastPaintMs covers only the pending layout and one
    // repaint.
    frame->listButton()->click();
    QElapsedTimer t;
    t.start();
    // The delayed layout of the view, then the one paint.
    QApplication::processEvents();
    frame->repaint();
    lastPaintMs = double(t.nsecsElapsed()) / 1e6;
    return mirror->listedRows();
}
