#pragma once
// The view of a GridModel with the grid control's manners: grid row and column
// numbers in its signals (row 0 is the heading), column widths in twips taken
// from the model (0 hides a column), pictures centred in their cells, no
// editing, and selection of a row between two columns.
#include <QTableView>

class GridModel;

class GridView : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);
    // The view does not own the model.
    void setGrid(GridModel *grid);
    GridModel *grid() const { return m_grid; }

    // The current cell in grid numbers; row 0 when the list is empty.
    int row() const;
    int col() const;
    void setCurrentCell(int row, int col);
    // Selects row `row` from column `fromCol` to column `toCol` (grid numbers).
    void selectRowRange(int row, int fromCol, int toCol);

Q_SIGNALS:
    // A click or double click on a data cell, in grid numbers.
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);

private:
    void applyWidths();
    void applyWidth(int col);

    GridModel *m_grid = nullptr;
};
