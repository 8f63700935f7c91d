#pragma once
// The exchange logs: GBK text files with CR LF line ends in the program's
// folder, recording failed sign-ins, failed transfer submissions and every
// query exchange. One file per kind and day (per second for failed
// sign-ins); each record is appended by opening, writing and closing the
// file. The files are the user's alone (0600). The operator password never
// reaches a log: its value in the request is written as "******", and so is
// its text wherever the answer carries it.
#include "B2eChannel.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Clock;

enum class ExchangeLogKind {
    SignInFailure,       // 签到失败_yyyyMMddHHmmss.Log
    TransferFailure,     // 转账交易提交失败_yyyyMMdd.Log
    ArrivalQuery,        // 转账交易到账查询_yyyyMMdd.Log
    TransferStatusQuery, // 转账交易状态查询_yyyyMMdd.Log
    AccountQuery,        // 企业账户交易查询_yyyyMMdd.Log
    ReceiptQuery,        // 电子回单查询结果_yyyyMMdd.Log
};

class ExchangeLog
{
public:
    // `folder` is the program's folder; it is created when missing.
    ExchangeLog(QString folder, Clock &clock);

    const QString &folder() const { return m_folder; }

    // The file a record of `kind` written now goes to (full path).
    QString filePath(ExchangeLogKind kind) const;

    // Appends the full record of one exchange: the time, the answer, the URL,
    // the kind's message label (or `label` when given), the request with its
    // password masked, and the kind's separator. Returns the file error text
    // when the record could not be written; a failed write never stops a run.
    std::optional<QString> write(ExchangeLogKind kind, const B2eExchange &exchange,
                                 const QString &label = {});
    // The short record of a successful per-transaction receipt query: the
    // time, the answer and the separator.
    std::optional<QString> writeShort(ExchangeLogKind kind, const QString &answer);

    // The texts a record is made of, for the windows and the tests.
    static QString fileStem(ExchangeLogKind kind);
    static QString messageLabel(ExchangeLogKind kind);
    static QString separator(ExchangeLogKind kind);
    // The request text as it may be logged: every <oprpwd> value as "******".
    static QString maskPassword(const QString &request);
    // The password a request carries (its first <oprpwd> value, entities
    // decoded); empty when it carries none.
    static QString passwordOf(const QString &request);
    // The answer as the log's GBK bytes with every occurrence of the password
    // as "******": as typed and as written inside an element, in the log's
    // encoding and as UTF-8 bytes that reached the text undecoded.
    static QByteArray maskedAnswer(const QString &answer, const QString &password);
    // The date and time of the "返回时间：" line.
    static QString timeText(const QDateTime &t);

private:
    std::optional<QString> append(ExchangeLogKind kind, const QByteArray &record);

    QString m_folder;
    Clock &m_clock;
};
