#pragma once
// "b2e0500": the name of the bank's electronic receipt file of one day. And
// "b2e0377", the per-account receipt request of the per-account receipt window.
#include "B2eChannel.h"

#include <QDate>

class ExchangeLog;
class Money;

// How the receipt query is logged: always the full record (account
// transaction window), or the per-transaction receipt window's forms (the
// short record after a "B001", else the full one labelled "推送数据报文=").
enum class ReceiptLogForm { Full, PerTransaction };

struct ReceiptAnswer
{
    QString code;
    QString message;
    QString fileName; // empty when the word "filename" does not occur
    bool success() const { return code == QStringLiteral("B001"); }
};

struct ReceiptQueryResult : ReceiptAnswer
{
    B2eExchange exchange;
};

// 工号 + "_" + the date and time as "yyyyMMddHHmmss".
QString receiptInstructionId(const QString &employeeNumber, const QDateTime &now);
// The upper amount bound as sent: "0.00" form; "999999999999999999.99" for 0.
QString receiptMaxAmountText(const Money &bound);
QStringList receiptQueryBody(const QString &accountNumber, const QDate &date,
                             const QString &maxAmount, const QString &instructionId);
// Reads the answer's first <trncod-rs> part (the whole answer without one).
ReceiptAnswer ReadReceiptAnswer(const QString &answer,
                                const QString &trncod = QStringLiteral("b2e0500"));

// Sends the b2e0500 query for one account and day, reads the answer and
// writes the receipt query log record in the given form.
ReceiptQueryResult QueryReceiptFile(const B2eChannel &channel, ExchangeLog &log,
                                    const QString &employeeNumber, const QString &accountNumber,
                                    const QDate &date, const QString &maxAmount,
                                    ReceiptLogForm form);

// The per-account request "b2e0377" the per-account receipt window was laid
// out for: maximum amount "100000.00", dates from `start` to the day before
// `end`, the account's interbank number, no emptyflag.
QStringList accountReceiptBody(const QString &accountNumber, const QString &interbank,
                               const QDate &start, const QDate &end, const QString &instructionId);
QString buildAccountReceiptRequest(const B2eChannel &channel, const QString &employeeNumber,
                                   const QString &accountNumber, const QString &interbank,
                                   const QDate &start, const QDate &end);

// Sends the b2e0377 query, reads its answer (cut at "<b2e0377-rs>") and writes
// the receipt query log record in the per-transaction window's form.
ReceiptQueryResult QueryAccountReceiptFile(const B2eChannel &channel, ExchangeLog &log,
                                           const QString &employeeNumber,
                                           const QString &accountNumber, const QString &interbank,
                                           const QDate &start, const QDate &end);
