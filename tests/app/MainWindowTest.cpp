// The main window: the menu tree, the permissions, the special-review right,
// one window per kind, closing, the background picture and the banner.
#include "BannerLayout.h"
#include "BannerStrip.h"
#include "CenterInMainWindow.h"
#include "MDIForm1.h"
#include "MdiWorkspace.h"
#include "ProgramFolder.h"
#include "ShellHarness.h"
#include "frmAbout.h"
#include "frmLogin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The 工号 the super-user fixture writes into the session user by hand, because the command line
// refuses it.
const QString superUser = QStringLiteral("超级用户");

// A logged-in main window on the small company, with the permission and
// special-review rows given.
struct MainFixture
{
    // Settings are written before the harness is made, because the harness reads them when it is
    // constructed. The check on field 2 expects the department of the looked-up position, which is
    // 0101 for the default 2001/G1; an empty line, where the employee does not hold the position,
    // fails it.
    explicit MainFixture(const QString &position,
                         const QString &department = QStringLiteral("0101"),
                         const QStringList &fixtureStatements = {},
                         const QString &employee = QStringLiteral("2001"))
    {
        addCompany(data);
        for (const QString &sql : fixtureStatements)
            data.exec(sql);
        writeSettings(data.path());
        harness = std::make_unique<ShellHarness>();
        const QString line = commandLineFor(data, employee, position);
        EXPECT_EQ(line.section(u',', 2, 2), department);
        harness->start(line);
    }
    // Logs in with the super-user's context directly (the command line refuses it).
    static std::unique_ptr<MainFixture> superUserFixture(const QStringList &statements)
    {
        // Starts from an empty fixture, so addCompany is not run: only the given statements fill
        // the database.
        auto f = std::make_unique<MainFixture>();
        for (const QString &sql : statements)
            f->data.exec(sql);
        writeSettings(f->data.path());
        f->harness = std::make_unique<ShellHarness>();
        // Opens the database and sets the user by hand, then emits mainWindowRequested on a
        // freshly made login window so the main window is built without going through a command
        // line.
        f->harness->db.OpenDatabase();
        f->harness->user.工号 = superUser;
        f->harness->shell->createLoginWindow();
        Q_EMIT f->harness->login()->mainWindowRequested();
        return f;
    }
    MainFixture() = default;

    MDIForm1 *main() const { return harness->main(); }
    ScriptedPrompter &prompter() const { return harness->prompter; }

    TempDatabase data;
    std::unique_ptr<ShellHarness> harness;
};

// A membership row of a position in a group; granted 0 gives a membership that counts for nothing.
QString grant(const QString &group, const QString &position, int granted = 1)
{
    return QStringLiteral(
               "INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('%1', '%2', %3)")
        .arg(group, position)
        .arg(granted);
}

// Popedom is put into the SQL unquoted, so callers pass an SQL literal: "1", "0", or "'是'" for a
// text value. The default Memo is the program name the harness hands the shell, so any other memo
// marks a row of another program.
QString privilege(const QString &group, const QString &form, const QString &popedom,
                  const QString &memo = QStringLiteral("Tarvessa"))
{
    return QStringLiteral("INSERT INTO GroupPrivilege (GroupID, FormName, Popedom, Memo) VALUES "
                          "('%1', '%2', %3, '%4')")
        .arg(group, form, popedom, memo);
}

TEST(MainWindow, MenuTreeAsBuilt)
{
    MainFixture f(QStringLiteral("G1"));
    ASSERT_NE(f.main(), nullptr);
    QStringList names;
    QStringList hidden;
    // Separators are recorded as "-"; every other entry must have its title as its object name.
    for (QAction *a : f.main()->menuEntries()) {
        names.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
        if (!a->isSeparator()) {
            EXPECT_EQ(a->objectName(), a->text());
            if (!a->isVisible())
                hidden.append(a->objectName());
        }
    }
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("支付审核"), QStringLiteral("报销支付清单审核"),
                           QStringLiteral("上传银行"), QStringLiteral("银行支付数据上传"),
                           QStringLiteral("交易查询"), QStringLiteral("企业账户交易查询"),
                           QStringLiteral("转账交易状态查询"), QStringLiteral("到账查询"),
                           QStringLiteral("-"), QStringLiteral("逐笔电子回单查询"),
                           QStringLiteral("电子回单查询"), QStringLiteral("设置操作员及密码"),
                           QStringLiteral("输入操作员及密码"), QStringLiteral("退出系统"),
                           QStringLiteral("退出"), QStringLiteral("关于"),
                           QStringLiteral("关于软件"), QStringLiteral("联系我们")}));
    EXPECT_EQ(hidden,
              (QStringList{QStringLiteral("到账查询"), QStringLiteral("逐笔电子回单查询"),
                           QStringLiteral("电子回单查询"), QStringLiteral("设置操作员及密码")}));
    EXPECT_TRUE(f.main()->isMaximized());
    // 810 scaled by logicalDpiX / 1440; at 96 dpi that is 810 · 96 / 1440 = 54 pixels.
    EXPECT_EQ(f.main()->banner()->height(),
              qRound(810 * f.main()->banner()->logicalDpiX() / 1440.0));
}

// One entry and the enabled state the permissions must leave it in.
struct Expect
{
    QString entry;
    bool enabled;
};

struct PermissionCase
{
    const char *name;
    QString position;
    // When set, superUserFixture is used and position is not looked at.
    bool asSuperUser;
    QStringList statements;
    QList<Expect> expected;
    // Expected value of the session user's specialReview flag once the frame is open.
    bool specialReview;
    QString prompt; // a message shown while loading, or empty
};

// Entries every case expects enabled, whatever rows the database holds, including none at all.
const QStringList alwaysUsable = {QStringLiteral("退出系统"), QStringLiteral("退出"),
                                  QStringLiteral("关于"), QStringLiteral("关于软件"),
                                  QStringLiteral("联系我们")};

class Permissions : public ::testing::TestWithParam<PermissionCase>
{
};

TEST_P(Permissions, EnableEntriesAndDecideSpecialReview)
{
    const PermissionCase &c = GetParam();
    std::unique_ptr<MainFixture> f =
        c.asSuperUser
            ? MainFixture::superUserFixture(c.statements)
            : std::make_unique<MainFixture>(c.position, QStringLiteral("0101"), c.statements);
    ASSERT_NE(f->main(), nullptr);
    // With no expected prompt, none may appear, and a failure lists the prompt texts joined by
    // "|". With one, exactly one prompt must appear, titled 提示, whose text starts with the given
    // prefix.
    if (c.prompt.isEmpty()) {
        EXPECT_EQ(f->prompter().prompts.size(), 0)
            << f->prompter().texts().join(u'|').toStdString();
    } else {
        ASSERT_EQ(f->prompter().prompts.size(), 1);
        EXPECT_EQ(f->prompter().prompts.at(0).title, QStringLiteral("提示"));
        EXPECT_TRUE(f->prompter().prompts.at(0).text.startsWith(c.prompt))
            << f->prompter().prompts.at(0).text.toStdString();
    }
    for (const QString &name : alwaysUsable)
        EXPECT_TRUE(f->main()->entry(name)->isEnabled()) << name.toStdString();
    for (const Expect &e : c.expected) {
        // isEntryEnabled gives the permission result even for hidden entries; the action's own
        // enabled state is compared only where the entry is visible.
        EXPECT_EQ(f->main()->isEntryEnabled(e.entry), e.enabled) << e.entry.toStdString();
        const QAction *a = f->main()->entry(e.entry);
        if (a->isVisible()) { // what the user sees
            EXPECT_EQ(a->isEnabled(), e.enabled) << e.entry.toStdString();
        }
    }
    // Permissions never show a hidden entry.
    for (const QString &name : {QStringLiteral("到账查询"), QStringLiteral("逐笔电子回单查询"),
                                QStringLiteral("电子回单查询"), QStringLiteral("设置操作员及密码")})
        EXPECT_FALSE(f->main()->entry(name)->isVisible()) << name.toStdString();
    EXPECT_EQ(f->harness->user.specialReview, c.specialReview);
}

// In GrantingRowWinsOverDenying, G1 is a member of A and B, C's membership is ungranted and D
// belongs to G2. B's granting row for 报销支付清单审核 beats A's denying one, A grants 支付审核, A's 上传银行 row
// carries memo Other, C's and D's rows count for nothing, and the unknown window name is ignored.
// In SuperUserKeepsEverythingEnabled the denying row has no effect. A special-review row counts
// only when 类型 is this program and 部门代号 is the user's department.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, Permissions,
    ::testing::Values(
        PermissionCase{"NoRows",
                       QStringLiteral("G1"),
                       false,
                       {},
                       {{QStringLiteral("支付审核"), false},
                        {QStringLiteral("报销支付清单审核"), false},
                        {QStringLiteral("上传银行"), false},
                        {QStringLiteral("交易查询"), false},
                        {QStringLiteral("企业账户交易查询"), false}},
                       false,
                       {}},
        // Ordered by Popedom, the granting row comes last and wins; rows of
        // another program, of an ungranted membership or of another position
        // change nothing.
        PermissionCase{
            "GrantingRowWinsOverDenying",
            QStringLiteral("G1"),
            false,
            {grant(QStringLiteral("A"), QStringLiteral("G1")),
             grant(QStringLiteral("B"), QStringLiteral("G1")),
             grant(QStringLiteral("C"), QStringLiteral("G1"), 0),
             grant(QStringLiteral("D"), QStringLiteral("G2")),
             privilege(QStringLiteral("B"), QStringLiteral("报销支付清单审核"),
                       QStringLiteral("1")),
             privilege(QStringLiteral("A"), QStringLiteral("报销支付清单审核"),
                       QStringLiteral("0")),
             privilege(QStringLiteral("A"), QStringLiteral("支付审核"), QStringLiteral("1")),
             privilege(QStringLiteral("A"), QStringLiteral("上传银行"), QStringLiteral("1"),
                       QStringLiteral("Other")),
             privilege(QStringLiteral("C"), QStringLiteral("交易查询"), QStringLiteral("1")),
             privilege(QStringLiteral("D"), QStringLiteral("企业账户交易查询"),
                       QStringLiteral("1")),
             privilege(QStringLiteral("A"), QStringLiteral("不存在的窗口"), QStringLiteral("1"))},
            {{QStringLiteral("支付审核"), true},
             {QStringLiteral("报销支付清单审核"), true},
             {QStringLiteral("上传银行"), false},
             {QStringLiteral("交易查询"), false},
             {QStringLiteral("企业账户交易查询"), false}},
            false,
            {}},
        PermissionCase{
            "HiddenEntryEnabledStaysHidden",
            QStringLiteral("G1"),
            false,
            {grant(QStringLiteral("A"), QStringLiteral("G1")),
             privilege(QStringLiteral("A"), QStringLiteral("到账查询"), QStringLiteral("1")),
             privilege(QStringLiteral("A"), QStringLiteral("设置操作员及密码"),
                       QStringLiteral("1"))},
            {{QStringLiteral("到账查询"), true},
             {QStringLiteral("设置操作员及密码"), true},
             {QStringLiteral("逐笔电子回单查询"), false}},
            false,
            {}},
        PermissionCase{
            "SuperUserKeepsEverythingEnabled",
            QString(),
            true,
            {grant(QStringLiteral("A"), QString()),
             privilege(QStringLiteral("A"), QStringLiteral("支付审核"), QStringLiteral("0"))},
            {{QStringLiteral("支付审核"), true},
             {QStringLiteral("报销支付清单审核"), true},
             {QStringLiteral("上传银行"), true},
             {QStringLiteral("交易查询"), true},
             {QStringLiteral("到账查询"), true}},
            false,
            {}},
        PermissionCase{"SpecialReviewGranted",
                       QStringLiteral("G1"),
                       false,
                       {QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) "
                                       "VALUES ('Tarvessa', '0101', 'G1')")},
                       {},
                       true,
                       {}},
        PermissionCase{"SpecialReviewOfAnotherProgram",
                       QStringLiteral("G1"),
                       false,
                       {QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) "
                                       "VALUES ('Halvero报销', '0101', 'G1')"),
                        QStringLiteral("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) "
                                       "VALUES ('Tarvessa', '0201', 'G1')")},
                       {},
                       false,
                       {}},
        // An unreadable Popedom stops the permissions: what step one disabled
        // stays disabled, and the frame opens nevertheless.
        PermissionCase{
            "UnreadablePopedomStops",
            QStringLiteral("G1"),
            false,
            {grant(QStringLiteral("A"), QStringLiteral("G1")),
             privilege(QStringLiteral("A"), QStringLiteral("支付审核"), QStringLiteral("1")),
             privilege(QStringLiteral("A"), QStringLiteral("报销支付清单审核"),
                       QStringLiteral("'是'"))},
            {{QStringLiteral("支付审核"), false}, {QStringLiteral("报销支付清单审核"), false}},
            false,
            QStringLiteral("错误号：")}),
    [](const ::testing::TestParamInfo<PermissionCase> &row) {
        // Names each instance after its name field, which therefore must stay a valid test name.
        return std::string(row.param.name);
    });

// A child window that counts how often it was made and can refuse to close.
class CountedWindow : public QWidget
{
public:
    // Counts each construction; refuse is held by reference, so a test can change it after the
    // window exists.
    explicit CountedWindow(int &made, bool &refuse, QWidget *parent)
        : QWidget(parent), m_refuse(refuse)
    {
        ++made;
    }

protected:
    // Ignoring the event makes close() return false and leaves the window open.
    void closeEvent(QCloseEvent *e) override
    {
        if (m_refuse)
            e->ignore();
        else
            e->accept();
    }

private:
    bool &m_refuse;
};

TEST(MainWindow, OneInstancePerKind)
{
    MainFixture f(QStringLiteral("G1"));
    int uploads = 0;
    int transactions = 0;
    bool refuse = false;
    // Each factory receives the frame and the parent to build under from the context; this one
    // also checks the frame is the fixture's main window.
    f.harness->windows.add(QStringLiteral("银行支付数据上传"), [&](const WindowContext &c) {
        EXPECT_EQ(c.mainWindow, f.main());
        return new CountedWindow(uploads, refuse, c.parent);
    });
    f.harness->windows.add(QStringLiteral("企业账户交易查询"), [&](const WindowContext &c) {
        return new CountedWindow(transactions, refuse, c.parent);
    });
    MDIForm1 *m = f.main();

    // QAction::trigger does nothing on a disabled action, and G1 has no permission rows here, so
    // the entry is enabled first.
    m->entry(QStringLiteral("银行支付数据上传"))->setEnabled(true);
    m->entry(QStringLiteral("银行支付数据上传"))->trigger();
    QMdiSubWindow *upload = m->workspace()->activeSubWindow();
    ASSERT_NE(upload, nullptr);
    EXPECT_TRUE(upload->isMaximized());
    // openWindow opens by name without going through the menu entry.
    m->openWindow(QStringLiteral("企业账户交易查询"));
    EXPECT_NE(m->workspace()->activeSubWindow(), upload);
    // Triggering the entry again only activates the existing window; the counts below show nothing
    // new was made.
    m->entry(QStringLiteral("银行支付数据上传"))->trigger();

    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(transactions, 1);
    EXPECT_EQ(m->workspace()->subWindowList().size(), 2);
    EXPECT_EQ(m->workspace()->activeSubWindow(), upload);

    // A closed window is made anew next time.
    upload->close();
    // The closed sub-window is removed through deferred deletion, so those events are flushed
    // before reopening, and a new window is then made.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m->openWindow(QStringLiteral("银行支付数据上传"));
    EXPECT_EQ(uploads, 2);

    // An entry whose window is not built yet says so and opens nothing.
    EXPECT_EQ(m->openWindow(QStringLiteral("转账交易状态查询")), nullptr);
    EXPECT_EQ(f.prompter().texts(),
              QStringList{QStringLiteral("“转账交易状态查询”功能暂未提供。")});
    // Two sub-windows: the remade upload window and the transaction window.
    EXPECT_EQ(m->workspace()->subWindowList().size(), 2);
}

// The hidden operator entry runs the real operator window as a modal dialog
// in the middle of the frame; its "确定" keeps what was typed for the process.
TEST(MainWindow, OperatorEntryOpensTheModalOperatorWindow)
{
    MainFixture f(QStringLiteral("G1"));
    // Registers the real workflow windows, so the operator entry gets its real dialog.
    registerWorkflowWindows(f.harness->windows);
    bool shown = false;
    // openWindow blocks inside the dialog's own event loop, so the checks run from a zero timer
    // that fires within it. An ASSERT here leaves only the lambda, which is why `shown` is checked
    // afterwards.
    QTimer::singleShot(0, [&] {
        auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(open, nullptr);
        shown = true;
        EXPECT_EQ(open->objectName(), QStringLiteral("frm输入操作员及密码"));
        const QWidget *client = f.main()->workspace()->viewport();
        const QRect frame = open->frameGeometry();
        // For a client of 800×600 and a frame of 300×200, the top-left lands at (250, 200) in
        // client coordinates, then mapped to global; halves use integer division.
        EXPECT_EQ(frame.topLeft(),
                  client->mapToGlobal(QPoint((client->width() - frame.width()) / 2,
                                             (client->height() - frame.height()) / 2)));
        // The first box receives the operator code and the second the password, as the credential
        // checks below confirm.
        const QList<QLineEdit *> boxes = open->findChildren<QLineEdit *>();
        ASSERT_EQ(boxes.size(), 2);
        boxes.at(0)->setText(QStringLiteral("demo01"));
        boxes.at(1)->setText(QStringLiteral("Demo2026"));
        open->findChild<QPushButton *>()->click();
    });

    // A modal dialog is not a sub-window, so openWindow returns nullptr and the workspace stays
    // empty.
    EXPECT_EQ(f.main()->openWindow(QStringLiteral("输入操作员及密码")), nullptr);

    EXPECT_TRUE(shown);
    EXPECT_EQ(f.prompter().prompts.size(), 0);
    EXPECT_EQ(f.harness->credentials.operatorCode, QStringLiteral("demo01"));
    EXPECT_EQ(f.harness->credentials.password, QStringLiteral("Demo2026"));
    EXPECT_TRUE(f.main()->workspace()->subWindowList().isEmpty());
}

TEST(MainWindow, ClosingAsksAndEnds)
{
    MainFixture f(QStringLiteral("G1"));
    int made = 0;
    bool refuse = false;
    f.harness->windows.add(QStringLiteral("银行支付数据上传"), [&](const WindowContext &c) {
        return new CountedWindow(made, refuse, c.parent);
    });
    MDIForm1 *m = f.main();
    m->openWindow(QStringLiteral("银行支付数据上传"));
    f.harness->credentials.operatorCode = QStringLiteral("demo01");
    f.harness->credentials.password = QStringLiteral("Demo2026");

    // No: the frame and its children stay as they were.
    f.prompter().answer({false});
    // close() returns false when the frame's close event is ignored.
    EXPECT_FALSE(m->close());
    EXPECT_EQ(f.prompter().texts(), QStringList{QStringLiteral("确认要退出程序吗？")});
    EXPECT_EQ(f.prompter().prompts.at(0).title, QStringLiteral("系统提示"));
    EXPECT_EQ(f.prompter().prompts.at(0).icon, PromptIcon::Question);
    EXPECT_TRUE(m->isVisible());
    ASSERT_EQ(m->workspace()->subWindowList().size(), 1);
    EXPECT_TRUE(m->workspace()->subWindowList().first()->isVisible());
    EXPECT_EQ(f.harness->credentials.password, QStringLiteral("Demo2026"));
    EXPECT_TRUE(f.harness->programEnd.codes.isEmpty());

    // Yes while a window refuses to close (its bank run is under way): the
    // program keeps running rather than cut the run off, and the run keeps
    // the operator its messages are sent under.
    refuse = true;
    f.prompter().answer({true});
    EXPECT_FALSE(m->close());
    EXPECT_TRUE(f.harness->programEnd.codes.isEmpty());
    EXPECT_EQ(f.harness->credentials.operatorCode, QStringLiteral("demo01"));

    // Yes: the credentials are cleared, every window closed, the program ends.
    refuse = false;
    // The password is set again so the last checks show that this close clears it.
    f.harness->credentials.password = QStringLiteral("Demo2026");
    f.prompter().answer({true});
    EXPECT_TRUE(m->close());
    // The program ends exactly once, with exit code 0.
    EXPECT_EQ(f.harness->programEnd.codes, QList<int>{0});
    EXPECT_EQ(f.harness->credentials.operatorCode, QString());
    EXPECT_EQ(f.harness->credentials.password, QString());
}

TEST(MainWindow, ExitEntryEndsWithoutAsking)
{
    MainFixture f(QStringLiteral("G1"));
    f.harness->credentials.password = QStringLiteral("Demo2026");
    // 退出 is among the always-enabled entries, so it can be triggered without setup, and it ends at
    // once without asking.
    f.main()->entry(QStringLiteral("退出"))->trigger();
    EXPECT_EQ(f.prompter().prompts.size(), 0);
    EXPECT_EQ(f.harness->programEnd.codes, QList<int>{0});
    EXPECT_EQ(f.harness->credentials.password, QString());
}

struct BackgroundCase
{
    const char *name;
    QByteArray fileName;
    QByteArray content; // empty: no file; "bmp": the demo picture
    // Whether the workspace is expected to end up with a background picture.
    bool painted;
};

class Background : public ::testing::TestWithParam<BackgroundCase>
{
};

TEST_P(Background, PictureOrWorkspaceColour)
{
    const BackgroundCase &c = GetParam();
    // Each case has a folder of its own, removed when the test ends.
    QTemporaryDir folder;
    // The demo picture is copied from the source tree named by TARVESSA_SOURCE_DIR; any other
    // non-empty content is written as raw bytes under the case's file name.
    if (c.content == "bmp")
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(qgetenv("TARVESSA_SOURCE_DIR")) +
                                    QStringLiteral("/resources/app/MDI.BMP"),
                                folder.filePath(QString::fromLatin1(c.fileName))));
    else if (!c.content.isEmpty()) {
        QFile f(folder.filePath(QString::fromLatin1(c.fileName)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
    }
    MdiWorkspace area(folder.path());
    // The plain background, taken before any paint, to compare against when no picture is used.
    const QBrush workspaceColour = area.background();
    area.resize(640, 400);
    area.show();
    // The picture follows the first paint.
    const bool picture =
        QTest::qWaitFor([&] { return area.hasBackgroundPicture(); }, c.painted ? 5000 : 200);

    EXPECT_EQ(picture, c.painted);
    if (c.painted) {
        // Stretched to the whole area.
        EXPECT_EQ(area.background().texture().size(), area.viewport()->size());
        // After a resize the picture is stretched again; processEvents lets the resize and the
        // repaint run.
        area.resize(500, 300);
        QApplication::processEvents();
        EXPECT_EQ(area.background().texture().size(), area.viewport()->size());
    } else {
        EXPECT_EQ(area.background(), workspaceColour);
    }
}

// LowerCaseName shows the picture is found under a lower-case file name too; Unreadable shows
// bytes that are no picture leave the plain colour.
INSTANTIATE_TEST_SUITE_P(MainWindow, Background,
                         ::testing::Values(BackgroundCase{"Missing", "MDI.BMP", {}, false},
                                           BackgroundCase{"Unreadable", "MDI.BMP", "not a picture",
                                                          false},
                                           BackgroundCase{"Present", "MDI.BMP", "bmp", true},
                                           BackgroundCase{"LowerCaseName", "mdi.bmp", "bmp", true}),
                         [](const ::testing::TestParamInfo<BackgroundCase> &row) {
                             return std::string(row.param.name);
                         });

TEST(MainWindow, NoBackgroundNoMessage)
{
    MainFixture f(QStringLiteral("G1"));
    // The fixture's program folder is a fresh temporary folder holding no picture, and the missing
    // picture raises no message.
    EXPECT_FALSE(f.main()->workspace()->hasBackgroundPicture());
    EXPECT_EQ(f.prompter().prompts.size(), 0);
}

TEST(Banner, SliceRepeatRule)
{
    struct Row
    {
        int width;
        int slices;
    };
    // (width − 4000) must exceed 8850 + 300·i for slice i.
    for (const Row r : {Row{5000, 0}, Row{12850, 0}, Row{13150, 0}, Row{13151, 1}, Row{16000, 10},
                        Row{100000000, 10000}}) {
        const QList<BannerCopy> copies = bannerCopies(r.width);
        // Each list holds the slices and then one final copy.
        ASSERT_EQ(copies.size(), r.slices + 1) << r.width;
        for (int i = 0; i < r.slices; ++i)
            EXPECT_EQ(copies.at(i), (BannerCopy{8850, 8850 + 300 * (i + 1), 300})) << r.width;
        EXPECT_EQ(copies.last(), (BannerCopy{8850, r.width - 4000, 4000})) << r.width;
    }
}

TEST(CenterInMainWindow, DialogAndChildCentredInClientArea)
{
    MainFixture f(QStringLiteral("G1"));
    MDIForm1 *m = f.main();
    QWidget *client = m->workspace()->viewport();

    // For the fixed 200×100 dialog, the position is the client origin plus ((width − 200) / 2,
    // (height − 100) / 2), mapped to global.
    QDialog dialog(m);
    dialog.setFixedSize(200, 100);
    CenterInMainWindow(&dialog, m);
    const QPoint expected =
        client->mapToGlobal(QPoint((client->width() - 200) / 2, (client->height() - 100) / 2));
    EXPECT_EQ(dialog.pos(), expected);

    // Found through its ancestors when no frame is handed in.
    QWidget inner;
    QMdiSubWindow *sub = m->workspace()->addSubWindow(&inner);
    sub->resize(300, 120);
    sub->show();
    // With no frame argument, the main window is found through the sub-window's ancestors.
    CenterInMainWindow(sub);
    EXPECT_EQ(
        sub->mapToGlobal(QPoint(0, 0)),
        client->mapToGlobal(QPoint((client->width() - 300) / 2, (client->height() - 120) / 2)));
    // removeSubWindow takes inner out of sub, so deleting sub does not delete the stack-owned
    // widget.
    m->workspace()->removeSubWindow(&inner);
    delete sub;
}

TEST(About, VersionAndButtons)
{
    MainFixture f(QStringLiteral("G1"));
    // frmAbout takes the prompter, through which its system-information button reports.
    frmAbout about(f.prompter(), f.main());
    EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("版本 1.0.0"));
    EXPECT_EQ(about.cmdOK->text(), QStringLiteral("确定"));
    // The system-information button shows one prompt titled 系统信息 that mentions the operating
    // system.
    about.cmdSysInfo->click();
    ASSERT_EQ(f.prompter().prompts.size(), 1);
    EXPECT_EQ(f.prompter().prompts.at(0).title, QStringLiteral("系统信息"));
    EXPECT_TRUE(f.prompter().prompts.at(0).text.contains(QStringLiteral("操作系统：")));

    // The menu entry opens it centred; "确定" closes it.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *open = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        ASSERT_NE(open, nullptr);
        shown = true;
        const QWidget *client = f.main()->workspace()->viewport();
        // The whole window, its frame included, sits in the middle.
        const QRect frame = open->frameGeometry();
        EXPECT_EQ(frame.topLeft(),
                  client->mapToGlobal(QPoint((client->width() - frame.width()) / 2,
                                             (client->height() - frame.height()) / 2)));
        // A screenshot of the open dialog is saved under TARVESSA_BINARY_DIR.
        const QString shot = QString::fromUtf8(qgetenv("TARVESSA_BINARY_DIR")) +
                             QStringLiteral("/tests/app/about.png");
        open->grab().save(shot);
        open->cmdOK->click();
    });
    // 关于软件 is always enabled; triggering it blocks in the modal dialog until the timer presses 确定.
    f.main()->entry(QStringLiteral("关于软件"))->trigger();
    EXPECT_TRUE(shown);
}

TEST(ProgramFolder, OverriddenForTests)
{
    // The old value is kept so it can be restored afterwards.
    const QByteArray old = qgetenv("TARVESSA_PROGRAM_DIR");
    QTemporaryDir dir;
    // Points at a folder that does not exist yet; the isDir check shows programFolder creates it.
    qputenv("TARVESSA_PROGRAM_DIR", dir.filePath(QStringLiteral("prog")).toUtf8());
    EXPECT_EQ(programFolder(), dir.filePath(QStringLiteral("prog")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("prog"))).isDir());
    qunsetenv("TARVESSA_PROGRAM_DIR");
    // The test's own folder is writable: the executable's folder it is.
    EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath());
    // Restored only when it had a value; an empty old value leaves the variable unset.
    if (!old.isEmpty())
        qputenv("TARVESSA_PROGRAM_DIR", old);
}
} // namespace
