/*
 * Reads the menu permissions and the special-review right from the database and returns them as
 * plain values. loadPermissionRows joins the position's granted groups with their form names and
 * turns each Popedom into a flag through readPopedom. If any one value is not a flag, the whole
 * load fails. decideSpecialReview only checks whether a matching row exists. Both return the
 * query's error text in place of a result when the query fails, and permissionErrorText wraps such
 * a text into the message shown to the user.
 */
#include "MenuPermissions.h"

#include "Database.h"
#include "SessionUser.h"

bool isPermissionExempt(const QString &entryName)
{
    // Built once, on the first call. contains() compares whole strings exactly, so a name with
    // surrounding blanks is not exempt.
    static const QStringList exempt = {
        QStringLiteral("注销"),     QStringLiteral("关于"), QStringLiteral("关于软件"),
        QStringLiteral("联系我们"), QStringLiteral("退出"), QStringLiteral("退出系统"),
        QStringLiteral("其它模块"), QStringLiteral("-"),
    };
    return exempt.contains(entryName);
}

std::optional<bool> readPopedom(const QVariant &value)
{
    // An invalid QVariant and a null one (a NULL column) both give no value, so a missing Popedom
    // counts as unreadable, not as false.
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Every integer type goes through toLongLong: 2 or -1 read as true, 0 as false.
        return value.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    default:
        break;
    }
    // Strings and other types are read as text. " TRUE " matches after trimming, "1.5" parses to
    // true, "0.0" to false, and "yes" gives no value.
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number != 0.0;
}

QString permissionErrorText(const QString &description)
{
    // The data layer hands over the driver's text, not an error number.
    return QStringLiteral("错误号：-1\r\n错误描述：") + description;
}

PermissionRows loadPermissionRows(const Database &db, const QString &position,
                                  const QString &programName)
{
    PermissionRows result;
    const DbRows rows =
        db.query(QStringLiteral(
                     "SELECT DISTINCT 岗位权限设置.id , 岗位权限设置.组代号, 岗位权限设置.岗位代号,"
                     " 岗位权限设置.授权, GroupPrivilege.FormName, GroupPrivilege.Popedom"
                     " FROM  岗位权限设置 INNER JOIN GroupPrivilege"
                     " ON 岗位权限设置.组代号 = GroupPrivilege.GroupID"
                     " Where 授权 = 1 AND 岗位代号=? AND Memo=?"
                     " ORDER BY GroupPrivilege.Popedom"),
                 {position, programName});
    if (!rows.ok()) {
        result.error = rows.error;
        return result;
    }
    for (const QSqlRecord &r : rows.rows) {
        // Column 5 is Popedom and column 4 is FormName, by their place in the SELECT list.
        const QVariant raw = r.value(5);
        const std::optional<bool> popedom = readPopedom(raw);
        if (!popedom) {
            // The rows read so far are dropped, so the caller gets either every row or an error,
            // never a partial list.
            result.rows.clear();
            result.error = QStringLiteral("类型不匹配：Popedom 的值“%1”不是是否值")
                               .arg(raw.isNull() ? QStringLiteral("Null") : raw.toString());
            return result;
        }
        result.rows.append({field::text(r, 4), *popedom});
    }
    return result;
}

SpecialReview decideSpecialReview(const Database &db, const SessionUser &user)
{
    SpecialReview result;
    const DbRows rows =
        db.query(QStringLiteral("SELECT     ID, 类型, 部门代号, 岗位代号"
                                " From 专项审核权限表"
                                " WHERE     (部门代号 = ?) AND (岗位代号 = ?) AND (类型 = ?)"),
                 {user.职能部门编号, user.岗位代号, QStringLiteral("Tarvessa")});
    if (!rows.ok()) {
        result.error = rows.error;
        return result;
    }
    // Any matching row grants the right; the row's contents are not read.
    result.granted = !rows.isEmpty();
    return result;
}
