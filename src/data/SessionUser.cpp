/*
 * Converts the user to and from the fixed ten-field order, and reads a user from comma-separated
 * command-line text.
 */
#include "SessionUser.h"

QStringList SessionUser::fields() const
{
    return {工号,         姓名,         职能部门编号, 职能部门名称, 岗位代号,
            岗位名称,     部门类别代号, 部门类别名称, 岗位类别编号, 岗位类别名称};
}

SessionUser SessionUser::fromFields(const QStringList &f)
{
    // A list shorter than ten gives empty text for the missing positions.
    auto at = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    SessionUser u;
    u.工号 = at(0);
    u.姓名 = at(1);
    u.职能部门编号 = at(2);
    u.职能部门名称 = at(3);
    u.岗位代号 = at(4);
    u.岗位名称 = at(5);
    u.部门类别代号 = at(6);
    u.部门类别名称 = at(7);
    u.岗位类别编号 = at(8);
    u.岗位类别名称 = at(9);
    return u;
}

std::optional<SessionUser> parseCommandLine(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(u',');
    // Extra fields past ten are dropped. Text like "a,b" splits into only two parts and gives no
    // user.
    if (parts.size() < SessionUser::FieldCount)
        return std::nullopt;
    return SessionUser::fromFields(parts.mid(0, SessionUser::FieldCount));
}

QString commandLineText(const QStringList &argumentsAfterProgram)
{
    return argumentsAfterProgram.join(u' ');
}
