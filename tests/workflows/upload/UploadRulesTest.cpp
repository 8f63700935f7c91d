// The upload's rules without a bank: the claim on a payment and the write of
// its answer (each must change exactly one row), the tick rule, and how
// column 13 is stored.
#include "PaymentRecords.h"
#include "QtPrinters.h"
#include "TempDatabase.h"
#include "UploadFixture.h"
#include "UploadList.h"
#include "UploadRun.h"

#include <gtest/gtest.h>

namespace {
const QDateTime now(QDate(2026, 12, 13), QTime(10, 0, 0));
// The upload's instruction number: the uploader's number, an underscore, and the voucher.
const QString insid = QStringLiteral("1002_JZ2026000101");
const QString uploader = QStringLiteral("1002 李秀英");

// The assignments are pasted raw into the SQL and apply only to confirmation row 101.
void setRow(TempDatabase &t, const QString &assignments)
{
    t.exec(QStringLiteral("UPDATE 报销支付确认清单 SET ") + assignments + QStringLiteral(" WHERE ID = 101"));
}
} // namespace

TEST(UploadClaim, OnlyASendablePaymentCanBeClaimed)
{
    struct Case
    {
        const char *name;
        QString state; // assignments to the confirmation row; "delete" removes it
        int claimed;
    };
    // Only a never-uploaded row, or one the bank refused with a return code, can be claimed. An
    // accepted row, a sent row with no return code, a paid row, a row with only a payment date, an
    // unapproved row or a deleted row is not.
    const QList<Case> cases{
        {"approved, never uploaded", {}, 1},
        {"refused by the bank with an answer",
         QStringLiteral("上传银行日期 = '2026-12-01 09:00:00', 上传银行成功 = 0, 银行交易指令 = '1002_x',"
                        " 报文返回码 = 'B021', 报文接收结果 = '收款账号格式错误'"),
         1},
        {"accepted", QStringLiteral("上传银行日期 = '2026-12-01 09:00:00', 上传银行成功 = 1,"
                                    " 报文返回码 = 'B001', 报文接收结果 = '转账指令已受理'"),
         0},
        {"sent, answer never read (another workstation, or a crash)",
         QStringLiteral("上传银行日期 = '2026-12-01 09:00:00', 上传银行成功 = 0,"
                        " 报文接收结果 = '已发送，未收到应答'"),
         0},
        {"paid", QStringLiteral("上传银行日期 = '2026-12-01 09:00:00', 上传银行成功 = 0, 报文返回码 = 'B021',"
                                " 银行支付成功 = 1"),
         0},
        {"booked by the bank (payment date only)",
         QStringLiteral("上传银行日期 = '2026-12-01 09:00:00', 上传银行成功 = 0, 报文返回码 = 'B021',"
                        " 银行支付日期 = '2026-12-02 10:00:00'"),
         0},
        {"not approved", QStringLiteral("同意支付 = 0"), 0},
        {"returned", QStringLiteral("delete"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabase t;
        addApprovedPayment(t, {101, QStringLiteral("JZ2026000101")});
        if (c.state == QStringLiteral("delete"))
            t.exec(QStringLiteral("DELETE FROM 报销支付确认清单"));
        else if (!c.state.isEmpty())
            setRow(t, c.state);
        // A claim that matches no row is not an error: error stays empty and rows is 0.
        const RowChange claim = PaymentRecords(t.db()).markUploadSending(101, insid, uploader, now);
        EXPECT_FALSE(claim.error.has_value());
        EXPECT_EQ(claim.rows, c.claimed);
        // A successful claim writes the run's instruction number onto the row; a refused claim
        // writes nothing.
        EXPECT_EQ(t.count(QStringLiteral("报销支付确认清单"), QStringLiteral("银行交易指令 = ?"), {insid}),
                  c.claimed);
    }
}

TEST(UploadClaim, TheAnswerIsWrittenOnlyOverTheRunsOwnClaim)
{
    struct Case
    {
        const char *name;
        QString after; // what happened to the row after the claim
        QString instruction;
        int written;
    };
    // The answer is written only where the row still carries this run's instruction. A different
    // instruction, a reset or a deletion after the claim all give 0 rows.
    const QList<Case> cases{
        {"the claim stands", {}, insid, 1},
        {"another instruction", {}, QStringLiteral("1005_JZ2026000101"), 0},
        {"reset meanwhile", QStringLiteral("上传银行日期 = NULL, 银行交易指令 = NULL, 报文接收结果 = NULL"),
         insid, 0},
        {"returned meanwhile", QStringLiteral("delete"), insid, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabase t;
        addApprovedPayment(t, {101, QStringLiteral("JZ2026000101")});
        const PaymentRecords records(t.db());
        // The claim must succeed first; without it no case would test anything.
        ASSERT_TRUE(records.markUploadSending(101, insid, uploader, now).exactlyOne());
        if (c.after == QStringLiteral("delete"))
            t.exec(QStringLiteral("DELETE FROM 报销支付确认清单"));
        else if (!c.after.isEmpty())
            setRow(t, c.after);
        const RowChange written = records.recordUploadOutcome(
            101, {true, c.instruction, QStringLiteral("B001"), QStringLiteral("转账指令已受理")}, uploader,
            now.addSecs(1));
        EXPECT_EQ(written.rows, c.written);
        // exactlyOne() is true only when exactly one row was written.
        EXPECT_EQ(written.exactlyOne(), c.written == 1);
    }
}

TEST(UploadList, TickRuleByUploadStateAndInterbankNumber)
{
    struct Case
    {
        QString state, answer, interbank, bank;
        UploadMarkRule click;
        bool selectAll;
    };
    const QString ok = QStringLiteral("2026-12-01成功");
    const QString no = QStringLiteral("2026-12-01失败");
    const QString open = QStringLiteral("2026-12-01未确认");
    // A row with no state or a 失败 state follows the interbank rule. Among these cases, only the
    // 招商银行 banks without an interbank number ask for one. A 成功 row with an answer cannot be
    // ticked, and an 未确认 row carrying the sending marker has its own rule. Select-all goes by the
    // state alone: it takes empty and 失败 rows and refuses 成功 and 未确认, even where a click would
    // toggle.
    const QList<Case> cases{
        {{}, {}, QStringLiteral("102100000456"), QStringLiteral("招商银行"), UploadMarkRule::Toggle, true},
        {{}, {}, {}, QStringLiteral("招商银行示例支行"), UploadMarkRule::AskInterbank, true},
        {{}, {}, {}, QStringLiteral("中国银行示例支行"), UploadMarkRule::Toggle, true},
        {{}, {}, {}, QStringLiteral("中行高新支行"), UploadMarkRule::Toggle, true},
        {no, QStringLiteral("B021 收款账号格式错误"), QStringLiteral("1"), {}, UploadMarkRule::Toggle, true},
        {no, QStringLiteral("B021 收款账号格式错误"), {}, QStringLiteral("招商银行"), UploadMarkRule::AskInterbank, true},
        {ok, QStringLiteral("B001 转账指令已受理"), QStringLiteral("1"), {}, UploadMarkRule::Empty, false},
        // An accepted row without an answer text falls through to the other rules.
        {ok, {}, QStringLiteral("1"), {}, UploadMarkRule::Toggle, false},
        {open, PaymentRecords::sendingMarker(), QStringLiteral("1"), {}, UploadMarkRule::EmptyUnconfirmed, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.state + u'|' + c.answer + u'|' + c.interbank + u'|' + c.bank).toStdString());
        EXPECT_EQ(uploadMarkRule(c.state, c.answer, c.interbank, c.bank), c.click);
        EXPECT_EQ(uploadSelectAllAccepts(c.state), c.selectAll);
    }
}

TEST(UploadRun, StoredReturnCodeAndFirstWordOfTheAnswerColumn)
{
    struct Case
    {
        QString column, code, word;
    };
    // The code is the text before the first space, and the word is the next space-separated token.
    // A leading space leaves the code empty, so " 交易超时 请重试" gives no code and the word 交易超时.
    // "B001" alone gives the code and no word.
    const QList<Case> cases{
        {QStringLiteral("B001 转账指令已受理"), QStringLiteral("B001"), QStringLiteral("转账指令已受理")},
        {QStringLiteral("B021 收款 账号 错误"), QStringLiteral("B021"), QStringLiteral("收款")},
        {QStringLiteral(" 交易超时 请重试"), QString(), QStringLiteral("交易超时")},
        {QStringLiteral("B001 "), QStringLiteral("B001"), QString()},
        {QStringLiteral("B001"), QStringLiteral("B001"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        const QPair<QString, QString> stored = UploadRun::storedAnswer(c.column);
        EXPECT_EQ(stored.first, c.code);
        EXPECT_EQ(stored.second, c.word);
    }
}
