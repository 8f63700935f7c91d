#pragma once
// The bank run of the two transfer follow-up windows: one query per ticked
// row of the list, in row order, at least five seconds apart (measured on the
// clock, from the end of one exchange to the next request). Each answer is
// shown in the row (columns 10 and 12), logged, and, in the transfer status
// window, stored at once, so that a stop, a closed window or a crash loses no
// answer read. GUI-free: the window shows the texts this run hands it.
#include <QString>
#include <QStringList>
#include <functional>

class B2eChannel;
class BankRun;
class Clock;
class ExchangeLog;
class GridModel;
class PaymentRecords;

// The two windows that query transfers one by one.
enum class FollowUpKind {
    TransferStatus, // "b2e0007", answers stored in 报销支付确认清单
    Arrival,        // "b2e0006", answers only shown and logged
};

// The texts a window shows around its run.
struct FollowUpTexts
{
    QString panelTitle; // "转账状态查询", "到账查询"
    QString emptyList;  // "查询银行" on an empty list
    QString nothingTicked;
    QString finished; // the last line of the result box and the closing message
    QString stopped;  // the same for a run stopped after a row
    QString question(int n) const;
    QString totalText(int n) const;
    FollowUpKind kind = FollowUpKind::TransferStatus;

    static FollowUpTexts of(FollowUpKind kind);
};

// What the run shows while it goes on.
struct QueryRunView
{
    std::function<void(const QString &)> progress;     // "查询第 k 笔 / 共 n 笔数据"
    std::function<void(const QString &)> interval;     // the pacing label
    std::function<void(const QString &)> appendResult; // one more line of the result box
};

class TransferQueryRun
{
public:
    static constexpr int PauseMs = 5000;

    TransferQueryRun(FollowUpKind kind, GridModel &grid, Clock &clock, BankRun &state,
                     ExchangeLog &log, const PaymentRecords &records);

    struct Outcome
    {
        int processed = 0;
        bool stopped = false;    // ended after a row because a stop was asked for
        QStringList storeErrors; // answers read but not stored (database errors)
    };

    // Runs every ticked row from row 1 on; `total` is the count shown as "共 n 笔".
    // Between begin and end of the shared run state; after each row (and
    // during the pause before the next) a stop asked for ends the run.
    Outcome run(const B2eChannel &channel, int total, const QueryRunView &view);

    // One row: the query of its instruction (column 9), the answer into
    // columns 10 and 12, the columns fitted, the log record, and (transfer
    // status) the state stored. Returns the result box line.
    QString queryRow(const B2eChannel &channel, int row, QString *storeError);

    static QString progressText(int count, int total);
    // "凭证【" + voucher + ending: "】转账状态账查询完成！" for the codes that
    // name a state (B001, B052, B053, B054, B059), "】转账状态查询完成！" for
    // any other; the arrival query always "】到账查询完成！".
    static QString resultLine(FollowUpKind kind, const QString &voucher, const QString &code);
    // The status text split at its blanks as it is stored: the code and the
    // label with "：" and the first word of the bank's message.
    static QPair<QString, QString> storedParts(const QString &statusText);

private:
    void pause(const QueryRunView &view);

    FollowUpKind m_kind;
    GridModel &m_grid;
    Clock &m_clock;
    BankRun &m_state;
    ExchangeLog &m_log;
    const PaymentRecords &m_records;
};
