#include "PostXml.h"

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

// One HTTP/1.1 exchange over a plain socket. Qt's access manager quietly
// sends a POST again when the server drops the connection before answering;
// for a transfer instruction that could mean a second submission of the same
// payment, so the exchange is driven by hand: one request, one response.
class HttpExchange
{
public:
    enum class Outcome { Pending, Done, Failed };

    HttpExchange(const QUrl &url, const QByteArray &body)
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
        m_request = "POST " + target + " HTTP/1.1\r\nHost: " + host +
                    "\r\nCONTENT-TYPE: application/xml\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    const QByteArray &request() const { return m_request; }

    // Feeds received bytes; returns Done once the whole response is there.
    Outcome feed(const QByteArray &bytes)
    {
        m_in += bytes;
        return parse(false);
    }
    // The server closed the connection: a body without a length ends here.
    Outcome closed() { return parse(true); }

    const QByteArray &body() const { return m_body; }
    const QByteArray &contentType() const { return m_contentType; }

private:
    Outcome parse(bool atEnd)
    {
        for (;;) {
            if (!m_headersDone) {
                const qsizetype end = m_in.indexOf("\r\n\r\n");
                if (end < 0)
                    return atEnd ? Outcome::Failed : Outcome::Pending;
                const QList<QByteArray> lines = m_in.left(end).split('\n');
                m_in.remove(0, end + 4);
                const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
                if (!status.value(0).startsWith("HTTP/"))
                    return Outcome::Failed;
                m_status = status.value(1).toInt();
                m_length = -1;
                m_chunked = false;
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const QByteArray line = lines[i].trimmed();
                    const qsizetype colon = line.indexOf(':');
                    if (colon <= 0)
                        continue;
                    const QByteArray name = line.left(colon).trimmed().toLower();
                    const QByteArray value = line.mid(colon + 1).trimmed();
                    if (name == "content-length")
                        m_length = value.toLongLong();
                    else if (name == "transfer-encoding")
                        m_chunked = value.toLower().contains("chunked");
                    else if (name == "content-type")
                        m_contentType = value;
                }
                if (m_status >= 100 && m_status < 200)
                    continue; // an interim response; the real one follows
                m_headersDone = true;
                if (m_status == 204 || m_status == 304)
                    return Outcome::Done;
            }
            if (m_chunked)
                return parseChunks(atEnd);
            if (m_length >= 0) {
                if (m_in.size() >= m_length) {
                    m_body = m_in.left(m_length);
                    return Outcome::Done;
                }
                return atEnd ? Outcome::Failed : Outcome::Pending;
            }
            // No length given: the body runs until the server closes.
            if (atEnd) {
                m_body = m_in;
                return Outcome::Done;
            }
            return Outcome::Pending;
        }
    }

    Outcome parseChunks(bool atEnd)
    {
        for (;;) {
            const qsizetype lineEnd = m_in.indexOf("\r\n");
            if (lineEnd < 0)
                return atEnd ? Outcome::Failed : Outcome::Pending;
            bool ok = false;
            const qint64 size =
                m_in.left(lineEnd).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return Outcome::Failed;
            if (size == 0) {
                // The last chunk; trailers, if any, are of no interest.
                return Outcome::Done;
            }
            if (m_in.size() < lineEnd + 2 + size + 2)
                return atEnd ? Outcome::Failed : Outcome::Pending;
            m_body += m_in.mid(lineEnd + 2, size);
            m_in.remove(0, lineEnd + 2 + size + 2);
        }
    }

    QByteArray m_request;
    QByteArray m_in;
    QByteArray m_body;
    QByteArray m_contentType;
    bool m_headersDone = false;
    bool m_chunked = false;
    qint64 m_length = -1;
    int m_status = 0;
};

} // namespace

QString PostXml(const QString &url, const QString &requestText, int transportTimeoutMs)
{
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.scheme() != QStringLiteral("http") || target.host().isEmpty())
        return {};

    HttpExchange http(target, requestText.toUtf8());
    HttpExchange::Outcome outcome = HttpExchange::Outcome::Pending;

    QTcpSocket socket; // fresh per exchange: nothing survives to the next one
    QEventLoop loop;
    auto finish = [&](HttpExchange::Outcome o) {
        if (outcome != HttpExchange::Outcome::Pending || o == HttpExchange::Outcome::Pending)
            return;
        outcome = o;
        loop.quit();
    };
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(http.request()); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop,
                     [&] { finish(http.feed(socket.readAll())); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        http.feed(socket.readAll());
        finish(http.closed());
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError) {
                             http.feed(socket.readAll());
                             finish(http.closed());
                         } else {
                             finish(HttpExchange::Outcome::Failed);
                         }
                     });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop,
                     [&] { finish(HttpExchange::Outcome::Failed); });
    if (transportTimeoutMs > 0)
        timeout.start(transportTimeoutMs);

    socket.connectToHost(target.host(), quint16(target.port(80)));
    if (outcome == HttpExchange::Outcome::Pending)
        loop.exec();
    timeout.stop();
    QObject::disconnect(&socket, nullptr, &loop, nullptr);
    socket.abort();

    if (outcome != HttpExchange::Outcome::Done)
        return {};
    return decodeAnswerBody(http.body(), http.contentType());
}
