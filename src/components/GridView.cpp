/*
 * Shows a GridModel in a read-only table whose signals and calls use grid row numbers (model row
 * plus one), with the heading row as the horizontal header. GridCellDelegate paints each cell from
 * the model's roles. setGrid hooks the model's width signal and reset, so widths kept in twips are
 * converted to pixels and zero widths hide their columns.
 */
#include "GridView.h"

#include "GridModel.h"
#include "Twips.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws a cell as the grid control does: its text in its colour and
// alignment with a narrow margin (the fit margin leaves exactly that room), or
// its picture centred.
class GridCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->save();
        // Selection shows as a lightened highlight fill under the content.
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight).lighter(170));
        const QVariant pic = index.data(Qt::DecorationRole);
        if (pic.canConvert<QImage>() && !pic.value<QImage>().isNull()) {
            QImage img = pic.value<QImage>();
            // Pictures are only scaled down, keeping their aspect, to leave 2 px on each side;
            // smaller ones are drawn at their own size, centred.
            const QSize room = option.rect.size() - QSize(4, 4);
            if (img.width() > room.width() || img.height() > room.height())
                img = img.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            const QPoint at = option.rect.center() - QPoint(img.width() / 2, img.height() / 2);
            painter->drawImage(at, img);
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const QVariant fg = index.data(Qt::ForegroundRole);
            painter->setPen(fg.canConvert<QColor>() ? fg.value<QColor>() : QColor(Qt::black));
            const QVariant font = index.data(Qt::FontRole);
            if (font.canConvert<QFont>())
                painter->setFont(font.value<QFont>());
            const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
            // The 2 px inset on each side is the narrow margin that the model's fit margin leaves
            // room for.
            painter->drawText(option.rect.adjusted(2, 0, -2, 0), int(align) | Qt::TextSingleLine,
                              text);
        }
        // Restoring keeps this cell's pen and font from carrying over to the next cell.
        painter->restore();
    }
};

} // namespace

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new GridCellDelegate(this));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    verticalHeader()->hide();
    // Rows are 285 twips high, and a horizontal minimum of 0 lets columns reach zero width.
    verticalHeader()->setDefaultSectionSize(twips::toPx(285));
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(false);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    // Model row 0 is reported as grid row 1.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            Q_EMIT cellClicked(i.row() + 1, i.column());
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            Q_EMIT cellDoubleClicked(i.row() + 1, i.column());
    });
}

void GridView::setGrid(GridModel *grid)
{
    // Only the old model's connections to this view are removed.
    if (m_grid)
        disconnect(m_grid, nullptr, this, nullptr);
    m_grid = grid;
    setModel(grid);
    if (!grid)
        return;
    // The model measures texts in the view's font, so fitted widths match what is drawn.
    grid->setFont(font());
    connect(grid, &GridModel::columnWidthChanged, this, &GridView::applyWidth);
    // Widths are applied again after every model reset, which the model's updates and row and
    // column setters cause.
    connect(grid, &QAbstractItemModel::modelReset, this, &GridView::applyWidths);
    applyWidths();
}

void GridView::applyWidths()
{
    if (!m_grid)
        return;
    for (int c = 0; c < m_grid->cols(); ++c)
        applyWidth(c);
}

void GridView::applyWidth(int col)
{
    const int w = m_grid->columnWidth(col);
    // A nonzero width also unhides a column that was hidden.
    setColumnHidden(col, w == 0);
    if (w > 0)
        setColumnWidth(col, twips::toPx(w));
}

int GridView::row() const
{
    const QModelIndex i = currentIndex();
    // No current cell reads as row 0, the heading row.
    return i.isValid() ? i.row() + 1 : 0;
}

int GridView::col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : 0;
}

void GridView::setCurrentCell(int row, int col)
{
    // The heading row and rows past the end are ignored; the column is not checked here.
    if (!m_grid || row < 1 || row >= m_grid->rows())
        return;
    // NoUpdate moves the current cell without touching the selection.
    selectionModel()->setCurrentIndex(m_grid->index(row - 1, col), QItemSelectionModel::NoUpdate);
}

void GridView::selectRowRange(int row, int fromCol, int toCol)
{
    if (!m_grid || row < 1 || row >= m_grid->rows() || m_grid->cols() == 0)
        return;
    // On a 5-column grid, fromCol −3 becomes 0 and toCol 9 becomes 4.
    fromCol = qBound(0, fromCol, m_grid->cols() - 1);
    toCol = qBound(0, toCol, m_grid->cols() - 1);
    const QItemSelection sel(m_grid->index(row - 1, fromCol), m_grid->index(row - 1, toCol));
    // The new range replaces any earlier selection.
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}
