#pragma once
// The frame every workflow window is built on: top bar, department pane with
// tree and locate box (two-pane windows), list pane with the list grid and the
// select-all box, button bar, status bar with a live date and time, and the
// panels that float over the list. It arranges itself on every size change
// (ArrangeFrame) and handles the tree, the locate box, the tick marks and the
// opening of the voucher detail; the window plugs in the rest through a
// VoucherListPlugin.
#include "FrameArrangement.h"
#include "VoucherListPlugin.h"

#include <QWidget>

class Clock;
class Database;
class GridModel;
class GridView;
class PanelDragger;
class Prompter;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class VoucherDetailPanel;
struct SessionUser;

// The texts of one window kind, and how its dates start.
struct FrameCaptions
{
    enum class Dates {
        None,
        OneDateToday,        // review: one date, today
        MonthBackToToday,    // upload: today one calendar month back … today
        FirstOfMonthToToday, // transfer status, arrival: the first of the month … today
    };
    QString windowCaption;
    QString title;
    QString dateRangeLabel;
    QString listTitle;
    QString selectAll;    // empty: the window has no select-all box
    QString listButton;   // the button at the left of the bar
    QString actionButton; // the second button; empty when none
    Dates dates = Dates::None;
    int hiddenColumns = 0; // trailing identifier columns of the list grid

    static FrameCaptions paymentReview();
    static FrameCaptions paymentUpload();
    static FrameCaptions transferStatus();
    static FrameCaptions arrivalQuery();
};

struct SelectedDepartment
{
    QString code;
    QString name;
};

class VoucherListFrame : public QWidget
{
    Q_OBJECT
public:
    VoucherListFrame(const FrameDesign &design, const FrameCaptions &captions,
                     const SessionUser &user, Database &db, Prompter &prompter, Clock &clock,
                     QWidget *parent = nullptr);
    ~VoucherListFrame() override;

    // The window's pieces: its list query, validation and tick rule. Not owned.
    void setPlugin(VoucherListPlugin *plugin) { m_plugin = plugin; }
    // The detail panel floating over the list (two-pane windows); owned by
    // the frame from now on.
    void setDetailPanel(VoucherDetailPanel *panel);
    VoucherDetailPanel *detailPanel() const { return m_detail; }

    // The load steps that belong to the frame: status bar texts, dates,
    // empty locate box, list grid cut back to its heading (headings centred,
    // identifier columns hidden), empty detail lines, the department tree.
    void loadWindow();

    // Lays the window out after its design (run on every size change).
    void ArrangeFrame();
    const FrameGeometry &geometry() const { return m_geometry; }
    const FrameDesign &design() const { return m_design; }

    // Builds the department tree (two-pane windows).
    void LoadDepartmentTree();
    void LocateDepartment();
    SelectedDepartment selectedDepartment() const { return m_selected; }
    // The list button: the window's validation, then its list query with the busy pointer.
    void listButtonAction();
    // Fits columns 0 … lastCol of the list grid to the texts of one row
    // (margin 90 twips, 190 in the single-pane windows).
    void FitColumnsToRow(int row, int lastCol);
    // Opens the voucher detail of the current row.
    void openDetail();
    // The date range test of the transfer status and arrival windows:
    // "开始日期不能大于结束日期！" and focus to the start date when it fails.
    bool checkDateRange();

    // A panel that floats over the list: centred when shown, dragged by its background.
    void addFloatingPanel(QWidget *panel);
    // Shows the processing panel: department pane, list pane and button bar
    // are disabled until hideProcessingPanel().
    void showProcessingPanel(QWidget *panel);
    void hideProcessingPanel(QWidget *panel);
    void setPanesEnabled(bool enabled);

    // Closes the window the frame belongs to.
    void exitWindow();

    QWidget *topBar() const { return m_topBar; }
    QWidget *departmentPane() const { return m_departmentPane; }
    QWidget *listPane() const { return m_listPane; }
    QWidget *buttonBar() const { return m_buttonBar; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *dateRangeLabel() const { return m_dateLabel; }
    QDateEdit *startDate() const { return m_startDate; }
    QDateEdit *endDate() const { return m_endDate; } // null with one date
    QLabel *listTitle() const { return m_listTitle; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QLineEdit *locateBox() const { return m_locateBox; }
    QPushButton *locateButton() const { return m_locateButton; }
    QTreeWidget *tree() const { return m_tree; }
    GridModel *grid() const { return m_grid; }
    GridView *gridView() const { return m_gridView; }
    // The second grid of the account transaction window (null otherwise).
    GridModel *grid2() const { return m_grid2; }
    GridView *gridView2() const { return m_gridView2; }
    QPushButton *listButton() const { return m_listButton; }
    QPushButton *actionButton() const { return m_actionButton; }
    QPushButton *exitButton() const { return m_exitButton; }
    // The button whose left margin the exit button mirrors (the list button in
    // two-pane windows; single-pane windows name their "查询银行").
    void setReferenceButton(QPushButton *button);
    QStatusBar *statusBar() const { return m_statusBar; }
    // Status bar panels 1 … 9.
    QLabel *statusPanel(int i) const;

    // Places a child widget at a rectangle given in twips.
    static void place(QWidget *w, const TwipRect &r);
    static void place(QWidget *w, int left, int top, int width, int height);

Q_SIGNALS:
    void departmentClicked(const SelectedDepartment &department);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildTopBar();
    void buildDepartmentPane();
    void buildListPane();
    void buildButtonBar();
    void buildStatusBar();
    void updateClock();
    void onNodeClicked(QTreeWidgetItem *item);
    void onLocateBoxClicked();
    void onSelectAllClicked(bool ticked);
    void onListClicked(int row, int col);
    void onListDoubleClicked(int row, int col);
    void reportListError(const ListError &error);
    QList<QTreeWidgetItem *> nodesInOrder() const;

    FrameDesign m_design;
    FrameCaptions m_captions;
    const SessionUser &m_user;
    Database &m_db;
    Prompter &m_prompter;
    Clock &m_clock;
    VoucherListPlugin *m_plugin = nullptr;
    FrameGeometry m_geometry;
    SelectedDepartment m_selected;
    QList<QTreeWidgetItem *> m_nodes; // in the order they were added: the node indices
    class DepartmentLocator *m_locator;
    PanelDragger *m_dragger;

    QWidget *m_topBar;
    QWidget *m_departmentPane = nullptr;
    QWidget *m_listPane;
    QWidget *m_buttonBar;
    QLabel *m_title;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_toLabel = nullptr;
    QDateEdit *m_startDate = nullptr;
    QDateEdit *m_endDate = nullptr;
    QLabel *m_listTitle;
    QCheckBox *m_selectAll = nullptr;
    QLineEdit *m_locateBox = nullptr;
    QPushButton *m_locateButton = nullptr;
    QTreeWidget *m_tree = nullptr;
    GridModel *m_grid;
    GridView *m_gridView;
    GridModel *m_grid2 = nullptr;
    GridView *m_gridView2 = nullptr;
    QPushButton *m_listButton;
    QPushButton *m_actionButton = nullptr;
    QPushButton *m_exitButton;
    QPushButton *m_referenceButton;
    QStatusBar *m_statusBar;
    QList<QLabel *> m_panels;
    QTimer *m_clockTimer;
    VoucherDetailPanel *m_detail = nullptr;
};
