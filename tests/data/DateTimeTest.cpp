/*
 * Checks that dateTimeFromVariant and storedDayText read every form a date-time value may come
 * back in. The forms are text with a space or T separator, text with a fraction, padding or no
 * time, and a QDateTime or QDate. Anything that is not a real date must give an invalid value and
 * an empty day, never a shifted date.
 */
#include "Database.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(DateTimeFromVariant, ReadsEveryStoredForm)
{
    const QDateTime full(QDate(2026, 12, 12), QTime(14, 3, 9));
    struct Row { QVariant in; QDateTime expected; };
    const Row rows[] = {
        {QStringLiteral("2026-12-12 14:03:09"), full},
        {QStringLiteral("2026-12-12T14:03:09"), full},
        {QStringLiteral("2026-12-12 14:03:09.250"), full},   // fraction dropped
        {QStringLiteral(" 2026-12-12 14:03:09 "), full},     // padded char column
        {QStringLiteral("2026-12-12 14:03"), QDateTime(QDate(2026, 12, 12), QTime(14, 3))},
        {QStringLiteral("2026-12-12"), QDateTime(QDate(2026, 12, 12), QTime(0, 0))},
        {QVariant(full), full},
        {QVariant(QDate(2026, 12, 12)), QDateTime(QDate(2026, 12, 12), QTime(0, 0))},
        // Not dates: invalid, never a wrong date.
        {QStringLiteral("2026-13-01 00:00:00"), QDateTime()},
        {QStringLiteral("2026-02-30"), QDateTime()},
        {QStringLiteral("2026-12-12 25:00:00"), QDateTime()},
        {QStringLiteral("2026-12-12x14:03:09"), QDateTime()},
        {QStringLiteral("20261212"), QDateTime()},
        {QStringLiteral("明天"), QDateTime()},
        {QVariant(), QDateTime()},
    };
    for (const Row &r : rows) {
        // The streamed input names the failing row, so a broken form shows which of the table's
        // entries it was.
        EXPECT_EQ(dateTimeFromVariant(r.in), r.expected) << r.in.toString().toStdString();
        // The lists' day comes from the stored text and names the same day.
        EXPECT_EQ(storedDayText(r.in),
                  r.expected.isValid() ? r.expected.toString(QStringLiteral("yyyy-MM-dd")) : QString())
            << r.in.toString().toStdString();
    }
}
