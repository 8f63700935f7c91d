// The arrival query window: its tick rule, a run against the front-end
// simulator as a real process whose answers are only shown and logged, and
// two runs of a day in one log file.
#include "GridModel.h"
#include "ListMarks.h"
#include "SimulatorProcess.h"
#include "StatusFixtures.h"
#include "TransferList.h"
#include "frm到账查询.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace transferlist;
using namespace Qt::StringLiterals;

namespace {

PaymentSpec paidOn(int id, const QString &when, const QVariant &flag)
{
    PaymentSpec p;
    p.voucherId = id;
    p.state = u"B001"_s;
    p.result = u"交易成功(终态)：交易成功"_s;
    p.paidAt = when;
    p.paid = flag;
    return p;
}

} // namespace

TEST(ArrivalTest, OnlyRowsWithoutAResultMayBeTicked)
{
    FollowUpRig rig;
    PaymentSpec open1;
    open1.voucherId = 1;
    PaymentSpec open3 = unconfirmed(3);
    insertPayment(rig.t, open1);
    insertPayment(rig.t, paidOn(2, u"2026-12-02 10:00:00"_s, 1));
    insertPayment(rig.t, open3);
    insertPayment(rig.t, paidOn(4, u"2026-12-02 11:00:00"_s, 0));
    frm到账查询 w(rig.context());
    w.resize(1400, 800);
    w.show();
    listDecember(w);
    const GridModel &g = *w.grid();
    // The stored bank state is not shown here: only the payment date.
    EXPECT_EQ(column(g, ColState), (QStringList{QString(), u"2026-12-02 10:00支付成功"_s, QString(),
                                                u"2026-12-02 11:00支付失败"_s}));
    struct Click
    {
        int row;
        QList<int> ticked; // afterwards
    };
    w.selectAllBox()->click();
    EXPECT_EQ(tickedRows(g), (QList<int>{1, 3}));
    for (const Click &c : {Click{2, {1, 3}}, Click{4, {1, 3}}, Click{1, {3}}, Click{1, {1, 3}}}) {
        clickCell(w, c.row, ColMark);
        EXPECT_EQ(tickedRows(g), c.ticked) << "click on row " << c.row;
    }
    w.selectAllBox()->click();
    EXPECT_EQ(tickedRows(g), QList<int>{});
}

TEST(ArrivalTest, AnswersAreShownLoggedAndNeverStored)
{
    QTemporaryDir dir;
    const QString state =
        writeSimState(dir.path(), {simTransfer(u"1002_JZ-1"_s, u"6217850100012345678"_s, 2),
                                   simTransfer(u"1002_JZ-2"_s, u"6228480012345674444"_s, 0)});
    SimulatorProcess sim({u"--state"_s, state, u"--transit"_s, u"1"_s});
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    FollowUpRig rig;
    insertBankSettings(rig.t, sim.port());
    for (int id : {1, 2}) {
        PaymentSpec p;
        p.voucherId = id;
        insertPayment(rig.t, p);
    }
    frm到账查询 w(rig.context());
    w.resize(1400, 800);
    w.show();
    listDecember(w);
    w.selectAllBox()->click();
    runBank(w, rig.t.prompter());

    const GridModel &g = *w.grid();
    EXPECT_EQ(rig.t.prompter().texts(),
              (QStringList{u"您本次共查询到账交易【2】笔，\r\n\r\n您确定要查询到账交易吗？"_s,
                           u"您确定要开始到账查询吗?"_s, u"到账交易查询完成！"_s}));
    EXPECT_EQ(w.runBoxes().total->text(), u"共有【2】笔到账交易查询"_s);
    EXPECT_EQ(
        w.runBoxes().results->toPlainText(),
        u"正在上传...\n凭证【JZ-1】到账查询完成！\n凭证【JZ-2】到账查询完成！\n到账交易查询完成！"_s);
    EXPECT_EQ(column(g, ColState), (QStringList{u"B001 款项已到账"_s, u"B054 款项在途"_s}));
    EXPECT_EQ(
        rig.t.count(u"报销支付确认清单"_s, u"银行处理状态 IS NULL AND 银行支付日期 IS NULL"_s), 2);

    // Answered rows can no longer be ticked or unticked.
    w.processingPanel()->closeButton()->click();
    clickCell(w, 1, ColMark);
    EXPECT_EQ(tickedRows(g), (QList<int>{1, 2}));

    // A second run of the day appends to the same file.
    runBank(w, rig.t.prompter());
    const QString log = QDir(rig.logDir.path()).filePath(u"转账交易到账查询_20261201.Log"_s);
    EXPECT_EQ(logRecords(log).size(), 4);
    EXPECT_EQ(QDir(rig.logDir.path()).entryList({u"转账交易到账查询_*"_s}, QDir::Files).size(), 1);

    // A relist shows the database's texts again.
    w.processingPanel()->closeButton()->click();
    listDecember(w);
    EXPECT_EQ(column(g, ColState), (QStringList{QString(), QString()}));
}
