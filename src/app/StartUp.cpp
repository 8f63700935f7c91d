#include "StartUp.h"

#include "Database.h"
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
    if (!m_settings.allowCommandLine)
        return StartUpOutcome::WaitForLogin;
    const std::optional<SessionUser> handed = parseCommandLine(commandLineText);
    if (!handed)
        return StartUpOutcome::WaitForLogin;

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
    const DbRows rows = db.query(
        QStringLiteral("SELECT 岗位员工new.员工代号 FROM 岗位员工new"
                       " INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号"
                       " INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
                       " WHERE 岗位员工new.员工代号 = ? AND 岗位员工new.岗位代号 = ?"
                       " AND 岗位信息new.职能部门代号 = ?"
                       " AND 员工档案.离职日期 IS NULL AND 岗位员工new.离岗日期 IS NULL"),
        {user.工号, user.岗位代号, user.职能部门编号});
    if (!rows.ok()) {
        if (error)
            *error = *rows.error;
        return false;
    }
    return !rows.isEmpty();
}
