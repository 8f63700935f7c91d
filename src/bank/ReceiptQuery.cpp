/*
 * Builds, sends and reads the two receipt file queries: b2e0500 for one account and one day, and
 * b2e0377 for one account over a range of days. Both bodies come from receiptBody and differ only
 * in transaction code, dates, maximum amount, interbank number and the emptyflag line. Each query
 * takes its instruction id from the channel's clock at the moment of the call, posts the body
 * through the channel, cuts the answer at "<trncod-rs>" to read code, message and file name, and
 * then writes one log record whose form depends on the caller and on success().
 */
#include "ReceiptQuery.h"

#include "AnswerReading.h"
#include "B2eMessage.h"
#include "Clock.h"
#include "ExchangeLog.h"
#include "Money.h"

namespace {

// The indent levels 4, 6, 8 and 10 follow the nesting of the groups. The minimum amount is always
// "0", and transact and transname are always sent empty. Both dates are written as yyyyMMdd.
QStringList receiptBody(const QString &trncod, const QString &accountNumber,
                        const QString &interbank, const QDate &from, const QDate &to,
                        const QString &maxAmount, const QString &instructionId, bool withEmptyFlag)
{
    const QString dateForm = QStringLiteral("yyyyMMdd");
    B2eBody b;
    b.group(4, u'<' + trncod + QStringLiteral("-rq>"))
        .element(6, QStringLiteral("tratype"), QStringLiteral("A"))
        .group(6, QStringLiteral("<amtscope>"))
        .element(8, QStringLiteral("minamt"), QStringLiteral("0"))
        .element(8, QStringLiteral("maxamt"), maxAmount)
        .group(6, QStringLiteral("</amtscope>"))
        .group(6, QStringLiteral("<datescope>"))
        .element(8, QStringLiteral("from"), from.toString(dateForm))
        .element(8, QStringLiteral("to"), to.toString(dateForm))
        .group(6, QStringLiteral("</datescope>"))
        .group(6, QStringLiteral("<domaccount>"))
        .element(8, QStringLiteral("transact"), {})
        .element(8, QStringLiteral("transname"), {})
        .group(6, QStringLiteral("</domaccount>"))
        .element(6, QStringLiteral("insid"), instructionId)
        .group(6, QStringLiteral("<multidata>"))
        .group(8, QStringLiteral("<confirmdata>"))
        .element(10, QStringLiteral("actacn"), accountNumber)
        .element(10, QStringLiteral("ibknum"), interbank)
        .group(8, QStringLiteral("</confirmdata>"))
        .group(6, QStringLiteral("</multidata>"));
    // The emptyflag line goes after </multidata> and before the closing tag, so it has to be
    // appended at this point and not earlier.
    if (withEmptyFlag)
        b.element(6, QStringLiteral("emptyflag"), QStringLiteral("N"));
    // The closing tag is built from the same trncod as the opening tag, so the two always match.
    b.group(4, QStringLiteral("</") + trncod + QStringLiteral("-rq>"));
    return b.lines();
}

} // namespace

namespace {
// Full always writes the whole exchange. PerTransaction writes only the answer in short form when
// the code is "B001", and the whole exchange with the "推送数据报文=" label otherwise.
void writeReceiptLog(ExchangeLog &log, const ReceiptQueryResult &r, ReceiptLogForm form)
{
    if (form == ReceiptLogForm::Full)
        log.write(ExchangeLogKind::ReceiptQuery, r.exchange);
    else if (r.success())
        log.writeShort(ExchangeLogKind::ReceiptQuery, r.exchange.answer);
    else
        log.write(ExchangeLogKind::ReceiptQuery, r.exchange, QStringLiteral("推送数据报文="));
}
} // namespace

QString receiptInstructionId(const QString &employeeNumber, const QDateTime &now)
{
    // Example: employee "E1" gives "E1_" followed by the 14 digits of stamp14(now).
    return employeeNumber + u'_' + stamp14(now);
}

QString receiptMaxAmountText(const Money &bound)
{
    // A zero bound is sent as the large fixed upper amount, so zero means no limit. Any other
    // bound is sent in Money's own text form.
    return bound.isZero() ? QStringLiteral("999999999999999999.99") : bound.toText();
}

QStringList receiptQueryBody(const QString &accountNumber, const QDate &date,
                             const QString &maxAmount, const QString &instructionId)
{
    // The query covers a single day, so from and to are both `date`. The interbank number is empty
    // and emptyflag "N" is added.
    return receiptBody(QStringLiteral("b2e0500"), accountNumber, {}, date, date, maxAmount,
                       instructionId, true);
}

ReceiptAnswer ReadReceiptAnswer(const QString &answer, const QString &trncod)
{
    // The code, message and file name are read only from the text after the first "<trncod-rs>",
    // or from the whole answer when that tag is absent.
    const QString text = firstPartAfter(answer, u'<' + trncod + QStringLiteral("-rs>"));
    return ReceiptAnswer{readRspcod(text), readRspmsg(text), readFilename(text)};
}

ReceiptQueryResult QueryReceiptFile(const B2eChannel &channel, ExchangeLog &log,
                                    const QString &employeeNumber, const QString &accountNumber,
                                    const QDate &date, const QString &maxAmount,
                                    ReceiptLogForm form)
{
    // The id uses the channel's clock, the same clock the channel runs with for this exchange.
    const QString id = receiptInstructionId(employeeNumber, channel.clock().now());
    ReceiptQueryResult r;
    r.exchange = channel.exchange(QStringLiteral("b2e0500"),
                                  receiptQueryBody(accountNumber, date, maxAmount, id));
    // Assigning through the base reference overwrites only the code, message and file name, so the
    // exchange stored on the line before stays intact.
    static_cast<ReceiptAnswer &>(r) = ReadReceiptAnswer(r.exchange.answer);
    // Logging must come after the answer is read, because the PerTransaction form branches on
    // r.success().
    writeReceiptLog(log, r, form);
    return r;
}

QStringList accountReceiptBody(const QString &accountNumber, const QString &interbank,
                               const QDate &start, const QDate &end, const QString &instructionId)
{
    // `end` is exclusive: with start on day 1 and end on day 8, the request asks for day 1 to day
    // 7. The maximum amount is fixed at "100000.00" and no emptyflag is sent.
    return receiptBody(QStringLiteral("b2e0377"), accountNumber, interbank, start, end.addDays(-1),
                       QStringLiteral("100000.00"), instructionId, false);
}

QString buildAccountReceiptRequest(const B2eChannel &channel, const QString &employeeNumber,
                                   const QString &accountNumber, const QString &interbank,
                                   const QDate &start, const QDate &end)
{
    const QString id = receiptInstructionId(employeeNumber, channel.clock().now());
    // Builds the same b2e0377 request text without sending it. The id comes from the clock at this
    // call, so a later QueryAccountReceiptFile call sends its own, possibly different, id.
    return channel.build(QStringLiteral("b2e0377"),
                         accountReceiptBody(accountNumber, interbank, start, end, id));
}

ReceiptQueryResult QueryAccountReceiptFile(const B2eChannel &channel, ExchangeLog &log,
                                           const QString &employeeNumber,
                                           const QString &accountNumber, const QString &interbank,
                                           const QDate &start, const QDate &end)
{
    // The code is also passed to ReadReceiptAnswer, because that function's default would cut the
    // answer at "<b2e0500-rs>" instead.
    const QString trncod = QStringLiteral("b2e0377");
    const QString id = receiptInstructionId(employeeNumber, channel.clock().now());
    ReceiptQueryResult r;
    r.exchange = channel.exchange(trncod, accountReceiptBody(accountNumber, interbank, start, end, id));
    static_cast<ReceiptAnswer &>(r) = ReadReceiptAnswer(r.exchange.answer, trncod);
    // This query always logs in the per-transaction form and never takes a form from its caller.
    writeReceiptLog(log, r, ReceiptLogForm::PerTransaction);
    return r;
}
