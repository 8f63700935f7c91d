#include "Shell.h"

#include "MDIForm1.h"
#include "ShellContext.h"
#include "StartUp.h"
#include "frmLogin.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

static void initAppResources()
{
    // The pictures are compiled into this static library.
    Q_INIT_RESOURCE(app);
}

Shell::Shell(ShellContext &context, QObject *parent) : QObject(parent), m_context(context)
{
    initAppResources();
}

Shell::~Shell()
{
    delete m_main.data();
    delete m_login.data();
}

frmLogin *Shell::loginWindow() const
{
    return m_login;
}

MDIForm1 *Shell::mainWindow() const
{
    return m_main;
}

frmLogin *Shell::createLoginWindow()
{
    if (!m_login) {
        m_login = new frmLogin(m_context);
        m_login->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_login, &frmLogin::mainWindowRequested, this, &Shell::openMainWindow);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect r = m_login->frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            m_login->move(r.topLeft());
        }
    }
    return m_login;
}

void Shell::start(const QString &commandLineText)
{
    // The command line is checked before the login window is built (its
    // pictures and first font load cost start-up time): a command line that
    // logs the user in opens the main window without the login window ever
    // being made. The window's load handler then runs on what is left.
    QString remaining = commandLineText;
    if (!m_login) {
        StartUp startUp(m_context.db, m_context.prompter, m_context.user, m_context.settings);
        if (startUp.run(commandLineText) == StartUpOutcome::OpenMainWindow) {
            openMainWindow();
            return;
        }
        remaining.clear();
    }
    frmLogin *login = createLoginWindow();
    // The load handler runs before the window is shown: a command line that
    // logs the user in opens the main window without the login window ever
    // appearing.
    login->load(remaining);
    if (m_main)
        return;
    login->show();
    login->raise();
    login->activateWindow();
    login->TxtUser->setFocus();
}

void Shell::openMainWindow()
{
    if (m_main)
        return;
    if (m_login)
        m_login->handOver();
    m_main = new MDIForm1(m_context, m_login);
    m_main->load();
    // The whole screen even where no window manager maximizes the frame.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_main->setGeometry(screen->availableGeometry());
    m_main->showMaximized();
    m_main->raise();
    m_main->activateWindow();
    Q_EMIT mainWindowOpened();
}
