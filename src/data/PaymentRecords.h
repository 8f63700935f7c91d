#pragma once
// The payments this program reviews, uploads and follows up: the row set every
// payment list is built on, and each step of a payment's life as one function
// over the shared connection. A payment is one 报销支付确认清单 row together
// with the 报销单表 row of the same 凭证编号; its state follows from column values.
#include "Database.h"
#include "Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// One row of the joined payment row set.
struct PaymentRow
{
    qint64 报销单ID = 0;
    QString 报销单编号;
    QString 报销单类型;
    QString 部门代号;
    QString 对方单位名称;
    QString 对方银行; // Null reads as empty
    QString 对方帐号;
    QString 凭证编号;
    QString 报销支付单编号;
    QDateTime 财务支付确认日期;
    QDateTime 报销单支付日期;
    QString 银行转账备注;

    qint64 支付清单ID = 0; // 报销支付确认清单.ID
    Money 金额;            // Null reads as 0
    bool 同意支付 = false;
    QDateTime 审核日期;
    QString 审核人;
    QDateTime 上传银行日期;
    bool 上传银行成功 = false;
    QString 银行交易指令;
    QString 报文返回码;
    QString 报文接收结果;
    QString 上传人;
    QString 银行处理状态;
    QString 银行处理结果;
    QDateTime 银行支付日期;
    bool 银行支付成功 = false;

    QString 账户类别;
    QString 开户人地址;
    QString 联行号;

    static PaymentRow fromRecord(const QSqlRecord &r);

    // Sent, but the bank's answer was never read: the sending marker is still
    // there and no answer was stored. The bank may hold the transfer, so it is
    // neither failed nor sendable until the transfer status query settles it.
    bool isUnconfirmedUpload() const;
    // The same rule over the stored columns (for lists that read only those).
    static bool isUnconfirmedUpload(bool uploaded, bool accepted, const QString &returnCode,
                                    const QString &answer);
};

class QSqlQuery;

// One row of a streamed list read: the columns asked for, by their position in
// the list of names given to PaymentQuery::forEachRow. Valid only during the
// call that hands it over.
class PaymentFields
{
public:
    explicit PaymentFields(const DbRow &row) : m_row(row) {}

    QVariant value(int i) const;
    bool isNull(int i) const;
    // Text; Null gives empty text.
    QString text(int i) const;
    // Flag; Null reads as 0.
    bool flag(int i) const;
    // Integer key.
    qint64 integer(int i) const;
    // Amount; Null reads as 0.
    Money amount(int i) const;
    // The day of a date-time as "yyyy-mm-dd" from its stored wall-clock text;
    // Null gives empty text.
    QString day(int i) const;

private:
    const DbRow &m_row;
};

// Builds a list query on the payment row set: vouchers inner-joined with their
// confirmation rows (on 凭证编号) and their payee account (on 对方帐号 =
// 开户银行账号), only vouchers meant for online-bank payment (报销支付单编号
// contains "网上银行") with a 凭证编号. Each list adds its own conditions.
class PaymentQuery
{
public:
    explicit PaymentQuery(const SqlDialect &dialect);

    // Adds "AND (condition)" with its bound values.
    PaymentQuery &where(const QString &condition, const QVariantList &params = {});
    // The payee account categories to list: "对公", "对私", or both. A payment
    // whose category is anything else is never listed. Neither gives no rows.
    PaymentQuery &accountCategories(bool corporate, bool personal);
    PaymentQuery &orderBy(const QString &columns);

    QString sql() const;
    // The same rows counted: "SELECT COUNT(*)" over the joins and conditions.
    QString countSql() const;
    QVariantList params() const { return m_params; }
    const SqlDialect &dialect() const { return m_dialect; }

    DbRows run(const Database &db) const { return db.query(sql(), m_params); }
    QList<PaymentRow> rows(const Database &db, QString *error = nullptr) const;

    // The query selecting only `columns` (names of PaymentRow's members, in
    // the order wanted), with the joins, conditions and order of this query.
    QString sql(const QStringList &columns) const;
    // Reads only `columns` of each row and hands every row to `row` as it is
    // read, in the query's order; no row is kept. For lists: a grid is filled
    // straight from the result.
    DbStatus forEachRow(const Database &db, const QStringList &columns,
                        const std::function<void(const PaymentFields &)> &row) const;
    // Whether `column` names a column of the payment row set.
    static bool isColumn(const QString &column);

    // The fixed selection and joins, for queries that need them elsewhere.
    static QString selectColumns();
    static QString fromClause();

private:
    QString whereClause() const;

    const SqlDialect &m_dialect;
    QStringList m_conditions;
    QVariantList m_params;
    QString m_orderBy;
};

// What a voucher return needs to know of the voucher (the detail panel keeps these).
struct VoucherRef
{
    qint64 报销单ID = 0;
    QString 凭证编号;
    QString 报销单编号;
    QString 报销单类型; // bare type: "合同付款" marks a contract payment
};

// Which payments a return or a reset may still take back. The window's list
// may be stale (another workstation may have uploaded, returned or the bank
// booked the payment since it was listed), so the state is read again inside
// the change itself.
enum class PaymentGuard {
    NotUploaded, // review: no confirmation row of the voucher has been uploaded
    BankNotPaid, // after the bank's answer: no confirmation row is booked as paid
};

// Why a guarded change was refused.
enum class Refusal {
    None,
    Gone,       // no confirmation row left: returned (or deleted) meanwhile
    Uploaded,   // uploaded to the bank since the list was read
    PaidByBank, // the bank has booked the payment (银行支付成功 = 1 or a 银行支付日期)
};

// Outcome of a guarded change: the database's error, or the guard's refusal
// (nothing changed in either case), or success.
struct GuardedStatus
{
    DbStatus db;
    Refusal refusal = Refusal::None;
    bool ok() const { return db.ok() && refusal == Refusal::None; }
};

// The answer of one transfer submission, as it is stored.
struct UploadOutcome
{
    bool accepted = false;
    QString instruction; // 银行交易指令
    QString returnCode;  // 报文返回码
    QString firstWord;   // 报文接收结果: the first word of the answer's message
};

// A transaction booked on the paying account that carries an instruction id,
// as the account query read it.
struct LinkedTransaction
{
    QString insid;         // instruction id as the bank returned it (whole or cut)
    QString vchnum;        // bank serial number
    Money amount;          // booked amount (txnamt); its sign is ignored
    QString answerCode;    // code and message of the answer page that carried it
    QString answerMessage;
    QString paidAt;        // the bank's date + " " + time, "yyyy-mm-dd hh:mm:ss"
};

// The payments an instruction id points at (none, one, or several).
struct InstructionMatch
{
    QList<QSqlRecord> rows; // 报销支付确认清单 rows, all columns
    std::optional<QString> error;
};

// What linking one booked transaction did.
enum class LinkOutcome {
    Linked,         // exactly one payment of the same amount: payment and voucher marked paid
    NoPayment,      // no payment carries the instruction id
    SeveralPayments,// more than one payment matches: nothing written
    AmountDiffers,  // one payment matches but its 金额 is not the booked amount: nothing written
    LinkedElsewhere,// the payment is already linked to another serial number (booked twice?): nothing written
    Failed,         // a database error: nothing written
};

struct LinkResult
{
    LinkOutcome outcome = LinkOutcome::NoPayment;
    QSqlRecord payment; // the payment found (Linked, AmountDiffers)
    int matches = 0;    // payments the instruction id matched
    QString error;      // Failed: the database's text
};

// A change that must touch exactly one row: the rows it changed, or the
// database's error text.
struct RowChange
{
    std::optional<QString> error;
    int rows = 0;
    bool exactlyOne() const { return !error && rows == 1; }
};

class PaymentRecords
{
public:
    explicit PaymentRecords(const Database &db) : m_db(db) {}

    // The fixed return reason of a payment the bank failed.
    static QString bankFailureReason() { return QStringLiteral("银行支付失败，请检查收款人账户信息！"); }

    // Confirmed -> Approved, in one statement for all the given confirmation
    // rows: 同意支付 = 1, 审核日期 = now, 审核人 = the reviewer's 姓名.
    // Refused (Uploaded), changing nothing, when one of them is no longer in
    // review: returned, uploaded or paid since the list was read.
    GuardedStatus approve(const QList<qint64> &confirmationIds, const QString &reviewerName,
                     const QDateTime &now) const;

    // Returns the voucher to the state before finance confirmed it, with the
    // reason stored exactly as given. All in one transaction: for a "合同付款"
    // voucher its contract payment records (凭证编号 = the voucher's 报销单编号)
    // that are not already cancelled are cancelled and their 付款金额 credited
    // back to their plan's 余额; the voucher's 报销支付单编号 and
    // 财务支付确认日期 become Null and 支付审核退回内容 the reason; every
    // confirmation row of its 凭证编号 is deleted. A failure changes nothing.
    // Refused, changing nothing, when the voucher has no confirmation row any
    // more (Gone), or when one of them is outside what `guard` allows: uploaded
    // (NotUploaded) or booked as paid by the bank (either guard).
    GuardedStatus returnVoucher(const VoucherRef &voucher, const QString &reason,
                                PaymentGuard guard) const;

    // The claim on a payment, written just before its transfer request goes
    // out, so that a crash or a closed window never loses the record of a sent
    // transfer: the upload columns say "sent, answer not yet read" (上传银行成功
    // = 0, 报文返回码 Null, 报文接收结果 "已发送，未收到应答"). It changes the row
    // only from a sendable state: approved and never uploaded, or refused by
    // the bank with an answer; never a payment accepted, paid, returned (row
    // gone) or still waiting for its answer (the marker). Claimed exactly when
    // `rows` is 1: a payment claimed by another workstation, or returned since
    // the list was read, gives 0 rows and must not be sent.
    RowChange markUploadSending(qint64 confirmationId, const QString &instruction,
                                const QString &uploader, const QDateTime &now) const;
    static QString sendingMarker() { return QStringLiteral("已发送，未收到应答"); }

    // Claimed -> Uploaded (accepted or refused): the answer of one submission,
    // written only over this run's own claim (the marker with the same
    // instruction number). Anything but exactly one row changed means the
    // outcome was not stored and the caller must keep it elsewhere.
    RowChange recordUploadOutcome(qint64 confirmationId, const UploadOutcome &outcome,
                                  const QString &uploader, const QDateTime &now) const;

    // Uploaded -> Approved: clears every upload and bank column. Refused,
    // changing nothing, when the row is gone or the bank has booked it as paid.
    GuardedStatus resetToNotUploaded(qint64 confirmationId) const;

    // The latest status answer: 银行处理状态 and 银行处理结果. Fails with
    // "支付记录已不存在" when the confirmation row is gone (returned meanwhile).
    DbStatus recordBankStatus(qint64 confirmationId, const QString &code,
                              const QString &result) const;

    // The confirmation rows an instruction id from the bank points at. The id
    // is a bound value whose "%", "_" and "[" match only themselves. Rows whose
    // 银行交易指令 equals the id or ends with it (the bank may return it cut to
    // its last characters) come first; only when there is none, rows that hold
    // it anywhere inside. Nothing for an empty id, which would match every row.
    InstructionMatch findByInstruction(const QString &insid) const;

    // Uploaded -> Paid for the payment a booked transaction settled, decided
    // and written in one database transaction: linked only when exactly one
    // payment matches the instruction id and its 金额 equals the booked amount
    // to the cent. Then the payment gets the answer code and message, the
    // bank's date, 银行支付成功 = 1, the serial number, the id as returned and
    // updatedate = now, and its voucher 报销单支付状态 "银企支付" and the bank's
    // date. Seen again, the same rows are written again; a payment already
    // linked to another serial number is left as it is. Any other outcome
    // writes nothing.
    LinkResult linkTransaction(const LinkedTransaction &t, const QDateTime &now) const;

    // systemsetup "截止财务支付确认年月" ("yyyymm"); nothing when the row is missing or Null.
    std::optional<QString> confirmationCutoffMonth(QString *error = nullptr) const;

private:
    const Database &m_db;
};
