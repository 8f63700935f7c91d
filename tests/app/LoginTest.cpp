// The login window: its checks and messages, the position list and the
// super-user from the settings.
#include "DesktopConventions.h"
#include "MDIForm1.h"
#include "ShellHarness.h"
#include "ShellSettings.h"
#include "frmLogin.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const QString wrongPassword = QStringLiteral("用户名或密码不正确,请重新输入!");

// The super-user's stored hash, made once for the whole table.
const QString superUserHash = hashPassword(QStringLiteral("secret"));

struct LoginCase
{
    const char *name;
    QString user;
    QString password;
    bool superUserConfigured;
    QString prompt;     // the one message shown, or empty
    PromptIcon icon;    // its icon
    QString loggedInAs; // SessionUser.工号 when the main window opened, else empty
    QString position;   // SessionUser.岗位代号 then
};

class LoginCases : public ::testing::TestWithParam<LoginCase>
{
};

TEST_P(LoginCases, ChecksAndOutcome)
{
    const LoginCase &c = GetParam();
    TempDatabase data;
    addCompany(data);
    QList<std::pair<QString, QVariant>> login;
    if (c.superUserConfigured)
        login = {{QStringLiteral("SuperUserName"), QStringLiteral("admin")},
                 {QStringLiteral("SuperUserPasswordHash"), superUserHash}};
    writeSettings(data.path(), login);
    ShellHarness h;
    h.start(QString());

    h.logIn(c.user, c.password);

    if (c.prompt.isEmpty()) {
        EXPECT_EQ(h.prompter.prompts.size(), 0) << h.prompter.texts().join(u'|').toStdString();
    } else {
        ASSERT_EQ(h.prompter.prompts.size(), 1);
        EXPECT_EQ(h.prompter.prompts.at(0).text, c.prompt);
        EXPECT_EQ(h.prompter.prompts.at(0).icon, c.icon);
    }
    EXPECT_TRUE(h.programEnd.codes.isEmpty());
    if (c.loggedInAs.isEmpty()) {
        EXPECT_EQ(h.main(), nullptr);
        ASSERT_NE(h.login(), nullptr);
        // The window keeps its contents.
        EXPECT_EQ(h.login()->TxtUser->text(), c.user);
        EXPECT_EQ(h.login()->txtPassword->text(), c.password);
        EXPECT_FALSE(h.login()->List1->isVisible());
    } else {
        ASSERT_NE(h.main(), nullptr);
        EXPECT_EQ(h.user.工号, c.loggedInAs);
        EXPECT_EQ(h.user.岗位代号, c.position);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Login, LoginCases,
    ::testing::Values(LoginCase{"EmptyUserName",
                                QString(),
                                QStringLiteral("pw1"),
                                false,
                                QStringLiteral("用户名不能为空!"),
                                PromptIcon::Information,
                                {},
                                {}},
                      LoginCase{"EmptyPassword",
                                QStringLiteral("2001"),
                                QString(),
                                false,
                                QStringLiteral("密码不能为空!"),
                                PromptIcon::Information,
                                {},
                                {}},
                      LoginCase{"WrongPassword",
                                QStringLiteral("2001"),
                                QStringLiteral("pw2"),
                                false,
                                wrongPassword,
                                PromptIcon::Information,
                                {},
                                {}},
                      // Blanks pass the emptiness test and are then trimmed away: not a match.
                      LoginCase{"PasswordOfBlanks",
                                QStringLiteral("2001"),
                                QStringLiteral("   "),
                                false,
                                wrongPassword,
                                PromptIcon::Information,
                                {},
                                {}},
                      // The stored password is compared with the typed one without blanks;
                      // the only position opens the main window without the list.
                      LoginCase{"PasswordWithBlanksOnePosition",
                                QStringLiteral("2001"),
                                QStringLiteral(" pw1  "),
                                false,
                                {},
                                PromptIcon::None,
                                QStringLiteral("2001"),
                                QStringLiteral("G1")},
                      LoginCase{"EmployeeWhoLeft",
                                QStringLiteral("2003"),
                                QStringLiteral("pw3"),
                                false,
                                QStringLiteral("对不起，您没有岗位，请选择系统管理员"),
                                PromptIcon::None,
                                {},
                                {}},
                      LoginCase{"SuperUser",
                                QStringLiteral("admin"),
                                QStringLiteral("secret"),
                                true,
                                {},
                                PromptIcon::None,
                                QStringLiteral("超级用户"),
                                QString()},
                      LoginCase{"SuperUserOtherLetterCase",
                                QStringLiteral("ADMIN"),
                                QStringLiteral("secret"),
                                true,
                                wrongPassword,
                                PromptIcon::Information,
                                {},
                                {}},
                      LoginCase{"SuperUserPasswordOtherCase",
                                QStringLiteral("admin"),
                                QStringLiteral("Secret"),
                                true,
                                wrongPassword,
                                PromptIcon::Information,
                                {},
                                {}},
                      LoginCase{"SuperUserPasswordWithBlank",
                                QStringLiteral("admin"),
                                QStringLiteral("secret "),
                                true,
                                wrongPassword,
                                PromptIcon::Information,
                                {},
                                {}},
                      // Nothing is compiled in: without the settings nobody is the super-user.
                      LoginCase{"SuperUserNotConfigured",
                                QStringLiteral("admin"),
                                QStringLiteral("secret"),
                                false,
                                wrongPassword,
                                PromptIcon::Information,
                                {},
                                {}}),
    [](const ::testing::TestParamInfo<LoginCase> &row) { return std::string(row.param.name); });

// Three positions: the list shows them with "主要" and "兼职", and the item
// double-clicked decides the position (the records run parallel to the items).
TEST(Login, ThreePositionsAreChosenFromTheList)
{
    TempDatabase data;
    addCompany(data);
    writeSettings(data.path());
    ShellHarness h;
    h.start(QString());

    h.logIn(QStringLiteral("2002"), QStringLiteral("pw2"));

    EXPECT_EQ(h.prompter.prompts.size(), 0);
    ASSERT_EQ(h.main(), nullptr);
    frmLogin *w = h.login();
    EXPECT_TRUE(w->List1->isVisible());
    EXPECT_TRUE(w->Label2->isVisible());
    EXPECT_EQ(w->Label2->text(), QStringLiteral("请您选择要登录的岗位"));
    QStringList items;
    for (int i = 0; i < w->List1->count(); ++i)
        items.append(w->List1->item(i)->text());
    QStringList sorted = items;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{QStringLiteral("客服中心 客服主管(兼职)"),
                                   QStringLiteral("财务部 会计(兼职)"),
                                   QStringLiteral("财务部 出纳(主要)")}));
    ASSERT_EQ(w->positions().size(), 3);
    w->grab().save(QString::fromUtf8(qgetenv("TARVESSA_BINARY_DIR")) +
                   QStringLiteral("/tests/app/login-positions.png"));
    // Nothing is taken before the choice.
    EXPECT_EQ(h.user.岗位代号, QString());

    const int row = static_cast<int>(items.indexOf(QStringLiteral("客服中心 客服主管(兼职)")));
    QListWidgetItem *item = w->List1->item(row);
    QApplication::processEvents();
    const QRect r = w->List1->visualItemRect(item);
    ASSERT_FALSE(r.isEmpty());
    // A real double-click: a click, then the second press that doubles it.
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(h.main(), nullptr); // one click chooses nothing
    QTest::mouseDClick(w->List1->viewport(), Qt::LeftButton, {}, r.center());

    ASSERT_NE(h.main(), nullptr);
    EXPECT_EQ(h.user.fields(), (QStringList{QStringLiteral("2002"), QStringLiteral("钱二"),
                                            QStringLiteral("0201"), QStringLiteral("客服中心"),
                                            QStringLiteral("G3"), QStringLiteral("客服主管"),
                                            QStringLiteral("01"), QStringLiteral("职能部门"),
                                            QStringLiteral("01"), QStringLiteral("管理岗")}));
}

// Keyboard and focus: Enter moves on and is swallowed, Enter on the focused
// button presses it (user, Enter, password, Enter, Enter logs in), focus
// selects the whole text, the user-name box hides the list again, Esc cancels.
TEST(Login, KeyboardAndFocus)
{
    TempDatabase data;
    addCompany(data);
    writeSettings(data.path());
    EnterPressesFocusedButton enterKey; // as the program installs it
    qApp->installEventFilter(&enterKey);
    ShellHarness h;
    h.start(QString());
    frmLogin *w = h.login();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    w->TxtUser->setFocus();
    QTest::keyClicks(w->TxtUser, QStringLiteral("2002"));
    QTest::keyClick(w->TxtUser, Qt::Key_Return);
    EXPECT_EQ(w->TxtUser->text(), QStringLiteral("2002"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtPassword);
    QTest::keyClicks(w->txtPassword, QStringLiteral("pw2"));
    QTest::keyClick(w->txtPassword, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdOK);
    EXPECT_EQ(w->txtPassword->displayText(), QStringLiteral("***"));

    EXPECT_FALSE(w->List1->isVisible());
    QTest::keyClick(w->cmdOK, Qt::Key_Return);
    ASSERT_TRUE(w->List1->isVisible());

    w->TxtUser->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(w->List1->isVisible());
    EXPECT_FALSE(w->Label2->isVisible());
    EXPECT_EQ(w->TxtUser->selectedText(), QStringLiteral("2002"));
    w->txtPassword->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->txtPassword->selectedText(), QStringLiteral("pw2"));

    EXPECT_TRUE(h.programEnd.codes.isEmpty());
    QTest::keyClick(w->txtPassword, Qt::Key_Escape);
    EXPECT_EQ(h.programEnd.codes, QList<int>{0});
    qApp->removeEventFilter(&enterKey);
}

// Closing the login window other than through the main window ends the
// program: it must not run on with no window left.
TEST(Login, ClosingTheWindowEndsTheProgram)
{
    TempDatabase data;
    writeSettings(data.path());
    ShellHarness h;
    h.start(QString());

    EXPECT_TRUE(h.login()->close());

    EXPECT_EQ(h.programEnd.codes, QList<int>{0});
    EXPECT_EQ(h.main(), nullptr);
}

// The window's look: borderless, titled, version label, and a picture of it
// for whoever looks at the test's output.
TEST(Login, WindowLook)
{
    TempDatabase data;
    writeSettings(data.path());
    ShellHarness h;
    h.start(QString());
    frmLogin *w = h.login();
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Halvero系统"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("V1.0版"));
    EXPECT_FALSE(w->cmdOK->icon().isNull());
    EXPECT_FALSE(w->cmdCancel->icon().isNull());
    // Every control lies inside the window.
    for (QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(w->rect().contains(c->geometry())) << c->objectName().toStdString();
    const QString shot =
        QString::fromUtf8(qgetenv("TARVESSA_BINARY_DIR")) + QStringLiteral("/tests/app/login.png");
    EXPECT_TRUE(w->grab().save(shot));
}

TEST(ShellSettings, PasswordHashRoundTrip)
{
    const QString stored = hashPassword(QStringLiteral("秘密 pw"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("秘密 pw"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("秘密 pw "), stored));
    // A correct password in a hash of fewer rounds than the program writes is
    // refused: such a hash is too cheap to guess.
    for (const int rounds : {1, PasswordHashIterations - 1})
        EXPECT_FALSE(verifyPassword(QStringLiteral("秘密 pw"), hashPassword(QStringLiteral("秘密 pw"), rounds)))
            << rounds;
    // Two hashes of one password differ by their salt.
    EXPECT_NE(hashPassword(QStringLiteral("x"), 10), hashPassword(QStringLiteral("x"), 10));
    for (const QString &bad :
         {QString(), QStringLiteral("secret"), QStringLiteral("pbkdf2-sha256$0$AA==$AA=="),
          QStringLiteral("md5$1$AA==$AA==")})
        EXPECT_FALSE(verifyPassword(QStringLiteral("secret"), bad)) << bad.toStdString();
}
} // namespace
