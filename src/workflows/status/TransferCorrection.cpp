/*
 * Carries out a transfer correction in a fixed order: confirm with the user, re-read the payment,
 * check it still allows the correction, then act. correctionFor maps a bank state text to Return
 * or Reset. apply asks its question, re-reads the payment through readState and refuses when it is
 * gone, paid by the bank, or in a bank state that no longer matches the target. Only then does it
 * call PaymentRecords, whose guarded statements can still refuse. Every outcome, including
 * database errors, is told through the prompter.
 */
#include "TransferCorrection.h"

#include "Prompter.h"
#include "TransferList.h"

#include <QSqlQuery>

namespace {
const QString kTitle = QStringLiteral("系统提示");

QString refusalText(Refusal r)
{
    switch (r) {
    case Refusal::Gone:
        return QStringLiteral("这笔转账的支付记录已不存在（已被退回或处理），列表将重新查询！");
    case Refusal::Uploaded:
        return QStringLiteral("这笔转账的上传状态已改变，报销单不能退回或重置，列表将重新查询！");
    case Refusal::PaidByBank:
        return QStringLiteral("银行已支付这笔转账，报销单不能退回或重置！");
    default:
        // Refusal::None and any other value give an empty text.
        return {};
    }
}
} // namespace

Correction correctionFor(const QString &stateText)
{
    // Checked first, so a text containing both markers yields Return.
    if (stateText.contains(QStringLiteral("交易失败")))
        return Correction::Return;
    if (stateText.contains(QStringLiteral("银行未处理")))
        return Correction::Reset;
    return Correction::None;
}

QString correctionCaption(Correction c)
{
    // None also gets the return caption, shown on the disabled button.
    return c == Correction::Reset ? QStringLiteral("银行未处理重传")
                                  : QStringLiteral("银行支付失败退回");
}

TransferCorrection::TransferCorrection(const Database &db, Prompter &prompter)
    : m_db(db), m_records(db), m_prompter(prompter)
{
}

QString TransferCorrection::returnQuestion()
{
    return QStringLiteral("银行支付失败，\r\n报销单退回到财务确认支付之前的状态！\r\n\r\n"
                          "您确定要退回这张报销单吗？");
}

QString TransferCorrection::resetQuestion()
{
    return QStringLiteral("转账交易银行未处理，\r\n报销单退回到未上传状态！\r\n\r\n"
                          "您确定要重置报销单未上传状态吗？");
}

TransferCorrection::StoredState TransferCorrection::readState(qint64 id) const
{
    StoredState state;
    PaymentQuery query(m_db.dialect());
    query.where(QStringLiteral("报销支付确认清单.ID = ?"), {id});
    const DbStatus s = m_db.forEachRow(query.sql(), query.params(), [&](const QSqlQuery &q) {
        const PaymentRow p = PaymentRow::fromRecord(q.record());
        // Set on any row read; if several rows came back, the last one's values stand.
        state.found = true;
        state.paidByBank = p.银行支付成功 || p.银行支付日期.isValid();
        state.stateText = transferlist::statusStateText(p);
    });
    // The error is copied even when a row was read, and apply checks it before anything else.
    state.error = s.error;
    return state;
}

void TransferCorrection::refuse(const QString &why)
{
    m_prompter.inform(kTitle, why);
}

TransferCorrection::Result TransferCorrection::apply(const CorrectionTarget &target)
{
    if (target.action == Correction::None)
        return Result::Cancelled;
    const bool isReturn = target.action == Correction::Return;
    if (!m_prompter.ask(kTitle, isReturn ? returnQuestion() : resetQuestion()))
        return Result::Cancelled;

    // The list may be older than the database: read the payment again. The
    // change itself checks once more inside its own statements.
    const StoredState now = readState(target.confirmationId);
    if (now.error) {
        m_prompter.inform(QStringLiteral("提示"), QStringLiteral("错误描述：") + *now.error);
        return Result::Failed;
    }
    // A return for a voucher without a 凭证编号 is refused as if the payment were gone.
    if (!now.found || (isReturn && target.voucher.凭证编号.isEmpty())) {
        refuse(refusalText(Refusal::Gone));
        return Result::Refused;
    }
    if (now.paidByBank) {
        refuse(refusalText(Refusal::PaidByBank));
        return Result::Refused;
    }
    // Example: the target is Return, but the state now contains "银行未处理", which maps to Reset, so
    // the user is told the new state and nothing changes.
    if (correctionFor(now.stateText) != target.action) {
        refuse(QStringLiteral("这笔转账的银行处理状态已变为【") + now.stateText +
               QStringLiteral("】，报销单不能") +
               (isReturn ? QStringLiteral("退回") : QStringLiteral("重置")) +
               QStringLiteral("，列表将重新查询！"));
        return Result::Refused;
    }

    // Only a return carries the bank-failure reason and the BankNotPaid guard; a reset needs only
    // the confirmation ID.
    const GuardedStatus g =
        isReturn ? m_records.returnVoucher(target.voucher, PaymentRecords::bankFailureReason(),
                                           PaymentGuard::BankNotPaid)
                 : m_records.resetToNotUploaded(target.confirmationId);
    // A database error is reported before any refusal the statements may have returned.
    if (!g.db.ok()) {
        m_prompter.inform(QStringLiteral("提示"), QStringLiteral("错误描述：") + *g.db.error);
        return Result::Failed;
    }
    if (g.refusal != Refusal::None) {
        refuse(refusalText(g.refusal));
        return Result::Refused;
    }
    m_prompter.inform(kTitle, isReturn ? QStringLiteral("报销单退回处理完成！")
                                       : QStringLiteral("报销单未上传处理完成！"));
    return Result::Done;
}
