// The layout arithmetic of the workflow windows, in twips, as a table of
// named window sizes.
#include "FrameArrangement.h"

#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const TwipRect &r, std::ostream *os)
{
    *os << '{' << r.left << ", " << r.top << ", " << r.width << ", " << r.height << '}';
}

namespace {

// What the frame holds before the first arrangement: design places of the
// tree, the list title and the exit button.
FrameGeometry initial()
{
    FrameGeometry g;
    g.tree = {30, 1470, 4125, 1000};
    g.listPane = {135, 765, 7000, 3000};
    g.listTitle = {0, 45, 2000, 345};
    g.grid = {15, 420, 6000, 2000};
    g.grid2 = {15, 1755, 6000, 1000};
    g.exitButton = {0, 240, 1110, 345};
    g.referenceButtonLeft = 1440;
    return g;
}

struct Case
{
    const char *name;
    FrameDesign design;
    int W;
    int H;
    FrameGeometry expected;
};

FrameGeometry expect(std::initializer_list<std::pair<TwipRect FrameGeometry::*, TwipRect>> changes)
{
    FrameGeometry g = initial();
    for (const auto &[member, value] : changes)
        g.*member = value;
    return g;
}

class ArrangeFrameTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(ArrangeFrameTest, LaysOutTheWindow)
{
    const Case &c = GetParam();
    FrameGeometry g = initial();
    ArrangeFrame(c.design, c.W, c.H, g);
    EXPECT_EQ(g.departmentPane, c.expected.departmentPane);
    EXPECT_EQ(g.tree, c.expected.tree);
    EXPECT_EQ(g.listPane, c.expected.listPane);
    EXPECT_EQ(g.listTitle, c.expected.listTitle);
    EXPECT_EQ(g.grid, c.expected.grid);
    EXPECT_EQ(g.grid2, c.expected.grid2);
    EXPECT_EQ(g.buttonBar, c.expected.buttonBar);
    EXPECT_EQ(g.exitButton, c.expected.exitButton);
}

using G = FrameGeometry;
INSTANTIATE_TEST_SUITE_P(
    Windows, ArrangeFrameTest,
    ::testing::Values(
        // The worked example: department pane 2875 high, list pane 4850 × 2185,
        // grid 4760 wide, button bar at 2950; exit button mirrors the list button.
        Case{"TransferStatus5000x4000", FrameDesign::transferStatus(), 5000, 4000,
             expect({{&G::departmentPane, {15, 765, 120, 2875}},
                     {&G::tree, {30, 1470, 4125, 2875 - 1470 - 90}},
                     {&G::listPane, {135, 765, 4850, 2185}},
                     {&G::listTitle, {1425, 45, 2000, 345}},
                     {&G::grid, {15, 420, 4760, 2185 - 420 - 60}},
                     {&G::buttonBar, {135, 2950, 4850, 690}},
                     {&G::exitButton, {4850 - 1440 - 1110, 240, 1110, 345}}})},
        // Too low for the tree and the list pane: those steps are skipped and
        // keep the old geometry, the later steps still run with it.
        Case{"TransferStatusTooLow", FrameDesign::transferStatus(), 6000, 1500,
             expect({{&G::departmentPane, {15, 765, 120, 375}},
                     {&G::listTitle, {2500, 45, 2000, 345}},
                     {&G::grid, {15, 420, 6910, 3000 - 420 - 60}},
                     {&G::buttonBar, {135, 450, 7000, 690}},
                     {&G::exitButton, {7000 - 1440 - 1110, 240, 1110, 345}}})},
        // Too narrow for the list pane: its width would be negative.
        Case{"ReviewTooNarrow", FrameDesign::paymentReview(), 4000, 8000,
             expect({{&G::departmentPane, {15, 660, 4305, 6980}},
                     {&G::tree, {30, 1140, 4125, 6980 - 1140 - 90}},
                     {&G::listTitle, {2500, 45, 2000, 345}},
                     {&G::grid, {15, 435, 6910, 3000 - 435 - 60}},
                     {&G::buttonBar, {4320, 8000 - 360 - 690, 7000, 690}},
                     {&G::exitButton, {7000 - 1440 - 1110, 240, 1110, 345}}})},
        Case{"AccountTransactionsTwoGrids", FrameDesign::accountTransactions(), 9000, 6000,
             expect({{&G::listPane, {60, 855, 8820, 4095}},
                     {&G::listTitle, {3410, 45, 2000, 345}},
                     {&G::grid, {15, 420, 8730, 2000}},
                     {&G::grid2, {15, 1755, 8730, 4095 - 1755 - 60}},
                     {&G::buttonBar, {60, 4950, 8820, 690}},
                     {&G::exitButton, {8820 - 1440 - 1110, 240, 1110, 345}}})},
        Case{"ReceiptsSinglePane", FrameDesign::electronicReceipts(), 9000, 6000,
             expect({{&G::listPane, {60, 660, 8820, 4290}},
                     {&G::listTitle, {3410, 45, 2000, 345}},
                     {&G::grid, {15, 420, 8730, 4290 - 420 - 60}},
                     {&G::buttonBar, {60, 4950, 8820, 690}},
                     {&G::exitButton, {8820 - 1440 - 1110, 240, 1110, 345}}})}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
