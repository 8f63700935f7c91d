/*
 * Reads and writes the tick mark, kept as text and colour in marks::Column of a GridModel row. It
 * applies mark decisions to single rows, and to all accepted data rows within one update.
 */
#include "ListMarks.h"

#include "GridModel.h"

namespace marks {

QString tick()
{
    return QStringLiteral("√");
}

QColor tickColor()
{
    return QColor(255, 0, 0);
}

QColor detailColor()
{
    return QColor(0, 0, 255);
}

bool isTicked(const GridModel &grid, int row)
{
    // Any non-empty text counts as ticked here, while countTicked counts only cells equal to the
    // tick.
    return !grid.text(row, Column).isEmpty();
}

void setTicked(GridModel &grid, int row, bool ticked)
{
    grid.setText(row, Column, ticked ? tick() : QString());
    // Unticking sets black explicitly, which stores a palette entry for black instead of index 0;
    // both read back as black.
    grid.setTextColor(row, Column, ticked ? tickColor() : QColor(0, 0, 0));
}

void apply(GridModel &grid, int row, MarkDecision decision)
{
    switch (decision) {
    case MarkDecision::Refuse:
        return;
    case MarkDecision::Toggle:
        setTicked(grid, row, !isTicked(grid, row));
        return;
    case MarkDecision::Tick:
        setTicked(grid, row, true);
        return;
    case MarkDecision::Untick:
        setTicked(grid, row, false);
        return;
    }
}

void selectAll(GridModel &grid, bool ticked, const std::function<bool(int)> &accepts)
{
    grid.beginUpdate();
    // Rows start at 1, so the heading row is never marked.
    for (int r = 1; r < grid.rows(); ++r)
        if (accepts(r))
            setTicked(grid, r, ticked);
    grid.endUpdate();
}

int countTicked(const GridModel &grid)
{
    int n = 0;
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.text(r, Column) == tick())
            ++n;
    return n;
}

} // namespace marks
