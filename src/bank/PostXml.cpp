#include "PostXml.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace {

QByteArray charsetOfContentType(const QByteArray &contentType)
{
    for (const QByteArray &param : contentType.split(';')) {
        const QByteArray p = param.trimmed();
        if (p.size() > 8 && p.left(8).toLower() == "charset=") {
            QByteArray value = p.mid(8).trimmed();
            if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\''))
                && value.endsWith(value.at(0)))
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
    const QRegularExpressionMatch m =
        re.match(QString::fromLatin1(head.mid(start, end - start)));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

QByteArray decoderName(const QByteArray &charset)
{
    const QByteArray lower = charset.toLower();
    if (lower == "gbk" || lower == "gb2312" || lower == "x-gbk" || lower == "cp936"
        || lower == "windows-936" || lower == "gb_2312-80" || lower == "euc-cn")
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

QString PostXml(const QString &url, const QString &requestText, int transportTimeoutMs)
{
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.scheme() != QStringLiteral("http") || target.host().isEmpty())
        return {};

    const QByteArray body = requestText.toUtf8();
    QNetworkAccessManager manager; // fresh per exchange: nothing survives to the next one
    QNetworkRequest request(target);
    request.setRawHeader("CONTENT-TYPE", "application/xml");
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The front-end's own answer is the answer, also a redirection page.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply *reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    if (transportTimeoutMs > 0)
        timeout.start(transportTimeoutMs);
    if (!reply->isFinished())
        loop.exec();
    timeout.stop();

    const QNetworkReply::NetworkError error = reply->error();
    // An HTTP error status still brings the server's page, and that page is
    // the answer; only failures of the connection itself give no answer.
    const bool httpStatusOnly = (error >= QNetworkReply::ContentAccessDenied
                                 && error <= QNetworkReply::UnknownContentError)
                                || (error >= QNetworkReply::InternalServerError
                                    && error <= QNetworkReply::UnknownServerError);
    QString answer;
    if (error == QNetworkReply::NoError || httpStatusOnly)
        answer = decodeAnswerBody(reply->readAll(), reply->rawHeader("Content-Type"));
    delete reply;
    return answer;
}
