/*
 * Reads and changes the payments that the payment lists show. PaymentQuery builds the joined list
 * SQL, and the results are read into PaymentRow by position, or handed out one row at a time
 * through PaymentFields. PaymentRecords carries out each step of a confirmation row's life. The
 * Column enum, columnNames and selectColumns must name the same columns in the same order, because
 * reads by position index with the enum. Each guarded change repeats its state test inside the
 * writing statement's WHERE and compares the number of rows changed. A list read before another
 * workstation acted then gets a refusal instead of a silent overwrite.
 */
#include "PaymentRecords.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The columns of a payment row, in the order PaymentRow is read from them.
enum Column {
    // Each enumerator's value is the column's position in columnNames, and readPaymentRow reads by
    // that position, so both lists must be reordered together.
    C报销单ID, C报销单编号, C报销单类型, C部门代号, C对方单位名称, C对方银行, C对方帐号, C凭证编号,
    C报销支付单编号, C财务支付确认日期, C报销单支付日期, C银行转账备注, C支付清单ID, C金额, C同意支付,
    C审核日期, C审核人, C上传银行日期, C上传银行成功, C银行交易指令, C报文返回码, C报文接收结果, C上传人,
    C银行处理状态, C银行处理结果, C银行支付日期, C银行支付成功, C账户类别, C开户人地址, C联行号,
    ColumnCount
};

// These are result column names, so the alias 支付清单ID appears here rather than the confirmation
// table's own ID. They are built once, at first call.
const QStringList &columnNames()
{
    static const QStringList names{
        QStringLiteral("报销单ID"), QStringLiteral("报销单编号"), QStringLiteral("报销单类型"),
        QStringLiteral("部门代号"), QStringLiteral("对方单位名称"), QStringLiteral("对方银行"),
        QStringLiteral("对方帐号"), QStringLiteral("凭证编号"), QStringLiteral("报销支付单编号"),
        QStringLiteral("财务支付确认日期"), QStringLiteral("报销单支付日期"), QStringLiteral("银行转账备注"),
        QStringLiteral("支付清单ID"), QStringLiteral("金额"), QStringLiteral("同意支付"),
        QStringLiteral("审核日期"), QStringLiteral("审核人"), QStringLiteral("上传银行日期"),
        QStringLiteral("上传银行成功"), QStringLiteral("银行交易指令"), QStringLiteral("报文返回码"),
        QStringLiteral("报文接收结果"), QStringLiteral("上传人"), QStringLiteral("银行处理状态"),
        QStringLiteral("银行处理结果"), QStringLiteral("银行支付日期"), QStringLiteral("银行支付成功"),
        QStringLiteral("账户类别"), QStringLiteral("开户人地址"), QStringLiteral("联行号")};
    return names;
}

// Reads a payment row through any accessor of a value by column; the column
// positions are looked up once per result, not once per value.
template <typename Value>
PaymentRow readPaymentRow(const Value &v)
{
    // A Null column gives empty text instead of whatever toString would make of it.
    auto text = [&](int c) {
        const QVariant x = v(c);
        return x.isNull() ? QString() : x.toString();
    };
    // A Bool value is taken as it is; any other value counts as true when it is a non-zero
    // integer. For example, a bit column 1 gives true and Null gives false.
    auto flag = [&](int c) {
        const QVariant x = v(c);
        return !x.isNull() && (x.typeId() == QMetaType::Bool ? x.toBool() : x.toLongLong() != 0);
    };
    auto when = [&](int c) { return dateTimeFromVariant(v(c)); };
    PaymentRow p;
    // Keys use toLongLong, so a Null key reads as 0.
    p.报销单ID = v(C报销单ID).toLongLong();
    p.报销单编号 = text(C报销单编号);
    p.报销单类型 = text(C报销单类型);
    p.部门代号 = text(C部门代号);
    p.对方单位名称 = text(C对方单位名称);
    p.对方银行 = text(C对方银行);
    p.对方帐号 = text(C对方帐号);
    p.凭证编号 = text(C凭证编号);
    p.报销支付单编号 = text(C报销支付单编号);
    p.财务支付确认日期 = when(C财务支付确认日期);
    p.报销单支付日期 = when(C报销单支付日期);
    p.银行转账备注 = text(C银行转账备注);
    p.支付清单ID = v(C支付清单ID).toLongLong();
    // A Null or unreadable amount becomes 0, so a bad 金额 shows as "0.00" rather than failing the
    // whole read.
    p.金额 = Money::fromVariant(v(C金额));
    p.同意支付 = flag(C同意支付);
    p.审核日期 = when(C审核日期);
    p.审核人 = text(C审核人);
    p.上传银行日期 = when(C上传银行日期);
    p.上传银行成功 = flag(C上传银行成功);
    p.银行交易指令 = text(C银行交易指令);
    p.报文返回码 = text(C报文返回码);
    p.报文接收结果 = text(C报文接收结果);
    p.上传人 = text(C上传人);
    p.银行处理状态 = text(C银行处理状态);
    p.银行处理结果 = text(C银行处理结果);
    p.银行支付日期 = when(C银行支付日期);
    p.银行支付成功 = flag(C银行支付成功);
    p.账户类别 = text(C账户类别);
    p.开户人地址 = text(C开户人地址);
    p.联行号 = text(C联行号);
    return p;
}

// The select expression of every column of the row set, by name.
const QHash<QString, QString> &columnExpressions()
{
    // This is built once. Every known name first gets an empty expression, and then the parsed
    // select text fills in the real ones. A name that the select text lacks keeps its empty
    // expression, so isColumn rejects it.
    static const QHash<QString, QString> expressions = [] {
        QHash<QString, QString> e;
        for (const QString &name : columnNames())
            e.insert(name, QString());
        // This drops the leading "SELECT " and then splits on commas. An expression containing a
        // comma would therefore break the lookup.
        const QString select = PaymentQuery::selectColumns().mid(int(qstrlen("SELECT ")));
        for (const QString &part : select.split(u',')) {
            const QString expr = part.trimmed();
            const qsizetype as = expr.indexOf(QStringLiteral(" AS "));
            // For "报销支付确认清单.ID AS 支付清单ID" the name is the text after " AS ", "支付清单ID". For
            // "报销单表.凭证编号" it is the text after the dot, "凭证编号".
            const QString name = as >= 0 ? expr.mid(as + 4) : expr.mid(expr.indexOf(u'.') + 1);
            e.insert(name, expr);
        }
        return e;
    }();
    return expressions;
}

} // namespace

QVariant PaymentFields::value(int i) const
{
    return m_row.value(i);
}

bool PaymentFields::isNull(int i) const
{
    return m_row.isNull(i);
}

QString PaymentFields::text(int i) const
{
    return m_row.text(i);
}

// This follows the same rule as the flag lambda in readPaymentRow; the two must change together so
// that lists and rows agree.
bool PaymentFields::flag(int i) const
{
    const QVariant x = m_row.value(i);
    return !x.isNull() && (x.typeId() == QMetaType::Bool ? x.toBool() : x.toLongLong() != 0);
}

qint64 PaymentFields::integer(int i) const
{
    return m_row.value(i).toLongLong();
}

Money PaymentFields::amount(int i) const
{
    return Money::fromVariant(m_row.value(i));
}

QString PaymentFields::day(int i) const
{
    return storedDayText(m_row.value(i));
}

bool PaymentRow::isUnconfirmedUpload(bool uploaded, bool accepted, const QString &returnCode,
                                     const QString &answer)
{
    // True only while the claim written by markUploadSending is untouched. Once
    // recordUploadOutcome stores a return code or replaces the marker, the row no longer counts as
    // unconfirmed.
    return uploaded && !accepted && returnCode.isEmpty() &&
           answer == PaymentRecords::sendingMarker();
}

bool PaymentRow::isUnconfirmedUpload() const
{
    return isUnconfirmedUpload(上传银行日期.isValid(), 上传银行成功, 报文返回码, 报文接收结果);
}

PaymentRow PaymentRow::fromRecord(const QSqlRecord &r)
{
    // A record of the row set's own selection holds the columns in order:
    // read by position instead of looking every name up.
    const QStringList &names = columnNames();
    // Reading by position is used only when the record has exactly these names in exactly this
    // order. Any extra, missing or reordered column falls back to lookup by name.
    bool inOrder = r.count() == names.size();
    for (int c = 0; inOrder && c < names.size(); ++c)
        inOrder = r.fieldName(c) == names.at(c);
    if (inOrder)
        return readPaymentRow([&r](int c) { return r.value(c); });
    // With lookup by name, a column the record lacks reads as an invalid QVariant, so that member
    // keeps its empty or zero default.
    return readPaymentRow([&r](int c) { return r.value(columnNames().at(c)); });
}

PaymentQuery::PaymentQuery(const SqlDialect &dialect) : m_dialect(dialect)
{
    // Every list starts with these two conditions. The first condition's "?" is bound by the
    // pattern added just below, so m_params stays in the order of the placeholders.
    m_conditions << QStringLiteral("报销单表.报销支付单编号 LIKE ? ESCAPE '\\'")
                 << QStringLiteral("报销单表.凭证编号 IS NOT NULL");
    m_params << SqlDialect::containsPattern(QStringLiteral("网上银行"));
}

QString PaymentQuery::selectColumns()
{
    // columnExpressions parses this text, so every column here needs a "table.column" or "expr AS
    // name" form and no comma inside it.
    return QStringLiteral(
        "SELECT 报销单表.报销单ID, 报销单表.报销单编号, 报销单表.报销单类型, 报销单表.部门代号,"
        " 报销单表.对方单位名称, 报销单表.对方银行, 报销单表.对方帐号, 报销单表.凭证编号,"
        " 报销单表.报销支付单编号, 报销单表.财务支付确认日期, 报销单表.报销单支付日期,"
        " 报销单表.银行转账备注,"
        " 报销支付确认清单.ID AS 支付清单ID, 报销支付确认清单.金额, 报销支付确认清单.同意支付,"
        " 报销支付确认清单.审核日期, 报销支付确认清单.审核人, 报销支付确认清单.上传银行日期,"
        " 报销支付确认清单.上传银行成功, 报销支付确认清单.银行交易指令, 报销支付确认清单.报文返回码,"
        " 报销支付确认清单.报文接收结果, 报销支付确认清单.上传人, 报销支付确认清单.银行处理状态,"
        " 报销支付确认清单.银行处理结果, 报销支付确认清单.银行支付日期, 报销支付确认清单.银行支付成功,"
        " 报销银行账户表.账户类别, 报销银行账户表.开户人地址, 报销银行账户表.联行号");
}

QString PaymentQuery::fromClause()
{
    return QStringLiteral(
        " FROM 报销单表"
        " INNER JOIN 报销支付确认清单 ON 报销单表.凭证编号 = 报销支付确认清单.凭证编号"
        " INNER JOIN 报销银行账户表 ON 报销单表.对方帐号 = 报销银行账户表.开户银行账号");
}

// The condition's "?" marks must match `params` in count and order, because whereClause joins
// conditions in the order they were added.
PaymentQuery &PaymentQuery::where(const QString &condition, const QVariantList &params)
{
    m_conditions << condition;
    m_params << params;
    return *this;
}

PaymentQuery &PaymentQuery::accountCategories(bool corporate, bool personal)
{
    // Both categories use IN, whose value order does not matter. With neither category, "1 = 0"
    // keeps the WHERE valid while matching no row.
    if (corporate && personal)
        return where(QStringLiteral("报销银行账户表.账户类别 IN (?, ?)"),
                     {QStringLiteral("对私"), QStringLiteral("对公")});
    if (corporate)
        return where(QStringLiteral("报销银行账户表.账户类别 = ?"), {QStringLiteral("对公")});
    if (personal)
        return where(QStringLiteral("报销银行账户表.账户类别 = ?"), {QStringLiteral("对私")});
    return where(QStringLiteral("1 = 0"));
}

// A later call replaces an earlier one. The text is inserted as it is, not bound.
PaymentQuery &PaymentQuery::orderBy(const QString &columns)
{
    m_orderBy = columns;
    return *this;
}

QString PaymentQuery::sql() const
{
    // There is always a WHERE clause, because the constructor adds two conditions.
    QString s = selectColumns() + fromClause() + whereClause();
    if (!m_orderBy.isEmpty())
        s += QStringLiteral(" ORDER BY ") + m_orderBy;
    return s;
}

bool PaymentQuery::isColumn(const QString &column)
{
    // False both for unknown names and for names that columnExpressions has but whose expression
    // stayed empty.
    return !columnExpressions().value(column).isEmpty();
}

QString PaymentQuery::sql(const QStringList &columns) const
{
    QStringList select;
    for (const QString &c : columns) {
        // forEachRow checks every name before it calls this, so a bad name there fails with a
        // message instead of reaching this assert.
        Q_ASSERT_X(isColumn(c), "PaymentQuery::sql", "not a column of the payment row set");
        select << columnExpressions().value(c);
    }
    QString s = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + fromClause() +
                whereClause();
    if (!m_orderBy.isEmpty())
        s += QStringLiteral(" ORDER BY ") + m_orderBy;
    return s;
}

DbStatus PaymentQuery::forEachRow(const Database &db, const QStringList &columns,
                                  const std::function<void(const PaymentFields &)> &row) const
{
    // Names are checked before any SQL runs. The index given to PaymentFields is each name's
    // position in `columns`.
    for (const QString &c : columns)
        if (!isColumn(c))
            return DbStatus::failure(QStringLiteral("没有这一列：") + c);
    return db.streamRows(sql(columns), m_params,
                         [&row](const DbRow &r) { row(PaymentFields(r)); });
}

QString PaymentQuery::countSql() const
{
    // ORDER BY is left out, and the same m_params apply because the conditions are the same.
    return QStringLiteral("SELECT COUNT(*)") + fromClause() + whereClause();
}

QString PaymentQuery::whereClause() const
{
    // Each condition is put in its own parentheses so that an OR inside one stays local. For
    // example, ["a", "b OR c"] gives " WHERE (a) AND (b OR c)".
    return QStringLiteral(" WHERE (") + m_conditions.join(QStringLiteral(") AND (")) + u')';
}

QList<PaymentRow> PaymentQuery::rows(const Database &db, QString *error) const
{
    QList<PaymentRow> out;
    // Every column, in the order PaymentRow is read from them.
    const DbStatus s = db.streamRows(sql(columnNames()), m_params, [&](const DbRow &row) {
        out.append(readPaymentRow([&](int c) { return row.value(c); }));
    });
    if (!s.ok()) {
        if (error)
            *error = *s.error;
        // On failure, rows already read are discarded, so the caller never gets a partial list.
        out.clear();
    }
    return out;
}

namespace {
// A confirmation row the bank has booked as paid.
const QString paidCondition = QStringLiteral(
    "(COALESCE(银行支付成功, 0) = 1 OR 银行支付日期 IS NOT NULL)");
// A confirmation row that has gone to the bank (or is being sent).
const QString uploadedCondition = QStringLiteral(
    "(上传银行日期 IS NOT NULL OR 银行交易指令 IS NOT NULL OR COALESCE(上传银行成功, 0) = 1)");

QString refusedCondition(PaymentGuard guard)
{
    // Used as "NOT (...)". The COALESCE inside keeps the condition from ever being Null; NOT of
    // Null would otherwise drop the row silently. NotUploaded refuses paid or uploaded rows, while
    // BankNotPaid refuses only paid ones.
    return guard == PaymentGuard::NotUploaded
               ? QStringLiteral("(") + paidCondition + QStringLiteral(" OR ") + uploadedCondition +
                     QStringLiteral(")")
               : paidCondition;
}

GuardedStatus refused(Refusal r)
{
    // A default DbStatus is success, so only the refusal marks this result as not ok.
    return GuardedStatus{{}, r};
}
GuardedStatus failed(const QString &error)
{
    return GuardedStatus{DbStatus::failure(error), Refusal::None};
}
} // namespace

GuardedStatus PaymentRecords::approve(const QList<qint64> &ids, const QString &reviewerName,
                                      const QDateTime &now) const
{
    // An empty list succeeds without opening a transaction.
    if (ids.isEmpty())
        return {};
    // SQL Server takes at most 2100 parameters in one statement; longer lists
    // go in chunks inside one transaction so the approval stays all-or-nothing.
    constexpr int chunk = 1000;
    Transaction tx(m_db);
    if (!tx.started())
        return failed(tx.startError().value_or(QString()));
    qint64 changed = 0;
    for (int from = 0; from < ids.size(); from += chunk) {
        const QList<qint64> part = ids.mid(from, chunk);
        QStringList marks;
        // The values follow the placeholders: the three SET values first, then one per id in the
        // IN list.
        QVariantList params{1, m_db.dateTime(now), reviewerName};
        for (qint64 id : part) {
            marks << QStringLiteral("?");
            params << id;
        }
        // Only rows still in review: a list read before another workstation
        // uploaded or returned a payment must not stamp it.
        QString error;
        const std::optional<int> n = m_db.execCount(
            QStringLiteral("UPDATE 报销支付确认清单 SET 同意支付 = ?, 审核日期 = ?, 审核人 = ?"
                           " WHERE ID IN (") +
                marks.join(u',') + QStringLiteral(") AND NOT ") + refusedCondition(PaymentGuard::NotUploaded),
            params, &error);
        if (!n)
            return failed(error);
        changed += *n;
    }
    // Any shortfall is refused as Uploaded and returns before commit, so no chunk is committed. An
    // id listed twice is updated once and counted once, so the count also falls short, as it does
    // for an id with no row.
    if (changed != ids.size())
        return refused(Refusal::Uploaded);
    const DbStatus committed = tx.commit();
    if (!committed.ok())
        return failed(*committed.error);
    return {};
}

GuardedStatus PaymentRecords::returnVoucher(const VoucherRef &v, const QString &reason,
                                            PaymentGuard guard) const
{
    Transaction tx(m_db);
    if (!tx.started())
        return failed(tx.startError().value_or(QString()));

    // Read the state again inside the change: the list it came from may be stale.
    const DbRows state = m_db.query(
        QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN ") + paidCondition +
            QStringLiteral(" THEN 1 ELSE 0 END), SUM(CASE WHEN ") + uploadedCondition +
            QStringLiteral(" THEN 1 ELSE 0 END) FROM 报销支付确认清单 WHERE 凭证编号 = ?"),
        {v.凭证编号});
    if (!state.ok())
        return failed(*state.error);
    // COUNT(*) always gives one row. The SUMs are Null when no row matched, but total is tested
    // first, and toLongLong reads Null as 0.
    const QSqlRecord &counts = state.rows.constFirst();
    const qint64 total = counts.value(0).toLongLong();
    // The order sets which refusal is reported: Gone first, then PaidByBank under either guard,
    // then Uploaded only under NotUploaded.
    if (total == 0)
        return refused(Refusal::Gone);
    if (counts.value(1).toLongLong() > 0)
        return refused(Refusal::PaidByBank);
    if (guard == PaymentGuard::NotUploaded && counts.value(2).toLongLong() > 0)
        return refused(Refusal::Uploaded);

    // The plan is credited before its records are cancelled. The credit sums only records that are
    // not yet cancelled, so the reverse order would credit nothing. The records are matched on the
    // voucher's 报销单编号, not its 凭证编号.
    if (v.报销单类型 == QStringLiteral("合同付款")) {
        // Credit back only records not cancelled before: a record cancelled by
        // an earlier return has already given its amount back.
        DbStatus s = m_db.exec(
            QStringLiteral(
                "UPDATE 合同付款计划表 SET 余额 = COALESCE(余额, 0) + "
                "(SELECT COALESCE(SUM(r.付款金额), 0) FROM 合同付款记录 r"
                " WHERE r.合同付款计划ID = 合同付款计划表.ID AND r.凭证编号 = ?"
                " AND COALESCE(r.作废, 0) = 0)"
                " WHERE ID IN (SELECT 合同付款计划ID FROM 合同付款记录"
                " WHERE 凭证编号 = ? AND COALESCE(作废, 0) = 0)"),
            {v.报销单编号, v.报销单编号});
        if (!s.ok())
            return failed(*s.error);
        s = m_db.exec(QStringLiteral("UPDATE 合同付款记录 SET 作废 = 1"
                                     " WHERE 凭证编号 = ? AND COALESCE(作废, 0) = 0"),
                      {v.报销单编号});
        if (!s.ok())
            return failed(*s.error);
    }
    // The voucher is found by 报销单ID, while the confirmation rows are found by 凭证编号.
    DbStatus s = m_db.exec(QStringLiteral("UPDATE 报销单表 SET 报销支付单编号 = NULL,"
                                          " 财务支付确认日期 = NULL, 支付审核退回内容 = ?"
                                          " WHERE 报销单ID = ?"),
                           {reason, v.报销单ID});
    if (!s.ok())
        return failed(*s.error);
    // The delete repeats the guard: a row that changed state since the check
    // above (another workstation) stays, and the whole return is rolled back.
    QString error;
    const std::optional<int> deleted =
        m_db.execCount(QStringLiteral("DELETE FROM 报销支付确认清单 WHERE 凭证编号 = ? AND NOT ") +
                           refusedCondition(guard),
                       {v.凭证编号}, &error);
    if (!deleted)
        return failed(error);
    // If fewer rows were deleted than were counted, a row changed state between the check and the
    // delete. The refusal matches the guard, and the earlier updates are never committed.
    if (*deleted != total)
        return refused(guard == PaymentGuard::NotUploaded ? Refusal::Uploaded : Refusal::PaidByBank);
    const DbStatus committed = tx.commit();
    if (!committed.ok())
        return failed(*committed.error);
    return {};
}

namespace {
// A failed statement gives the error text with 0 rows, so exactlyOne() is false either way.
RowChange countedChange(const Database &db, const QString &sql, const QVariantList &params)
{
    QString error;
    const std::optional<int> rows = db.execCount(sql, params, &error);
    if (!rows)
        return RowChange{error, 0};
    return RowChange{std::nullopt, *rows};
}
} // namespace

// The rest of the WHERE admits only approved, unpaid rows that were never uploaded, or that were
// refused with a real answer. COALESCE(报文接收结果, '') lets a Null answer pass the "<>" test. A row
// holding the marker or accepted by the bank changes 0 rows.
RowChange PaymentRecords::markUploadSending(qint64 id, const QString &instruction,
                                            const QString &uploader, const QDateTime &now) const
{
    // One conditional statement, so two workstations can never both claim a
    // payment: the second finds the marker (or the answer) and changes nothing.
    return countedChange(
        m_db,
        QStringLiteral("UPDATE 报销支付确认清单 SET 上传银行日期 = ?, 上传银行成功 = 0,"
                       " 银行交易指令 = ?, 报文返回码 = NULL, 报文接收结果 = ?, 上传人 = ?"
                       " WHERE ID = ? AND COALESCE(同意支付, 0) = 1"
                       " AND COALESCE(银行支付成功, 0) = 0 AND 银行支付日期 IS NULL"
                       " AND (上传银行日期 IS NULL OR (COALESCE(上传银行成功, 0) = 0"
                       " AND COALESCE(报文接收结果, '') <> ?))"),
        {m_db.dateTime(now), instruction, sendingMarker(), uploader, id, sendingMarker()});
}

RowChange PaymentRecords::recordUploadOutcome(qint64 id, const UploadOutcome &o,
                                              const QString &uploader, const QDateTime &now) const
{
    // The match on the same instruction, the marker, a Null return code and not accepted means
    // that a second call, or a call after a reset, return or another claim, changes 0 rows.
    return countedChange(
        m_db,
        QStringLiteral("UPDATE 报销支付确认清单 SET 上传银行日期 = ?, 上传银行成功 = ?,"
                       " 银行交易指令 = ?, 报文返回码 = ?, 报文接收结果 = ?, 上传人 = ?"
                       " WHERE ID = ? AND 银行交易指令 = ? AND 报文接收结果 = ?"
                       " AND 报文返回码 IS NULL AND COALESCE(上传银行成功, 0) = 0"),
        {m_db.dateTime(now), o.accepted ? 1 : 0, o.instruction, o.returnCode, o.firstWord,
         uploader, id, o.instruction, sendingMarker()});
}

GuardedStatus PaymentRecords::resetToNotUploaded(qint64 id) const
{
    QString error;
    const std::optional<int> changed = m_db.execCount(
        QStringLiteral("UPDATE 报销支付确认清单 SET 上传银行日期 = NULL, 上传银行成功 = 0,"
                       " 银行交易指令 = NULL, 报文返回码 = NULL, 报文接收结果 = NULL,"
                       " 上传人 = NULL, 银行处理状态 = NULL, 银行处理结果 = NULL,"
                       " 银行支付成功 = 0, 银行支付日期 = NULL WHERE ID = ? AND NOT ") +
            paidCondition,
        {id}, &error);
    if (!changed)
        return failed(error);
    // One row changed means the reset took place. Otherwise a separate count tells a paid row from
    // a missing one.
    if (*changed == 1)
        return {};
    // Nothing changed: tell a paid row from a missing one.
    const DbRows row = m_db.query(
        QStringLiteral("SELECT COUNT(*) FROM 报销支付确认清单 WHERE ID = ?"), {id});
    if (!row.ok())
        return failed(*row.error);
    return refused(row.rows.constFirst().value(0).toLongLong() > 0 ? Refusal::PaidByBank
                                                                   : Refusal::Gone);
}

DbStatus PaymentRecords::recordBankStatus(qint64 id, const QString &code,
                                          const QString &result) const
{
    QString error;
    const std::optional<int> changed =
        m_db.execCount(QStringLiteral("UPDATE 报销支付确认清单 SET 银行处理状态 = ?, 银行处理结果 = ?"
                                      " WHERE ID = ?"),
                       {code, result, id}, &error);
    if (!changed)
        return DbStatus::failure(error);
    // A payment returned while its answer was under way: say so rather than
    // lose the answer without a word.
    if (*changed == 0)
        return DbStatus::failure(QStringLiteral("支付记录已不存在"));
    return {};
}

InstructionMatch PaymentRecords::findByInstruction(const QString &insid) const
{
    InstructionMatch m;
    // An empty id returns no rows and no error.
    if (insid.isEmpty())
        return m;
    const QString select = QStringLiteral("SELECT * FROM 报销支付确认清单 WHERE ");
    // Exact and trailing matches come first, ordered by ID. For example, a stored instruction
    // "X12345" matches the id "12345" by its ending.
    DbRows r = m_db.query(select + QStringLiteral("银行交易指令 = ? OR 银行交易指令 LIKE ? ESCAPE '\\'"
                                                  " ORDER BY ID"),
                          {insid, SqlDialect::endsWithPattern(insid)});
    // Matches anywhere inside are tried only when the first query succeeded with no row; an error
    // from either query is reported as it is.
    if (r.ok() && r.rows.isEmpty())
        r = m_db.query(select + QStringLiteral("银行交易指令 LIKE ? ESCAPE '\\' ORDER BY ID"),
                       {SqlDialect::containsPattern(insid)});
    if (!r.ok())
        m.error = r.error;
    else
        m.rows = r.rows;
    return m;
}

LinkResult PaymentRecords::linkTransaction(const LinkedTransaction &t, const QDateTime &now) const
{
    LinkResult result;
    // This local failed shadows the namespace helper and returns a copy of result with outcome
    // Failed.
    auto failed = [&result](const QString &error) {
        result.outcome = LinkOutcome::Failed;
        result.error = error;
        return result;
    };
    // Decided inside the transaction that writes, so that the payment read is
    // the payment written.
    Transaction tx(m_db);
    if (!tx.started())
        return failed(tx.startError().value_or(QString()));
    const InstructionMatch match = findByInstruction(t.insid);
    if (match.error)
        return failed(*match.error);
    // matches is set before any early return, so NoPayment and SeveralPayments report how many
    // payments matched.
    result.matches = int(match.rows.size());
    if (match.rows.isEmpty()) {
        result.outcome = LinkOutcome::NoPayment;
        return result;
    }
    if (match.rows.size() > 1) {
        result.outcome = LinkOutcome::SeveralPayments;
        return result;
    }
    result.payment = match.rows.first();
    const Money amount = Money::fromVariant(result.payment.value(QStringLiteral("金额")));
    // Amounts are compared at two decimals after dropping the booked sign. For example, a 金额 of
    // 100.0049 gives "100.00", and a booked −100.00 gives "100.00" as well, so they match.
    if (amount.toText() != t.amount.abs().toText()) {
        result.outcome = LinkOutcome::AmountDiffers;
        return result;
    }
    // A second booking for a payment already linked would hide a transfer
    // that went out twice; the clerk must see it.
    const QString linkedSerial = field::text(result.payment, QStringLiteral("电子回单名交易流水号"));
    // The same serial seen again passes, and its rows are rewritten. Only a paid payment that
    // carries a different, non-empty serial is refused.
    if (field::flag(result.payment, QStringLiteral("银行支付成功")) && !linkedSerial.isEmpty() &&
        linkedSerial != t.vchnum) {
        result.outcome = LinkOutcome::LinkedElsewhere;
        return result;
    }
    const qint64 id = field::integer(result.payment, QStringLiteral("ID"));
    const QString voucher = field::text(result.payment, QStringLiteral("凭证编号"));
    // The bank's own date and time of the transaction; kept as the bank wrote
    // it when it is not a date the database can take (the statement then fails
    // and nothing is changed).
    QVariant paidAt = t.paidAt;
    const QDateTime parsed = dateTimeFromVariant(t.paidAt);
    // Only a date the parser accepts is converted. Otherwise the bank's text is bound as it is.
    if (parsed.isValid())
        paidAt = m_db.dateTime(parsed);
    QString error;
    const std::optional<int> n = m_db.execCount(
        QStringLiteral("UPDATE 报销支付确认清单 SET 银行处理状态 = ?, 银行处理结果 = ?,"
                       " 银行支付日期 = ?, 银行支付成功 = 1, 电子回单名交易流水号 = ?,"
                       " 转账指令后12位 = ?, updatedate = ? WHERE ID = ?"),
        {t.answerCode, t.answerMessage, paidAt, t.vchnum, t.insid, m_db.dateTime(now), id},
        &error);
    if (!n)
        return failed(error);
    // The row was read inside this transaction, yet the update still checks the count, and a
    // missing row fails the link.
    if (*n != 1)
        return failed(QStringLiteral("报销支付确认清单 ID %1 已不存在").arg(id));
    // Every voucher carrying this 凭证编号 is updated, and the number changed is not checked.
    const DbStatus s = m_db.exec(QStringLiteral("UPDATE 报销单表 SET 报销单支付状态 = ?, 报销单支付日期 = ?"
                                                " WHERE 凭证编号 = ?"),
                                 {QStringLiteral("银企支付"), paidAt, voucher});
    if (!s.ok())
        return failed(*s.error);
    const DbStatus c = tx.commit();
    if (!c.ok())
        return failed(*c.error);
    result.outcome = LinkOutcome::Linked;
    return result;
}

std::optional<QString> PaymentRecords::confirmationCutoffMonth(QString *error) const
{
    const DbRows r = m_db.query(QStringLiteral("SELECT Value FROM systemsetup WHERE code = ?"),
                                {QStringLiteral("截止财务支付确认年月")});
    if (!r.ok()) {
        if (error)
            *error = *r.error;
        return std::nullopt;
    }
    // A missing row and a Null value both give nothing, as a failed query does. Only the error
    // text, when asked for, tells these cases apart.
    if (r.rows.isEmpty() || r.rows.first().value(0).isNull())
        return std::nullopt;
    return r.rows.first().value(0).toString();
}
