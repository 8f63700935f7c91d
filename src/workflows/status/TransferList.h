#pragma once
// The list of the two transfer follow-up windows (transfer status and arrival
// query): the online-bank payments uploaded within a date range, oldest upload
// first, in fifteen columns. The windows differ only in column 10, the bank
// state they show. GUI-free: the list is filled into the grid model as the
// rows are read.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
class GridModel;
class PaymentQuery;
class SqlDialect;
struct PaymentRow;

namespace transferlist {

enum Column {
    ColNumber = 0,
    ColMark = 1,
    ColVoucher = 2,          // 凭证编号
    ColPayee = 3,            // 对方单位名称
    ColPayeeBank = 4,        // 对方银行
    ColAccount = 5,          // 对方帐号
    ColAmount = 6,           // 金额
    ColUpload = 7,           // upload date and its outcome
    ColAnswer = 8,           // 报文返回码 + " " + 报文接收结果
    ColInstruction = 9,      // 银行交易指令
    ColState = 10,           // the bank state; replaced by the answer of a query
    ColDetail = 11,          // "详细"
    ColSentInstruction = 12, // hidden: the instruction id (the one sent, after a query)
    ColConfirmationId = 13,  // hidden: 报销支付确认清单.ID
    ColVoucherId = 14,       // hidden: 报销单ID
    ColumnCount = 15,
};

QStringList headings(const QString &stateHeading);

// The payments whose 上传银行日期 falls on a day from `from` to `to` (both
// included), by the dialect's day key, oldest upload first.
PaymentQuery uploadedBetween(const SqlDialect &dialect, const QDate &from, const QDate &to);

// Column 8: 报文返回码 + " " (nothing when Null), then 报文接收结果.
QString answerText(const PaymentRow &p);
// When the bank has booked the payment: 银行支付日期 "yyyy-MM-dd hh:mm" and
// "支付成功" (or "支付失败" when the flag is not set); empty otherwise.
QString paymentDateText(const PaymentRow &p);
// Column 10 of the transfer status list: the payment date text, else the
// stored state 银行处理状态 + " " + 银行处理结果, else empty.
QString statusStateText(const PaymentRow &p);
// Column 10 of the arrival list: the payment date text or empty.
QString arrivalStateText(const PaymentRow &p);

using StateText = QString (*)(const PaymentRow &);

// Cuts the grid back to its heading row and appends one row per payment as it
// is read, fitting columns 0 … 11 to each. Returns the number of rows, or the
// database's error text (the grid then holds the rows read before it).
struct FillResult
{
    int rows = 0;
    std::optional<QString> error;
};
FillResult fill(GridModel &grid, const Database &db, const QDate &from, const QDate &to,
                StateText stateText);

} // namespace transferlist
