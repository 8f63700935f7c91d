// The bank client against the front-end simulator as a real process on a
// loopback port: sign-in, every transaction, and every fault the front-end
// can show, each ending in its failure path without a hang or a crash.
#include "AccountTransactionQuery.h"
#include "ArrivalQuery.h"
#include "ExchangeLog.h"
#include "FakeClock.h"
#include "QtPrinters.h"
#include "ReceiptQuery.h"
#include "ScriptedPrompter.h"
#include "SignInSession.h"
#include "SimulatorProcess.h"
#include "TempDatabase.h"
#include "TransferStatusQuery.h"
#include "TransferSubmission.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Short enough to keep the hang fault quick, long enough for a slow answer.
constexpr int TransportTimeoutMs = 2500;

// Runs the client against a separate simulator process. The session has no operator-window
// callback, so the credentials given here are the only ones used.
struct Bank
{
    // The appended arguments make the slow fault take one second, well inside TransportTimeoutMs.
    explicit Bank(QStringList simulatorArgs = {}, BankWindow window = BankWindow::Upload)
        : sim(simulatorArgs << QStringLiteral("--slow-seconds") << QStringLiteral("1")),
          session(window, frontEnd, terminal, credentials, prompter, clock, log, {},
                  TransportTimeoutMs)
    {
        QString error;
        started = sim.start(&error);
        EXPECT_TRUE(started) << error.toStdString();
        // The host, port and path are known only after the simulator starts, so frontEnd is filled
        // here, before session.open() runs.
        frontEnd = {sim.host(), QString::number(sim.port()), sim.path()};
        // One paying account row; its interbank number and account are the ones the account and
        // receipt queries use below.
        db.exec(
            QStringLiteral("INSERT INTO 报销支付企业账户 (开户名称, 开户银行, 银行账号, 联行号) "
                           "VALUES ('示例物业管理有限公司', '中国银行示例市分行营业部', "
                           "'745866231234', '104100000004')"));
        session.open();
    }

    void signIn()
    {
        session.ConnectFrontEnd();
        // Unlike Panel::signIn, this waits past SigningIn as well, so the call returns with the
        // sign-in's final state.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                return session.state() != SignInState::Reaching &&
                       session.state() != SignInState::SigningIn;
            },
            10000));
    }

    std::optional<TransferOutcome> submit(const TransferPayment &p)
    {
        // "1001" is the prefix of the instruction number; the test expects 1001_120100000017 for
        // voucher JZ2026120100000017.
        return SubmitTransfer(session.channel(), db.db(), db.prompter(), log,
                              QStringLiteral("1001"), p);
    }

    QStringList logFiles() const { return QDir(dir.path()).entryList(QDir::Files); }

    // Declaration order gives the construction order: the simulator starts first, and session,
    // which takes the members above it, comes last.
    SimulatorProcess sim;
    bool started = false;
    TempDatabase db;
    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0))};
    ExchangeLog log{dir.path(), clock};
    FrontEndConfig frontEnd;
    TerminalConfig terminal{QStringLiteral("E0000123"), QStringLiteral("300118765")};
    OperatorCredentials credentials{QStringLiteral("demo01"), QStringLiteral("Demo2026")};
    ScriptedPrompter prompter;
    SignInSession session;
};

// Every payment built here has the same payee details and amount text; only category, voucher
// number and account differ.
TransferPayment payment(const char *category, const char *voucher, const char *account)
{
    TransferPayment p;
    p.accountCategory = QString::fromUtf8(category);
    p.voucherNumber = QString::fromUtf8(voucher);
    p.payeeName = QStringLiteral("张三");
    p.payeeBank = QStringLiteral("中国工商银行示例支行");
    p.payeeAccount = QString::fromUtf8(account);
    p.payeeInterbank = QStringLiteral("102100000011");
    p.amountText = QStringLiteral("1200.5");
    p.memo = QStringLiteral("差旅费报销");
    p.voucherId = QStringLiteral("1");
    return p;
}

TEST(Simulator, SignInAcceptedAndRefused)
{
    Bank ok;
    ASSERT_TRUE(ok.started);
    ok.signIn();
    EXPECT_EQ(ok.session.state(), SignInState::SignedIn);
    EXPECT_TRUE(ok.logFiles().isEmpty());

    // A second Bank with its own simulator process, so the refusal cannot touch the first session.
    Bank refused;
    ASSERT_TRUE(refused.started);
    refused.credentials.password = QStringLiteral("wrong");
    refused.signIn();
    EXPECT_EQ(refused.session.state(), SignInState::Refused);
    EXPECT_EQ(refused.credentials.password, QString());
    EXPECT_EQ(refused.logFiles(), QStringList{QStringLiteral("签到失败_20261201093000.Log")});
}

TEST(Simulator, TransfersStatusArrivalTransactionsAndReceipt)
{
    // --extra 110 adds 110 bookings; with the two transfers below, the day holds 112.
    Bank bank({QStringLiteral("--extra"), QStringLiteral("110")});
    ASSERT_TRUE(bank.started);
    bank.signIn();
    ASSERT_EQ(bank.session.state(), SignInState::SignedIn);
    bank.prompter.answer({true});
    ASSERT_TRUE(bank.session.passStartGate());
    const B2eChannel channel = bank.session.channel();

    // One transfer of each kind accepted; the same instruction again rejected.
    const auto priv = bank.submit(payment("对私", "JZ2026120100000017", "6222020200001111"));
    ASSERT_TRUE(priv.has_value());
    EXPECT_TRUE(priv->accepted) << priv->exchange.answer.toStdString();
    EXPECT_EQ(priv->returnCode, QStringLiteral("B001"));
    EXPECT_EQ(priv->instructionNumber, QStringLiteral("1001_120100000017"));
    const auto corp = bank.submit(payment("对公", "JZ2026120100000018", "1202000011113333"));
    ASSERT_TRUE(corp.has_value());
    EXPECT_TRUE(corp->accepted) << corp->exchange.answer.toStdString();
    // Repeating the first voucher must be rejected with B023 and written to the day's
    // transfer-failure log.
    const auto again = bank.submit(payment("对私", "JZ2026120100000017", "6222020200001111"));
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE(again->accepted) << again->exchange.answer.toStdString();
    EXPECT_EQ(again->returnCode, QStringLiteral("B023"));
    EXPECT_TRUE(bank.logFiles().contains(QStringLiteral("转账交易提交失败_20261201.Log")));

    // The first status query sees the transfer in transit; arrival likewise.
    const TransferStatusAnswer status =
        ReadTransferStatusAnswer(SendTransferStatusQuery(channel, priv->instructionNumber).answer);
    EXPECT_EQ(status.code, QStringLiteral("B059"));
    EXPECT_TRUE(status.text.startsWith(QStringLiteral("B059 银行处理中(在途)：")));
    const ArrivalAnswer arrival =
        ReadArrivalAnswer(SendArrivalQuery(channel, priv->instructionNumber).answer);
    EXPECT_EQ(arrival.code, QStringLiteral("B054"));

    // The day's bookings (the two transfers and 110 others): three pages.
    const QDate today = QDate::currentDate();
    QList<AccountQueryPage> pages;
    AccountQueryHooks hooks;
    hooks.params = [&] {
        return AccountQueryParams{QStringLiteral("104100000004"), QStringLiteral("745866231234"),
                                  QStringLiteral("2001"), today, today};
    };
    hooks.pageRead = [&](const AccountQueryPage &p) { pages.append(p); };
    // 112 bookings over 3 pages: the third returns 12, so the first two hold 100 together.
    EXPECT_EQ(RunAccountTransactionQuery(channel, bank.log, hooks), 3);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].summary.totalCount, 112);
    EXPECT_EQ(pages[0].records.size() + pages[1].records.size() + pages[2].records.size(), 112);
    EXPECT_EQ(pages[2].summary.returnedCount, 12);
    // The fake clock records every wait asked of it: three pages give two 5000 ms waits.
    EXPECT_EQ(bank.clock.waits, (QList<int>{5000, 5000}));
    QStringList instructions;
    for (const AccountQueryPage &p : pages)
        for (const AccountTransaction &t : p.records)
            instructions.append(t.instructionId);
    EXPECT_TRUE(instructions.contains(priv->instructionNumber));
    EXPECT_TRUE(instructions.contains(corp->instructionNumber));

    const ReceiptQueryResult receipt =
        QueryReceiptFile(channel, bank.log, QStringLiteral("1001"), QStringLiteral("745866231234"),
                         today, QStringLiteral("10001200.49"), ReceiptLogForm::PerTransaction);
    EXPECT_EQ(receipt.code, QStringLiteral("B001"));
    // The expected receipt file name joins the account number and today's date as yyyyMMdd.
    EXPECT_EQ(receipt.fileName, QStringLiteral("EBR_745866231234_") +
                                    today.toString(QStringLiteral("yyyyMMdd")) +
                                    QStringLiteral(".zip"));
    EXPECT_TRUE(bank.logFiles().contains(QStringLiteral("企业账户交易查询_20261201.Log")));
    EXPECT_TRUE(bank.logFiles().contains(QStringLiteral("电子回单查询结果_20261201.Log")));
}

// After a refused sign-in the check connection stays open, so a click on
// "签到" in the reopened panel does nothing; once the front-end has dropped
// the idle connection the same window signs in. A session that kept trying
// on the open connection, or never reconnected, would fail here.
TEST(Simulator, RefusedWindowSignsInAgainOnceTheFrontEndDropsTheCheck)
{
    // --idle-seconds 1 makes the simulator drop an idle connection after a second, which is what
    // frees the check connection.
    Bank bank({QStringLiteral("--idle-seconds"), QStringLiteral("1")});
    ASSERT_TRUE(bank.started);
    bank.credentials.password = QStringLiteral("wrong");
    bank.signIn();
    ASSERT_EQ(bank.session.state(), SignInState::Refused);

    bank.session.open();
    bank.credentials.password = QStringLiteral("Demo2026");
    bank.session.ConnectFrontEnd();
    // The click sends nothing while the refused check connection is still open, so the state stays
    // Opened.
    EXPECT_EQ(bank.session.state(), SignInState::Opened);

    // Each poll clicks again until the state leaves Opened, which happens once the dropped
    // connection lets the session reach the front-end again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            bank.session.ConnectFrontEnd();
            return bank.session.state() != SignInState::Opened;
        },
        10000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return bank.session.state() == SignInState::SignedIn; }, 10000));
    EXPECT_EQ(bank.session.signInText(), QStringLiteral("签到成功！"));
}

struct FaultCase
{
    const char *mode;
    // Whether a sign-in under this fault should end SignedIn.
    bool signInSucceeds;   // a sign-in under this fault
    // Whether a transfer under this fault should be accepted.
    bool transferAccepted; // a transfer under this fault
};

class Faults : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(Faults, EndInTheirPath)
{
    const FaultCase &c = GetParam();
    const QString mode = QString::fromUtf8(c.mode);
    Bank bank;
    ASSERT_TRUE(bank.started);

    // The fault is set before the sign-in here and set again before the transfer below.
    ASSERT_TRUE(bank.sim.setFault(mode, 1));
    bank.signIn();
    EXPECT_EQ(bank.session.state(),
              c.signInSucceeds ? SignInState::SignedIn : SignInState::Refused);
    EXPECT_EQ(bank.logFiles().contains(QStringLiteral("签到失败_20261201093000.Log")),
              !c.signInSucceeds);

    // Sign in properly, then send one transfer under the fault.
    if (!c.signInSucceeds) {
        // The refused sign-in left the session's check connection open, so
        // sign in with a second panel session.
        SignInSession fresh(BankWindow::Upload, bank.frontEnd, bank.terminal, bank.credentials,
                            bank.prompter, bank.clock, bank.log, {}, TransportTimeoutMs);
        // The refusal in the Upload window cleared the stored password, so it is put back before
        // this sign-in.
        bank.credentials.password = QStringLiteral("Demo2026");
        fresh.open();
        fresh.ConnectFrontEnd();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.state() == SignInState::SignedIn; }, 10000));
    }
    ASSERT_TRUE(bank.sim.setFault(mode, 1));
    const auto outcome = bank.submit(payment("对私", "JZ2026120100000099", "6222020200001111"));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->accepted, c.transferAccepted) << outcome->exchange.answer.toStdString();
    if (c.transferAccepted) {
        // The message keeps its Chinese characters whatever the charset.
        EXPECT_EQ(outcome->returnMessage, QStringLiteral("转账指令已受理"));
    } else {
        // A rejected transfer must leave the day's transfer-failure log.
        EXPECT_TRUE(bank.logFiles().contains(QStringLiteral("转账交易提交失败_20261201.Log")));
    }
}

// refuse-signin breaks only the sign-in; gbk, no-charset and slow let both succeed; hang, http500,
// close, garbage and not-xml make both fail.
INSTANTIATE_TEST_SUITE_P(
    Modes, Faults,
    ::testing::Values(FaultCase{"refuse-signin", false, true}, FaultCase{"gbk", true, true},
                      FaultCase{"no-charset", true, true}, FaultCase{"slow", true, true},
                      FaultCase{"hang", false, false}, FaultCase{"http500", false, false},
                      FaultCase{"close", false, false}, FaultCase{"garbage", false, false},
                      FaultCase{"not-xml", false, false}),
    [](const auto &row) {
        // gtest parameter names must be alphanumeric or underscore, so the hyphens are removed.
        std::string name = row.param.mode;
        std::erase(name, '-');
        return name;
    });

} // namespace
