#pragma once
// The sign-in of one bank window to the front-end machine, and the gate in
// front of the window's start button. GUI-free: the processing panel shows
// the texts and button states this object holds and forwards the sign-in and
// start clicks to it.
#include "B2eChannel.h"
#include "BankSettings.h"
#include "PostXml.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

class Clock;
class ExchangeLog;
class Prompter;

// The states of a processing panel, in the order a successful run meets them.
enum class SignInState {
    Opened,      // panel opened: sign-in enabled, start disabled, both texts empty
    Reaching,    // the check connection is being made (waiting notice shown)
    SigningIn,   // connected; the sign-in message is under way (notice shown)
    SignedIn,    // "签到成功！": start enabled, sign-in disabled
    Refused,     // "签到失败！": the front-end refused the sign-in
    Unreachable, // "签到失败" / "前置机连接失败！"
    Running,     // the start gate passed: run under way or finished
};

// The sign-in body: custdt (the 14-digit date and time) and oprpwd.
QStringList signInBody(const QString &password, const QDateTime &now);

class SignInSession : public QObject
{
    Q_OBJECT
public:
    // The records are the window's own and are read when used, so the window
    // may load them after constructing this object. The credentials are the
    // process's. `limits` bound every exchange of the window (the user's
    // settings unless given); their time-out also bounds the connection check.
    SignInSession(BankWindow window, const FrontEndConfig &frontEnd, const TerminalConfig &terminal,
                  OperatorCredentials &credentials, Prompter &prompter, Clock &clock,
                  ExchangeLog &log, OperatorWindowOpener openOperatorWindow,
                  ExchangeLimits limits = ExchangeLimits::load(), QObject *parent = nullptr);
    ~SignInSession() override;

    // The panel opens: address text = IP + ":" + port, both state texts
    // empty, sign-in enabled, start disabled. The check connection keeps its
    // state.
    void open();

    // The sign-in button ("签到"): the terminal and credential checks (with
    // the operator window when the password is empty); nothing more when the
    // check connection is already connected; otherwise the waiting notice and
    // a TCP connection to the address text's host and port, whose outcome
    // arrives later as an event. On "connected" the sign-in message b2e0001
    // is sent; a port that is not a number counts as unreachable.
    void ConnectFrontEnd();

    // The start button: "银行对接平台签到失败！" unless signed in, then the
    // window's question; true when the run may begin (the state is then
    // Running and the start button disabled).
    bool passStartGate();

    SignInState state() const { return m_state; }
    bool isSignedIn() const { return m_signInText == signedInText(); }
    QString addressText() const { return m_addressText; }
    QString signInText() const { return m_signInText; }
    QString connectionText() const { return m_connectionText; }
    bool signInEnabled() const;
    bool startEnabled() const;
    bool waitingNoticeShown() const { return m_noticeShown; }

    // "http://" + address text + path: the URL of this window's messages.
    QString url() const;
    // The channel for this window's transaction messages.
    B2eChannel channel() const;
    // The sign-in exchange last made (request with the password in it: not for logs).
    const B2eExchange &lastSignIn() const { return m_lastSignIn; }

    static QString signedInText() { return QStringLiteral("签到成功！"); }

Q_SIGNALS:
    void stateChanged(SignInState state);
    void waitingNoticeChanged(bool shown);

private:
    void SignIn();
    void onConnected();
    void onConnectError();
    void setState(SignInState state);
    void setNotice(bool shown);

    BankWindow m_window;
    const FrontEndConfig &m_frontEnd;
    const TerminalConfig &m_terminal;
    OperatorCredentials &m_credentials;
    Prompter &m_prompter;
    Clock &m_clock;
    ExchangeLog &m_log;
    OperatorWindowOpener m_openOperatorWindow;
    ExchangeLimits m_limits;

    SignInState m_state = SignInState::Opened;
    QString m_addressText;
    QString m_signInText;
    QString m_connectionText;
    bool m_noticeShown = false;
    bool m_connecting = false;
    QTcpSocket m_check;
    QTimer m_connectTimer;
    B2eExchange m_lastSignIn;
};
