/*
 * Runs one bank window's sign-in to the front-end and holds the state, texts and notice flag that
 * the panel shows, announcing changes through stateChanged and waitingNoticeChanged. The order is
 * open(), which reads the address, then ConnectFrontEnd(), which opens a TCP check connection. Its
 * connected event calls SignIn(), which sends b2e0001 synchronously over a fresh B2eChannel.
 * passStartGate() then lets a signed-in window start once. m_connecting ties each socket or timer
 * event to the current attempt, and QPointer guards detect a session destroyed while the blocking
 * exchange ran.
 */
#include "SignInSession.h"

#include "AnswerReading.h"
#include "B2eMessage.h"
#include "Clock.h"
#include "ExchangeLog.h"
#include "Prompter.h"

#include <QPointer>

// custdt is the 14-digit stamp of `now`, and the password travels in plain text in oprpwd.
QStringList signInBody(const QString &password, const QDateTime &now)
{
    B2eBody body;
    body.group(4, QStringLiteral("<b2e0001-rq>"))
        .element(6, QStringLiteral("custdt"), stamp14(now))
        .element(6, QStringLiteral("oprpwd"), password)
        .group(4, QStringLiteral("</b2e0001-rq>"));
    return body.lines();
}

SignInSession::SignInSession(BankWindow window, const FrontEndConfig &frontEnd,
                             const TerminalConfig &terminal, OperatorCredentials &credentials,
                             Prompter &prompter, Clock &clock, ExchangeLog &log,
                             OperatorWindowOpener openOperatorWindow, ExchangeLimits limits,
                             QObject *parent)
    : QObject(parent), m_window(window), m_frontEnd(frontEnd), m_terminal(terminal),
      m_credentials(credentials), m_prompter(prompter), m_clock(clock), m_log(log),
      m_openOperatorWindow(std::move(openOperatorWindow)), m_limits(limits)
{
    // A connected event from an attempt that was already given up on is ignored, because
    // onConnected checks m_connecting.
    connect(&m_check, &QTcpSocket::connected, this, &SignInSession::onConnected);
    connect(&m_check, &QTcpSocket::errorOccurred, this, [this] {
        // Once connected, the front-end closing the check connection changes
        // nothing in the window; only a failed attempt to connect counts.
        if (m_connecting)
            onConnectError();
    });
    // The timer is single-shot, so one time-out fires for each attempt started in ConnectFrontEnd.
    m_connectTimer.setSingleShot(true);
    // After a time-out the socket is aborted so that it cannot still connect. onConnectError then
    // clears m_connecting, so any later event from this socket is ignored.
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        if (m_connecting) {
            m_check.abort();
            onConnectError();
        }
    });
}

SignInSession::~SignInSession()
{
    // The flag is cleared before the abort, so any error signal the abort raises finds
    // m_connecting false and does not call onConnectError on a session that is being destroyed.
    m_connecting = false;
    m_check.abort();
}

void SignInSession::open()
{
    // The address is read only here, so a changed front-end address takes effect only at the next
    // open().
    m_addressText = m_frontEnd.address();
    m_signInText.clear();
    m_connectionText.clear();
    setNotice(false);
    setState(SignInState::Opened);
}

bool SignInSession::signInEnabled() const
{
    // Sign-in stays enabled while connecting and signing in. It is disabled in SignedIn, Refused,
    // Unreachable and Running.
    return m_state == SignInState::Opened || m_state == SignInState::Reaching ||
           m_state == SignInState::SigningIn;
}

bool SignInSession::startEnabled() const
{
    return m_state == SignInState::SignedIn;
}

QString SignInSession::url() const
{
    return QStringLiteral("http://") + m_addressText + m_frontEnd.path;
}

B2eChannel SignInSession::channel() const
{
    // Each call builds a new channel from the current address text, records and limits.
    return B2eChannel(url(), m_terminal, m_credentials, m_clock, m_limits);
}

void SignInSession::ConnectFrontEnd()
{
    // When the terminal or credential checks fail, nothing changes: no notice and no new state.
    if (!CheckTerminalAndCredentials(m_terminal, m_credentials, m_window, m_prompter,
                                     m_openOperatorWindow))
        return;
    // A check connection that is still connected makes the click do nothing. A successful sign-in
    // aborts the connection, so this branch does not block after success.
    if (m_check.state() == QAbstractSocket::ConnectedState)
        return;

    setNotice(true);
    setState(SignInState::Reaching);

    // Any earlier attempt is dropped first. The flag is cleared before the abort, so an error from
    // that abort is not counted as a failure of the new attempt.
    m_connecting = false;
    m_connectTimer.stop();
    m_check.abort();

    // Host and port from the address text: before the first ":", and after
    // it up to a second ":" if any.
    const qsizetype colon = m_addressText.indexOf(u':');
    // Example: "fe:8080:1" gives host "fe" and port text "8080". Text without a colon gives an
    // empty port, which then fails to parse.
    const QString host = colon < 0 ? m_addressText : m_addressText.left(colon);
    QString portText = colon < 0 ? QString() : m_addressText.mid(colon + 1);
    const qsizetype second = portText.indexOf(u':');
    if (second >= 0)
        portText = portText.left(second);
    bool ok = false;
    const quint16 port = portText.toUShort(&ok);
    // A port that is not a number, is outside 1 to 65535, or an empty host fails at once: the
    // state becomes Unreachable without a connection ever being tried.
    if (!ok || port == 0 || host.isEmpty()) {
        onConnectError();
        return;
    }
    m_connecting = true;
    // A time-out of zero or less starts no timer, so only the socket itself can end the attempt.
    if (m_limits.timeoutMs > 0)
        m_connectTimer.start(m_limits.timeoutMs);
    m_check.connectToHost(host, port);
}

void SignInSession::onConnected()
{
    // This ignores a connected event that arrives after a time-out, an error or a new attempt.
    if (!m_connecting)
        return;
    m_connecting = false;
    m_connectTimer.stop();
    m_signInText = QStringLiteral("正在签到......");
    m_connectionText = QStringLiteral("已连接到前置机！");
    setState(SignInState::SigningIn);
    // The exchange lets window events run; if the window owning this session
    // was destroyed meanwhile, there is nothing left to update.
    QPointer<SignInSession> self(this);
    // SignIn blocks in the exchange, which keeps the waiting notice shown until it returns.
    SignIn();
    if (!self)
        return;
    setNotice(false);
}

void SignInSession::onConnectError()
{
    // Clearing the flag and the timer makes any further socket or timer event for this attempt a
    // no-op.
    m_connecting = false;
    m_connectTimer.stop();
    m_signInText = QStringLiteral("签到失败");
    m_connectionText = QStringLiteral("前置机连接失败！");
    setState(SignInState::Unreachable);
    setNotice(false);
}

void SignInSession::SignIn()
{
    // The exchange can let window events run, and the session may be destroyed during it. After
    // the exchange, only the guard is used.
    QPointer<SignInSession> self(this);
    const B2eExchange exchanged = channel().exchange(
        QStringLiteral("b2e0001"), signInBody(m_credentials.password, m_clock.now()));
    if (!self)
        return;
    // The stored exchange includes the request with the password in it.
    m_lastSignIn = exchanged;

    // Signed in only when the answer's return code is exactly "B001": the
    // code merely appearing in a message text ("B0010", an echoed request,
    // an error page) is not a sign-in.
    if (readRspcod(m_lastSignIn.answer) == QStringLiteral("B001")) {
        m_signInText = signedInText();
        setState(SignInState::SignedIn);
        // On success the check connection is closed, so a later ConnectFrontEnd is not stopped by
        // the already-connected test.
        m_check.abort();
        return;
    }
    // After a refusal the password is kept only for the account receipt window. Every other window
    // clears it.
    if (m_window != BankWindow::AccountReceipt)
        m_credentials.password.clear();
    m_signInText = QStringLiteral("签到失败！");
    setState(SignInState::Refused);
    // The failure log record holds the whole sign-in exchange.
    m_log.write(ExchangeLogKind::SignInFailure, m_lastSignIn);
}

bool SignInSession::passStartGate()
{
    // A run already started or finished keeps the start button disabled.
    if (m_state == SignInState::Running)
        return false;
    // Signed-in is judged by the sign-in text, not by m_state.
    if (!isSignedIn()) {
        m_prompter.inform(bankPromptTitle(), QStringLiteral("银行对接平台签到失败！"));
        return false;
    }
    // Declining the question leaves the state unchanged, so the start button can be clicked again.
    if (!m_prompter.ask(bankPromptTitle(), StartQuestion(m_window)))
        return false;
    setState(SignInState::Running);
    return true;
}

void SignInSession::setState(SignInState state)
{
    m_state = state;
    // The signal is emitted on every call, even when the state does not change.
    Q_EMIT stateChanged(state);
}

void SignInSession::setNotice(bool shown)
{
    // waitingNoticeChanged is emitted only when the flag actually changes.
    if (m_noticeShown == shown)
        return;
    m_noticeShown = shown;
    Q_EMIT waitingNoticeChanged(shown);
}
