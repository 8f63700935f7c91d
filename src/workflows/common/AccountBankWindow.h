#pragma once
// What the account transaction window and the two receipt windows share: the
// single-pane frame with the paying account list, the "查询银行" button, the
// front-end and terminal settings, the sign-in and its processing panel with
// the query boxes (待查数据, 查询过程, 查询结果), the receipt file box and the
// note line, and a close that waits for a run under way.
#include "BankRun.h"
#include "BankSettings.h"
#include "ExchangeLog.h"
#include "ProcessingPanel.h"
#include "SignInSession.h"
#include "VoucherListFrame.h"

#include <memory>

class QLineEdit;
class QPushButton;

// The shared state and seams a bank window is created with.
struct BankWindowContext
{
    Database &db;
    SessionUser &user;
    OperatorCredentials &credentials;
    Prompter &prompter;
    Clock &clock;
    QString programFolder;
    OperatorWindowOpener openOperatorWindow;
};

struct AccountWindowTexts
{
    QString panelTitle;    // "企业账户交易查询", "逐笔电子回单查询", "电子回单查询"
    QString intervalText;  // the pacing label under the results, may be empty
    QString receiptLabel;  // "电子回单" or "回单文件"
};

class AccountBankWindow : public VoucherListFrame
{
    Q_OBJECT
public:
    AccountBankWindow(BankWindow kind, const FrameDesign &design, const FrameCaptions &captions,
                      const AccountWindowTexts &texts, const BankWindowContext &context,
                      QWidget *parent = nullptr);
    ~AccountBankWindow() override;

    // "today" of the date rules: the database server's date, read at load.
    QDate today() const { return m_today; }

    QPushButton *queryButton() const { return m_queryButton; }
    ProcessingPanel *panel() const { return m_panel; }
    const RunBoxes &runBoxes() const { return m_boxes; }
    QLineEdit *receiptBox() const { return m_receiptBox; }
    QLabel *noteLabel() const { return m_note; }
    SignInSession &session() { return m_session; }
    BankRun &bankRun() { return m_run; }
    FrontEndConfig &frontEnd() { return m_frontEnd; }
    // The account list's data rows.
    int accountCount() const;

protected:
    // The load steps after the frame's own: server date, bank settings, the
    // account list (its box and a disabled query button when it fails).
    void loadAccountWindow(const QString &accountListFormat);
    // The panel opens for a new run: emptied boxes, 查询过程 "等待查询".
    void openPanel(const QString &total);
    // Appends a line to 查询结果 (the text carries its own CR LF).
    void appendResult(const QString &line);
    // Runs `run` as the bank run under way, with the busy pointer and (unless
    // `disablePanel` is false) the panel disabled.
    void runWithPanelDisabled(const std::function<void()> &run, bool disablePanel = true);
    void closeEvent(QCloseEvent *event) override;
    ExchangeLog &exchangeLog() { return m_log; }

    BankWindowContext m_context;

private:
    void onClosePanel();

    BankWindow m_kind;
    FrontEndConfig m_frontEnd;
    TerminalConfig m_terminal;
    ExchangeLog m_log;
    SignInSession m_session;
    BankRun m_run;
    ProcessingPanel *m_panel;
    RunBoxes m_boxes;
    QLineEdit *m_receiptBox;
    QLabel *m_note;
    QPushButton *m_queryButton;
    QDate m_today;
};
