/*
 * Turns ticked upload-list rows into bank transfers and reports each one to an observer.
 * uploadItemFromCells and itemsTickedBySelectAll rebuild items from the list texts. UploadRun::run
 * then takes the items in order: pace waits out the interval since the last answer,
 * PrepareTransfer readies the instruction, and send claims the payment row before SendTransfer and
 * records the answer right after it. A failed claim is explained by notSent from a fresh read of
 * the row, and a failed record sends the answer to the failure log through keepLostOutcome. The
 * BankRun state is held under way for the whole run and is where a stop request is read.
 */
#include "UploadRun.h"

#include "B2eChannel.h"
#include "BankRun.h"
#include "Clock.h"
#include "Database.h"
#include "ExchangeLog.h"
#include "SessionUser.h"
#include "UploadList.h"

#include <QSqlRecord>

namespace {
QString categoryWord(const QString &category)
{
    // Only a private transfer names its category in the result line.
    return category == QStringLiteral("对私") ? category : QString();
}

QString today(const Clock &clock)
{
    // The day is written as yyyy-MM-dd, the same form uploadStateText writes for stored rows, so a
    // fresh result cell looks like one read back from the database.
    return clock.now().date().toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

UploadItem uploadItemFromCells(int row, const QStringList &cells)
{
    using namespace uploadlist;
    UploadItem item;
    item.row = row;
    // value() returns an empty string for a missing index, so a short cell list gives id 0 and
    // empty fields rather than an out-of-range read.
    item.confirmationId = cells.value(ConfirmationId).toLongLong();
    TransferPayment &p = item.payment;
    p.accountCategory = cells.value(Category);
    p.voucherNumber = cells.value(Voucher);
    p.payeeName = cells.value(Payee);
    p.payeeBank = cells.value(PayeeBank);
    p.payeeAccount = cells.value(PayeeAccount);
    // The interbank number is taken from hidden column 16, not from the shown column 7.
    p.payeeInterbank = cells.value(HiddenInterbank);
    p.payeeAddress = cells.value(Address);
    p.amountText = cells.value(Amount);
    p.memo = cells.value(Memo);
    p.voucherId = cells.value(VoucherId);
    return item;
}

std::optional<QList<UploadItem>> itemsTickedBySelectAll(const Database &db,
                                                        const UploadFilter &filter, QString *error)
{
    QList<UploadItem> items;
    // row counts every list row, ticked or not, so each item's row equals its 序 cell.
    int row = 0;
    const DbStatus s = readUploadList(db, filter, [&](const QStringList &cells) {
        ++row;
        // The same rule as the select-all box, so the result is exactly what that box would tick.
        if (uploadSelectAllAccepts(cells.at(uploadlist::UploadState)))
            items << uploadItemFromCells(row, cells);
    });
    // A read that fails partway returns nothing at all, not the items gathered so far.
    if (!s.ok()) {
        if (error)
            *error = s.error.value_or(QString());
        return std::nullopt;
    }
    return items;
}

UploadRun::UploadRun(const Database &db, const B2eChannel &channel, Prompter &prompter,
                     ExchangeLog &log, const SessionUser &user, BankRun &state)
    : m_db(db), m_channel(channel), m_prompter(prompter), m_log(log), m_user(user),
      m_state(state)
{
}

QString UploadRun::progressText(int n, int m)
{
    return QStringLiteral("第 %1 笔 / 共 %2 笔数据").arg(n).arg(m);
}

QString UploadRun::pacingLabel()
{
    return QStringLiteral("转账报文最小间隔0.5秒：");
}

QString UploadRun::resultLine(const QString &category, const QString &voucher, bool accepted)
{
    return QStringLiteral("凭证【") + voucher + QStringLiteral("】") + categoryWord(category) +
           (accepted ? QStringLiteral("转账交易提交成功！") : QStringLiteral("转账交易提交失败！"));
}

QPair<QString, QString> UploadRun::storedAnswer(const QString &bankAnswer)
{
    // For example, "E12 bad account" gives (E12, bad); "E12 bad" gives (E12, bad); and "E12" with
    // no blank gives (E12, empty).
    const qsizetype first = bankAnswer.indexOf(u' ');
    if (first < 0)
        return {bankAnswer, QString()};
    const QString rest = bankAnswer.mid(first + 1);
    const qsizetype second = rest.indexOf(u' ');
    return {bankAnswer.left(first), second < 0 ? rest : rest.left(second)};
}

UploadRun::End UploadRun::run(const QList<UploadItem> &items, UploadRunObserver &observer)
{
    // Calls begin on entry and end on every return path, including the early Stopped and
    // NoPayingAccount returns.
    struct Bracket
    {
        BankRun &s;
        explicit Bracket(BankRun &state) : s(state) { s.begin(); }
        ~Bracket() { s.end(); }
    } bracket(m_state);

    const int m = int(items.size());
    int n = 0;
    for (const UploadItem &item : items) {
        ++n;
        observer.progress(n, m);
        // There is no wait before the first payment, because m_lastHandled means something only
        // after an item has been handled.
        if (n > 1)
            pace(observer);
        // A stop asked for while waiting: the payment under way was the last one.
        if (m_state.stopRequested())
            return End::Stopped;

        const std::optional<PreparedTransfer> transfer = PrepareTransfer(
            m_channel, m_db, m_prompter, m_user.工号, item.payment);
        // A missing prepared transfer ends the whole run at once; later items are not tried.
        if (!transfer)
            return End::NoPayingAccount;

        if (!transfer->refusal.isEmpty()) {
            // Refused before sending (an amount that cannot be read exactly):
            // nothing claimed, nothing sent; the run goes on.
            UploadItemResult r;
            r.row = item.row;
            r.bankAnswer = transfer->refusal;
            r.resultLine = QStringLiteral("凭证【") + item.payment.voucherNumber +
                           QStringLiteral("】未上传：") + transfer->refusal;
            r.warning = r.resultLine;
            observer.itemDone(r);
        } else {
            observer.itemDone(send(item, *transfer, observer));
        }
        // Stamped after every item, including those refused before sending, so the next pace
        // measures from here.
        m_lastHandled = m_channel.clock().now();
        // A stop seen after the last item still counts as Finished because nothing was left
        // undone; for example, n = m = 3 gives Finished, while n = 2 of m = 3 gives Stopped.
        if (m_state.stopRequested())
            return n == m ? End::Finished : End::Stopped;
    }
    return End::Finished;
}

void UploadRun::pace(UploadRunObserver &observer)
{
    Clock &clock = m_channel.clock();
    // Measured on the clock from the handling of the previous answer, so a
    // slow answer or a slow database write counts towards the interval.
    for (;;) {
        const QDateTime now = clock.now();
        // For example, if the last item was handled 200 ms ago, left = 300. Each wait is capped at
        // 100 ms, so the label is refreshed and the clock re-read about three times before the
        // loop breaks.
        const qint64 left = PacingMs - m_lastHandled.msecsTo(now);
        if (left <= 0)
            break;
        // The label carries the current second of the day with two decimals; for example, 3723.5 s
        // shows as 3723.50.
        observer.pacing(pacingLabel() +
                        QString::number(now.time().msecsSinceStartOfDay() / 1000.0, 'f', 2));
        clock.wait(int(qMin<qint64>(left, 100)));
    }
    // Once the interval has passed, the bare label is sent, clearing the shown time.
    observer.pacing(pacingLabel());
}

UploadItemResult UploadRun::send(const UploadItem &item, const PreparedTransfer &transfer,
                                 UploadRunObserver &observer)
{
    const PaymentRecords records(m_db);
    Clock &clock = m_channel.clock();
    const QString uploader = m_user.uploader();

    observer.reached(UploadRunObserver::Point::BeforeClaim, item);
    // The claim comes before the send: unless it changes exactly one row, nothing goes to the bank
    // for this item.
    const RowChange claim =
        records.markUploadSending(item.confirmationId, transfer.instructionNumber, uploader,
                                  clock.now());
    if (!claim.exactlyOne())
        return notSent(item, claim);
    observer.reached(UploadRunObserver::Point::AfterClaim, item);

    const TransferOutcome outcome = SendTransfer(m_channel, m_log, transfer);
    observer.reached(UploadRunObserver::Point::AfterAnswer, item);

    UploadItemResult r;
    r.row = item.row;
    r.instruction = outcome.instructionNumber;
    const QString &category = item.payment.accountCategory;
    const QString &voucher = item.payment.voucherNumber;
    if (outcome.returnCode.isEmpty()) {
        // No answer, a time-out, a closed connection, an error page: the bank
        // may have taken the transfer. The marker stays; only the transfer
        // status query can settle it.
        r.kind = UploadItemKind::Unconfirmed;
        // recordUploadOutcome is not called on this path, so the row keeps the sending marker as
        // its stored answer and reads back as 未确认.
        r.uploadState = today(clock) + uploadlist::unconfirmed();
        r.bankAnswer = PaymentRecords::sendingMarker();
        r.resultLine = QStringLiteral("凭证【") + voucher + QStringLiteral("】") +
                       categoryWord(category) +
                       QStringLiteral("转账交易已发送，未收到银行应答，状态未确认！");
        observer.reached(UploadRunObserver::Point::AfterRecord, item);
        return r;
    }

    r.kind = outcome.accepted ? UploadItemKind::Accepted : UploadItemKind::Refused;
    r.uploadState =
        today(clock) + (outcome.accepted ? uploadlist::accepted() : uploadlist::refused());
    // Column 13 holds the return code, one blank, then the message; storedAnswer splits it again
    // for storage.
    r.bankAnswer = outcome.returnCode + u' ' + outcome.returnMessage;
    r.resultLine = resultLine(category, voucher, outcome.accepted);

    // Only the first word of the message is stored; for example, "X1 ab cd" stores X1 and ab.
    const QPair<QString, QString> stored = storedAnswer(r.bankAnswer);
    const UploadOutcome toStore{outcome.accepted, outcome.instructionNumber, stored.first,
                                stored.second};
    const RowChange recorded =
        records.recordUploadOutcome(item.confirmationId, toStore, uploader, clock.now());
    // The transfer has already gone out and been answered, so a failed write cannot undo it: the
    // result still reports the bank's answer and only adds a warning.
    if (!recorded.exactlyOne()) {
        // A database error is named. A change of zero rows or of several rows with no error is
        // reported as the row being gone or changed by someone else.
        const QString why = recorded.error
                                ? QStringLiteral("数据库错误：") + *recorded.error
                                : QStringLiteral("支付记录已不存在或已被他人更改");
        keepLostOutcome(item, outcome, why);
        r.warning = QStringLiteral("凭证【") + voucher +
                    QStringLiteral("】转账结果未能写入数据库（") + why +
                    QStringLiteral("），已记入转账交易提交失败日志，银行交易指令：") +
                    outcome.instructionNumber;
    }
    observer.reached(UploadRunObserver::Point::AfterRecord, item);
    return r;
}

UploadItemResult UploadRun::notSent(const UploadItem &item, const RowChange &claim) const
{
    UploadItemResult r;
    r.row = item.row;
    r.kind = UploadItemKind::NotSent;
    QString reason;
    // A database error on the claim is the only case that also sets a warning.
    if (claim.error) {
        reason = QStringLiteral("数据库错误：") + *claim.error;
    } else {
        // Why the payment could not be claimed: it is read again as it stands now.
        const DbRows now = m_db.query(
            QStringLiteral("SELECT 同意支付, 上传银行日期, 上传银行成功, 报文返回码, 报文接收结果"
                           " FROM 报销支付确认清单 WHERE ID = ?"),
            {item.confirmationId});
        if (!now.ok()) {
            reason = QStringLiteral("数据库错误：") + now.error.value_or(QString());
        } else if (now.isEmpty()) {
            reason = QStringLiteral("报销单已退回");
        } else {
            const QSqlRecord &rec = now.rows.first();
            PaymentRow p;
            p.上传银行日期 = field::dateTime(rec, QStringLiteral("上传银行日期"));
            p.上传银行成功 = field::flag(rec, QStringLiteral("上传银行成功"));
            p.报文返回码 = field::text(rec, QStringLiteral("报文返回码"));
            p.报文接收结果 = field::text(rec, QStringLiteral("报文接收结果"));
            r.uploadState = uploadStateText(p);
            // The reasons are tested in this order: not approved, then an unconfirmed earlier
            // send, and otherwise an upload by another user.
            if (!field::flag(rec, QStringLiteral("同意支付")))
                reason = QStringLiteral("报销单未审核同意支付");
            else if (r.uploadState.contains(uploadlist::unconfirmed()))
                reason = QStringLiteral("已发送，未收到应答，请先查询转账交易状态");
            else
                reason = QStringLiteral("已由其他用户上传");
        }
    }
    r.bankAnswer = reason;
    r.resultLine = QStringLiteral("凭证【") + item.payment.voucherNumber +
                   QStringLiteral("】未上传：") + reason;
    if (claim.error)
        r.warning = r.resultLine;
    return r;
}

void UploadRun::keepLostOutcome(const UploadItem &item, const TransferOutcome &outcome,
                                const QString &why)
{
    // The answer must not be lost with the failed write: the failure log
    // keeps it with the voucher and the instruction number.
    m_log.write(ExchangeLogKind::TransferFailure, outcome.exchange,
                QStringLiteral("转账结果未能写入数据库（") + why + QStringLiteral("）：凭证编号=") +
                    item.payment.voucherNumber + QStringLiteral("，银行交易指令=") +
                    outcome.instructionNumber + QStringLiteral("\r\n") +
                    ExchangeLog::messageLabel(ExchangeLogKind::TransferFailure));
}
