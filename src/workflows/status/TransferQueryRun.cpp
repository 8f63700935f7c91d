/*
 * Provides the texts each window shows around its bank run and the run itself. run brackets its
 * work in the shared BankRun state and goes down the grid, querying each ticked row through
 * queryRow with a paced pause between rows. queryRow sends the query for the row's kind, writes
 * the answer into the grid, logs the exchange and, for transfer status, stores the state at once.
 * Stop requests are checked only between rows and during the pause, so a row already queried
 * always completes.
 */
#include "TransferQueryRun.h"

#include "ArrivalQuery.h"
#include "BankRun.h"
#include "Clock.h"
#include "ExchangeLog.h"
#include "GridModel.h"
#include "ListMarks.h"
#include "PaymentRecords.h"
#include "TransferList.h"
#include "TransferStatusQuery.h"

#include <QPair>

using namespace transferlist;

// For example, three rows in transfer status give "您本次共查询转账状态【3】笔" followed by the confirm
// question.
QString FollowUpTexts::question(int n) const
{
    const QString what = kind == FollowUpKind::TransferStatus ? QStringLiteral("转账状态")
                                                              : QStringLiteral("到账交易");
    return QStringLiteral("您本次共查询") + what + QStringLiteral("【") + QString::number(n) +
           QStringLiteral("】笔，\r\n\r\n您确定要查询") + what + QStringLiteral("吗？");
}

QString FollowUpTexts::totalText(int n) const
{
    return QStringLiteral("共有【") + QString::number(n) + QStringLiteral("】笔") +
           (kind == FollowUpKind::TransferStatus ? QStringLiteral("转账状态查询")
                                                 : QStringLiteral("到账交易查询"));
}

FollowUpTexts FollowUpTexts::of(FollowUpKind kind)
{
    FollowUpTexts t;
    t.kind = kind;
    t.nothingTicked = QStringLiteral("没有勾选要查询的转账交易！");
    if (kind == FollowUpKind::TransferStatus) {
        t.panelTitle = QStringLiteral("转账状态查询");
        t.emptyList = QStringLiteral("没有要查询的转账指令！");
        t.finished = QStringLiteral("转账状态查询完成！");
        t.stopped = QStringLiteral("转账状态查询已停止！");
    } else {
        t.panelTitle = QStringLiteral("到账查询");
        t.emptyList = QStringLiteral("没有要查询的转账交易指令！");
        t.finished = QStringLiteral("到账交易查询完成！");
        t.stopped = QStringLiteral("到账交易查询已停止！");
    }
    return t;
}

TransferQueryRun::TransferQueryRun(FollowUpKind kind, GridModel &grid, Clock &clock, BankRun &state,
                                   ExchangeLog &log, const PaymentRecords &records)
    : m_kind(kind), m_grid(grid), m_clock(clock), m_state(state), m_log(log), m_records(records)
{
}

// For example, (2, 5) gives "查询第 2 笔 / 共 5 笔数据".
QString TransferQueryRun::progressText(int count, int total)
{
    return QStringLiteral("查询第 ") + QString::number(count) + QStringLiteral(" 笔 / 共 ") +
           QString::number(total) + QStringLiteral(" 笔数据");
}

QString TransferQueryRun::resultLine(FollowUpKind kind, const QString &voucher, const QString &code)
{
    // The code affects the ending only in transfer status; the arrival query ignores it.
    static const QStringList stateCodes = {QStringLiteral("B001"), QStringLiteral("B052"),
                                           QStringLiteral("B053"), QStringLiteral("B054"),
                                           QStringLiteral("B059")};
    QString ending;
    if (kind == FollowUpKind::Arrival)
        ending = QStringLiteral("】到账查询完成！");
    else if (stateCodes.contains(code))
        ending = QStringLiteral("】转账状态账查询完成！");
    else
        ending = QStringLiteral("】转账状态查询完成！");
    return QStringLiteral("凭证【") + voucher + ending;
}

QPair<QString, QString> TransferQueryRun::storedParts(const QString &statusText)
{
    // Pieces after the second are dropped and missing ones come back empty: "A B C" gives ("A",
    // "B"), and an empty text gives two empty strings.
    const QStringList pieces = statusText.split(u' ');
    return {pieces.value(0), pieces.value(1)};
}

void TransferQueryRun::pause(const QueryRunView &view)
{
    const QString label = QStringLiteral("查询交易最小间隔5秒：");
    view.interval(label);
    const QDateTime began = m_clock.now();
    // Elapsed time is measured on the clock from one start, so slices that overrun shorten the
    // next one: a 1200 ms first wait leaves 3800 ms, cut into 1000 ms slices.
    for (qint64 passed = 0; passed < PauseMs; passed = began.msecsTo(m_clock.now())) {
        // Slices of at most a second, so the label shows the clock going on
        // and a stop asked for during the pause ends the run at once.
        m_clock.wait(int(qMin<qint64>(1000, PauseMs - passed)));
        const QTime t = m_clock.now().time();
        // Shows the clock's current time of day in whole seconds since midnight.
        view.interval(label + QString::number(t.msecsSinceStartOfDay() / 1000));
        // Returns early; run checks the stop itself after the pause.
        if (m_state.stopRequested())
            return;
    }
}

QString TransferQueryRun::queryRow(const B2eChannel &channel, int row, QString *storeError)
{
    // The instruction is read from column 9, so a row whose query is repeated sends the same
    // instruction again.
    const QString insid = m_grid.text(row, ColInstruction);
    B2eExchange exchange;
    QString code;
    QString text;
    ExchangeLogKind logKind;
    if (m_kind == FollowUpKind::TransferStatus) {
        exchange = SendTransferStatusQuery(channel, insid);
        const TransferStatusAnswer a = ReadTransferStatusAnswer(exchange.answer);
        code = a.code;
        text = a.text;
        logKind = ExchangeLogKind::TransferStatusQuery;
    } else {
        exchange = SendArrivalQuery(channel, insid);
        const ArrivalAnswer a = ReadArrivalAnswer(exchange.answer);
        code = a.code;
        text = a.text;
        logKind = ExchangeLogKind::ArrivalQuery;
    }
    // The line is built from the code before the grid is changed; column 10 then gets the answer
    // text, which replaces the listed state.
    const QString line = resultLine(m_kind, m_grid.text(row, ColVoucher), code);
    m_grid.setText(row, ColState, text);
    m_grid.setText(row, ColSentInstruction, insid);
    m_grid.fitColumnsToRow(row, ColDetail, 90);
    // A log that cannot be written never stops a run.
    m_log.write(logKind, exchange);
    if (m_kind == FollowUpKind::TransferStatus) {
        const auto [code10, result10] = storedParts(text);
        const DbStatus s = m_records.recordBankStatus(
            m_grid.text(row, ColConfirmationId).toLongLong(), code10, result10);
        // A store error is handed back only when the caller passed a place for it.
        if (!s.ok() && storeError)
            *storeError = *s.error;
    }
    return line;
}

TransferQueryRun::Outcome TransferQueryRun::run(const B2eChannel &channel, int total,
                                                const QueryRunView &view)
{
    Outcome out;
    m_state.begin();
    for (int r = 1; r < m_grid.rows(); ++r) {
        if (!marks::isTicked(m_grid, r))
            continue;
        // The first ticked row is always queried, even when a stop was already asked for.
        if (out.processed > 0 && m_state.stopRequested()) {
            out.stopped = true;
            break;
        }
        view.progress(progressText(out.processed + 1, total));
        // The pause comes only between queries, never before the first.
        if (out.processed > 0) {
            pause(view);
            if (m_state.stopRequested()) {
                out.stopped = true;
                break;
            }
        }
        // Counts queries sent; `total` is only shown, so the progress can pass it if more rows are
        // ticked than it says.
        ++out.processed;
        QString storeError;
        view.appendResult(queryRow(channel, r, &storeError));
        if (!storeError.isEmpty()) {
            const QString failed = QStringLiteral("凭证【") + m_grid.text(r, ColVoucher) +
                                   QStringLiteral("】查询结果保存失败：") + storeError;
            // Store errors are both shown in the result box and kept for the closing message.
            out.storeErrors.append(failed);
            view.appendResult(failed);
        }
    }
    // Reached both when the loop ends and when it breaks on a stop.
    m_state.end();
    return out;
}
