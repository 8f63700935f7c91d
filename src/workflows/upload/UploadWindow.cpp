/*
 * Runs the payment upload window as a plug-in of a voucher list frame. The frame calls back into
 * it to check the filter, fill the grid from the database, decide ticks and name the detail
 * column. The "上传银行" button opens a processing panel once several checks pass, and the panel's
 * start signal runs an UploadRun over the ticked rows. A WindowObserver writes each payment's
 * result into its grid row and into the results box. Shared state in m_run tells whether a run is
 * going on; a close or panel hide asked for during a run is stored in two flags that afterRun
 * handles once the run ends.
 */
#include "UploadWindow.h"

#include "AttachmentFiles.h"
#include "AttachmentWindow.h"
#include "BusyCursor.h"
#include "Clock.h"
#include "Database.h"
#include "GridModel.h"
#include "ListMarks.h"
#include "Prompter.h"
#include "SessionUser.h"
#include "SignInSession.h"
#include "UploadList.h"
#include "VoucherDetailPanel.h"
#include "VoucherListFrame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Title of every prompt this window shows.
const QString kTitle = QStringLiteral("系统提示");

// Maps the column's alignment letter to Qt flags: 'c' centres both ways, 'r' right-aligns, and any
// other letter left-aligns, all vertically centred.
Qt::Alignment cellAlignment(int column)
{
    switch (uploadlist::alignment(column).unicode()) {
    case u'c':
        return Qt::AlignCenter;
    case u'r':
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Every line of "上传结果" carries its own colour, so a red line never colours the next.
void appendResultLine(QPlainTextEdit &box, const QString &line, const QColor &color)
{
    // Escaping keeps a '<' or '&' in a bank answer from being read as markup inside the span.
    box.appendHtml(QStringLiteral("<span style=\"color:%1\">").arg(color.name()) +
                   line.toHtmlEscaped() + QStringLiteral("</span>"));
}

// Shows what the run does, in the list and in the panel.
class WindowObserver final : public UploadRunObserver
{
public:
    // Holds references only; it lives on startUpload's stack, so the frame and m_boxes outlive it.
    WindowObserver(VoucherListFrame &frame, const RunBoxes &boxes) : m_frame(frame), m_boxes(boxes)
    {
    }
    void progress(int n, int m) override { m_boxes.progress->setText(UploadRun::progressText(n, m)); }
    void pacing(const QString &label) override { m_boxes.interval->setText(label); }
    void itemDone(const UploadItemResult &r) override
    {
        using namespace uploadlist;
        GridModel &g = *m_frame.grid();
        g.setText(r.row, UploadState, r.uploadState);
        g.setText(r.row, BankAnswer, r.bankAnswer);
        // An empty instruction leaves the cell as it was rather than blanking it.
        if (!r.instruction.isEmpty())
            g.setText(r.row, Instruction, r.instruction);
        m_frame.FitColumnsToRow(r.row, LastFitted);
        // A line equal to the warning is shown only once, in red; when both are empty nothing is
        // appended.
        if (r.warning != r.resultLine)
            appendResultLine(*m_boxes.results, r.resultLine, Qt::black);
        if (!r.warning.isEmpty())
            appendResultLine(*m_boxes.results, r.warning, Qt::red);
    }

private:
    VoucherListFrame &m_frame;
    const RunBoxes &m_boxes;
};
} // namespace

// m_session is handed m_frontEnd, m_terminal and m_log, which the header declares before it, so
// they are already constructed here.
UploadWindow::UploadWindow(Database &db, const SessionUser &user, OperatorCredentials &credentials,
                           Prompter &prompter, Clock &clock, const QString &programFolder,
                           OperatorWindowOpener openOperatorWindow,
                           AttachmentWindowOpener *attachments, QWidget *parent,
                           int transportTimeoutMs)
    : QWidget(parent), m_db(db), m_user(user), m_credentials(credentials), m_prompter(prompter),
      m_clock(clock), m_log(programFolder, clock),
      m_session(std::make_unique<SignInSession>(BankWindow::Upload, m_frontEnd, m_terminal,
                                                credentials, prompter, clock, m_log,
                                                std::move(openOperatorWindow),
                                                transportTimeoutMs)),
      m_frame(new VoucherListFrame(FrameDesign::paymentUpload(), FrameCaptions::paymentUpload(),
                                   user, db, prompter, clock, this))
{
    setWindowTitle(FrameCaptions::paymentUpload().windowCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // Headings and alignments are set before loadWindow fills any row.
    GridModel &g = *m_frame->grid();
    g.setHeadings(uploadlist::headings());
    for (int c = 0; c < uploadlist::Count; ++c)
        g.setColumnAlignment(c, cellAlignment(c));
    m_frame->setPlugin(this);
    // With no opener given, the window owns a launcher and opener; m_launcher is declared first,
    // so it is destroyed after the opener that refers to it.
    if (!attachments) {
        m_launcher = std::make_unique<DesktopFileLauncher>();
        m_attachments = std::make_unique<AttachmentWindowDialogOpener>(db, prompter, *m_launcher,
                                                                       programFolder, this);
        attachments = m_attachments.get();
    }
    auto *detail = new VoucherDetailPanel(DetailVariant::PaymentUpload, db, attachments);
    m_frame->setDetailPanel(detail);
    // filter() dereferences these boxes, so they must exist before the list is read.
    buildFilterBoxes();

    // The panel keeps a reference to *m_session, which the destructor relies on.
    m_panel = new ProcessingPanel(*m_session, QStringLiteral("数据上传"),
                                  QStringLiteral("开始上传"), m_frame);
    m_frame->addFloatingPanel(m_panel);
    m_boxes = m_panel->addRunBoxes(QStringLiteral("上传处理"), QStringLiteral("待传数据"),
                                   QStringLiteral("上传过程"), QStringLiteral("上传结果"),
                                   QStringLiteral("转账报文最小间隔0.5秒"));
    connect(m_panel, &ProcessingPanel::startAccepted, this, &UploadWindow::startUpload);
    connect(m_panel, &ProcessingPanel::closeRequested, this, &UploadWindow::closePanel);
    connect(m_frame->actionButton(), &QPushButton::clicked, this, &UploadWindow::openPanel);

    // Window load: the frame's steps, the filter's initial values, the bank settings.
    m_frame->loadWindow();
    m_notUploaded->setChecked(true);
    m_uploaded->setChecked(false);
    m_corporate->setChecked(true);
    m_personal->setChecked(true);
    // A failed settings read is only reported; the window still opens, and openPanel's config
    // check stops an upload later.
    if (const std::optional<QString> error =
            LoadBankSettings(db, BankWindow::Upload, m_frontEnd, m_terminal, credentials))
        m_prompter.inform(kTitle, QStringLiteral("银行前置机设置读取失败：") + *error);
}

// Qt deletes child widgets in ~QWidget, which runs after m_session's unique_ptr is destroyed, so
// without this the panel would outlive the session.
UploadWindow::~UploadWindow()
{
    // The panel refers to the session: it goes first.
    delete m_panel;
}

void UploadWindow::buildFilterBoxes()
{
    QWidget *bar = m_frame->topBar();
    // Centres the 345-high boxes vertically: a 645-high bar gives top 150.
    const int top = (FrameDesign::paymentUpload().topBarHeight - 345) / 2;
    m_notUploaded = new QCheckBox(QStringLiteral("未上传"), bar);
    VoucherListFrame::place(m_notUploaded, 11940, top, 900, 345);
    m_uploaded = new QCheckBox(QStringLiteral("已上传"), bar);
    VoucherListFrame::place(m_uploaded, 12900, top, 900, 345);
    m_categoryLabel = new QLabel(QStringLiteral("收款账户类别"), bar);
    m_categoryLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    VoucherListFrame::place(m_categoryLabel, 13860, top, 1260, 345);
    m_corporate = new QCheckBox(QStringLiteral("对公账户"), bar);
    VoucherListFrame::place(m_corporate, 15180, top, 1140, 345);
    m_personal = new QCheckBox(QStringLiteral("对私账户"), bar);
    VoucherListFrame::place(m_personal, 16380, top, 1140, 345);
}

UploadFilter UploadWindow::filter() const
{
    UploadFilter f;
    f.from = m_frame->startDate()->date();
    f.to = m_frame->endDate()->date();
    f.notUploaded = m_notUploaded->isChecked();
    f.uploaded = m_uploaded->isChecked();
    f.corporate = m_corporate->isChecked();
    f.personal = m_personal->isChecked();
    return f;
}

bool UploadWindow::validateList()
{
    // With both categories unticked no payee could match, so the query is refused and focus goes
    // to the personal box.
    if (!m_corporate->isChecked() && !m_personal->isChecked()) {
        m_prompter.inform(kTitle, QStringLiteral("请选择至少一个收款账户类别！"));
        m_personal->setFocus();
        return false;
    }
    return true;
}

// Each row from readUploadList is added, filled cell by cell, its detail cell coloured and the
// columns widened to fit. On a database error the rows added so far are cleared, and the error
// comes back tagged "DB", with empty text when the status carries none.
std::optional<ListError> UploadWindow::runListQuery()
{
    GridModel &g = *m_frame->grid();
    g.beginUpdate();
    g.clearToHeading();
    const DbStatus s = readUploadList(m_db, filter(), [&](const QStringList &cells) {
        const int r = g.addRow();
        for (int c = 0; c < cells.size(); ++c)
            g.setText(r, c, cells.at(c));
        g.setTextColor(r, uploadlist::Detail, marks::detailColor());
        m_frame->FitColumnsToRow(r, uploadlist::LastFitted);
    });
    if (!s.ok())
        g.clearToHeading(); // nothing half-listed
    g.endUpdate();
    if (!s.ok())
        return ListError{QStringLiteral("DB"), s.error.value_or(QString())};
    // An empty result is not an error: the user is told and the empty list stands.
    if (g.isEmptyList())
        m_prompter.inform(kTitle, QStringLiteral("没有已审核完成同意支付的报销单数据，请去审核！"));
    return std::nullopt;
}

bool UploadWindow::selectAllAccepts(const GridModel &grid, int row) const
{
    // Select-all ticks a row only when its upload state allows it.
    return uploadSelectAllAccepts(grid.text(row, uploadlist::UploadState));
}

MarkDecision UploadWindow::markClicked(const GridModel &grid, int row)
{
    using namespace uploadlist;
    // The rule weighs the upload state, the bank's answer, the interbank flag and the payee bank.
    // An unconfirmed row is explained and unticked, an interbank row is ticked only on a yes, and
    // other rows simply toggle.
    switch (uploadMarkRule(grid.text(row, UploadState), grid.text(row, BankAnswer),
                           grid.text(row, Interbank), grid.text(row, PayeeBank))) {
    case UploadMarkRule::EmptyUnconfirmed:
        m_prompter.inform(kTitle, unconfirmedNotice());
        return MarkDecision::Untick;
    case UploadMarkRule::Empty:
        return MarkDecision::Untick;
    case UploadMarkRule::AskInterbank:
        return m_prompter.ask(kTitle, interbankQuestion()) ? MarkDecision::Tick
                                                            : MarkDecision::Untick;
    case UploadMarkRule::Toggle:
        break;
    }
    return MarkDecision::Toggle;
}

int UploadWindow::detailColumn() const
{
    return uploadlist::Detail;
}

void UploadWindow::openPanel()
{
    // The gates run in order: no run going on, front-end config, a non-empty list, at least one
    // tick, then the user's confirmation.
    if (m_run.isRunning())
        return;
    if (VoucherDetailPanel *d = m_frame->detailPanel())
        d->hide();
    if (!CheckFrontEndConfig(m_frontEnd, m_prompter))
        return;
    const GridModel &g = *m_frame->grid();
    if (g.isEmptyList()) {
        m_prompter.inform(kTitle, QStringLiteral("没有报销转账数据上传！"));
        return;
    }
    const int m = marks::countTicked(g);
    if (m == 0) {
        m_prompter.inform(kTitle, QStringLiteral("没有勾选上传的报销单！"));
        return;
    }
    if (!m_prompter.ask(kTitle, QStringLiteral("您本次共上传报销单【%1】笔，\r\n\r\n"
                                               "您确定已勾选报销单上传银行吗？")
                                    .arg(m)))
        return;
    m_ticked = m;
    m_boxes.total->setText(QStringLiteral("共有【%1】笔转账数据上传").arg(m));
    m_panel->open();
    m_boxes.progress->setText(QStringLiteral("等待上传"));
    m_boxes.results->clear();
    m_boxes.interval->setText(QStringLiteral("转账报文最小间隔0.5秒"));
    // Clears a hide request left over from an earlier run so it cannot hide this panel.
    m_hidePanelAfterRun = false;
    m_frame->showProcessingPanel(m_panel);
}

void UploadWindow::closePanel()
{
    if (m_run.isRunning()) {
        // mayCloseNow asks the stop question; when it refuses an immediate close but a stop was
        // requested, the panel is hidden by afterRun once the run stops.
        if (!m_run.mayCloseNow(m_prompter, stopItem()) && m_run.stopRequested())
            m_hidePanelAfterRun = true;
        return;
    }
    m_frame->hideProcessingPanel(m_panel);
    // startUpload writes into the results box, so non-empty results mean a run took place, and the
    // list is read again to show the new states.
    if (!m_boxes.results->toPlainText().isEmpty())
        m_frame->listButtonAction();
}

void UploadWindow::startUpload()
{
    if (m_run.isRunning())
        return;
    using namespace uploadlist;
    m_panel->refresh();
    m_boxes.progress->setText(QStringLiteral("数据上传中..."));
    m_boxes.results->setPlainText(QStringLiteral("正在上传..."));

    const GridModel &g = *m_frame->grid();
    QList<UploadItem> items;
    // Row 0 is left out; every ticked row becomes an item carrying its row number, so results come
    // back to the same row.
    for (int r = 1; r < g.rows(); ++r)
        if (marks::isTicked(g, r)) {
            QStringList cells;
            for (int c = 0; c < g.cols(); ++c)
                cells << g.text(r, c);
            items << uploadItemFromCells(r, cells);
        }

    const B2eChannel channel = m_session->channel();
    UploadRun run(m_db, channel, m_prompter, m_log, m_user, m_run);
    WindowObserver observer(*m_frame, m_boxes);
    UploadRun::End end;
    {
        // The busy cursor is scoped to the run itself, so it is restored before any message box.
        BusyCursor busy;
        end = run.run(items, observer);
    }
    switch (end) {
    case UploadRun::End::Finished:
        m_boxes.progress->setText(QStringLiteral("数据上传结束"));
        appendResultLine(*m_boxes.results, QStringLiteral("转账数据上传完成！"), Qt::black);
        // When a close or hide is pending the window or panel is going away, so the completion
        // message is skipped.
        if (!m_closeAfterRun && !m_hidePanelAfterRun)
            m_prompter.inform(kTitle, QStringLiteral("报销转账数据上传完成！"));
        break;
    case UploadRun::End::Stopped:
        m_boxes.progress->setText(QStringLiteral("数据上传已停止"));
        appendResultLine(*m_boxes.results, QStringLiteral("转账数据上传已停止！"), Qt::black);
        break;
    // This end adds nothing to the panel or the results box.
    case UploadRun::End::NoPayingAccount:
        break;
    }
    m_panel->refresh();
    // Emitted before afterRun, so listeners hear of the end before the window may start to close.
    Q_EMIT runEnded(end);
    afterRun();
}

void UploadWindow::afterRun()
{
    // A close asked for during the run happens now that the run is over.
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        // Queued on the event loop, so the window exits only after startUpload's stack has
        // unwound.
        QTimer::singleShot(0, m_frame, &VoucherListFrame::exitWindow);
        return;
    }
    if (m_hidePanelAfterRun) {
        m_hidePanelAfterRun = false;
        // The run is over now, so closePanel hides the panel and reads the list again.
        closePanel();
    }
}

void UploadWindow::closeEvent(QCloseEvent *event)
{
    // The close is always ignored during a run; it is replayed by afterRun only if the user chose
    // to stop.
    if (m_run.isRunning()) {
        // The run's stack lives in this window: it may only go once the run is over.
        if (!m_run.mayCloseNow(m_prompter, stopItem()) && m_run.stopRequested())
            m_closeAfterRun = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
