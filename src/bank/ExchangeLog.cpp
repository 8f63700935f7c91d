#include "ExchangeLog.h"

#include "B2eMessage.h"
#include "Clock.h"

#include <QDir>
#include <QFile>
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
    QString record = QStringLiteral("返回时间：") + timeText(m_clock.now()) + crlf +
                     QStringLiteral("接口返回值= ") + crlf + exchange.answer + crlf +
                     QStringLiteral("接口地址=") + exchange.url + crlf +
                     (label.isEmpty() ? messageLabel(kind) : label) + crlf +
                     maskPassword(exchange.request) + crlf + separator(kind) + crlf;
    // The status query log leaves an empty line after each record.
    if (kind == ExchangeLogKind::TransferStatusQuery)
        record += crlf;
    return append(kind, record);
}

std::optional<QString> ExchangeLog::writeShort(ExchangeLogKind kind, const QString &answer)
{
    const QString record = QStringLiteral("返回时间：") + timeText(m_clock.now()) + crlf +
                           QStringLiteral("接口返回值= ") + crlf + answer + crlf + separator(kind) +
                           crlf;
    return append(kind, record);
}

std::optional<QString> ExchangeLog::append(ExchangeLogKind kind, const QString &record)
{
    if (!QDir().mkpath(m_folder))
        return QStringLiteral("cannot create ") + m_folder;
    QFile file(filePath(kind));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return file.errorString();
    const QByteArray bytes = toGbk(record);
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    file.close();
    return std::nullopt;
}
