#pragma once
// Reading one reimbursement voucher for the detail panel, and the allocation
// that the attachment window shows for an allocation voucher. No widget here.
#include "Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class Database;

struct VoucherLine
{
    QString id;
    QString summary;     // 摘要
    QString subjectCode; // 科目代号
    QString subjectName; // 科目名称
    Money amount;        // 金额
    Money tax;           // 税额
};

struct VoucherDetail
{
    bool found = false;
    // Text boxes 0 … 9 of the panel.
    std::array<QString, 10> boxes;
    QList<VoucherLine> lines;
    Money amountSum;
    Money taxSum;
    // Remembered for the windows' own actions.
    QString voucherNumber; // 凭证编号
    QString voucherCode;   // 报销单编号
    QString bareType;      // 报销单类型, empty when Null
    QString transferMemo;  // 银行转账备注 as read, empty when Null

    QString amountLabel() const; // "￥" + sum
    QString taxLabel() const;
    QString totalLabel() const; // "总计：人民币（…）" + " " + total
    bool isAllocation() const { return boxes[5].contains(QStringLiteral("分摊")); }
};

// Header, lines, sums and taxable subject of voucher `id` (`found` false when
// there is no such voucher). `error` receives a database failure.
VoucherDetail ReadVoucher(const Database &db, int id, QString *error = nullptr);

// Stores the default transfer memo of a voucher.
bool StoreTransferMemo(const Database &db, int id, const QString &memo, QString *error = nullptr);

// The allocation attachment rows and the cost allocation of a voucher.
struct AllocationAttachment
{
    QString id;
    QString type;     // 附件类型
    QString fileName; // 附件文件名, as stored
    QString uploaded; // 上传日期 as "yyyy-mm-dd"
    QString uploader; // 上传人
};

struct AllocationView
{
    bool hasRows = false;
    QString description;     // 分摊说明 of the first row
    QString summary;         // 分摊摘要 of the first row
    QString ratioHeading;    // "分摊数量" or "分摊比例"
    QList<QStringList> rows; // 序, 部门, 分摊比例, 金额, 税额
    QList<AllocationAttachment> attachments;
};

// Reads the allocation of voucher `id`: its departments (when any) and the
// files attached to it.
AllocationView ReadAllocation(const Database &db, int id, QString *error = nullptr);

// What the detail panel hands to the attachment window.
struct AttachmentRequest
{
    QString mode = QStringLiteral("审核");
    QString lineId = QStringLiteral("0"); // the detail line; "0" for an allocation voucher
    int voucherId = 0;
    bool allocation = false;
    AllocationView allocationView;
};

// Opens the attachment window modally; the caller waits until it is closed.
class AttachmentWindowOpener
{
public:
    virtual ~AttachmentWindowOpener() = default;
    virtual void open(const AttachmentRequest &request) = 0;
};
