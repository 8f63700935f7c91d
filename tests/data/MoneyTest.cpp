#include "Money.h"
#include "QtPrinters.h"

#include <QVariant>
#include <limits>
#include <gtest/gtest.h>

TEST(Money, ParsesAndFormatsExactly)
{
    struct Row { const char *in; const char *two; const char *four; };
    const Row rows[] = {
        {"0", "0.00", "0.0000"},
        {"12.3", "12.30", "12.3000"},
        {" -25.30", "-25.30", "-25.3000"},
        {"0.005", "0.01", "0.0050"},     // half away from zero on display
        {"-0.005", "-0.01", "-0.0050"},
        {"1.23456", "1.23", "1.2346"},   // fifth decimal rounds the fourth
        {"99999999999999.9999", "100000000000000.00", "99999999999999.9999"},
        // SQL Server's money range, fifteen digits before the point.
        {"100000000000000", "100000000000000.00", "100000000000000.0000"},
        {"922337203685477.5807", "922337203685477.58", "922337203685477.5807"},
        {"-922337203685477.5808", "-922337203685477.58", "-922337203685477.5808"},
    };
    for (const Row &r : rows) {
        const auto m = Money::parse(QString::fromUtf8(r.in));
        ASSERT_TRUE(m.has_value()) << r.in;
        EXPECT_EQ(m->toText().toStdString(), r.two) << r.in;
        EXPECT_EQ(m->toText4().toStdString(), r.four) << r.in;
    }
    for (const char *bad : {"", "abc", "1.2.3", "12x", "-", "922337203685477.5808",
                            "922337203685477.58075", "-922337203685477.5809", "1000000000000000"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Money, SumsOfCentsStayExact)
{
    // 0.1 added ten times is 1.00 to the fen, which a double would not give
    // once summed over thousands of rows.
    Money sum;
    for (int i = 0; i < 10000; ++i)
        sum += *Money::parse(QStringLiteral("0.01"));
    EXPECT_EQ(sum.toText(), QStringLiteral("100.00"));
    EXPECT_EQ(Money::fromVariant(QVariant()).toText(), QStringLiteral("0.00"));
    EXPECT_EQ(Money::fromVariant(QVariant(1234.5678)).toText4(), QStringLiteral("1234.5678"));
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("88.8"))).toText(), QStringLiteral("88.80"));
}

// A database value is read exactly or not at all: a double is taken as the
// shortest decimal that reads back as it (what was stored), text as written.
TEST(Money, DatabaseValuesReadExactlyOrNotAtAll)
{
    EXPECT_EQ(Money::read(QVariant(123456789012.34))->toText4(), QStringLiteral("123456789012.3400"));
    EXPECT_EQ(Money::read(QVariant(0.1 + 0.2))->toText(), QStringLiteral("0.30"));
    EXPECT_EQ(Money::read(QVariant(1e14))->toText(), QStringLiteral("100000000000000.00"));
    EXPECT_EQ(Money::read(QVariant(QStringLiteral("922337203685477.5807")))->toText4(),
              QStringLiteral("922337203685477.5807"));
    EXPECT_EQ(Money::read(QVariant(qint64(5)))->toText(), QStringLiteral("5.00"));
    EXPECT_EQ(Money::read(QVariant())->toText(), QStringLiteral("0.00"));
    for (const QVariant &bad : {QVariant(1e20), QVariant(std::numeric_limits<double>::infinity()),
                                QVariant(QStringLiteral("n/a")), QVariant(quint64(-1))})
        EXPECT_FALSE(Money::read(bad).has_value()) << bad.toString().toStdString();
    EXPECT_EQ(Money::fromVariant(QVariant(1e20)).toText(), QStringLiteral("0.00"));
}
