// The processing panel over a real sign-in against the front-end simulator
// running as a process on a loopback port, and the operator window.
#include "ProcessingPanel.h"
#include "ComponentsFixtures.h"
#include "ExchangeLog.h"
#include "FakeClock.h"
#include "OperatorWindow.h"
#include "QtPrinters.h"
#include "ScriptedPrompter.h"
#include "SignInSession.h"
#include "SimulatorProcess.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Holds the panel and everything its sign-in session needs, built in declaration order: the
// temporary directory and fixed clock before the log, the front-end address before the session,
// and the session before the panel. The session's operator-window callback calls the
// `operatorWindow` member through `this`, so a test can swap that member after construction and
// the session still runs the new one.
struct PanelRig
{
    // Only the port changes between rigs; the host, path and the fields below are the same for
    // every test.
    explicit PanelRig(quint16 port)
        : frontEnd{QStringLiteral("127.0.0.1"), QString::number(port), QStringLiteral("/b2e/xml")}
    {
        host.resize(900, 600);
        host.show();
        // The run boxes are added before `open()` and `show()`, so the panel is shown with them in
        // place.
        boxes = panel.addRunBoxes(QStringLiteral("查询处理"), QStringLiteral("待查数据"),
                                  QStringLiteral("查询过程"), QStringLiteral("查询结果"),
                                  QStringLiteral("查询交易最小间隔5秒"));
        panel.open();
        panel.show();
    }

    // Clicks "签到" and waits for the outcome of the connection.
    void signIn()
    {
        // The click returns before the exchange ends, so the wait polls for up to 10000 ms until
        // the state leaves both Reaching and SigningIn, whatever the outcome.
        panel.signInButton()->click();
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                return session.state() != SignInState::Reaching &&
                       session.state() != SignInState::SigningIn;
            },
            10000));
    }
    // Five strings: the address, sign-in and connection boxes, then whether each button is
    // enabled. One comparison then checks the whole visible state.
    QStringList shown() const
    {
        return {panel.addressBox()->text(), panel.signInBox()->text(),
                panel.connectionBox()->text(),
                panel.signInButton()->isEnabled() ? QStringLiteral("签到 on")
                                                  : QStringLiteral("签到 off"),
                panel.startButton()->isEnabled() ? QStringLiteral("开始 on")
                                                 : QStringLiteral("开始 off")};
    }
    // Only plain file names in the temporary directory, so a test can tell whether an exchange
    // wrote a log.
    QStringList logFiles() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    // A fixed time, so nothing in the run depends on the wall clock.
    FakeClock clock{QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0))};
    ExchangeLog log{dir.path(), clock};
    FrontEndConfig frontEnd;
    TerminalConfig terminal{QStringLiteral("E0000123"), QStringLiteral("300118765")};
    OperatorCredentials credentials{QStringLiteral("demo01"), QStringLiteral("Demo2026")};
    ScriptedPrompter prompter;
    QWidget host;
    // Does nothing by default; OperatorWindow replaces it to drive the dialog.
    std::function<void(OperatorCredentials &)> operatorWindow = [](OperatorCredentials &) {};
    SignInSession session{BankWindow::TransferStatus,
                          frontEnd,
                          terminal,
                          credentials,
                          prompter,
                          clock,
                          log,
                          [this](OperatorCredentials &c) { operatorWindow(c); },
                          5000};
    ProcessingPanel panel{session, QStringLiteral("转账状态查询"), QStringLiteral("开始查询"),
                          &host};
    RunBoxes boxes;
};

class ProcessingPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    }
    // The simulator's password matches the rig's credentials. If `start` fails, the fatal
    // assertion in SetUp keeps the test body from running.
    SimulatorProcess sim{{QStringLiteral("--password"), QStringLiteral("Demo2026")}};
};

TEST_F(ProcessingPanelTest, AcceptedSignInOpensTheStartGate)
{
    PanelRig rig(sim.port());
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(sim.port());
    EXPECT_EQ(rig.shown(), (QStringList{address, QString(), QString(), QStringLiteral("签到 on"),
                                        QStringLiteral("开始 off")}));
    rig.panel.signInButton()->click();
    // The notice is up while the front-end is being reached.
    EXPECT_TRUE(rig.panel.waitingNotice()->isVisible());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return rig.session.state() == SignInState::SignedIn; }, 10000));
    EXPECT_EQ(rig.shown(), (QStringList{address, QStringLiteral("签到成功！"),
                                        QStringLiteral("已连接到前置机！"),
                                        QStringLiteral("签到 off"), QStringLiteral("开始 on")}));
    EXPECT_FALSE(rig.panel.waitingNotice()->isVisible());
    saveScreenshot(&rig.host, QStringLiteral("processing-panel-signed-in"));

    QSignalSpy started(&rig.panel, &ProcessingPanel::startAccepted);
    // The scripted prompter answers yes to the confirmation the start button raises.
    rig.prompter.answer({true});
    rig.panel.startButton()->click();
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(rig.prompter.texts(), QStringList{QStringLiteral("您确定要开始转账交易状态查询吗?")});
    EXPECT_FALSE(rig.panel.startButton()->isEnabled());
    // An accepted sign-in leaves the log directory empty.
    EXPECT_TRUE(rig.logFiles().isEmpty());
}

TEST_F(ProcessingPanelTest, RefusedSignInEmptiesThePasswordAndLogs)
{
    PanelRig rig(sim.port());
    // Changed on the rig's credentials after the session is built. The test then expects the
    // refusal to empty this same field.
    rig.credentials.password = QStringLiteral("wrong");
    rig.signIn();
    EXPECT_EQ(rig.shown().mid(1),
              (QStringList{QStringLiteral("签到失败！"), QStringLiteral("已连接到前置机！"),
                           QStringLiteral("签到 off"), QStringLiteral("开始 off")}));
    EXPECT_EQ(rig.credentials.password, QString());
    const QStringList logs = rig.logFiles();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs.at(0).startsWith(QStringLiteral("签到失败_"))) << logs.at(0).toStdString();

    QSignalSpy started(&rig.panel, &ProcessingPanel::startAccepted);
    // The button is enabled by hand, so a zero count shows the panel refuses start on its own and
    // does not rely on the disabled button.
    rig.panel.startButton()->setEnabled(true); // even if the button were reachable
    rig.panel.startButton()->click();
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(rig.prompter.texts(), QStringList{QStringLiteral("银行对接平台签到失败！")});
}

TEST(ProcessingPanelUnreachable, FrontEndNotListening)
{
    // Listening on port 0 picks a free loopback port; closing the probe leaves nothing listening
    // there, so the connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    PanelRig rig(port);
    rig.signIn();
    EXPECT_EQ(rig.shown().mid(1),
              (QStringList{QStringLiteral("签到失败"), QStringLiteral("前置机连接失败！"),
                           QStringLiteral("签到 off"), QStringLiteral("开始 off")}));
    EXPECT_FALSE(rig.panel.waitingNotice()->isVisible());
    EXPECT_TRUE(rig.logFiles().isEmpty());
    // Unlike a refusal, a front-end that cannot be reached leaves the password as it was and
    // writes no log.
    EXPECT_EQ(rig.credentials.password, QStringLiteral("Demo2026"));
}

TEST(OperatorWindow, AcceptsEmptyTextsOnlyThroughOk)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    // Port 1 has no simulator. The sign-in is expected to stop at the operator prompt, so the
    // state stays Opened.
    PanelRig rig(1);
    // With an empty password, the sign-in click runs the operator-window callback.
    rig.credentials.password.clear();
    QStringList seen;
    // The callback opens the window twice: first it cancels after editing, then it confirms with
    // both boxes empty.
    rig.operatorWindow = [&](OperatorCredentials &c) {
        // Closed without "确定": nothing changes.
        {
            OperatorWindow w(c, &host);
            w.show();
            seen << w.operatorBox()->text();
            EXPECT_EQ(w.passwordBox()->echoMode(), QLineEdit::Password);
            w.operatorBox()->setText(QStringLiteral("other"));
            // Rejecting discards the edited operator code, as the next check shows.
            w.reject();
        }
        EXPECT_EQ(c.operatorCode, QStringLiteral("demo01"));
        OperatorWindow w(c, &host);
        w.show();
        EXPECT_EQ(w.objectName(), QStringLiteral("frm输入操作员及密码"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("输入操作员及密码"));
        w.operatorBox()->clear();
        w.passwordBox()->clear();
        // Confirming with empty texts still writes them into the credentials.
        w.okButton()->click();
    };
    rig.panel.signInButton()->click();
    // One entry means the first window ran once and showed the operator code it was given.
    EXPECT_EQ(seen, QStringList{QStringLiteral("demo01")});
    EXPECT_EQ(rig.credentials.operatorCode, QString());
    EXPECT_EQ(rig.prompter.texts(), (QStringList{QStringLiteral("请输入操作员密码！"),
                                                 QStringLiteral("没有输入操作员密码！")}));
    EXPECT_EQ(rig.session.state(), SignInState::Opened);

    // The typed texts reach the credentials unchanged.
    OperatorWindow w(rig.credentials, &host);
    w.show();
    // The surrounding and inner spaces are kept, which shows the window does not trim what is
    // typed.
    w.operatorBox()->setText(QStringLiteral(" op1 "));
    w.passwordBox()->setText(QStringLiteral("p w"));
    w.okButton()->click();
    EXPECT_EQ(rig.credentials.operatorCode, QStringLiteral(" op1 "));
    EXPECT_EQ(rig.credentials.password, QStringLiteral("p w"));
    saveScreenshot(&w, QStringLiteral("operator-window"));
}

} // namespace
