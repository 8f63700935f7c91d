/*
 * Builds the two receipt windows on the shared account window and wires their controls.
 * Construction sets captions and the note by kind and connects the date, query, start and
 * grid-click signals. It then loads the account list and sets the dates while m_loading still
 * silences the date warning. A query takes two steps. onQueryBank checks the settings, asks for
 * confirmation, clears the answer columns and opens the panel. The panel's start then runs
 * ReceiptQueryRun, whose callbacks write into this window's boxes.
 */
#include "ReceiptWindow.h"

#include "GridModel.h"
#include "GridView.h"
#include "Prompter.h"
#include "ReceiptQueryRun.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kTitle = QStringLiteral("系统提示");

FrameCaptions captionsFor(ReceiptWindow::Kind kind)
{
    const bool perTransaction = kind == ReceiptWindow::Kind::PerTransaction;
    FrameCaptions c;
    c.windowCaption = perTransaction ? QStringLiteral("逐笔电子回单查询") : QStringLiteral("电子回单查询下载");
    c.title = c.windowCaption;
    c.dateRangeLabel =
        perTransaction ? QStringLiteral("电子回单日期") : QStringLiteral("电子回单日期范围：从");
    c.listTitle = perTransaction ? QStringLiteral("逐笔电子回单查询列表")
                                 : QStringLiteral("电子回单查询下载列表");
    c.dates = FrameCaptions::Dates::MonthBackToToday;
    return c;
}

AccountWindowTexts textsFor(ReceiptWindow::Kind kind)
{
    // Both kinds get an empty interval text, so no pacing label is shown.
    return {kind == ReceiptWindow::Kind::PerTransaction ? QStringLiteral("逐笔电子回单查询")
                                                        : QStringLiteral("电子回单查询"),
            QString(), QStringLiteral("回单文件")};
}

QString initialNote(ReceiptWindow::Kind kind)
{
    return kind == ReceiptWindow::Kind::PerTransaction
               ? QStringLiteral("说明：电子回单文件由辅助程序下载后解压缩生成对应报销单附件！")
               : QStringLiteral("说明：请登录银行SFTP服务器下载电子回单文件！");
}
} // namespace

ReceiptWindow::ReceiptWindow(Kind kind, const BankWindowContext &context, QWidget *parent)
    : AccountBankWindow(kind == Kind::PerTransaction ? BankWindow::TransactionReceipt
                                                     : BankWindow::AccountReceipt,
                        FrameDesign::electronicReceipts(), captionsFor(kind), textsFor(kind),
                        context, parent),
      m_kind(kind)
{
    setObjectName(kind == Kind::PerTransaction ? QStringLiteral("frm逐笔电子回单查询")
                                               : QStringLiteral("frm电子回单查询"));
    noteLabel()->setText(initialNote(kind));
    connect(startDate(), &QDateEdit::dateChanged, this, &ReceiptWindow::onReceiptDateChanged);
    connect(queryButton(), &QPushButton::clicked, this, &ReceiptWindow::onQueryBank);
    connect(panel(), &ProcessingPanel::startAccepted, this, &ReceiptWindow::onStart);
    // A click on the heading row, or on an empty list, selects nothing. A data row is selected up
    // to the column before the hidden last one.
    connect(gridView(), &GridView::cellClicked, this, [this](int row, int) {
        if (!grid()->isEmptyList() && row >= 1)
            gridView()->selectRowRange(row, 0, grid()->cols() - 2);
    });

    // The dates are set only after loading, because today() is the server date read there.
    // m_loading is still true, so the dateChanged handler stays quiet while the dates change.
    loadAccountWindow(receiptAccountListFormat());
    if (kind == Kind::PerTransaction) {
        startDate()->setDate(today());
        endDate()->setDate(today());
    } else {
        // A server date of 15 March gives 15 February to 15 March. addMonths clamps to the month's
        // last day, so 31 March gives the last day of February.
        startDate()->setDate(today().addMonths(-1));
        endDate()->setDate(today());
    }
    m_loading = false;
}

ReceiptWindow *newTransactionReceiptWindow(const BankWindowContext &context, QWidget *parent)
{
    return new ReceiptWindow(ReceiptWindow::Kind::PerTransaction, context, parent);
}

ReceiptWindow *newAccountReceiptWindow(const BankWindowContext &context, QWidget *parent)
{
    return new ReceiptWindow(ReceiptWindow::Kind::PerAccount, context, parent);
}

// Only the per-transaction window warns, and only for a start date after the server's today. The
// per-account window accepts any start date.
void ReceiptWindow::onReceiptDateChanged(const QDate &date)
{
    // The chosen date stays; the query still goes out with it.
    if (m_loading || m_kind != Kind::PerTransaction || date <= today())
        return;
    m_context.prompter.inform(kTitle, QStringLiteral("电子回单查询日期不能晚于系统当前日期！"));
    startDate()->setFocus();
}

void ReceiptWindow::onQueryBank()
{
    // Each failed precondition returns before the grid or panel is touched.
    if (!CheckFrontEndConfig(frontEnd(), m_context.prompter))
        return;
    const int n = accountCount();
    if (n < 1) {
        m_context.prompter.inform(kTitle, QStringLiteral("没有要查询的电子回单账户！"));
        return;
    }
    if (!m_context.prompter.ask(kTitle, QStringLiteral("您本次共查询【%1】个账户电子回单，\r\n\r\n"
                                                       "您确定要查询电子回单吗？")
                                            .arg(n)))
        return;
    // Clearing columns 5 and 6 keeps the last run's answers from standing next to the new ones
    // while the panel waits.
    grid()->beginUpdate();
    for (int r = 1; r < grid()->rows(); ++r) {
        grid()->setText(r, 5, QString());
        grid()->setText(r, 6, QString());
    }
    grid()->endUpdate();
    openPanel(QStringLiteral("共有【%1】个账户电子回单查询").arg(n));
    noteLabel()->setText(QStringLiteral("说明："));
}

void ReceiptWindow::onStart()
{
    // The start button is disabled both before and after the run, so one panel opening allows one
    // start. The false passed below leaves the rest of the panel enabled during the run.
    panel()->startButton()->setEnabled(false);
    runBoxes().progress->setText(QStringLiteral("正在查询..."));
    runBoxes().results->setPlainText(QStringLiteral("正在上传..."));
    ReceiptRunTexts texts{
        [this](const QString &t) { runBoxes().progress->setText(t); },
        [this](const QString &t) { appendResult(t); },
        [this](const QString &t) { receiptBox()->setText(t); },
        [this](const QString &t) { noteLabel()->setText(t); },
    };
    // The run holds references to the database, user and grid, and lives only inside this handler.
    ReceiptQueryRun run(m_context.db, m_context.user, *grid(), texts);
    // Both dates are read once here, so the query uses the values shown at start.
    const QDate start = startDate()->date();
    const QDate end = endDate()->date();
    runWithPanelDisabled(
        [&] {
            if (m_kind == Kind::PerTransaction)
                run.RunReceiptQuery(session().channel(), exchangeLog(), start);
            else
                run.RunAccountReceiptQuery(session().channel(), exchangeLog(), start, end);
        },
        false);
    // The completion box appears whether or not the bank answered B001. The actual answer is in
    // the results box and the grid.
    panel()->startButton()->setEnabled(false);
    m_context.prompter.inform(kTitle, QStringLiteral("电子回单查询完成！"));
}
