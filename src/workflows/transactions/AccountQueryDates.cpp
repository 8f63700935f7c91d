/*
 * Widget-free date rules for the account transaction query: item text to type code, the dates each
 * type sets, the clamp on a history start, and the checks run before sending.
 */
#include "AccountQueryDates.h"

QString queryTypeCode(const QString &item)
{
    // With no blank, the whole item is the code, so "2001" gives "2001".
    const qsizetype blank = item.indexOf(u' ');
    return blank < 0 ? item : item.left(blank);
}

std::optional<QueryDates> datesForQueryType(const QString &typeCode, const QDate &today)
{
    if (typeCode == QStringLiteral("2001"))
        return QueryDates{today, today, false};
    if (typeCode == QStringLiteral("2002"))
        return QueryDates{today.addDays(-1), today.addDays(-1), true};
    return std::nullopt;
}

HistoryStart historyStartRule(const QDate &chosen, const QDate &today)
{
    const QDate yesterday = today.addDays(-1);
    // With today 2024-06-10, a chosen 06-09 or later is refused and both dates become 06-09; 06-05
    // gives 06-05 to 06-05.
    if (chosen >= yesterday)
        return {yesterday, yesterday, QStringLiteral("历史查询起始日期不能晚于或等于截止日期！")};
    return {chosen, chosen, {}};
}

std::optional<QString> checkQueryDates(const QString &queryTypeItem, const QDate &start,
                                       const QDate &end)
{
    if (start > end)
        return QStringLiteral("开始日期不能大于结束日期！");
    // Tests the whole item text. The yyyyMM strings compare as text, which orders correctly
    // because both are six digits.
    if (queryTypeItem.contains(QStringLiteral("2002")) &&
        start.toString(QStringLiteral("yyyyMM")) < QStringLiteral("202305"))
        return QStringLiteral("历史数据从2023年05月开始查询！");
    return std::nullopt;
}
