/*
 * Counts the payments in each state of a payment's life by running one COUNT query per state and
 * storing each result in the matching field of PaymentStateCounts through a member pointer. The
 * five list states build their SQL with PaymentQuery on the payment lists' row set, each with its
 * own condition; returned vouchers and the total of vouchers use plain SQL on 报销单表. The first
 * query that fails ends the count, and its error text is passed out.
 */
#include "PaymentStateCounts.h"

#include "Database.h"
#include "PaymentRecords.h"

namespace {

// Expects a query whose first column of the first row is the count. An empty result counts as 0.
// On failure it returns nothing and copies the database's error text only when error is non-null.
std::optional<int> countWhere(const Database &db, const QString &sql, const QVariantList &params,
                              QString *error)
{
    const DbRows r = db.query(sql, params);
    if (!r.ok()) {
        if (error)
            *error = *r.error;
        return std::nullopt;
    }
    return r.rows.isEmpty() ? 0 : r.rows.first().value(0).toInt();
}

} // namespace

// The arguments go in the same order as the placeholders, so with confirmed 7 and approved 5 the
// line starts "待审核 7，已审核 5".
QString PaymentStateCounts::summary() const
{
    return QStringLiteral("待审核 %1，已审核 %2，上传成功 %3，上传失败 %4，已支付 %5，已退回 "
                          "%6（报销单 %7 张）")
        .arg(confirmed)
        .arg(approved)
        .arg(uploadAccepted)
        .arg(uploadRejected)
        .arg(paid)
        .arg(returned)
        .arg(vouchers);
}

std::optional<PaymentStateCounts> countPaymentStates(const Database &db, QString *error)
{
    // Payments in a list state: the payment lists' own row set (corporate or
    // private payee accounts) with the state's defining values.
    auto inState = [&db](const QString &condition) {
        // Both flags are passed as true, so each state is counted over corporate and private payee
        // accounts together.
        return PaymentQuery(db.dialect()).accountCategories(true, true).where(condition);
    };
    struct Counted
    {
        // A pointer to a member lets the single loop below fill a different field for each entry.
        int PaymentStateCounts::*field;
        QString sql;
        QVariantList params;
    };
    // The indices matter: states[0] to states[4] feed confirmed, approved, uploadAccepted,
    // uploadRejected and paid in the table below, so adding or reordering a state means changing
    // both arrays.
    const PaymentQuery states[] = {
        inState(QStringLiteral("COALESCE(同意支付, 0) = 0 AND 审核日期 IS NULL AND 上传银行日期 IS NULL"
                               " AND 财务支付确认日期 IS NOT NULL AND 报销单支付日期 IS NULL")),
        inState(QStringLiteral("同意支付 = 1 AND 审核日期 IS NOT NULL AND 上传银行日期 IS NULL")),
        inState(QStringLiteral(
            "上传银行日期 IS NOT NULL AND 上传银行成功 = 1 AND COALESCE(银行支付成功, 0) = 0")),
        inState(QStringLiteral("上传银行日期 IS NOT NULL AND COALESCE(上传银行成功, 0) = 0")),
        inState(QStringLiteral("银行支付成功 = 1 AND 银行支付日期 IS NOT NULL")),
    };
    // The order of this table is the order in which the queries run, so it also decides which
    // error is reported when several would fail.
    const Counted counted[] = {
        {&PaymentStateCounts::confirmed, states[0].countSql(), states[0].params()},
        {&PaymentStateCounts::approved, states[1].countSql(), states[1].params()},
        {&PaymentStateCounts::uploadAccepted, states[2].countSql(), states[2].params()},
        {&PaymentStateCounts::uploadRejected, states[3].countSql(), states[3].params()},
        {&PaymentStateCounts::paid, states[4].countSql(), states[4].params()},
        // Returned vouchers have no confirmation row left, so no list row either.
        {&PaymentStateCounts::returned,
         QStringLiteral(
             "SELECT COUNT(*) FROM 报销单表 WHERE 报销支付单编号 IS NULL AND 财务支付确认日期 IS "
             "NULL"
             " AND 支付审核退回内容 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM 报销支付确认清单"
             " WHERE 报销支付确认清单.凭证编号 = 报销单表.凭证编号)"),
         {}},
        {&PaymentStateCounts::vouchers, QStringLiteral("SELECT COUNT(*) FROM 报销单表"), {}},
    };
    PaymentStateCounts counts;
    // There is no partial result: one failing query discards every count made so far.
    for (const Counted &c : counted) {
        const std::optional<int> n = countWhere(db, c.sql, c.params, error);
        if (!n)
            return std::nullopt;
        // For example, the entry for &PaymentStateCounts::paid with n equal to 3 sets counts.paid
        // to 3.
        counts.*(c.field) = *n;
    }
    return counts;
}
