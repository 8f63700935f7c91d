// The review window as a person uses it: real widgets offscreen, a real
// SQLite file, the questions answered by a scripted prompter.
#include "ReviewWindow.h"
#include "ReviewFixture.h"

#include "GridModel.h"
#include "GridView.h"
#include "ListMarks.h"
#include "VoucherDetailPanel.h"
#include "VoucherListFrame.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

class ReviewWindowTest : public ::testing::Test
{
protected:
    // The payments go into the database before the window is built, so the window starts on the
    // standard department. It is shown at a fixed size so that the mouse clicks in the helpers
    // below land on widgets that have been laid out.
    ReviewWindowTest()
    {
        f.addStandardPayments();
        window =
            std::make_unique<ReviewWindow>(f.tdb.db(), f.user, prompter(), f.clock, f.tdb.dir());
        window->resize(1400, 820);
        window->show();
    }
    ScriptedPrompter &prompter() { return f.tdb.prompter(); }
    VoucherListFrame *frame() const { return window->frame(); }
    GridModel *grid() const { return frame()->grid(); }

    // Walks every tree item and clicks the first one whose column-0 text starts with the code
    // followed by a space. The space keeps "D1" from matching an item such as "D10 …". An unknown
    // code records a non-fatal failure, and the test goes on without a click.
    void clickDepartment(const QString &code)
    {
        QTreeWidget *tree = frame()->tree();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->text(0).startsWith(code + u' ')) {
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  tree->visualItemRect(*it).center());
                return;
            }
        }
        ADD_FAILURE() << "no department " << code.toStdString();
    }
    // Grid rows count a header as row 0, so grid row r is model row r - 1. The scroll comes first:
    // otherwise an off-screen cell's rectangle centre would miss the viewport and the click would
    // do nothing.
    void clickCell(int row, int col)
    {
        GridView *v = frame()->gridView();
        v->scrollTo(grid()->index(row - 1, col));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(grid()->index(row - 1, col)).center());
    }
    // Scans from row 1 so the header is skipped; returns -1 when the voucher is not listed.
    int rowOf(const QString &voucherNo) const
    {
        for (int r = 1; r < grid()->rows(); ++r)
            if (grid()->text(r, PaymentReview::ColVoucherNo) == voucherNo)
                return r;
        return -1;
    }
    // Voucher numbers in the order the grid shows them, header excluded.
    QStringList listed() const
    {
        QStringList out;
        for (int r = 1; r < grid()->rows(); ++r)
            out << grid()->text(r, PaymentReview::ColVoucherNo);
        return out;
    }

    // Declared before the window, so the database, user and clock the window is built from exist
    // first and are destroyed after it.
    ReviewFixture f;
    std::unique_ptr<ReviewWindow> window;
};

TEST_F(ReviewWindowTest, OpensWithItsInitialValuesAndAnEmptyList)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("报销支付清单审核"));
    EXPECT_TRUE(window->unreviewedBox()->isChecked());
    EXPECT_FALSE(window->reviewedBox()->isChecked());
    EXPECT_TRUE(window->corporateBox()->isChecked());
    EXPECT_TRUE(window->personalBox()->isChecked());
    EXPECT_EQ(frame()->startDate()->date(), QDate(2026, 12, 1));
    // One row means only the header: the window does not list anything on opening.
    EXPECT_EQ(grid()->rows(), 1);
    // Of the 17 columns, the last two are hidden by a zero width, while column 14 stays visible.
    EXPECT_EQ(grid()->cols(), 17);
    EXPECT_EQ(grid()->columnWidth(15), 0);
    EXPECT_EQ(grid()->columnWidth(16), 0);
    EXPECT_GT(grid()->columnWidth(14), 0);
    // Without a department the list button does nothing.
    frame()->listButton()->click();
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_TRUE(prompter().prompts.isEmpty());
}

// In D1's list, JZ-10 is the only row that disappears when personal accounts are excluded. Each
// category click empties the list instead of relisting, and listing with both categories off is
// refused with a prompt.
TEST_F(ReviewWindowTest, DepartmentClickListsAndCategoryBoxesEmptyTheList)
{
    clickDepartment(QStringLiteral("D1"));
    EXPECT_EQ(listed(), strings({"JZ-5", "JZ-1", "JZ-6", "JZ-10"}));
    window->personalBox()->click();
    EXPECT_EQ(grid()->rows(), 1);
    frame()->listButton()->click();
    EXPECT_EQ(listed(), strings({"JZ-5", "JZ-1", "JZ-6"}));
    window->corporateBox()->click();
    EXPECT_EQ(grid()->rows(), 1);
    frame()->listButton()->click();
    EXPECT_EQ(prompter().texts(), QStringList{QStringLiteral("请选择至少一个收款账户类别！")});
    EXPECT_EQ(grid()->rows(), 1);
}

// With reviewed rows also shown, JZ-12 and JZ-13 join the list. Select-all ticks every row except
// the approved JZ-12 and asks nothing.
TEST_F(ReviewWindowTest, SelectAllSkipsApprovedRowsAndMarkClickAsksEveryTime)
{
    window->reviewedBox()->setChecked(true);
    clickDepartment(QStringLiteral("D1"));
    ASSERT_EQ(listed(), strings({"JZ-5", "JZ-1", "JZ-12", "JZ-13", "JZ-6", "JZ-10"}));
    // JZ-10's account has no 联行号 and its bank is not 中国银行: no question here.
    frame()->selectAllBox()->click();
    EXPECT_TRUE(prompter().prompts.isEmpty());
    for (int r = 1; r < grid()->rows(); ++r)
        EXPECT_EQ(marks::isTicked(*grid(), r), r != rowOf(QStringLiteral("JZ-12"))) << r;
    // A click on the approved row's mark empties it and nothing else.
    marks::setTicked(*grid(), rowOf(QStringLiteral("JZ-12")), true);
    clickCell(rowOf(QStringLiteral("JZ-12")), PaymentReview::ColMark);
    EXPECT_FALSE(marks::isTicked(*grid(), rowOf(QStringLiteral("JZ-12"))));
    EXPECT_TRUE(prompter().prompts.isEmpty());
    // The ticked row without 联行号 asks again; Yes keeps it ticked, No unticks it.
    const int r10 = rowOf(QStringLiteral("JZ-10"));
    // Answers are used in order, one per click: Yes for the first, No for the second.
    prompter().answer({true, false});
    clickCell(r10, PaymentReview::ColMark);
    EXPECT_TRUE(marks::isTicked(*grid(), r10));
    // A row kept ticked after its question shows its mark in red.
    EXPECT_EQ(grid()->textColor(r10, PaymentReview::ColMark), QColor(255, 0, 0));
    clickCell(r10, PaymentReview::ColMark);
    EXPECT_FALSE(marks::isTicked(*grid(), r10));
    EXPECT_EQ(prompter().prompts.size(), 2);
}

// One Yes confirms the approval. Two confirmation rows then carry the session user as reviewer,
// and the relist drops JZ-1 and JZ-6.
TEST_F(ReviewWindowTest, ApproveStoresAndListsAgain)
{
    clickDepartment(QStringLiteral("D1"));
    marks::setTicked(*grid(), rowOf(QStringLiteral("JZ-1")), true);
    marks::setTicked(*grid(), rowOf(QStringLiteral("JZ-6")), true);
    prompter().answer({true});
    frame()->actionButton()->click();
    EXPECT_EQ(prompter().texts().last(), QStringLiteral("本次报销单支付审核完成！"));
    EXPECT_EQ(f.tdb.count(QStringLiteral("报销支付确认清单"), QStringLiteral("审核人 = '王建国'")),
              2);
    // Listed again: the approved ones are no longer unreviewed.
    EXPECT_EQ(listed(), strings({"JZ-5", "JZ-10"}));
}

// The reason box is pre-filled to check that opening a detail clears it.
TEST_F(ReviewWindowTest, ReturnFromTheDetailPanelStoresTheReasonAsTypedAndListsAgain)
{
    clickDepartment(QStringLiteral("D1"));
    const int r1 = rowOf(QStringLiteral("JZ-1"));
    VoucherDetailPanel *panel = frame()->detailPanel();
    window->reasonBox()->setText(QStringLiteral("上一张的原因"));
    clickCell(r1, PaymentReview::ColDetail);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(window->reasonBox()->text().isEmpty()); // emptied for every voucher shown

    // Blanks only: refused, focus back in the box, nothing changed.
    QTest::keyClicks(window->reasonBox(), QStringLiteral("   "));
    prompter().answer({true});
    window->returnButton()->click();
    EXPECT_EQ(prompter().texts().last(), QStringLiteral("请输入报销单退回原因！"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(f.tdb.count(QStringLiteral("报销支付确认清单"), QStringLiteral("凭证编号 = 'JZ-1'")),
              1);

    // The leading space is kept in the stored reason, so the blank check does not trim what is
    // saved.
    window->reasonBox()->setText(QStringLiteral(" 发票抬头有误"));
    prompter().answer({true});
    window->returnButton()->click();
    EXPECT_EQ(prompter().texts().last(), QStringLiteral("报销单退回处理完成！"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(
        f.tdb.scalar(QStringLiteral("SELECT 支付审核退回内容 FROM 报销单表 WHERE 报销单ID = 1"))
            .toString(),
        QStringLiteral(" 发票抬头有误"));
    EXPECT_EQ(listed(), strings({"JZ-5", "JZ-6", "JZ-10"}));
}

// The direct UPDATE makes JZ-5 approved and uploaded behind the open list. The return is then
// refused with a message naming the upload: the confirmation row stays, the reason stays Null and
// the panel closes. The relist drops JZ-5 because it is now reviewed.
TEST_F(ReviewWindowTest, ReturnOfAPaymentUploadedMeanwhileIsRefusedAndTheListRenewed)
{
    clickDepartment(QStringLiteral("D1"));
    clickCell(rowOf(QStringLiteral("JZ-5")), PaymentReview::ColDetail);
    // Another workstation approves and uploads it while this list stands.
    f.tdb.exec(
        QStringLiteral("UPDATE 报销支付确认清单 SET 同意支付 = 1, 审核日期 = '2026-12-01 08:00:00',"
                       " 上传银行日期 = '2026-12-01 09:00:00' WHERE ID = 5005"));
    window->reasonBox()->setText(QStringLiteral("金额有误"));
    prompter().answer({true});
    window->returnButton()->click();
    EXPECT_TRUE(prompter().texts().last().contains(QStringLiteral("已上传银行")));
    EXPECT_EQ(f.tdb.count(QStringLiteral("报销支付确认清单"), QStringLiteral("凭证编号 = 'JZ-5'")),
              1);
    EXPECT_TRUE(
        f.tdb.scalar(QStringLiteral("SELECT 支付审核退回内容 FROM 报销单表 WHERE 报销单ID = 5"))
            .isNull());
    EXPECT_FALSE(frame()->detailPanel()->isVisible());
    EXPECT_EQ(listed(), strings({"JZ-1", "JZ-6", "JZ-10"}));
}

// Five rows are the header plus D1's four unreviewed payments.
TEST_F(ReviewWindowTest, ListErrorIsShownInTheWindowsFormAndTheListStaysEmpty)
{
    clickDepartment(QStringLiteral("D1"));
    ASSERT_EQ(grid()->rows(), 5);
    // Dropping the account table makes the next list query fail. The failure reaches the user as a
    // single prompt with an error code and an error description, and the grid falls back to the
    // header alone.
    f.tdb.exec(QStringLiteral("DROP TABLE 报销银行账户表"));
    frame()->listButton()->click();
    ASSERT_EQ(prompter().prompts.size(), 1);
    EXPECT_TRUE(prompter().texts().first().startsWith(QStringLiteral("错误码: ")));
    EXPECT_TRUE(prompter().texts().first().contains(QStringLiteral(" 错误描述: ")));
    EXPECT_EQ(grid()->rows(), 1);
}

} // namespace
