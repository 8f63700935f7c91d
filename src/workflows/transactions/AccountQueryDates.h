#pragma once
// The dates of an account transaction query: today ("2001") or one earlier
// day ("2002", history from May 2023 on). "today" is the server's date.
#include <QDate>
#include <QString>
#include <optional>

// The query type code: the item's text up to its first blank ("2001 当日查询" -> "2001").
QString queryTypeCode(const QString &item);

struct QueryDates
{
    QDate start;
    QDate end;
    bool startEnabled = false; // the end picker is never enabled
};

// The dates a query type sets: "2001" today … today; "2002" yesterday …
// yesterday with the start picker enabled. Nothing for any other code.
std::optional<QueryDates> datesForQueryType(const QString &typeCode, const QDate &today);

// The user picked `chosen` as the start of a history query: a day before
// yesterday becomes the whole range; yesterday or later is refused with the
// message (and both dates go back to yesterday).
struct HistoryStart
{
    QDate start;
    QDate end;
    QString message; // empty when accepted
};
HistoryStart historyStartRule(const QDate &chosen, const QDate &today);

// The date checks of "查询银行", in order: the first failing one's message.
std::optional<QString> checkQueryDates(const QString &queryTypeItem, const QDate &start,
                                       const QDate &end);
