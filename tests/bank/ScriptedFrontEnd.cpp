/*
 * Runs a loopback HTTP endpoint for tests. The constructor binds a free port, and each accepted
 * socket gets its own byte buffer in m_buffers. onReadable adds bytes to that buffer until the
 * head and the Content-Length body are both present. It then appends the parsed request to
 * requests and lets the next ScriptedReply decide what happens: stay silent, abort the socket,
 * write raw bytes, or build a minimal HTTP/1.1 response and close. closedLoopbackPort returns a
 * port that was bound and then released at once.
 */
#include "ScriptedFrontEnd.h"

#include <QTcpSocket>

// Header names are matched case-insensitively and the first match wins; an absent header gives an
// empty array, the same as a header sent with an empty value.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.toLower() == name.toLower())
            return h.second;
    return {};
}

ScriptedFrontEnd::ScriptedFrontEnd()
{
    // Port 0 lets the system pick a free port, which port() and url() then report.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedFrontEnd::onConnection);
}

QString ScriptedFrontEnd::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/b2e/xml").arg(port());
}

void ScriptedFrontEnd::onConnection()
{
    // One newConnection signal can cover several sockets, so the loop takes every pending one.
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        // Dropping the buffer when the socket is destroyed keeps m_buffers from holding a stale
        // pointer key.
        connect(s, &QObject::destroyed, this, [this, s] { m_buffers.remove(s); });
    }
}

void ScriptedFrontEnd::onReadable(QTcpSocket *socket)
{
    // operator[] creates an empty buffer on a socket's first read.
    QByteArray &buf = m_buffers[socket];
    buf += socket->readAll();
    const qsizetype headEnd = buf.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    RecordedRequest req;
    // Splitting on '\n' and trimming each line removes the '\r' of CRLF line ends.
    const QList<QByteArray> lines = buf.left(headEnd).split('\n');
    req.requestLine = lines.value(0).trimmed();
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        req.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        if (line.left(colon).toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // For example, with headEnd 100 and Content-Length 20, 124 bytes are needed; with fewer, the
    // method waits for the next readyRead and parses the head again.
    if (buf.size() < headEnd + 4 + length)
        return;
    req.body = buf.mid(headEnd + 4, length);
    buf.clear();
    requests.append(req);

    // An empty script answers with a default 200 empty text/xml reply. The last scripted reply is
    // kept, so it repeats for every later request.
    const ScriptedReply reply = replies.isEmpty()     ? ScriptedReply{}
                                : replies.size() == 1 ? replies.first()
                                                      : replies.takeFirst();
    switch (reply.mode) {
    case ScriptedReply::Silent:
        return;
    case ScriptedReply::Reset:
        socket->abort();
        return;
    case ScriptedReply::Answer:
        break;
    }
    if (!reply.raw.isEmpty()) {
        socket->write(reply.raw);
        socket->disconnectFromHost();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) +
           "\r\nConnection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->disconnectFromHost();
}

quint16 closedLoopbackPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}
