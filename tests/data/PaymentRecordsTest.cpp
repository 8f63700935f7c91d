/*
 * Exercises PaymentQuery and PaymentRecords against a TempDatabase seeded by addVoucher.
 * addVoucher writes a 报销单表 row, a 报销支付确认清单 row when a 凭证编号 is given, and an account row in
 * 报销银行账户表. The tests cover which vouchers the payment list shows and whether the streamed and
 * record-based reads match the whole-row read. They also cover review stamps, contract returns
 * that credit 合同付款计划表, upload and bank outcomes, the guards that refuse stale changes, lookup by
 * instruction id and linking a bank booking. Failure cases add triggers raising ABORT to show that
 * a change of several statements leaves nothing behind.
 */
#include "PaymentRecords.h"
#include "TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The defaults give a voucher with an online-bank pay order, a 对私 account row and an amount of
// 100.50; each test changes only the fields it is about.
struct VoucherSpec
{
    qint64 id;
    // A null QString writes NULL and skips the confirmation row, which an empty string would not.
    QString 凭证编号;
    QString account = QStringLiteral("6222000011112222");
    QString category = QStringLiteral("对私");
    QString payOrder = QStringLiteral("网上银行-2026-001");
    // This is a QVariant so a test can store NULL; text is stored as written.
    QVariant amount = QStringLiteral("100.50");
    QVariant bank = QStringLiteral("招商银行");
    QString type = QStringLiteral("差旅费");
    // False leaves the account without a 报销银行账户表 row, which keeps the voucher out of the list.
    bool withAccountRow = true;
};

// One voucher with its confirmation row and payee account.
void addVoucher(TempDatabase &t, const VoucherSpec &v)
{
    // The 报销单编号 is BX plus the id, which is the value VoucherRef and 合同付款记录 use in the contract
    // tests.
    t.exec(QStringLiteral("INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 对方单位名称,"
                          " 对方银行, 对方帐号, 凭证编号, 报销支付单编号, 财务支付确认日期)"
                          " VALUES (?, ?, ?, '01', '李四', ?, ?, ?, ?, '2026-11-20 10:00:00')"),
           {v.id, QStringLiteral("BX%1").arg(v.id), v.type, v.bank, v.account,
            v.凭证编号.isNull() ? QVariant() : QVariant(v.凭证编号), v.payOrder});
    // The confirmation row links to the voucher only by 凭证编号, so a voucher without one gets none.
    if (!v.凭证编号.isNull())
        t.exec(QStringLiteral("INSERT INTO 报销支付确认清单 (凭证编号, 金额, 单位, 银行, 卡号)"
                              " VALUES (?, ?, '李四', ?, ?)"),
               {v.凭证编号, v.amount, v.bank, v.account});
    // A null category is written as SQL NULL, not as empty text, so the filter's Null case is
    // really exercised.
    if (v.withAccountRow)
        t.exec(QStringLiteral("INSERT INTO 报销银行账户表 (开户银行账号, 账户类别) VALUES (?, ?)"),
               {v.account, v.category.isNull() ? QVariant() : QVariant(v.category)});
}

QList<PaymentRow> allPayments(TempDatabase &t)
{
    QString error;
    // Both categories are requested, ordered by 报销单ID, so tests can index rows in insertion order.
    auto rows = PaymentQuery(t.db().dialect())
                    .accountCategories(true, true)
                    .orderBy(QStringLiteral("报销单表.报销单ID"))
                    .rows(t.db(), &error);
    // An error fails the test, but the rows are still returned, so the callers' size checks report
    // too.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return rows;
}

qint64 confirmationId(TempDatabase &t, const QString &voucherNo)
{
    // Confirmation ids come from the database, so tests look them up by voucher number.
    return t.scalar(QStringLiteral("SELECT ID FROM 报销支付确认清单 WHERE 凭证编号 = ?"), {voucherNo})
        .toLongLong();
}

} // namespace

TEST(PaymentRowSet, ListsOnlyOnlineBankPaymentsWithAKnownPayeeCategory)
{
    TempDatabase t;
    VoucherSpec listed{1, QStringLiteral("记-001")};
    listed.amount = QVariant();   // Null amount shows as 0.00
    listed.bank = QVariant();     // Null bank shows as empty
    addVoucher(t, listed);
    // The third initializer is the account, so each voucher gets its own account row and its own
    // category.
    VoucherSpec corporate{2, QStringLiteral("记-002"), QStringLiteral("7550001")};
    corporate.category = QStringLiteral("对公");
    addVoucher(t, corporate);

    // Each of these is in no list.
    VoucherSpec noAccountRow{3, QStringLiteral("记-003"), QStringLiteral("999")};
    noAccountRow.withAccountRow = false;
    VoucherSpec otherCategory{4, QStringLiteral("记-004"), QStringLiteral("888")};
    otherCategory.category = QStringLiteral("其他");
    VoucherSpec nullCategory{5, QStringLiteral("记-005"), QStringLiteral("777")};
    nullCategory.category = QString();
    VoucherSpec cashPayment{6, QStringLiteral("记-006"), QStringLiteral("666")};
    cashPayment.payOrder = QStringLiteral("现金-2026-006");
    // A null voucher number writes no confirmation row at all.
    VoucherSpec noVoucherNo{7, QString(), QStringLiteral("555")};
    VoucherSpec wildcardOrder{8, QStringLiteral("记-008"), QStringLiteral("444")};
    wildcardOrder.payOrder = QStringLiteral("网上%行"); // "网上%行" must not match "网上银行" as a pattern
    for (const VoucherSpec &v : {noAccountRow, otherCategory, nullCategory, cashPayment, noVoucherNo,
                                 wildcardOrder})
        addVoucher(t, v);

    // Of the eight vouchers only 1 and 2 qualify, and the 报销单ID order puts the 对私 one first.
    const QList<PaymentRow> rows = allPayments(t);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].凭证编号, QStringLiteral("记-001"));
    EXPECT_EQ(rows[0].金额.toText(), QStringLiteral("0.00"));
    EXPECT_TRUE(rows[0].对方银行.isEmpty());
    EXPECT_TRUE(rows[0].联行号.isEmpty());
    EXPECT_EQ(rows[1].账户类别, QStringLiteral("对公"));

    // With only the second flag set, only the 对私 row remains. With neither flag set the list is
    // empty, not unfiltered.
    auto onlyPersonal = PaymentQuery(t.db().dialect()).accountCategories(false, true).rows(t.db());
    ASSERT_EQ(onlyPersonal.size(), 1);
    EXPECT_EQ(onlyPersonal[0].账户类别, QStringLiteral("对私"));
    EXPECT_TRUE(PaymentQuery(t.db().dialect()).accountCategories(false, false).rows(t.db()).isEmpty());
}

// The streamed read of a list: only the named columns, in the order asked,
// every row of the demo company as the whole-row read gives it (same rows,
// same order, Null rules, the day of each date-time from its stored text).
TEST(PaymentRowSet, StreamedReadGivesTheRowsOfTheWholeRowRead)
{
    // The whole-row read is the reference, compared row by row in the same order as the streamed
    // read.
    TempDatabase t(TempDatabase::DemoData);
    const PaymentQuery query = PaymentQuery(t.db().dialect())
                                   .accountCategories(true, true)
                                   .orderBy(QStringLiteral("报销支付确认清单.审核日期, 报销单表.凭证编号"));
    const QList<PaymentRow> whole = query.rows(t.db());
    ASSERT_GT(whole.size(), 10);
    const QStringList columns{QStringLiteral("凭证编号"), QStringLiteral("审核日期"),
                              QStringLiteral("金额"), QStringLiteral("对方银行"),
                              QStringLiteral("上传银行成功"), QStringLiteral("支付清单ID"),
                              QStringLiteral("上传银行日期")};
    // sql(columns) selects only what is asked for, so 报销单编号, which is not among them, must not
    // appear.
    EXPECT_FALSE(query.sql(columns).contains(QStringLiteral("报销单编号")));
    qsizetype i = 0;
    // Fields are read by their position in columns, so index 1 is 审核日期 and index 6 is 上传银行日期. i
    // walks the whole list in step.
    const DbStatus s = query.forEachRow(t.db(), columns, [&](const PaymentFields &f) {
        // A fatal assertion inside the lambda only returns from the lambda, so the count is still
        // checked afterwards.
        ASSERT_LT(i, whole.size());
        const PaymentRow &w = whole.at(i++);
        EXPECT_EQ(f.text(0), w.凭证编号);
        // An invalid 审核日期 must give an empty day, a valid one its yyyy-MM-dd text.
        EXPECT_EQ(f.day(1), w.审核日期.isValid() ? w.审核日期.toString(QStringLiteral("yyyy-MM-dd"))
                                                 : QString());
        EXPECT_EQ(f.amount(2).toText(), w.金额.toText());
        EXPECT_EQ(f.text(3), w.对方银行);
        EXPECT_EQ(f.flag(4), w.上传银行成功);
        EXPECT_EQ(f.integer(5), w.支付清单ID);
        // Only whether 上传银行日期 is Null is compared for this column.
        EXPECT_EQ(f.isNull(6), !w.上传银行日期.isValid());
    });
    EXPECT_TRUE(s.ok()) << s.error.value_or(QString()).toStdString();
    // Equal counts show the stream neither stops early nor adds rows.
    EXPECT_EQ(i, whole.size());

    // Records read whole give the same rows, their columns in the row set's
    // order or in any other.
    QStringList reversed;
    const DbRows inOrder = query.run(t.db());
    ASSERT_FALSE(inOrder.rows.isEmpty());
    // The column names of the first record are reversed, so fromRecord must find fields by name,
    // not by position.
    for (int c = inOrder.rows.first().count() - 1; c >= 0; --c)
        reversed << inOrder.rows.first().fieldName(c);
    // The same parameters are used with a differently ordered select list.
    const DbRows otherOrder = t.db().query(query.sql(reversed), query.params());
    ASSERT_EQ(inOrder.rows.size(), whole.size());
    ASSERT_EQ(otherOrder.rows.size(), whole.size());
    for (qsizetype k = 0; k < whole.size(); ++k) {
        // Both the in-order and the reversed record must decode to the whole-row values.
        for (const QSqlRecord &r : {inOrder.rows.at(k), otherOrder.rows.at(k)}) {
            const PaymentRow p = PaymentRow::fromRecord(r);
            EXPECT_EQ(p.凭证编号, whole.at(k).凭证编号);
            EXPECT_EQ(p.支付清单ID, whole.at(k).支付清单ID);
            EXPECT_EQ(p.审核日期, whole.at(k).审核日期);
            EXPECT_EQ(p.金额, whole.at(k).金额);
            EXPECT_EQ(p.联行号, whole.at(k).联行号);
        }
    }

    // An unknown column fails the call, and no row may reach the callback.
    EXPECT_FALSE(query.forEachRow(t.db(), {QStringLiteral("无此列")}, [](const PaymentFields &) {
        ADD_FAILURE() << "a row for an unknown column";
    }).ok());
}

TEST(PaymentRecords, ApproveWritesOneReviewStampOnEveryTickedRow)
{
    TempDatabase t;
    for (int i = 1; i <= 4; ++i)
        addVoucher(t, {i, QStringLiteral("记-00%1").arg(i), QStringLiteral("62%1").arg(i)});
    PaymentRecords records(t.db());
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 15, 30));
    // Only three of the four are ticked; 记-003 is left out to show the stamp lands nowhere else.
    const QList<qint64> ids{confirmationId(t, QStringLiteral("记-001")),
                            confirmationId(t, QStringLiteral("记-002")),
                            confirmationId(t, QStringLiteral("记-004"))};
    // The reviewer name holds a single quote, which must be stored as given.
    ASSERT_TRUE(records.approve(ids, QStringLiteral("王'五"), now).ok());

    const QList<PaymentRow> rows = allPayments(t);
    ASSERT_EQ(rows.size(), 4);
    for (int i : {0, 1, 3}) {
        EXPECT_TRUE(rows[i].同意支付);
        // Every ticked row carries the same instant passed in as now.
        EXPECT_EQ(rows[i].审核日期, now);
        EXPECT_EQ(rows[i].审核人, QStringLiteral("王'五"));
    }
    // rows[2] is 记-003 in 报销单ID order.
    EXPECT_FALSE(rows[2].同意支付);
    EXPECT_FALSE(rows[2].审核日期.isValid());
}

class ContractReturn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 合同付款 is the voucher type whose return credits 合同付款计划表 in these tests.
        VoucherSpec v{10, QStringLiteral("记-010")};
        v.type = QStringLiteral("合同付款");
        addVoucher(t, v);
        // A second confirmation row of the same voucher: a return removes both.
        t.exec(QStringLiteral("INSERT INTO 报销支付确认清单 (凭证编号, 金额) VALUES ('记-010', 5)"));
        t.exec(QStringLiteral("INSERT INTO 合同付款计划表 (ID, 余额) VALUES (1, 1000), (2, 50)"));
        // The 凭证编号 column here holds the voucher's 报销单编号, BX10. Records with 作废 0 or NULL are
        // credited back, the one with 1 is not, and BX99 belongs to another voucher.
        t.exec(QStringLiteral("INSERT INTO 合同付款记录 (凭证编号, 作废, 付款金额, 合同付款计划ID) VALUES"
                              " ('BX10', 0, 300.25, 1), ('BX10', NULL, 20, 2),"
                              " ('BX10', 1, 999, 1),"   // cancelled by an earlier return
                              " ('BX99', 0, 7, 1)"));   // another voucher's record
    }
    // Reads a plan's 余额 as Money so balances compare as exact text.
    Money balance(int plan)
    {
        return Money::fromVariant(
            t.scalar(QStringLiteral("SELECT 余额 FROM 合同付款计划表 WHERE ID = ?"), {plan}));
    }
    TempDatabase t;
    // These are the id, 凭证编号, 报销单编号 and type of the voucher set up above.
    VoucherRef ref{10, QStringLiteral("记-010"), QStringLiteral("BX10"), QStringLiteral("合同付款")};
};

TEST_F(ContractReturn, CreditsOnlyRecordsNotCancelledBefore)
{
    // The leading blank and the quote show that the reason is stored untrimmed and as given.
    const QString reason = QStringLiteral(" 收款人'账号有误");
    ASSERT_TRUE(PaymentRecords(t.db()).returnVoucher(ref, reason, PaymentGuard::NotUploaded).ok());
    // 999 was credited back by the earlier return; crediting it again would
    // inflate the plan's outstanding balance.
    EXPECT_EQ(balance(1).toText(), QStringLiteral("1300.25"));
    // Plan 1 is 1000 + 300.25 = 1300.25, skipping the 999 and leaving BX99's 7 alone. Plan 2 is 50
    // + 20 from the NULL-作废 record, giving 70.00.
    EXPECT_EQ(balance(2).toText(), QStringLiteral("70.00"));
    // All three BX10 records are now 作废 = 1, including the one cancelled before, while BX99's
    // stays 0.
    EXPECT_EQ(t.count(QStringLiteral("合同付款记录"), QStringLiteral("凭证编号 = 'BX10' AND 作废 = 1")), 3);
    EXPECT_EQ(t.count(QStringLiteral("合同付款记录"), QStringLiteral("凭证编号 = 'BX99' AND 作废 = 0")), 1);
    // Both confirmation rows of 记-010 are deleted.
    EXPECT_EQ(t.count(QStringLiteral("报销支付确认清单"), QStringLiteral("凭证编号 = '记-010'")), 0);
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT 支付审核退回内容 FROM 报销单表 WHERE 报销单ID = 10")).toString(),
              reason); // leading blank and quote kept
    // The voucher's 报销支付单编号 and 财务支付确认日期 are both cleared to NULL.
    EXPECT_EQ(t.count(QStringLiteral("报销单表"),
                      QStringLiteral("报销单ID = 10 AND 报销支付单编号 IS NULL AND 财务支付确认日期 IS NULL")),
              1);

    // Returning again (from a stale list) is refused and credits nothing twice.
    EXPECT_EQ(PaymentRecords(t.db()).returnVoucher(ref, reason, PaymentGuard::NotUploaded).refusal,
              Refusal::Gone);
    // The refused second return leaves plan 1 at 1300.25.
    EXPECT_EQ(balance(1).toText(), QStringLiteral("1300.25"));
}

TEST_F(ContractReturn, AFailureHalfWayChangesNothing)
{
    // The last statement of a return fails: the contract credit and the
    // voucher reset before it must not stay behind on their own.
    t.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON 报销支付确认清单"
                          " BEGIN SELECT RAISE(ABORT, '删除被拒绝'); END"));
    // The trigger rejects the delete of the confirmation rows after the credits and the voucher
    // reset. The status carries the database error, not a refusal.
    const GuardedStatus s =
        PaymentRecords(t.db()).returnVoucher(ref, QStringLiteral("原因"), PaymentGuard::NotUploaded);
    ASSERT_FALSE(s.db.ok());
    EXPECT_TRUE(s.db.error->contains(QStringLiteral("删除被拒绝")));
    // Every value is back at its setup state: balances of 1000 and 50, one cancelled record, the
    // voucher still numbered, and two confirmation rows.
    EXPECT_EQ(balance(1).toText(), QStringLiteral("1000.00"));
    EXPECT_EQ(balance(2).toText(), QStringLiteral("50.00"));
    EXPECT_EQ(t.count(QStringLiteral("合同付款记录"), QStringLiteral("作废 = 1")), 1);
    EXPECT_EQ(t.count(QStringLiteral("报销单表"), QStringLiteral("报销支付单编号 IS NOT NULL")), 1);
    EXPECT_EQ(t.count(QStringLiteral("报销支付确认清单")), 2);
}

TEST(PaymentRecords, ContractReturnWithoutRecordsStillResetsTheVoucher)
{
    TempDatabase t;
    VoucherSpec v{20, QStringLiteral("记-020")};
    v.type = QStringLiteral("合同付款");
    addVoucher(t, v);
    // A plan exists but no 合同付款记录 row does, so there is nothing to credit.
    t.exec(QStringLiteral("INSERT INTO 合同付款计划表 (ID, 余额) VALUES (1, 10)"));
    const VoucherRef ref{20, QStringLiteral("记-020"), QStringLiteral("BX20"), QStringLiteral("合同付款")};
    // An empty set of contract records is no error, and the return still succeeds.
    ASSERT_TRUE(PaymentRecords(t.db()).returnVoucher(ref, QStringLiteral("重复报销"), PaymentGuard::NotUploaded).ok());
    EXPECT_EQ(Money::fromVariant(t.scalar(QStringLiteral("SELECT 余额 FROM 合同付款计划表"))).toText(),
              QStringLiteral("10.00"));
    EXPECT_EQ(t.count(QStringLiteral("报销支付确认清单")), 0);
    // With its confirmation row gone, the voucher leaves the list.
    EXPECT_TRUE(allPayments(t).isEmpty());
}

TEST(PaymentRecords, UploadMarkerOutcomeResetAndStatus)
{
    TempDatabase t;
    addVoucher(t, {1, QStringLiteral("记-001")});
    PaymentRecords records(t.db());
    const qint64 id = confirmationId(t, QStringLiteral("记-001"));
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0, 0));
    // The review is stamped a day earlier, so the upload stamps below are distinct from it.
    ASSERT_TRUE(records.approve({id}, QStringLiteral("王五"), now.addDays(-1)).ok());

    // The marker is written before anything is sent, with the instruction id and the uploader.
    ASSERT_TRUE(records.markUploadSending(id, QStringLiteral("1001_000000000001"),
                                          QStringLiteral("1001 张三"), now).exactlyOne());
    PaymentRow row = allPayments(t).first();
    // A crash right after sending leaves a row that says it went out.
    EXPECT_EQ(row.上传银行日期, now);
    EXPECT_EQ(row.银行交易指令, QStringLiteral("1001_000000000001"));
    EXPECT_EQ(row.报文接收结果, PaymentRecords::sendingMarker());

    // The outcome is recorded one second later, with success, the instruction, B001 as 报文返回码 and a
    // message.
    ASSERT_TRUE(records.recordUploadOutcome(id, {true, QStringLiteral("1001_000000000001"),
                                                 QStringLiteral("B001"), QStringLiteral("ok")},
                                            QStringLiteral("1001 张三"), now.addSecs(1)).exactlyOne());
    // The bank's processing code B053 lands in 银行处理状态.
    ASSERT_TRUE(records.recordBankStatus(id, QStringLiteral("B053"), QStringLiteral("交易处理中：处理中")).ok());
    // An answer for a payment returned meanwhile is not dropped without a word.
    EXPECT_EQ(records.recordBankStatus(id + 1000, QStringLiteral("B053"), QString()).error,
              QStringLiteral("支付记录已不存在"));
    row = allPayments(t).first();
    EXPECT_TRUE(row.上传银行成功);
    EXPECT_EQ(row.报文返回码, QStringLiteral("B001"));
    EXPECT_EQ(row.上传人, QStringLiteral("1001 张三"));
    EXPECT_EQ(row.银行处理状态, QStringLiteral("B053"));

    // The reset clears every upload and bank field back to Null, empty or false.
    ASSERT_TRUE(records.resetToNotUploaded(id).ok());
    row = allPayments(t).first();
    EXPECT_FALSE(row.上传银行日期.isValid());
    EXPECT_FALSE(row.上传银行成功);
    EXPECT_TRUE(row.银行交易指令.isEmpty());
    EXPECT_TRUE(row.报文返回码.isEmpty());
    EXPECT_TRUE(row.上传人.isEmpty());
    EXPECT_TRUE(row.银行处理状态.isEmpty());
    EXPECT_FALSE(row.银行支付成功);
}

// Return and reset read the payment's state again inside the change: a list
// loaded before another workstation uploaded the payment, or before the bank
// booked it, must not take it back.
TEST(PaymentRecords, ReturnAndResetRefuseWhatTheirGuardDoesNotAllow)
{
    // Each case is one stored state, with the refusal expected from each of the three operations.
    struct Case
    {
        const char *name;
        const char *set; // columns of the confirmation row before the change
        Refusal review;  // returnVoucher(NotUploaded)
        Refusal failed;  // returnVoucher(BankNotPaid)
        Refusal reset;   // resetToNotUploaded
    };
    // The sending marker alone or a bank refusal counts as uploaded only for the review return.
    // Any paid flag or paid date refuses all three operations.
    const Case cases[] = {
        {"approved, not uploaded", "同意支付 = 1", Refusal::None, Refusal::None, Refusal::None},
        {"sending marker only", "银行交易指令 = '1001_X', 报文接收结果 = '已发送，未收到应答'",
         Refusal::Uploaded, Refusal::None, Refusal::None},
        {"refused by the bank", "上传银行日期 = '2026-12-01 09:00:00', 报文返回码 = 'B999'",
         Refusal::Uploaded, Refusal::None, Refusal::None},
        {"booked paid", "上传银行日期 = '2026-12-01 09:00:00', 银行支付成功 = 1", Refusal::PaidByBank,
         Refusal::PaidByBank, Refusal::PaidByBank},
        {"paid date only", "上传银行日期 = '2026-12-01 09:00:00', 银行支付日期 = '2026-12-02 10:00:00'",
         Refusal::PaidByBank, Refusal::PaidByBank, Refusal::PaidByBank},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each operation runs on a fresh database, so no kind's change affects the next.
        for (int kind = 0; kind < 3; ++kind) {
            TempDatabase t;
            addVoucher(t, {1, QStringLiteral("记-001")});
            // The case text is spliced into the UPDATE, setting the state of the only confirmation
            // row.
            t.exec(QStringLiteral("UPDATE 报销支付确认清单 SET ") + QString::fromUtf8(c.set));
            const qint64 id = confirmationId(t, QStringLiteral("记-001"));
            const VoucherRef ref{1, QStringLiteral("记-001"), QStringLiteral("BX1"), QStringLiteral("差旅费")};
            PaymentRecords records(t.db());
            const GuardedStatus s =
                kind == 0   ? records.returnVoucher(ref, QStringLiteral("退回"), PaymentGuard::NotUploaded)
                : kind == 1 ? records.returnVoucher(ref, QStringLiteral("退回"), PaymentGuard::BankNotPaid)
                            : records.resetToNotUploaded(id);
            // Kind 0 is the review return, kind 1 the failed-payment return and kind 2 the reset.
            const Refusal expected = kind == 0 ? c.review : kind == 1 ? c.failed : c.reset;
            // A refusal is no database error: s.db stays ok and the answer is in s.refusal.
            ASSERT_TRUE(s.db.ok()) << s.db.error->toStdString();
            EXPECT_EQ(s.refusal, expected) << "kind " << kind;
            // Replacing ", " with " AND " turns the SET list into a WHERE clause, so the count is
            // 1 only while every column still holds its value.
            if (expected != Refusal::None) {
                // Refused: the row and the voucher are as they were.
                EXPECT_EQ(t.count(QStringLiteral("报销支付确认清单"),
                                  QStringLiteral("ID = %1 AND ").arg(id) + QString::fromUtf8(c.set)
                                      .replace(QStringLiteral(", "), QStringLiteral(" AND "))),
                          1);
                // The voucher keeps its 报销支付单编号, which a return would have cleared.
                EXPECT_EQ(t.count(QStringLiteral("报销单表"), QStringLiteral("报销支付单编号 IS NOT NULL")), 1);
            }
        }
    }
    // A row that is gone (returned elsewhere) cannot be reset either.
    TempDatabase t;
    // Row 42 does not exist in an empty database.
    EXPECT_EQ(PaymentRecords(t.db()).resetToNotUploaded(42).refusal, Refusal::Gone);
}

TEST(PaymentRecords, InstructionIdsMatchWholeCutOrInsideAndWildcardsOnlyLiterally)
{
    TempDatabase t;
    const QStringList instructions = {
        QStringLiteral("1001_202611000001"), QStringLiteral("1001_20261100_002"),
        QStringLiteral("1001_50%_OFF[1]"),   QStringLiteral("2002_AB-000777"),
        QStringLiteral("3003_AB-000777"),    QStringLiteral("X1001_9988776655Y"),
    };
    // Instruction i goes to voucher i + 1, so each expected 记-N is one more than the list index.
    for (int i = 0; i < instructions.size(); ++i) {
        const QString voucher = QStringLiteral("记-%1").arg(i + 1);
        addVoucher(t, {i + 1, voucher, QStringLiteral("62%1").arg(i)});
        t.exec(QStringLiteral("UPDATE 报销支付确认清单 SET 银行交易指令 = ? WHERE 凭证编号 = ?"),
               {instructions.at(i), voucher});
    }
    PaymentRecords records(t.db());

    struct Case { const char *why; QString insid; QStringList expected; };
    // An id matches a stored instruction that equals it, whose last 12 characters equal it, or
    // that contains it. LIKE wildcards in the id match only themselves, and an empty id matches
    // nothing, although every text contains it.
    const Case cases[] = {
        {"whole id", QStringLiteral("1001_202611000001"), {QStringLiteral("记-1")}},
        {"cut to its last 12", QStringLiteral("202611000001"), {QStringLiteral("记-1")}},
        {"underscore is literal", QStringLiteral("20261100_002"), {QStringLiteral("记-2")}},
        {"underscore matches no other character", QStringLiteral("2026110_0002"), {}},
        {"percent is literal", QStringLiteral("50%_OFF[1]"), {QStringLiteral("记-3")}},
        {"a lone percent matches only a percent", QStringLiteral("%"), {QStringLiteral("记-3")}},
        {"underscore stands for no dash", QStringLiteral("AB_000777"), {}},
        {"bracket is no set", QStringLiteral("50%_OFF1"), {}},
        {"two payments end with it", QStringLiteral("AB-000777"),
         {QStringLiteral("记-4"), QStringLiteral("记-5")}},
        {"inside only, one payment", QStringLiteral("9988776655"), {QStringLiteral("记-6")}},
        {"empty id", QString(), {}},
    };
    // found is compared as an ordered list, so the two-payment case also fixes 记-4 before 记-5.
    for (const Case &c : cases) {
        const InstructionMatch m = records.findByInstruction(c.insid);
        EXPECT_FALSE(m.error.has_value()) << c.why;
        QStringList found;
        for (const QSqlRecord &r : m.rows)
            found << r.value(QStringLiteral("凭证编号")).toString();
        EXPECT_EQ(found, c.expected) << c.why;
    }
}

TEST(PaymentRecords, LinkingWritesOnlyOnePaymentOfTheBookedAmountAndItsVoucherTogether)
{
    TempDatabase t;
    addVoucher(t, {1, QStringLiteral("记-001"), QStringLiteral("6201")});
    addVoucher(t, {2, QStringLiteral("记-002"), QStringLiteral("6202")});
    addVoucher(t, {3, QStringLiteral("记-003"), QStringLiteral("6203")});
    // Every instruction becomes 1001_ plus its voucher number, then 记-002's becomes 1002_记-003.
    // The text 记-003 now ends two instructions.
    t.exec(QStringLiteral("UPDATE 报销支付确认清单 SET 银行交易指令 = '1001_' || 凭证编号"));
    t.exec(QStringLiteral("UPDATE 报销支付确认清单 SET 银行交易指令 = '1002_记-003' WHERE 凭证编号 = '记-002'"));
    PaymentRecords records(t.db());
    const QDateTime now(QDate(2026, 12, 13), QTime(16, 0, 0));
    // Only the instruction and the amount vary between bookings; V0099 is the vchnum.
    auto booked = [](const QString &insid, const QString &amount) {
        return LinkedTransaction{insid, QStringLiteral("V0099"), *Money::parse(amount),
                                 QStringLiteral("B001"), QStringLiteral("OK"),
                                 QStringLiteral("2026-12-12 14:03:09")};
    };
    // Counts paid confirmation rows plus vouchers marked 银企支付. A full link adds 2, so a half-done
    // link would show as 1.
    auto paidRows = [&t] {
        return t.count(QStringLiteral("报销支付确认清单"), QStringLiteral("银行支付成功 = 1")) +
               t.count(QStringLiteral("报销单表"), QStringLiteral("报销单支付状态 = '银企支付'"));
    };

    struct Case { const char *why; QString insid; QString amount; LinkOutcome outcome; int paid; };
    // The cases run in order on one database. The first three change nothing, the debit case pays
    // 记-001, and the repeat with the same vchnum is still Linked.
    const Case cases[] = {
        {"amount differs by a cent", QStringLiteral("1001_记-001"), QStringLiteral("100.49"),
         LinkOutcome::AmountDiffers, 0},
        {"two payments end with the id", QStringLiteral("记-003"), QStringLiteral("100.50"),
         LinkOutcome::SeveralPayments, 0},
        {"no payment", QStringLiteral("9999_记-009"), QStringLiteral("100.50"),
         LinkOutcome::NoPayment, 0},
        {"debit signed by the bank", QStringLiteral("1001_记-001"), QStringLiteral("-100.50"),
         LinkOutcome::Linked, 2},
        {"seen again", QStringLiteral("1001_记-001"), QStringLiteral("100.5000"),
         LinkOutcome::Linked, 2},
        {"a second booking of a linked payment", QStringLiteral("1001_记-001"), QStringLiteral("100.50"),
         LinkOutcome::LinkedElsewhere, 2},
    };
    for (const Case &c : cases) {
        // The sign is not compared: -100.50 links a 100.50 payment, and 100.5000 equals 100.50 as
        // Money.
        LinkedTransaction booking = booked(c.insid, c.amount);
        // Only the last case changes vchnum, so the already linked 记-001 meets a different
        // transaction.
        if (c.outcome == LinkOutcome::LinkedElsewhere)
            booking.vchnum = QStringLiteral("V0100");
        const LinkResult r = records.linkTransaction(booking, now);
        EXPECT_EQ(r.outcome, c.outcome) << c.why << " " << r.error.toStdString();
        EXPECT_EQ(paidRows(), c.paid) << c.why;
    }
    const PaymentRow row = allPayments(t).first();
    EXPECT_TRUE(row.银行支付成功);
    // The booking's time text becomes 银行支付日期.
    EXPECT_EQ(row.银行支付日期, QDateTime(QDate(2026, 12, 12), QTime(14, 3, 9)));
    // 电子回单名交易流水号 gets the vchnum and 转账指令后12位 gets the instruction id as given.
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT 电子回单名交易流水号 || '/' || 转账指令后12位"
                                      " FROM 报销支付确认清单 WHERE 凭证编号 = '记-001'"))
                  .toString(),
              QStringLiteral("V0099/1001_记-001"));

    // The voucher update fails: the payment must not show as paid on its own.
    t.exec(QStringLiteral("CREATE TRIGGER lock BEFORE UPDATE ON 报销单表"
                          " BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // 1002_记-003 matches only 记-002's instruction, so the link reaches the voucher update, which
    // the trigger aborts.
    const LinkResult failed = records.linkTransaction(booked(QStringLiteral("1002_记-003"),
                                                             QStringLiteral("100.50")), now);
    EXPECT_EQ(failed.outcome, LinkOutcome::Failed);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("locked"))) << failed.error.toStdString();
    // The confirmation row's paid flag must not stay set after the voucher update failed.
    EXPECT_EQ(t.count(QStringLiteral("报销支付确认清单"),
                      QStringLiteral("凭证编号 = '记-002' AND 银行支付成功 = 1")), 0);
}

TEST(PaymentRecords, CutoffMonthIsReadFresh)
{
    TempDatabase t;
    PaymentRecords records(t.db());
    // Without a systemsetup row there is no cutoff at all, not an empty one.
    EXPECT_FALSE(records.confirmationCutoffMonth().has_value());
    t.exec(QStringLiteral("INSERT INTO systemsetup (code, Value) VALUES ('截止财务支付确认年月', '202610')"));
    // A row inserted after PaymentRecords was built is seen, so the value is read on each call.
    EXPECT_EQ(records.confirmationCutoffMonth().value_or(QString()), QStringLiteral("202610"));
}
