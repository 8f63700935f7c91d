/*
 * Builds, sends and reads the bank's b2e0035 account transaction query, one page of 50 records at
 * a time. accountQueryBody lays out one request from the window's parameters and a start record,
 * and SendAccountTransactionQuery posts it and logs the exchange. The readers split the answer at
 * <b2e0035-rs>: the piece before the first marker gives the counters, and each piece after it
 * gives one transaction. RunAccountTransactionQuery ties these together. It asks the hooks for
 * fresh parameters for every page and waits on the channel's clock between pages.
 */
#include "AccountTransactionQuery.h"

#include "Characters.h"

#include "AnswerReading.h"
#include "B2eMessage.h"
#include "Clock.h"
#include "ExchangeLog.h"

namespace {
const QString rsMarker = QStringLiteral("<b2e0035-rs>");
}

QStringList accountQueryBody(const AccountQueryParams &params, int startRecord)
{
    const QString dateForm = QStringLiteral("yyyyMMdd");
    B2eBody b;
    // The dates go out as yyyyMMdd and the amount scope has empty bounds. begnum names the first
    // record of the page, and recnum always asks for a full page of 50.
    b.group(4, QStringLiteral("<b2e0035-rq>"))
        .element(6, QStringLiteral("ibknum"), params.interbank)
        .element(6, QStringLiteral("actacn"), params.accountNumber)
        .element(6, QStringLiteral("type"), params.typeCode)
        .group(6, QStringLiteral("<datescope>"))
        .element(8, QStringLiteral("from"), params.from.toString(dateForm))
        .element(8, QStringLiteral("to"), params.to.toString(dateForm))
        .group(6, QStringLiteral("</datescope>"))
        .group(6, QStringLiteral("<amountscope>"))
        .element(8, QStringLiteral("from"), {})
        .element(8, QStringLiteral("to"), {})
        .group(6, QStringLiteral("</amountscope>"))
        .element(6, QStringLiteral("begnum"), QString::number(startRecord))
        .element(6, QStringLiteral("recnum"), QString::number(AccountQueryPageSize))
        .element(6, QStringLiteral("direction"), QStringLiteral("0"))
        .group(4, QStringLiteral("</b2e0035-rq>"));
    return b.lines();
}

B2eExchange SendAccountTransactionQuery(const B2eChannel &channel, ExchangeLog &log,
                                        const AccountQueryParams &params, int startRecord)
{
    // The exchange is logged whatever came back, including the empty answer of a failed post.
    const B2eExchange x =
        channel.exchange(QStringLiteral("b2e0035"), accountQueryBody(params, startRecord));
    log.write(ExchangeLogKind::AccountQuery, x);
    return x;
}

AccountQuerySummary ReadAccountQuerySummary(const QString &text)
{
    return AccountQuerySummary{readRspcod(text), readRspmsg(text), readTotalnum(text),
                               readNotenum(text)};
}

AccountQuerySummary readAccountAnswerSummary(const QString &answer)
{
    // split always yields at least piece 0, so constFirst has a piece to read; without any marker
    // the whole answer is read as the summary.
    return ReadAccountQuerySummary(splitAtMarker(answer, rsMarker).constFirst());
}

QString cleanAccountFurtherInfo(const QString &furinfo)
{
    // Only a text containing OBSS somewhere is cut. A 40-character OBSS text keeps just its last 8
    // characters.
    if (!furinfo.contains(QStringLiteral("OBSS")))
        return furinfo;
    return withoutFirstCharacters(furinfo, 32);
}

QList<AccountTransaction> ReadAccountTransactions(const QString &answer)
{
    const QStringList parts = splitAtMarker(answer, rsMarker);
    QList<AccountTransaction> records;
    // Piece 0 is the summary, so records start at piece 1; an answer without any marker gives no
    // records.
    for (qsizetype k = 1; k < parts.size(); ++k) {
        const QString &p = parts.at(k);
        AccountTransaction t;
        t.serialNumber = ExtractTag(p, QStringLiteral("vchnum"));
        t.instructionId = ExtractTag(p, QStringLiteral("insid"));
        t.amount = ExtractTag(p, QStringLiteral("txnamt"));
        t.purpose = ExtractTag(p, QStringLiteral("useinfo"));
        t.furtherInfo = cleanAccountFurtherInfo(ExtractTag(p, QStringLiteral("furinfo")));
        const QString d = ExtractTag(p, QStringLiteral("txndate"));
        // The date is cut by position, YYYYMMDD becoming YYYY-MM-DD, without checking the length;
        // an empty value gives "--". The time is handled the same way: "093005" becomes
        // "09:30:05".
        t.date = d.left(4) + u'-' + d.mid(4, 2) + u'-' + d.right(2);
        const QString h = ExtractTag(p, QStringLiteral("txntime"));
        t.time = h.left(2) + u':' + h.mid(2, 2) + u':' + h.right(2);
        // The counterparty fields are looked up only inside the toactn value, not in the record as
        // a whole.
        const QString to = ExtractTag(p, QStringLiteral("toactn"));
        t.counterpartyAccount = ExtractTag(to, QStringLiteral("actacn"));
        t.counterpartyBank = ExtractTag(to, QStringLiteral("tobank"));
        t.counterpartyName = ExtractTag(to, QStringLiteral("toname"));
        records.append(t);
    }
    return records;
}

int accountQueryPageCount(int totalCount)
{
    // This is ceiling division. 120 records give 2 + 1 = 3 pages and 100 give exactly 2, while any
    // total of 50 or less (including 0 or a negative one) gives 1.
    if (totalCount <= AccountQueryPageSize)
        return 1;
    return totalCount / AccountQueryPageSize + (totalCount % AccountQueryPageSize ? 1 : 0);
}

int RunAccountTransactionQuery(const B2eChannel &channel, ExchangeLog &log,
                               const AccountQueryHooks &hooks, int pageWaitMs)
{
    auto sendPage = [&](int number) {
        AccountQueryPage page;
        page.number = number;
        // Page 3 starts at record (3 - 1) * 50 + 1 = 101.
        page.startRecord = (number - 1) * AccountQueryPageSize + 1;
        page.exchange = SendAccountTransactionQuery(channel, log, hooks.params(), page.startRecord);
        page.summary = readAccountAnswerSummary(page.exchange.answer);
        // Records are read only when totalnum is above 0; otherwise the page's list stays empty
        // even if the answer holds record parts.
        if (page.summary.returnedCount > 0)
            page.records = ReadAccountTransactions(page.exchange.answer);
        // pageRead and waitStarted are skipped when empty, but params is called unchecked, so it
        // must be set.
        if (hooks.pageRead)
            hooks.pageRead(page);
        return page;
    };

    const AccountQueryPage first = sendPage(1);
    // A first page with no records ends the run, and the returned count still includes that one
    // request.
    if (first.summary.returnedCount < 1)
        return 1;
    // The number of pages is fixed by the first page's total.
    const int pages = accountQueryPageCount(first.summary.totalCount);
    // Later pages are sent whatever their own counts say; the first page's total alone decides how
    // many follow.
    for (int p = 2; p <= pages; ++p) {
        if (hooks.waitStarted)
            hooks.waitStarted();
        // The wait comes before each later page only, never before the first page or after the
        // last.
        channel.clock().wait(pageWaitMs);
        sendPage(p);
    }
    return pages;
}
