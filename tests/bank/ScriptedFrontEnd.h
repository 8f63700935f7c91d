#pragma once
// A loopback HTTP server that answers from a script: each request gets the
// next scripted reply (the last one repeats), and every request is recorded
// as received. It lets the exchange be tested on the bytes the front-end
// would send: charsets, error pages, resets, silence.
#include <QByteArray>
#include <QList>
#include <QTcpServer>

class QTcpSocket;

struct ScriptedReply
{
    enum Mode { Answer, Reset, Silent };
    ScriptedReply(QByteArray body_ = {}, QByteArray contentType_ = "text/xml; charset=UTF-8",
                  int status_ = 200, Mode mode_ = Answer)
        : body(std::move(body_)), contentType(std::move(contentType_)), status(status_), mode(mode_)
    {
    }
    QByteArray body;
    QByteArray contentType;
    int status;
    Mode mode;
    QByteArray raw; // when set, written as the whole response instead

    static ScriptedReply utf8(const QString &text) { return ScriptedReply(text.toUtf8()); }
    static ScriptedReply rawResponse(const QByteArray &bytes)
    {
        ScriptedReply r;
        r.raw = bytes;
        return r;
    }
};

struct RecordedRequest
{
    QByteArray requestLine;
    QList<QPair<QByteArray, QByteArray>> headers; // as sent, in order
    QByteArray body;
    QByteArray header(const QByteArray &name) const;
};

class ScriptedFrontEnd : public QObject
{
public:
    ScriptedFrontEnd();
    quint16 port() const { return m_server.serverPort(); }
    QString url() const;

    QList<ScriptedReply> replies;
    QList<RecordedRequest> requests;

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);

    // Declared first so it outlives the server, whose sockets remove themselves from it.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QTcpServer m_server;
};

// A loopback port nothing listens on (bound, then released).
quint16 closedLoopbackPort();
