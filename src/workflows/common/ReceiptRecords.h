#pragma once
// 报销电子回单: one row per bank serial number whose electronic receipt is to
// be attached to a voucher. This program adds the rows and records the name
// of the bank's receipt file in those still waiting for one; an auxiliary
// program fetches the file and sets 下载, which this program never changes.
#include <QDateTime>
#include <QString>
#include <optional>

class Database;

struct ReceiptBinding
{
    bool added = false;     // a new row was added
    qint64 attachmentId = 0;// the attachment it is bound to (0: the voucher has none)
    std::optional<QString> error;
};

class ReceiptRecords
{
public:
    explicit ReceiptRecords(const Database &db) : m_db(db) {}

    // Binds the serial number to the voucher's attachment with the lowest ID
    // (the attachments of its detail lines), in one statement that adds the row
    // only when the serial number has none yet: seen again, nothing changes.
    // A voucher without attachments gets no row. The new row has 下载 = 0, so
    // that the receipt file step finds it.
    ReceiptBinding bindToVoucher(const QString &vchnum, const QString &voucherNumber,
                                 const QDateTime &now) const;

    // The rows still waiting for their file (下载 = 0, a serial number, no file
    // name) get `fileName`, and updatedate `now` when given. Returns the
    // number of rows changed.
    std::optional<int> recordFileName(const QString &fileName,
                                      const std::optional<QDateTime> &now,
                                      QString *error = nullptr) const;

private:
    const Database &m_db;
};
