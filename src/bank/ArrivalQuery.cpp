/*
 * Builds the b2e0006 arrival query for one instruction id, with an empty obssid element, and sends
 * it through the channel. The answer is read as the rspcod and rspmsg of its first b2e0006-rs
 * part.
 */
#include "ArrivalQuery.h"

#include "AnswerReading.h"
#include "B2eMessage.h"

QStringList arrivalBody(const QString &instructionId)
{
    B2eBody b;
    b.group(4, QStringLiteral("<b2e0006-rq>"))
        .element(8, QStringLiteral("insid"), instructionId)
        .element(8, QStringLiteral("obssid"), {})
        .group(4, QStringLiteral("</b2e0006-rq>"));
    return b.lines();
}

B2eExchange SendArrivalQuery(const B2eChannel &channel, const QString &instructionId)
{
    return channel.exchange(QStringLiteral("b2e0006"), arrivalBody(instructionId));
}

ArrivalAnswer ReadArrivalAnswer(const QString &answer)
{
    const QString text = firstPartAfter(answer, QStringLiteral("<b2e0006-rs>"));
    ArrivalAnswer a;
    a.code = readRspcod(text);
    a.message = readRspmsg(text);
    // The code and message are always joined with one blank, so an answer with neither gives a
    // single blank.
    a.text = a.code + u' ' + a.message;
    return a;
}
