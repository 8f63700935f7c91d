#pragma once
// The upload run: one transfer instruction per ticked payment, in list
// order, never faster than one every half second. Each payment is claimed in
// the database before its request goes out and its answer is stored as soon
// as it has been read, so whatever happens to the window or the program, the
// database tells the truth about every transfer sent. No widget here: the
// window shows what the observer hears; tests and a headless runner drive it
// the same way.
#include "PaymentRecords.h"
#include "TransferSubmission.h"

#include <QList>
#include <QString>
#include <QStringList>

class B2eChannel;
class BankRun;
class Database;
class ExchangeLog;
class Prompter;
struct SessionUser;

// One ticked list row: what the transfer needs and where its answer goes.
struct UploadItem
{
    int row = 0;               // the list row it came from
    qint64 confirmationId = 0; // 报销支付确认清单.ID (column 18)
    TransferPayment payment;   // columns 2 … 9, 15, 16, 19
};

// The item of a list row, from its column texts (the columns of the upload list).
UploadItem uploadItemFromCells(int row, const QStringList &cells);

struct UploadFilter;
// The items a user ticking "全部上传" over the list of `filter` would send, in
// list order; nothing (and the database's error) when the list cannot be read.
std::optional<QList<UploadItem>> itemsTickedBySelectAll(const Database &db,
                                                        const UploadFilter &filter,
                                                        QString *error = nullptr);

enum class UploadItemKind {
    Accepted,    // the bank answered "B001"
    Refused,     // the bank answered with another return code: may be sent again
    Unconfirmed, // the request went out, no readable answer came back: the bank may have it
    NotSent,     // the claim failed (uploaded elsewhere, returned, …): nothing was sent
};

// What one payment came to, as the list and the panel show it.
struct UploadItemResult
{
    int row = 0;
    UploadItemKind kind = UploadItemKind::NotSent;
    QString uploadState; // column 12
    QString bankAnswer;  // column 13
    QString instruction; // column 17 (empty when nothing was sent)
    QString resultLine;  // the line for "上传结果"
    // A line in red for "上传结果": the answer was read but could not be stored
    // (it went to the failure log instead), or the claim failed on a database error.
    QString warning;
};

class UploadRunObserver
{
public:
    // The moments of one payment at which a crash leaves a different trace.
    enum class Point {
        BeforeClaim,  // nothing written, nothing sent
        AfterClaim,   // the marker is stored, the request not yet sent
        AfterAnswer,  // the request went out and its answer is in memory only
        AfterRecord,  // the answer is stored
    };
    virtual ~UploadRunObserver() = default;
    // Before payment n of m is handled.
    virtual void progress(int /*n*/, int /*m*/) {}
    // The pacing label while waiting before the next message.
    virtual void pacing(const QString & /*label*/) {}
    virtual void itemDone(const UploadItemResult & /*result*/) {}
    virtual void reached(Point /*point*/, const UploadItem & /*item*/) {}
};

class UploadRun
{
public:
    enum class End {
        Finished,        // every item handled
        Stopped,         // the user asked to stop: the item under way was finished, nothing after it
        NoPayingAccount, // "报销支付企业账户没有设置！": nothing more sent or written
    };

    UploadRun(const Database &db, const B2eChannel &channel, Prompter &prompter, ExchangeLog &log,
              const SessionUser &user, BankRun &state);

    // Sends the items in order. The run state is under way meanwhile; a stop
    // asked for through it ends the run after the payment under way.
    End run(const QList<UploadItem> &items, UploadRunObserver &observer);

    static constexpr int PacingMs = 500;
    static QString progressText(int n, int m);
    static QString pacingLabel(); // "转账报文最小间隔0.5秒："
    // "凭证【…】对私转账交易提交成功！" and its siblings (no category for 对公).
    static QString resultLine(const QString &category, const QString &voucher, bool accepted);
    // The stored return code and first word of column 13: the text up to its
    // first blank, and the text after it up to the second blank or the end.
    static QPair<QString, QString> storedAnswer(const QString &bankAnswer);

private:
    UploadItemResult send(const UploadItem &item, const PreparedTransfer &transfer,
                          UploadRunObserver &observer);
    UploadItemResult notSent(const UploadItem &item, const RowChange &claim) const;
    void keepLostOutcome(const UploadItem &item, const TransferOutcome &outcome,
                         const QString &why);
    void pace(UploadRunObserver &observer);

    const Database &m_db;
    const B2eChannel &m_channel;
    Prompter &m_prompter;
    ExchangeLog &m_log;
    const SessionUser &m_user;
    BankRun &m_state;
    QDateTime m_lastHandled;
};
