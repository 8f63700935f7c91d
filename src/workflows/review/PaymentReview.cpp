/*
 * Backs the payment review window. It lists confirmed payments not yet sent to the bank, decides
 * what a click on a row's mark does, approves the ticked rows and returns a single voucher. list
 * reads the cut-off month from the system settings at each call and builds the filtered query
 * through listQuery. approve and returnVoucher take their input from the grid or the caller,
 * confirm with the user through the prompter, and hand the writes to PaymentRecords. Database
 * failures reach the user with error number -1.
 */
#include "PaymentReview.h"

#include "Clock.h"
#include "Database.h"
#include "GridModel.h"
#include "ListMarks.h"
#include "Prompter.h"
#include "SessionUser.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const QString kSystemPrompt = QStringLiteral("系统提示");
const QString kCutoffCode = QStringLiteral("截止财务支付确认年月");
const QString kCrLf = QStringLiteral("\r\n");

// The number the messages show for a database error: the connection reports
// the error's text only.
const QString kDbErrorNumber = QStringLiteral("-1");

// When dateTimeFromVariant gives no valid date-time, such as for Null, the cell is left empty.
QString dayText(const QVariant &v)
{
    const QDateTime t = dateTimeFromVariant(v);
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString plainText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}
} // namespace

PaymentReview::PaymentReview(Database &db, const SessionUser &user, Prompter &prompter,
                             Clock &clock)
    : m_db(db), m_user(user), m_prompter(prompter), m_clock(clock)
{
}

// Every column starts left-aligned. Number, mark and category are then centred and the amount
// right-aligned, so the later calls override the first loop.
void PaymentReview::setUpGrid(GridModel &grid)
{
    grid.setHeadings({QStringLiteral("序"), QStringLiteral("支付"), QStringLiteral("账户类别"),
                      QStringLiteral("凭证编号"), QStringLiteral("收款人名称"),
                      QStringLiteral("收款银行"), QStringLiteral("收款账号"),
                      QStringLiteral("联行号"), QStringLiteral("经营地址"),
                      QStringLiteral("报销单类型"), QStringLiteral("财务支付确认日期"),
                      QStringLiteral("支付金额"), QStringLiteral("审核日期"),
                      QStringLiteral("审核人"), QStringLiteral("查看"), QString(), QString()});
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int c = 0; c < ColumnCount; ++c)
        grid.setColumnAlignment(c, left);
    for (int c : {ColNumber, ColMark, ColCategory})
        grid.setColumnAlignment(c, centre);
    grid.setColumnAlignment(ColAmount, right);
    grid.centreHeadings();
}

QString PaymentReview::missingCutoffText()
{
    return QStringLiteral("系统设置【") + kCutoffCode +
           QStringLiteral("】缺失，无法列出报销支付清单！") + kCrLf + kCrLf +
           QStringLiteral("请在 systemsetup 中设置截止财务支付确认的年月（yyyymm）。");
}

QString PaymentReview::badCutoffText(const QString &value)
{
    return QStringLiteral("系统设置【") + kCutoffCode + QStringLiteral("】的值“") + value +
           QStringLiteral("”不是年月（yyyymm），无法列出报销支付清单！");
}

PaymentReview::ListCheck PaymentReview::checkList(const ReviewFilter &f) const
{
    // A missing department returns without a prompt; only an empty category choice is announced.
    if (f.departmentCode.isEmpty())
        return ListCheck::NoDepartment;
    if (!f.corporate && !f.personal) {
        m_prompter.inform(kSystemPrompt, QStringLiteral("请选择至少一个收款账户类别！"));
        return ListCheck::NoAccountCategory;
    }
    return ListCheck::Ok;
}

PaymentQuery PaymentReview::listQuery(const ReviewFilter &f, const QString &cutoffMonth) const
{
    const SqlDialect &d = m_db.dialect();
    const QString confirmed = QStringLiteral("报销单表.财务支付确认日期");
    PaymentQuery q(d);
    // All conditions must hold. The voucher belongs to the department and has a confirmation date
    // within the window set by cutoffMonth and confirmedUntil. It has been neither uploaded to the
    // bank nor paid. The date keys are compared as text in yyyymm and yyyyMMdd form. For example,
    // cut-off 202403 with confirmedUntil 2024-05-10 keeps confirmations from 1 March to 10 May
    // 2024.
    q.where(QStringLiteral("报销单表.部门代号 = ?"), {f.departmentCode})
        .where(confirmed + QStringLiteral(" IS NOT NULL"))
        .where(d.monthKey(confirmed) + QStringLiteral(" >= ?"), {cutoffMonth})
        .where(d.dayKey(confirmed) + QStringLiteral(" <= ?"),
               {f.confirmedUntil.toString(QStringLiteral("yyyyMMdd"))})
        .where(QStringLiteral("报销支付确认清单.上传银行日期 IS NULL"
                              " AND 报销单表.报销单支付日期 IS NULL"))
        .accountCategories(f.corporate, f.personal);
    // Ticking both or neither review box adds no review condition, so both kinds are listed.
    // Unreviewed means not approved (Null counts as 0) and with no review date.
    if (f.unreviewed && !f.reviewed)
        q.where(QStringLiteral("COALESCE(报销支付确认清单.同意支付, 0) = 0"
                               " AND 报销支付确认清单.审核日期 IS NULL"));
    else if (f.reviewed && !f.unreviewed)
        q.where(QStringLiteral("报销支付确认清单.审核日期 IS NOT NULL"));
    // Grouping by account category first keeps corporate and personal payees apart in the list.
    q.orderBy(QStringLiteral("报销银行账户表.账户类别, 报销单表.财务支付确认日期,"
                             " 报销单表.凭证编号, 报销单表.对方单位名称"));
    return q;
}

std::optional<ListError> PaymentReview::list(GridModel &grid, const ReviewFilter &filter) const
{
    // The grid is emptied first, so every early return below leaves only the heading.
    grid.beginUpdate();
    grid.clearToHeading();
    grid.endUpdate();

    // The cut-off month is read at every listing: finance moves it forward
    // while the window stays open.
    const PaymentRecords records(m_db);
    QString error;
    const std::optional<QString> cutoff = records.confirmationCutoffMonth(&error);
    // A read error is detected by non-empty error text, not by the optional, which is also empty
    // when the setting is missing.
    if (!error.isEmpty())
        return ListError{kDbErrorNumber, error};
    if (!cutoff || cutoff->trimmed().isEmpty()) {
        // Without the month the query would list every payment ever confirmed.
        m_prompter.inform(kSystemPrompt, missingCutoffText());
        return std::nullopt;
    }
    // The trimmed value must be exactly six digits. 202403 passes; 2024-03 or 20243 is refused,
    // and the message quotes the untrimmed value.
    static const QRegularExpression yearMonth(QStringLiteral("^[0-9]{6}$"));
    const QString month = cutoff->trimmed();
    if (!yearMonth.match(month).hasMatch()) {
        m_prompter.inform(kSystemPrompt, badCutoffText(*cutoff));
        return std::nullopt;
    }

    const PaymentQuery query = listQuery(filter, month);
    // at follows the order of names, so v(i) reads the column named names[i]. A name the result
    // lacks gets -1.
    QList<int> at; // column positions in the result, found once
    static const QStringList names{QStringLiteral("账户类别"),         QStringLiteral("凭证编号"),
                                   QStringLiteral("对方单位名称"),     QStringLiteral("对方银行"),
                                   QStringLiteral("对方帐号"),         QStringLiteral("联行号"),
                                   QStringLiteral("开户人地址"),       QStringLiteral("报销单类型"),
                                   QStringLiteral("财务支付确认日期"), QStringLiteral("金额"),
                                   QStringLiteral("审核日期"),         QStringLiteral("审核人"),
                                   QStringLiteral("支付清单ID"),       QStringLiteral("报销单ID")};
    grid.beginUpdate();
    const DbStatus s = m_db.forEachRow(query.sql(), query.params(), [&](const QSqlQuery &q) {
        if (at.isEmpty()) {
            const QSqlRecord shape = q.record();
            for (const QString &name : names)
                at.append(shape.indexOf(name));
        }
        auto v = [&](int i) { return q.value(at.at(i)); };
        const int r = grid.addRow();
        // Row numbers start at 1 because row 0 is the heading.
        grid.setText(r, ColNumber, QString::number(r));
        grid.setText(r, ColCategory, plainText(v(0)));
        grid.setText(r, ColVoucherNo, plainText(v(1)));
        grid.setText(r, ColPayee, plainText(v(2)));
        grid.setText(r, ColBank, plainText(v(3)));
        grid.setText(r, ColAccount, plainText(v(4)));
        grid.setText(r, ColInterbank, plainText(v(5)));
        grid.setText(r, ColAddress, plainText(v(6)));
        grid.setText(r, ColVoucherType, plainText(v(7)));
        grid.setText(r, ColConfirmed, dayText(v(8)));
        grid.setText(r, ColAmount, Money::fromVariant(v(9)).toText());
        grid.setText(r, ColReviewed, dayText(v(10)));
        grid.setText(r, ColReviewer, plainText(v(11)));
        grid.setText(r, ColDetail, QStringLiteral("详细"));
        grid.setTextColor(r, ColDetail, marks::detailColor());
        grid.setText(r, ColConfirmationId, plainText(v(12)));
        grid.setText(r, ColVoucherId, plainText(v(13)));
        grid.fitColumnsToRow(r, ColDetail);
    });
    // The rows already added are dropped inside the same update, so the view never shows part of a
    // list.
    if (!s.ok())
        grid.clearToHeading(); // no half list
    grid.endUpdate();
    if (!s.ok())
        return ListError{kDbErrorNumber, *s.error};
    return std::nullopt;
}

bool PaymentReview::selectAllAccepts(const GridModel &grid, int row)
{
    // Select-all ticks only rows without a review date; reviewed rows keep their mark.
    return grid.text(row, ColReviewed).isEmpty();
}

MarkDecision PaymentReview::markClicked(const GridModel &grid, int row) const
{
    // A reviewed row can only be unticked. A missing interbank number passes without a question
    // when the bank name contains 中国银行 or 中行. Otherwise the user's answer sets the mark outright
    // instead of toggling it.
    if (!grid.text(row, ColReviewed).isEmpty())
        return MarkDecision::Untick;
    const QString bank = grid.text(row, ColBank);
    if (grid.text(row, ColInterbank).isEmpty() && !bank.contains(QStringLiteral("中国银行")) &&
        !bank.contains(QStringLiteral("中行"))) {
        const bool pass = m_prompter.ask(
            kSystemPrompt, QStringLiteral("报销单收款银行的联行号缺失，是否审核通过？") + kCrLf +
                               kCrLf + QStringLiteral("说明：联行号设置请在") + kCrLf +
                               QStringLiteral("【系统设置】→【报销收款账户设置】中操作！"));
        return pass ? MarkDecision::Tick : MarkDecision::Untick;
    }
    return MarkDecision::Toggle;
}

PaymentReview::ApproveResult PaymentReview::approve(const GridModel &grid) const
{
    if (grid.isEmptyList())
        return ApproveResult::Nothing;
    // The ids come from ColConfirmationId of the ticked rows; text that is not a number converts
    // to 0.
    QList<qint64> ids;
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.text(r, ColMark) == marks::tick())
            ids.append(grid.text(r, ColConfirmationId).toLongLong());
    if (ids.isEmpty()) {
        m_prompter.inform(kSystemPrompt, QStringLiteral("没有选择同意支付的报销单！"));
        return ApproveResult::Nothing;
    }
    if (!m_prompter.ask(kSystemPrompt, QStringLiteral("您本次共审核报销单【") +
                                           QString::number(ids.size()) + QStringLiteral("】笔，") +
                                           kCrLf + kCrLf +
                                           QStringLiteral("您确定同意支付已勾选报销单吗？")))
        return ApproveResult::Nothing;
    // Approval is recorded with the user's name and the workstation clock's time, not the server
    // date.
    const DbStatus s = PaymentRecords(m_db).approve(ids, m_user.姓名, m_clock.now());
    if (!s.ok()) {
        m_prompter.inform(kSystemPrompt, QStringLiteral("报销支付清单审核失败！") + kCrLf +
                                             QStringLiteral("错误代码：") + kDbErrorNumber +
                                             QStringLiteral("，错误描述：") + *s.error);
        return ApproveResult::Failed;
    }
    m_prompter.inform(kSystemPrompt, QStringLiteral("本次报销单支付审核完成！"));
    return ApproveResult::Approved;
}

PaymentReview::ReturnResult PaymentReview::returnVoucher(const VoucherRef &voucher,
                                                         const QString &reason) const
{
    // The confirmation comes before the reason check, so an empty reason is reported only after
    // the user has agreed.
    if (!m_prompter.ask(kSystemPrompt, QStringLiteral("报销单退回到财务确认支付前的状态！") +
                                           kCrLf + kCrLf +
                                           QStringLiteral("您确定要退回这张报销单吗？")))
        return ReturnResult::Cancelled;
    if (reason.trimmed().isEmpty()) {
        m_prompter.inform(kSystemPrompt, QStringLiteral("请输入报销单退回原因！"));
        return ReturnResult::NeedReason;
    }
    // The reason goes in as typed, blanks included.
    const GuardedStatus s =
        PaymentRecords(m_db).returnVoucher(voucher, reason, PaymentGuard::NotUploaded);
    // The database result is checked first, so a failed statement never reaches the refusal cases
    // below.
    if (!s.db.ok()) {
        m_prompter.inform(kSystemPrompt, QStringLiteral("报销单退回失败！") + kCrLf +
                                             QStringLiteral("错误代码：") + kDbErrorNumber +
                                             QStringLiteral("，错误描述：") + *s.db.error);
        return ReturnResult::Failed;
    }
    const QString voucherText =
        QStringLiteral("报销单【") + voucher.报销单编号 + QStringLiteral("】");
    // Each refusal tells the user why and returns Refused; only None falls through to the success
    // message.
    switch (s.refusal) {
    case Refusal::None:
        break;
    case Refusal::Gone:
        m_prompter.inform(kSystemPrompt,
                          voucherText + QStringLiteral("已不在报销支付清单中（已由其他用户退回），"
                                                       "本次未做任何修改！"));
        return ReturnResult::Refused;
    case Refusal::Uploaded:
        m_prompter.inform(kSystemPrompt,
                          voucherText + QStringLiteral("的支付已上传银行，不能在此退回！") + kCrLf +
                              kCrLf +
                              QStringLiteral("请在【转账交易状态查询】中查询银行处理状态后处理。"));
        return ReturnResult::Refused;
    case Refusal::PaidByBank:
        m_prompter.inform(kSystemPrompt, voucherText + QStringLiteral("已由银行支付，不能退回！"));
        return ReturnResult::Refused;
    }
    m_prompter.inform(kSystemPrompt, QStringLiteral("报销单退回处理完成！"));
    return ReturnResult::Returned;
}
