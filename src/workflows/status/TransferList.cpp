/*
 * Builds the list of both follow-up windows: headings, the query of payments by upload day, the
 * texts of columns 8 and 10, and fill, which writes one grid row per payment as it is read. The
 * window passes in the column 10 function, which is the only difference between the two lists.
 */
#include "TransferList.h"

#include "UploadList.h"

#include "Database.h"
#include "GridModel.h"
#include "ListMarks.h"
#include "PaymentRecords.h"

#include <QSqlQuery>

namespace transferlist {

QStringList headings(const QString &stateHeading)
{
    // Fifteen headings in Column order; the last three are empty because columns 12 to 14 are
    // hidden.
    return {QStringLiteral("序"),
            QStringLiteral("选择"),
            QStringLiteral("凭证编号"),
            QStringLiteral("收款人名称"),
            QStringLiteral("收款银行"),
            QStringLiteral("收款账号"),
            QStringLiteral("支付金额"),
            QStringLiteral("上传日期"),
            QStringLiteral("银行接收报文"),
            QStringLiteral("转账交易指令"),
            stateHeading,
            QStringLiteral("查看"),
            QString(),
            QString(),
            QString()};
}

PaymentQuery uploadedBetween(const SqlDialect &dialect, const QDate &from, const QDate &to)
{
    PaymentQuery q(dialect);
    // Both bounds are formatted yyyyMMdd to match the dialect's day key and are included; `from`
    // equal to `to` lists one day, and `from` after `to` lists nothing.
    q.where(dialect.dayKey(QStringLiteral("报销支付确认清单.上传银行日期")) +
                QStringLiteral(" BETWEEN ? AND ?"),
            {from.toString(QStringLiteral("yyyyMMdd")), to.toString(QStringLiteral("yyyyMMdd"))});
    // The ID only orders payments uploaded in the same second, so that a
    // relist shows them in the same order.
    q.orderBy(QStringLiteral("报销支付确认清单.上传银行日期, 报销支付确认清单.ID"));
    return q;
}

QString answerText(const PaymentRow &p)
{
    // Null and empty read alike here: both add nothing.
    return (p.报文返回码.isEmpty() ? QString() : p.报文返回码 + u' ') + p.报文接收结果;
}

QString paymentDateText(const PaymentRow &p)
{
    // Without a valid payment date the text is empty, whatever the success flag says.
    if (!p.银行支付日期.isValid())
        return {};
    return p.银行支付日期.toString(QStringLiteral("yyyy-MM-dd hh:mm")) +
           (p.银行支付成功 ? QStringLiteral("支付成功") : QStringLiteral("支付失败"));
}

QString statusStateText(const PaymentRow &p)
{
    if (p.银行支付日期.isValid())
        return paymentDateText(p);
    // A Null state yields empty; an empty but non-Null state still gives a blank before the
    // result.
    if (!p.银行处理状态.isNull())
        return p.银行处理状态 + u' ' + p.银行处理结果;
    return {};
}

QString arrivalStateText(const PaymentRow &p)
{
    return paymentDateText(p);
}

FillResult fill(GridModel &grid, const Database &db, const QDate &from, const QDate &to,
                StateText stateText)
{
    const PaymentQuery query = uploadedBetween(db.dialect(), from, to);
    FillResult result;
    // The update bracket closes even when the database reports an error.
    grid.beginUpdate();
    grid.clearToHeading();
    const DbStatus s = db.forEachRow(query.sql(), query.params(), [&](const QSqlQuery &q) {
        const PaymentRow p = PaymentRow::fromRecord(q.record());
        const int r = grid.addRow();
        // The number shown is the grid row index, so the first payment is "1".
        grid.setText(r, ColNumber, QString::number(r));
        grid.setText(r, ColVoucher, p.凭证编号);
        grid.setText(r, ColPayee, p.对方单位名称);
        grid.setText(r, ColPayeeBank, p.对方银行);
        grid.setText(r, ColAccount, p.对方帐号);
        grid.setText(r, ColAmount, p.金额.toText());
        // Column 7 reads as in the upload list: "成功", "失败" or "未确认".
        grid.setText(r, ColUpload, uploadStateText(p));
        grid.setText(r, ColAnswer, answerText(p));
        grid.setText(r, ColInstruction, p.银行交易指令);
        grid.setText(r, ColState, stateText(p));
        grid.setText(r, ColDetail, QStringLiteral("详细"));
        grid.setTextColor(r, ColDetail, marks::detailColor());
        // Starts as the stored instruction; a query later overwrites it with the one sent.
        grid.setText(r, ColSentInstruction, p.银行交易指令);
        grid.setText(r, ColConfirmationId, QString::number(p.支付清单ID));
        grid.setText(r, ColVoucherId, QString::number(p.报销单ID));
        grid.fitColumnsToRow(r, ColDetail, 90);
        ++result.rows;
    });
    grid.endUpdate();
    // Rows read before an error stay in the grid and are counted in rows.
    if (!s.ok())
        result.error = s.error;
    return result;
}

} // namespace transferlist
