/*
 * Sets up what the tests' shell runs against: a settings folder of its own for the whole run, a
 * settings file that points the database at a SQLite file, the small company's rows, and the
 * command line a calling program would pass for a position. A test adds rows to a TempDatabase,
 * calls writeSettings, and only then makes a ShellHarness. The harness constructor bundles its
 * members into one ShellContext and builds the Shell on it, and start or logIn then drives the
 * login window.
 */
#include "ShellHarness.h"

#include "LoginFlow.h"
#include "MDIForm1.h"
#include "SuiteIni.h"
#include "frmLogin.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// Every test of this program reads and writes its settings in a folder of
// its own, never the user's.
class SettingsFolder : public ::testing::Environment
{
public:
    // Qt's configuration locations on Unix follow XDG_CONFIG_HOME, so it is pointed at a temporary
    // folder for the whole run; TearDown removes that folder.
    void SetUp() override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_dir->path().toUtf8());
    }
    void TearDown() override { m_dir.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
// Registered during static initialisation; googletest takes ownership of the environment.
[[maybe_unused]] ::testing::Environment *const settingsFolder =
    ::testing::AddGlobalTestEnvironment(new SettingsFolder);
} // namespace

// The file is truncated and rewritten each time, with CRLF line ends; each login value is written
// through QVariant::toString. The parent folder is created first, because it may not exist yet.
void writeSettings(const QString &dbFile, const QList<std::pair<QString, QVariant>> &login)
{
    // Plain "key=value" lines, as the suite's settings tool writes them.
    QString text = QStringLiteral("[DBConfig]\r\nDriver=sqlite\r\nDBname=") + dbFile +
                   QStringLiteral("\r\n[Login]\r\n");
    for (const auto &[key, value] : login)
        text += key + u'=' + value.toString() + QStringLiteral("\r\n");
    const QString path = suiteSettingsPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(text.toUtf8()), text.toUtf8().size());
}

void addCompany(TempDatabase &data)
{
    data.exec(QStringLiteral(
        "INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '职能部门')"));
    data.exec(QStringLiteral("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES"
                             " ('01', '管理岗'), ('02', '业务岗')"));
    data.exec(QStringLiteral(
        "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES"
        " ('0101', '财务部', '01'), ('0201', '客服中心', '01')"));
    data.exec(QStringLiteral(
        "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号) VALUES"
        " ('G1', '财务经理', '0101', '01'), ('G2', '出纳', '0101', '02'),"
        " ('G3', '客服主管', '0201', '01'), ('G4', '会计', '0101', '02')"));
    // 2003 has a leaving date and 2001's G3 row has a leaving date, so neither of those holds a
    // current position.
    data.exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES"
                             " ('2001', '赵一', 'pw1', NULL), ('2002', '钱二', 'pw2', NULL),"
                             " ('2003', '孙三', 'pw3', '2026-01-05 00:00:00')"));
    data.exec(
        QStringLiteral("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES"
                       " ('2001', 'G1', 1, NULL), ('2002', 'G2', 1, NULL),"
                       " ('2002', 'G3', 0, NULL), ('2002', 'G4', 0, NULL),"
                       " ('2003', 'G2', 1, NULL), ('2001', 'G3', 0, '2025-06-30 00:00:00')"));
}

// For 2001 and G1 the result is "2001,赵一,0101,财务部,G1,财务经理,01,职能部门,01,管理岗": the selected columns in
// order, read from the first matching row.
QString commandLineFor(TempDatabase &data, const QString &employee, const QString &position)
{
    const DbRows rows = data.db().query(
        currentPositionsSql(QStringLiteral(
            "员工档案.工号, 员工档案.姓名, 职能部门new.职能部门编号, 职能部门new.职能部门名称,"
            " 岗位信息new.岗位代号, 岗位信息new.岗位名称, 职能部门类别.部门类别代号,"
            " 职能部门类别.部门类别名称, 岗位类别.岗位类别编号, 岗位类别.岗位类别名称")) +
            QStringLiteral(" AND 岗位员工new.岗位代号 = ?"),
        {employee, position});
    // A failed query or no matching row gives an empty string.
    if (!rows.ok() || rows.isEmpty())
        return {};
    QStringList fields;
    for (int i = 0; i < SessionUser::FieldCount; ++i)
        fields.append(field::text(rows.rows.first(), i));
    return fields.join(u',');
}

ShellHarness::ShellHarness()
{
    // The context refers to the harness's own members, which are declared before it, and the shell
    // is built on that context.
    context = std::make_unique<ShellContext>(
        ShellContext{db, user, credentials, prompter, clock, programEnd, windows,
                     ShellSettings::load(), programDir.path(), QStringLiteral("Tarvessa")});
    shell = std::make_unique<Shell>(*context);
}

ShellHarness::~ShellHarness()
{
    // The shell goes first, and its deferred deletions are flushed so they do not reach the next
    // test.
    shell.reset();
    // Deferred deletions (the closed login window) happen before the next test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fills both login boxes and clicks OK, as a user would.
void ShellHarness::logIn(const QString &userText, const QString &password)
{
    login()->TxtUser->setText(userText);
    login()->txtPassword->setText(password);
    login()->cmdOK->click();
}
