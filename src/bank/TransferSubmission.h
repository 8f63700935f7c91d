#pragma once
// One approved payment handed to the bank as a transfer instruction:
// "b2e0061" to a private (对私) payee account, "b2e0009" to a corporate (对公) one.
#include "B2eChannel.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Database;
class ExchangeLog;
class Prompter;

// The values of one upload list row that a transfer uses.
struct TransferPayment
{
    QString accountCategory; // 账户类别: "对私" or "对公"
    QString voucherNumber;   // 凭证编号
    QString payeeName;       // 对方单位名称
    QString payeeBank;       // 对方银行
    QString payeeAccount;    // 对方帐号
    QString payeeInterbank;  // 联行号
    QString payeeAddress;    // 开户人地址
    QString amountText;      // 金额 as listed, "0.00" form
    QString memo;            // 银行转账备注
    QString voucherId;       // 报销单ID
};

// The company's paying account (first row of `报销支付企业账户`).
struct PayingAccount
{
    QString accountName;   // 开户名称
    QString accountNumber; // 银行账号
    QString interbank;     // 联行号
};

struct TransferOutcome
{
    bool sent = false;     // the request went out (false: refused before sending)
    bool accepted = false; // the return code is exactly "B001"
    QString returnCode;
    QString returnMessage;
    QString instructionNumber; // sent as insid, stored as 银行交易指令
    B2eExchange exchange;      // URL, request and answer
};

// 工号 + "_" + the last 12 characters of the voucher number (all of it when
// shorter), counted as characters, not UTF-16 units.
QString transferInstructionNumber(const QString &employeeNumber, const QString &voucherNumber);
// "中行" or "中国银行" in the payee bank's name: "1", else "0".
QString bocFlag(const QString &payeeBank);
// The listed amount as a plain number with two decimals ("12.5" -> "12.50");
// nothing when the text is not an amount the money type holds, or when two
// decimals cannot say it exactly.
std::optional<QString> transferAmountText(const QString &listedAmount);
// The memo when not empty; else the 摘要 of the voucher's first line without
// its CR LF pairs; "报销款" when that is Null or the voucher has no line.
QString transferFurtherInfo(const Database &db, const TransferPayment &payment);
// The first row of `报销支付企业账户`; nothing when the table has no row. A
// database error is returned in `error`.
std::optional<PayingAccount> readPayingAccount(const Database &db, QString *error = nullptr);

// The body lines of the transfer of `payment` (b2e0061 or b2e0009 by its category).
QString transferTrncod(const TransferPayment &payment);
QStringList transferBody(const TransferPayment &payment, const PayingAccount &account,
                         const QString &instructionNumber, const QString &furtherInfo,
                         const QDateTime &now);

// A transfer built and ready to go: nothing has been sent yet.
struct PreparedTransfer
{
    QString trncod;            // b2e0061 or b2e0009
    QString instructionNumber; // insid
    QStringList body;          // the body lines
    // Why it must not go out (an amount that cannot be read exactly); the
    // message has been shown. Empty: ready to send.
    QString refusal;
};

// The first half of SubmitTransfer: reads the paying account afresh and
// builds the request. Without a paying account it shows "报销支付企业账户没有
// 设置！" and returns nothing. The upload writes its claim on the payment
// between this and SendTransfer, so the record exists before the request goes out.
std::optional<PreparedTransfer> PrepareTransfer(const B2eChannel &channel, const Database &db,
                                                Prompter &prompter,
                                                const QString &employeeNumber,
                                                const TransferPayment &payment);
// The second half: posts the request and reads the answer's status from its
// <b2e0061-rs>/<b2e0009-rs> part (the whole answer without one); a return
// code other than "B001" writes a transfer failure log record. A refused
// transfer is not sent: the outcome says so (sent false, the refusal as message).
TransferOutcome SendTransfer(const B2eChannel &channel, ExchangeLog &log,
                             const PreparedTransfer &transfer);

// Sends the transfer of one payment and reads whether the bank accepted it.
// Without a paying account it shows "报销支付企业账户没有设置！" and returns
// nothing (the run stops; nothing was sent). An amount that cannot be read or
// written exactly is refused with a message naming the voucher: the outcome
// is then not sent and not accepted, its returnMessage the message, and the
// run may go on with the next payment. The status is read from the
// answer's <b2e0061-rs>/<b2e0009-rs> part (the whole answer without one); a
// return code other than "B001" writes a transfer failure log record.
std::optional<TransferOutcome> SubmitTransfer(const B2eChannel &channel, const Database &db,
                                              Prompter &prompter, ExchangeLog &log,
                                              const QString &employeeNumber,
                                              const TransferPayment &payment);
