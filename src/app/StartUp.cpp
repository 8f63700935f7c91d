#include "StartUp.h"

#include "Database.h"
#include "LoginFlow.h"
#include "Prompter.h"
#include "SessionUser.h"
#include "ShellSettings.h"

StartUp::StartUp(Database &db, Prompter &prompter, SessionUser &user, const ShellSettings &settings)
    : m_db(db), m_prompter(prompter), m_user(user), m_settings(settings)
{
}

QString StartUp::refusedText()
{
    return QStringLiteral("启动参数中的登录信息无效，请输入用户名和密码登录。");
}

StartUpOutcome StartUp::run(const QString &commandLineText)
{
    if (commandLineText.isEmpty())
        return StartUpOutcome::WaitForLogin;
    // A command line that is switched off or incomplete is refused in words,
    // so the clerk knows why the login window appeared.
    const std::optional<SessionUser> handed = parseCommandLine(commandLineText);
    if (!m_settings.allowCommandLine || !handed) {
        m_prompter.inform(QStringLiteral("系统提示"), refusedText());
        return StartUpOutcome::WaitForLogin;
    }

    // The super-user has no employee record that could vouch for it: it logs in
    // only through the login window.
    if (handed->工号.trimmed() == QStringLiteral("超级用户")) {
        m_user = SessionUser{};
        m_prompter.inform(QStringLiteral("系统提示"), refusedText());
        return StartUpOutcome::WaitForLogin;
    }

    m_user = *handed;
    if (!m_db.OpenDatabase())
        return StartUpOutcome::WaitForLogin; // the fields stay for the interactive login

    QString error;
    if (!confirmsCommandLineUser(m_db, m_user, &error)) {
        m_user = SessionUser{};
        QString text = refusedText();
        if (!error.isEmpty())
            text += QStringLiteral("\r\n") + error;
        m_prompter.inform(QStringLiteral("系统提示"), text);
        return StartUpOutcome::WaitForLogin;
    }
    return StartUpOutcome::OpenMainWindow;
}

bool StartUp::confirmsCommandLineUser(const Database &db, const SessionUser &user, QString *error)
{
    // The same rows the login offers, in SessionUser's field order. The
    // database picks the candidates; the ten texts are then compared here,
    // exactly, since SQL Server's "=" ignores trailing blanks and letter case.
    const DbRows rows = db.query(
        currentPositionsSql(QStringLiteral(
            "员工档案.工号, 员工档案.姓名, 职能部门new.职能部门编号,"
            " 职能部门new.职能部门名称, 岗位信息new.岗位代号, 岗位信息new.岗位名称,"
            " 职能部门类别.部门类别代号, 职能部门类别.部门类别名称, 岗位类别.岗位类别编号,"
            " 岗位类别.岗位类别名称")) +
            QStringLiteral(" AND 岗位员工new.岗位代号 = ?"),
        {user.工号, user.岗位代号});
    if (!rows.ok()) {
        if (error)
            *error = *rows.error;
        return false;
    }
    const QStringList handed = user.fields();
    for (const QSqlRecord &r : rows.rows) {
        QStringList held;
        for (int i = 0; i < SessionUser::FieldCount; ++i)
            held.append(field::text(r, i));
        if (held == handed)
            return true;
    }
    return false;
}
