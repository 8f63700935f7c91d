/*
 * Serves the simulated front-end over HTTP on the local host, one request per connection.
 * onReadyRead buffers bytes until the header and the Content-Length body are complete, then
 * dispatch routes the request to the control endpoint or the message path. The message path takes
 * a fault from the FaultPlan, lets FrontEnd answer unless the fault replaces the answer, and saves
 * the ledger and journal. It then sends, delays or withholds the answer. Every response closes its
 * connection, and the per-connection answered flag makes later bytes on it be ignored.
 */
#include "HttpServer.h"

#include "AnswerWriter.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QStringEncoder>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
// The header may grow to 64 KiB before its blank line is seen; bodies of up to 8 MiB are accepted.
constexpr qsizetype MaxHeaderBytes = 64 * 1024;
constexpr qint64 MaxBodyBytes = 8 * 1024 * 1024;

void console(const QString &line)
{
    QTextStream err(stderr);
    err << line << Qt::endl;
}
} // namespace

HttpServer::HttpServer(FrontEnd &frontEnd, Ledger &ledger, FaultPlan &faults,
                       const ServerSettings &settings, QObject *parent)
    : QObject(parent), m_frontEnd(frontEnd), m_ledger(ledger), m_faults(faults),
      m_settings(settings)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

bool HttpServer::listen(quint16 port, QString *error)
{
    // Only the loopback address is bound, so the simulator is reachable from this machine alone.
    if (m_server.listen(QHostAddress::LocalHost, port))
        return true;
    if (error)
        *error = m_server.errorString();
    return false;
}

void HttpServer::onNewConnection()
{
    // Each connection starts unanswered with an empty buffer. The disconnected handler drops the
    // entry and defers deletion, since the socket is still emitting its signal.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_connections.insert(socket, Connection{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
        // answered is set as soon as a full request is read, so the idle timer only cuts
        // connections that never sent a complete request; a held-back answer leaves its connection
        // open.
        if (m_settings.idleSeconds > 0) {
            // The timer dies with the socket; a request read in time stops nothing,
            // its connection is simply no longer waiting.
            QTimer::singleShot(m_settings.idleSeconds * 1000, socket, [this, socket] {
                const auto it = m_connections.constFind(socket);
                if (it != m_connections.constEnd() && !it->answered)
                    socket->disconnectFromHost();
            });
        }
    }
}

void HttpServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    Connection &c = it.value();
    // Bytes are read even after an answer, so they are drained and discarded instead of piling up.
    const QByteArray incoming = socket->readAll();
    if (c.answered)
        return;
    c.buffer += incoming;

    // The body starts four bytes past this offset, after the blank line.
    const qsizetype headerEnd = c.buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (c.buffer.size() > MaxHeaderBytes) {
            c.answered = true;
            send(socket, 431, "Request Header Fields Too Large", "text/plain",
                 "header too large\n");
        }
        return;
    }
    // Lines are split on LF and trimmed, which also drops the CR of each CR LF.
    const QList<QByteArray> lines = c.buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // "POST /path HTTP/1.1" splits into three parts; a target holding a space or a missing version
    // gives 400.
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        c.answered = true;
        send(socket, 400, "Bad Request", "text/plain", "malformed request line\n");
        return;
    }
    // -1 means no Content-Length and -2 an unreadable or negative one; a later header of the same
    // name overrides an earlier one.
    qint64 contentLength = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0)
                contentLength = -2;
        } else if (name == "transfer-encoding" && value.toLower() != "identity") {
            chunked = true;
        }
    }
    const QByteArray method = requestLine.at(0);
    if (chunked) {
        c.answered = true;
        send(socket, 501, "Not Implemented", "text/plain",
             "chunked request bodies are not supported\n");
        return;
    }
    if (contentLength == -2 || contentLength > MaxBodyBytes) {
        c.answered = true;
        send(socket, 413, "Content Too Large", "text/plain", "bad or too large Content-Length\n");
        return;
    }
    // A request other than POST without Content-Length is read as having no body.
    if (contentLength < 0 && method == "POST") {
        c.answered = true;
        send(socket, 411, "Length Required", "text/plain", "Content-Length required\n");
        return;
    }
    const qint64 bodyLength = std::max<qint64>(0, contentLength);
    // Example: a header ending at offset 100 with Content-Length 50 needs 154 bytes buffered.
    if (c.buffer.size() - (headerEnd + 4) < bodyLength)
        return; // wait for the rest of the body
    c.answered = true;
    const QByteArray body = c.buffer.mid(headerEnd + 4, bodyLength);
    c.buffer.clear();
    dispatch(socket, method, requestLine.at(1), body);
}

void HttpServer::dispatch(QTcpSocket *socket, const QByteArray &method, const QByteArray &target,
                          const QByteArray &body)
{
    // The query string is cut off, so "/path?x=1" matches "/path".
    QByteArray path = target;
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    // The control path is tested first, so it wins even if the message path had the same value.
    if (path == controlPath().toUtf8()) {
        if (method != "POST") {
            send(socket, 405, "Method Not Allowed", "text/plain", "POST only\n");
            return;
        }
        answerControl(socket, body);
        return;
    }
    if (path != m_settings.path.toUtf8()) {
        send(socket, 404, "Not Found", "text/plain", "not found\n");
        return;
    }
    if (method != "POST") {
        send(socket, 405, "Method Not Allowed", "text/plain", "POST only\n");
        return;
    }
    answerMessage(socket, body);
}

void HttpServer::answerControl(QTcpSocket *socket, const QByteArray &body)
{
    // The body is read as a form, e.g. fault=slow&count=3&seconds=10.
    const QUrlQuery form(QString::fromUtf8(body));
    const std::optional<Fault> fault = parseFault(form.queryItemValue(u"fault"_s));
    if (!fault) {
        send(socket, 400, "Bad Request", "text/plain",
             "fault must be one of: " + faultNames().join(u", "_s).toUtf8() + "\n");
        return;
    }
    bool ok = true;
    // Without count, one request gets the fault; count=0 or a negative count makes it apply until
    // changed.
    const int count =
        form.hasQueryItem(u"count"_s) ? form.queryItemValue(u"count"_s).toInt(&ok) : 1;
    if (!ok) {
        send(socket, 400, "Bad Request", "text/plain", "count must be a whole number\n");
        return;
    }
    if (form.hasQueryItem(u"seconds"_s)) {
        const int seconds = form.queryItemValue(u"seconds"_s).toInt(&ok);
        if (!ok || seconds < 0) {
            send(socket, 400, "Bad Request", "text/plain", "seconds must be a whole number\n");
            return;
        }
        // The new delay holds for every later Slow fault, the run's fault included.
        m_settings.slowSeconds = seconds;
    }
    m_faults.setNext(*fault, count);
    if (m_settings.verbose)
        console(u"control: fault %1 for %2 request(s)"_s.arg(faultName(*fault)).arg(count));
    send(socket, 200, "OK", "text/plain", "ok\n");
}

void HttpServer::answerMessage(QTcpSocket *socket, const QByteArray &body)
{
    // The body is parsed here only to learn whether it is a sign-in, so RefuseSignIn is spent on
    // sign-ins alone.
    const bool isSignIn = FrontEnd::transactionCode(body) == u"b2e0001"_s;
    const Fault fault = m_faults.take(isSignIn);
    if (m_settings.verbose && fault != Fault::None)
        console(u"fault: %1"_s.arg(faultName(fault)));

    // Faults in which the front-end never gets to the message.
    switch (fault) {
    // These faults answer or drop the connection before FrontEnd sees the message, so the ledger,
    // state file and journal are untouched.
    case Fault::Close:
        socket->disconnectFromHost();
        return;
    case Fault::Garbage:
        // A fixed byte sequence that is not an HTTP response, followed by closing the connection.
        socket->write(QByteArray::fromHex("00ff13a7") + "\x1b[2J%%%%&&&&" +
                      QByteArray::fromHex("deadbeef0d0a"));
        socket->disconnectFromHost();
        return;
    case Fault::Http500:
        send(socket, 500, "Internal Server Error", "text/html; charset=UTF-8",
             "<!DOCTYPE html>\r\n<html><head><title>500 Internal Server Error</title></head>\r\n"
             "<body><h1>Internal Server Error</h1><p>The server encountered an internal "
             "error.</p></body></html>\r\n");
        return;
    case Fault::NotXml:
        send(socket, 200, "OK", "application/xml; charset=UTF-8",
             "ERROR 0x80004005: service not available\r\n");
        return;
    default:
        break;
    }

    // Only RefuseSignIn reaches into the front-end; the other faults shape the sending below.
    const FrontEnd::Result result =
        m_frontEnd.handle(body, QDateTime::currentDateTime(), fault == Fault::RefuseSignIn);
    if (m_settings.verbose)
        console(u"%1 -> %2"_s.arg(result.trncod.isEmpty() ? u"?"_s : result.trncod, result.code));
    // The state file and the journal are written before any answer goes out, so they record the
    // message even when its answer is delayed or withheld.
    if (result.changed && !m_settings.stateFile.isEmpty()) {
        QString error;
        if (!m_ledger.save(m_settings.stateFile, &error))
            console(u"frontend-sim: cannot write the state file %1: %2"_s.arg(m_settings.stateFile,
                                                                              error));
    }

    if (!result.received.isEmpty() && !m_settings.journalFile.isEmpty())
        appendJournal(result.received);

    // withholdAnswer overrides the fault drawn, so a transfer to a payee ending in 8888 under the
    // Gbk fault is still never answered.
    switch (result.withholdAnswer ? Fault::Hang : fault) {
    case Fault::Hang:
        // The message was carried out; its answer is never sent. The
        // connection stays open until the client gives up.
        return;
    case Fault::Slow: {
        // The socket may be disconnected and deleted during the delay, which turns the QPointer
        // null. The document is copied because result goes out of scope.
        QPointer<QTcpSocket> guarded(socket);
        const QString document = result.document;
        QTimer::singleShot(m_settings.slowSeconds * 1000, Qt::PreciseTimer, this,
                           [this, guarded, document] {
                               // After the delay the answer goes out as ordinary UTF-8.
                               if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
                                   sendAnswerDocument(guarded, document, Fault::None);
                           });
        return;
    }
    default:
        // Gbk and NoCharset change the encoding or the header; any other fault gets the ordinary
        // UTF-8 answer.
        sendAnswerDocument(socket, result.document, fault);
    }
}

void HttpServer::appendJournal(const QStringList &lines)
{
    // Opened, written and closed per message, so the journal is complete
    // whatever happens to the client or to this process afterwards.
    QFile file(m_settings.journalFile);
    // Append mode keeps earlier entries; Text mode may turn each LF into the platform's line
    // ending.
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        console(u"frontend-sim: cannot write the journal %1: %2"_s.arg(m_settings.journalFile,
                                                                       file.errorString()));
        return;
    }
    for (const QString &line : lines)
        file.write((line + u'\n').toUtf8());
}

void HttpServer::sendAnswerDocument(QTcpSocket *socket, const QString &document, Fault fault)
{
    // The bytes, the XML declaration and the Content-Type all name GBK.
    if (fault == Fault::Gbk) {
        QStringEncoder gbk("GBK");
        const QByteArray bytes = gbk.encode(xmlDeclaration(u"GBK"_s) + document);
        send(socket, 200, "OK", "application/xml; charset=GBK", bytes);
        return;
    }
    // NoCharset still sends UTF-8 bytes with a UTF-8 declaration; only the Content-Type loses its
    // charset.
    const QByteArray bytes = (xmlDeclaration(u"UTF-8"_s) + document).toUtf8();
    send(socket, 200, "OK",
         fault == Fault::NoCharset ? "application/xml" : "application/xml; charset=UTF-8", bytes);
}

void HttpServer::send(QTcpSocket *socket, int status, const QByteArray &reason,
                      const QByteArray &contentType, const QByteArray &body)
{
    // Every response carries Content-Length and "Connection: close". disconnectFromHost waits for
    // the written bytes to go out before closing.
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    response += "Content-Type: " + contentType + "\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += body;
    socket->write(response);
    socket->disconnectFromHost();
}
