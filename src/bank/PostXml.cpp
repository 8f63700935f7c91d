#include "PostXml.h"

#include "HttpResponseReader.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

QByteArray charsetOfContentType(const QByteArray &contentType)
{
    for (const QByteArray &param : contentType.split(';')) {
        const QByteArray p = param.trimmed();
        if (p.size() > 8 && p.left(8).toLower() == "charset=") {
            QByteArray value = p.mid(8).trimmed();
            if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')) &&
                value.endsWith(value.at(0)))
                value = value.mid(1, value.size() - 2).trimmed();
            return value;
        }
    }
    return {};
}

QByteArray encodingOfXmlDeclaration(const QByteArray &body)
{
    // The declaration, when there is one, is the first thing of the body (after a BOM).
    const QByteArray head = body.left(256);
    const qsizetype start = head.indexOf("<?xml");
    if (start < 0 || start > 4)
        return {};
    const qsizetype end = head.indexOf("?>", start);
    if (end < 0)
        return {};
    static const QRegularExpression re(
        QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(head.mid(start, end - start)));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

QByteArray decoderName(const QByteArray &charset)
{
    const QByteArray lower = charset.toLower();
    if (lower == "gbk" || lower == "gb2312" || lower == "x-gbk" || lower == "cp936" ||
        lower == "windows-936" || lower == "gb_2312-80" || lower == "euc-cn")
        return "GB18030";
    return charset;
}

} // namespace

QString decodeAnswerBody(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray charset = charsetOfContentType(contentType);
    if (charset.isEmpty())
        charset = encodingOfXmlDeclaration(body);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(decoderName(charset).constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8.decode(body);
}

namespace {

// The request of one exchange: HTTP/1.1 POST with the Host line HTTP/1.1
// requires, the system's own content type, the length, and the body.
QByteArray postRequest(const QUrl &url, const QByteArray &body)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (url.host().contains(u':'))
        host = '[' + host + ']';
    if (url.port() != -1 && url.port() != 80)
        host += ':' + QByteArray::number(url.port());
    return "POST " + target + " HTTP/1.1\r\nHost: " + host +
           "\r\nCONTENT-TYPE: application/xml\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// What the socket may hold unread at once; the reader takes it all on every
// readyRead, so a fast peer is held back by the kernel, not by our memory.
constexpr qint64 SocketReadBuffer = 256 * 1024;

} // namespace

QString PostXml(const QString &url, const QString &requestText, int transportTimeoutMs)
{
    ExchangeLimits limits;
    limits.timeoutMs = transportTimeoutMs;
    return PostXml(url, requestText, limits);
}

// One HTTP/1.1 exchange over a plain socket. Qt's access manager quietly
// sends a POST again when the server drops the connection before answering;
// for a transfer instruction that could mean a second submission of the same
// payment, so the exchange is driven by hand: one request, one response.
QString PostXml(const QString &url, const QString &requestText, const ExchangeLimits &limits)
{
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.scheme() != QStringLiteral("http") || target.host().isEmpty())
        return {};

    const QByteArray request = postRequest(target, requestText.toUtf8());
    HttpResponseReader reader(limits);
    using Outcome = HttpResponseReader::Outcome;
    Outcome outcome = Outcome::Pending;
    bool sent = false;

    QTcpSocket socket; // fresh per exchange: nothing survives to the next one
    socket.setReadBufferSize(SocketReadBuffer);
    QEventLoop loop;
    auto finish = [&](Outcome o) {
        if (outcome != Outcome::Pending || o == Outcome::Pending)
            return;
        outcome = o;
        loop.quit();
    };
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        if (sent)
            return;
        sent = true;
        socket.write(request);
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop,
                     [&] { finish(reader.feed(socket.readAll())); });
    auto peerClosed = [&] {
        if (outcome != Outcome::Pending)
            return;
        const Outcome o = reader.feed(socket.readAll());
        finish(o == Outcome::Pending ? reader.closed() : o);
    };
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, peerClosed);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError)
                             peerClosed();
                         else
                             finish(Outcome::Failed);
                     });
    // One deadline for the whole exchange, from the name look-up to the last
    // byte, whatever the peer sends meanwhile.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { finish(Outcome::Failed); });
    if (limits.timeoutMs > 0)
        deadline.start(limits.timeoutMs);

    socket.connectToHost(target.host(), quint16(target.port(80)));
    if (outcome == Outcome::Pending)
        loop.exec();
    deadline.stop();
    QObject::disconnect(&socket, nullptr, &loop, nullptr);
    socket.abort();

    if (outcome != Outcome::Done)
        return {};
    return decodeAnswerBody(reader.body(), reader.contentType());
}
