#pragma once
// The application shell: shows the login window, runs its load handler, and
// opens the main window once the user is logged in.
#include <QObject>
#include <QPointer>

class frmLogin;
class MDIForm1;
struct ShellContext;

class Shell : public QObject
{
    Q_OBJECT
public:
    explicit Shell(ShellContext &context, QObject *parent = nullptr);
    ~Shell() override;

    // Runs the start-up sequence on the command-line text; only when it is to
    // wait for user name and password is the login window built (centred on
    // the screen), its load handler run and the window shown.
    void start(const QString &commandLineText);

    ShellContext &context() const { return m_context; }
    frmLogin *loginWindow() const;
    MDIForm1 *mainWindow() const;

    // Creates the login window without running the load handler (the tour
    // photographs it first).
    frmLogin *createLoginWindow();

Q_SIGNALS:
    void mainWindowOpened();

private:
    void openMainWindow();

    ShellContext &m_context;
    QPointer<frmLogin> m_login;
    QPointer<MDIForm1> m_main;
};
