/*
 * Builds the b2e0007 body for one instruction id, posts it through the channel, and turns the
 * answer's rspcod and rspmsg into a label and a single display text. Reading is kept apart from
 * sending, so the caller decides when to read and log.
 */
#include "TransferStatusQuery.h"

#include "AnswerReading.h"
#include "B2eMessage.h"

QStringList transferStatusBody(const QString &instructionId)
{
    B2eBody b;
    b.group(4, QStringLiteral("<b2e0007-rq>"))
        .element(8, QStringLiteral("insid"), instructionId)
        .element(8, QStringLiteral("obssid"), {})
        .group(4, QStringLiteral("</b2e0007-rq>"));
    return b.lines();
}

B2eExchange SendTransferStatusQuery(const B2eChannel &channel, const QString &instructionId)
{
    return channel.exchange(QStringLiteral("b2e0007"), transferStatusBody(instructionId));
}

QString transferStatusLabel(const QString &code)
{
    // Matching is exact: for example "B0540" or an empty code falls through to "交易查询失败".
    if (code == QStringLiteral("B001"))
        return QStringLiteral("交易成功(终态)");
    if (code == QStringLiteral("B052"))
        return QStringLiteral("银行未处理(终态)");
    if (code == QStringLiteral("B053"))
        return QStringLiteral("交易失败(终态)");
    if (code == QStringLiteral("B054") || code == QStringLiteral("B059"))
        return QStringLiteral("银行处理中(在途)");
    return QStringLiteral("交易查询失败");
}

TransferStatusAnswer ReadTransferStatusAnswer(const QString &answer)
{
    const QString text = firstPartAfter(answer, QStringLiteral("<b2e0007-rs>"));
    TransferStatusAnswer a;
    a.code = readRspcod(text);
    a.message = readRspmsg(text);
    a.label = transferStatusLabel(a.code);
    // Example: code "B053" with message "m" gives "B053 交易失败(终态)：m".
    a.text = a.code + u' ' + a.label + u'：' + a.message;
    return a;
}
