#pragma once
// The shell with real parts: a real SQLite file for the company database, the
// real Database connected through the per-user settings file (in a test
// folder), the real windows on the offscreen platform, and the seams a test
// needs to watch: the scripted prompter and the program's end.
#include "BankSettings.h"
#include "Database.h"
#include "FakeClock.h"
#include "ProgramEnd.h"
#include "ScriptedPrompter.h"
#include "SessionUser.h"
#include "Shell.h"
#include "ShellContext.h"
#include "TempDatabase.h"
#include "WindowRegistry.h"

#include <QTemporaryDir>
#include <memory>

class RecordingEnd final : public ProgramEnd
{
public:
    void end(int exitCode) override { codes.append(exitCode); }
    QList<int> codes;
};

// Writes the per-user settings file afresh: [DBConfig] pointing at `dbFile`
// through the sqlite driver, plus the [Login] keys given.
void writeSettings(const QString &dbFile, const QList<std::pair<QString, QVariant>> &login = {});

// A small company: departments 0101 财务部 and 0201 客服中心; employee 2001 赵一
// (password "pw1") holds G1 财务经理 in 财务部; 2002 钱二 ("pw2") holds G2 出纳
// (main), G3 客服主管 and G4 会计 (part-time); 2003 孙三 ("pw3") has left and still
// has a position row.
void addCompany(TempDatabase &data);

// The ten-field command line of a position the employee currently holds,
// with the texts exactly as the database holds them (as a calling program
// of the suite passes them); empty when the employee does not hold it.
QString commandLineFor(TempDatabase &data, const QString &employee, const QString &position);

struct ShellHarness
{
    // The settings file must be written before the harness is made: the
    // shell's settings are read here, as the program reads them at start.
    ShellHarness();
    ~ShellHarness();

    // Runs the login window's load handler on the command-line text.
    void start(const QString &commandLine) { shell->start(commandLine); }
    frmLogin *login() const { return shell->loginWindow(); }
    MDIForm1 *main() const { return shell->mainWindow(); }
    // Types into the login window and presses OK.
    void logIn(const QString &user, const QString &password);

    QTemporaryDir programDir;
    ScriptedPrompter prompter;
    FakeClock clock;
    Database db{prompter};
    SessionUser user;
    OperatorCredentials credentials;
    RecordingEnd programEnd;
    WindowRegistry windows;
    std::unique_ptr<ShellContext> context;
    std::unique_ptr<Shell> shell;
};
