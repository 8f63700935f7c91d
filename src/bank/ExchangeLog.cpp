#include "ExchangeLog.h"

#include "B2eMessage.h"
#include "Clock.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

namespace {
const QString crlf = QStringLiteral("\r\n");

QByteArray toGbk(const QString &text)
{
    QStringEncoder gbk("GBK");
    if (gbk.isValid())
        return gbk.encode(text);
    QStringEncoder gb18030("GB18030"); // GBK's superset, same bytes for every GBK character
    return gb18030.encode(text);
}

// The text forms in which a request's value can come back: as typed, and as
// the request wrote it inside an element.
QStringList secretForms(const QString &secret)
{
    if (secret.isEmpty())
        return {};
    QStringList forms{secret};
    const QString escaped = escapeB2eValue(secret);
    if (escaped != secret)
        forms.append(escaped);
    return forms;
}

const QString mask = QStringLiteral("******");
} // namespace

ExchangeLog::ExchangeLog(QString folder, Clock &clock) : m_folder(std::move(folder)), m_clock(clock)
{
}

QString ExchangeLog::fileStem(ExchangeLogKind kind)
{
    switch (kind) {
    case ExchangeLogKind::SignInFailure:
        return QStringLiteral("签到失败");
    case ExchangeLogKind::TransferFailure:
        return QStringLiteral("转账交易提交失败");
    case ExchangeLogKind::ArrivalQuery:
        return QStringLiteral("转账交易到账查询");
    case ExchangeLogKind::TransferStatusQuery:
        return QStringLiteral("转账交易状态查询");
    case ExchangeLogKind::AccountQuery:
        return QStringLiteral("企业账户交易查询");
    case ExchangeLogKind::ReceiptQuery:
        return QStringLiteral("电子回单查询结果");
    }
    return {};
}

QString ExchangeLog::messageLabel(ExchangeLogKind kind)
{
    switch (kind) {
    case ExchangeLogKind::TransferFailure:
        return QStringLiteral("转账交易报文=");
    case ExchangeLogKind::AccountQuery:
        return QStringLiteral("账户查询报文=");
    case ExchangeLogKind::ReceiptQuery:
        return QStringLiteral("回单查询报文=");
    case ExchangeLogKind::SignInFailure:
    case ExchangeLogKind::ArrivalQuery:
    case ExchangeLogKind::TransferStatusQuery:
        return QStringLiteral("推送数据报文=");
    }
    return {};
}

QString ExchangeLog::separator(ExchangeLogKind kind)
{
    switch (kind) {
    case ExchangeLogKind::SignInFailure:
        return {};
    case ExchangeLogKind::TransferFailure:
        return QString(46, u'=');
    case ExchangeLogKind::ArrivalQuery:
        return QString(39, u'=');
    case ExchangeLogKind::TransferStatusQuery:
        return QString(34, u'=');
    case ExchangeLogKind::AccountQuery:
    case ExchangeLogKind::ReceiptQuery:
        return QString(60, u'=');
    }
    return {};
}

QString ExchangeLog::maskPassword(const QString &request)
{
    static const QRegularExpression re(QStringLiteral("<oprpwd>.*?</oprpwd>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    QString masked = request;
    masked.replace(re, QStringLiteral("<oprpwd>******</oprpwd>"));
    return masked;
}

QString ExchangeLog::passwordOf(const QString &request)
{
    const QString open = QStringLiteral("<oprpwd>");
    const qsizetype start = request.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype end = request.indexOf(QStringLiteral("</oprpwd>"), start + open.size());
    if (end < 0)
        return {};
    QString value = request.mid(start + open.size(), end - start - open.size());
    value.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    value.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return value;
}

QByteArray ExchangeLog::maskedAnswer(const QString &answer, const QString &password)
{
    QString text = answer;
    const QStringList forms = secretForms(password);
    for (const QString &form : forms)
        text.replace(form, mask);
    QByteArray bytes = toGbk(text);
    // An echo the answer's charset did not describe (UTF-8 bytes in an
    // answer read as GBK) reaches the file as its own bytes.
    for (const QString &form : forms) {
        const QByteArray utf8 = form.toUtf8();
        if (utf8 != toGbk(form))
            bytes.replace(utf8, mask.toLatin1());
    }
    return bytes;
}

QString ExchangeLog::timeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ExchangeLog::filePath(ExchangeLogKind kind) const
{
    const QDateTime now = m_clock.now();
    const QString stamp = kind == ExchangeLogKind::SignInFailure ? stamp14(now) : stamp8(now);
    return QDir(m_folder).filePath(fileStem(kind) + u'_' + stamp + QStringLiteral(".Log"));
}

std::optional<QString> ExchangeLog::write(ExchangeLogKind kind, const B2eExchange &exchange,
                                          const QString &label)
{
    // A front-end that echoes the request (in an error page, say) must not
    // carry the password into the file by way of the answer.
    const QString password = passwordOf(exchange.request);
    QByteArray record = toGbk(QStringLiteral("返回时间：") + timeText(m_clock.now()) + crlf +
                              QStringLiteral("接口返回值= ") + crlf) +
                        maskedAnswer(exchange.answer, password) +
                        toGbk(crlf + QStringLiteral("接口地址=") + exchange.url + crlf +
                              (label.isEmpty() ? messageLabel(kind) : label) + crlf +
                              maskPassword(exchange.request) + crlf + separator(kind) + crlf);
    // The status query log leaves an empty line after each record.
    if (kind == ExchangeLogKind::TransferStatusQuery)
        record += toGbk(crlf);
    return append(kind, record);
}

std::optional<QString> ExchangeLog::writeShort(ExchangeLogKind kind, const QString &answer)
{
    const QString record = QStringLiteral("返回时间：") + timeText(m_clock.now()) + crlf +
                           QStringLiteral("接口返回值= ") + crlf + answer + crlf + separator(kind) +
                           crlf;
    return append(kind, toGbk(record));
}

std::optional<QString> ExchangeLog::append(ExchangeLogKind kind, const QByteArray &record)
{
    // The records name payees and their accounts: the file is the user's
    // alone (0600, in a folder made 0700 when it is created here), and a link
    // planted under the file's name is never written through.
    return writePrivateFile(m_folder, {}, QFileInfo(filePath(kind)).fileName(), record,
                            PrivateWrite::Append);
}
