/*
 * Hosts the voucher list windows: a top bar with the title and date range, an optional department
 * tree pane, a list pane with the grid and a select-all box, a button bar, and a status bar with a
 * clock. Geometry is kept in twips. The constructor builds the parts, and ArrangeFrame recomputes
 * the layout from the current size on every resize through the free function ::ArrangeFrame, which
 * fills m_geometry. List queries, mark rules and what happens before the detail opens are left to
 * m_plugin. The detail panel comes in through setDetailPanel. loadWindow must run before use to
 * fill the user panels, the dates and the department tree.
 */
#include "VoucherListFrame.h"

#include "BusyCursor.h"
#include "Clock.h"
#include "ComponentIcons.h"
#include "Database.h"
#include "DepartmentTree.h"
#include "FloatingPanel.h"
#include "GridModel.h"
#include "GridView.h"
#include "ListMarks.h"
#include "Prompter.h"
#include "SessionUser.h"
#include "Twips.h"
#include "VoucherDetailPanel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Caption of every message box this window shows.
const QString kSystemPrompt = QStringLiteral("系统提示");

// Button bar of the two-pane windows: buttons 1305 × 345 at top 240, the list
// button at 1440, the second button at 3750, "退出" 1110 wide.
constexpr int ButtonTop = 240;
constexpr int ButtonHeight = 345;
constexpr int ButtonWidth = 1305;
constexpr int ListButtonLeft = 1440;
constexpr int ActionButtonLeft = 3750;
constexpr int ExitButtonWidth = 1110;

// A click in the locate box resets the search, as the window's own handler does.
class ClickFilter : public QObject
{
public:
    // The callback runs before the box handles the press.
    ClickFilter(QObject *parent, std::function<void()> onClick)
        : QObject(parent), m_onClick(std::move(onClick))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_onClick();
        // Returning false lets the click reach the box, so it still takes focus and places the
        // cursor.
        return false;
    }

private:
    std::function<void()> m_onClick;
};
} // namespace

FrameCaptions FrameCaptions::paymentReview()
{
    FrameCaptions c;
    c.windowCaption = QStringLiteral("报销支付清单审核");
    c.title = QStringLiteral("报销支付清单审核");
    c.dateRangeLabel = QStringLiteral("财务支付确认截止日期");
    c.listTitle = QStringLiteral("报销支付清单列表");
    c.selectAll = QStringLiteral("全部支付");
    c.listButton = QStringLiteral("清单列表");
    c.actionButton = QStringLiteral("同意支付");
    c.dates = Dates::OneDateToday;
    // hiddenColumns is the number of trailing grid columns that loadWindow hides.
    c.hiddenColumns = 2;
    return c;
}

FrameCaptions FrameCaptions::paymentUpload()
{
    FrameCaptions c;
    c.windowCaption = QStringLiteral("报销支付数据上传银行");
    c.title = QStringLiteral("报销支付数据上传");
    c.dateRangeLabel = QStringLiteral("支付清单审核日期范围");
    c.listTitle = QStringLiteral("报销支付清单上传银行列表");
    c.selectAll = QStringLiteral("全部上传");
    c.listButton = QStringLiteral("上传列表");
    c.actionButton = QStringLiteral("上传银行");
    c.dates = Dates::MonthBackToToday;
    c.hiddenColumns = 5;
    return c;
}

FrameCaptions FrameCaptions::transferStatus()
{
    FrameCaptions c;
    c.windowCaption = QStringLiteral("转账交易状态查询");
    c.title = QStringLiteral("转账交易状态查询");
    c.dateRangeLabel = QStringLiteral("转账交易上传日期范围");
    c.listTitle = QStringLiteral("转账交易银行处理状态列表");
    c.selectAll = QStringLiteral("全部查询");
    c.listButton = QStringLiteral("查询列表");
    c.actionButton = QStringLiteral("查询银行");
    c.dates = Dates::FirstOfMonthToToday;
    c.hiddenColumns = 3;
    return c;
}

FrameCaptions FrameCaptions::arrivalQuery()
{
    // The arrival query keeps the transfer status dates, buttons and hidden columns, and changes
    // only its captions.
    FrameCaptions c = transferStatus();
    c.windowCaption = QStringLiteral("到账查询");
    c.title = QStringLiteral("转账交易到账查询");
    c.listTitle = QStringLiteral("转账交易到账查询列表");
    return c;
}

// The list button is the reference button until setReferenceButton names another one. The build
// order puts the department pane, when there is one, before the list pane. The starting size of
// 15360 × 9000 twips is 1024 × 600 pixels at 96 dpi.
VoucherListFrame::VoucherListFrame(const FrameDesign &design, const FrameCaptions &captions,
                                   const SessionUser &user, Database &db, Prompter &prompter,
                                   Clock &clock, QWidget *parent)
    : QWidget(parent), m_design(design), m_captions(captions), m_user(user), m_db(db),
      m_prompter(prompter), m_clock(clock), m_locator(new DepartmentLocator),
      m_dragger(new PanelDragger(this)), m_topBar(new QWidget(this)), m_listPane(new QWidget(this)),
      m_buttonBar(new QWidget(this)), m_title(new QLabel(m_topBar)),
      m_listTitle(new QLabel(m_listPane)), m_grid(new GridModel(2, this)),
      m_gridView(new GridView(m_listPane)), m_listButton(new QPushButton(m_buttonBar)),
      m_exitButton(new QPushButton(m_buttonBar)), m_referenceButton(m_listButton),
      m_statusBar(new QStatusBar(this)), m_clockTimer(new QTimer(this))
{
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setWindowTitle(captions.windowCaption);
    buildTopBar();
    if (design.twoPane)
        buildDepartmentPane();
    buildListPane();
    buildButtonBar();
    buildStatusBar();
    resize(twips::toPx(15360), twips::toPx(9000));
}

VoucherListFrame::~VoucherListFrame()
{
    // The locator is a plain pointer owned by this window, so it is deleted here; the widgets go
    // with their Qt parents.
    delete m_locator;
}

void VoucherListFrame::place(QWidget *w, const TwipRect &r)
{
    w->setGeometry(twips::rect(r.left, r.top, r.width, r.height));
}

void VoucherListFrame::place(QWidget *w, int left, int top, int width, int height)
{
    place(w, TwipRect{left, top, width, height});
}

void VoucherListFrame::buildTopBar()
{
    const int T = m_design.topBarHeight;
    QFont tf = m_title->font();
    tf.setPointSize(15);
    tf.setBold(true);
    m_title->setFont(tf);
    m_title->setText(m_captions.title);
    m_title->setStyleSheet(QStringLiteral("color:rgb(0,84,147);"));
    // (T − 480) / 2 centres the 480-twip title in the top bar.
    place(m_title, 240, (T - 480) / 2, 5200, 480);
    // With no dates, m_dateLabel, m_startDate and m_endDate stay null, and loadWindow takes the
    // matching case, which touches none of them.
    if (m_captions.dates == FrameCaptions::Dates::None)
        return;
    const int top = (T - 345) / 2;
    m_dateLabel = new QLabel(m_captions.dateRangeLabel, m_topBar);
    m_dateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(m_dateLabel, 5520, top, 2400, 345);
    m_startDate = new QDateEdit(m_topBar);
    m_startDate->setCalendarPopup(true);
    m_startDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    place(m_startDate, 8010, top, 1650, 345);
    // A single date leaves m_endDate null, which is why checkDateRange checks both editors.
    if (m_captions.dates == FrameCaptions::Dates::OneDateToday)
        return;
    m_toLabel = new QLabel(QStringLiteral("至"), m_topBar);
    m_toLabel->setAlignment(Qt::AlignCenter);
    place(m_toLabel, 9660, top, 360, 345);
    m_endDate = new QDateEdit(m_topBar);
    m_endDate->setCalendarPopup(true);
    m_endDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    place(m_endDate, 10020, top, 1650, 345);
}

void VoucherListFrame::buildDepartmentPane()
{
    m_departmentPane = new QWidget(this);
    const int locateTop = m_design.locateTop;
    auto *choose = new QLabel(QStringLiteral("选择报销部门"), m_departmentPane);
    // qMax keeps the caption's top at 0 or more when the locate row sits near the top of the pane.
    place(choose, 120, qMax(0, locateTop - 390), 3000, 345);
    auto *locateLabel = new QLabel(QStringLiteral("部门定位"), m_departmentPane);
    place(locateLabel, 135, locateTop, 750, 345);
    m_locateBox = new QLineEdit(m_departmentPane);
    place(m_locateBox, 885, locateTop, 2400, 375);
    m_locateButton = new QPushButton(QStringLiteral("查询"), m_departmentPane);
    place(m_locateButton, 3315, locateTop, 885, 345);
    m_tree = new QTreeWidget(m_departmentPane);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    {
        // The chosen department keeps its colours when the focus moves on to the list.
        QPalette p = m_tree->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 192, 192));
        // The inactive highlighted text takes the normal text colour, so the selection stays
        // readable on the cyan.
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::Text));
        m_tree->setPalette(p);
    }
    // This starting rectangle is kept in m_geometry so that ::ArrangeFrame can resize the tree
    // from it.
    m_geometry.tree = {30, m_design.treeTop, 4125, 3000};
    place(m_tree, m_geometry.tree);
    if (m_design.departmentPaneWidth < 885) {
        // In the narrow pane only a sliver of the tree shows; the locate
        // controls lie beyond its edge and stay out of the keyboard's way.
        for (QWidget *w :
             {static_cast<QWidget *>(m_locateBox), static_cast<QWidget *>(m_locateButton)})
            w->setFocusPolicy(Qt::NoFocus);
    }
    // The filter is parented to this window and so lives as long as the window does.
    m_locateBox->installEventFilter(new ClickFilter(this, [this] { onLocateBoxClicked(); }));
    connect(m_locateButton, &QPushButton::clicked, this, &VoucherListFrame::LocateDepartment);
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { onNodeClicked(item); });
}

void VoucherListFrame::buildListPane()
{
    QFont lf = m_listTitle->font();
    lf.setPointSize(11);
    lf.setBold(true);
    m_listTitle->setFont(lf);
    m_listTitle->setText(m_captions.listTitle);
    m_listTitle->setAlignment(Qt::AlignCenter);
    const int titleWidth =
        twips::fromPx(QFontMetrics(lf).horizontalAdvance(m_captions.listTitle)) + 240;
    // The title row is centred in the space above the grid: with gridTop 900 it starts at (900 −
    // 345) / 2 = 277 twips.
    const int rowTop = qMax(0, (m_design.gridTop - 345) / 2);
    m_geometry.listTitle = {0, rowTop, titleWidth, 345};
    place(m_listTitle, m_geometry.listTitle);
    // Without a select-all caption, m_selectAll stays null and no handler is connected.
    if (!m_captions.selectAll.isEmpty()) {
        m_selectAll = new QCheckBox(m_captions.selectAll, m_listPane);
        place(m_selectAll, 60, rowTop, 1500, 345);
        connect(m_selectAll, &QCheckBox::clicked, this, &VoucherListFrame::onSelectAllClicked);
    }
    m_gridView->setGrid(m_grid);
    connect(m_gridView, &GridView::cellClicked, this, &VoucherListFrame::onListClicked);
    connect(m_gridView, &GridView::cellDoubleClicked, this, &VoucherListFrame::onListDoubleClicked);
    // A second grid exists only when secondGridTop is positive. The first grid then ends 120 twips
    // above it.
    if (m_design.secondGridTop > 0) {
        m_grid2 = new GridModel(2, this);
        m_gridView2 = new GridView(m_listPane);
        m_gridView2->setGrid(m_grid2);
        m_geometry.grid = {15, m_design.gridTop, 3000,
                           m_design.secondGridTop - m_design.gridTop - 120};
    }
}

void VoucherListFrame::buildButtonBar()
{
    m_listButton->setText(m_captions.listButton);
    place(m_listButton, ListButtonLeft, ButtonTop, ButtonWidth, ButtonHeight);
    if (!m_captions.actionButton.isEmpty()) {
        m_actionButton = new QPushButton(m_captions.actionButton, m_buttonBar);
        place(m_actionButton, ActionButtonLeft, ButtonTop, ButtonWidth, ButtonHeight);
    }
    m_exitButton->setText(QStringLiteral("退出"));
    // The exit button's rectangle and the reference button's left edge are stored so
    // ::ArrangeFrame can place the exit button from them on each resize.
    m_geometry.exitButton = {6000, ButtonTop, ExitButtonWidth, ButtonHeight};
    m_geometry.referenceButtonLeft = ListButtonLeft;
    place(m_exitButton, m_geometry.exitButton);
    // An empty caption hides the list button, but its click stays connected.
    if (m_captions.listButton.isEmpty())
        m_listButton->hide();
    connect(m_listButton, &QPushButton::clicked, this, &VoucherListFrame::listButtonAction);
    connect(m_exitButton, &QPushButton::clicked, this, &VoucherListFrame::exitWindow);
}

void VoucherListFrame::setReferenceButton(QPushButton *button)
{
    m_referenceButton = button;
    // The button's current pixel position is turned back into twips so the next layout starts from
    // where the button actually is.
    m_geometry.referenceButtonLeft = twips::fromPx(button->x());
    ArrangeFrame();
}

void VoucherListFrame::buildStatusBar()
{
    m_statusBar->setSizeGripEnabled(false);
    const QStringList fixed = {QStringLiteral("操作员"),
                               QString(),
                               QStringLiteral("部门"),
                               QString(),
                               QStringLiteral("岗位"),
                               QString(),
                               QString(),
                               QString(),
                               QString()};
    for (int i = 0; i < 9; ++i) {
        auto *panel = new QLabel(fixed.at(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAlignment(Qt::AlignCenter);
        // Panels 8 and 9 (date and time) get 1440 twips, the caption panels at even indexes 720,
        // and the value panels 1200. Panel 7 also takes the spare width through its stretch factor
        // of 1.
        panel->setMinimumWidth(twips::toPx(i >= 7 ? 1440 : i % 2 == 0 ? 720 : 1200));
        m_statusBar->addWidget(panel, i == 6 ? 1 : 0);
        m_panels.append(panel);
    }
    // The status bar keeps its date and time panels current by itself.
    connect(m_clockTimer, &QTimer::timeout, this, &VoucherListFrame::updateClock);
    m_clockTimer->start(1000);
    // Filling the clock at once keeps it from showing empty for the first second.
    updateClock();
}

void VoucherListFrame::updateClock()
{
    const QDateTime now = m_clock.now();
    m_panels.at(7)->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    m_panels.at(8)->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

QLabel *VoucherListFrame::statusPanel(int i) const
{
    // Panels are numbered from 1; 0 or a number past the last panel gives null.
    return i >= 1 && i <= m_panels.size() ? m_panels.at(i - 1) : nullptr;
}

void VoucherListFrame::setDetailPanel(VoucherDetailPanel *panel)
{
    m_detail = panel;
    panel->setParent(this);
    panel->hide();
    addFloatingPanel(panel);
    // The ID is read from the hidden last column of the current row; with no row selected it is 0.
    panel->setVoucherIdSource([this] {
        const int r = m_gridView->row();
        return r >= 1 ? m_grid->text(r, m_grid->cols() - 1).toInt() : 0;
    });
}

void VoucherListFrame::loadWindow()
{
    // Indexes 1, 3 and 5 are the value panels after the 操作员, 部门 and 岗位 captions.
    m_panels.at(1)->setText(m_user.姓名);
    m_panels.at(3)->setText(m_user.职能部门名称);
    m_panels.at(5)->setText(m_user.岗位名称);
    const QDate today = m_clock.now().date();
    switch (m_captions.dates) {
    case FrameCaptions::Dates::None:
        break;
    case FrameCaptions::Dates::OneDateToday:
        m_startDate->setDate(today);
        break;
    case FrameCaptions::Dates::MonthBackToToday:
        m_startDate->setDate(today.addMonths(-1));
        m_endDate->setDate(today);
        break;
    case FrameCaptions::Dates::FirstOfMonthToToday:
        m_startDate->setDate(QDate(today.year(), today.month(), 1));
        m_endDate->setDate(today);
        break;
    }
    if (m_locateBox)
        m_locateBox->clear();
    m_grid->beginUpdate();
    m_grid->clearToHeading();
    m_grid->centreHeadings();
    // The last hiddenColumns columns get width 0, never more than the grid has: with 5 hidden in a
    // 12-column grid, columns 7 to 11 disappear.
    for (int i = 1; i <= m_captions.hiddenColumns && i <= m_grid->cols(); ++i)
        m_grid->setColumnWidth(m_grid->cols() - i, 0);
    m_grid->endUpdate();
    if (m_detail) {
        m_detail->hide();
        m_detail->resetLines();
    }
    // Only a two-pane window has a tree to load.
    if (m_tree)
        LoadDepartmentTree();
    // The layout runs last so the panes match the window's current size.
    ArrangeFrame();
}

void VoucherListFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ArrangeFrame();
}

void VoucherListFrame::ArrangeFrame()
{
    const int W = twips::fromPx(width());
    const int H = twips::fromPx(height());
    // The title's width is read back from the widget, so ::ArrangeFrame works from its present
    // width.
    m_geometry.listTitle.width = twips::fromPx(m_listTitle->width());
    ::ArrangeFrame(m_design, W, H, m_geometry);
    place(m_topBar, 0, 0, W, m_design.topBarHeight);
    if (m_departmentPane) {
        place(m_departmentPane, m_geometry.departmentPane);
        place(m_tree, m_geometry.tree);
    }
    place(m_listPane, m_geometry.listPane);
    place(m_listTitle, m_geometry.listTitle);
    place(m_gridView, m_geometry.grid);
    if (m_gridView2)
        place(m_gridView2, m_geometry.grid2);
    place(m_buttonBar, m_geometry.buttonBar);
    place(m_exitButton, m_geometry.exitButton);
    const int S = m_design.statusBarHeight;
    place(m_statusBar, 0, H - S, W, S);
}

void VoucherListFrame::LoadDepartmentTree()
{
    QString error;
    const QList<DepartmentRecord> records = LoadDepartmentRecords(m_db, m_user, &error);
    // A read error is reported, but the tree is still built from whatever records came back.
    if (!error.isEmpty())
        m_prompter.inform(kSystemPrompt,
                          QStringLiteral("部门读取失败！") + QStringLiteral("\r\n") + error);
    const QList<DepartmentNode> nodes = BuildDepartmentNodes(records, m_user.specialReview);
    m_tree->clear();
    m_nodes.clear();
    QHash<QString, QTreeWidgetItem *> byKey;
    const QIcon top = icons::topDepartment();
    const QIcon child = icons::childDepartment();
    for (const DepartmentNode &n : nodes) {
        // A parent is found only when it came earlier in the node order; an unknown or empty
        // parent key makes the node a top-level item.
        QTreeWidgetItem *parent = byKey.value(n.parentKey);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, n.text);
        item->setData(0, Qt::UserRole, n.key);
        item->setIcon(0, n.image == 0 ? top : child);
        byKey.insert(n.key, item);
        m_nodes.append(item);
    }
    // The first node is expanded only when there is more than one node.
    if (m_nodes.size() > 1)
        m_nodes.first()->setExpanded(true);
}

QList<QTreeWidgetItem *> VoucherListFrame::nodesInOrder() const
{
    return m_nodes;
}

void VoucherListFrame::onNodeClicked(QTreeWidgetItem *item)
{
    if (m_nodes.isEmpty() || !item)
        return;
    const QString text = item->text(0);
    // The node text is split at its first blank: "101 财务处" gives the code "101" and the name
    // "财务处". Text without a blank becomes the code, with an empty name.
    const int blank = int(text.indexOf(u' '));
    m_selected.code = blank < 0 ? text : text.left(blank);
    m_selected.name = blank < 0 ? QString() : text.mid(blank + 1);
    Q_EMIT departmentClicked(m_selected);
    // The grid is emptied even when no plugin runs a query, so rows of the previous department
    // never stay.
    m_grid->clearToHeading();
    std::optional<ListError> error;
    if (m_plugin && m_plugin->validateList()) {
        BusyCursor busy;
        error = m_plugin->runListQuery();
    }
    // A failed list ends the click: the nodes keep their colours.
    if (error) {
        reportListError(*error);
        return;
    }
    // On success, every node is reset to the plain background and only the selected node is
    // painted cyan.
    const QBrush plain = m_tree->palette().brush(QPalette::Base);
    for (QTreeWidgetItem *n : std::as_const(m_nodes))
        n->setBackground(0, plain);
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    if (!selected.isEmpty())
        selected.first()->setBackground(0, QColor(0, 192, 192));
}

void VoucherListFrame::reportListError(const ListError &error)
{
    m_prompter.inform(kSystemPrompt, QStringLiteral("错误码: ") + error.code +
                                         QStringLiteral(" 错误描述: ") + error.text);
}

void VoucherListFrame::LocateDepartment()
{
    QStringList texts;
    for (QTreeWidgetItem *n : std::as_const(m_nodes))
        texts.append(n->text(0));
    // The locator numbers nodes from 1, in the order of m_nodes.
    const DepartmentLocator::Result r = m_locator->locate(texts, m_locateBox->text());
    switch (r.outcome) {
    case DepartmentLocator::Outcome::NeedText:
        m_prompter.inform(kSystemPrompt, QStringLiteral("请输入定位条件！"));
        m_locateBox->setFocus();
        return;
    case DepartmentLocator::Outcome::Found: {
        QTreeWidgetItem *node = m_nodes.at(r.index - 1);
        m_tree->setCurrentItem(node);
        node->setSelected(true);
        m_tree->scrollToItem(node);
        m_locateButton->setText(m_locator->caption());
        onNodeClicked(node);
        return;
    }
    case DepartmentLocator::Outcome::Finished:
        // A finished search resets the matched nodes to white and deselects the last node found.
        for (int i : r.matches)
            m_nodes.at(i - 1)->setBackground(0, QColor(255, 255, 255));
        m_nodes.at(r.deselect - 1)->setSelected(false);
        m_locateButton->setText(m_locator->caption());
        m_prompter.inform(kSystemPrompt, QStringLiteral("定位结束！"));
        break;
    case DepartmentLocator::Outcome::NoMatch:
        m_prompter.inform(kSystemPrompt, QStringLiteral("未能定位到您所查询的信息！"));
        break;
    }
    // After a finished search or no match, focus returns to the box for the next search.
    m_locateBox->setFocus();
}

void VoucherListFrame::onLocateBoxClicked()
{
    m_locateBox->clear();
    // Resetting the locator makes the next click on the button start the search from the
    // beginning, and the button's caption follows.
    m_locator->reset();
    m_locateButton->setText(m_locator->caption());
}

void VoucherListFrame::listButtonAction()
{
    if (!m_plugin || !m_plugin->validateList())
        return;
    std::optional<ListError> error;
    {
        // The busy cursor ends with its block, before any error message is shown.
        BusyCursor busy;
        error = m_plugin->runListQuery();
    }
    if (error)
        reportListError(*error);
}

bool VoucherListFrame::checkDateRange()
{
    // The check applies only when both editors exist; a single-date window always passes.
    if (m_startDate && m_endDate && m_startDate->date() > m_endDate->date()) {
        m_prompter.inform(kSystemPrompt, QStringLiteral("开始日期不能大于结束日期！"));
        m_startDate->setFocus();
        return false;
    }
    return true;
}

void VoucherListFrame::FitColumnsToRow(int row, int lastCol)
{
    m_grid->fitColumnsToRow(row, lastCol, m_design.twoPane ? 90 : 190);
}

void VoucherListFrame::onSelectAllClicked(bool ticked)
{
    // On an empty list the box is unticked again, unless the plugin keeps its state.
    if (m_grid->isEmptyList()) {
        if (!m_plugin || !m_plugin->selectAllKeepsStateOnEmptyList())
            m_selectAll->setChecked(false);
        return;
    }
    // Each row is marked or unmarked only when the plugin accepts it; without a plugin no row is
    // accepted.
    marks::selectAll(*m_grid, ticked, [this](int row) {
        return m_plugin && m_plugin->selectAllAccepts(*m_grid, row);
    });
    // The first list row becomes current and selected across all columns.
    m_gridView->setCurrentCell(1, 0);
    m_gridView->selectRowRange(1, 0, m_grid->cols() - 1);
}

void VoucherListFrame::onListClicked(int row, int col)
{
    // Clicks on an empty list or on the heading row do nothing.
    if (m_grid->isEmptyList() || row < 1)
        return;
    if (col == marks::Column) {
        // Any click on the mark column hides the detail panel, even one the plugin then refuses.
        if (m_detail)
            m_detail->hide();
        if (!m_plugin)
            return;
        const MarkDecision decision = m_plugin->markClicked(*m_grid, row);
        // A row the window's rule refuses ends the click where it is.
        if (decision == MarkDecision::Refuse)
            return;
        marks::apply(*m_grid, row, decision);
    }
    // A click in the plugin's detail column opens the detail; it runs after the mark handling, so
    // one column can do both.
    if (m_plugin && col == m_plugin->detailColumn())
        openDetail();
    m_gridView->setCurrentCell(row, 0);
    // The row is selected from column 0 up to cols() − 2.
    m_gridView->selectRowRange(row, 0, m_grid->cols() - 2);
}

void VoucherListFrame::onListDoubleClicked(int, int)
{
    openDetail();
}

void VoucherListFrame::openDetail()
{
    if (m_grid->isEmptyList() || !m_detail)
        return;
    // The row is taken from the view's current cell, so a double click works on the row the view
    // last made current.
    const int row = m_gridView->row();
    if (row < 1)
        return;
    if (m_plugin)
        m_plugin->beforeDetailOpens();
    bool ok = false;
    // The ID comes from the last column; text that is not a number opens nothing, although
    // beforeDetailOpens has already run.
    const int id = m_grid->text(row, m_grid->cols() - 1).toInt(&ok);
    if (ok)
        m_detail->ShowVoucher(id);
}

void VoucherListFrame::addFloatingPanel(QWidget *panel)
{
    // Reparenting keeps the panel inside this window so the dragger moves it over the panes.
    if (panel->parentWidget() != this)
        panel->setParent(this);
    m_dragger->attach(panel);
}

void VoucherListFrame::showProcessingPanel(QWidget *panel)
{
    // The panes are disabled before the panel shows, so the list and buttons cannot be used while
    // it is up; the top bar stays enabled.
    setPanesEnabled(false);
    showFloating(panel);
}

void VoucherListFrame::hideProcessingPanel(QWidget *panel)
{
    panel->hide();
    setPanesEnabled(true);
}

void VoucherListFrame::setPanesEnabled(bool enabled)
{
    if (m_departmentPane)
        m_departmentPane->setEnabled(enabled);
    m_listPane->setEnabled(enabled);
    m_buttonBar->setEnabled(enabled);
}

void VoucherListFrame::exitWindow()
{
    // The nearest enclosing MDI sub-window is closed when there is one; otherwise the top-level
    // window is closed.
    for (QWidget *w = this; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->close();
            return;
        }
    }
    window()->close();
}
