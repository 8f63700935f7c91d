// The paging of the account transaction query: how many requests one query
// makes, with which start records, and the waits it asks of the clock.
#include "AccountTransactionQuery.h"
#include "AnswerReading.h"
#include "ExchangeLog.h"
#include "FakeClock.h"
#include "QtPrinters.h"
#include "ScriptedFrontEnd.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An answer carrying `returned` records of a query of `total` in all.
ScriptedReply page(int returned, int total)
{
    QString s = QStringLiteral("<bocb2e><head><rspcod>B001</rspcod><rspmsg>ok</rspmsg></head>"
                               "<totalnum>%1</totalnum><notenum>%2</notenum>")
                    .arg(returned)
                    .arg(total);
    for (int i = 0; i < returned; ++i)
        s += QStringLiteral("<b2e0035-rs><vchnum>V%1</vchnum></b2e0035-rs>").arg(i);
    return ScriptedReply::utf8(s + QStringLiteral("</bocb2e>"));
}

struct PagingCase
{
    const char *name;
    QList<ScriptedReply> replies;
    QList<int> startRecords; // begnum of each request sent
    int records;             // records read over all pages
};

class Paging : public ::testing::TestWithParam<PagingCase>
{
};

TEST_P(Paging, SendsThePagesTheFirstTotalAsksFor)
{
    const PagingCase &c = GetParam();
    ScriptedFrontEnd frontEnd;
    frontEnd.replies = c.replies;
    FakeClock clock;
    QTemporaryDir dir;
    ExchangeLog log(dir.path(), clock);
    OperatorCredentials credentials{QStringLiteral("demo01"), {}};
    B2eChannel channel(frontEnd.url(), TerminalConfig{}, credentials, clock, 5000);

    int records = 0;
    int waitsAnnounced = 0;
    AccountQueryHooks hooks;
    hooks.params = [] {
        return AccountQueryParams{QStringLiteral("104100000004"), QStringLiteral("745866231234"),
                                  QStringLiteral("2001"), QDate(2026, 12, 1), QDate(2026, 12, 1)};
    };
    hooks.pageRead = [&](const AccountQueryPage &p) { records += int(p.records.size()); };
    hooks.waitStarted = [&] { ++waitsAnnounced; };

    const int sent = RunAccountTransactionQuery(channel, log, hooks);

    QList<int> begnums;
    for (const RecordedRequest &r : frontEnd.requests)
        begnums.append(ExtractTag(QString::fromUtf8(r.body), QStringLiteral("begnum")).toInt());
    EXPECT_EQ(begnums, c.startRecords);
    EXPECT_EQ(sent, c.startRecords.size());
    EXPECT_EQ(records, c.records);
    // One 5-second wait before every page after the first.
    EXPECT_EQ(clock.waits, QList<int>(c.startRecords.size() - 1, 5000));
    EXPECT_EQ(waitsAnnounced, c.startRecords.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Totals, Paging,
    ::testing::Values(
        PagingCase{"Total50", {page(50, 50)}, {1}, 50},
        PagingCase{"Total51", {page(50, 51), page(1, 51)}, {1, 51}, 51},
        PagingCase{"Total120", {page(50, 120), page(50, 120), page(20, 120)}, {1, 51, 101}, 120},
        PagingCase{"Total150", {page(50, 150), page(50, 150), page(50, 150)}, {1, 51, 101}, 150},
        // Nothing returned on the first page ends the query whatever the total says.
        PagingCase{"NoneReturnedOf200", {page(0, 200)}, {1}, 0},
        // A later page with nothing returned ends nothing; later totals change nothing.
        PagingCase{"EmptyMiddlePage", {page(50, 120), page(0, 0), page(20, 999)}, {1, 51, 101}, 70},
        // An answer without totalnum reads as 0 returned.
        PagingCase{
            "ErrorAnswer",
            {ScriptedReply::utf8(QStringLiteral("<rspcod>E001</rspcod><notenum>500</notenum>"))},
            {1},
            0}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PageCount, RoundsUpFromTheTotal)
{
    EXPECT_EQ(accountQueryPageCount(0), 1);
    EXPECT_EQ(accountQueryPageCount(50), 1);
    EXPECT_EQ(accountQueryPageCount(51), 2);
    EXPECT_EQ(accountQueryPageCount(100), 2);
    EXPECT_EQ(accountQueryPageCount(32767), 656);
}

} // namespace
