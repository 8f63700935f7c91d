#pragma once
// The arithmetic that lays out a workflow window on every size change, in
// twips. No widget here: the frame applies the result to its controls.
#include <QString>

struct TwipRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipRect &) const = default;
};

// The fixed design sizes of one window kind.
struct FrameDesign
{
    bool twoPane = true;
    int topBarHeight = 0;
    int departmentPaneWidth = 0; // two-pane windows
    int treeTop = 0;             // two-pane windows: tree top inside the department pane
    int locateTop = 0;           // two-pane windows: top of the locate box and button
    int gridTop = 0;             // list grid top inside the list pane
    int secondGridTop = 0;       // the account transaction window's second grid; 0 when none
    int buttonBarHeight = 690;
    int statusBarHeight = 360;

    static FrameDesign paymentReview();
    static FrameDesign paymentUpload();
    static FrameDesign transferStatus();
    static FrameDesign arrivalQuery();
    static FrameDesign accountTransactions();
    static FrameDesign electronicReceipts();
};

// Where the arranged elements are. Each field keeps its previous value when
// the step that would set it cannot be applied.
struct FrameGeometry
{
    TwipRect departmentPane;
    TwipRect tree;
    TwipRect listPane;
    TwipRect listTitle; // inside the list pane
    TwipRect grid;      // inside the list pane
    TwipRect grid2;     // inside the list pane (second grid, when the design has one)
    TwipRect buttonBar;
    TwipRect exitButton; // inside the button bar
    // Left of the button whose left margin the exit button mirrors: the list
    // button in two-pane windows, "查询银行" in single-pane ones.
    int referenceButtonLeft = 0;
};

// Lays out a client area of W × H twips. A step whose result would have a
// negative width or height is skipped without a message and its element
// keeps its previous geometry; the following steps still run.
void ArrangeFrame(const FrameDesign &design, int W, int H, FrameGeometry &g);
