/*
 * Writes the 报销电子回单 rows. bindToVoucher finds a voucher's lowest attachment id and adds a row for
 * a serial number only once. recordFileName later writes the bank's file name into the rows still
 * waiting for one. Both report database errors to the caller, and neither sets 下载 to anything but
 * the initial 0.
 */
#include "ReceiptRecords.h"

#include "Database.h"

namespace {
// The voucher is reached through its lowest 报销单ID. The attachment is the lowest id among the
// attachments of that voucher's detail lines.
const QString kLowestAttachment = QStringLiteral(
    "SELECT MIN(报销附件.id) FROM 报销附件"
    " WHERE 报销附件.报销单明细ID IN (SELECT 报销单明细.ID FROM 报销单明细"
    " WHERE 报销单明细.报销单ID = (SELECT MIN(报销单表.报销单ID) FROM 报销单表"
    " WHERE 报销单表.凭证编号 = ?))");
}

ReceiptBinding ReceiptRecords::bindToVoucher(const QString &vchnum, const QString &voucherNumber,
                                             const QDateTime &now) const
{
    ReceiptBinding b;
    const DbRows lowest = m_db.query(kLowestAttachment, {voucherNumber});
    if (!lowest.ok()) {
        b.error = lowest.error;
        return b;
    }
    // MIN over no rows gives one Null row. Either that or an empty result returns added false and
    // attachmentId 0, with no error.
    if (lowest.rows.isEmpty() || lowest.rows.first().value(0).isNull())
        return b;
    b.attachmentId = lowest.rows.first().value(0).toLongLong();
    QString error;
    // NOT EXISTS turns the insert into a no-op for a serial number already present, giving a count
    // of 0 and added false. vchnum is bound twice: once as the value and once in the check.
    const std::optional<int> n = m_db.execCount(
        QStringLiteral("INSERT INTO 报销电子回单 (电子回单名交易流水号, 附件ID, updatedate, 下载)"
                       " SELECT ?, ?, ?, 0 WHERE NOT EXISTS (SELECT 1 FROM 报销电子回单"
                       " WHERE 电子回单名交易流水号 = ?)"),
        {vchnum, b.attachmentId, m_db.dateTime(now), vchnum}, &error);
    if (!n)
        b.error = error;
    else
        b.added = *n > 0;
    return b;
}

std::optional<int> ReceiptRecords::recordFileName(const QString &fileName,
                                                  const std::optional<QDateTime> &now,
                                                  QString *error) const
{
    const QString pending = QStringLiteral(" WHERE 下载 = 0 AND 电子回单名交易流水号 IS NOT NULL"
                                           " AND 回单文件名称 IS NULL");
    // Without a time, the rows keep their old updatedate.
    if (now)
        return m_db.execCount(
            QStringLiteral("UPDATE 报销电子回单 SET 回单文件名称 = ?, updatedate = ?") + pending,
            {fileName, m_db.dateTime(*now)}, error);
    return m_db.execCount(QStringLiteral("UPDATE 报销电子回单 SET 回单文件名称 = ?") + pending,
                          {fileName}, error);
}
