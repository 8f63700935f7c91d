// The two roads of start-up: the command line that logs a user in, and the
// login window that waits for user name and password.
#include "StartUp.h"
#include "MDIForm1.h"
#include "ShellHarness.h"
#include "frmLogin.h"

#include <QEvent>
#include <QLabel>
#include <gtest/gtest.h>

namespace {
const QString refused = StartUp::refusedText();

struct RoadCase
{
    const char *name;
    QString commandLine;
    bool allowCommandLine;
    bool opensMain;
    bool connects;          // whether the database was connected
    QStringList prompts;    // texts, in order
    QStringList userFields; // SessionUser's ten fields afterwards
};

QStringList fields(const QString &line)
{
    return line.split(u',').mid(0, 10);
}

const QString good = QStringLiteral("2001,赵一,0101,财务部,G1,财务经理,01,职能部门,01,管理岗");
const QStringList empty(10);

class StartUpRoads : public ::testing::TestWithParam<RoadCase>
{
};

// Counts the times a window is shown.
class ShowCounter : public QObject
{
public:
    int shows = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return QObject::eventFilter(watched, event);
    }
};

TEST_P(StartUpRoads, OpensMainWindowOrWaits)
{
    const RoadCase &c = GetParam();
    TempDatabase data;
    addCompany(data);
    // An employee whose name the database holds with blanks around and inside.
    data.exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('2004', ' 周 四 ', 'pw4')"));
    data.exec(QStringLiteral("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位) VALUES ('2004', 'G1', 1)"));
    writeSettings(data.path(), {{QStringLiteral("AllowCommandLine"), c.allowCommandLine}});
    ShellHarness h;
    h.credentials.operatorCode = QStringLiteral("op");
    h.credentials.password = QStringLiteral("secret");

    ShowCounter loginShows;
    h.shell->createLoginWindow()->installEventFilter(&loginShows);

    h.start(c.commandLine);

    EXPECT_EQ(h.prompter.texts(), c.prompts);
    EXPECT_EQ(h.db.isOpen(), c.connects);
    EXPECT_EQ(h.user.fields(), c.userFields);
    EXPECT_TRUE(h.programEnd.codes.isEmpty());
    if (c.opensMain) {
        ASSERT_NE(h.main(), nullptr);
        EXPECT_TRUE(h.main()->isVisible());
        // The frame closed the login window and cleared the operator credentials.
        EXPECT_TRUE(h.login() == nullptr || !h.login()->isVisible());
        // The load handler ran before the login window was shown: it never appeared.
        EXPECT_EQ(loginShows.shows, 0);
        EXPECT_EQ(h.credentials.operatorCode, QString());
        EXPECT_EQ(h.credentials.password, QString());
    } else {
        EXPECT_EQ(h.main(), nullptr);
        ASSERT_NE(h.login(), nullptr);
        EXPECT_TRUE(h.login()->isVisible());
        EXPECT_EQ(loginShows.shows, 1);
        EXPECT_EQ(h.login()->Label1->text(), QStringLiteral("V1.0版"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, StartUpRoads,
    ::testing::Values(
        RoadCase{"EmptyWaitsWithoutConnecting", QString(), true, false, false, {}, empty},
        // Too few fields: refused in words, without connecting.
        RoadCase{"NineFieldsAreRefused",
                 QStringLiteral("2001,赵一,0101,财务部,G1,财务经理,01,职能部门,01"),
                 true,
                 false,
                 false,
                 {refused},
                 empty},
        RoadCase{"TenFieldsOpenTheMainWindow", good, true, true, true, {}, fields(good)},
        // Fields after the tenth are ignored; blanks the database holds stay.
        RoadCase{"MoreThanTenFieldsSpacesKept",
                 QStringLiteral(
                     "2004, 周 四 ,0101,财务部,G1,财务经理,01,职能部门,01,管理岗,extra,more"),
                 true,
                 true,
                 true,
                 {},
                 fields(QStringLiteral(
                     "2004, 周 四 ,0101,财务部,G1,财务经理,01,职能部门,01,管理岗"))},
        // The name a calling program hands over must be the one on record.
        RoadCase{"NameNotOnRecordIsRefused",
                 QStringLiteral("2001,赵二,0101,财务部,G1,财务经理,01,职能部门,01,管理岗"),
                 true,
                 false,
                 true,
                 {refused},
                 empty},
        // A calling program cannot hand over a position the employee does not hold.
        RoadCase{"PositionNotHeldIsRefused",
                 QStringLiteral("2001,赵一,0201,客服中心,G3,客服主管,01,职能部门,01,管理岗"),
                 true,
                 false,
                 true,
                 {refused},
                 empty},
        RoadCase{"PositionInAnotherDepartmentIsRefused",
                 QStringLiteral("2001,赵一,0201,客服中心,G1,财务经理,01,职能部门,01,管理岗"),
                 true,
                 false,
                 true,
                 {refused},
                 empty},
        RoadCase{"EmployeeWhoLeftIsRefused",
                 QStringLiteral("2003,孙三,0101,财务部,G2,出纳,01,职能部门,02,业务岗"),
                 true,
                 false,
                 true,
                 {refused},
                 empty},
        // The super-user skips every permission: never from the command line.
        RoadCase{"SuperUserIsRefused",
                 QStringLiteral("超级用户,,,,,,,,,"),
                 true,
                 false,
                 false,
                 {refused},
                 empty},
        RoadCase{"SettingTurnsTheRoadOff", good, false, false, false, {refused}, empty},
        RoadCase{"SettingOffEmptyLineSaysNothing", QString(), false, false, false, {}, empty}),
    [](const ::testing::TestParamInfo<RoadCase> &row) { return std::string(row.param.name); });

// All ten fields must be what the database holds, character for character:
// each field changed by a blank, a letter's case or its text is refused.
TEST(StartUp, CommandLineFieldsAreComparedExactly)
{
    TempDatabase data;
    addCompany(data);
    const QStringList held = fields(good);
    SessionUser user = SessionUser::fromFields(held);
    ASSERT_TRUE(StartUp::confirmsCommandLineUser(data.db(), user));
    for (int i = 0; i < SessionUser::FieldCount; ++i) {
        QStringList variants{held.at(i) + u' ', u' ' + held.at(i), QStringLiteral("其他")};
        if (held.at(i).toLower() != held.at(i))
            variants.append(held.at(i).toLower());
        for (const QString &changed : variants) {
            QStringList f = held;
            f[i] = changed;
            EXPECT_FALSE(StartUp::confirmsCommandLineUser(data.db(), SessionUser::fromFields(f)))
                << "field " << i << " '" << changed.toStdString() << "'";
        }
    }
    // A position the employee holds in another department, with that department's texts.
    EXPECT_FALSE(StartUp::confirmsCommandLineUser(
        data.db(), SessionUser::fromFields(fields(QStringLiteral(
                       "2001,赵一,0201,客服中心,G3,客服主管,01,职能部门,01,管理岗")))));
    EXPECT_TRUE(StartUp::confirmsCommandLineUser(
        data.db(), SessionUser::fromFields(fields(QStringLiteral(
                       "2002,钱二,0201,客服中心,G3,客服主管,01,职能部门,01,管理岗")))));
}

// Bad settings: Cnndb's message, then OpenDatabase's, and the window waits
// with the fields kept; the OK press connects again and its failure ends the
// program.
TEST(StartUp, FailedAutomaticLoginWaitsAndASecondFailureEnds)
{
    TempDatabase data;
    addCompany(data);
    writeSettings(data.dir() + QStringLiteral("/missing.sqlite"));
    ShellHarness h;

    h.start(good);

    ASSERT_EQ(h.prompter.prompts.size(), 2);
    EXPECT_EQ(h.prompter.titles(),
              (QStringList{QStringLiteral("Cnndb信息文本"), QStringLiteral("连接提示")}));
    EXPECT_TRUE(h.prompter.prompts.at(0).text.startsWith(QStringLiteral("错误信息：")));
    EXPECT_EQ(h.prompter.prompts.at(1).text, QStringLiteral("数据库连接失败!"));
    EXPECT_EQ(h.prompter.prompts.at(0).icon, PromptIcon::Information);
    EXPECT_EQ(h.prompter.prompts.at(1).icon, PromptIcon::Information);
    EXPECT_EQ(h.user.fields(), fields(good));
    EXPECT_EQ(h.main(), nullptr);
    ASSERT_NE(h.login(), nullptr);
    EXPECT_TRUE(h.login()->isVisible());
    EXPECT_TRUE(h.programEnd.codes.isEmpty());

    h.prompter.clear();
    h.logIn(QStringLiteral("2001"), QStringLiteral("pw1"));

    EXPECT_EQ(h.prompter.texts().size(), 2);
    EXPECT_EQ(h.prompter.texts().value(1), QStringLiteral("数据库连接失败!"));
    EXPECT_EQ(h.programEnd.codes, QList<int>{0});
    EXPECT_EQ(h.main(), nullptr);
}

// After a refused or failed command line the interactive login still works.
TEST(StartUp, RefusedCommandLineLeavesTheLoginUsable)
{
    TempDatabase data;
    addCompany(data);
    writeSettings(data.path());
    ShellHarness h;
    h.start(QStringLiteral("2001,赵一,0201,客服中心,G3,客服主管,01,职能部门,01,管理岗"));
    ASSERT_EQ(h.main(), nullptr);

    h.logIn(QStringLiteral("2001"), QStringLiteral("pw1"));

    ASSERT_NE(h.main(), nullptr);
    EXPECT_EQ(h.user.岗位代号, QStringLiteral("G1"));
}
} // namespace
