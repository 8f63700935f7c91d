// The list frame as a real widget on the offscreen platform: the department
// tree and its clicks, the locate box, the tick marks, the opening of the
// detail, the load steps and the status bar.
#include "VoucherListFrame.h"
#include "ComponentsFixtures.h"
#include "FakeClock.h"
#include "GridModel.h"
#include "GridView.h"
#include "ListMarks.h"
#include "QtPrinters.h"
#include "ScriptedPrompter.h"
#include "SessionUser.h"
#include "TempDatabase.h"
#include "Twips.h"
#include "VoucherDetailPanel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QStringList transferHeadings()
{
    // Fifteen columns: 1 is the tick mark column and 11 the view column. The three unnamed ones,
    // 12 to 14, are the columns the load must hide.
    return {QStringLiteral("序"),
            QStringLiteral("选择"),
            QStringLiteral("凭证编号"),
            QStringLiteral("收款人名称"),
            QStringLiteral("收款银行"),
            QStringLiteral("收款账号"),
            QStringLiteral("支付金额"),
            QStringLiteral("上传日期"),
            QStringLiteral("银行接收报文"),
            QStringLiteral("转账交易指令"),
            QStringLiteral("转账交易处理状态"),
            QStringLiteral("查看"),
            QString(),
            QString(),
            QString()};
}

class FrameTest : public ::testing::Test
{
protected:
    void build(const FrameDesign &design, const FrameCaptions &captions)
    {
        // Each test calls build once with its window's design and captions. It loads the fixture,
        // fills the session user, builds the frame on the test database with the scripted prompter
        // and the fake clock, and attaches headings, plugin and detail panel before show and
        // loadWindow.
        insertVoucherFixture(t);
        user.姓名 = QStringLiteral("李秀英");
        user.职能部门编号 = QStringLiteral("0101");
        user.职能部门名称 = QStringLiteral("财务部");
        user.岗位名称 = QStringLiteral("出纳");
        user.specialReview = true;
        frame = std::make_unique<VoucherListFrame>(design, captions, user, t.db(), prompter, clock);
        frame->grid()->setHeadings(transferHeadings());
        // The plugin is built on the frame's grid, and its fields script the list rows, the
        // validation, failures and the tick rule.
        plugin = std::make_unique<ColumnRulePlugin>(*frame->grid());
        frame->setPlugin(plugin.get());
        frame->setDetailPanel(
            new VoucherDetailPanel(DetailVariant::TransferStatus, t.db(), &opener));
        frame->resize(1100, 700);
        frame->show();
        frame->loadWindow();
    }

    // The tree's items in iterator order: a parent comes before its children.
    QList<QTreeWidgetItem *> nodes() const
    {
        QList<QTreeWidgetItem *> out;
        for (QTreeWidgetItemIterator it(frame->tree()); *it; ++it)
            out << *it;
        return out;
    }
    // Clicks the centre of the item's visual rectangle, so the item must be visible in the tree.
    void clickNode(QTreeWidgetItem *item)
    {
        QTreeWidget *tree = frame->tree();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
    }
    void clickCell(int row, int col, bool twice = false)
    {
        GridView *v = frame->gridView();
        // The row is a grid row counted from 1, and row 0 holds the headings, so grid row r is
        // view row r − 1.
        const QRect r = v->visualRect(frame->grid()->index(row - 1, col));
        // A double click arrives as a click followed by the second press.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        if (twice)
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }

    TempDatabase t;
    SessionUser user;
    ScriptedPrompter prompter;
    // All times and dates come from this clock: 2026-12-15 09:30:00.
    FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 30, 0))};
    RecordingOpener opener;
    std::unique_ptr<VoucherListFrame> frame;
    std::unique_ptr<ColumnRulePlugin> plugin;
};

TEST_F(FrameTest, NodeClickSelectsTheDepartmentAndRunsTheList)
{
    build(FrameDesign::paymentReview(), FrameCaptions::paymentReview());
    ASSERT_EQ(nodes().size(), 2);
    EXPECT_EQ(nodes().at(0)->text(0), QStringLiteral("01 总部"));
    EXPECT_EQ(nodes().at(1)->text(0), QStringLiteral("0101 财务部"));
    EXPECT_EQ(nodes().at(1)->parent(), nodes().at(0));
    EXPECT_TRUE(nodes().at(0)->isExpanded());
    // Two scripted list rows. After the query the grid holds the heading row plus these two.
    plugin->rows = {QString(), QString()};

    clickNode(nodes().at(1));
    EXPECT_EQ(frame->selectedDepartment().code, QStringLiteral("0101"));
    EXPECT_EQ(frame->selectedDepartment().name, QStringLiteral("财务部"));
    EXPECT_EQ(plugin->queries, 1);
    EXPECT_EQ(frame->grid()->rows(), 3);
    // The clicked node is painted with the highlight colour.
    EXPECT_EQ(nodes().at(1)->background(0).color(), QColor(0, 192, 192));

    // A click on another node repaints the first in the plain background.
    plugin->valid = false; // the validation stops the list: it stays empty
    clickNode(nodes().at(0));
    EXPECT_EQ(frame->selectedDepartment().code, QStringLiteral("01"));
    // The query count stays at 1 because validation stopped the list, and the grid is cleared back
    // to its heading row.
    EXPECT_EQ(plugin->queries, 1);
    EXPECT_EQ(frame->grid()->rows(), 1);
    EXPECT_EQ(nodes().at(0)->background(0).color(), QColor(0, 192, 192));
    EXPECT_NE(nodes().at(1)->background(0).color(), QColor(0, 192, 192));

    // A failing list query is reported and ends the click before the nodes
    // are repainted.
    plugin->valid = true;
    // With a scripted query failure the click shows the code and description in one prompt.
    plugin->failure = ListError{QStringLiteral("42"), QStringLiteral("连接中断")};
    clickNode(nodes().at(1));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("错误码: 42 错误描述: 连接中断")});
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("系统提示")});
    // The department is already taken from the click, but the repaint is skipped. Node 0 keeps the
    // highlight from the previous click.
    EXPECT_EQ(frame->selectedDepartment().code, QStringLiteral("0101"));
    EXPECT_EQ(nodes().at(0)->background(0).color(), QColor(0, 192, 192));
}

TEST_F(FrameTest, LocateWalksTheMatchesThenEnds)
{
    build(FrameDesign::paymentReview(), FrameCaptions::paymentReview());
    QPushButton *button = frame->locateButton();
    // Spaces around the text are ignored. Both department names contain the text, so the matches
    // are walked in tree order.
    frame->locateBox()->setText(QStringLiteral(" 部 "));
    button->click();
    EXPECT_EQ(frame->selectedDepartment().code, QStringLiteral("01"));
    EXPECT_EQ(button->text(), QStringLiteral("下一个"));
    button->click();
    EXPECT_EQ(frame->selectedDepartment().code, QStringLiteral("0101"));
    EXPECT_TRUE(nodes().at(1)->isSelected());
    EXPECT_TRUE(prompter.prompts.isEmpty());
    // The third click runs past the last match. It prompts, resets the button caption, clears the
    // selection and repaints both nodes white.
    button->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("定位结束！")});
    EXPECT_EQ(button->text(), QStringLiteral("查询"));
    EXPECT_FALSE(nodes().at(1)->isSelected());
    EXPECT_EQ(nodes().at(0)->background(0).color(), QColor(255, 255, 255));
    EXPECT_EQ(nodes().at(1)->background(0).color(), QColor(255, 255, 255));
    // Two queries: one for each match that was located.
    EXPECT_EQ(plugin->queries, 2);

    prompter.clear();
    frame->locateBox()->setText(QStringLiteral("仓库"));
    button->click();
    frame->locateBox()->setText(QStringLiteral("   "));
    button->click();
    // A text with no match and a blank text each give their own prompt, and the department
    // selection does not change.
    EXPECT_EQ(prompter.texts(), (QStringList{QStringLiteral("未能定位到您所查询的信息！"),
                                             QStringLiteral("请输入定位条件！")}));
    EXPECT_EQ(prompter.titles(),
              (QStringList{QStringLiteral("系统提示"), QStringLiteral("系统提示")}));
    EXPECT_EQ(frame->selectedDepartment().code, QStringLiteral("0101"));

    // A click in the box empties it and starts over.
    frame->locateBox()->setText(QStringLiteral("部"));
    button->click();
    EXPECT_EQ(button->text(), QStringLiteral("下一个"));
    // A click in the box empties it and resets the button, so the next search starts from the top.
    QTest::mouseClick(frame->locateBox(), Qt::LeftButton);
    EXPECT_EQ(frame->locateBox()->text(), QString());
    EXPECT_EQ(button->text(), QStringLiteral("查询"));
}

TEST_F(FrameTest, SelectAllHonoursTheWindowsRule)
{
    build(FrameDesign::transferStatus(), FrameCaptions::transferStatus());
    // Row 1 has no state and row 2 has a failed state, so the rule lets both be ticked. Rows 3 and
    // 4 have a final success state and are refused.
    plugin->rows = {QString(), QStringLiteral("B999 交易查询失败"),
                    QStringLiteral("2026-12-01 10:00支付成功"),
                    QStringLiteral("2026-12-01 10:00支付成功")};
    frame->listButton()->click();
    GridModel &g = *frame->grid();
    marks::setTicked(g, 3, true); // ticked before its final state came back
    // Ticking all marks rows 1 and 2, keeps row 3's earlier tick, and leaves row 4 unticked. A
    // tick is red and makes row 1 the current row.
    frame->selectAllBox()->click();
    EXPECT_EQ(g.text(1, 1), QStringLiteral("√"));
    EXPECT_EQ(g.textColor(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(g.text(2, 1), QStringLiteral("√"));
    EXPECT_EQ(g.text(3, 1), QStringLiteral("√"));
    EXPECT_EQ(g.text(4, 1), QString());
    EXPECT_EQ(frame->gridView()->row(), 1);
    // Unticking all clears rows 1 and 2 and turns them black. Row 3 keeps its tick because the
    // rule refuses changing it.
    frame->selectAllBox()->click();
    EXPECT_EQ(g.text(1, 1), QString());
    EXPECT_EQ(g.textColor(1, 1), QColor(0, 0, 0));
    EXPECT_EQ(g.text(2, 1), QString());
    EXPECT_EQ(g.text(3, 1), QStringLiteral("√"));
    EXPECT_EQ(marks::countTicked(g), 1);
}

TEST_F(FrameTest, SelectAllOnAnEmptyList)
{
    build(FrameDesign::arrivalQuery(), FrameCaptions::arrivalQuery());
    // On an empty list the box unchecks itself, unless the plugin asks for its state to be kept.
    frame->selectAllBox()->click();
    EXPECT_FALSE(frame->selectAllBox()->isChecked());
    plugin->keepsState = true; // the arrival window keeps the box's state
    frame->selectAllBox()->click();
    EXPECT_TRUE(frame->selectAllBox()->isChecked());
    EXPECT_EQ(frame->grid()->rows(), 1);
}

TEST_F(FrameTest, MarkClickTogglesAndDetailColumnOpens)
{
    build(FrameDesign::transferStatus(), FrameCaptions::transferStatus());
    plugin->rows = {QString(), QStringLiteral("2026-12-01 10:00支付成功")};
    frame->listButton()->click();
    GridModel &g = *frame->grid();
    clickCell(1, 1);
    EXPECT_EQ(g.text(1, 1), QStringLiteral("√"));
    EXPECT_EQ(g.textColor(1, 1), QColor(255, 0, 0));
    clickCell(1, 1);
    EXPECT_EQ(g.text(1, 1), QString());
    EXPECT_EQ(g.textColor(1, 1), QColor(0, 0, 0));
    // Row 2 has a success state, so the tick is refused, and the current cell stays on the clicked
    // cell.
    clickCell(2, 1); // refused by the rule: the click ends on the clicked cell
    EXPECT_EQ(g.text(2, 1), QString());
    EXPECT_EQ(frame->gridView()->row(), 2);
    EXPECT_EQ(frame->gridView()->col(), 1);
    clickCell(1, 1); // accepted: column 0 becomes current
    EXPECT_EQ(frame->gridView()->row(), 1);
    EXPECT_EQ(frame->gridView()->col(), 0);
    // This click unticks row 1 again.
    clickCell(1, 1);

    // A click in the view column opens the detail for that row's voucher.
    clickCell(1, 11);
    EXPECT_EQ(plugin->detailsOpened, 1);
    ASSERT_TRUE(frame->detailPanel()->isVisible());
    EXPECT_EQ(frame->detailPanel()->textBox(1)->text(), QStringLiteral("BX-7"));
    // A click in the mark column hides the panel again.
    clickCell(1, 1);
    EXPECT_FALSE(frame->detailPanel()->isVisible());
}

TEST_F(FrameTest, DoubleClickOnAnEmptyListOpensNothing)
{
    build(FrameDesign::transferStatus(), FrameCaptions::transferStatus());
    // A double click on an empty list, or a direct openDetail, opens nothing.
    QTest::mouseDClick(frame->gridView()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    frame->openDetail();
    EXPECT_EQ(plugin->detailsOpened, 0);
    EXPECT_FALSE(frame->detailPanel()->isVisible());

    plugin->rows = {QString()};
    frame->listButton()->click();
    // With a row present, a double click on an ordinary column opens the detail.
    clickCell(1, 3, true);
    EXPECT_EQ(plugin->detailsOpened, 1);
    EXPECT_TRUE(frame->detailPanel()->isVisible());
}

TEST_F(FrameTest, LoadFillsStatusBarDatesAndHidesIdentifierColumns)
{
    build(FrameDesign::transferStatus(), FrameCaptions::transferStatus());
    EXPECT_EQ(frame->statusPanel(1)->text(), QStringLiteral("操作员"));
    EXPECT_EQ(frame->statusPanel(2)->text(), QStringLiteral("李秀英"));
    EXPECT_EQ(frame->statusPanel(4)->text(), QStringLiteral("财务部"));
    EXPECT_EQ(frame->statusPanel(6)->text(), QStringLiteral("出纳"));
    EXPECT_EQ(frame->statusPanel(8)->text(), QStringLiteral("2026-12-15"));
    EXPECT_EQ(frame->statusPanel(9)->text(), QStringLiteral("09:30:00"));
    // Moving the fake clock 5 seconds ahead must show up in the time panel within 3 s, through the
    // frame's own refresh.
    clock.advance(5000);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return frame->statusPanel(9)->text() == QStringLiteral("09:30:05"); }, 3000));

    // The transfer window's default range runs from the first of the month to today.
    EXPECT_EQ(frame->startDate()->date(), QDate(2026, 12, 1));
    EXPECT_EQ(frame->endDate()->date(), QDate(2026, 12, 15));
    // The unnamed columns 12 to 14 have zero width and are hidden. The view column 11 stays
    // visible.
    for (int c : {12, 13, 14}) {
        EXPECT_EQ(frame->grid()->columnWidth(c), 0);
        EXPECT_TRUE(frame->gridView()->isColumnHidden(c));
    }
    EXPECT_FALSE(frame->gridView()->isColumnHidden(11));
    EXPECT_EQ(frame->grid()->alignment(0, 3), Qt::AlignCenter);

    // A start date after the end date fails the check and gives one prompt.
    frame->startDate()->setDate(QDate(2026, 12, 16));
    EXPECT_FALSE(frame->checkDateRange());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("开始日期不能大于结束日期！")});
}

TEST_F(FrameTest, UploadDatesGoBackOneMonth)
{
    build(FrameDesign::paymentUpload(), FrameCaptions::paymentUpload());
    // The upload window goes back one month to the same day: 2026-12-15 becomes 2026-11-15.
    EXPECT_EQ(frame->startDate()->date(), QDate(2026, 11, 15));
    EXPECT_EQ(frame->endDate()->date(), QDate(2026, 12, 15));
}

TEST_F(FrameTest, ArrangesOnResizeAndShowsItsLook)
{
    build(FrameDesign::transferStatus(), FrameCaptions::transferStatus());
    plugin->rows = {QString(), QStringLiteral("B999 交易查询失败"),
                    QStringLiteral("2026-12-01 10:00支付成功")};
    frame->listButton()->click();
    // The frame is resized to 5000 × 4000 twips converted to pixels, so the layout is computed
    // from twips.
    frame->resize(twips::toPx(5000), twips::toPx(4000));
    // The list pane keeps 15 twips to the window's right edge.
    const FrameGeometry &g = frame->geometry();
    EXPECT_EQ(g.listPane.left + g.listPane.width, twips::fromPx(frame->width()) - 15);
    // The list pane's widget geometry is the twips geometry converted back to pixels.
    EXPECT_EQ(frame->listPane()->geometry(),
              twips::rect(g.listPane.left, g.listPane.top, g.listPane.width, g.listPane.height));
    // Resized back to 1100 × 700 before the screenshot.
    frame->resize(1100, 700);
    saveScreenshot(frame.get(), QStringLiteral("list-frame-transfer-status"));
}

} // namespace

namespace {

TEST_F(FrameTest, FloatingPanelsCentreDragAndDisableThePanes)
{
    build(FrameDesign::transferStatus(), FrameCaptions::transferStatus());
    VoucherDetailPanel *panel = frame->detailPanel();
    panel->ShowVoucher(7);
    // The detail panel is centred with integer division on the frame's size.
    EXPECT_EQ(panel->pos(), QPoint((frame->width() - panel->width()) / 2,
                                   (frame->height() - panel->height()) / 2));
    // Dragged by its background: the point pressed stays under the pointer.
    const QPoint start = panel->pos();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(30, 20));
    QTest::mouseMove(panel, QPoint(70, 50));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(70, 50));
    // Pressing at (30, 20) and moving to (70, 50) shifts the panel by (40, 30).
    EXPECT_EQ(panel->pos(), start + QPoint(40, 30));
    QTest::mouseMove(panel, QPoint(90, 90)); // released: no more moving
    EXPECT_EQ(panel->pos(), start + QPoint(40, 30));

    QWidget processing;
    processing.resize(200, 150);
    // The processing panel is registered before it is shown.
    frame->addFloatingPanel(&processing);
    frame->showProcessingPanel(&processing);
    EXPECT_TRUE(processing.isVisible());
    // While it shows, the list pane, the button bar and the department pane are disabled, and the
    // top bar stays enabled.
    EXPECT_FALSE(frame->listPane()->isEnabled());
    EXPECT_FALSE(frame->buttonBar()->isEnabled());
    EXPECT_FALSE(frame->departmentPane()->isEnabled());
    EXPECT_TRUE(frame->topBar()->isEnabled());
    frame->hideProcessingPanel(&processing);
    EXPECT_TRUE(frame->listPane()->isEnabled());
    EXPECT_TRUE(frame->buttonBar()->isEnabled());
    // The local widget is taken out of the frame's children before it goes out of scope.
    processing.setParent(nullptr);
}

} // namespace
