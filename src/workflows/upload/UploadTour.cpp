/*
 * Drives the upload window through a scripted demo and saves a screenshot at each stage, returning
 * the paths it saved. A YesPrompter answers every prompt without showing it, grabTo flushes
 * pending events before grabbing, and waitFor runs a local event loop until a condition holds or
 * the time runs out. tourUpload lists and ticks all rows, signs in, and starts the run while a
 * timer grabs the window once progress reaches payment 3. It then closes the panel and lists the
 * uploaded rows.
 */
#include "UploadTour.h"

#include "BankSettings.h"
#include "Clock.h"
#include "Prompter.h"
#include "SessionUser.h"
#include "SignInSession.h"
#include "UploadWindow.h"
#include "VoucherListFrame.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// The tour's hand: every question answered Yes, every notice read and left.
class YesPrompter final : public Prompter
{
public:
    PromptAnswer show(const Prompt &prompt) override
    {
        // Yes for YesNo prompts, and Ok for any other set of buttons.
        return prompt.buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
    }
};

QString grabTo(QWidget *w, const QDir &out, const QString &name)
{
    // Processing events first lets pending repaints land before the grab.
    QCoreApplication::processEvents();
    const QString path = out.filePath(name + QStringLiteral(".png"));
    w->grab().save(path);
    return path;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The single-shot timer ends the loop after ms even if done never holds; the return value
    // tests done again, so a caller can tell a time-out from success.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start(50);
    loop.exec();
    return done();
}
} // namespace

QStringList tourUpload(const QDir &out, Database &db, const SessionUser &user,
                       OperatorCredentials &credentials, Clock &clock,
                       const QString &programFolder)
{
    QDir().mkpath(out.path());
    QStringList saved;
    YesPrompter prompter;
    // A short transport time-out, so the payment whose answer never comes
    // does not hold the tour for a minute.
    UploadWindow w(db, user, credentials, prompter, clock, programFolder, {}, nullptr, nullptr,
                   3000);
    w.resize(1560, 900);
    w.show();
    QCoreApplication::processEvents();

    w.frame()->listButton()->click();
    w.frame()->selectAllBox()->click();
    saved << grabTo(&w, out, QStringLiteral("upload-list-ticked"));

    w.openPanel();
    // If the panel did not open, the tour stops with only the first picture.
    if (!w.panel()->isVisible())
        return saved;
    // The panel lies low, so the rows stay in sight during the run.
    w.panel()->move(w.panel()->x(), w.frame()->height() - w.panel()->height() - 80);
    credentials.password = QStringLiteral("Demo2026"); // typed in the operator window
    w.panel()->signInButton()->click();
    // The result is ignored: if sign-in times out, the tour still grabs the window and goes on.
    waitFor([&] { return w.session().isSignedIn(); }, 10000);
    saved << grabTo(&w, out, QStringLiteral("upload-panel-signed-in"));

    // Half-way through the run.
    bool midRun = false;
    QTimer watch;
    // midRun makes the mid-run grab happen once; the watch timer can fire only while the start
    // click is processing events.
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        if (!midRun && w.boxes().progress->text().startsWith(QStringLiteral("第 3 笔"))) {
            midRun = true;
            saved << grabTo(&w, out, QStringLiteral("upload-run-under-way"));
        }
    });
    watch.start(40);
    w.panel()->startButton()->click();
    watch.stop();
    saved << grabTo(&w, out, QStringLiteral("upload-run-finished"));

    w.panel()->closeButton()->click();
    w.uploadedBox()->setChecked(true);
    w.frame()->listButton()->click();
    saved << grabTo(&w, out, QStringLiteral("upload-list-after-run"));
    // The password is cleared before returning, so the credentials leave the tour without it.
    credentials.password.clear();
    return saved;
}
