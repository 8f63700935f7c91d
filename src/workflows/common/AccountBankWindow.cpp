/*
 * A list window of paying accounts with a floating processing panel that holds run boxes, a
 * read-only receipt box and a note line. After construction, loadAccountWindow reads the server's
 * date, loads the bank link settings and fills the account grid. openPanel resets the boxes before
 * a run, runWithPanelDisabled wraps a run in a busy cursor and the run guard, and appendResult
 * adds output to the results box. Closing the panel or the window goes through m_run.mayCloseNow
 * and is dropped when it refuses.
 */
#include "AccountBankWindow.h"

#include "BusyCursor.h"
#include "Clock.h"
#include "Database.h"
#include "GridModel.h"
#include "PayingAccounts.h"
#include "Prompter.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kTitle = QStringLiteral("系统提示");
// The panel grows by this much below the common run boxes for the receipt
// box and the note line.
constexpr int ExtraPanelHeight = 1020;
} // namespace

AccountBankWindow::AccountBankWindow(BankWindow kind, const FrameDesign &design,
                                     const FrameCaptions &captions,
                                     const AccountWindowTexts &texts,
                                     const BankWindowContext &context, QWidget *parent)
    : VoucherListFrame(design, captions, context.user, context.db, context.prompter,
                       context.clock, parent),
      m_context(context), m_kind(kind), m_log(context.programFolder, context.clock),
      m_session(kind, m_frontEnd, m_terminal, context.credentials, context.prompter,
                context.clock, m_log, context.openOperatorWindow),
      m_panel(new ProcessingPanel(m_session, texts.panelTitle, QStringLiteral("开始查询"), this)),
      m_receiptBox(new QLineEdit(m_panel->runFrame())),
      m_note(new QLabel(m_panel->runFrame())),
      m_queryButton(new QPushButton(QStringLiteral("查询银行"), buttonBar()))
{
    m_boxes = m_panel->addRunBoxes(QStringLiteral("查询处理"), QStringLiteral("待查数据"),
                                   QStringLiteral("查询过程"), QStringLiteral("查询结果"),
                                   texts.intervalText);
    QGroupBox *frame = m_panel->runFrame();
    // The design width less 240 twips; the receipt box and the note are sized from it.
    const int width = ProcessingPanel::DesignWidth - 240;
    // The panel and its run frame both grow by ExtraPanelHeight twips, so the receipt row at 2940
    // and the note, which reaches 3960, lie inside them.
    m_panel->resize(m_panel->width(), twips::toPx(ProcessingPanel::DesignHeight + ExtraPanelHeight));
    frame->resize(frame->width(), frame->height() + twips::toPx(ExtraPanelHeight));
    auto *receiptLabel = new QLabel(texts.receiptLabel, frame);
    place(receiptLabel, 60, 2940, 1020, 345);
    m_receiptBox->setReadOnly(true);
    // The box starts 1140 twips in and ends at width - 120, since 1140 + width - 1260 = width -
    // 120.
    place(m_receiptBox, 1140, 2940, width - 1260, 345);
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color:rgb(0,0,192);"));
    place(m_note, 60, 3360, width - 120, 600);
    // Stays hidden until openPanel shows it.
    m_panel->hide();
    addFloatingPanel(m_panel);

    place(m_queryButton, 1440, 240, 1305, 345);
    setReferenceButton(m_queryButton);
    connect(m_panel, &ProcessingPanel::closeRequested, this, &AccountBankWindow::onClosePanel);
}

AccountBankWindow::~AccountBankWindow() = default;

int AccountBankWindow::accountCount() const
{
    // One grid row is not an account, so a grid holding only that row gives 0.
    return grid()->rows() - 1;
}

void AccountBankWindow::loadAccountWindow(const QString &accountListFormat)
{
    loadWindow();
    m_today = serverToday(m_context.db, m_context.clock);
    // A settings failure is reported but loading continues.
    if (const auto error = LoadBankSettings(m_context.db, m_kind, m_frontEnd, m_terminal,
                                            m_context.credentials))
        m_context.prompter.inform(kTitle, QStringLiteral("银企直联配置读取失败！\r\n") + *error);
    GridModel &accounts = *grid();
    accounts.setFont(font());
    prepareListGrid(accounts, accountListFormat);
    // A returned message means the accounts could not be loaded; the query button is then disabled
    // so that no query starts without them.
    if (const auto box = LoadPayingAccounts(m_context.db, accounts, 190)) {
        m_queryButton->setEnabled(false);
        m_context.prompter.inform(kTitle, *box);
    }
}

void AccountBankWindow::openPanel(const QString &total)
{
    // The total is shown while the progress, results and receipt boxes are cleared, so each run
    // starts from empty boxes.
    m_boxes.total->setText(total);
    m_panel->open();
    m_boxes.progress->setText(QStringLiteral("等待查询"));
    m_boxes.results->clear();
    m_receiptBox->clear();
    showProcessingPanel(m_panel);
}

void AccountBankWindow::appendResult(const QString &line)
{
    // The box holds the results as one text; each step adds its line.
    m_boxes.results->setPlainText(m_boxes.results->toPlainText() + line);
    // Keeps the newest line in view.
    m_boxes.results->moveCursor(QTextCursor::End);
}

void AccountBankWindow::runWithPanelDisabled(const std::function<void()> &run, bool disablePanel)
{
    // With disablePanel false, the panel stays usable during the run; in both cases it is
    // re-enabled and refreshed afterward.
    m_panel->setEnabled(!disablePanel);
    m_run.begin();
    {
        // The busy cursor's scope ends before m_run.end(), so the cursor is restored first.
        BusyCursor busy;
        run();
    }
    m_run.end();
    m_panel->setEnabled(true);
    m_panel->refresh();
}

void AccountBankWindow::onClosePanel()
{
    // Uses the same check as closeEvent, so the panel's close button and the window's close follow
    // one rule.
    if (!m_run.mayCloseNow(m_context.prompter, QStringLiteral("查询")))
        return;
    hideProcessingPanel(m_panel);
}

void AccountBankWindow::closeEvent(QCloseEvent *event)
{
    if (!m_run.mayCloseNow(m_context.prompter, QStringLiteral("查询"))) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    VoucherListFrame::closeEvent(event);
}
