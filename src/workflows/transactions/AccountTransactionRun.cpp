/*
 * Runs the account transaction query against the bank and fills two grids from the answers.
 * RunAccountQuery sends page 1 and shows its summary on every account row. If page 1 returned
 * records, it lists them and sends the further pages, pacing them and checking the BankRun stop
 * flag before and after each wait. FillTransactionRow links each row that has an instruction id to
 * a payment through PaymentRecords. LinkReceiptAttachments then binds the linked rows' serials to
 * their vouchers, and receiptStep queries the receipt file with account row 1 and amountBound. All
 * texts go out through the RunTexts callbacks.
 */
#include "AccountTransactionRun.h"

#include "BankRun.h"
#include "Clock.h"
#include "Database.h"
#include "ExchangeLog.h"
#include "GridModel.h"
#include "ReceiptQuery.h"
#include "ReceiptRecords.h"
#include "SessionUser.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {
const QString kLinked = QStringLiteral("已关联报销单");
const QString kUnlinked = QStringLiteral("未关联报销单");
const QString kCrLf = QStringLiteral("\r\n");
// Each wait is at most 250 ms, after which the interval label is refreshed.
constexpr int WaitStepMs = 250;
} // namespace

// Column 5 is the query result, 6 the returned count and 7 the total count; showPageResult writes
// these, and column 3 (account) and 4 are read by the run.
QString accountListFormat()
{
    return QStringLiteral("^序  |<付款人名称          |<付款银行          |<付款账号          |<联行号      "
                          "|<账户查询结果      |>返回交易笔数|>总交易笔数|");
}

// The thirteen headings follow txcol from Number to Purpose in order; PaymentId has no heading
// here.
QString transactionListFormat()
{
    return QStringLiteral("^序  |<凭证编号  |<收款人名称  |<收款银行  |<收款账号  |<经营地址  |>支付金额  "
                          "|<上传日期    |<银行交易日期      |<银行交易流水号    |<转账指令后12位  "
                          "|<关联转账交易|<支付用途    |");
}

Money leadingAmount(const QString &text)
{
    // An optional sign, then digits with an optional point and fraction, or a point and digits.
    // Text after the number is ignored, so "-12.50元" gives -12.50, while "元12" has no match and
    // gives Money().
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return Money();
    // A match that Money::parse rejects also falls back to Money().
    return Money::parse(m.captured(0)).value_or(Money());
}

AccountTransactionRun::AccountTransactionRun(const Database &db, const SessionUser &user,
                                             Clock &clock, GridModel &accounts,
                                             GridModel &transactions, RunTexts texts)
    : m_db(db), m_user(user), m_clock(clock), m_accounts(accounts), m_transactions(transactions),
      m_texts(std::move(texts))
{
}

int AccountTransactionRun::accountRows() const
{
    // Row 0 is the heading row, so a grid holding only that row counts zero accounts.
    return m_accounts.rows() - 1;
}

void AccountTransactionRun::showPageResult(const AccountQueryPage &page)
{
    // Every account row shows the answer of the one account that is sent.
    m_accounts.beginUpdate();
    for (int r = 1; r < m_accounts.rows(); ++r) {
        m_accounts.setText(r, 5, page.summary.code + u' ' + page.summary.message);
        // Returned counts add up across pages: page 1 overwrites column 6 and later pages add to
        // it, so pages of 50 and 30 show 80. Column 7 always shows the latest total.
        const int before = page.number == 1 ? 0 : m_accounts.text(r, 6).toInt();
        m_accounts.setText(r, 6, QString::number(before + page.summary.returnedCount));
        m_accounts.setText(r, 7, QString::number(page.summary.totalCount));
        m_accounts.fitColumnsToRow(r, m_accounts.cols() - 2, FitMargin);
    }
    m_accounts.endUpdate();
}

void AccountTransactionRun::RunAccountQuery(const B2eChannel &channel, ExchangeLog &log)
{
    // Reset so that pagesSent and receiptQuerySent describe only this run.
    m_pagesSent = 0;
    m_receiptSent = false;
    const int n = accountRows();
    auto sendPage = [&](int number) {
        AccountQueryPage page;
        page.number = number;
        // Records are numbered from 1. With a page size of N, page 3 starts at record 2N+1.
        page.startRecord = (number - 1) * AccountQueryPageSize + 1;
        // m_params is called at send time, so it must be set before the run, and each page uses
        // the window's selections of that moment.
        page.exchange = SendAccountTransactionQuery(channel, log, m_params(), page.startRecord);
        ++m_pagesSent;
        page.summary = readAccountAnswerSummary(page.exchange.answer);
        // Records are read only when the summary reports some; otherwise page.records stays empty.
        if (page.summary.returnedCount > 0)
            page.records = ReadAccountTransactions(page.exchange.answer);
        return page;
    };
    auto fillRows = [this](const AccountQueryPage &page) {
        for (const AccountTransaction &t : page.records)
            FillTransactionRow(t, page.summary.code, page.summary.message);
    };

    const AccountQueryPage first = sendPage(1);
    // The completion line counts account rows and is written once, after page 1.
    m_texts.appendResult(kCrLf + QStringLiteral("共【%1】个付款账户交易信息查询完成！").arg(n));
    showPageResult(first);
    // Further pages are sent only if page 1 returned a record, and their number comes from page
    // 1's total alone.
    if (first.summary.returnedCount >= 1) {
        fillRows(first);
        const int pages = accountQueryPageCount(first.summary.totalCount);
        for (int p = 2; p <= pages; ++p) {
            if (m_bankRun && m_bankRun->stopRequested())
                break;
            // At least five seconds between two page requests; the window
            // stays responsive and shows the time while it waits.
            const QString label = QStringLiteral("查询交易最小间隔5秒：");
            m_texts.setInterval(label);
            const QDateTime began = m_clock.now();
            // Sleeps in slices of at most WaitStepMs, with the last slice cut to the time left,
            // until AccountQueryPageWaitMs has passed on the injected clock. The label shows the
            // time of day in seconds, so 10:00:01.5 shows 36001.50.
            while (began.msecsTo(m_clock.now()) < AccountQueryPageWaitMs) {
                m_clock.wait(qMin<qint64>(WaitStepMs,
                                          AccountQueryPageWaitMs - began.msecsTo(m_clock.now())));
                const QTime t = m_clock.now().time();
                m_texts.setInterval(label + QString::number(t.msecsSinceStartOfDay() / 1000.0, 'f', 2));
            }
            // Checked again after the wait, so a stop asked for while waiting sends no further
            // page.
            if (m_bankRun && m_bankRun->stopRequested())
                break;
            const AccountQueryPage page = sendPage(p);
            showPageResult(page);
            if (page.summary.returnedCount > 0)
                fillRows(page);
        }
    }
    // Binding runs after the paging ends, including after a stop; only rows marked linked are
    // touched.
    LinkReceiptAttachments();
    m_texts.setProgress(QStringLiteral("查询结束"));
    m_texts.appendResult(kCrLf + QStringLiteral("账户交易信息查询完成！"));
    // The receipt file is asked for only when rows were listed and no stop was requested. Its date
    // is the end date that m_params returns at this moment.
    if (!m_transactions.isEmptyList() && !(m_bankRun && m_bankRun->stopRequested())) {
        const AccountQueryParams last = m_params();
        receiptStep(channel, log, last.to);
    }
}

void AccountTransactionRun::FillTransactionRow(const AccountTransaction &record,
                                               const QString &code, const QString &message)
{
    const int row = m_transactions.addRow();
    // The number column shows the grid row index.
    m_transactions.setText(row, txcol::Number, QString::number(row));
    m_transactions.setText(row, txcol::BankTime, record.date + u' ' + record.time);
    m_transactions.setText(row, txcol::Serial, record.serialNumber);
    m_transactions.setText(row, txcol::Instruction, record.instructionId);
    // The bank amount's leading number is shown for every unlinked outcome and is the bank side of
    // the AmountDiffers message.
    const Money booked = leadingAmount(record.amount);
    auto unlinked = [&](bool withCounterparty) {
        if (withCounterparty) {
            m_transactions.setText(row, txcol::Payee, record.counterpartyName);
            m_transactions.setText(row, txcol::PayeeBank, record.counterpartyBank);
            m_transactions.setText(row, txcol::PayeeAccount, record.counterpartyAccount);
        }
        m_transactions.setText(row, txcol::Amount, booked.toText());
        m_transactions.setText(row, txcol::Linked, kUnlinked);
        m_transactions.setText(row, txcol::Purpose, cleanAccountFurtherInfo(record.furtherInfo));
    };
    if (record.instructionId.isEmpty()) {
        // Not a transfer of this program: listed, never linked, not fitted.
        unlinked(false);
        return;
    }

    const LinkedTransaction t{record.instructionId, record.serialNumber, booked, code, message,
                              record.date + u' ' + record.time};
    // The whole transaction goes to PaymentRecords with the current time, and the outcome decides
    // which columns are filled.
    const LinkResult r = PaymentRecords(m_db).linkTransaction(t, m_clock.now());
    const QString serial = QStringLiteral("交易流水号【") + record.serialNumber + QStringLiteral("】");
    switch (r.outcome) {
    // Linked rows take voucher, payee, bank, account, amount and upload time from the payment
    // record; only the purpose comes from the bank record.
    case LinkOutcome::Linked: {
        const QSqlRecord &p = r.payment;
        m_transactions.setText(row, txcol::Voucher, field::text(p, QStringLiteral("凭证编号")));
        m_transactions.setText(row, txcol::Payee, field::text(p, QStringLiteral("单位")));
        m_transactions.setText(row, txcol::PayeeBank, field::text(p, QStringLiteral("银行")));
        m_transactions.setText(row, txcol::PayeeAccount, field::text(p, QStringLiteral("卡号")));
        m_transactions.setText(row, txcol::Amount,
                               Money::fromVariant(p.value(QStringLiteral("金额"))).toText());
        // An invalid upload time leaves the column empty.
        const QDateTime uploaded = field::dateTime(p, QStringLiteral("上传银行日期"));
        m_transactions.setText(row, txcol::Uploaded,
                               uploaded.isValid()
                                   ? uploaded.toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                                   : QString());
        m_transactions.setText(row, txcol::Linked, kLinked);
        m_transactions.setText(row, txcol::Purpose, record.purpose);
        // The payment id goes into the hidden PaymentId column.
        m_transactions.setText(row, txcol::PaymentId,
                               QString::number(field::integer(p, QStringLiteral("ID"))));
        break;
    }
    // Every other outcome lists the bank's counterparty as unlinked. All of them except NoPayment
    // also append a reason line to the results.
    case LinkOutcome::NoPayment:
        unlinked(true);
        break;
    case LinkOutcome::SeveralPayments:
        unlinked(true);
        m_texts.appendResult(kCrLf + serial + QStringLiteral("未关联：匹配多笔报销支付（%1笔）")
                                         .arg(r.matches));
        break;
    case LinkOutcome::AmountDiffers:
        unlinked(true);
        m_texts.appendResult(
            kCrLf + serial + QStringLiteral("未关联：金额不符（银行交易金额 %1，报销支付金额 %2，凭证编号 %3）")
                                 .arg(booked.abs().toText(),
                                      Money::fromVariant(r.payment.value(QStringLiteral("金额"))).toText(),
                                      field::text(r.payment, QStringLiteral("凭证编号"))));
        break;
    case LinkOutcome::LinkedElsewhere:
        unlinked(true);
        m_texts.appendResult(kCrLf + serial + QStringLiteral("未关联：报销支付已关联交易流水号【%1】（凭证编号 %2）")
                                         .arg(field::text(r.payment, QStringLiteral("电子回单名交易流水号")),
                                              field::text(r.payment, QStringLiteral("凭证编号"))));
        break;
    case LinkOutcome::Failed:
        unlinked(true);
        m_texts.appendResult(kCrLf + serial + QStringLiteral("关联失败：") + r.error);
        break;
    }
    m_transactions.fitColumnsToRow(row, m_transactions.cols() - 2, FitMargin);
}

void AccountTransactionRun::LinkReceiptAttachments()
{
    const ReceiptRecords receipts(m_db);
    for (int r = 1; r < m_transactions.rows(); ++r) {
        // Uses the voucher number that FillTransactionRow wrote. A failure is reported for that
        // row and the loop goes on.
        if (m_transactions.text(r, txcol::Linked) != kLinked)
            continue;
        const ReceiptBinding b =
            receipts.bindToVoucher(m_transactions.text(r, txcol::Serial),
                                   m_transactions.text(r, txcol::Voucher), m_clock.now());
        if (b.error)
            m_texts.appendResult(kCrLf + QStringLiteral("交易流水号【") +
                                 m_transactions.text(r, txcol::Serial) +
                                 QStringLiteral("】电子回单记录失败：") + *b.error);
    }
}

Money AccountTransactionRun::amountBound() const
{
    Money sum;
    for (int r = 1; r < m_transactions.rows(); ++r)
        sum += leadingAmount(m_transactions.text(r, txcol::Amount));
    // The sum of the grid's amount texts, negatives included, plus the fixed margin. Listed 100.00
    // and -30.00 give 70.00 + 9999999.99 = 10000069.99.
    return sum + Money::fromUnits(99999999900); // 9999999.99
}

void AccountTransactionRun::receiptStep(const B2eChannel &channel, ExchangeLog &log,
                                        const QDate &date)
{
    // The paying account of account row 1, or empty when the list has no account row.
    const QString account = m_accounts.rows() > 1 ? m_accounts.text(1, 3) : QString();
    const ReceiptQueryResult r =
        QueryReceiptFile(channel, log, m_user.工号, account, date,
                         receiptMaxAmountText(amountBound()), ReceiptLogForm::Full);
    // Marked as sent even when the query failed.
    m_receiptSent = true;
    const int n = accountRows();
    m_texts.appendResult(kCrLf + (r.success()
                                      ? QStringLiteral("共【%1】个账户电子回单查询完成！").arg(n)
                                      : QStringLiteral("共【%1】个账户电子回单查询失败！").arg(n)));
    // Shows the file name, or the bank's code and message when no file came back; only a named
    // file is recorded.
    m_texts.setReceipt(r.fileName.isEmpty() ? r.code + u' ' + r.message : r.fileName);
    if (r.fileName.isEmpty())
        return;
    QString error;
    if (!ReceiptRecords(m_db).recordFileName(r.fileName, m_clock.now(), &error))
        m_texts.appendResult(kCrLf + QStringLiteral("电子回单文件名记录失败：") + error);
}
