// The review's decisions on a grid model and a real SQLite file: the list
// query, the tick rule, the approval and the return.
#include "PaymentReview.h"
#include "ReviewFixture.h"

#include "GridModel.h"
#include "ListMarks.h"

#include <gtest/gtest.h>

namespace {

// Code of the systemsetup row holding the cut-off month as yyyyMM; the fixture stores 202611.
const QString kCutoffCode = QStringLiteral("截止财务支付确认年月");

// Voucher numbers of the listed rows in order; row 0 stays when a list is cleared (rows() is then
// 1), so data rows start at 1.
QStringList listedVouchers(const GridModel &g)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        out << g.text(r, PaymentReview::ColVoucherNo);
    return out;
}

// Each test gets a fresh fixture database, a grid prepared by PaymentReview::setUpGrid, and a
// review over the fixture's database, user, prompter and clock. f is declared before review, so it
// exists when review's initializer reads it.
class ReviewTest : public ::testing::Test
{
protected:
    ReviewTest() : review(f.tdb.db(), f.user, f.tdb.prompter(), f.clock)
    {
        PaymentReview::setUpGrid(grid);
    }
    // Department D1 and a picker day of 2026-12-01; with the cut-off 202611 this allows
    // confirmations from 2026-11-01 00:00:00 through the whole of 2026-12-01, so JZ-5 and JZ-6 are
    // in and JZ-4 and JZ-7 out. The review and category boxes keep ReviewFilter's own defaults.
    ReviewFilter defaults() const
    {
        ReviewFilter r;
        r.departmentCode = QStringLiteral("D1");
        r.confirmedUntil = QDate(2026, 12, 1);
        return r;
    }
    ReviewFixture f;
    GridModel grid{2};
    PaymentReview review;
};

// One listing case: a test name, an edit to the default filter and the vouchers expected.
struct ListCase
{
    const char *name;
    std::function<void(ReviewFilter &)> change;
    QStringList expected; // 凭证编号 in list order
};

class ReviewListTest : public ReviewTest, public ::testing::WithParamInterface<ListCase>
{
};

// Every case starts from the fourteen standard payments; a good listing returns no error and shows
// no prompt.
TEST_P(ReviewListTest, ListsExactlyThePaymentsTheFilterAllows)
{
    f.addStandardPayments();
    ReviewFilter filter = defaults();
    GetParam().change(filter);
    EXPECT_FALSE(review.list(grid, filter).has_value());
    EXPECT_EQ(listedVouchers(grid), GetParam().expected);
    EXPECT_TRUE(f.tdb.prompter().prompts.isEmpty());
}

// 对公 sorts before 对私, then by confirmation date. JZ-2 (other department),
// 3 (never confirmed), 4 (month before the cut-off), 7 (after the picker's
// day), 8 (uploaded), 9 (paid), 11 (other category) and 14 (not online-bank)
// must never show.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ReviewListTest,
    ::testing::Values(ListCase{"unreviewed_both_categories", [](ReviewFilter &) {},
                               strings({"JZ-5", "JZ-1", "JZ-6", "JZ-10"})},
                      ListCase{"reviewed_only",
                               [](ReviewFilter &r) {
                                   // JZ-12 is the one payment with a review date; JZ-13 has the
                                   // approval flag but no date and so drops out.
                                   r.unreviewed = false;
                                   r.reviewed = true;
                               },
                               strings({"JZ-12"})},
                      // A flag without a review date is neither unreviewed nor reviewed.
                      ListCase{"both_review_boxes", [](ReviewFilter &r) { r.reviewed = true; },
                               strings({"JZ-5", "JZ-1", "JZ-12", "JZ-13", "JZ-6", "JZ-10"})},
                      ListCase{"neither_review_box", [](ReviewFilter &r) { r.unreviewed = false; },
                               strings({"JZ-5", "JZ-1", "JZ-12", "JZ-13", "JZ-6", "JZ-10"})},
                      ListCase{"corporate_only", [](ReviewFilter &r) { r.personal = false; },
                               strings({"JZ-5", "JZ-1", "JZ-6"})},
                      ListCase{"personal_only", [](ReviewFilter &r) { r.corporate = false; },
                               strings({"JZ-10"})},
                      ListCase{"picker_day_before",
                               [](ReviewFilter &r) { r.confirmedUntil = QDate(2026, 11, 30); },
                               strings({"JZ-5", "JZ-1", "JZ-10"})},
                      // The cut-off month wins over any picker date.
                      ListCase{"picker_before_cutoff_month",
                               [](ReviewFilter &r) { r.confirmedUntil = QDate(2026, 10, 31); },
                               {}},
                      ListCase{"other_department",
                               [](ReviewFilter &r) { r.departmentCode = QStringLiteral("D2"); },
                               strings({"JZ-2"})}),
    [](const ::testing::TestParamInfo<ListCase> &i) { return std::string(i.param.name); });

// Two payments, one per category, with null fields on the private one. The corporate row sorts
// first, a null amount shows as 0.00 and 1234567.5 as 1234567.50 without grouping. Dates lose
// their time, and a missing review shows as an empty reviewer and date.
TEST_F(ReviewTest, RowShowsEveryColumnWithItsNullRules)
{
    PaymentSpec p;
    p.id = 21;
    p.account = QStringLiteral("A-PRI"); // 联行号 and 开户人地址 Null
    p.bank.clear();                      // 对方银行 Null
    p.type.clear();                      // 报销单类型 Null
    p.confirmed = QStringLiteral("2026-11-03 16:45:10");
    p.approved = true;
    p.reviewed = QStringLiteral("2026-11-04 08:01:02");
    f.addPayment(p);
    // 5021 is payment 21's confirmation row, since the fixture gives each confirmation the ID 5000
    // plus the payment id.
    f.tdb.exec(QStringLiteral("UPDATE 报销支付确认清单 SET 金额 = NULL WHERE ID = 5021"));
    PaymentSpec q;
    q.id = 22;
    q.confirmed = QStringLiteral("2026-11-05 10:00:00");
    f.addPayment(q);
    f.tdb.exec(QStringLiteral("UPDATE 报销支付确认清单 SET 金额 = 1234567.5 WHERE ID = 5022"));

    ReviewFilter filter = defaults();
    filter.reviewed = true;
    // reviewed is added so the already reviewed JZ-21 is listed beside the unreviewed JZ-22.
    ASSERT_FALSE(review.list(grid, filter).has_value());
    ASSERT_EQ(grid.rows(), 3);
    ASSERT_EQ(grid.cols(), 17);
    const QStringList personal =
        strings({"2", "", "对私", "JZ-21", "收款人21", "", "A-PRI", "", "", "", "2026-11-03",
                 "0.00", "2026-11-04", "李审核", "详细", "5021", "21"});
    const QStringList corporate = strings(
        {"1", "", "对公", "JZ-22", "收款人22", "招商银行示例支行", "A-PUB", "102100000001",
         "示例路1号", "费用报销", "2026-11-05", "1234567.50", "", "", "详细", "5022", "22"});
    for (int c = 0; c < 17; ++c) {
        EXPECT_EQ(grid.text(1, c), corporate.at(c)) << "column " << c;
        EXPECT_EQ(grid.text(2, c), personal.at(c)) << "column " << c;
    }
    // Per-cell styling: the detail link is blue, the amount right-aligned, the number centred and
    // the payee left-aligned.
    EXPECT_EQ(grid.textColor(1, PaymentReview::ColDetail), QColor(0, 0, 255));
    EXPECT_EQ(grid.alignment(1, PaymentReview::ColAmount) & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(grid.alignment(1, PaymentReview::ColNumber) & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(grid.alignment(1, PaymentReview::ColPayee) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Columns were fitted to the rows: the long payee name is wider than its heading.
    EXPECT_GE(grid.columnWidth(PaymentReview::ColBank),
              grid.textWidth(QStringLiteral("招商银行示例支行")) + 90);
}

// Before the change the grid has 5 rows: row 0 and four payments. Moving the cut-off to 202612 on
// the same review object narrows the same defaults to confirmations on 2026-12-01 alone, leaving
// JZ-6 at 18:00.
TEST_F(ReviewTest, CutoffMonthIsReadAgainAtEveryListing)
{
    f.addStandardPayments();
    ASSERT_FALSE(review.list(grid, defaults()).has_value());
    EXPECT_EQ(grid.rows(), 5);
    f.tdb.exec(QStringLiteral("UPDATE systemsetup SET Value = '202612' WHERE code = ?"),
               {kCutoffCode});
    ASSERT_FALSE(review.list(grid, defaults()).has_value());
    EXPECT_EQ(listedVouchers(grid), strings({"JZ-6"}));
}

// setup breaks the cut-off setting; malformed marks the case whose message must also say the value
// is not a month.
struct CutoffCase
{
    const char *name;
    const char *setup; // SQL run before listing
    bool malformed;
};

class ReviewCutoffTest : public ReviewTest, public ::testing::WithParamInterface<CutoffCase>
{
};

// Without a usable month the old query would list every payment ever confirmed.
TEST_P(ReviewCutoffTest, UnusableCutoffMonthNamesTheSettingAndListsNothing)
{
    // A list is loaded first so the test can see the bad setting clear it: the call reports no
    // error, leaves only row 0 and shows exactly one 系统提示 naming the setting.
    f.addStandardPayments();
    ASSERT_FALSE(review.list(grid, defaults()).has_value());
    ASSERT_GT(grid.rows(), 1); // a list is standing; it must go
    f.tdb.exec(QString::fromUtf8(GetParam().setup));
    EXPECT_FALSE(review.list(grid, defaults()).has_value());
    EXPECT_EQ(grid.rows(), 1);
    ASSERT_EQ(f.tdb.prompter().prompts.size(), 1);
    const Prompt &shown = f.tdb.prompter().prompts.first();
    EXPECT_EQ(shown.title, QStringLiteral("系统提示"));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("【截止财务支付确认年月】")));
    EXPECT_EQ(shown.text.contains(QStringLiteral("不是年月")), GetParam().malformed);
}

// Missing, null and blank values only name the setting; 2026-11 is present but not in yyyyMM form,
// so the message adds 不是年月.
INSTANTIATE_TEST_SUITE_P(
    Settings, ReviewCutoffTest,
    ::testing::Values(CutoffCase{"missing", "DELETE FROM systemsetup", false},
                      CutoffCase{"null", "UPDATE systemsetup SET Value = NULL", false},
                      CutoffCase{"blank", "UPDATE systemsetup SET Value = '  '", false},
                      CutoffCase{"not_a_month", "UPDATE systemsetup SET Value = '2026-11'", true}),
    [](const ::testing::TestParamInfo<CutoffCase> &i) { return std::string(i.param.name); });

// Dropping 报销银行账户表 makes the list query fail: the error comes back as a ListError naming the
// table, and the earlier rows are removed.
TEST_F(ReviewTest, DatabaseErrorLeavesNoHalfListAndComesBackToTheWindow)
{
    f.addStandardPayments();
    ASSERT_FALSE(review.list(grid, defaults()).has_value());
    f.tdb.exec(QStringLiteral("DROP TABLE 报销银行账户表"));
    const std::optional<ListError> e = review.list(grid, defaults());
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->text.contains(QStringLiteral("报销银行账户表"))) << e->text.toStdString();
    EXPECT_EQ(grid.rows(), 1);
}

// checkList rejects a filter without a department silently, and one without any account category
// with a message; the defaults pass.
TEST_F(ReviewTest, ListCheckNeedsDepartmentAndAnAccountCategory)
{
    ReviewFilter r = defaults();
    r.departmentCode.clear();
    EXPECT_EQ(review.checkList(r), PaymentReview::ListCheck::NoDepartment);
    EXPECT_TRUE(f.tdb.prompter().prompts.isEmpty());
    r = defaults();
    r.corporate = r.personal = false;
    EXPECT_EQ(review.checkList(r), PaymentReview::ListCheck::NoAccountCategory);
    EXPECT_EQ(f.tdb.prompter().texts(),
              QStringList{QStringLiteral("请选择至少一个收款账户类别！")});
    EXPECT_EQ(review.checkList(defaults()), PaymentReview::ListCheck::Ok);
}

// --- tick rule ---

struct TickCase
{
    const char *name;
    const char *reviewed;
    const char *interbank;
    const char *bank;
    int answer;  // -1: no question expected, 0: No, 1: Yes
    bool ticked; // the mark before the click
    MarkDecision expected;
};

class ReviewTickTest : public ReviewTest, public ::testing::WithParamInterface<TickCase>
{
};

// One row carrying only a review date, an interbank number and a bank name decides the click. An
// answer is queued only when the rule is expected to ask, and the question must then be the Yes/No
// one about the missing interbank number.
TEST_P(ReviewTickTest, MarkClickFollowsTheRule)
{
    const TickCase &c = GetParam();
    const int r = grid.addRow();
    grid.setText(r, PaymentReview::ColReviewed, QString::fromUtf8(c.reviewed));
    grid.setText(r, PaymentReview::ColInterbank, QString::fromUtf8(c.interbank));
    grid.setText(r, PaymentReview::ColBank, QString::fromUtf8(c.bank));
    // Cases vary the prior mark to show that Tick and Untick do not depend on it.
    marks::setTicked(grid, r, c.ticked);
    if (c.answer >= 0)
        f.tdb.prompter().answer({c.answer == 1});
    EXPECT_EQ(review.markClicked(grid, r), c.expected);
    if (c.answer < 0) {
        EXPECT_TRUE(f.tdb.prompter().prompts.isEmpty());
    } else {
        ASSERT_EQ(f.tdb.prompter().prompts.size(), 1);
        EXPECT_EQ(
            f.tdb.prompter().prompts.first().text,
            QStringLiteral("报销单收款银行的联行号缺失，是否审核通过？\r\n\r\n"
                           "说明：联行号设置请在\r\n【系统设置】→【报销收款账户设置】中操作！"));
        EXPECT_EQ(f.tdb.prompter().prompts.first().buttons, PromptButtons::YesNo);
    }
    // The select-all box takes only rows not reviewed, without asking.
    EXPECT_EQ(PaymentReview::selectAllAccepts(grid, r), QString::fromUtf8(c.reviewed).isEmpty());
}

// A review date gives Untick even with an interbank number present. Otherwise an interbank number,
// or a bank name containing 中国银行 or 中行, toggles without asking. Any other bank name, the empty one
// included, asks, and Yes ticks while No unticks.
INSTANTIATE_TEST_SUITE_P(
    Rule, ReviewTickTest,
    ::testing::Values(
        TickCase{"approved_row_loses_mark", "2026-11-20", "", "招商银行", -1, true,
                 MarkDecision::Untick},
        TickCase{"approved_row_stays_unmarked", "2026-11-20", "102", "招商银行", -1, false,
                 MarkDecision::Untick},
        TickCase{"interbank_present", "", "102", "招商银行", -1, false, MarkDecision::Toggle},
        TickCase{"bank_of_china_full_name", "", "", "中国银行示例支行", -1, false,
                 MarkDecision::Toggle},
        TickCase{"bank_of_china_short_name", "", "", "示例中行营业部", -1, true,
                 MarkDecision::Toggle},
        TickCase{"other_bank_yes", "", "", "招商银行", 1, false, MarkDecision::Tick},
        TickCase{"other_bank_yes_when_ticked", "", "", "招商银行", 1, true, MarkDecision::Tick},
        TickCase{"other_bank_no", "", "", "招商银行", 0, true, MarkDecision::Untick},
        TickCase{"no_bank_name_asks", "", "", "", 0, false, MarkDecision::Untick}),
    [](const ::testing::TestParamInfo<TickCase> &i) { return std::string(i.param.name); });

// --- approval ---

TEST_F(ReviewTest, ApprovalWritesOneDateAndTheReviewerOnEveryTickedRow)
{
    // With reviewed added, JZ-12 and JZ-13 are listed too but left unticked.
    f.addStandardPayments();
    ReviewFilter all = defaults();
    all.reviewed = true;
    ASSERT_FALSE(review.list(grid, all).has_value());
    // JZ-5, JZ-1, JZ-10 ticked; JZ-6 not.
    for (int r = 1; r < grid.rows(); ++r) {
        const QString v = grid.text(r, PaymentReview::ColVoucherNo);
        marks::setTicked(grid, r,
                         v == QLatin1String("JZ-5") || v == QLatin1String("JZ-1") ||
                             v == QLatin1String("JZ-10"));
    }
    // The clock's time becomes the one review date written to every ticked row, with the session
    // user 王建国 as reviewer.
    f.clock.set(QDateTime(QDate(2026, 12, 1), QTime(14, 5, 9)));
    f.tdb.prompter().answer({true});
    EXPECT_EQ(review.approve(grid), PaymentReview::ApproveResult::Approved);
    EXPECT_EQ(f.tdb.prompter().texts(),
              (QStringList{QStringLiteral(
                               "您本次共审核报销单【3】笔，\r\n\r\n您确定同意支付已勾选报销单吗？"),
                           QStringLiteral("本次报销单支付审核完成！")}));
    // Exactly three rows match, so JZ-12's earlier review is not counted and no other row got this
    // date.
    EXPECT_EQ(f.tdb.count(QStringLiteral("报销支付确认清单"),
                          QStringLiteral("同意支付 = 1 AND 审核日期 = '2026-12-01 14:05:09'"
                                         " AND 审核人 = '王建国'")),
              3);
    EXPECT_EQ(
        f.tdb.count(QStringLiteral("报销支付确认清单"),
                    QStringLiteral("审核人 = '王建国' AND 凭证编号 IN ('JZ-5','JZ-1','JZ-10')")),
        3);
    // The unticked JZ-6 keeps no review date and no approval.
    EXPECT_EQ(
        f.tdb.count(QStringLiteral("报销支付确认清单"),
                    QStringLiteral("凭证编号 = 'JZ-6' AND 审核日期 IS NULL AND 同意支付 = 0")),
        1);
}

// Three ways to approve nothing: an empty grid asks nothing, a list without ticks only says so,
// and a tick answered No writes nothing.
TEST_F(ReviewTest, ApprovalAsksNothingWithoutTicksAndStoresNothingOnNo)
{
    f.addStandardPayments();
    EXPECT_EQ(review.approve(grid), PaymentReview::ApproveResult::Nothing); // empty list
    EXPECT_TRUE(f.tdb.prompter().prompts.isEmpty());
    ASSERT_FALSE(review.list(grid, defaults()).has_value());
    EXPECT_EQ(review.approve(grid), PaymentReview::ApproveResult::Nothing);
    EXPECT_EQ(f.tdb.prompter().texts(), QStringList{QStringLiteral("没有选择同意支付的报销单！")});
    marks::setTicked(grid, 1, true);
    f.tdb.prompter().answer({false});
    EXPECT_EQ(review.approve(grid), PaymentReview::ApproveResult::Nothing);
    EXPECT_EQ(f.tdb.count(QStringLiteral("报销支付确认清单"), QStringLiteral("审核人 = '王建国'")),
              0);
}

TEST_F(ReviewTest, ApprovalThatTheDatabaseRefusesStoresNothing)
{
    f.addStandardPayments();
    ASSERT_FALSE(review.list(grid, defaults()).has_value());
    // Every listed row is ticked, JZ-10 included.
    marks::selectAll(grid, true, [](int) { return true; });
    // One of the rows cannot be written: the others must not be either.
    f.tdb.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 报销支付确认清单"
                       " WHEN OLD.凭证编号 = 'JZ-10' BEGIN SELECT RAISE(ABORT, '行已锁定'); END"));
    // Yes is answered so the update is really attempted; the trigger aborts it at JZ-10.
    f.tdb.prompter().answer({true});
    EXPECT_EQ(review.approve(grid), PaymentReview::ApproveResult::Failed);
    // Two prompts: the question, then the failure with code, description and the trigger's
    // message. Afterwards none of the ticked rows carries the approval.
    ASSERT_EQ(f.tdb.prompter().prompts.size(), 2);
    const QString shown = f.tdb.prompter().prompts.at(1).text;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("报销支付清单审核失败！\r\n错误代码：")));
    EXPECT_TRUE(shown.contains(QStringLiteral("，错误描述：")));
    EXPECT_TRUE(shown.contains(QStringLiteral("行已锁定"))) << shown.toStdString();
    EXPECT_EQ(f.tdb.count(QStringLiteral("报销支付确认清单"),
                          QStringLiteral("同意支付 = 1 AND 审核人 = '王建国'")),
              0);
    EXPECT_EQ(grid.rows(), 5); // the list stays as it was
}

// --- return ---

class ReviewReturnTest : public ReviewTest
{
protected:
    // Builds the reference for a payment id as the fixture numbers it: voucher JZ-id, claim BX-id,
    // and type 费用报销 unless another is given.
    VoucherRef ref(int id, const QString &type = QStringLiteral("费用报销")) const
    {
        return VoucherRef{id, QStringLiteral("JZ-%1").arg(id), QStringLiteral("BX-%1").arg(id),
                          type};
    }
    int confirmationRows(int id)
    {
        return f.tdb.count(QStringLiteral("报销支付确认清单"), QStringLiteral("凭证编号 = ?"),
                           {QStringLiteral("JZ-%1").arg(id)});
    }
    // column is pasted into the SQL text; the tests pass only fixed column names.
    QVariant voucherColumn(int id, const QString &column)
    {
        return f.tdb.scalar(QStringLiteral("SELECT ") + column +
                                QStringLiteral(" FROM 报销单表 WHERE 报销单ID = ?"),
                            {id});
    }
};

// A contract return credits back only this claim's records that were still active. Plan 1 goes
// from 1000 to 1300 through the 300 record, and plan 2 stays 500 since its 200 record was already
// cancelled. Plan 3 stays 70 because its record belongs to BX-99. Afterwards both BX-31 records
// are cancelled.
TEST_F(ReviewReturnTest, ContractVoucherCreditsOnlyRecordsNotCancelledBefore)
{
    PaymentSpec p;
    p.id = 31;
    p.type = QStringLiteral("合同付款");
    p.confirmed = QStringLiteral("2026-11-10 10:00:00");
    f.addPayment(p);
    f.tdb.exec(QStringLiteral(
        "INSERT INTO 合同付款计划表 (ID, 余额) VALUES (1, 1000), (2, 500), (3, 70)"));
    f.tdb.exec(
        QStringLiteral("INSERT INTO 合同付款记录 (凭证编号, 作废, 付款金额, 合同付款计划ID) VALUES"
                       " ('BX-31', 0, 300, 1), ('BX-31', 1, 200, 2), ('BX-99', 0, 40, 3)"));
    f.tdb.prompter().answer({true});
    const QString reason = QStringLiteral(" 合同金额有误，请核对后重新提交");
    EXPECT_EQ(review.returnVoucher(ref(31, QStringLiteral("合同付款")), reason),
              PaymentReview::ReturnResult::Returned);
    EXPECT_EQ(
        f.tdb.prompter().texts(),
        (QStringList{
            QStringLiteral("报销单退回到财务确认支付前的状态！\r\n\r\n您确定要退回这张报销单吗？"),
            QStringLiteral("报销单退回处理完成！")}));
    EXPECT_EQ(f.tdb.scalar(QStringLiteral("SELECT 余额 FROM 合同付款计划表 WHERE ID = 1")).toInt(),
              1300);
    EXPECT_EQ(f.tdb.scalar(QStringLiteral("SELECT 余额 FROM 合同付款计划表 WHERE ID = 2")).toInt(),
              500);
    EXPECT_EQ(f.tdb.scalar(QStringLiteral("SELECT 余额 FROM 合同付款计划表 WHERE ID = 3")).toInt(),
              70);
    EXPECT_EQ(f.tdb.count(QStringLiteral("合同付款记录"),
                          QStringLiteral("凭证编号 = 'BX-31' AND 作废 = 1")),
              2);
    EXPECT_EQ(f.tdb.count(QStringLiteral("合同付款记录"),
                          QStringLiteral("凭证编号 = 'BX-99' AND 作废 = 0")),
              1);
    // The reason is stored as given, leading space included; the payment order number and
    // confirmation date are cleared and the confirmation row removed.
    EXPECT_EQ(voucherColumn(31, QStringLiteral("支付审核退回内容")).toString(), reason);
    EXPECT_TRUE(voucherColumn(31, QStringLiteral("报销支付单编号")).isNull());
    EXPECT_TRUE(voucherColumn(31, QStringLiteral("财务支付确认日期")).isNull());
    EXPECT_EQ(confirmationRows(31), 0);
}

struct ReturnCase
{
    const char *name;
    const char *reason;
    std::function<void(TempDatabase &)> meanwhile; // what happened since the list was loaded
    bool answerYes;
    PaymentReview::ReturnResult expected;
    const char *lastMessagePart; // in the last message shown; empty: only the question
    bool changed;                // the voucher was returned
};

class ReviewReturnCaseTest : public ReviewReturnTest,
                             public ::testing::WithParamInterface<ReturnCase>
{
};

// The question always comes first. A blank reason or a changed state is reported only after a Yes,
// so each refusal is the second message. When the user says No, only the question appears.
TEST_P(ReviewReturnCaseTest, ReturnAsksChecksAndRefusesWhatMovedOn)
{
    const ReturnCase &c = GetParam();
    PaymentSpec p;
    p.id = 41;
    p.confirmed = QStringLiteral("2026-11-10 10:00:00");
    f.addPayment(p);
    c.meanwhile(f.tdb);
    // Snapshots are taken after meanwhile, so a refused return must leave exactly this state.
    const QString before = voucherColumn(41, QStringLiteral("报销支付单编号")).toString();
    const int rowsBefore = confirmationRows(41);
    f.tdb.prompter().answer({c.answerYes});
    EXPECT_EQ(review.returnVoucher(ref(41), QString::fromUtf8(c.reason)), c.expected);
    const QStringList texts = f.tdb.prompter().texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("报销单退回到财务确认支付前的状态！")));
    if (*c.lastMessagePart) {
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts.last().contains(QString::fromUtf8(c.lastMessagePart)))
            << texts.last().toStdString();
    } else {
        EXPECT_EQ(texts.size(), 1);
    }
    if (c.changed) {
        EXPECT_EQ(voucherColumn(41, QStringLiteral("支付审核退回内容")).toString(),
                  QString::fromUtf8(c.reason));
        EXPECT_EQ(confirmationRows(41), 0);
    } else {
        EXPECT_EQ(voucherColumn(41, QStringLiteral("报销支付单编号")).toString(), before);
        EXPECT_TRUE(voucherColumn(41, QStringLiteral("支付审核退回内容")).isNull());
        EXPECT_EQ(confirmationRows(41), rowsBefore);
    }
}

// Reasons are not trimmed for storage, since the returned case keeps its spaces, yet a
// whitespace-only reason counts as missing. A confirmation row that was uploaded, or deleted by
// another return, is refused with a message saying which.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReviewReturnCaseTest,
    ::testing::Values(
        ReturnCase{"returned", "  收款账号有误 ", [](TempDatabase &) {}, true,
                   PaymentReview::ReturnResult::Returned, "报销单退回处理完成！", true},
        ReturnCase{"user_says_no", "收款账号有误", [](TempDatabase &) {}, false,
                   PaymentReview::ReturnResult::Cancelled, "", false},
        ReturnCase{"blank_reason", " \t ", [](TempDatabase &) {}, true,
                   PaymentReview::ReturnResult::NeedReason, "请输入报销单退回原因！", false},
        ReturnCase{"empty_reason", "", [](TempDatabase &) {}, true,
                   PaymentReview::ReturnResult::NeedReason, "请输入报销单退回原因！", false},
        // Another workstation uploaded it from its own list after ours was loaded.
        ReturnCase{"uploaded_meanwhile", "收款账号有误",
                   [](TempDatabase &db) {
                       // Marks confirmation 5041 as approved and uploaded, as another workstation
                       // would.
                       db.exec(QStringLiteral("UPDATE 报销支付确认清单 SET 同意支付 = 1,"
                                              " 审核日期 = '2026-11-11 09:00:00',"
                                              " 上传银行日期 = '2026-11-12 09:00:00',"
                                              " 银行交易指令 = '1002_JZ-41' WHERE ID = 5041"));
                   },
                   true, PaymentReview::ReturnResult::Refused, "已上传银行", false},
        ReturnCase{"returned_meanwhile", "收款账号有误",
                   [](TempDatabase &db) {
                       // Removes the confirmation row, as an earlier return would.
                       db.exec(QStringLiteral("DELETE FROM 报销支付确认清单 WHERE ID = 5041"));
                   },
                   true, PaymentReview::ReturnResult::Refused, "已由其他用户退回", false}),
    [](const ::testing::TestParamInfo<ReturnCase> &i) { return std::string(i.param.name); });

} // namespace
