// Return and reset from the transfer status window's detail panel, on real
// widgets over a real SQLite file: which button each bank state offers, what
// the database holds afterwards, the contract credit, the paid payment that
// is never touched, and the row the detail was opened from.
#include "GridModel.h"
#include "GridView.h"
#include "StatusFixtures.h"
#include "TransferList.h"
#include "VoucherDetailPanel.h"
#include "frm转账交易状态.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace transferlist;
using namespace Qt::StringLiterals;

namespace {

const QString kReturn = u"银行支付失败退回"_s;
const QString kReset = u"银行未处理重传"_s;

PaymentSpec stated(int id, const QString &state, const QString &result)
{
    PaymentSpec p;
    p.voucherId = id;
    p.state = state;
    p.result = result;
    return p;
}

// What the database holds for a payment: "returned" (confirmation row gone,
// the voucher back before finance's confirmation with the bank's reason),
// "reset" (no upload date, instruction or bank state), or "unchanged".
QString afterwards(TempDatabase &t, qint64 id, int voucherId)
{
    if (t.count(u"报销支付确认清单"_s, u"ID = ?"_s, {id}) == 0) {
        const DbRows v = t.db().query(
            u"SELECT 报销支付单编号, 财务支付确认日期, 支付审核退回内容 FROM 报销单表 WHERE 报销单ID = ?"_s,
            {voucherId});
        const QSqlRecord r = v.rows.value(0);
        const bool back = r.value(0).isNull() && r.value(1).isNull() &&
                          r.value(2).toString() == u"银行支付失败，请检查收款人账户信息！"_s;
        return back ? u"returned"_s : u"gone, voucher not returned"_s;
    }
    const DbRows c = t.db().query(u"SELECT 上传银行日期, 银行交易指令, 银行处理状态, 报文接收结果"
                                  " FROM 报销支付确认清单 WHERE ID = ?"_s,
                                  {id});
    const QSqlRecord r = c.rows.value(0);
    if (r.value(0).isNull() && r.value(1).isNull() && r.value(2).isNull() && r.value(3).isNull())
        return u"reset"_s;
    return r.value(0).isNull() ? u"partly reset"_s : u"unchanged"_s;
}

class CorrectionTest : public ::testing::Test
{
protected:
    void open()
    {
        window = std::make_unique<frm转账交易状态>(rig.context());
        window->resize(1400, 900);
        window->show();
        listDecember(*window);
    }
    // Opens the detail of a row by a click in its "详细" column.
    void openDetail(int row) { clickCell(*window, row, ColDetail); }
    QPushButton *button() const { return window->correctionButton(); }

    FollowUpRig rig;
    std::unique_ptr<frm转账交易状态> window;
};

} // namespace

TEST_F(CorrectionTest, EachBankStateOffersItsCorrection)
{
    struct Case
    {
        const char *name;
        PaymentSpec spec;
        QString caption; // empty: the button is disabled
        QString after;   // after a click answered Yes, when enabled
    };
    PaymentSpec paid = stated(5, u"B053"_s, u"交易失败(终态)：户名不符"_s);
    paid.paidAt = u"2026-12-02 10:00:00"_s;
    paid.paid = 1;
    PaymentSpec unconfirmedNotProcessed = unconfirmed(6);
    unconfirmedNotProcessed.state = u"B052"_s;
    unconfirmedNotProcessed.result = u"银行未处理(终态)：银行未处理该指令"_s;
    PaymentSpec unconfirmedFailed = unconfirmed(7);
    unconfirmedFailed.state = u"B053"_s;
    unconfirmedFailed.result = u"交易失败(终态)：户名不符"_s;
    const QList<Case> cases = {
        {"failed", stated(1, u"B053"_s, u"交易失败(终态)：户名不符"_s), kReturn, u"returned"_s},
        {"not processed", stated(2, u"B052"_s, u"银行未处理(终态)：银行未处理该指令"_s), kReset,
         u"reset"_s},
        {"success", stated(3, u"B001"_s, u"交易成功(终态)：交易成功"_s), {}, u"unchanged"_s},
        {"unknown code",
         stated(4, u"B030"_s, u"交易查询失败：交易指令不存在"_s),
         {},
         u"unchanged"_s},
        {"paid by the bank", paid, {}, u"unchanged"_s},
        {"unconfirmed, bank did not process it", unconfirmedNotProcessed, kReset, u"reset"_s},
        {"unconfirmed, bank failed it", unconfirmedFailed, kReturn, u"returned"_s},
        {"unconfirmed, no known state", unconfirmed(8), {}, u"unchanged"_s},
    };
    QList<qint64> ids;
    for (const Case &c : cases)
        ids << insertPayment(rig.t, c.spec);
    open();
    ASSERT_EQ(window->grid()->rows(), cases.size() + 1);
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        SCOPED_TRACE(c.name);
        // Relisted after each change: find the row of this payment.
        int row = 0;
        for (int r = 1; r < window->grid()->rows(); ++r)
            if (window->grid()->text(r, ColConfirmationId) == QString::number(ids[i]))
                row = r;
        ASSERT_GT(row, 0);
        openDetail(row);
        ASSERT_TRUE(window->detailPanel()->isVisible());
        EXPECT_EQ(window->detailPanel()->shownVoucherId(), c.spec.voucherId);
        EXPECT_EQ(button()->isEnabled(), !c.caption.isEmpty());
        if (!c.caption.isEmpty()) {
            EXPECT_EQ(button()->text(), c.caption);
            rig.t.prompter().clear();
            rig.t.prompter().answer({true});
            button()->click();
            const QString done =
                c.caption == kReturn ? u"报销单退回处理完成！"_s : u"报销单未上传处理完成！"_s;
            EXPECT_EQ(rig.t.prompter().texts().value(1), done);
            EXPECT_FALSE(window->detailPanel()->isVisible());
        }
        EXPECT_EQ(afterwards(rig.t, ids[i], c.spec.voucherId), c.after);
    }
}

TEST_F(CorrectionTest, QuestionsAreExactAndNoChangesNothing)
{
    const qint64 id = insertPayment(rig.t, stated(1, u"B052"_s, u"银行未处理(终态)：未处理"_s));
    open();
    openDetail(1);
    rig.t.prompter().answer({false});
    button()->click();
    EXPECT_EQ(
        rig.t.prompter().texts(),
        QStringList{
            u"转账交易银行未处理，\r\n报销单退回到未上传状态！\r\n\r\n您确定要重置报销单未上传状态吗？"_s});
    EXPECT_EQ(afterwards(rig.t, id, 1), u"unchanged"_s);
    EXPECT_TRUE(window->detailPanel()->isVisible());
}

// The list said "交易失败", but the bank has booked the payment since: the
// state is read again and nothing is returned.
TEST_F(CorrectionTest, PaymentPaidSinceTheListIsNeverReturned)
{
    const qint64 id = insertPayment(rig.t, stated(1, u"B053"_s, u"交易失败(终态)：户名不符"_s));
    open();
    openDetail(1);
    ASSERT_EQ(button()->text(), kReturn);
    rig.t.exec(u"UPDATE 报销支付确认清单 SET 银行支付成功 = 1 WHERE ID = ?"_s, {id});
    rig.t.prompter().answer({true});
    button()->click();
    EXPECT_EQ(
        rig.t.prompter().texts().value(0),
        u"银行支付失败，\r\n报销单退回到财务确认支付之前的状态！\r\n\r\n您确定要退回这张报销单吗？"_s);
    EXPECT_EQ(rig.t.prompter().texts().value(1), u"银行已支付这笔转账，报销单不能退回或重置！"_s);
    EXPECT_EQ(afterwards(rig.t, id, 1), u"unchanged"_s);
    EXPECT_EQ(rig.t.scalar(u"SELECT 报销支付单编号 FROM 报销单表 WHERE 报销单ID = 1"_s).toString(),
              u"网上银行-1"_s);
}

TEST_F(CorrectionTest, ContractReturnCreditsOnlyRecordsNotCancelledBefore)
{
    PaymentSpec p = stated(1, u"B053"_s, u"交易失败(终态)：户名不符"_s);
    p.type = u"合同付款"_s;
    const qint64 id = insertPayment(rig.t, p);
    rig.t.exec(
        u"INSERT INTO 合同付款计划表(ID, 合同编号, 余额) VALUES (1, 'HT-1', 500.00), (2, 'HT-1', 200.00)"_s);
    rig.t.exec(u"INSERT INTO 合同付款记录(凭证编号, 作废, 付款金额, 合同付款计划ID) VALUES"
               " ('BX-1', 0, 100.00, 1), ('BX-1', 1, 50.00, 2), ('BX-9', 0, 70.00, 2)"_s);
    open();
    openDetail(1);
    rig.t.prompter().answer({true});
    button()->click();
    EXPECT_EQ(afterwards(rig.t, id, 1), u"returned"_s);
    EXPECT_EQ(rig.t.scalar(u"SELECT 余额 FROM 合同付款计划表 WHERE ID = 1"_s).toDouble(), 600.0);
    EXPECT_EQ(rig.t.scalar(u"SELECT 余额 FROM 合同付款计划表 WHERE ID = 2"_s).toDouble(), 200.0);
    EXPECT_EQ(rig.t.count(u"合同付款记录"_s, u"凭证编号 = 'BX-1' AND 作废 = 1"_s), 2);
    EXPECT_EQ(rig.t.count(u"合同付款记录"_s, u"凭证编号 = 'BX-9' AND 作废 = 0"_s), 1);
}

// The detail of row 2 is open; a click on row 5 moves the list's current
// row, but the button acts on the voucher the panel shows.
TEST_F(CorrectionTest, ActsOnTheRowTheDetailWasOpenedFrom)
{
    QList<qint64> ids;
    for (int id = 1; id <= 5; ++id)
        ids << insertPayment(rig.t, id == 2 ? stated(id, u"B053"_s, u"交易失败(终态)：户名不符"_s)
                                    : id == 5
                                        ? stated(id, u"B052"_s, u"银行未处理(终态)：未处理"_s)
                                        : stated(id, u"B054"_s, u"银行处理中(在途)：处理中"_s));
    open();
    openDetail(2);
    clickCell(*window, 5, ColPayee);
    ASSERT_EQ(window->gridView()->row(), 5);
    ASSERT_TRUE(window->detailPanel()->isVisible());
    EXPECT_EQ(button()->text(), kReturn);
    rig.t.prompter().answer({true});
    button()->click();
    EXPECT_EQ(afterwards(rig.t, ids[1], 2), u"returned"_s);
    EXPECT_EQ(afterwards(rig.t, ids[4], 5), u"unchanged"_s);
}
