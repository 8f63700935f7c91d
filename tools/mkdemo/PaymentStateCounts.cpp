#include "PaymentStateCounts.h"

#include "Database.h"

namespace {

// The joined row set of the payment lists; a state adds its own condition.
const QString kPaymentRows = QStringLiteral(
    "SELECT COUNT(*) FROM 报销单表"
    " INNER JOIN 报销支付确认清单 ON 报销单表.凭证编号 = 报销支付确认清单.凭证编号"
    " INNER JOIN 报销银行账户表 ON 报销单表.对方帐号 = 报销银行账户表.开户银行账号"
    " WHERE 报销单表.报销支付单编号 LIKE '%网上银行%' AND 报销单表.凭证编号 IS NOT NULL"
    " AND 报销银行账户表.账户类别 IN ('对公', '对私') AND ");

std::optional<int> countWhere(const Database &db, const QString &sql, QString *error)
{
    const DbRows r = db.query(sql);
    if (!r.ok()) {
        if (error)
            *error = *r.error;
        return std::nullopt;
    }
    return r.rows.isEmpty() ? 0 : r.rows.first().value(0).toInt();
}

} // namespace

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
    struct Counted
    {
        int PaymentStateCounts::*field;
        QString sql;
    };
    const Counted counted[] = {
        {&PaymentStateCounts::confirmed,
         kPaymentRows +
             QStringLiteral("IFNULL(同意支付, 0) = 0 AND 审核日期 IS NULL AND 上传银行日期 IS NULL"
                            " AND 财务支付确认日期 IS NOT NULL AND 报销单支付日期 IS NULL")},
        {&PaymentStateCounts::approved,
         kPaymentRows +
             QStringLiteral("同意支付 = 1 AND 审核日期 IS NOT NULL AND 上传银行日期 IS NULL")},
        {&PaymentStateCounts::uploadAccepted,
         kPaymentRows +
             QStringLiteral(
                 "上传银行日期 IS NOT NULL AND 上传银行成功 = 1 AND IFNULL(银行支付成功, 0) = 0")},
        {&PaymentStateCounts::uploadRejected,
         kPaymentRows + QStringLiteral("上传银行日期 IS NOT NULL AND IFNULL(上传银行成功, 0) = 0")},
        {&PaymentStateCounts::paid,
         kPaymentRows + QStringLiteral("银行支付成功 = 1 AND 银行支付日期 IS NOT NULL")},
        {&PaymentStateCounts::returned,
         QStringLiteral(
             "SELECT COUNT(*) FROM 报销单表 WHERE 报销支付单编号 IS NULL AND 财务支付确认日期 IS "
             "NULL"
             " AND 支付审核退回内容 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM 报销支付确认清单"
             " WHERE 报销支付确认清单.凭证编号 = 报销单表.凭证编号)")},
        {&PaymentStateCounts::vouchers, QStringLiteral("SELECT COUNT(*) FROM 报销单表")},
    };
    PaymentStateCounts counts;
    for (const Counted &c : counted) {
        const std::optional<int> n = countWhere(db, c.sql, error);
        if (!n)
            return std::nullopt;
        counts.*(c.field) = *n;
    }
    return counts;
}
