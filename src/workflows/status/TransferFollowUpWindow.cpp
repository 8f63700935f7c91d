/*
 * Implements the window shared by transfer status and arrival query, which differ only in the kind
 * given to the constructor. The constructor wires the list frame, detail panel, sign-in session
 * and processing panel, then loads the bank settings. The action button leads to prepareRun
 * (checks, question, panel), the panel's start to startRun, which runs the whole query and hands
 * its outcome to endRun. A request to close the panel or the window during a run only asks whether
 * to stop and sets a flag that endRun acts on once the run is over.
 */
#include "TransferFollowUpWindow.h"

#include "AttachmentFiles.h"
#include "AttachmentWindow.h"
#include "BusyCursor.h"
#include "GridModel.h"
#include "ListMarks.h"
#include "Prompter.h"
#include "SignInSession.h"
#include "TransferList.h"
#include "VoucherDetailPanel.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The title of every message this window shows.
const QString kTitle = QStringLiteral("系统提示");
const QString kInterval = QStringLiteral("查询交易最小间隔5秒");

FrameDesign designOf(FollowUpKind kind)
{
    return kind == FollowUpKind::TransferStatus ? FrameDesign::transferStatus()
                                                : FrameDesign::arrivalQuery();
}

FrameCaptions captionsOf(FollowUpKind kind)
{
    return kind == FollowUpKind::TransferStatus ? FrameCaptions::transferStatus()
                                                : FrameCaptions::arrivalQuery();
}
} // namespace

TransferFollowUpWindow::TransferFollowUpWindow(FollowUpKind kind, const FollowUpContext &c,
                                               QWidget *parent)
    : VoucherListFrame(designOf(kind), captionsOf(kind), c.user, c.db, c.prompter, c.clock, parent),
      m_db(c.db), m_prompter(c.prompter), m_records(c.db), m_kind(kind),
      m_texts(FollowUpTexts::of(kind)), m_clock(c.clock), m_credentials(c.credentials),
      m_timeoutMs(c.transportTimeoutMs), m_log(c.programFolder, c.clock)
{
    // The window is its own list plugin, so the frame calls back into validateList, runListQuery
    // and detailColumn.
    setPlugin(this);
    const BankWindow window =
        kind == FollowUpKind::TransferStatus ? BankWindow::TransferStatus : BankWindow::Arrival;
    grid()->setHeadings(transferlist::headings(kind == FollowUpKind::TransferStatus
                                                   ? QStringLiteral("转账交易处理状态")
                                                   : QStringLiteral("到账查询结果")));

    AttachmentWindowOpener *opener = c.attachments;
    // Without a given opener, the window makes and owns one; the launcher comes first because the
    // opener is built on it.
    if (!opener) {
        m_launcher = std::make_unique<DesktopFileLauncher>();
        m_ownOpener = std::make_unique<AttachmentWindowDialogOpener>(c.db, c.prompter, *m_launcher,
                                                                     c.programFolder, this);
        opener = m_ownOpener.get();
    }
    setDetailPanel(new VoucherDetailPanel(kind == FollowUpKind::TransferStatus
                                              ? DetailVariant::TransferStatus
                                              : DetailVariant::ArrivalQuery,
                                          c.db, opener, this));

    // The session is built before the bank settings are loaded into m_frontEnd and m_terminal
    // below.
    m_session =
        std::make_unique<SignInSession>(window, m_frontEnd, m_terminal, c.credentials, c.prompter,
                                        c.clock, m_log, c.openOperatorWindow, c.transportTimeoutMs);
    m_panel = new ProcessingPanel(*m_session, m_texts.panelTitle, QStringLiteral("开始查询"), this);
    m_boxes =
        m_panel->addRunBoxes(QStringLiteral("查询处理"), QStringLiteral("待查数据"),
                             QStringLiteral("查询过程"), QStringLiteral("查询结果"), kInterval);
    addFloatingPanel(m_panel);
    connect(actionButton(), &QPushButton::clicked, this, &TransferFollowUpWindow::prepareRun);
    connect(m_panel, &ProcessingPanel::startAccepted, this, &TransferFollowUpWindow::startRun);
    connect(m_panel, &ProcessingPanel::closeRequested, this, &TransferFollowUpWindow::closePanel);

    loadWindow();
    // A settings error is only reported; the window is still fully built.
    if (const auto error = LoadBankSettings(c.db, window, m_frontEnd, m_terminal, c.credentials))
        c.prompter.inform(kTitle, QStringLiteral("银企直联设置读取失败！\r\n") + *error);
}

// The panel is a child widget, which Qt would delete only after m_session is gone; deleting it
// here keeps the session alive while the panel goes.
TransferFollowUpWindow::~TransferFollowUpWindow()
{
    // The panel shows the session: it goes first.
    delete m_panel;
}

bool TransferFollowUpWindow::validateList()
{
    return checkDateRange();
}

// The kind picks the column 10 text; a database error becomes a list error, while an empty result
// is only reported and is not an error.
std::optional<ListError> TransferFollowUpWindow::runListQuery()
{
    const transferlist::FillResult r =
        transferlist::fill(*grid(), m_db, startDate()->date(), endDate()->date(),
                           m_kind == FollowUpKind::TransferStatus ? transferlist::statusStateText
                                                                  : transferlist::arrivalStateText);
    if (r.error)
        return ListError{QStringLiteral("SQL"), *r.error};
    if (r.rows == 0)
        m_prompter.inform(kTitle, QStringLiteral("无查询日期范围内的转账交易上传数据！"));
    return std::nullopt;
}

int TransferFollowUpWindow::detailColumn() const
{
    return transferlist::ColDetail;
}

void TransferFollowUpWindow::prepareRun()
{
    // A second click while a run is under way is ignored.
    if (m_run.isRunning())
        return;
    detailPanel()->hide();
    if (!CheckFrontEndConfig(m_frontEnd, m_prompter))
        return;
    if (grid()->isEmptyList()) {
        m_prompter.inform(kTitle, m_texts.emptyList);
        return;
    }
    const int n = marks::countTicked(*grid());
    if (n == 0) {
        m_prompter.inform(kTitle, m_texts.nothingTicked);
        return;
    }
    if (!m_prompter.ask(kTitle, m_texts.question(n)))
        return;
    // Kept for the run's "of n" progress text; the run itself still goes over the rows ticked when
    // it starts.
    m_total = n;
    m_panel->open();
    m_boxes.total->setText(m_texts.totalText(n));
    m_boxes.progress->setText(QStringLiteral("等待查询"));
    m_boxes.results->clear();
    m_boxes.interval->setText(kInterval);
    // Both deferred actions are cleared for each new run, so a stop asked for in an earlier run
    // has no effect on this one.
    m_hidePanelAfterRun = false;
    m_closeAfterRun = false;
    showProcessingPanel(m_panel);
}

void TransferFollowUpWindow::startRun()
{
    // Guards against a start while a run is already under way.
    if (m_run.isRunning())
        return;
    m_boxes.results->setPlainText(QStringLiteral("正在上传..."));
    const QueryRunView view{
        [this](const QString &t) { m_boxes.progress->setText(t); },
        [this](const QString &t) { m_boxes.interval->setText(t); },
        [this](const QString &t) { m_boxes.results->appendPlainText(t); },
    };
    // A new run object is made for each start, but it shares m_run, the state that closePanel and
    // closeEvent consult.
    TransferQueryRun run(m_kind, *grid(), m_clock, m_run, m_log, m_records);
    // The run's messages carry the operator who signed in, even when the
    // process's credentials are emptied meanwhile (the main window empties
    // them when the program is being closed, before it asks this window).
    const OperatorCredentials signedIn = m_credentials;
    const B2eChannel channel(m_session->url(), m_terminal, signedIn, m_clock, m_timeoutMs);
    TransferQueryRun::Outcome outcome;
    {
        // The busy pointer lasts only for the run, so endRun's message gets the normal one.
        BusyCursor busy;
        outcome = run.run(channel, m_total, view);
    }
    endRun(outcome);
}

void TransferFollowUpWindow::endRun(const TransferQueryRun::Outcome &outcome)
{
    // The stopped text replaces the finished one only when the run ended early.
    const QString last = outcome.stopped ? m_texts.stopped : m_texts.finished;
    m_boxes.results->appendPlainText(last);
    // The start button is disabled after every run, whether it finished or was stopped.
    m_panel->startButton()->setEnabled(false);
    QString message = last;
    // Answers that were read but could not be stored are listed under the closing message.
    if (!outcome.storeErrors.isEmpty())
        message += QStringLiteral("\r\n\r\n") + outcome.storeErrors.join(QStringLiteral("\r\n"));
    m_prompter.inform(kTitle, message);
    // Closing the window takes precedence over just hiding the panel.
    if (m_closeAfterRun) {
        hideProcessingPanel(m_panel);
        exitWindow();
    } else if (m_hidePanelAfterRun) {
        hideProcessingPanel(m_panel);
    }
}

bool TransferFollowUpWindow::askStop()
{
    // The run shows the busy pointer; the question gets the normal one.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    // The answer is read from m_run afterwards, not taken from this call.
    m_run.mayCloseNow(m_prompter, QStringLiteral("查询"));
    QGuiApplication::restoreOverrideCursor();
    return m_run.stopRequested();
}

void TransferFollowUpWindow::closePanel()
{
    // During a run the panel is not hidden now; if a stop was asked for, endRun hides it once the
    // run ends.
    if (m_run.isRunning()) {
        if (askStop())
            m_hidePanelAfterRun = true;
        return;
    }
    hideProcessingPanel(m_panel);
}

void TransferFollowUpWindow::closeEvent(QCloseEvent *event)
{
    if (m_run.isRunning()) {
        if (askStop())
            m_closeAfterRun = true;
        // The close is always refused while a run is under way; endRun leaves the window after the
        // run if a stop was asked for.
        event->ignore();
        return;
    }
    VoucherListFrame::closeEvent(event);
}
