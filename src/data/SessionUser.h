#pragma once
// The logged-in user: ten texts in the fixed order of the command line and of
// the login's position record, and the special-review flag the main window
// works out. One instance per process, owned by the application and handed to
// the windows.
#include <QString>
#include <QStringList>
#include <optional>

struct SessionUser
{
    QString 工号;         // employee number, the login name; "超级用户" for the super-user
    QString 姓名;         // the user's name
    QString 职能部门编号; // code of the user's department
    QString 职能部门名称;
    QString 岗位代号;     // code of the chosen position
    QString 岗位名称;
    QString 部门类别代号;
    QString 部门类别名称;
    QString 岗位类别编号;
    QString 岗位类别名称;
    bool specialReview = false;

    static constexpr int FieldCount = 10;

    // The ten texts in their fixed order.
    QStringList fields() const;
    // Fills the ten texts from a list in the fixed order; missing entries give empty text.
    static SessionUser fromFields(const QStringList &fields);

    // `上传人` as written by an upload: 工号 + " " + 姓名.
    QString uploader() const { return 工号 + u' ' + 姓名; }
    bool isSuperUser() const { return 工号 == QStringLiteral("超级用户"); }
};

// The command-line text (everything after the program's path) split at every
// ",": the first ten fields, unchanged and untrimmed, or nothing when the text
// is empty or has fewer than ten fields (treated as an empty command line).
std::optional<SessionUser> parseCommandLine(const QString &text);

// The command-line text from the arguments after the program's path, joined
// by single blanks as the calling program wrote them.
QString commandLineText(const QStringList &argumentsAfterProgram);
