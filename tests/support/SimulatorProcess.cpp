/*
 * Runs the simulator as a child process and learns its address from the first line it prints.
 * start() passes port 0, waits up to 10 s for the ready line and stores the host, port and path
 * from it; url() and setFault() rely on those, so both need a successful start first. setFault()
 * posts a form to the simulator's /__control path and waits up to 10 s for the reply. The
 * destructor terminates a running simulator and kills it if it does not end within 5 s.
 */
#include "SimulatorProcess.h"

#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

SimulatorProcess::SimulatorProcess(QStringList extraArgs) : m_extraArgs(std::move(extraArgs))
{
    // The simulator's console lines go to the test's own stderr, where a
    // failing test shows them.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

SimulatorProcess::~SimulatorProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate(); // SIGTERM: the simulator ends its loop cleanly
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString SimulatorProcess::executablePath()
{
    return testpaths::binaryDir() + u"/tools/frontend-sim/frontend-sim"_s;
}

QString SimulatorProcess::url() const
{
    return u"http://%1:%2%3"_s.arg(m_host).arg(m_port).arg(m_path);
}

bool SimulatorProcess::start(QString *error)
{
    // Every failure path goes through here, so a half-started process is killed rather than left
    // running until the destructor.
    auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
        return false;
    };
    m_process.start(executablePath(), QStringList{u"--port"_s, u"0"_s} + m_extraArgs);
    if (!m_process.waitForStarted(5000))
        return failed(u"cannot start %1: %2"_s.arg(executablePath(), m_process.errorString()));

    // The ready line: "frontend-sim listening on 127.0.0.1:<port><path>".
    static const QRegularExpression ready(
        u"^frontend-sim listening on ([0-9.]+):(\\d+)(/\\S*)\\s*$"_s);
    const QDeadlineTimer deadline(10000);
    QByteArray out;
    // Reads stdout line by line until the deadline; stderr is forwarded and never reaches this
    // loop.
    while (!deadline.hasExpired()) {
        if (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine());
            const QRegularExpressionMatch m = ready.match(line);
            // The first complete line must be the ready line; any other first line fails start.
            if (!m.hasMatch())
                return failed(u"unexpected line from the simulator: "_s + line);
            m_host = m.captured(1);
            m_port = quint16(m.captured(2).toUInt());
            m_path = m.captured(3);
            return true;
        }
        if (m_process.state() == QProcess::NotRunning)
            return failed(u"the simulator ended (exit code %1) before it was ready"_s.arg(
                m_process.exitCode()));
        // Waits at most for the remaining time, but never less than 1 ms, then loops to check for
        // a line or for the process having ended.
        m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return failed(u"the simulator did not print its ready line within 10 s"_s);
}

bool SimulatorProcess::setFault(const QString &mode, int count)
{
    // m_port stays 0 until start succeeds, so calling this earlier returns false without sending
    // anything.
    if (m_port == 0)
        return false;
    QUrlQuery form;
    form.addQueryItem(u"fault"_s, mode);
    form.addQueryItem(u"count"_s, QString::number(count));
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(u"http://%1:%2/__control"_s.arg(m_host).arg(m_port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
    QNetworkReply *reply = manager.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Without this timer a simulator that never answers would block the loop forever. When it
    // fires, the reply is unfinished, counts as a failure and is aborted.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError &&
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
    return ok;
}
