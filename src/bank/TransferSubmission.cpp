/*
 * Turns one payment row into a transfer instruction: b2e0061 when the category is exactly "对私",
 * b2e0009 otherwise. PrepareTransfer reads the paying account, checks that the listed amount can
 * be sent exactly, and builds the body, using the memo or the voucher's first summary line as
 * further info. SendTransfer posts it and reads the code from the answer's <trncod-rs> part. The
 * two halves are separate so a caller can record its claim in between; SubmitTransfer runs them
 * back to back. A code other than "B001" writes a failure log record.
 */
#include "TransferSubmission.h"

#include "AnswerReading.h"
#include "B2eMessage.h"
#include "Characters.h"
#include "BankSettings.h"
#include "Clock.h"
#include "Database.h"
#include "ExchangeLog.h"
#include "Money.h"
#include "Prompter.h"

QString transferInstructionNumber(const QString &employeeNumber, const QString &voucherNumber)
{
    // Example: "E1" with voucher "ABCDEFGHIJKLMN" (14 characters) gives "E1_CDEFGHIJKLMN".
    return employeeNumber + u'_' + lastCharacters(voucherNumber, 12);
}

QString bocFlag(const QString &payeeBank)
{
    // Either substring anywhere in the bank name gives "1". The flag is used only in the private
    // body.
    return payeeBank.contains(QStringLiteral("中行")) ||
                   payeeBank.contains(QStringLiteral("中国银行"))
               ? QStringLiteral("1")
               : QStringLiteral("0");
}

std::optional<QString> transferAmountText(const QString &listedAmount)
{
    // Text that Money cannot parse gives nothing, and the transfer is then refused.
    const std::optional<Money> amount = Money::parse(listedAmount);
    if (!amount)
        return std::nullopt;
    // Two decimals must say the whole amount: "12.345" is not sent as "12.35".
    const QString text = amount->toText();
    // This is a round trip: "12.5" becomes "12.50", which parses back equal and is kept. A value
    // that changes on writing gives nothing.
    if (Money::parse(text) != amount)
        return std::nullopt;
    return text;
}

QString transferFurtherInfo(const Database &db, const TransferPayment &payment)
{
    // A non-empty memo is returned as it is; its line breaks are not removed.
    if (!payment.memo.isEmpty())
        return payment.memo;
    // The query has no ORDER BY, so "first" is whichever row the database returns first.
    const DbRows lines = db.query(QStringLiteral("SELECT * FROM 报销单明细 WHERE 报销单ID = ?"),
                                  {payment.voucherId});
    // A failed query, no rows or a Null summary all give the default. An empty but non-Null
    // summary is returned empty.
    if (!lines.ok() || lines.isEmpty() || field::isNull(lines.rows.first(), QStringLiteral("摘要")))
        return QStringLiteral("报销款");
    QString summary = field::text(lines.rows.first(), QStringLiteral("摘要"));
    // Only CR LF pairs are removed; a lone CR or LF stays.
    summary.remove(QStringLiteral("\r\n"));
    return summary;
}

std::optional<PayingAccount> readPayingAccount(const Database &db, QString *error)
{
    const DbRows rows = db.query(QStringLiteral("SELECT * FROM 报销支付企业账户"));
    if (!rows.ok()) {
        // The error is filled only when the query fails. An empty table leaves it untouched, which
        // is how PrepareTransfer tells the two cases apart.
        if (error)
            *error = rows.error.value_or(QString());
        return std::nullopt;
    }
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord &r = rows.rows.first();
    // Only the first row is used, and any further rows are ignored.
    return PayingAccount{field::text(r, QStringLiteral("开户名称")),
                         field::text(r, QStringLiteral("银行账号")),
                         field::text(r, QStringLiteral("联行号"))};
}

QString transferTrncod(const TransferPayment &payment)
{
    // The comparison is exact, so any other category, the empty one included, is sent as b2e0009.
    return payment.accountCategory == QStringLiteral("对私") ? QStringLiteral("b2e0061")
                                                             : QStringLiteral("b2e0009");
}

QStringList transferBody(const TransferPayment &payment, const PayingAccount &account,
                         const QString &instructionNumber, const QString &furtherInfo,
                         const QDateTime &now)
{
    const QString trncod = transferTrncod(payment);
    const bool priv = trncod == QStringLiteral("b2e0061");
    B2eBody b;
    // transtype comes before the request group, at the outer indent.
    b.element(4, QStringLiteral("transtype"), {})
        .group(4, u'<' + trncod + QStringLiteral("-rq>"))
        .element(6, QStringLiteral("insid"), instructionNumber)
        .element(6, QStringLiteral("obssid"), {})
        .group(6, QStringLiteral("<fractn>"))
        .element(8, QStringLiteral("fribkn"), account.interbank)
        .element(8, QStringLiteral("actacn"), account.accountNumber)
        .element(8, QStringLiteral("actnam"), account.accountName)
        .group(6, QStringLiteral("</fractn>"))
        .group(6, QStringLiteral("<toactn>"))
        .element(8, QStringLiteral("toibkn"), payment.payeeInterbank);
    if (priv) {
        // acttyp is sent empty and only in the private body.
        b.element(8, QStringLiteral("acttyp"), {})
            .element(8, QStringLiteral("actacn"), payment.payeeAccount)
            .element(8, QStringLiteral("toname"), payment.payeeName)
            .element(8, QStringLiteral("tobknm"), payment.payeeBank)
            .element(8, QStringLiteral("toaddr"), payment.payeeAddress);
    } else {
        // The corporate transfer names the payee's address before its bank.
        b.element(8, QStringLiteral("actacn"), payment.payeeAccount)
            .element(8, QStringLiteral("toname"), payment.payeeName)
            .element(8, QStringLiteral("toaddr"), payment.payeeAddress)
            .element(8, QStringLiteral("tobknm"), payment.payeeBank);
    }
    b.element(8, QStringLiteral("email"), {})
        .group(6, QStringLiteral("</toactn>"))
        .element(6, QStringLiteral("trnamt"), transferAmountText(payment.amountText).value_or(QString()))
        .element(6, QStringLiteral("trncur"), QStringLiteral("CNY"))
        .element(6, QStringLiteral("priolv"), QStringLiteral("0"));
    // cuspriolv, and bocflag further down, appear only in the private body.
    if (priv)
        b.element(6, QStringLiteral("cuspriolv"), QStringLiteral("0"));
    b.element(6, QStringLiteral("furinfo"), furtherInfo)
        .element(6, QStringLiteral("trfdate"), stamp8(now))
        .element(6, QStringLiteral("trftime"), {})
        .element(6, QStringLiteral("comacn"), {});
    if (priv)
        b.element(6, QStringLiteral("bocflag"), bocFlag(payment.payeeBank));
    b.group(4, QStringLiteral("</") + trncod + QStringLiteral("-rq>"));
    return b.lines();
}

std::optional<PreparedTransfer> PrepareTransfer(const B2eChannel &channel, const Database &db,
                                                Prompter &prompter,
                                                const QString &employeeNumber,
                                                const TransferPayment &payment)
{
    // dbError stays empty when the table is merely empty, which selects the "没有设置" notice below.
    QString dbError;
    const std::optional<PayingAccount> account = readPayingAccount(db, &dbError);
    if (!account) {
        // A table that cannot be read is reported with the database's own
        // words; an empty table with the usual notice.
        prompter.inform(bankPromptTitle(),
                        dbError.isEmpty() ? QStringLiteral("报销支付企业账户没有设置！")
                                          : QStringLiteral("报销支付企业账户读取失败：") + dbError);
        return std::nullopt;
    }
    PreparedTransfer t;
    t.instructionNumber = transferInstructionNumber(employeeNumber, payment.voucherNumber);
    t.trncod = transferTrncod(payment);
    // The instruction number and trncod are already filled in, so a refused outcome can still name
    // its instruction.
    if (!transferAmountText(payment.amountText)) {
        // Never an amount other than the listed one: nothing goes out.
        t.refusal = QStringLiteral("凭证编号【") + payment.voucherNumber +
                    QStringLiteral("】的金额“") + payment.amountText +
                    QStringLiteral("”无法准确读取，转账没有发送。");
        prompter.inform(bankPromptTitle(), t.refusal);
        // A refusal is returned as a value, not as nothing, so the caller can go on with the next
        // payment.
        return t;
    }
    // The further info may need a second database query when the memo is empty.
    t.body = transferBody(payment, *account, t.instructionNumber, transferFurtherInfo(db, payment),
                          channel.clock().now());
    return t;
}

TransferOutcome SendTransfer(const B2eChannel &channel, ExchangeLog &log,
                             const PreparedTransfer &transfer)
{
    TransferOutcome out;
    out.instructionNumber = transfer.instructionNumber;
    // A refused transfer leaves the exchange empty and accepted false, and writes no log record.
    if (!transfer.refusal.isEmpty()) {
        out.returnMessage = transfer.refusal;
        return out;
    }
    out.exchange = channel.exchange(transfer.trncod, transfer.body);
    // sent becomes true as soon as the exchange returns, whatever the answer says.
    out.sent = true;
    const QString status =
        firstPartAfter(out.exchange.answer, u'<' + transfer.trncod + QStringLiteral("-rs>"));
    out.returnCode = readRspcod(status);
    out.returnMessage = readRspmsg(status);
    // Only the exact code "B001" counts as accepted.
    out.accepted = out.returnCode == QStringLiteral("B001");
    if (!out.accepted)
        log.write(ExchangeLogKind::TransferFailure, out.exchange);
    return out;
}

std::optional<TransferOutcome> SubmitTransfer(const B2eChannel &channel, const Database &db,
                                              Prompter &prompter, ExchangeLog &log,
                                              const QString &employeeNumber,
                                              const TransferPayment &payment)
{
    const std::optional<PreparedTransfer> t =
        PrepareTransfer(channel, db, prompter, employeeNumber, payment);
    // Nothing comes back only when no paying account could be read.
    if (!t)
        return std::nullopt;
    return SendTransfer(channel, log, *t);
}
