// The transfer follow-up list over a small fixture in a real SQLite file:
// which payments are listed, in which order, and what columns 7, 8 and 10
// show for each state.
#include "TransferList.h"
#include "GridModel.h"
#include "StatusFixtures.h"
#include "TransferQueryRun.h"

#include <gtest/gtest.h>

using namespace transferlist;
using namespace Qt::StringLiterals;

namespace {

// Each case is checked twice, once per StateText, so `status` and `arrival` hold column 10's
// expected text for the two fills, while columns 7 and 8 must match in both.
struct ListCase
{
    const char *name;
    PaymentSpec spec;
    QString upload;  // column 7
    QString answer;  // column 8
    QString status;  // column 10 of the transfer status list
    QString arrival; // column 10 of the arrival list
};

// Starts from the PaymentSpec defaults with only the voucher set, then lets `change` override
// fields. Untouched defaults (uploaded 2026-12-01 09:00:00, accepted, answer B001) are why most
// cases expect "2026-12-01成功" and "B001 转账指令已受理".
PaymentSpec with(int id, std::function<void(PaymentSpec &)> change)
{
    PaymentSpec p;
    p.voucherId = id;
    change(p);
    return p;
}

} // namespace

TEST(TransferListTest, ColumnsFollowThePaymentState)
{
    // The test expects case i on grid row i + 1, so the list keeps the order the cases are
    // inserted in.
    const QList<ListCase> cases = {
        {"paid by the bank",
         with(1,
              [](PaymentSpec &p) {
                  // A state code, a result, a paid date and a paid flag of 1: both lists show the
                  // date cut to minutes followed by "支付成功".
                  p.state = QStringLiteral("B001");
                  p.result = QStringLiteral("交易成功(终态)：交易成功");
                  p.paidAt = QStringLiteral("2026-12-02 10:31:00");
                  p.paid = 1;
              }),
         u"2026-12-01成功"_s, u"B001 转账指令已受理"_s, u"2026-12-02 10:31支付成功"_s,
         u"2026-12-02 10:31支付成功"_s},
        // A booked date without the flag still counts as the date, but not as paid.
        {"booked date, flag Null",
         with(2,
              [](PaymentSpec &p) {
                  // A paid date with a Null flag: both lists still show the date, but followed by
                  // "支付失败".
                  p.paidAt = QStringLiteral("2026-12-02 08:05:00");
                  p.paid = QVariant();
              }),
         u"2026-12-01成功"_s, u"B001 转账指令已受理"_s, u"2026-12-02 08:05支付失败"_s,
         u"2026-12-02 08:05支付失败"_s},
        {"failed payment",
         with(3,
              [](PaymentSpec &p) {
                  p.state = QStringLiteral("B053");
                  p.result = QStringLiteral("交易失败(终态)：收款人账号户名不符，交易失败");
              }),
         u"2026-12-01成功"_s, u"B001 转账指令已受理"_s,
         u"B053 交易失败(终态)：收款人账号户名不符，交易失败"_s, u""_s},
        {"state without result", with(4, [](PaymentSpec &p) { p.state = QStringLiteral("B054"); }),
         u"2026-12-01成功"_s, u"B001 转账指令已受理"_s, u"B054 "_s, u""_s},
        {"nothing known, Null flags and amount",
         with(5,
              [](PaymentSpec &p) {
                  // A Null accepted flag makes column 7 read "失败". The Null amount is shown as
                  // "0.00", checked on row 5 below.
                  p.accepted = QVariant();
                  p.paid = QVariant();
                  p.amount = QVariant();
                  p.returnCode = QStringLiteral("B021");
                  p.answer = QStringLiteral("收款账号格式错误");
              }),
         u"2026-12-01失败"_s, u"B021 收款账号格式错误"_s, u""_s, u""_s},
        // Sent, answer never read: unconfirmed, never shown as failed.
        {"unconfirmed upload", unconfirmed(6), u"2026-12-01未确认"_s, u"已发送，未收到应答"_s,
         u""_s, u""_s},
    };
    // A fresh rig gives each test its own database file.
    FollowUpRig rig;
    for (const ListCase &c : cases)
        insertPayment(rig.t, c.spec);
    // Outside the range, and never uploaded: not listed.
    insertPayment(rig.t, with(7, [](PaymentSpec &p) {
                      // One second before the range's first day, so it is left out.
                      p.uploadedAt = QStringLiteral("2026-11-30 23:59:59");
                  }));
    insertPayment(rig.t, with(8, [](PaymentSpec &p) {
                      // No upload date and not accepted, so it is left out.
                      p.uploadedAt = QVariant();
                      p.accepted = 0;
                  }));

    for (const StateText stateText : {statusStateText, arrivalStateText}) {
        GridModel g(ColumnCount);
        // Start and end are the same day, yet every upload during that day is listed.
        const FillResult r = fill(g, rig.t.db(), QDate(2026, 12, 1), QDate(2026, 12, 1), stateText);
        ASSERT_FALSE(r.error) << r.error->toStdString();
        // Only the six cases count as rows; the two extra payments must not appear.
        ASSERT_EQ(r.rows, cases.size());
        for (int i = 0; i < cases.size(); ++i) {
            const ListCase &c = cases.at(i);
            const int row = i + 1;
            SCOPED_TRACE(c.name);
            EXPECT_EQ(g.text(row, ColNumber), QString::number(row));
            EXPECT_EQ(g.text(row, ColVoucher), QStringLiteral("JZ-%1").arg(c.spec.voucherId));
            EXPECT_EQ(g.text(row, ColUpload), c.upload);
            EXPECT_EQ(g.text(row, ColAnswer), c.answer);
            EXPECT_EQ(g.text(row, ColState), stateText == statusStateText ? c.status : c.arrival);
            EXPECT_EQ(g.text(row, ColDetail), QStringLiteral("详细"));
            EXPECT_EQ(g.text(row, ColVoucherId), QString::number(c.spec.voucherId));
        }
        // Row 5 is the case with the Null amount; row 1 keeps the default "100.00".
        EXPECT_EQ(g.text(5, ColAmount), QStringLiteral("0.00"));
        EXPECT_EQ(g.text(1, ColAmount), QStringLiteral("100.00"));
    }
}

TEST(TransferListTest, OldestUploadFirstBothDaysIncluded)
{
    FollowUpRig rig;
    insertPayment(rig.t, with(1, [](PaymentSpec &p) {
                      p.uploadedAt = QStringLiteral("2026-12-03 00:00:00");
                  }));
    insertPayment(rig.t, with(2, [](PaymentSpec &p) {
                      p.uploadedAt = QStringLiteral("2026-12-01 00:00:00");
                  }));
    insertPayment(rig.t, with(3, [](PaymentSpec &p) {
                      p.uploadedAt = QStringLiteral("2026-12-02 23:59:59");
                  }));
    insertPayment(rig.t, with(4, [](PaymentSpec &p) {
                      p.uploadedAt = QStringLiteral("2026-12-04 00:00:00");
                  }));
    GridModel g(ColumnCount);
    // Range 12-01 to 12-03: the 12-04 upload is dropped. The 12-03 00:00:00 upload is kept, so the
    // end day counts whole.
    ASSERT_EQ(fill(g, rig.t.db(), QDate(2026, 12, 1), QDate(2026, 12, 3), statusStateText).rows, 3);
    // Sorted by upload time: JZ-2 (12-01 00:00:00), then JZ-3 (12-02 23:59:59), then JZ-1 (12-03
    // 00:00:00).
    EXPECT_EQ(column(g, ColVoucher), (QStringList{u"JZ-2"_s, u"JZ-3"_s, u"JZ-1"_s}));
}

TEST(TransferListTest, StoredPartsAreTheCodeAndTheLabelWithTheFirstWord)
{
    // The code is the text before the first space and the label is only the next word. "B053
    // 交易失败(终态)：收款人 账号不符" gives "B053" and "交易失败(终态)：收款人", dropping "账号不符". A leading space gives
    // an empty code.
    const QList<std::array<QString, 3>> cases = {
        {u"B053 交易失败(终态)：收款人 账号不符"_s, u"B053"_s, u"交易失败(终态)：收款人"_s},
        {u"B001 交易成功(终态)：交易成功"_s, u"B001"_s, u"交易成功(终态)：交易成功"_s},
        {u" 交易查询失败："_s, u""_s, u"交易查询失败："_s},
    };
    for (const auto &c : cases) {
        const auto parts = TransferQueryRun::storedParts(c[0]);
        EXPECT_EQ(parts.first, c[1]) << c[0].toStdString();
        EXPECT_EQ(parts.second, c[2]) << c[0].toStdString();
    }
}
