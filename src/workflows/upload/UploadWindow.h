#pragma once
// The payment upload window (menu "银行支付数据上传"): the approved payments of
// a period, ticked and sent to the bank as transfer instructions through the
// processing panel. A thin plug-in of the voucher list frame; what decides
// lives in UploadList (query, columns, tick rule) and UploadRun (the run).
#include "BankRun.h"
#include "BankSettings.h"
#include "ExchangeLog.h"
#include "ProcessingPanel.h"
#include "UploadRun.h"
#include "VoucherListPlugin.h"

#include <QWidget>
#include <memory>

class AttachmentWindowOpener;
class FileLauncher;
class Clock;
class Database;
class Prompter;
class QCheckBox;
class QLabel;
class SignInSession;
class VoucherListFrame;
struct SessionUser;
struct UploadFilter;

class UploadWindow : public QWidget, private VoucherListPlugin
{
    Q_OBJECT
public:
    UploadWindow(Database &db, const SessionUser &user, OperatorCredentials &credentials,
                 Prompter &prompter, Clock &clock, const QString &programFolder,
                 OperatorWindowOpener openOperatorWindow,
                 AttachmentWindowOpener *attachments = nullptr, QWidget *parent = nullptr,
                 int transportTimeoutMs = DefaultTransportTimeoutMs);
    ~UploadWindow() override;

    VoucherListFrame *frame() const { return m_frame; }
    QCheckBox *notUploadedBox() const { return m_notUploaded; }
    QCheckBox *uploadedBox() const { return m_uploaded; }
    QCheckBox *corporateBox() const { return m_corporate; }
    QCheckBox *personalBox() const { return m_personal; }
    ProcessingPanel *panel() const { return m_panel; }
    const RunBoxes &boxes() const { return m_boxes; }
    SignInSession &session() const { return *m_session; }
    BankRun &runState() { return m_run; }
    const FrontEndConfig &frontEnd() const { return m_frontEnd; }
    UploadFilter filter() const;

    // `attachments`: how the detail panel opens the attachment window; null
    // gives the modal attachment window over this one.
    // "上传银行": the checks, the count question, then the panel.
    void openPanel();
    // "关闭" and the panel's close picture: during a run, the stop question;
    // otherwise the panel goes and the list is read again after a run.
    void closePanel();
    // The run, after the start gate passed.
    void startUpload();

    static QString stopItem() { return QStringLiteral("转账"); }

Q_SIGNALS:
    // A run has ended (finished, stopped or without a paying account).
    void runEnded(UploadRun::End end);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // VoucherListPlugin (private: the frame is the only caller)
    bool validateList() override;
    std::optional<ListError> runListQuery() override;
    bool selectAllAccepts(const GridModel &grid, int row) const override;
    MarkDecision markClicked(const GridModel &grid, int row) override;
    int detailColumn() const override;

    void buildFilterBoxes();
    void afterRun();

    Database &m_db;
    const SessionUser &m_user;
    // The detail panel's attachment window, when the caller hands in none.
    std::unique_ptr<FileLauncher> m_launcher;
    std::unique_ptr<AttachmentWindowOpener> m_attachments;
    OperatorCredentials &m_credentials;
    Prompter &m_prompter;
    Clock &m_clock;
    FrontEndConfig m_frontEnd;
    TerminalConfig m_terminal;
    ExchangeLog m_log;
    std::unique_ptr<SignInSession> m_session;
    BankRun m_run;
    VoucherListFrame *m_frame;
    QCheckBox *m_notUploaded = nullptr;
    QCheckBox *m_uploaded = nullptr;
    QLabel *m_categoryLabel = nullptr;
    QCheckBox *m_corporate = nullptr;
    QCheckBox *m_personal = nullptr;
    ProcessingPanel *m_panel = nullptr;
    RunBoxes m_boxes;
    int m_ticked = 0; // m: the payments ticked when the panel was opened
    bool m_hidePanelAfterRun = false;
    bool m_closeAfterRun = false;
};

// The window's name in the rest of the program.
using frm银行支付数据上传 = UploadWindow;
