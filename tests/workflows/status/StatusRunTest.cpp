// The transfer status window's bank run against the front-end simulator
// running as a real process: pacing, progress, result lines, the answers in
// the list and in the database as each is read, and a run stopped after its
// first row.
#include "GridModel.h"
#include "ListMarks.h"
#include "SimulatorProcess.h"
#include "StatusFixtures.h"
#include "TransferList.h"
#include "frm转账交易状态.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace transferlist;
using namespace Qt::StringLiterals;

namespace {

// Three uploaded payments: the bank failed the first, the second is still in
// transit (its first query), the third it does not know.
class StatusRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString state =
            writeSimState(dir.path(), {simTransfer(u"1002_JZ-1"_s, u"6228480012345674444"_s, 1),
                                       simTransfer(u"1002_JZ-2"_s, u"6217850100012345678"_s, 0)});
        sim = std::make_unique<SimulatorProcess>(
            QStringList{u"--state"_s, state, u"--transit"_s, u"1"_s});
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        insertBankSettings(rig.t, sim->port());
        for (int id : {1, 2, 3}) {
            PaymentSpec p;
            p.voucherId = id;
            p.account = id == 1 ? u"6228480012345674444"_s : u"6217850100012345678"_s;
            p.uploadedAt = u"2026-12-01 09:0%1:00"_s.arg(id);
            ids << insertPayment(rig.t, p);
        }
        window = std::make_unique<frm转账交易状态>(rig.context());
        window->resize(1400, 800);
        window->show();
        listDecember(*window);
        ASSERT_EQ(window->grid()->rows(), 4);
    }
    QStringList stored(qint64 id)
    {
        const DbRows r = rig.t.db().query(
            u"SELECT 银行处理状态, 银行处理结果 FROM 报销支付确认清单 WHERE ID = ?"_s, {id});
        return r.rows.isEmpty()
                   ? QStringList{}
                   : QStringList{field::text(r.rows.first(), 0), field::text(r.rows.first(), 1)};
    }

    QTemporaryDir dir;
    std::unique_ptr<SimulatorProcess> sim;
    FollowUpRig rig;
    QList<qint64> ids;
    std::unique_ptr<frm转账交易状态> window;
};

} // namespace

TEST_F(StatusRunTest, ThreeRowsPacedShownAndStored)
{
    GridModel &g = *window->grid();
    window->selectAllBox()->click();
    ASSERT_EQ(tickedRows(g), (QList<int>{1, 2, 3}));
    QStringList progress;
    QObject::connect(window->runBoxes().progress, &QLineEdit::textChanged,
                     [&](const QString &t) { progress << t; });
    const QDateTime began = rig.clock.now();
    runBank(*window, rig.t.prompter());

    EXPECT_EQ(rig.t.prompter().texts(),
              (QStringList{u"您本次共查询转账状态【3】笔，\r\n\r\n您确定要查询转账状态吗？"_s,
                           u"您确定要开始转账交易状态查询吗?"_s, u"转账状态查询完成！"_s}));
    EXPECT_EQ(window->runBoxes().total->text(), u"共有【3】笔转账状态查询"_s);
    EXPECT_EQ(progress,
              (QStringList{u"等待查询"_s, u"查询第 1 笔 / 共 3 笔数据"_s,
                           u"查询第 2 笔 / 共 3 笔数据"_s, u"查询第 3 笔 / 共 3 笔数据"_s}));
    EXPECT_EQ(window->runBoxes().results->toPlainText(),
              u"正在上传...\n凭证【JZ-1】转账状态账查询完成！\n凭证【JZ-2】转账状态账查询完成！\n"
              "凭证【JZ-3】转账状态查询完成！\n转账状态查询完成！"_s);
    EXPECT_EQ(column(g, ColState),
              (QStringList{u"B053 交易失败(终态)：收款人账号户名不符，交易失败"_s,
                           u"B059 银行处理中(在途)：交易已提交，等待银行处理"_s,
                           u"B030 交易查询失败：交易指令不存在"_s}));
    EXPECT_EQ(column(g, ColSentInstruction),
              (QStringList{u"1002_JZ-1"_s, u"1002_JZ-2"_s, u"1002_JZ-3"_s}));
    EXPECT_EQ(stored(ids[0]),
              (QStringList{u"B053"_s, u"交易失败(终态)：收款人账号户名不符，交易失败"_s}));
    EXPECT_EQ(stored(ids[1]),
              (QStringList{u"B059"_s, u"银行处理中(在途)：交易已提交，等待银行处理"_s}));
    EXPECT_EQ(stored(ids[2]), (QStringList{u"B030"_s, u"交易查询失败：交易指令不存在"_s}));

    // The first request goes out at once, each later one at least 5 s after
    // the exchange before it: the log's times are the clock's.
    const QStringList records =
        logRecords(QDir(rig.logDir.path()).filePath(u"转账交易状态查询_20261201.Log"_s));
    ASSERT_EQ(records.size(), 3);
    QList<QDateTime> times;
    for (const QString &r : records)
        times << QDateTime::fromString(r.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
    EXPECT_EQ(times[0], began);
    EXPECT_GE(times[0].secsTo(times[1]), 5);
    EXPECT_GE(times[1].secsTo(times[2]), 5);
    EXPECT_TRUE(records[2].contains(u"<insid>1002_JZ-3</insid>"_s));
    EXPECT_FALSE(window->bankRun().isRunning());
    EXPECT_FALSE(window->listPane()->isEnabled()); // until the panel is closed

    // The unknown answer stays eligible for the select-all box, the final
    // and in-transit ones keep their mark; a relist shows what was stored.
    window->processingPanel()->closeButton()->click();
    EXPECT_TRUE(window->listPane()->isEnabled());
    window->selectAllBox()->click(); // off: clears rows 3 only
    EXPECT_EQ(tickedRows(g), (QList<int>{1, 2}));
    listDecember(*window);
    window->selectAllBox()->click();
    EXPECT_EQ(tickedRows(g), (QList<int>{3}));
    EXPECT_EQ(g.text(3, ColState), u"B030 交易查询失败：交易指令不存在"_s);
}

// The ways to close during a run: each asks whether to stop after the row
// under way; Yes stops the run after that row (its answer stored), and the
// close happens once the run has ended; No lets the run go on.
struct Closer
{
    const char *name;
    // True when closed at once; the credentials are the process's.
    std::function<bool(frm转账交易状态 &, OperatorCredentials &)> close;
    bool yes;
    bool windowCloses; // after the run
};

class StatusStopTest : public StatusRunTest, public ::testing::WithParamInterface<Closer>
{
};

TEST_P(StatusStopTest, AskedDuringTheRun)
{
    const Closer &closer = GetParam();
    SCOPED_TRACE(closer.name);
    GridModel &g = *window->grid();
    window->selectAllBox()->click();
    bool closedDuringRun = true;
    bool panesDuringRun = true;
    QObject::connect(window->runBoxes().progress, &QLineEdit::textChanged, [&](const QString &t) {
        if (t.startsWith(u"查询第 1 笔"_s)) {
            panesDuringRun = window->listPane()->isEnabled() || window->buttonBar()->isEnabled();
            rig.t.prompter().answer({closer.yes});
            closedDuringRun = closer.close(*window, rig.credentials);
        }
    });
    runBank(*window, rig.t.prompter());

    EXPECT_FALSE(closedDuringRun);
    EXPECT_FALSE(panesDuringRun);
    EXPECT_TRUE(
        rig.t.prompter().texts().contains(u"银行交易正在进行中，是否在当前查询完成后停止？"_s));
    const QString first = u"B053 交易失败(终态)：收款人账号户名不符，交易失败"_s;
    EXPECT_EQ(stored(ids[0]),
              (QStringList{u"B053"_s, u"交易失败(终态)：收款人账号户名不符，交易失败"_s}));
    if (closer.yes) {
        EXPECT_EQ(rig.t.prompter().texts().last(), u"转账状态查询已停止！"_s);
        EXPECT_EQ(column(g, ColState), (QStringList{first, QString(), QString()}));
        EXPECT_EQ(stored(ids[1]), (QStringList{QString(), QString()}));
        EXPECT_EQ(stored(ids[2]), (QStringList{QString(), QString()}));
        EXPECT_FALSE(window->processingPanel()->isVisible());
        EXPECT_TRUE(window->listPane()->isEnabled());
    } else {
        EXPECT_EQ(rig.t.prompter().texts().last(), u"转账状态查询完成！"_s);
        EXPECT_EQ(stored(ids[2]), (QStringList{u"B030"_s, u"交易查询失败：交易指令不存在"_s}));
        EXPECT_TRUE(window->processingPanel()->isVisible());
    }
    EXPECT_EQ(window->isVisible(), !closer.windowCloses);
}

INSTANTIATE_TEST_SUITE_P(
    Closers, StatusStopTest,
    ::testing::Values(Closer{"window close box, stop",
                             [](frm转账交易状态 &w, OperatorCredentials &) { return w.close(); },
                             true, true},
                      Closer{"panel close button, stop",
                             [](frm转账交易状态 &w, OperatorCredentials &) {
                                 w.processingPanel()->closeButton()->click();
                                 return !w.processingPanel()->isVisible();
                             },
                             true, false},
                      Closer{"panel close picture, stop",
                             [](frm转账交易状态 &w, OperatorCredentials &) {
                                 w.processingPanel()->closeIcon()->click();
                                 return !w.processingPanel()->isVisible();
                             },
                             true, false},
                      // The main window's exit empties the credentials before it
                      // asks its windows to close; the run goes on as signed in.
                      Closer{"program exit, go on",
                             [](frm转账交易状态 &w, OperatorCredentials &c) {
                                 c.clear();
                                 return w.close();
                             },
                             false, false}));

// A payment returned elsewhere while the list was open: its answer is shown,
// and the user is told it could not be stored.
TEST_F(StatusRunTest, AnAnswerThatCannotBeStoredIsReported)
{
    rig.t.exec(u"DELETE FROM 报销支付确认清单 WHERE ID = ?"_s, {ids[2]});
    clickCell(*window, 3, ColMark);
    runBank(*window, rig.t.prompter());
    EXPECT_EQ(window->grid()->text(3, ColState), u"B030 交易查询失败：交易指令不存在"_s);
    const QString failed = u"凭证【JZ-3】查询结果保存失败：支付记录已不存在"_s;
    EXPECT_TRUE(window->runBoxes().results->toPlainText().contains(failed));
    EXPECT_EQ(rig.t.prompter().texts().last(), u"转账状态查询完成！\r\n\r\n"_s + failed);
}
