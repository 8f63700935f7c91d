// Tarvessa: the login window first, then the main window with the workflow
// windows. Start-up options besides the suite's ten-field command line:
//   Tarvessa --hash-password     reads a password from standard input and
//                                prints the value for [Login] SuperUserPasswordHash
//   TARVESSA_TOUR=<folder>       the demo's tour: log in from the command line,
//                                save screenshots, print their paths, exit
//   TARVESSA_PROGRAM_DIR=<folder> the program's folder (logs, MDI.BMP)
#include "BankSettings.h"
#include "Clock.h"
#include "Database.h"
#include "DesktopConventions.h"
#include "MessageBoxPrompter.h"
#include "ProgramEnd.h"
#include "ProgramFolder.h"
#include "SessionUser.h"
#include "Shell.h"
#include "ShellContext.h"
#include "ShellSettings.h"
#include "Tour.h"
#include "Version.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QFont>
#include <QTextStream>
#include <QTimer>

namespace {
int hashPasswordFromStdin()
{
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (password.isEmpty()) {
        QTextStream(stderr) << "no password on standard input" << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << hashPassword(password) << Qt::endl;
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    // Making a password hash needs no screen: it also runs on a server without one.
    if (argc == 2 && QByteArray(argv[1]) == "--hash-password") {
        QCoreApplication core(argc, argv);
        return hashPasswordFromStdin();
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvessa"));
    QApplication::setApplicationVersion(programVersion().toString());
    QApplication::setQuitOnLastWindowClosed(false);
    installQtChineseTranslation(app);
    EnterPressesFocusedButton enterKey;
    app.installEventFilter(&enterKey);

    // The windows ask for "微软雅黑" 9 pt; on this platform Noto Sans CJK SC draws it.
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC"));
    QApplication::setFont(QFont(QStringLiteral("微软雅黑"), 9));

    const QString tourFolder = qEnvironmentVariable("TARVESSA_TOUR");
    MessageBoxPrompter boxes;
    ConsolePrompter console;
    Prompter &prompter = tourFolder.isEmpty() ? static_cast<Prompter &>(boxes) : console;

    Database db(prompter);
    SessionUser user;
    OperatorCredentials credentials;
    SystemClock clock;
    QuitApplication programEnd;
    WindowRegistry windows;
    registerWorkflowWindows(windows);
    ShellContext context{
        db,         user,    credentials,           prompter,        clock,
        programEnd, windows, ShellSettings::load(), programFolder(), programName()};
    Shell shell(context);

    const QString commandLine = commandLineText(QApplication::arguments().mid(1));
    QTimer::singleShot(0, &shell, [&] {
        if (tourFolder.isEmpty())
            shell.start(commandLine);
        else
            programEnd.end(runTour(shell, windows, commandLine, tourFolder));
    });
    return app.exec();
}
