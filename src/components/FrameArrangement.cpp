/*
 * Holds the design constants of each workflow window kind and the layout arithmetic, in twips. The
 * transfer-status and arrival-query designs start from payment-upload and change only the tree and
 * locate tops. ArrangeFrame runs its steps in a fixed order. Later steps read fields that earlier
 * steps wrote (departmentPane, listPane, grid, buttonBar), so a skipped step leaves later ones
 * working from the previous values.
 */
#include "FrameArrangement.h"

FrameDesign FrameDesign::paymentReview()
{
    FrameDesign d;
    d.topBarHeight = 660;
    d.departmentPaneWidth = 4305;
    d.treeTop = 1140;
    d.locateTop = 690;
    d.gridTop = 435;
    return d;
}

FrameDesign FrameDesign::paymentUpload()
{
    FrameDesign d;
    d.topBarHeight = 765;
    d.departmentPaneWidth = 120;
    d.treeTop = 1515;
    d.locateTop = 1065;
    d.gridTop = 420;
    return d;
}

FrameDesign FrameDesign::transferStatus()
{
    FrameDesign d = paymentUpload();
    d.treeTop = 1470;
    d.locateTop = 795;
    return d;
}

FrameDesign FrameDesign::arrivalQuery()
{
    FrameDesign d = paymentUpload();
    d.treeTop = 1485;
    d.locateTop = 1035;
    return d;
}

FrameDesign FrameDesign::accountTransactions()
{
    FrameDesign d;
    d.twoPane = false;
    d.topBarHeight = 855;
    d.gridTop = 420;
    d.secondGridTop = 1755;
    return d;
}

FrameDesign FrameDesign::electronicReceipts()
{
    FrameDesign d;
    d.twoPane = false;
    d.topBarHeight = 660;
    d.gridTop = 420;
    return d;
}

namespace {
// One step: applied only when its sizes are possible.
bool apply(TwipRect &target, const TwipRect &value)
{
    // Zero sizes are accepted. Only negative ones skip the step.
    if (value.width < 0 || value.height < 0)
        return false;
    target = value;
    return true;
}
} // namespace

void ArrangeFrame(const FrameDesign &d, int W, int H, FrameGeometry &g)
{
    const int T = d.topBarHeight;
    const int S = d.statusBarHeight;
    const int B = d.buttonBarHeight;
    if (d.twoPane) {
        const int D = d.departmentPaneWidth;
        // The department pane runs from the top bar down to the status bar, 15 twips from the left
        // edge.
        apply(g.departmentPane, {15, T, D, H - T - S});
        // The tree keeps its width and fills the pane below treeTop, leaving 90 at the bottom.
        apply(g.tree, {30, d.treeTop, g.tree.width, g.departmentPane.height - d.treeTop - 90});
        // For W=12000, H=9000 with D=4305, T=660, S=360 and B=690, the list pane is {4320, 660,
        // 7665, 7290}.
        apply(g.listPane, {15 + D, T, W - D - 30, H - T - S - B});
        // The title is centred horizontally and keeps its top and size. A title wider than the
        // pane gets a negative left, which apply allows.
        apply(g.listTitle, {(g.listPane.width - g.listTitle.width) / 2, g.listTitle.top,
                            g.listTitle.width, g.listTitle.height});
        apply(g.grid,
              {15, d.gridTop, g.listPane.width - 30 - 60, g.listPane.height - d.gridTop - 60});
        apply(g.buttonBar, {15 + D, H - S - B, g.listPane.width, B});
    } else {
        // The single-pane list starts 60 from the left and is W − 180 wide, leaving 120 on the
        // right.
        apply(g.listPane, {60, T, W - 3 * 60, H - T - S - B});
        apply(g.listTitle, {(g.listPane.width - g.listTitle.width) / 2, g.listTitle.top,
                            g.listTitle.width, g.listTitle.height});
        if (d.secondGridTop > 0) {
            // With a second grid, the first keeps its height and the second fills the pane below
            // secondGridTop.
            apply(g.grid, {15, d.gridTop, g.listPane.width - 90, g.grid.height});
            apply(g.grid2,
                  {15, d.secondGridTop, g.grid.width, g.listPane.height - d.secondGridTop - 60});
        } else {
            apply(g.grid,
                  {15, d.gridTop, g.listPane.width - 90, g.listPane.height - d.gridTop - 60});
        }
        apply(g.buttonBar, {g.listPane.left, H - S - B, g.listPane.width, B});
    }
    // The exit button's right margin equals referenceButtonLeft. With a bar 7665 wide, reference
    // 120 and button width 1200, its left is 6345.
    apply(g.exitButton, {g.buttonBar.width - g.referenceButtonLeft - g.exitButton.width,
                         g.exitButton.top, g.exitButton.width, g.exitButton.height});
}
