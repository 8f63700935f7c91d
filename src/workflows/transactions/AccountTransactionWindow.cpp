/*
 * Builds the account transaction window on AccountBankWindow and turns its control events into the
 * query flow. The query type combo drives the date pickers through the AccountQueryDates rules,
 * and m_settingDates keeps dates set in code from re-entering onStartDateChanged. onQueryBank
 * checks dates, front-end settings, query type and account count, asks for confirmation, clears
 * old results and opens the panel. onStart, raised from that panel, runs an AccountTransactionRun
 * wired to the window's widgets. onExport hands the grids, pickers and progress bar to the
 * spreadsheet export.
 */
#include "AccountTransactionWindow.h"

#include "AccountQueryDates.h"
#include "AccountTransactionRun.h"
#include "GridModel.h"
#include "GridView.h"
#include "Prompter.h"
#include "SessionUser.h"
#include "SpreadsheetExport.h"
#include "Twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
const QString kTitle = QStringLiteral("系统提示");

FrameCaptions captions()
{
    FrameCaptions c;
    c.windowCaption = QStringLiteral("企业账户交易查询");
    c.title = QStringLiteral("企业账户交易查询");
    c.dateRangeLabel = QStringLiteral("账户交易日期范围：从");
    c.listTitle = QStringLiteral("企业账户交易信息");
    c.dates = FrameCaptions::Dates::FirstOfMonthToToday;
    return c;
}
} // namespace

AccountTransactionWindow::AccountTransactionWindow(const BankWindowContext &context,
                                                   QWidget *parent)
    : AccountBankWindow(BankWindow::AccountTransactions, FrameDesign::accountTransactions(),
                        captions(),
                        {QStringLiteral("企业账户交易查询"), QStringLiteral("查询交易最小间隔5秒"),
                         QStringLiteral("电子回单")},
                        context, parent),
      m_queryType(new QComboBox(topBar())), m_exportButton(new QPushButton(QStringLiteral("导出Excel"), buttonBar())),
      m_progress(new QProgressBar(buttonBar()))
{
    setObjectName(QStringLiteral("frm企业账户交易查询"));
    m_saveDialog = saveDialogOpener(this);
    // Centres the 345-twip-high controls vertically in the top bar.
    const int top = (FrameDesign::accountTransactions().topBarHeight - 345) / 2;
    auto *typeLabel = new QLabel(QStringLiteral("交易查询类型"), topBar());
    typeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(typeLabel, 11790, top, 1320, 345);
    place(m_queryType, 13170, top, 1950, 345);
    place(m_exportButton, 3750, 240, 1305, 345);
    place(m_progress, 5280, 270, 3600, 285);
    m_progress->hide();
    noteLabel()->setText(QStringLiteral("说明：电子回单文件由辅助程序下载后解压缩生成对应报销单附件！"));

    connect(m_queryType, &QComboBox::activated, this, &AccountTransactionWindow::onQueryTypeChosen);
    connect(startDate(), &QDateEdit::dateChanged, this, &AccountTransactionWindow::onStartDateChanged);
    connect(queryButton(), &QPushButton::clicked, this, &AccountTransactionWindow::onQueryBank);
    connect(m_exportButton, &QPushButton::clicked, this, &AccountTransactionWindow::onExport);
    connect(panel(), &ProcessingPanel::startAccepted, this, &AccountTransactionWindow::onStart);
    // Account clicks select up to the column before the last, and nothing when the list is empty;
    // transaction clicks select every column. Row 0 is ignored in both grids.
    connect(gridView(), &GridView::cellClicked, this, [this](int row, int) {
        if (!accounts()->isEmptyList() && row >= 1)
            gridView()->selectRowRange(row, 0, accounts()->cols() - 2);
    });
    connect(gridView2(), &GridView::cellClicked, this, [this](int row, int) {
        if (row >= 1)
            gridView2()->selectRowRange(row, 0, transactions()->cols() - 1);
    });

    // Load.
    m_settingDates = true;
    // The flag stays set while loading, so dates changed here are not checked by the history rule.
    loadAccountWindow(accountListFormat());
    setDates(QDate(today().year(), today().month(), 1), today());
    m_settingDates = false;
    // Both pickers stay locked until a query type is chosen.
    startDate()->setEnabled(false);
    endDate()->setEnabled(false);
    transactions()->setFont(font());
    prepareListGrid(*transactions(), transactionListFormat());
    m_queryType->addItems({QStringLiteral("2001 当日查询"), QStringLiteral("2002 历史查询")});
    // No type is selected at first; onQueryBank refuses to run until one is, though it checks
    // dates and the front end before that.
    m_queryType->setCurrentIndex(-1);
}

AccountTransactionWindow::~AccountTransactionWindow() = default;

void AccountTransactionWindow::setDates(const QDate &start, const QDate &end)
{
    // Restores the previous value instead of clearing it, so a call made while the flag is already
    // set leaves it set.
    const bool was = m_settingDates;
    m_settingDates = true;
    startDate()->setDate(start);
    endDate()->setDate(end);
    m_settingDates = was;
}

void AccountTransactionWindow::onQueryTypeChosen(int index)
{
    // An index of -1 (no selection) changes nothing.
    if (index < 0)
        return;
    const auto dates = datesForQueryType(queryTypeCode(m_queryType->itemText(index)), today());
    if (!dates)
        return;
    setDates(dates->start, dates->end);
    startDate()->setEnabled(dates->startEnabled);
    endDate()->setEnabled(false);
}

void AccountTransactionWindow::onStartDateChanged(const QDate &date)
{
    // Only changes the user makes in history mode are checked; the rule may reset both dates to
    // yesterday and prompt.
    if (m_settingDates || queryTypeCode(m_queryType->currentText()) != QStringLiteral("2002"))
        return;
    // The prompt comes after both dates are reset, and the focus then returns to the start picker.
    const HistoryStart h = historyStartRule(date, today());
    setDates(h.start, h.end);
    if (!h.message.isEmpty()) {
        m_context.prompter.inform(kTitle, h.message);
        startDate()->setFocus();
    }
}

void AccountTransactionWindow::onQueryBank()
{
    if (const auto message =
            checkQueryDates(m_queryType->currentText(), startDate()->date(), endDate()->date())) {
        m_context.prompter.inform(kTitle, *message);
        startDate()->setFocus();
        return;
    }
    if (!CheckFrontEndConfig(frontEnd(), m_context.prompter))
        return;
    if (m_queryType->currentIndex() < 0) {
        m_context.prompter.inform(kTitle, QStringLiteral("请选在交易查询类型！"));
        m_queryType->setFocus();
        return;
    }
    const int n = accountCount();
    if (n < 1) {
        m_context.prompter.inform(kTitle, QStringLiteral("没有要查询的企业账户账户！"));
        return;
    }
    if (!m_context.prompter.ask(kTitle, QStringLiteral("您本次共查询【%1】个账户交易信息，\r\n\r\n"
                                                       "您确定要查询交易信息吗？")
                                            .arg(n)))
        return;
    // Empties the result, returned and total columns of each account row and rebuilds the
    // transaction list before the panel opens.
    accounts()->beginUpdate();
    for (int r = 1; r < accounts()->rows(); ++r)
        for (int c = 5; c <= 7; ++c)
            accounts()->setText(r, c, QString());
    accounts()->endUpdate();
    prepareListGrid(*transactions(), transactionListFormat());
    openPanel(QStringLiteral("共有【%1】个企业账户查询").arg(n));
}

void AccountTransactionWindow::onStart()
{
    panel()->startButton()->setEnabled(false);
    runBoxes().progress->setText(QStringLiteral("正在查询..."));
    runBoxes().results->setPlainText(QStringLiteral("正在上传..."));
    // The callbacks follow the RunTexts field order: progress, results, receipt, interval.
    RunTexts texts{
        [this](const QString &t) { runBoxes().progress->setText(t); },
        [this](const QString &t) { appendResult(t); },
        [this](const QString &t) { receiptBox()->setText(t); },
        [this](const QString &t) { runBoxes().interval->setText(t); },
    };
    AccountTransactionRun run(m_context.db, m_context.user, m_context.clock, *accounts(),
                              *transactions(), texts);
    run.setBankRun(&bankRun());
    // Each page is built from the selections at the moment it is sent.
    run.setParams([this] {
        // Columns 4 and 3 of account row 1: only that account is sent.
        return AccountQueryParams{accounts()->text(1, 4), accounts()->text(1, 3),
                                  queryTypeCode(m_queryType->currentText()), startDate()->date(),
                                  endDate()->date()};
    });
    // The run is synchronous here, and the run object lives only for this call.
    runWithPanelDisabled([&] { run.RunAccountQuery(session().channel(), exchangeLog()); });
    // The start button is left disabled after the run.
    panel()->startButton()->setEnabled(false);
    m_context.prompter.inform(kTitle, QStringLiteral("账户交易信息查询完成！"));
}

void AccountTransactionWindow::onExport()
{
    AccountTransactionExportControls controls;
    controls.transactions = transactions();
    controls.accounts = accounts();
    controls.queryType = m_queryType;
    controls.startDate = startDate();
    controls.endDate = endDate();
    controls.bottomBar = buttonBar();
    controls.progressBar = m_progress;
    ExportAccountTransactions(controls, m_context.prompter, m_saveDialog);
}
