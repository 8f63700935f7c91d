/*
 * Builds the main frame: menus from a fixed table in tree order, and a central column holding the
 * banner over the MDI workspace. Menu captions double as object names and as window kinds.
 * onEntryTriggered handles Exit, About and Contact itself and hands every other name to
 * openWindow. load runs after construction and applies permissions, which are recorded in
 * m_enabled besides each action's own flag. Non-modal windows are kept one per kind in m_open.
 * m_ending lets the close that ends the program pass without the question.
 */
#include "MDIForm1.h"

#include "BankSettings.h"
#include "BannerStrip.h"
#include "MdiWorkspace.h"
#include "MenuPermissions.h"
#include "ProgramEnd.h"
#include "Prompter.h"
#include "SessionUser.h"
#include "ShellContext.h"
#include "WindowRegistry.h"
#include "frmAbout.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {
// One table row is one menu entry under a top-level caption. Rows sharing a caption must be
// adjacent to land in one menu.
struct MenuRow
{
    const char16_t *top;
    const char16_t *entry; // u"-" for a separator
    bool visible;
};

// The menu tree, in order. The hidden entries stay hidden whatever happens:
// nothing else in the program touches visibility.
constexpr MenuRow menuTable[] = {
    {u"支付审核", u"报销支付清单审核", true},
    {u"上传银行", u"银行支付数据上传", true},
    {u"交易查询", u"企业账户交易查询", true},
    {u"交易查询", u"转账交易状态查询", true},
    {u"交易查询", u"到账查询", false},
    {u"交易查询", u"-", true},
    {u"交易查询", u"逐笔电子回单查询", false},
    {u"交易查询", u"电子回单查询", false},
    {u"设置操作员及密码", u"输入操作员及密码", true},
    {u"退出系统", u"退出", true},
    {u"关于", u"关于软件", true},
    {u"关于", u"联系我们", true},
};

// Top-level menus hidden as a whole.
bool topHidden(const QString &top)
{
    // Only this caption is hidden, together with the top-level action of its menu.
    return top == QStringLiteral("设置操作员及密码");
}
} // namespace

MDIForm1::MDIForm1(ShellContext &context, QWidget *loginWindow)
    : m_context(context), m_loginWindow(loginWindow)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Halvero系统 — 报销银企支付"));
    // Closing the frame does not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_banner = new BannerStrip(central);
    m_workspace = new MdiWorkspace(context.programFolder, central);
    layout->addWidget(m_banner);
    // With stretch 1 the workspace takes all remaining height. The banner keeps its fixed height.
    layout->addWidget(m_workspace, 1);
    setCentralWidget(central);

    buildMenus();
}

void MDIForm1::buildMenus()
{
    QMenu *current = nullptr;
    QString currentTop;
    for (const MenuRow &row : menuTable) {
        const QString top = QString::fromUtf16(row.top);
        const QString name = QString::fromUtf16(row.entry);
        // A new top-level menu starts whenever the caption changes. A caption that reappeared
        // later would get a second menu of the same name.
        if (!current || top != currentTop) {
            current = menuBar()->addMenu(top);
            current->setObjectName(top);
            // The menu's action carries the caption too, so entry() and the permission rows can
            // find top-level menus by name.
            current->menuAction()->setObjectName(top);
            current->menuAction()->setVisible(!topHidden(top));
            m_entries.append(current->menuAction());
            currentTop = top;
        }
        if (name == QStringLiteral("-")) {
            // Separators are stored so menuEntries() reflects the tree, but entry() and 权限设置 skip
            // them.
            m_entries.append(current->addSeparator());
            continue;
        }
        QAction *action = current->addAction(name);
        action->setObjectName(name);
        action->setVisible(row.visible);
        // The caption is captured by value and becomes the window kind passed to openWindow.
        connect(action, &QAction::triggered, this, [this, name] { onEntryTriggered(name); });
        m_entries.append(action);
    }
}

QList<QAction *> MDIForm1::menuEntries() const
{
    return m_entries;
}

QAction *MDIForm1::entry(const QString &name) const
{
    for (QAction *a : m_entries)
        if (!a->isSeparator() && a->objectName() == name)
            return a;
    return nullptr;
}

void MDIForm1::setEntryEnabled(QAction *action, bool enabled)
{
    action->setEnabled(enabled);
    m_enabled.insert(action, enabled);
}

bool MDIForm1::isEntryEnabled(const QString &name) const
{
    const QAction *a = entry(name);
    if (!a)
        return false;
    // An entry the permissions never touched counts as enabled. An unknown name counts as
    // disabled.
    return m_enabled.value(a, true);
}

void MDIForm1::load()
{
    // The super-user skips permissions, so every entry keeps its constructed enabled state.
    if (!m_context.user.isSuperUser())
        权限设置(m_context.programName);

    const SpecialReview review = decideSpecialReview(m_context.db, m_context.user);
    m_context.user.specialReview = review.granted;
    if (review.error)
        m_context.prompter.inform(QStringLiteral("提示"), permissionErrorText(*review.error));

    // The QPointer is null if the login window was already destroyed, so close is skipped.
    if (m_loginWindow)
        m_loginWindow->close();
    m_context.credentials.clear();
}

void MDIForm1::权限设置(const QString &programName)
{
    // Top-level menu actions are included: a whole menu stays disabled unless it is exempt or a
    // row enables it.
    for (QAction *a : m_entries)
        if (!a->isSeparator() && !isPermissionExempt(a->objectName()))
            setEntryEnabled(a, false);

    const PermissionRows rows =
        loadPermissionRows(m_context.db, m_context.user.岗位代号, programName);
    if (rows.error) {
        m_context.prompter.inform(QStringLiteral("提示"), permissionErrorText(*rows.error));
        // On a query error everything non-exempt stays disabled.
        return;
    }
    for (const PermissionRow &row : rows.rows)
        if (QAction *a = entry(row.formName))
            setEntryEnabled(a, row.popedom);
}

void MDIForm1::onEntryTriggered(const QString &name)
{
    if (name == QStringLiteral("退出")) {
        endProgram();
        return;
    }
    if (name == QStringLiteral("关于软件")) {
        showAbout();
        return;
    }
    if (name == QStringLiteral("联系我们"))
        return;
    openWindow(name);
}

void MDIForm1::showAbout()
{
    frmAbout about(m_context.prompter, this);
    about.exec();
}

QMdiSubWindow *MDIForm1::openWindow(const QString &kind)
{
    // The QPointer becomes null once a sub-window is deleted on close, so a closed kind is created
    // anew.
    if (QMdiSubWindow *open = m_open.value(kind)) {
        open->show();
        m_workspace->setActiveSubWindow(open);
        open->raise();
        return open;
    }
    const WindowRegistry::Entry *registered = m_context.windows.find(kind);
    if (!registered || !registered->factory) {
        m_context.prompter.inform(QStringLiteral("系统提示"),
                                  QStringLiteral("“%1”功能暂未提供。").arg(kind));
        return nullptr;
    }
    WindowContext windowContext{m_context.db,
                                m_context.user,
                                m_context.credentials,
                                m_context.prompter,
                                m_context.clock,
                                m_context.programFolder,
                                this,
                                this};
    // Modal windows get the frame as parent and are run with exec. A widget that is not a QDialog
    // is deleted without being shown. Either way nothing is added to m_open.
    if (registered->mode == WindowRegistry::Mode::Modal) {
        QWidget *w = registered->factory(windowContext);
        if (!w)
            return nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->exec();
        delete w;
        return nullptr;
    }
    windowContext.parent = m_workspace;
    QWidget *w = registered->factory(windowContext);
    if (!w)
        return nullptr;
    QMdiSubWindow *sub = m_workspace->addSubWindow(w);
    // Deleted on close, so the m_open entry clears itself through its QPointer.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(kind);
    m_open.insert(kind, sub);
    sub->showMaximized();
    m_workspace->setActiveSubWindow(sub);
    return sub;
}

bool MDIForm1::endProgram()
{
    m_workspace->closeAllSubWindows();
    // closeAllSubWindows asks each window to close; one that ignores the request stays visible and
    // stops the ending.
    for (QMdiSubWindow *sub : m_workspace->subWindowList())
        if (sub->isVisible())
            return false; // a window refused to close: its run goes on, still signed in
    m_context.credentials.clear();
    // Set before ending so that the frame's own close event, if it follows, is accepted without
    // asking again.
    m_ending = true;
    m_context.programEnd.end(0);
    return true;
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    // A "no" answer ignores the close, and the frame stays open.
    if (!m_context.prompter.ask(QStringLiteral("系统提示"), QStringLiteral("确认要退出程序吗？"))) {
        event->ignore();
        return;
    }
    if (endProgram())
        event->accept();
    else
        event->ignore();
}
