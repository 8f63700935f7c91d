/*
 * A row can be ticked, by a click or by select-all, only while its state column is empty;
 * otherwise a click is refused.
 */
#include "frm到账查询.h"

#include "GridModel.h"
#include "TransferList.h"

ArrivalQueryWindow::ArrivalQueryWindow(const FollowUpContext &c, QWidget *parent)
    : TransferFollowUpWindow(FollowUpKind::Arrival, c, parent)
{
}

bool ArrivalQueryWindow::selectAllAccepts(const GridModel &g, int row) const
{
    return g.text(row, transferlist::ColState).isEmpty();
}

MarkDecision ArrivalQueryWindow::markClicked(const GridModel &g, int row)
{
    return selectAllAccepts(g, row) ? MarkDecision::Toggle : MarkDecision::Refuse;
}
