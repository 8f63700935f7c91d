/*
 * Drives the account transaction and receipt windows from code to save pictures of them. With a
 * bank password in the environment, it chooses the history type, goes through query, sign-in and
 * start, and saves the run and list views. It then exports to the output folder and pictures the
 * last message. Without a password it saves each window as opened. TourPrompter answers every
 * prompt so nothing blocks. Returns the saved picture paths.
 */
#include "TransactionsTour.h"

#include "AccountTransactionWindow.h"
#include "ComponentsTour.h"
#include "GridModel.h"
#include "Prompter.h"
#include "ReceiptWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>
#include <QThread>

namespace {
// Answers Yes, keeps the last message for its picture.
class TourPrompter final : public Prompter
{
public:
    PromptAnswer show(const Prompt &prompt) override
    {
        last = prompt;
        QTextStream(stderr) << "tour: " << prompt.text << Qt::endl;
        // Yes for a Yes/No prompt, Ok for any other.
        return prompt.buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
    }
    Prompt last;
};

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    // Pumps events in short slices until the condition holds or ms elapse. It returns one last
    // check, so a condition met at the deadline still counts.
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return done();
}

// Prepares, signs in and starts the window's run; false when the sign-in fails.
bool runThroughPanel(AccountBankWindow &w)
{
    w.queryButton()->click();
    // The panel opens only if onQueryBank's checks pass; otherwise this window's run is abandoned.
    if (!w.panel()->isVisible())
        return false;
    w.panel()->signInButton()->click();
    // Waits up to 15 s for the sign-in to enable the start button.
    if (!waitFor([&w] { return w.panel()->startButton()->isEnabled(); }, 15000))
        return false;
    w.panel()->startButton()->click();
    return true;
}

QString messagePicture(const Prompt &p, const QDir &out, const QString &name)
{
    // The prompter shows no box, so one is built from the remembered prompt just for the picture.
    QMessageBox box(QMessageBox::Information, p.title, p.text, QMessageBox::Ok);
    box.show();
    box.adjustSize();
    const QString path = saveTourPicture(&box, out, name);
    box.hide();
    return path;
}
} // namespace

QStringList tourAccountTransactions(const QDir &out, Database &db, SessionUser &user,
                                    Clock &clock, const QString &programFolder)
{
    QStringList saved;
    QDir().mkpath(out.path());
    TourPrompter prompter;
    OperatorCredentials credentials;
    credentials.password = qEnvironmentVariable("TARVESSA_TOUR_BANK_PASSWORD");
    const bool run = !credentials.password.isEmpty();
    const BankWindowContext context{db, user, credentials, prompter, clock, programFolder,
                                    [](OperatorCredentials &) {}};

    AccountTransactionWindow transactions(context);
    transactions.resize(1500, 860);
    transactions.show();
    if (run) {
        // If no item starts with "2002", findText gives -1 and onQueryTypeChosen leaves the dates
        // unchanged.
        const int history = transactions.queryType()->findText(QStringLiteral("2002"), Qt::MatchStartsWith);
        transactions.queryType()->setCurrentIndex(history);
        transactions.onQueryTypeChosen(history);
        if (runThroughPanel(transactions)) {
            saved << saveTourPicture(&transactions, out, QStringLiteral("account-transactions-run"));
            transactions.panel()->closeButton()->click();
            saved << saveTourPicture(&transactions, out, QStringLiteral("account-transactions-list"));
            // The export writes name plus ".xlsx" into the output folder without a dialog.
            transactions.setSaveDialog([&out](const QString &name, const QString &) {
                return std::optional<QString>(out.filePath(name + QStringLiteral(".xlsx")));
            });
            transactions.exportButton()->click();
            // Pictures whichever prompt came last.
            saved << messagePicture(prompter.last, out, QStringLiteral("account-transactions-exported"));
        }
    } else {
        saved << saveTourPicture(&transactions, out, QStringLiteral("account-transactions"));
    }
    transactions.hide();

    ReceiptWindow receipts(ReceiptWindow::Kind::PerTransaction, context);
    receipts.resize(1500, 860);
    receipts.show();
    // A failed or skipped run falls back to the unrun picture name.
    if (run && runThroughPanel(receipts))
        saved << saveTourPicture(&receipts, out, QStringLiteral("transaction-receipts-run"));
    else
        saved << saveTourPicture(&receipts, out, QStringLiteral("transaction-receipts"));
    receipts.hide();
    return saved;
}
