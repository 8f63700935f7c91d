#pragma once
// The windows the main window's menu opens, by kind (the menu entry's name,
// e.g. "银行支付数据上传"). A workflow window plugs in with one factory; the main
// window keeps one instance per kind and brings it to the front when it is
// already open.
#include <QList>
#include <QString>
#include <functional>

class QWidget;
class Clock;
class Database;
class Prompter;
struct OperatorCredentials;
struct SessionUser;

// What a window gets when it is created: the process's shared state and the
// seams. `mainWindow` is the frame (for CenterInMainWindow); `parent` the
// widget to create the window under.
struct WindowContext
{
    Database &db;
    SessionUser &user;
    OperatorCredentials &credentials;
    Prompter &prompter;
    Clock &clock;
    QString programFolder;
    QWidget *mainWindow = nullptr;
    QWidget *parent = nullptr;
};

class WindowRegistry
{
public:
    enum class Mode {
        Child, // a child window of the frame, maximized in it, one instance
        Modal, // a modal dialog (a QDialog) run until it closes
    };
    using Factory = std::function<QWidget *(const WindowContext &)>;

    struct Entry
    {
        QString kind;
        Factory factory;
        Mode mode = Mode::Child;
    };

    // Adds or replaces the factory of a kind.
    void add(const QString &kind, Factory factory, Mode mode = Mode::Child);
    const Entry *find(const QString &kind) const;
    QStringList kinds() const;

private:
    QList<Entry> m_entries;
};

// The workflow windows built so far, each under its menu entry's name.
void registerWorkflowWindows(WindowRegistry &registry);
