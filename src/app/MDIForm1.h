#pragma once
// The main window: a maximized frame with the menu bar, the banner strip, the
// background picture and every other window of the program as a child
// window. While it loads it applies the position's menu permissions, decides
// specialReview, closes the login window and clears the operator credentials.
#include <QHash>
#include <QMainWindow>
#include <QPointer>

class MdiWorkspace;
class BannerStrip;
class QMdiSubWindow;
struct ShellContext;

class MDIForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // `loginWindow` is closed while the frame loads.
    MDIForm1(ShellContext &context, QWidget *loginWindow = nullptr);

    // The load sequence; the shell calls it before showing the frame.
    void load();

    // Applies the menu permissions of SessionUser's position for the program
    // named `programName`. Every entry but the exempt ones is disabled first;
    // the permission rows then enable or disable entries by name. Visibility
    // never changes.
    void 权限设置(const QString &programName);

    // Opens the window of a kind (a menu entry's name) or brings its one
    // instance to the front. Without a registered window a short notice says
    // so. Returns the child window, or null for modal and missing ones.
    QMdiSubWindow *openWindow(const QString &kind);

    // Ends the program after clearing the operator credentials; the child
    // windows are closed first and a window that refuses (a bank run under
    // way) keeps the program running. Returns whether the program ends.
    bool endProgram();

    // Menu entries in tree order (a top-level menu's action, then its
    // entries); separators included.
    QList<QAction *> menuEntries() const;
    // The first entry named `name` (names equal captions).
    QAction *entry(const QString &name) const;

    // Whether the entry is enabled. Qt disables every action it hides, so a
    // hidden entry's state is kept here: the permissions may enable an entry
    // that stays hidden.
    bool isEntryEnabled(const QString &name) const;

    MdiWorkspace *workspace() const { return m_workspace; }
    BannerStrip *banner() const { return m_banner; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void onEntryTriggered(const QString &name);
    void showAbout();
    void setEntryEnabled(QAction *action, bool enabled);

    ShellContext &m_context;
    QPointer<QWidget> m_loginWindow;
    MdiWorkspace *m_workspace;
    BannerStrip *m_banner;
    QList<QAction *> m_entries;
    QHash<const QAction *, bool> m_enabled;
    QHash<QString, QPointer<QMdiSubWindow>> m_open;
    bool m_ending = false;
};
