/*
 * Turns the login window's two inputs into a LoginResult and, after a choice, into SessionUser.
 * confirm checks both boxes, resets SessionUser, reconnects, checks for the super-user, looks the
 * employee up with the password bound as a parameter, and lists the current positions. choose
 * copies the chosen record. Both keep SessionUser.specialReview across their resets. A data-layer
 * error shows its text prefixed with "-1" and returns Stay.
 */
#include "LoginFlow.h"

#include "Database.h"
#include "ProgramEnd.h"
#include "Prompter.h"
#include "SessionUser.h"
#include "ShellSettings.h"

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only U+0020 counts as a blank; tabs and other space characters stay. "  ab " becomes "ab",
    // and an all-space text becomes empty.
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString currentPositionsSql(const QString &columns)
{
    // Callers choose the columns. The single "?" placeholder takes the employee number.
    return QStringLiteral("SELECT ") + columns +
           QStringLiteral(
               " FROM 岗位员工new"
               " INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号"
               " INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
               " INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
               " INNER JOIN 职能部门类别 ON 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号"
               " INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
               " WHERE 岗位员工new.员工代号 = ?"
               " and 员工档案.离职日期 is null AND (岗位员工new.离岗日期 IS NULL)");
}

QString PositionRecord::itemText() const
{
    // value() returns an empty string for a missing index. Indices 3 and 5 are 职能部门名称 and 岗位名称 in
    // SessionUser's order.
    return fields.value(3) + u' ' + fields.value(5) +
           (mainPosition ? QStringLiteral("(主要)") : QStringLiteral("(兼职)"));
}

LoginFlow::LoginFlow(Database &db, Prompter &prompter, SessionUser &user,
                     const ShellSettings &settings, ProgramEnd &programEnd, QString programName)
    : m_db(db), m_prompter(prompter), m_user(user), m_settings(settings), m_programEnd(programEnd),
      m_programName(std::move(programName))
{
}

void LoginFlow::reportError(const QString &description)
{
    // The data layer hands over the driver's text, not an error number.
    m_prompter.inform(m_programName, QStringLiteral("-1 ") + description);
}

LoginResult LoginFlow::confirm(const QString &userText, const QString &passwordText)
{
    LoginResult result;
    // Both empty-box checks run before anything is reset or connected, so a rejected click leaves
    // SessionUser as it was.
    if (userText.isEmpty()) {
        m_prompter.inform(QStringLiteral("系统提示"), QStringLiteral("用户名不能为空!"));
        return result;
    }
    if (passwordText.isEmpty()) {
        m_prompter.inform(QStringLiteral("系统提示"), QStringLiteral("密码不能为空!"));
        return result;
    }

    // Only specialReview survives the reset; the ten fields become empty.
    const bool specialReview = m_user.specialReview;
    m_user = SessionUser{};
    m_user.specialReview = specialReview;

    // A failed connection ends the program with code 0 before the super-user check. The super-user
    // therefore also needs the database.
    if (!m_db.OpenDatabase()) {
        m_programEnd.end(0);
        result.kind = LoginResult::Ended;
        return result;
    }

    // The super-user is recognised from the settings alone. No employee or position query runs.
    if (m_settings.isSuperUser(userText, passwordText)) {
        m_user.工号 = QStringLiteral("超级用户");
        result.kind = LoginResult::SuperUser;
        return result;
    }

    const DbRows employee =
        m_db.query(QStringLiteral("Select * From 员工档案 Where 工号 = ? and 帐号密码 = ?"),
                   {userText, trimBlanks(passwordText)});
    if (!employee.ok()) {
        reportError(*employee.error);
        return result;
    }
    // No matching row means a wrong user name or password; both cases get the same message.
    if (employee.isEmpty()) {
        m_prompter.inform(QStringLiteral("系统提示"),
                          QStringLiteral("用户名或密码不正确,请重新输入!"));
        return result;
    }

    const DbRows positions = m_db.query(
        currentPositionsSql(QStringLiteral(
            "员工档案.姓名, 职能部门类别.部门类别代号, 职能部门类别.部门类别名称,"
            " 岗位类别.岗位类别编号, 岗位类别名称, 职能部门new.职能部门编号,"
            " 职能部门new.职能部门名称, 岗位信息new.岗位代号, 岗位信息new.岗位名称,"
            " 岗位员工new.主要岗位")),
        {userText});
    if (!positions.ok()) {
        reportError(*positions.error);
        return result;
    }
    if (positions.isEmpty()) {
        m_prompter.inform(QStringLiteral("系统提示"),
                          QStringLiteral("对不起，您没有岗位，请选择系统管理员"), PromptIcon::None);
        return result;
    }

    result.kind = LoginResult::Positions;
    for (const QSqlRecord &r : positions.rows) {
        PositionRecord p;
        // SessionUser's order from the query's column order.
        p.fields = {userText,          field::text(r, 0), field::text(r, 5), field::text(r, 6),
                    field::text(r, 7), field::text(r, 8), field::text(r, 1), field::text(r, 2),
                    field::text(r, 3), field::text(r, 4)};
        const QVariant flag = r.value(9);
        // A null flag counts as a part-time position. A bool column is read as-is; any other value
        // is compared with zero, so 1 or -1 marks the main position.
        p.mainPosition =
            !flag.isNull() &&
            (flag.typeId() == QMetaType::Bool ? flag.toBool() : flag.toLongLong() != 0);
        result.positions.append(p);
    }
    return result;
}

void LoginFlow::choose(const PositionRecord &record)
{
    QStringList trimmed;
    for (const QString &f : record.fields)
        trimmed.append(trimBlanks(f));
    const bool specialReview = m_user.specialReview;
    // The fields are trimmed first. specialReview is saved around the replacement, just as in
    // confirm.
    m_user = SessionUser::fromFields(trimmed);
    m_user.specialReview = specialReview;
}
