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
    // program's path). An empty text, or one with fewer than ten fields, waits
    // without connecting. Otherwise the first ten fields go unchanged into
    // SessionUser and the database is connected; a failed connection (its two
    // messages shown) waits with the fields kept. A connected command line is
    // accepted only when the named employee is employed and currently holds the
    // named position in the named department; "超级用户" is never accepted, and
    // the setting AllowCommandLine=false turns the road off. A refused command
    // line clears SessionUser and waits.
    StartUpOutcome run(const QString &commandLineText);

    // Whether the connected database confirms the user context handed over
    // on the command line; `error` receives a database error's text.
    static bool confirmsCommandLineUser(const Database &db, const SessionUser &user,
                                        QString *error = nullptr);

    static QString refusedText();

private:
    Database &m_db;
    Prompter &m_prompter;
    SessionUser &m_user;
    const ShellSettings &m_settings;
};
