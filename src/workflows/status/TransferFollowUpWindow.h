#pragma once
// What the transfer status window and the arrival query window share: the
// two-pane list frame with the fifteen-column transfer list, the voucher
// detail panel, the processing panel with its sign-in, and the paced run
// over the ticked rows. While a run is under way the panes stay disabled;
// closing the panel, the window or the program asks whether to stop after
// the row under way, whose answer is read (and stored) first.
#include "BankRun.h"
#include "BankSettings.h"
#include "ExchangeLog.h"
#include "PaymentRecords.h"
#include "ProcessingPanel.h"
#include "TransferQueryRun.h"
#include "VoucherListFrame.h"

#include <memory>

class AttachmentWindowOpener;
class FileLauncher;
class SignInSession;

// What a follow-up window is given when it is created.
struct FollowUpContext
{
    Database &db;
    const SessionUser &user;
    OperatorCredentials &credentials;
    Prompter &prompter;
    Clock &clock;
    QString programFolder; // where the exchange logs go
    OperatorWindowOpener openOperatorWindow;
    AttachmentWindowOpener *attachments = nullptr; // null: the attachment window, modal
    int transportTimeoutMs = DefaultTransportTimeoutMs;
};

class TransferFollowUpWindow : public VoucherListFrame, protected VoucherListPlugin
{
    Q_OBJECT
public:
    TransferFollowUpWindow(FollowUpKind kind, const FollowUpContext &context,
                           QWidget *parent = nullptr);
    ~TransferFollowUpWindow() override;

    // "查询银行": checks, the question, then the processing panel.
    void prepareRun();
    // The panel's start button has passed the gate: the run.
    void startRun();
    // The panel's "关闭" and close icon.
    void closePanel();

    ProcessingPanel *processingPanel() const { return m_panel; }
    const RunBoxes &runBoxes() const { return m_boxes; }
    SignInSession &session() const { return *m_session; }
    const BankRun &bankRun() const { return m_run; }
    const FollowUpTexts &texts() const { return m_texts; }
    const FrontEndConfig &frontEnd() const { return m_frontEnd; }

protected:
    // VoucherListPlugin: the date range, the list, the detail column.
    bool validateList() override;
    std::optional<ListError> runListQuery() override;
    int detailColumn() const override;

    void closeEvent(QCloseEvent *event) override;

    Database &m_db;
    Prompter &m_prompter;
    PaymentRecords m_records;

private:
    void endRun(const TransferQueryRun::Outcome &outcome);
    // During a run: whether to stop after the row under way (true: asked to stop).
    bool askStop();

    FollowUpKind m_kind;
    FollowUpTexts m_texts;
    Clock &m_clock;
    OperatorCredentials &m_credentials;
    int m_timeoutMs;
    FrontEndConfig m_frontEnd;
    TerminalConfig m_terminal;
    ExchangeLog m_log;
    std::unique_ptr<FileLauncher> m_launcher;
    std::unique_ptr<AttachmentWindowOpener> m_ownOpener;
    std::unique_ptr<SignInSession> m_session;
    ProcessingPanel *m_panel;
    RunBoxes m_boxes;
    BankRun m_run;
    int m_total = 0;
    bool m_hidePanelAfterRun = false;
    bool m_closeAfterRun = false;
};
