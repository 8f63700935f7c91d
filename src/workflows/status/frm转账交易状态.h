#pragma once
// The transfer status window (menu "转账交易状态查询"): lists the uploaded
// transfers of a date range with their bank state, asks the bank for the
// state of each ticked one ("b2e0007") and stores each answer as it is read,
// and, for the voucher its detail panel shows, returns a payment the bank
// failed or resets a transfer the bank did not process.
#include "TransferCorrection.h"
#include "TransferFollowUpWindow.h"

class QPushButton;

class TransferStatusWindow final : public TransferFollowUpWindow
{
    Q_OBJECT
public:
    explicit TransferStatusWindow(const FollowUpContext &context, QWidget *parent = nullptr);

    // The detail panel's return / reset button.
    QPushButton *correctionButton() const { return m_correctionButton; }
    // What the button acts on: the row the detail panel was opened from.
    const CorrectionTarget &correctionTarget() const { return m_target; }
    void onCorrectionClicked();

protected:
    // Select-all: rows without a state or whose query failed; a click: any row.
    bool selectAllAccepts(const GridModel &grid, int row) const override;
    MarkDecision markClicked(const GridModel &grid, int row) override;
    // Remembers the row and sets the button before the panel shows its voucher.
    void beforeDetailOpens() override;

private:
    QPushButton *m_correctionButton;
    CorrectionTarget m_target;
    TransferCorrection m_correction;
};

using frm转账交易状态 = TransferStatusWindow;
