#pragma once
// What the login window's OK button and position choice decide. No widgets:
// frmLogin fills its list from the result and shows the main window.
#include <QList>
#include <QString>
#include <QStringList>

class Database;
class Prompter;
class ProgramEnd;
struct SessionUser;
struct ShellSettings;

// One position the user may log in with, in the order of SessionUser's ten
// fields: 工号 (the user-name box text), 姓名, 职能部门编号, 职能部门名称, 岗位代号,
// 岗位名称, 部门类别代号, 部门类别名称, 岗位类别编号, 岗位类别名称.
struct PositionRecord
{
    QStringList fields;
    bool mainPosition = false;

    // The list item: 职能部门名称 + " " + 岗位名称 + "(主要)" or "(兼职)".
    QString itemText() const;
};

struct LoginResult
{
    enum Kind {
        Stay,      // a message was shown; the window waits with its contents
        Ended,     // the database could not be connected; the program has been ended
        SuperUser, // SessionUser.工号 is "超级用户"; open the main window
        Positions, // the positions the employee holds, in the server's order
    };
    Kind kind = Stay;
    QList<PositionRecord> positions;
};

class LoginFlow
{
public:
    LoginFlow(Database &db, Prompter &prompter, SessionUser &user, const ShellSettings &settings,
              ProgramEnd &programEnd, QString programName);

    // The OK button: checks the two boxes, clears SessionUser's ten fields,
    // connects to the database anew (ending the program when that fails),
    // recognises the super-user, checks the password (the stored one compared
    // with the typed one without leading and trailing blanks) and lists the
    // positions the employee still holds.
    LoginResult confirm(const QString &userText, const QString &passwordText);

    // The position choice: copies the record's ten fields into SessionUser,
    // each without leading and trailing blanks.
    void choose(const PositionRecord &record);

private:
    void reportError(const QString &description);

    Database &m_db;
    Prompter &m_prompter;
    SessionUser &m_user;
    const ShellSettings &m_settings;
    ProgramEnd &m_programEnd;
    QString m_programName;
};

// The query of the positions an employee currently holds (employed, position
// not left), with the organisation tables joined: "SELECT " + columns + the
// joins + the conditions, the employee number bound as the first value.
QString currentPositionsSql(const QString &columns);

// The text without leading and trailing blanks (spaces only, as the suite's
// other programs trim).
QString trimBlanks(const QString &text);
