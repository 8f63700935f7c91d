// The account transaction window on the offscreen platform: its date rules,
// the checks of "查询银行" in their order, and a whole run through the
// processing panel against the simulator as a real process.
#include "AccountTransactionWindow.h"

#include "AccountQueryDates.h"
#include "AccountTransactionRun.h"
#include "FakeClock.h"
#include "GridModel.h"
#include "SessionUser.h"
#include "SimulatorProcess.h"
#include "TempDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Seeds a temporary database, then opens the window on it; every row the window reads on load must
// be inserted before open(), because the window reads the tables when it is built (the
// missing-table test drops its table before open() for the same reason).
struct WindowRig
{
    TempDatabase t;
    QTemporaryDir dir;
    // The load test compares the window's dates with serverToday(), so a window that took its
    // dates from this clock would show 2020 and fail.
    FakeClock clock{QDateTime(QDate(2020, 1, 15), QTime(9, 0, 0))}; // not the server's date
    SessionUser user;
    OperatorCredentials credentials{QString(), QStringLiteral("Demo2026")};
    std::unique_ptr<AccountTransactionWindow> window;

    explicit WindowRig(int accounts = 3, quint16 port = 1)
    {
        user.工号 = QStringLiteral("1001");
        user.姓名 = QStringLiteral("李秀英");
        // The first account is 745866231234 and the others are 9999 plus their number: with 3
        // accounts that gives 745866231234, 99992, 99993, and the load test reads 99992 at grid
        // row 2, after the header row 0.
        for (int i = 1; i <= accounts; ++i)
            t.exec(QStringLiteral("INSERT INTO 报销支付企业账户 (开户名称, 开户银行, 银行账号, 联行号)"
                                  " VALUES ('示例物业', '中国银行', ?, '104100000004')"),
                   {i == 1 ? QStringLiteral("745866231234") : QStringLiteral("9999%1").arg(i)});
        t.exec(QStringLiteral("INSERT INTO 报销报文前置机配置 (前置机IP, 前置机端口, 前置机报文接口路径)"
                              " VALUES ('127.0.0.1', ?, '/b2e/xml')"),
               {QString::number(port)});
        t.exec(QStringLiteral("INSERT INTO 报销报文终端设置 (终端号, 客户号, 操作员)"
                              " VALUES ('E0000123', '300118765', 'demo01')"));
    }
    // The last argument leaves the credentials unchanged. The window is shown so that isVisible()
    // on its panel can turn true: a child widget counts as visible only while its window is shown.
    AccountTransactionWindow &open()
    {
        window = std::make_unique<AccountTransactionWindow>(
            BankWindowContext{t.db(), user, credentials, t.prompter(), clock, dir.path(),
                              [](OperatorCredentials &) {}});
        window->resize(1400, 800);
        window->show();
        return *window;
    }
    // Matches on the code prefix, so "2002" finds "2002 历史查询". The handler is called directly with
    // the same index, so the type's date rules are applied at once. A code that is not found gives
    // -1, which clears the choice.
    void choose(const QString &typeCode)
    {
        const int i = window->queryType()->findText(typeCode, Qt::MatchStartsWith);
        window->queryType()->setCurrentIndex(i);
        window->onQueryTypeChosen(i);
    }
};

// The date the window loads as today, taken from the running machine; it differs from the rig's
// clock, which is fixed in 2020.
QDate serverToday()
{
    return QDate::currentDate();
}

} // namespace

TEST(AccountQueryDates, TypesHistoryStartAndChecks)
{
    const QDate today(2026, 12, 13);
    // The code is the text before the space.
    EXPECT_EQ(queryTypeCode(QStringLiteral("2002 历史查询")), QStringLiteral("2002"));
    // Current-day queries fix the start at today and lock it.
    const auto d2001 = datesForQueryType(QStringLiteral("2001"), today);
    ASSERT_TRUE(d2001);
    EXPECT_EQ(d2001->start, today);
    EXPECT_FALSE(d2001->startEnabled);
    const auto d2002 = datesForQueryType(QStringLiteral("2002"), today);
    ASSERT_TRUE(d2002);
    // History queries default both dates to yesterday: 2026-12-13 gives 2026-12-12.
    EXPECT_EQ(d2002->start, QDate(2026, 12, 12));
    EXPECT_EQ(d2002->end, QDate(2026, 12, 12));
    EXPECT_TRUE(d2002->startEnabled);
    // With no query type there are no date rules at all.
    EXPECT_FALSE(datesForQueryType(QString(), today));

    const QString refused = QStringLiteral("历史查询起始日期不能晚于或等于截止日期！");
    struct Start { QDate chosen; QDate start; QString message; };
    // A chosen start of yesterday or later is refused and snapped back to yesterday. An earlier
    // start is kept. The end always follows the start (checked below). For example, 12-14 becomes
    // 12-12 with the refusal, and 12-11 stays 12-11 with no message.
    const Start starts[] = {
        {QDate(2026, 12, 14), QDate(2026, 12, 12), refused}, // tomorrow
        {today, QDate(2026, 12, 12), refused},
        {QDate(2026, 12, 12), QDate(2026, 12, 12), refused}, // yesterday
        {QDate(2026, 12, 11), QDate(2026, 12, 11), QString()},
        {QDate(2023, 4, 30), QDate(2023, 4, 30), QString()},
    };
    for (const Start &s : starts) {
        const HistoryStart h = historyStartRule(s.chosen, today);
        EXPECT_EQ(h.start, s.start) << s.chosen.toString().toStdString();
        EXPECT_EQ(h.end, s.start) << s.chosen.toString().toStdString();
        EXPECT_EQ(h.message, s.message) << s.chosen.toString().toStdString();
    }

    struct Check { QString item; QDate start; QDate end; QString message; };
    // The start must never be after the end, whatever the type. Only history queries have the
    // 2023-05-01 floor: 2023-04-30 is refused for 2002 but passes for 2001. An empty type yields
    // no message.
    const Check checks[] = {
        {QStringLiteral("2001 当日查询"), today.addDays(1), today, QStringLiteral("开始日期不能大于结束日期！")},
        {QStringLiteral("2002 历史查询"), QDate(2023, 4, 30), QDate(2023, 4, 30),
         QStringLiteral("历史数据从2023年05月开始查询！")},
        {QStringLiteral("2002 历史查询"), QDate(2023, 5, 1), QDate(2023, 5, 1), QString()},
        {QStringLiteral("2001 当日查询"), QDate(2023, 4, 30), QDate(2023, 4, 30), QString()},
        {QString(), QDate(2020, 1, 1), QDate(2020, 1, 1), QString()},
    };
    for (const Check &c : checks)
        EXPECT_EQ(checkQueryDates(c.item, c.start, c.end).value_or(QString()), c.message)
            << c.item.toStdString() << " " << c.start.toString().toStdString();
}

TEST(AccountTransactionWindow, LoadsWithTheServersDateAndTheDateRulesOfTheQueryType)
{
    WindowRig rig;
    AccountTransactionWindow &w = rig.open();
    const QDate today = serverToday();
    EXPECT_EQ(w.objectName(), QStringLiteral("frm企业账户交易查询"));
    // No type is selected at load, so the start date stays locked to the first day of the month.
    EXPECT_EQ(w.queryType()->currentIndex(), -1);
    EXPECT_EQ(w.queryType()->count(), 2);
    EXPECT_EQ(w.startDate()->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(w.endDate()->date(), today);
    EXPECT_FALSE(w.startDate()->isEnabled());
    // The header row plus the three seeded accounts.
    EXPECT_EQ(w.accounts()->rows(), 4);
    EXPECT_EQ(w.accounts()->text(2, 3), QStringLiteral("99992"));
    // Column 8 of the accounts and column 13 of the 14 transaction columns are present but hidden
    // at zero width.
    EXPECT_EQ(w.accounts()->columnWidth(8), 0);
    EXPECT_EQ(w.transactions()->cols(), 14);
    EXPECT_EQ(w.transactions()->columnWidth(13), 0);
    EXPECT_EQ(w.transactions()->text(0, 11), QStringLiteral("关联转账交易"));

    // History: start becomes yesterday and editable, and the end is locked.
    rig.choose(QStringLiteral("2002"));
    EXPECT_EQ(w.startDate()->date(), today.addDays(-1));
    EXPECT_TRUE(w.startDate()->isEnabled());
    EXPECT_FALSE(w.endDate()->isEnabled());
    // The date-change handler runs within setDate(), so the refusal box and the revert to
    // yesterday are both visible right after the call.
    w.startDate()->setDate(today); // the user picks today: refused
    EXPECT_EQ(rig.t.prompter().texts().value(0), QStringLiteral("历史查询起始日期不能晚于或等于截止日期！"));
    EXPECT_EQ(w.startDate()->date(), today.addDays(-1));
    // An accepted earlier start drags the end with it, five days back.
    w.startDate()->setDate(today.addDays(-5));
    EXPECT_EQ(w.endDate()->date(), today.addDays(-5));

    // Switching back resets both dates to today and locks the start again.
    rig.choose(QStringLiteral("2001"));
    EXPECT_EQ(w.startDate()->date(), today);
    EXPECT_EQ(w.endDate()->date(), today);
    EXPECT_FALSE(w.startDate()->isEnabled());
}

TEST(AccountTransactionWindow, QueryButtonChecksInOrderThenOpensThePanel)
{
    struct Case
    {
        const char *why;
        int accounts;
        std::function<void(WindowRig &)> setup;
        QStringList texts; // the boxes shown, in order
    };
    // Case one sets no type, yet its only box is the date message, so the date checks run before
    // the type check. In the no-account case the first box comes from loading and the second from
    // the query.
    const Case cases[] = {
        {"start after end", 3, [](WindowRig &r) {
             r.window->startDate()->setDate(r.window->endDate()->date().addDays(1));
         }, {QStringLiteral("开始日期不能大于结束日期！")}},
        {"history before May 2023", 3, [](WindowRig &r) {
             r.choose(QStringLiteral("2002"));
             r.window->startDate()->setDate(QDate(2023, 4, 30));
         }, {QStringLiteral("历史数据从2023年05月开始查询！")}},
        {"no query type", 3, [](WindowRig &) {}, {QStringLiteral("请选在交易查询类型！")}},
        {"no account", 0, [](WindowRig &r) { r.choose(QStringLiteral("2001")); },
         {QStringLiteral("支付企业账户没有设置！"), QStringLiteral("没有要查询的企业账户账户！")}},
        {"question answered No", 3, [](WindowRig &r) {
             r.choose(QStringLiteral("2001"));
             r.t.prompter().answer({false});
         }, {QStringLiteral("您本次共查询【3】个账户交易信息，\r\n\r\n您确定要查询交易信息吗？")}},
    };
    // A fresh rig per case, so the boxes of one case never leak into the next.
    for (const Case &c : cases) {
        WindowRig rig(c.accounts);
        rig.open();
        c.setup(rig);
        rig.window->onQueryBank();
        EXPECT_EQ(rig.t.prompter().texts(), c.texts) << c.why;
        // Every refusal, and the No answer, leaves the panel closed.
        EXPECT_FALSE(rig.window->panel()->isVisible()) << c.why;
    }

    // Answering Yes opens the panel with the count of accounts. The window's buttons and Start
    // stay disabled until the panel is signed in.
    WindowRig rig;
    AccountTransactionWindow &w = rig.open();
    rig.choose(QStringLiteral("2001"));
    rig.t.prompter().answer({true});
    w.onQueryBank();
    EXPECT_TRUE(w.panel()->isVisible());
    EXPECT_EQ(w.runBoxes().total->text(), QStringLiteral("共有【3】个企业账户查询"));
    EXPECT_EQ(w.runBoxes().progress->text(), QStringLiteral("等待查询"));
    EXPECT_FALSE(w.buttonBar()->isEnabled());
    EXPECT_FALSE(w.panel()->startButton()->isEnabled());
}

TEST(AccountTransactionWindow, ARunThroughThePanelListsTheDaysBookings)
{
    SimulatorProcess sim({QStringLiteral("--extra"), QStringLiteral("3")});
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    // Two accounts, with the front-end settings pointing at the simulator.
    WindowRig rig(2, sim.port());
    AccountTransactionWindow &w = rig.open();
    rig.choose(QStringLiteral("2001"));
    // Every question is answered Yes, including the second confirmation that the panel asks when
    // Start is pressed.
    rig.t.prompter().answerAll(true);
    w.onQueryBank();
    w.panel()->signInButton()->click();
    // Waits up to 10 s for the sign-in to enable Start, and prints every box shown if it never
    // does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panel()->startButton()->isEnabled(); }, 10000))
        << rig.t.prompter().texts().join(u'|').toStdString();
    // The checks follow with no wait, so the whole run, pages and receipts included, ends before
    // click() returns.
    w.panel()->startButton()->click();

    EXPECT_EQ(rig.t.prompter().texts().last(), QStringLiteral("账户交易信息查询完成！"));
    EXPECT_TRUE(rig.t.prompter().texts().contains(QStringLiteral("您确定要查询企业账户交易信息吗?")));
    EXPECT_EQ(w.transactions()->rows(), 4);
    EXPECT_EQ(w.accounts()->text(2, 6), QStringLiteral("3"));
    EXPECT_EQ(w.runBoxes().progress->text(), QStringLiteral("查询结束"));
    // The results log holds the upload, the transaction query and the receipt query in that order,
    // counted over both accounts.
    EXPECT_EQ(w.runBoxes().results->toPlainText(),
              QStringLiteral("正在上传...\n共【2】个付款账户交易信息查询完成！\n账户交易信息查询完成！"
                             "\n共【2】个账户电子回单查询完成！"));
    // The receipt file name starts with EBR_ and the first account's number.
    EXPECT_TRUE(w.receiptBox()->text().startsWith(QStringLiteral("EBR_745866231234_")));
    // After the run, Start is disabled again while the panel stays usable.
    EXPECT_FALSE(w.panel()->startButton()->isEnabled());
    EXPECT_TRUE(w.panel()->isEnabled());

    // "导出Excel" writes the list through the save dialog the window was given.
    w.panel()->closeButton()->click();
    QString suggested;
    // The stub records the suggested name and answers with a path ending in .xls.
    w.setSaveDialog([&](const QString &name, const QString &) {
        suggested = name;
        return std::optional<QString>(rig.dir.filePath(QStringLiteral("list.xls")));
    });
    w.exportButton()->click();
    // The name carries the server date as yyyyMMdd, e.g. 20261213.
    EXPECT_EQ(suggested, QStringLiteral("账户交易查询(当日)_") + serverToday().toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(rig.t.prompter().texts().last(), QStringLiteral("账户交易查询表导出成功!"));
    // The file is found under .xlsx, not the .xls the dialog returned.
    EXPECT_TRUE(QFile::exists(rig.dir.filePath(QStringLiteral("list.xlsx"))));
}

TEST(AccountTransactionWindow, AMissingAccountTableIsReportedAndDisablesTheQueryButton)
{
    WindowRig rig;
    // Dropped before open(), so the load itself meets the missing table.
    rig.t.exec(QStringLiteral("DROP TABLE 报销支付企业账户"));
    AccountTransactionWindow &w = rig.open();
    // Exactly one box: the table name, then code -1 and the driver's description.
    ASSERT_EQ(rig.t.prompter().texts().size(), 1);
    EXPECT_TRUE(rig.t.prompter().texts().first().startsWith(
        QStringLiteral("表【报销支付企业账户】没有创建！\r\n错误代号：-1 错误描述：")))
        << rig.t.prompter().texts().first().toStdString();
    EXPECT_FALSE(w.queryButton()->isEnabled());
    EXPECT_TRUE(w.accounts()->isEmptyList());
}

namespace {
// A clock whose waits pass at once and let the test act while the run waits.
class ActingClock final : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    // Advances the fake time by the wait instead of sleeping, then runs the hook inside the run's
    // own call, so whatever the hook does happens while the run is still under way.
    void wait(int ms) override
    {
        m_now = m_now.addMSecs(ms);
        if (duringWait)
            duringWait();
    }
    std::function<void()> duringWait;

private:
    QDateTime m_now = QDateTime(QDate(2026, 12, 1), QTime(9, 0, 0));
};
} // namespace

// Closing the window while the pages are being fetched asks whether to stop
// after the page under way; the window stays open until the run has ended.
TEST(AccountTransactionWindow, ClosingDuringARunStopsItAfterThePageUnderWay)
{
    // The window is built by hand with the acting clock in place of the rig's clock, so open() is
    // not used.
    SimulatorProcess sim({QStringLiteral("--extra"), QStringLiteral("120")});
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    WindowRig rig(1, sim.port());
    ActingClock clock;
    rig.window = std::make_unique<AccountTransactionWindow>(
        BankWindowContext{rig.t.db(), rig.user, rig.credentials, rig.t.prompter(), clock,
                          rig.dir.path(), [](OperatorCredentials &) {}});
    AccountTransactionWindow &w = *rig.window;
    w.show();
    rig.choose(QStringLiteral("2001"));
    rig.t.prompter().answerAll(true);
    // This starts true so the check fails if no wait ever calls the hook.
    bool closedDuringRun = true;
    bool asked = false;
    clock.duringWait = [&] {
        // Only the first wait closes the window; later waits leave the run alone.
        if (!asked) {
            asked = true;
            // With every question answered Yes, close() asks whether to stop, is refused, and the
            // run stops after the current page.
            closedDuringRun = w.close();
        }
    };
    w.onQueryBank();
    w.panel()->signInButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panel()->startButton()->isEnabled(); }, 10000));
    w.panel()->startButton()->click();

    EXPECT_FALSE(closedDuringRun);
    EXPECT_TRUE(rig.t.prompter().texts().contains(
        QStringLiteral("银行交易正在进行中，是否在当前查询完成后停止？")));
    EXPECT_EQ(w.transactions()->rows(), 51); // the first page only
    // The account's count matches the 50 rows of that page.
    EXPECT_EQ(w.accounts()->text(1, 6), QStringLiteral("50"));
    // The receipt step never starts once the run has been stopped.
    EXPECT_FALSE(w.runBoxes().results->toPlainText().contains(QStringLiteral("电子回单")));
    EXPECT_TRUE(w.isVisible());
    // Once the run has ended, the window closes normally.
    EXPECT_TRUE(w.close());
}
