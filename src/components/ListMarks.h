#pragma once
// The tick marks of the list rows: "√" in red in column 1 for a ticked row,
// empty in black for an unticked one.
#include "VoucherListPlugin.h"

#include <QColor>
#include <functional>

class GridModel;

namespace marks {
constexpr int Column = 1;
QString tick();       // "√"
QColor tickColor();   // RGB 255, 0, 0
QColor detailColor(); // RGB 0, 0, 255, for "详细" and "查看"

bool isTicked(const GridModel &grid, int row);
void setTicked(GridModel &grid, int row, bool ticked);
// Applies a mark-column decision to `row`.
void apply(GridModel &grid, int row, MarkDecision decision);
// The select-all box after its click: every data row the rule accepts gets
// the box's state, in one redraw; other rows keep their mark.
void selectAll(GridModel &grid, bool ticked, const std::function<bool(int row)> &accepts);
// Number of ticked data rows.
int countTicked(const GridModel &grid);
} // namespace marks
