/*
 * Adds a return/reset button to the transfer follow-up window's detail panel and applies that
 * correction to the voucher the panel shows. beforeDetailOpens records the current row's
 * confirmation id and correction in m_target and sets the button's caption and enabled state.
 * onCorrectionClicked copies that target, fills its voucher from the panel and hands it to
 * TransferCorrection. Select-all takes only rows with no state or a failed query; a click toggles
 * any row.
 */
#include "frm转账交易状态.h"

#include "GridModel.h"
#include "GridView.h"
#include "TransferList.h"
#include "Twips.h"
#include "VoucherDetailPanel.h"

#include <QLineEdit>
#include <QPushButton>

using namespace transferlist;

TransferStatusWindow::TransferStatusWindow(const FollowUpContext &c, QWidget *parent)
    : TransferFollowUpWindow(FollowUpKind::TransferStatus, c, parent),
      m_correctionButton(
          new QPushButton(correctionCaption(Correction::Return), detailPanel()->additionsArea())),
      m_correction(c.db, c.prompter)
{
    m_correctionButton->setGeometry(twips::rect(0, 60, 1905, 405));
    // Stays disabled until beforeDetailOpens finds a row whose state maps to a correction other
    // than None.
    m_correctionButton->setEnabled(false);
    connect(m_correctionButton, &QPushButton::clicked, this,
            &TransferStatusWindow::onCorrectionClicked);
}

bool TransferStatusWindow::selectAllAccepts(const GridModel &g, int row) const
{
    const QString state = g.text(row, ColState);
    return state.isEmpty() || state.contains(QStringLiteral("交易查询失败"));
}

MarkDecision TransferStatusWindow::markClicked(const GridModel &, int)
{
    return MarkDecision::Toggle;
}

void TransferStatusWindow::beforeDetailOpens()
{
    const int row = gridView()->row();
    m_target = CorrectionTarget{};
    // A row below 1 leaves the target empty, so the button gets the None caption and is disabled.
    if (row >= 1) {
        m_target.confirmationId = grid()->text(row, ColConfirmationId).toLongLong();
        m_target.action = correctionFor(grid()->text(row, ColState));
    }
    m_correctionButton->setText(correctionCaption(m_target.action));
    m_correctionButton->setEnabled(m_target.action != Correction::None);
}

void TransferStatusWindow::onCorrectionClicked()
{
    if (m_target.action == Correction::None)
        return;
    // The voucher the panel shows: the row it was opened from, whatever row
    // has been clicked since.
    const VoucherDetailPanel *panel = detailPanel();
    // A copy: m_target keeps only the row's id and action, and the voucher fields are read from
    // the panel again on every click.
    CorrectionTarget target = m_target;
    target.voucher.报销单ID = panel->shownVoucherId();
    target.voucher.凭证编号 = panel->rememberedVoucherNumber();
    target.voucher.报销单编号 = panel->textBox(1)->text();
    target.voucher.报销单类型 = panel->rememberedBareType();
    const TransferCorrection::Result r = m_correction.apply(target);
    // Only Done and Refused close the panel, clear the target and call listButtonAction; any other
    // result leaves the panel open and the button enabled.
    if (r == TransferCorrection::Result::Done || r == TransferCorrection::Result::Refused) {
        detailPanel()->hide();
        m_target = CorrectionTarget{};
        m_correctionButton->setEnabled(false);
        listButtonAction();
    }
}
