#pragma once
// "b2e0007": the bank's processing state of one uploaded transfer instruction.
#include "B2eChannel.h"

struct TransferStatusAnswer
{
    QString code;    // rspcod of the answer's <b2e0007-rs> part (of the whole answer without one)
    QString message; // rspmsg of the same text
    QString label;   // "交易成功(终态)", ..., "交易查询失败"
    QString text;    // code + " " + label + "：" + message
};

// The body lines for one instruction id (8 blanks before insid and obssid).
QStringList transferStatusBody(const QString &instructionId);
// Sends the query for one instruction id and returns the exchange; the caller
// writes the log record (ExchangeLogKind::TransferStatusQuery) once it has
// shown the result.
B2eExchange SendTransferStatusQuery(const B2eChannel &channel, const QString &instructionId);
// The label of a status code: B001, B052, B053, B054, B059 exactly; every
// other code, the empty one included, "交易查询失败".
QString transferStatusLabel(const QString &code);
TransferStatusAnswer ReadTransferStatusAnswer(const QString &answer);
