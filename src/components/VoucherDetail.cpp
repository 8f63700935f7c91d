/*
 * Reads one voucher for the detail panel: a header query that joins the department, a query for
 * the detail lines joined with 财务科目, and one more lookup for each line that has a 应税科目. The header
 * fills the ten panel boxes and the remembered fields, and the lines fill the line list and the
 * amount and tax sums. StoreTransferMemo writes a memo back. ReadAllocation reads an allocation's
 * department rows and its attachment list. A failing query copies its text into the optional error
 * string, and the result built so far is still returned.
 */
#include "VoucherDetail.h"

#include "AmountInCapitals.h"
#include "Database.h"

namespace {
// An invalid date time, as a Null date gives, becomes an empty box rather than formatted text.
QString dateText(const QSqlRecord &r, const QString &name)
{
    const QDateTime d = field::dateTime(r, name);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
} // namespace

QString VoucherDetail::amountLabel() const
{
    return u'￥' + amountSum.toText();
}

QString VoucherDetail::taxLabel() const
{
    return u'￥' + taxSum.toText();
}

QString VoucherDetail::totalLabel() const
{
    // The sum is formatted once and used both for the capitals and for the figure after the space,
    // so the two always agree.
    const QString total = (amountSum + taxSum).toText();
    return QStringLiteral("总计：人民币（") + AmountInCapitals(total) + QStringLiteral("）") +
           u' ' + total;
}

// Box 4 is filled in the line loop and box 9 from the memo; the other boxes come from the header
// row. With no header row, found stays false and every box stays empty.
VoucherDetail ReadVoucher(const Database &db, int id, QString *error)
{
    VoucherDetail v;
    const DbRows head = db.query(
        QStringLiteral("Select 报销单表.* , 职能部门new.职能部门名称, 职能部门new.职能部门类别代号"
                       " From 报销单表"
                       " Inner Join 职能部门new On 部门代号 = 职能部门编号"
                       " Where 报销单ID = ?"),
        {id});
    // An empty but successful result leaves error untouched, so a caller can tell "no such
    // voucher" from a failure only by whether error was set.
    if (!head.ok() || head.isEmpty()) {
        if (!head.ok() && error)
            *error = *head.error;
        return v;
    }
    const QSqlRecord &h = head.rows.first();
    v.found = true;
    // Box 0 joins the department code and name with one space.
    v.boxes[0] = field::text(h, QStringLiteral("部门代号")) + u' ' +
                 field::text(h, QStringLiteral("职能部门名称"));
    v.boxes[1] = field::text(h, QStringLiteral("报销单编号"));
    v.boxes[2] = field::text(h, QStringLiteral("报销人"));
    v.boxes[3] = field::text(h, QStringLiteral("报销费用类别"));
    v.boxes[5] = field::text(h, QStringLiteral("报销类型"));
    // The suffix is added only when 报销单类型 is not Null: a type "A" with 报销单类型 "B" gives "A(B)".
    // isAllocation searches this whole text for 分摊, so the suffix counts too.
    if (!field::isNull(h, QStringLiteral("报销单类型")))
        v.boxes[5] += u'(' + field::text(h, QStringLiteral("报销单类型")) + u')';
    v.boxes[6] = dateText(h, QStringLiteral("报销日期"));
    v.boxes[7] = field::text(h, QStringLiteral("付款方式"));
    // The parts are appended in a fixed order and each is added only when its column is not Null.
    // The "，" separator belongs to the bank and account parts.
    QString payee;
    if (!field::isNull(h, QStringLiteral("对方单位名称")))
        payee += QStringLiteral("【收款人】") + field::text(h, QStringLiteral("对方单位名称"));
    if (!field::isNull(h, QStringLiteral("对方银行")))
        payee += QStringLiteral("，【开户银行】") + field::text(h, QStringLiteral("对方银行"));
    if (!field::isNull(h, QStringLiteral("对方帐号")))
        payee += QStringLiteral("，【银行账号】") + field::text(h, QStringLiteral("对方帐号"));
    v.boxes[8] = payee;
    // The memo is kept apart from box 9 so the panel can see that the stored memo is empty and
    // fill it.
    v.transferMemo = field::text(h, QStringLiteral("银行转账备注"));
    v.boxes[9] = v.transferMemo;
    v.voucherNumber = field::text(h, QStringLiteral("凭证编号"));
    v.voucherCode = v.boxes[1];
    v.bareType = field::text(h, QStringLiteral("报销单类型"));

    const DbRows lines =
        db.query(QStringLiteral(
                     "SELECT 报销单明细.科目代号, 报销单明细.摘要, 报销单明细.金额, 报销单明细.ID, "
                     "财务科目.科目名称, 报销单明细.报销单ID, "
                     " 报销单明细.税额, 报销单明细.应税科目"
                     " FROM 报销单明细 "
                     " INNER JOIN 财务科目 ON 报销单明细.科目代号 = 财务科目.科目代号"
                     " Where 报销单明细.报销单ID = ?"),
                 {id});
    // A failing line query does not undo the header: found stays true and the voucher is shown
    // with whatever rows came back.
    if (!lines.ok() && error)
        *error = *lines.error;
    for (const QSqlRecord &r : lines.rows) {
        VoucherLine line;
        line.id = field::text(r, QStringLiteral("ID"));
        line.summary = field::text(r, QStringLiteral("摘要"));
        line.subjectCode = field::text(r, QStringLiteral("科目代号"));
        line.subjectName = field::text(r, QStringLiteral("科目名称"));
        line.amount = Money::fromVariant(r.value(QStringLiteral("金额")));
        line.tax = Money::fromVariant(r.value(QStringLiteral("税额")));
        // The sums add every line, including lines whose taxable subject is Null.
        v.amountSum += line.amount;
        v.taxSum += line.tax;
        // The box shows the taxable subject of the last line only.
        if (field::isNull(r, QStringLiteral("应税科目"))) {
            v.boxes[4].clear();
        } else {
            const QString code = field::text(r, QStringLiteral("应税科目"));
            // One extra query is made per line that has a taxable subject. A code missing from
            // 财务科目 still shows, as the code followed by a blank and no name.
            const DbRows subject =
                db.query(QStringLiteral("Select * From 财务科目 Where 科目代号 = ?"), {code});
            const QString name =
                subject.isEmpty() ? QString()
                                  : field::text(subject.rows.first(), QStringLiteral("科目名称"));
            v.boxes[4] = code + u' ' + name;
        }
        v.lines.append(line);
    }
    return v;
}

bool StoreTransferMemo(const Database &db, int id, const QString &memo, QString *error)
{
    const DbStatus s = db.exec(
        QStringLiteral("update 报销单表 Set 银行转账备注 = ? Where 报销单ID = ?"), {memo, id});
    if (!s.ok() && error)
        *error = *s.error;
    return s.ok();
}

AllocationView ReadAllocation(const Database &db, int id, QString *error)
{
    AllocationView a;
    // The heading defaults to 分摊比例 and is switched only by the first row's 分摊方式.
    a.ratioHeading = QStringLiteral("分摊比例");
    const DbRows rows = db.query(
        QStringLiteral(
            "SELECT 分摊单明细表.部门编号, 分摊单明细表.分摊比例, 分摊单明细表.分摊金额, 分摊税额,"
            "分摊单表.分摊方式 , 分摊单表.报销单ID,分摊说明,职能部门名称 , 分摊摘要"
            " FROM 分摊单明细表 "
            " INNER JOIN  分摊单表 ON 分摊单明细表.分摊单编号 = 分摊单表.分摊单编号"
            " Inner JOIN 职能部门new On 分摊单明细表.部门编号=职能部门new.职能部门编号"
            " Where (分摊单表.报销单ID = ?)"),
        {id});
    if (!rows.ok() && error)
        *error = *rows.error;
    const QString byQuantity = QStringLiteral("按数量分摊");
    if (!rows.isEmpty()) {
        const QSqlRecord &first = rows.rows.first();
        a.hasRows = true;
        a.description = field::text(first, QStringLiteral("分摊说明"));
        a.summary = field::text(first, QStringLiteral("分摊摘要"));
        // The heading follows the first row alone, while the "%" suffix below is decided row by
        // row.
        if (field::text(first, QStringLiteral("分摊方式")) == byQuantity)
            a.ratioHeading = QStringLiteral("分摊数量");
        int n = 0;
        for (const QSqlRecord &r : rows.rows) {
            QString ratio;
            // A Null ratio stays empty. Otherwise a ratio of 25 under a method other than 按数量分摊
            // shows as "25%", and a quantity shows bare.
            if (!field::isNull(r, QStringLiteral("分摊比例"))) {
                ratio = field::text(r, QStringLiteral("分摊比例"));
                if (field::text(r, QStringLiteral("分摊方式")) != byQuantity)
                    ratio += u'%';
            }
            // The serial counts from 1 in query order, and amount and tax go through
            // Money::toText, as the voucher lines do.
            a.rows.append({QString::number(++n),
                           field::text(r, QStringLiteral("部门编号")) + u' ' +
                               field::text(r, QStringLiteral("职能部门名称")),
                           ratio, Money::fromVariant(r.value(QStringLiteral("分摊金额"))).toText(),
                           Money::fromVariant(r.value(QStringLiteral("分摊税额"))).toText()});
        }
    }
    // The list columns only: the stored file is read when it is opened.
    const DbRows files = db.query(QStringLiteral("Select ID, 附件类型, 附件文件名, 上传日期, 上传人"
                                                 " From 分摊单表附件 Where 报销单ID = ?"),
                                  {id});
    // The attachment list is read even when the allocation query failed or returned no rows, so
    // attachments can show without any department rows.
    if (!files.ok() && error)
        *error = *files.error;
    for (const QSqlRecord &r : files.rows) {
        AllocationAttachment f;
        f.id = field::text(r, QStringLiteral("ID"));
        f.type = field::text(r, QStringLiteral("附件类型"));
        f.fileName = field::text(r, QStringLiteral("附件文件名"));
        const QDateTime d = field::dateTime(r, QStringLiteral("上传日期"));
        // Same date format as dateText: an invalid upload date leaves the column empty.
        f.uploaded = d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        f.uploader = field::text(r, QStringLiteral("上传人"));
        a.attachments.append(f);
    }
    return a;
}
