#pragma once
// The main window's menu permissions and the special-review right, read from
// the permission tables the suite's programs share. No widgets: MDIForm1
// applies what these return to its menu entries.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Database;
struct SessionUser;

// Entries that stay enabled whatever the permissions say (compared by name,
// case-sensitively), and every separator ("-"). "注销" and "其它模块" name entries
// of the suite's other programs.
bool isPermissionExempt(const QString &entryName);

struct PermissionRow
{
    QString formName;
    bool popedom = false;
};

struct PermissionRows
{
    std::optional<QString> error;
    QList<PermissionRow> rows; // ordered by Popedom, so a granting row comes last
};

// The rows of the permission groups granted to the position for the program
// named `programName` (`Memo`). A Popedom value that cannot be read as a flag
// is an error, and then no row is returned.
PermissionRows loadPermissionRows(const Database &db, const QString &position,
                                  const QString &programName);

// A Popedom value as a flag: numbers (non-zero true), booleans, their texts.
std::optional<bool> readPopedom(const QVariant &value);

// The message for a failure while the permissions are applied (title "提示").
QString permissionErrorText(const QString &description);

struct SpecialReview
{
    bool granted = false;
    std::optional<QString> error;
};

// Whether the user's position in the user's department holds the special-review
// right of this program (`类型` 'Tarvessa'). A failed query grants nothing.
SpecialReview decideSpecialReview(const Database &db, const SessionUser &user);
