/*
 * Runs one receipt query for each window kind and shows the answer. Each run asks the bank about
 * the first listed account only. showAnswer then writes the answer's code, message and file name
 * on every account row. The run reports through the ReceiptRunTexts callbacks. The per-transaction
 * run also writes the file name into the waiting 报销电子回单 rows and counts them in m_rowsNamed, which
 * each run resets to 0.
 */
#include "ReceiptQueryRun.h"

#include "GridModel.h"
#include "ReceiptQuery.h"
#include "ReceiptRecords.h"
#include "SessionUser.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kNoFile = QStringLiteral("说明：没有可下载的电子回单文件！");
} // namespace

QString receiptAccountListFormat()
{
    // Column 5 holds the query answer and column 6 the file name; showAnswer and the window's
    // query reset write these two columns.
    return QStringLiteral("^序  |<付款人名称          |<付款银行          |<付款账号          |<联行号      "
                          "|<回单查询结果          |<电子回单文件名          |");
}

ReceiptQueryRun::ReceiptQueryRun(const Database &db, const SessionUser &user, GridModel &accounts,
                                 ReceiptRunTexts texts)
    : m_db(db), m_user(user), m_accounts(accounts), m_texts(std::move(texts))
{
}

void ReceiptQueryRun::showAnswer(const QString &code, const QString &message,
                                 const QString &fileName)
{
    // n counts the data rows below the heading. With three accounts, rows() is 4 and the line says
    // 3, even though only one account was asked.
    const int n = m_accounts.rows() - 1;
    // Only code B001 gives the completion line; any other code, empty included, gives the failure
    // line.
    m_texts.appendResult(kCrLf + (code == QStringLiteral("B001")
                                      ? QStringLiteral("共【%1】个账户电子回单查询完成！").arg(n)
                                      : QStringLiteral("共【%1】个账户电子回单查询失败！").arg(n)));
    // Only the first account is asked for; every row shows its answer.
    m_accounts.beginUpdate();
    for (int r = 1; r < m_accounts.rows(); ++r) {
        m_accounts.setText(r, 5, code + u' ' + message);
        m_accounts.setText(r, 6, fileName);
        m_accounts.fitColumnsToRow(r, m_accounts.cols() - 2, 190);
    }
    m_accounts.endUpdate();
}

void ReceiptQueryRun::RunReceiptQuery(const B2eChannel &channel, ExchangeLog &log,
                                      const QDate &date)
{
    m_rowsNamed = 0;
    // With no data rows the account is empty, and the query still goes out.
    const QString account = m_accounts.rows() > 1 ? m_accounts.text(1, 3) : QString();
    const ReceiptQueryResult r =
        QueryReceiptFile(channel, log, m_user.工号, account, date,
                         QStringLiteral("999999999999999999.99"), ReceiptLogForm::PerTransaction);
    showAnswer(r.code, r.message, r.fileName);
    // A non-empty file name is the only sign of a file. The rows are named without touching
    // updatedate. A recording failure is added to the results, but the file box and note are still
    // set.
    if (!r.fileName.isEmpty()) {
        QString error;
        const std::optional<int> n =
            ReceiptRecords(m_db).recordFileName(r.fileName, std::nullopt, &error);
        if (n)
            m_rowsNamed = *n;
        else
            m_texts.appendResult(kCrLf + QStringLiteral("电子回单文件名记录失败：") + error);
        m_texts.setFile(r.fileName);
        m_texts.setNote(QStringLiteral("说明：电子回单文件由辅助程序下载后解压缩生成对应报销单附件！"));
    } else {
        m_texts.setFile(QString());
        m_texts.setNote(kNoFile);
    }
    m_texts.setProgress(QStringLiteral("查询结束"));
    m_texts.appendResult(kCrLf + QStringLiteral("电子回单查询完成！"));
}

void ReceiptQueryRun::RunAccountReceiptQuery(const B2eChannel &channel, ExchangeLog &log,
                                             const QDate &start, const QDate &end)
{
    m_rowsNamed = 0;
    const bool any = m_accounts.rows() > 1;
    const ReceiptQueryResult r = QueryAccountReceiptFile(
        channel, log, m_user.工号, any ? m_accounts.text(1, 3) : QString(),
        any ? m_accounts.text(1, 4) : QString(), start, end);
    showAnswer(r.code, r.message, r.fileName);
    // Here the completion line comes before the file box and progress, the reverse of
    // RunReceiptQuery's order.
    m_texts.appendResult(kCrLf + QStringLiteral("电子回单查询完成！"));
    m_texts.setFile(r.fileName);
    m_texts.setNote(r.fileName.isEmpty() ? kNoFile
                                         : QStringLiteral("说明：请登录银行SFTP服务器下载电子回单文件！"));
    m_texts.setProgress(QStringLiteral("查询结束"));
}
