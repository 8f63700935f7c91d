#pragma once
// "b2e0006": the arrival query of one uploaded transfer instruction.
#include "B2eChannel.h"

struct ArrivalAnswer
{
    QString code;    // rspcod of the answer's <b2e0006-rs> part (of the whole answer without one)
    QString message; // rspmsg of the same text
    QString text;    // code + " " + message; no code gets a label
};

QStringList arrivalBody(const QString &instructionId);
// Sends the query for one instruction id; the caller writes the log record
// (ExchangeLogKind::ArrivalQuery) once it has shown the result.
B2eExchange SendArrivalQuery(const B2eChannel &channel, const QString &instructionId);
ArrivalAnswer ReadArrivalAnswer(const QString &answer);
