// The upload run against the front-end simulator as a real process: order,
// pacing on the clock, what each payment shows and stores, and the ways a
// run must never lose or double a transfer (no paying account, an answer
// that never comes, a stop, two workstations, a voucher returned meanwhile).
#include "BankRun.h"
#include "Database.h"
#include "ExchangeLog.h"
#include "FakeClock.h"
#include "PaymentRecords.h"
#include "QtPrinters.h"
#include "ScriptedPrompter.h"
#include "SessionUser.h"
#include "TempDatabase.h"
#include "UploadFixture.h"
#include "UploadList.h"
#include "UploadRun.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each instruction is the user number, an underscore and the voucher number, so two users give two
// different instructions for one voucher. The stored uploader is the number and name joined by a
// space. The two-workstation test depends on both rules.
SessionUser uploaderUser(const QString &number = QStringLiteral("1002"),
                         const QString &name = QStringLiteral("李秀英"))
{
    SessionUser u;
    u.工号 = number;
    u.姓名 = name;
    return u;
}

// Records what the run reports, and lets a test act at a given moment.
struct Recorder : UploadRunObserver
{
    // The same fake clock the run paces on is kept here, so claim times are exact multiples of the
    // pacing gap after the Workstation's start time.
    explicit Recorder(Clock &c) : clock(c) {}
    // The rendered text is stored rather than n and m, so the tests check the wording
    // UploadRun::progressText gives for each position.
    void progress(int n, int m) override { progressTexts << UploadRun::progressText(n, m); }
    void pacing(const QString &label) override { pacingLabels << label; }
    // The result is appended before onDone runs, so inside onDone results.size() already counts
    // the item just finished. The stop test uses that to act right after the second payment.
    void itemDone(const UploadItemResult &r) override
    {
        results << r;
        if (onDone)
            onDone(r);
    }
    // Only AfterClaim moments are timed. Every point still goes to onPoint, which tests use to run
    // another workstation or change a row at a chosen moment.
    void reached(Point p, const UploadItem &item) override
    {
        if (p == Point::AfterClaim)
            claimTimes << clock.now();
        if (onPoint)
            onPoint(p, item);
    }
    Clock &clock;
    QStringList progressTexts;
    QStringList pacingLabels;
    QList<QDateTime> claimTimes;
    QList<UploadItemResult> results;
    // Both hooks start empty, and an empty hook is skipped, so a Recorder without them only
    // records.
    std::function<void(const UploadItemResult &)> onDone;
    std::function<void(Point, const UploadItem &)> onPoint;
};

// One workstation: its own connection, user, clock, log and run state.
struct Workstation
{
    // The members are built in declaration order, so clock and logs already exist when log and
    // bank receive them. Reordering the members would hand them an unbuilt object. The timeout
    // goes to the channel, and the unanswered-payment test shortens it to 1500 ms.
    Workstation(const Database &database, const SimulatorProcess &sim, const SessionUser &u,
                int timeoutMs = 2500)
        : db(database), user(u), log(logs.path(), clock), bank(sim, clock, timeoutMs)
    {
    }
    // A fresh UploadRun is built on each call, but it shares this Workstation's state, prompter
    // and log. A second call therefore sees what the first left in BankRun.
    UploadRun::End run(const QList<UploadItem> &items, Recorder &recorder)
    {
        UploadRun r(db, bank.channel, prompter, log, user, state);
        return r.run(items, recorder);
    }
    // Only a reference is held, so the Database must outlive the Workstation. The two-workstation
    // test passes a second connection to the same file here.
    const Database &db;
    SessionUser user;
    FakeClock clock;
    QTemporaryDir logs;
    ScriptedPrompter prompter;
    ExchangeLog log;
    SignedInChannel bank;
    BankRun state;
};

// The id is zero-padded to three digits after the fixed prefix: 101 gives JZ2026000101, and 7
// would give JZ2026000007.
PaymentSpec privatePayment(int id)
{
    PaymentSpec p;
    p.id = id;
    p.voucher = QStringLiteral("JZ2026000%1").arg(id, 3, 10, QLatin1Char('0'));
    return p;
}

// Only category, account, payee and bank are changed from the private form, so id and voucher
// follow the same numbering as private payments.
PaymentSpec corporatePayment(int id)
{
    PaymentSpec p = privatePayment(id);
    p.category = QStringLiteral("对公");
    p.account = QStringLiteral("33050161234500001234");
    p.payee = QStringLiteral("示例市绿源园林绿化有限公司");
    p.bank = QStringLiteral("中国建设银行示例市分行");
    return p;
}

struct UploadRunTest : ::testing::Test
{
    // If the simulator process did not start, the test stops here. The bank settings point at that
    // running process before any payment is added.
    void SetUp() override
    {
        ASSERT_TRUE(sim.started());
        addBankSettings(t, &sim.process());
    }
    TempDatabase t;
    JournaledSimulator sim;
};

} // namespace

TEST_F(UploadRunTest, ThreePaymentsGoInListOrderPacedOnTheClockAndAreStoredOneByOne)
{
    addApprovedPayment(t, privatePayment(101));
    addApprovedPayment(t, corporatePayment(102));
    // An account the simulator refuses, so one run covers both accepted and refused answers.
    PaymentSpec refused = privatePayment(103);
    refused.account = refusedAccount();
    addApprovedPayment(t, refused);

    Workstation w(t.db(), sim.process(), uploaderUser());
    const QDateTime start = w.clock.now();
    Recorder rec(w.clock);
    // Written the moment each answer has been read, not at the end of the run.
    QList<int> storedWhenDone;
    // The lambda runs inside itemDone, so the count is taken during the run, after each answer and
    // before the next payment is claimed.
    rec.onDone = [&](const UploadItemResult &r) {
        storedWhenDone << t.count(QStringLiteral("报销支付确认清单"), QStringLiteral("报文返回码 IS NOT NULL"));
        Q_UNUSED(r);
    };
    // Holds only rows the select-all rule would tick; here all three are unsent.
    const QList<UploadItem> items = selectAllItems(t.db());
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(w.run(items, rec), UploadRun::End::Finished);

    // 对公 sorts before 对私; within a category by review date and voucher number.
    EXPECT_EQ(sim.order(), (QStringList{QStringLiteral("1002_JZ2026000102"),
                                        QStringLiteral("1002_JZ2026000101"),
                                        QStringLiteral("1002_JZ2026000103")}));
    EXPECT_EQ(rec.progressTexts, (QStringList{QStringLiteral("第 1 笔 / 共 3 笔数据"),
                                              QStringLiteral("第 2 笔 / 共 3 笔数据"),
                                              QStringLiteral("第 3 笔 / 共 3 笔数据")}));
    // The first at once, each later one half a second after the previous answer.
    EXPECT_EQ(rec.claimTimes,
              (QList<QDateTime>{start, start.addMSecs(500), start.addMSecs(1000)}));
    // The clock moves only by these waits. Two 500 ms gaps come before the second and third
    // payment and none before the first, giving 1000 ms. That is also why the claim times land
    // exactly on start, +500 and +1000.
    int waited = 0;
    for (int ms : w.clock.waits)
        waited += ms;
    EXPECT_EQ(waited, 1000);
    ASSERT_FALSE(rec.pacingLabels.isEmpty());
    // While waiting: the time of day in seconds since midnight (09:30 on the clock).
    EXPECT_EQ(rec.pacingLabels.first(), QStringLiteral("转账报文最小间隔0.5秒：34200.00"));
    // The last label reported has the prefix and no time after it.
    EXPECT_EQ(rec.pacingLabels.last(), QStringLiteral("转账报文最小间隔0.5秒："));
    EXPECT_EQ(storedWhenDone, (QList<int>{1, 2, 3}));

    // The expected results are listed in run order (102, 101, 103), not id order, because the
    // corporate payment goes first.
    struct Expected
    {
        UploadItemKind kind;
        QString state, answer, line;
    };
    const QList<Expected> expected{
        {UploadItemKind::Accepted, QStringLiteral("2026-12-01成功"),
         QStringLiteral("B001 转账指令已受理"), QStringLiteral("凭证【JZ2026000102】转账交易提交成功！")},
        {UploadItemKind::Accepted, QStringLiteral("2026-12-01成功"),
         QStringLiteral("B001 转账指令已受理"),
         QStringLiteral("凭证【JZ2026000101】对私转账交易提交成功！")},
        {UploadItemKind::Refused, QStringLiteral("2026-12-01失败"),
         QStringLiteral("B021 收款账号格式错误"),
         QStringLiteral("凭证【JZ2026000103】对私转账交易提交失败！")},
    };
    // The size is asserted first, so the indexed checks below cannot read past the list.
    ASSERT_EQ(rec.results.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.results[i].kind, expected[i].kind);
        EXPECT_EQ(rec.results[i].row, items[i].row);
        EXPECT_EQ(rec.results[i].uploadState, expected[i].state);
        EXPECT_EQ(rec.results[i].bankAnswer, expected[i].answer);
        EXPECT_EQ(rec.results[i].resultLine, expected[i].line);
        // Each result's instruction must equal the one the simulator received at the same
        // position, tying each result to the transfer that went out.
        EXPECT_EQ(rec.results[i].instruction, sim.order().value(i));
        EXPECT_TRUE(rec.results[i].warning.isEmpty());
    }

    // Each Row is what storedUpload reads back: the accepted flag (1 or 0), the return code, the
    // first word of the answer, and the upload time, which matches that payment's claim time.
    struct Row
    {
        int id, accepted;
        QString code, word;
        QDateTime at;
    };
    for (const Row &r : {Row{102, 1, QStringLiteral("B001"), QStringLiteral("转账指令已受理"), start},
                         Row{101, 1, QStringLiteral("B001"), QStringLiteral("转账指令已受理"),
                             start.addMSecs(500)},
                         Row{103, 0, QStringLiteral("B021"), QStringLiteral("收款账号格式错误"),
                             start.addMSecs(1000)}}) {
        SCOPED_TRACE(r.id);
        const StoredUpload s = storedUpload(t, r.id);
        EXPECT_EQ(s.accepted, r.accepted);
        EXPECT_EQ(s.code, r.code);
        EXPECT_EQ(s.firstWord, r.word);
        EXPECT_EQ(s.instruction, QStringLiteral("1002_JZ2026000%1").arg(r.id));
        EXPECT_EQ(s.uploader, QStringLiteral("1002 李秀英"));
        // Only whole seconds are compared. So start and start+500 ms fall in the same second when
        // start is on a full second, as 09:30:00 is.
        EXPECT_EQ(dateTimeFromVariant(s.date).toSecsSinceEpoch(), r.at.toSecsSinceEpoch());
    }
    // A refusal goes to the day's failure log.
    EXPECT_TRUE(QFile::exists(w.log.filePath(ExchangeLogKind::TransferFailure)));
}

TEST_F(UploadRunTest, WithoutPayingAccountTheRunStopsAndWritesNothingMore)
{
    for (int id : {101, 102, 103})
        addApprovedPayment(t, privatePayment(id));
    Workstation w(t.db(), sim.process(), uploaderUser());
    Recorder rec(w.clock);
    // After the first result, the paying-account table is emptied, so the check before the second
    // payment finds no account. The run must stop there instead of sending with no paying account.
    rec.onDone = [&](const UploadItemResult &) {
        t.exec(QStringLiteral("DELETE FROM 报销支付企业账户"));
    };
    EXPECT_EQ(w.run(selectAllItems(t.db()), rec), UploadRun::End::NoPayingAccount);
    EXPECT_EQ(w.prompter.texts(), QStringList{QStringLiteral("报销支付企业账户没有设置！")});
    // No result is reported for the payments that were never tried.
    EXPECT_EQ(rec.results.size(), 1);
    EXPECT_EQ(sim.order(), QStringList{QStringLiteral("1002_JZ2026000101")});
    EXPECT_EQ(storedUpload(t, 101).code, QStringLiteral("B001"));
    for (int id : {102, 103}) {
        SCOPED_TRACE(id);
        // An empty date and instruction mean 102 and 103 were neither claimed nor sent, so a later
        // run can still pick them up.
        EXPECT_TRUE(storedUpload(t, id).date.isEmpty());
        EXPECT_TRUE(storedUpload(t, id).instruction.isEmpty());
    }
    // The run state is cleared on this early end too, so a later run or close is not blocked.
    EXPECT_FALSE(w.state.isRunning());
}

TEST_F(UploadRunTest, AnAnswerThatNeverComesLeavesThePaymentUnconfirmedAndUnsendable)
{
    addApprovedPayment(t, privatePayment(101));
    PaymentSpec silent = privatePayment(102);
    // The simulator never answers this account. The 1500 ms timeout given to the Workstation below
    // bounds how long the run waits.
    silent.account = unansweredAccount();
    addApprovedPayment(t, silent);

    Workstation w(t.db(), sim.process(), uploaderUser(), 1500);
    Recorder rec(w.clock);
    const QList<UploadItem> items = selectAllItems(t.db());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(w.run(items, rec), UploadRun::End::Finished);
    ASSERT_EQ(rec.results.size(), 2);
    // This is the second result, because 101 sorts before 102 within the private category.
    const UploadItemResult &r = rec.results[1];
    EXPECT_EQ(r.kind, UploadItemKind::Unconfirmed);
    EXPECT_EQ(r.uploadState, QStringLiteral("2026-12-01未确认"));
    EXPECT_EQ(r.bankAnswer, QStringLiteral("已发送，未收到应答"));
    EXPECT_EQ(r.resultLine, QStringLiteral("凭证【JZ2026000102】对私转账交易已发送，未收到银行应答，状态未确认！"));

    // The marker stays: sent, never answered; not "失败".
    const StoredUpload s = storedUpload(t, 102);
    // A set date, accepted 0, an instruction, no code and the sending marker as first word.
    // Together these mean the transfer went out but its outcome is unknown, which is different
    // from a refusal.
    EXPECT_FALSE(s.date.isEmpty());
    EXPECT_EQ(s.accepted, 0);
    EXPECT_EQ(s.instruction, QStringLiteral("1002_JZ2026000102"));
    EXPECT_TRUE(s.code.isEmpty());
    EXPECT_EQ(s.firstWord, PaymentRecords::sendingMarker());

    // The list shows it unconfirmed and the select-all box passes it by …
    UploadFilter f{QDate(2000, 1, 1), QDate(2100, 1, 1), true, true, true, true};
    QStringList state, answer;
    // The lambda is called once per listed row with its cells, read through the uploadlist column
    // indexes. The read's status must be ok.
    ASSERT_TRUE(readUploadList(t.db(), f, [&](const QStringList &c) {
                    state << c.at(uploadlist::UploadState);
                    answer << c.at(uploadlist::BankAnswer);
                }).ok());
    EXPECT_EQ(state, (QStringList{QStringLiteral("2026-12-01成功"), QStringLiteral("2026-12-01未确认")}));
    EXPECT_EQ(answer.value(1), QStringLiteral("已发送，未收到应答"));
    // The accepted 101 and the unconfirmed 102 are both left out, so select-all finds nothing to
    // send.
    EXPECT_TRUE(selectAllItems(t.db()).isEmpty());

    // … and a run from a list read before it went out cannot send it again.
    Recorder again(w.clock);
    // items[1] was read before the first run and still names 102. The run must check the row again
    // before claiming it, so it reports NotSent, and the simulator's count for that instruction
    // stays 1.
    EXPECT_EQ(w.run({items[1]}, again), UploadRun::End::Finished);
    ASSERT_EQ(again.results.size(), 1);
    EXPECT_EQ(again.results[0].kind, UploadItemKind::NotSent);
    EXPECT_EQ(again.results[0].bankAnswer, QStringLiteral("已发送，未收到应答，请先查询转账交易状态"));
    EXPECT_EQ(sim.received().value(QStringLiteral("1002_JZ2026000102")), 1);
}

TEST_F(UploadRunTest, AStopAfterTheSecondPaymentLeavesTheThirdUntouched)
{
    for (int id : {101, 102, 103})
        addApprovedPayment(t, privatePayment(id));
    Workstation w(t.db(), sim.process(), uploaderUser());
    Recorder rec(w.clock);
    // At the second result, the close check is made while the run is still going. It must refuse
    // and ask; the scripted Yes answers "stop after the current transfer", so the third payment is
    // never claimed.
    rec.onDone = [&](const UploadItemResult &) {
        if (rec.results.size() == 2) {
            EXPECT_FALSE(w.state.mayCloseNow(w.prompter, QStringLiteral("转账")));
        }
    };
    // One scripted answer, used up by the stop question asked inside onDone.
    w.prompter.answer({true});
    EXPECT_EQ(w.run(selectAllItems(t.db()), rec), UploadRun::End::Stopped);
    EXPECT_EQ(w.prompter.texts(),
              QStringList{QStringLiteral("银行交易正在进行中，是否在当前转账完成后停止？")});
    EXPECT_EQ(rec.results.size(), 2);
    EXPECT_EQ(sim.order().size(), 2);
    // Exactly two rows carry an upload date; the third was never claimed.
    EXPECT_EQ(t.count(QStringLiteral("报销支付确认清单"), QStringLiteral("上传银行日期 IS NOT NULL")), 2);
    const StoredUpload third = storedUpload(t, 103);
    EXPECT_TRUE(third.date.isEmpty());
    EXPECT_TRUE(third.instruction.isEmpty());
    EXPECT_TRUE(third.firstWord.isEmpty());
    EXPECT_FALSE(w.state.isRunning());
}

TEST_F(UploadRunTest, TwoWorkstationsWithListsReadBeforeEitherRanSendEachPaymentOnce)
{
    for (int id : {101, 102, 103})
        addApprovedPayment(t, privatePayment(id));
    // A second connection to the same SQLite file acts as the other workstation. Both lists are
    // read before either run, so each holds all three payments.
    Database second(t.prompter());
    ASSERT_TRUE(second.openSqliteFile(t.path()));
    Workstation a(t.db(), sim.process(), uploaderUser());
    Workstation b(second, sim.process(), uploaderUser(QStringLiteral("1005"), QStringLiteral("陈静")));
    const QList<UploadItem> listA = selectAllItems(a.db);
    const QList<UploadItem> listB = selectAllItems(b.db);
    ASSERT_EQ(listA.size(), 3);
    ASSERT_EQ(listB.size(), 3);

    // B runs its whole list while A's first payment is claimed but not yet sent.
    Recorder recA(a.clock), recB(b.clock);
    bool bRan = false;
    // B's whole run happens inside A's first AfterClaim, while 101 is claimed by A but not yet
    // sent. bRan keeps B from running again at A's later claims. B must skip 101 and send 102 and
    // 103; A then finds those two already taken.
    recA.onPoint = [&](UploadRunObserver::Point p, const UploadItem &) {
        if (p == UploadRunObserver::Point::AfterClaim && !bRan) {
            bRan = true;
            EXPECT_EQ(b.run(listB, recB), UploadRun::End::Finished);
        }
    };
    EXPECT_EQ(a.run(listA, recA), UploadRun::End::Finished);

    // Different uploaders make different instruction numbers, so the bank
    // would have paid a payment twice had both sent it.
    EXPECT_EQ(sim.received(), (QMap<QString, int>{{QStringLiteral("1002_JZ2026000101"), 1},
                                                   {QStringLiteral("1005_JZ2026000102"), 1},
                                                   {QStringLiteral("1005_JZ2026000103"), 1}}));
    QList<UploadItemKind> kindsA, kindsB;
    for (const UploadItemResult &r : recA.results)
        kindsA << r.kind;
    for (const UploadItemResult &r : recB.results)
        kindsB << r.kind;
    // Each payment is Accepted on exactly one workstation and NotSent on the other.
    EXPECT_EQ(kindsA, (QList<UploadItemKind>{UploadItemKind::Accepted, UploadItemKind::NotSent,
                                             UploadItemKind::NotSent}));
    EXPECT_EQ(kindsB, (QList<UploadItemKind>{UploadItemKind::NotSent, UploadItemKind::Accepted,
                                             UploadItemKind::Accepted}));
    // A's result for 102 reports the other user's upload and the state B stored, not a failure.
    EXPECT_EQ(recA.results[1].bankAnswer, QStringLiteral("已由其他用户上传"));
    EXPECT_EQ(recA.results[1].uploadState, QStringLiteral("2026-12-01成功"));
    // Each row holds the answer of the one transfer the bank got.
    EXPECT_EQ(storedUpload(t, 101).uploader, QStringLiteral("1002 李秀英"));
    EXPECT_EQ(storedUpload(t, 102).instruction, QStringLiteral("1005_JZ2026000102"));
    EXPECT_EQ(storedUpload(t, 103).code, QStringLiteral("B001"));
}

TEST_F(UploadRunTest, AVoucherReturnedBetweenListingAndSendingIsNotSent)
{
    for (int id : {101, 102})
        addApprovedPayment(t, privatePayment(id));
    Workstation w(t.db(), sim.process(), uploaderUser());
    const QList<UploadItem> items = selectAllItems(t.db());
    // The voucher is returned after the list was read but before the run. The guard requires that
    // it has not been uploaded. The stale list still holds 101, so the run must notice the return
    // on its own.
    ASSERT_TRUE(PaymentRecords(t.db())
                    .returnVoucher({101, QStringLiteral("JZ2026000101"), QStringLiteral("BX-101"),
                                    QStringLiteral("费用报销")},
                                   QStringLiteral("收款人信息有误"), PaymentGuard::NotUploaded)
                    .ok());
    Recorder rec(w.clock);
    EXPECT_EQ(w.run(items, rec), UploadRun::End::Finished);
    ASSERT_EQ(rec.results.size(), 2);
    // The returned voucher gives NotSent with its own reason, and the run goes on to 102.
    EXPECT_EQ(rec.results[0].kind, UploadItemKind::NotSent);
    EXPECT_EQ(rec.results[0].bankAnswer, QStringLiteral("报销单已退回"));
    EXPECT_EQ(rec.results[0].resultLine, QStringLiteral("凭证【JZ2026000101】未上传：报销单已退回"));
    EXPECT_EQ(rec.results[1].kind, UploadItemKind::Accepted);
    EXPECT_EQ(sim.order(), QStringList{QStringLiteral("1002_JZ2026000102")});
}

TEST_F(UploadRunTest, AnAnswerThatCannotBeStoredGoesToTheFailureLogInRed)
{
    addApprovedPayment(t, privatePayment(101));
    Workstation w(t.db(), sim.process(), uploaderUser());
    Recorder rec(w.clock);
    // Someone resets the row between the request and its answer.
    rec.onPoint = [&](UploadRunObserver::Point p, const UploadItem &) {
        if (p == UploadRunObserver::Point::AfterAnswer) {
            ASSERT_TRUE(PaymentRecords(t.db()).resetToNotUploaded(101).ok());
        }
    };
    EXPECT_EQ(w.run(selectAllItems(t.db()), rec), UploadRun::End::Finished);
    ASSERT_EQ(rec.results.size(), 1);
    EXPECT_EQ(rec.results[0].kind, UploadItemKind::Accepted);
    EXPECT_TRUE(rec.results[0].warning.contains(QStringLiteral("1002_JZ2026000101")));
    QFile file(w.log.filePath(ExchangeLogKind::TransferFailure));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failure log is written in GBK, so the bytes are decoded before searching for the
    // voucher, the instruction and the code.
    const QString log = QStringDecoder("GBK").decode(file.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("凭证编号=JZ2026000101，银行交易指令=1002_JZ2026000101")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("B001")));
}
