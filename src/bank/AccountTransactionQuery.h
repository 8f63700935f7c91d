#pragma once
// "b2e0035": the booked transactions of one of the company's own accounts
// over a date range, fifty records per request, page after page.
#include "B2eChannel.h"

#include <QDate>
#include <QList>
#include <functional>

class ExchangeLog;

// What one page request is built from; the window supplies it afresh for
// every page (its selections at that moment).
struct AccountQueryParams
{
    QString interbank;     // 联行号 of the first account row
    QString accountNumber; // 银行账号 of the first account row
    QString typeCode;      // "2001" today, "2002" history
    QDate from;
    QDate to;
};

struct AccountQuerySummary
{
    QString code;
    QString message;
    int returnedCount = 0; // totalnum: records carried by this answer
    int totalCount = 0;    // notenum: records the query has in all
};

struct AccountTransaction
{
    QString serialNumber;        // vchnum
    QString instructionId;       // insid
    QString date;                // txndate as "yyyy-mm-dd"
    QString time;                // txntime as "hh:mm:ss"
    QString counterpartyAccount; // toactn/actacn
    QString counterpartyBank;    // toactn/tobank
    QString counterpartyName;    // toactn/toname
    QString amount;              // txnamt as sent
    QString purpose;             // useinfo
    QString furtherInfo;         // furinfo; an OBSS text loses its first 32 characters
};

constexpr int AccountQueryPageSize = 50;
constexpr int AccountQueryPageWaitMs = 5000;

QStringList accountQueryBody(const AccountQueryParams &params, int startRecord);
// Builds the request for the page starting at `startRecord` (1, 51, 101, ...),
// posts it, writes its record to the account query log and returns the exchange.
B2eExchange SendAccountTransactionQuery(const B2eChannel &channel, ExchangeLog &log,
                                        const AccountQueryParams &params, int startRecord);
// The summary of a text (the piece of an answer before its first
// <b2e0035-rs>): rspcod, rspmsg, and the two counters (0 when their word does not occur).
AccountQuerySummary ReadAccountQuerySummary(const QString &text);
// The summary of a whole answer, read from the piece before its first <b2e0035-rs>.
AccountQuerySummary readAccountAnswerSummary(const QString &answer);
// One record per <b2e0035-rs> part of the answer, in answer order.
QList<AccountTransaction> ReadAccountTransactions(const QString &answer);
// The additional information as shown: an OBSS text from its 33rd character on.
QString cleanAccountFurtherInfo(const QString &furinfo);
// The number of pages for a first page's total count (1 for 50 or less).
int accountQueryPageCount(int totalCount);

struct AccountQueryPage
{
    int number = 1;      // 1 for the first page
    int startRecord = 1; // (number - 1) * 50 + 1
    B2eExchange exchange;
    AccountQuerySummary summary;
    QList<AccountTransaction> records; // empty when the page carried none
};

struct AccountQueryHooks
{
    // The request values for the next page (required).
    std::function<AccountQueryParams()> params;
    // Called after each page has been sent, logged and read.
    std::function<void(const AccountQueryPage &)> pageRead;
    // Called when the wait before a later page begins.
    std::function<void()> waitStarted;
};

// One whole query: the first page; nothing more when it returned fewer than
// one record; otherwise its records, and when its total count is above 50
// the further pages (their number fixed by that first total), each after a
// wait of `pageWaitMs` on the channel's clock, whose records are read when it
// returned any. Returns the number of requests sent.
int RunAccountTransactionQuery(const B2eChannel &channel, ExchangeLog &log,
                               const AccountQueryHooks &hooks,
                               int pageWaitMs = AccountQueryPageWaitMs);
