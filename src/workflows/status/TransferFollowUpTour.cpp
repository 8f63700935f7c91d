/*
 * Takes the screenshots of the transfer status and arrival query windows on the demo database and
 * returns what each save gives back, in the order taken. It shows nothing when vouchers 1202 and
 * 1203 are not both present. It builds both windows on one context whose clock lets pauses pass at
 * once and whose prompter answers by itself. The bank runs go ahead only when a password is found
 * in the environment and sign-in succeeds; the correction questions and the arrival window are
 * reached only after that.
 */
#include "TransferFollowUpTour.h"

#include "Clock.h"
#include "ComponentsTour.h"
#include "Database.h"
#include "GridModel.h"
#include "GridView.h"
#include "ListMarks.h"
#include "Prompter.h"
#include "SignInSession.h"
#include "TransferList.h"
#include "VoucherDetailPanel.h"
#include "frm到账查询.h"
#include "frm转账交易状态.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The tour's clock: real time plus the pauses it was asked for, which pass
// at once (the tour photographs the run; the pacing itself is the run's and
// is tested elsewhere).
class TourClock final : public Clock
{
public:
    // Adds the skipped time, so code that measures elapsed time on this clock sees each wait as
    // passed.
    QDateTime now() const override { return QDateTime::currentDateTime().addMSecs(m_skipped); }
    void wait(int ms) override
    {
        // For example, the run's 5000 ms pause calls wait(1000) five times; each returns at once,
        // and now() then reads 5000 ms later than real time.
        m_skipped += ms;
        // Lets the window repaint between the skipped waits.
        QCoreApplication::processEvents();
    }

private:
    qint64 m_skipped = 0;
};

// Answers Yes to the run's questions and No to the return and reset
// questions, whose boxes it photographs.
class TourPrompter final : public Prompter
{
public:
    TourPrompter(const QDir &out, QStringList &saved) : m_out(out), m_saved(saved) {}
    PromptAnswer show(const Prompt &prompt) override
    {
        // Prompts that are not Yes/No questions are answered Ok without anything being shown.
        if (prompt.buttons != PromptButtons::YesNo)
            return PromptAnswer::Ok;
        // The correction questions are told apart from the others only by their text.
        const bool correction = prompt.text.contains(QStringLiteral("报销单退回")) ||
                                prompt.text.contains(QStringLiteral("报销单未上传"));
        if (!correction)
            return PromptAnswer::Yes;
        // The box is shown, never executed, so it only serves the picture and the answer is always
        // No.
        QMessageBox box(QMessageBox::Question, prompt.title, prompt.text,
                        QMessageBox::Yes | QMessageBox::No);
        box.show();
        m_saved << saveTourPicture(&box, m_out, nextName);
        return PromptAnswer::No;
    }
    // Must be set before the click that asks a correction question, or the picture keeps the
    // previous name.
    QString nextName;

private:
    QDir m_out;
    QStringList &m_saved;
};

// Polls `done`, handling events in 50 ms slices, until it holds or `ms` have passed; it reports
// nothing, so callers check the state again afterwards.
void waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// "查询银行" over every row the select-all box takes, sign-in, start.
bool runBank(TransferFollowUpWindow &w)
{
    w.selectAllBox()->click();
    // No ticked row, as on an empty list, means there is nothing to run.
    if (marks::countTicked(*w.grid()) == 0)
        return false;
    w.actionButton()->click();
    // The action button runs the window's checks and its question; the panel stays hidden when any
    // of them stopped it.
    if (!w.processingPanel()->isVisible())
        return false;
    w.processingPanel()->signInButton()->click();
    // Waits at most ten seconds for the session to leave its reaching and signing-in states; any
    // other state counts as done.
    waitFor(
        [&] {
            return w.session().state() != SignInState::Reaching &&
                   w.session().state() != SignInState::SigningIn;
        },
        10000);
    if (w.session().state() != SignInState::SignedIn)
        return false;
    // The start click runs the whole query before it returns, so the caller can photograph the
    // result right away.
    w.processingPanel()->startButton()->click();
    return true;
}

int rowOf(const GridModel &g, const QString &voucher)
{
    // Row 0 is the heading, so the search starts at 1 and 0 means "not found".
    for (int r = 1; r < g.rows(); ++r)
        if (g.text(r, transferlist::ColVoucher) == voucher)
            return r;
    return 0;
}

} // namespace

QStringList tourTransferFollowUp(const QDir &out, Database &db, const SessionUser &user,
                                 const QString &programFolder)
{
    QStringList saved;
    const DbRows demo =
        db.query(QStringLiteral("SELECT 报销单ID FROM 报销单表 WHERE 报销单ID IN (1202, 1203)"));
    // A failed query or a count other than two means the demo payments are missing, and no picture
    // is taken.
    if (!demo.ok() || demo.rows.size() != 2)
        return saved;
    QDir().mkpath(out.path());
    TourClock clock;
    TourPrompter prompter(out, saved);
    OperatorCredentials credentials;
    // An empty variable leaves the password empty, and the run is then skipped at the check below.
    credentials.password = QString::fromUtf8(qgetenv("TARVESSA_TOUR_BANK_PASSWORD"));
    const FollowUpContext context{
        db, user, credentials, prompter, clock, programFolder, [](OperatorCredentials &) {}};

    frm转账交易状态 status(context);
    status.resize(1500, 900);
    status.show();
    status.listButtonAction();
    saved << saveTourPicture(&status, out, QStringLiteral("status-list-before-run"));
    // Without a password or a successful run, only the list before the run is returned.
    if (credentials.password.isEmpty() || !runBank(status))
        return saved;
    saved << saveTourPicture(&status, out, QStringLiteral("status-run-finished"));
    // The run has ended by now, so the close button hides the panel instead of asking to stop.
    status.processingPanel()->closeButton()->click();
    saved << saveTourPicture(&status, out, QStringLiteral("status-list-after-run"));

    // The failed payment offers the return, the unprocessed one the reset.
    const struct
    {
        QString voucher;
        QString name;
    } corrections[] = {{QStringLiteral("JZ-001202"), QStringLiteral("status-return")},
                       {QStringLiteral("JZ-001203"), QStringLiteral("status-reset")}};
    for (const auto &c : corrections) {
        const int row = rowOf(*status.grid(), c.voucher);
        // A voucher that is not in the list is skipped without a picture.
        if (row == 0)
            continue;
        status.gridView()->setCurrentCell(row, transferlist::ColDetail);
        // Selects columns 0 to 13 (ColumnCount - 2) of the row with the detail column current,
        // before the detail is opened.
        status.gridView()->selectRowRange(row, 0, transferlist::ColumnCount - 2);
        status.openDetail();
        saved << saveTourPicture(&status, out, c.name + QStringLiteral("-detail"));
        // The prompter names its picture of the question from this, so it is set before the click.
        prompter.nextName = c.name + QStringLiteral("-question");
        status.correctionButton()->click();
    }
    status.detailPanel()->hide();

    frm到账查询 arrival(context);
    arrival.resize(1500, 900);
    arrival.show();
    arrival.listButtonAction();
    // The arrival window gets a picture only when its run succeeded.
    if (runBank(arrival)) {
        arrival.processingPanel()->closeButton()->click();
        saved << saveTourPicture(&arrival, out, QStringLiteral("arrival-list-after-run"));
    }
    return saved;
}
