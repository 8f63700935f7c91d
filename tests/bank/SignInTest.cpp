// The sign-in state machine on real loopback sockets: reaching the
// front-end, the sign-in answer, what a refusal changes, and the start gate.
#include "ExchangeLog.h"
#include "FakeClock.h"
#include "QtPrinters.h"
#include "ScriptedFrontEnd.h"
#include "ScriptedPrompter.h"
#include "SignInSession.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Wires a SignInSession to a front-end on a given loopback port, with a fixed fake clock and an
// exchange log in a temporary directory.
struct Panel
{
    explicit Panel(quint16 port, BankWindow window = BankWindow::Upload)
        : frontEnd{QStringLiteral("127.0.0.1"), QString::number(port), QStringLiteral("/b2e/xml")},
          session(
              window, frontEnd, terminal, credentials, prompter, clock, log,
              [this](OperatorCredentials &c) {
                  ++operatorWindowOpened;
                  c.password = typedPassword;
              },
              3000)
    {
    }

    // Clicks "签到" and waits until the outcome of the connection has arrived.
    void signIn()
    {
        session.ConnectFrontEnd();
        // qWaitFor spins the event loop, which lets the ScriptedFrontEnd on the same thread
        // answer. Its 5000 ms bound lies above the 3000 ms transport timeout.
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return session.state() != SignInState::Reaching; }, 5000));
    }

    // Member order matters: log needs dir and clock built first, and session is last because its
    // constructor takes all the members before it.
    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0))};
    ExchangeLog log{dir.path(), clock};
    FrontEndConfig frontEnd;
    TerminalConfig terminal{QStringLiteral("E0000123"), QStringLiteral("300118765")};
    OperatorCredentials credentials{QStringLiteral("demo01"), QStringLiteral("Demo2026")};
    ScriptedPrompter prompter;
    QString typedPassword;
    int operatorWindowOpened = 0;
    SignInSession session;
};

// Snapshot of what the panel shows, compared as one value so that a mismatch prints all five
// fields together.
struct Shown
{
    SignInState state;
    QString signInText;
    QString connectionText;
    bool signInEnabled;
    bool startEnabled;
    bool operator==(const Shown &) const = default;
};

// gtest calls this to print a Shown in failure messages; the state is printed as its integer
// value.
void PrintTo(const Shown &s, std::ostream *os)
{
    *os << int(s.state) << ' ' << s.signInText.toStdString() << ' '
        << s.connectionText.toStdString() << ' ' << s.signInEnabled << s.startEnabled;
}

Shown shown(const SignInSession &s)
{
    return {s.state(), s.signInText(), s.connectionText(), s.signInEnabled(), s.startEnabled()};
}

TEST(SignIn, AcceptedAnswerSignsIn)
{
    ScriptedFrontEnd fe;
    fe.replies = {
        ScriptedReply::utf8(QStringLiteral("<rspcod>B001</rspcod><rspmsg>签到成功</rspmsg>"))};
    Panel p(fe.port());
    p.session.open();
    EXPECT_EQ(p.session.addressText(), QStringLiteral("127.0.0.1:%1").arg(fe.port()));
    // Freshly opened: both texts are empty, sign-in can be clicked, and start cannot.
    EXPECT_EQ(shown(p.session), (Shown{SignInState::Opened, {}, {}, true, false}));
    QSignalSpy notice(&p.session, &SignInSession::waitingNoticeChanged);

    p.signIn();

    EXPECT_EQ(shown(p.session), (Shown{SignInState::SignedIn, QStringLiteral("签到成功！"),
                                       QStringLiteral("已连接到前置机！"), false, true}));
    // Exactly two changes: the notice is shown once and hidden once.
    EXPECT_EQ(notice.size(), 2); // shown while reaching and signing in, then hidden
    EXPECT_FALSE(p.session.waitingNoticeShown());
    ASSERT_EQ(fe.requests.size(), 1);
    // The request carries the operator password as typed; the log checks below are about masking
    // it.
    EXPECT_TRUE(fe.requests[0].body.contains("<oprpwd>Demo2026</oprpwd>"));
    EXPECT_EQ(p.credentials.password, QStringLiteral("Demo2026"));
    EXPECT_TRUE(QDir(p.dir.path()).entryList(QDir::Files).isEmpty()); // no log on success

    // Start gate: the window's question, then the run; No stops.
    p.prompter.answer({false, true});
    // Answers are used in queue order, so the first gate call gets No and returns false, and the
    // second gets Yes.
    EXPECT_FALSE(p.session.passStartGate());
    EXPECT_TRUE(p.session.passStartGate());
    EXPECT_EQ(p.prompter.texts(), QStringList(2, QStringLiteral("您确定要开始上传数据吗?")));
    EXPECT_EQ(shown(p.session), (Shown{SignInState::Running, QStringLiteral("签到成功！"),
                                       QStringLiteral("已连接到前置机！"), false, false}));
}

// Only a return code of exactly "B001" signs in; the code elsewhere in the
// answer does not.
TEST(SignIn, SuccessIsTheReturnCodeB001)
{
    // Each row pairs a whole answer body with whether it should sign in.
    const struct
    {
        const char16_t *answer;
        bool signedIn;
    } rows[] = {
        {u"<status><rspcod>B001</rspcod><rspmsg>签到成功</rspmsg></status>", true},
        {u"<rspcod>E000</rspcod><rspmsg>B001</rspmsg>", false},
        {u"<rspcod>B0010</rspcod><rspmsg>系统维护</rspmsg>", false},
        {u"<rspcod> B001</rspcod>", false},
        {u"<html>400 Bad Request: &lt;rspcod&gt;B001&lt;/rspcod&gt;</html>", false},
        {u"B001", false},
    };
    for (const auto &r : rows) {
        // A new front-end and panel for each row keep one row's session state out of the next.
        ScriptedFrontEnd fe;
        fe.replies = {ScriptedReply::utf8(QString::fromUtf16(r.answer))};
        Panel p(fe.port());
        p.session.open();
        p.signIn();
        EXPECT_EQ(p.session.isSignedIn(), r.signedIn) << QString::fromUtf16(r.answer).toStdString();
        EXPECT_EQ(p.session.state(), r.signedIn ? SignInState::SignedIn : SignInState::Refused);
    }
}

TEST(SignIn, RefusedAnswerEmptiesThePasswordAndLogs)
{
    ScriptedFrontEnd fe;
    // The front-end's error page echoes the request, password and all.
    fe.replies = {ScriptedReply::utf8(QStringLiteral(
        "<rspcod>E003</rspcod><rspmsg>密码错误</rspmsg><echo><oprpwd>Demo2026</oprpwd></echo>"))};
    Panel p(fe.port());
    p.session.open();
    p.signIn();

    EXPECT_EQ(shown(p.session), (Shown{SignInState::Refused, QStringLiteral("签到失败！"),
                                       QStringLiteral("已连接到前置机！"), false, false}));
    // A refusal in the Upload window clears the stored password.
    EXPECT_EQ(p.credentials.password, QString());
    const QString logPath = p.log.filePath(ExchangeLogKind::SignInFailure);
    // The log name carries the fake clock's time to the second.
    EXPECT_TRUE(logPath.endsWith(QStringLiteral("签到失败_20261201093000.Log")));
    QFile f(logPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The echoed password is written masked, and the plain value appears nowhere in the file.
    EXPECT_TRUE(bytes.contains("<oprpwd>******</oprpwd>"));
    EXPECT_FALSE(bytes.contains("Demo2026"));

    // Start without a sign-in.
    EXPECT_FALSE(p.session.passStartGate());
    // Without a sign-in, the gate shows the failure message instead of asking to start.
    EXPECT_EQ(p.prompter.texts().value(0), QStringLiteral("银行对接平台签到失败！"));

    // Reopened: the password is asked for again; the check connection is
    // still open, so the click sends nothing more.
    p.session.open();
    p.typedPassword = QStringLiteral("Demo2026");
    p.session.ConnectFrontEnd();
    // Reopening after the cleared password brings up the operator window exactly once.
    EXPECT_EQ(p.operatorWindowOpened, 1);
    EXPECT_EQ(p.session.state(), SignInState::Opened);
    // Still only the first request, because the click reused the open check connection.
    EXPECT_EQ(fe.requests.size(), 1);
}

TEST(SignIn, PerAccountWindowKeepsThePassword)
{
    ScriptedFrontEnd fe;
    fe.replies = {ScriptedReply::utf8(QStringLiteral("<rspcod>E003</rspcod>"))};
    // The AccountReceipt window, unlike Upload, keeps the password after a refusal.
    Panel p(fe.port(), BankWindow::AccountReceipt);
    p.session.open();
    p.signIn();
    EXPECT_EQ(p.session.state(), SignInState::Refused);
    EXPECT_EQ(p.credentials.password, QStringLiteral("Demo2026"));
}

struct UnreachableCase
{
    const char *name;
    QString port;
};

class Unreachable : public ::testing::TestWithParam<UnreachableCase>
{
};

// Nothing listening, or a port text that is no port: the panel shows the
// front-end unreachable, nothing is sent and no log is written.
TEST_P(Unreachable, ShowsConnectionFailure)
{
    // Port 0 is only a placeholder; the case's port text replaces it before the panel opens.
    Panel p(0);
    p.frontEnd.port = GetParam().port;
    p.session.open();
    p.signIn();
    EXPECT_EQ(shown(p.session), (Shown{SignInState::Unreachable, QStringLiteral("签到失败"),
                                       QStringLiteral("前置机连接失败！"), false, false}));
    EXPECT_FALSE(p.session.waitingNoticeShown());
    EXPECT_EQ(p.credentials.password, QStringLiteral("Demo2026"));
    EXPECT_TRUE(QDir(p.dir.path()).entryList(QDir::Files).isEmpty());
}

// The name lambda turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(Ports, Unreachable,
                         ::testing::Values(UnreachableCase{"NothingListens",
                                                           QString::number(closedLoopbackPort())},
                                           UnreachableCase{"NotANumber", QStringLiteral("18a61")},
                                           UnreachableCase{"OutOfRange", QStringLiteral("70000")}),
                         [](const auto &row) { return std::string(row.param.name); });

// Missing settings stop the sign-in before any connection.
TEST(SignIn, ChecksComeFirst)
{
    ScriptedFrontEnd fe;
    Panel p(fe.port());
    // An empty customer number must stop the click before any connection is tried.
    p.terminal.customerNumber.clear();
    p.session.open();
    p.session.ConnectFrontEnd();
    // Only the settings message is shown, and the state stays Opened.
    EXPECT_EQ(p.prompter.texts(), QStringList{QStringLiteral("银企直联企业客户号没有设置！")});
    EXPECT_EQ(p.session.state(), SignInState::Opened);
}

} // namespace
