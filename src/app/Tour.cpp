/*
 * Runs a tour of the application that photographs its windows into PNG files in a folder. runTour
 * shows the login window and runs the BeforeLogin steps. It then logs in through Shell::start with
 * the given command line and runs the AfterLogin steps in list order, stopping at the first step
 * that returns false. The steps share a TourContext: save() appends each written path to saved,
 * which also numbers the next file, and sets error on failure.
 */
#include "Tour.h"

#include "Database.h"
#include "MDIForm1.h"
#include "ReviewTour.h"
#include "Shell.h"
#include "ShellContext.h"
#include "TransactionsTour.h"
#include "WindowRegistry.h"
#include "frmLogin.h"

#if __has_include("ComponentsTour.h")
#include "ComponentsTour.h"
// Defined only when the header is found, so the step and its include are left out together.
#define TARVESSA_TOUR_COMPONENTS 1
#endif
#if __has_include("UploadTour.h")
#include "UploadTour.h"
#define TARVESSA_TOUR_UPLOAD 1
#endif
#if __has_include("TransferFollowUpTour.h")
#include "TransferFollowUpTour.h"
#define TARVESSA_TOUR_TRANSFER_FOLLOW_UP 1
#endif
#if __has_include("AttachmentsTour.h")
#include "AttachmentsTour.h"
#define TARVESSA_TOUR_ATTACHMENTS 1
#endif

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTextStream>
#include <QTimer>

// Runs a nested event loop for ms milliseconds, so pending paints, layouts and timers finish
// before a grab.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString TourContext::nextNumber() const
{
    // The count of saved files plus one, zero-padded to two digits: after 4 saved files it gives
    // "05", and past 99 it grows to three digits.
    return QStringLiteral("%1").arg(saved.size() + 1, 2, 10, QLatin1Char('0'));
}

bool TourContext::save(const QImage &image, const QString &fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    // A null image or a failed write sets error and adds nothing to saved, so the numbering does
    // not advance.
    if (image.isNull() || !image.save(path, "PNG")) {
        error = QStringLiteral("cannot save ") + path;
        return false;
    }
    saved.append(path);
    return true;
}

bool TourContext::save(QWidget *widget, const QString &fileName)
{
    if (!widget) {
        error = QStringLiteral("no window for ") + fileName;
        return false;
    }
    return save(widget->grab().toImage(), fileName);
}

namespace {
bool loginStep(TourContext &c)
{
    return c.save(c.shell.loginWindow(), c.nextNumber() + QStringLiteral("-login.png"));
}

// The main window with the "交易查询" menu open: the menu is a window of its
// own, so it is painted onto the frame's picture where it stands.
bool mainMenuStep(TourContext &c)
{
    MDIForm1 *frame = c.shell.mainWindow();
    if (!frame) {
        c.error = QStringLiteral("the main window is not open");
        return false;
    }
    QAction *top = frame->entry(QStringLiteral("交易查询"));
    QMenu *menu = top ? top->menu() : nullptr;
    if (!menu) {
        c.error = QStringLiteral("no menu 交易查询");
        return false;
    }
    const QRect item = frame->menuBar()->actionGeometry(top);
    menu->popup(frame->menuBar()->mapToGlobal(item.bottomLeft()));
    settle();
    QImage picture = frame->grab().toImage();
    {
        QPainter painter(&picture);
        // The menu's top-left corner is mapped from screen to frame coordinates, so it lands under
        // its menu bar item in the picture.
        const QPoint at = frame->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0)));
        painter.drawPixmap(at, menu->grab());
    }
    menu->hide();
    return c.save(picture, c.nextNumber() + QStringLiteral("-main-menu.png"));
}

// Every registered window: a child window is opened in the frame and the
// frame photographed; a modal one is photographed while it runs and closed.
bool windowsStep(TourContext &c)
{
    MDIForm1 *frame = c.shell.mainWindow();
    if (!frame)
        return false;
    for (const QString &kind : c.windows.kinds()) {
        const WindowRegistry::Entry *entry = c.windows.find(kind);
        const QString name = c.nextNumber() + u'-' + kind + QStringLiteral(".png");
        // The timer is set before openWindow, so it fires while the modal window runs. It
        // photographs the active modal widget and rejects it when it is a QDialog, and ok carries
        // the result back once openWindow returns.
        if (entry->mode == WindowRegistry::Mode::Modal) {
            bool ok = false;
            QTimer::singleShot(300, frame, [&c, &ok, name] {
                QWidget *dialog = QApplication::activeModalWidget();
                ok = c.save(dialog, name);
                if (auto *d = qobject_cast<QDialog *>(dialog))
                    d->reject();
            });
            frame->openWindow(kind);
            if (!ok)
                return false;
            continue;
        }
        frame->openWindow(kind);
        settle(300);
        if (!c.save(frame, name))
            return false;
    }
    return true;
}
// The shared components and the attachment window on the demo's allocation
// voucher 114 and its line 1003 (resources/demo); skipped on a database
// without them.
bool componentsStep(TourContext &c)
{
    ShellContext &s = c.shell.context();
    const DbRows demo =
        s.db.query(QStringLiteral("SELECT 报销单ID FROM 报销单表 WHERE 报销单ID = ?"), {114});
    // A failed query or a missing voucher skips this step, and returning true lets the later steps
    // run.
    if (!demo.ok() || demo.isEmpty())
        return true;
    // Unused when neither macro is defined.
    [[maybe_unused]] const QDir out(c.folder);
#ifdef TARVESSA_TOUR_COMPONENTS
    c.saved += tourComponents(out, s.db, s.user, 114, s.clock);
#endif
#ifdef TARVESSA_TOUR_ATTACHMENTS
    c.saved += tourAttachments(out, s.db, s.programFolder, QStringLiteral("1003"), 114);
#endif
    return true;
}
} // namespace

QList<TourStep> tourSteps()
{
    // runPhase runs each phase's steps in this order, so reordering the list changes the file
    // numbers.
    return {
        {QStringLiteral("login"), TourStep::BeforeLogin, loginStep},
        {QStringLiteral("main-menu"), TourStep::AfterLogin, mainMenuStep},
        {QStringLiteral("windows"), TourStep::AfterLogin, windowsStep},
        {QStringLiteral("components"), TourStep::AfterLogin, componentsStep},
        {QStringLiteral("review"), TourStep::AfterLogin,
         [](TourContext &c) {
             // These lambdas append the paths the tour functions return and always return true, so
             // they never stop the tour.
             c.saved += tourReview(QDir(c.folder), c.shell.context().db, c.shell.context().clock);
             return true;
         }},
#ifdef TARVESSA_TOUR_UPLOAD
        {QStringLiteral("upload"), TourStep::AfterLogin,
         [](TourContext &c) {
             ShellContext &s = c.shell.context();
             c.saved += tourUpload(QDir(c.folder), s.db, s.user, s.credentials, s.clock,
                                   s.programFolder);
             return true;
         }},
#endif
#ifdef TARVESSA_TOUR_TRANSFER_FOLLOW_UP
        {QStringLiteral("transfer-follow-up"), TourStep::AfterLogin,
         [](TourContext &c) {
             ShellContext &s = c.shell.context();
             c.saved += tourTransferFollowUp(QDir(c.folder), s.db, s.user, s.programFolder);
             return true;
         }},
#endif
        {QStringLiteral("transactions"), TourStep::AfterLogin,
         [](TourContext &c) {
             ShellContext &s = c.shell.context();
             c.saved += tourAccountTransactions(QDir(c.folder), s.db, s.user, s.clock, s.programFolder);
             return true;
         }},
    };
}

int runTour(Shell &shell, const WindowRegistry &windows, const QString &commandLineText,
            const QString &folder, const QList<TourStep> &steps)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!QDir().mkpath(folder)) {
        err << "tour: cannot create " << folder << Qt::endl;
        return 1;
    }
    TourContext c{folder, shell, windows, {}, {}};
    // Runs the steps of one phase in list order. The first step that returns false ends the phase,
    // and its name and c.error are printed.
    auto runPhase = [&](TourStep::Phase phase) {
        for (const TourStep &step : steps) {
            if (step.phase != phase)
                continue;
            if (!step.run(c)) {
                err << "tour: step " << step.name << " failed: " << c.error << Qt::endl;
                return false;
            }
        }
        return true;
    };

    // Built and shown first so the login step can photograph it. Because the window already
    // exists, start() skips its own command-line check and passes the whole text to the window's
    // load handler.
    frmLogin *login = shell.createLoginWindow();
    login->show();
    settle();
    bool ok = runPhase(TourStep::BeforeLogin);
    if (ok) {
        shell.start(commandLineText);
        settle(300);
        // No main window after the pause means the command line did not log in, and the AfterLogin
        // steps are skipped.
        if (!shell.mainWindow()) {
            err << "tour: the command line did not log in" << Qt::endl;
            ok = false;
        } else {
            ok = runPhase(TourStep::AfterLogin);
        }
    }
    // The paths are printed even after a failure, so the files already written are still listed.
    for (const QString &path : c.saved)
        out << path << Qt::endl;
    return ok ? 0 : 1;
}
