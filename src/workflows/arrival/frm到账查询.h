#pragma once
// The arrival query window (menu "到账查询", hidden by default): lists the
// uploaded transfers of a date range and asks the bank, row by row, whether
// the money of each ticked transfer has arrived ("b2e0006"). The answers are
// shown and logged; nothing is stored in the database.
#include "TransferFollowUpWindow.h"

class ArrivalQueryWindow final : public TransferFollowUpWindow
{
    Q_OBJECT
public:
    explicit ArrivalQueryWindow(const FollowUpContext &context, QWidget *parent = nullptr);

protected:
    // Only a row whose column 10 is empty may be ticked or unticked, by the
    // select-all box and by a click alike; a row a query has answered no longer.
    bool selectAllAccepts(const GridModel &grid, int row) const override;
    MarkDecision markClicked(const GridModel &grid, int row) override;
    // On an empty list the select-all box keeps its state.
    bool selectAllKeepsStateOnEmptyList() const override { return true; }
};

using frm到账查询 = ArrivalQueryWindow;
