#pragma once
// The start-up sequence run by the login window's load handler: automatic
// login from the ten-field command line, or waiting for the interactive
// login. No widgets: the login window shows what this decides.
#include <QString>

class Database;
class Prompter;
struct SessionUser;
struct ShellSettings;

enum class StartUpOutcome {
    WaitForLogin,   // show the login window and wait for user name and password
    OpenMainWindow, // SessionUser is filled and the database connected
};

class StartUp
{
public:
    StartUp(Database &db, Prompter &prompter, SessionUser &user, const ShellSettings &settings);

    // Runs the sequence on the command-line text (everything after the
    // program's path). An empty text waits without a word. A text with fewer
    // than ten fields, or any text while AllowCommandLine=false, is refused
    // (refusedText()) without connecting. Otherwise the first ten fields go
    // unchanged into SessionUser and the database is connected; a failed
    // connection (its two messages shown) waits with the fields kept. A
    // connected command line is accepted only when all ten fields equal,
    // exactly, a current position of the employee (employed, position held);
    // "超级用户" is never accepted. A refused command line clears SessionUser,
    // shows refusedText() and waits.
    StartUpOutcome run(const QString &commandLineText);

    // Whether the connected database confirms the user context handed over
    // on the command line: the employee is employed and currently holds the
    // position, and the ten texts are exactly those the database holds
    // (blanks and letter case count). `error` receives a database error's text.
    static bool confirmsCommandLineUser(const Database &db, const SessionUser &user,
                                        QString *error = nullptr);

    static QString refusedText();

private:
    Database &m_db;
    Prompter &m_prompter;
    SessionUser &m_user;
    const ShellSettings &m_settings;
};
