#include "GridModel.h"

#include "Twips.h"

#include <cmath>

GridModel::GridModel(int cols, QObject *parent)
    : QAbstractTableModel(parent), m_font(QStringLiteral("微软雅黑"), 9)
{
    m_cells.append(QList<Cell>());
    setCols(cols);
}

bool GridModel::valid(int row, int col) const
{
    return row >= 0 && row < rows() && col >= 0 && col < m_cols;
}

void GridModel::setCols(int n)
{
    n = qMax(0, n);
    const bool notify = !isUpdating();
    if (notify)
        beginResetModel();
    m_cols = n;
    for (auto &row : m_cells)
        row.resize(n);
    m_widths.resize(n, DefaultColumnWidth);
    m_columnAlignments.resize(n, Qt::AlignLeft | Qt::AlignVCenter);
    if (notify)
        endResetModel();
}

void GridModel::setRows(int n)
{
    n = qMax(1, n);
    if (n == rows())
        return;
    const bool notify = !isUpdating();
    if (notify)
        beginResetModel();
    while (rows() > n)
        m_cells.removeLast();
    while (rows() < n)
        m_cells.append(QList<Cell>(m_cols));
    if (notify)
        endResetModel();
}

int GridModel::addRow()
{
    const int r = rows();
    const bool notify = !isUpdating();
    if (notify)
        beginInsertRows({}, r - 1, r - 1);
    m_cells.append(QList<Cell>(m_cols));
    if (notify)
        endInsertRows();
    return r;
}

void GridModel::setHeadings(const QStringList &headings)
{
    beginUpdate();
    setCols(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c) {
        setText(0, c, headings.at(c));
        // A column starts as wide as its heading; identifier columns keep
        // the default until the window hides them.
        if (!headings.at(c).isEmpty())
            setColumnWidth(c, qMax(columnWidth(c), textWidth(headings.at(c)) + 180));
    }
    centreHeadings();
    endUpdate();
}

void GridModel::setFormatString(const QString &format)
{
    QStringList parts = format.split(u'|');
    beginUpdate();
    setCols(int(parts.size()));
    for (int c = 0; c < parts.size(); ++c) {
        QString heading = parts.at(c);
        Qt::Alignment align = Qt::AlignLeft;
        if (!heading.isEmpty() && QStringLiteral("<^>").contains(heading.at(0))) {
            const QChar a = heading.at(0);
            align = a == u'^' ? Qt::AlignHCenter : a == u'>' ? Qt::AlignRight : Qt::AlignLeft;
            heading.remove(0, 1);
        }
        m_columnAlignments[c] = align | Qt::AlignVCenter;
        setText(0, c, heading.trimmed());
        m_cells[0][c].alignment = align | Qt::AlignVCenter;
        setColumnWidth(c, textWidth(heading) + 90);
    }
    endUpdate();
}

QString GridModel::text(int row, int col) const
{
    return valid(row, col) ? m_cells.at(row).at(col).text : QString();
}

void GridModel::setText(int row, int col, const QString &text)
{
    if (!valid(row, col))
        return;
    m_cells[row][col].text = text;
    cellChanged(row, col);
}

QColor GridModel::textColor(int row, int col) const
{
    if (!valid(row, col))
        return {};
    const QColor c = m_cells.at(row).at(col).color;
    return c.isValid() ? c : QColor(0, 0, 0);
}

void GridModel::setTextColor(int row, int col, const QColor &color)
{
    if (!valid(row, col))
        return;
    m_cells[row][col].color = color;
    cellChanged(row, col);
}

Qt::Alignment GridModel::alignment(int row, int col) const
{
    if (!valid(row, col))
        return {};
    if (const auto &a = m_cells.at(row).at(col).alignment)
        return *a;
    return m_columnAlignments.at(col);
}

void GridModel::setColumnAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= m_cols)
        return;
    m_columnAlignments[col] = alignment | Qt::AlignVCenter;
    if (!isUpdating() && rows() > 1)
        Q_EMIT dataChanged(index(0, col), index(rows() - 2, col), {Qt::TextAlignmentRole});
}

void GridModel::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    if (!valid(row, col))
        return;
    m_cells[row][col].alignment = alignment | Qt::AlignVCenter;
    cellChanged(row, col);
}

void GridModel::centreHeadings()
{
    for (int c = 0; c < m_cols; ++c)
        m_cells[0][c].alignment = Qt::AlignCenter;
    if (!isUpdating() && m_cols > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

QImage GridModel::picture(int row, int col) const
{
    return valid(row, col) ? m_cells.at(row).at(col).picture : QImage();
}

void GridModel::setPicture(int row, int col, const QImage &picture)
{
    if (!valid(row, col))
        return;
    m_cells[row][col].picture = picture;
    cellChanged(row, col);
}

QVariant GridModel::cellData(int row, int col) const
{
    return valid(row, col) ? m_cells.at(row).at(col).data : QVariant();
}

void GridModel::setCellData(int row, int col, const QVariant &value)
{
    if (valid(row, col))
        m_cells[row][col].data = value;
}

int GridModel::columnWidth(int col) const
{
    return col >= 0 && col < m_cols ? m_widths.at(col) : 0;
}

void GridModel::setColumnWidth(int col, int tw)
{
    if (col < 0 || col >= m_cols || m_widths.at(col) == qMax(0, tw))
        return;
    m_widths[col] = qMax(0, tw);
    Q_EMIT columnWidthChanged(col);
}

void GridModel::beginUpdate()
{
    if (m_updating++ == 0)
        beginResetModel();
}

void GridModel::endUpdate()
{
    Q_ASSERT(m_updating > 0);
    if (--m_updating == 0)
        endResetModel();
}

void GridModel::setFont(const QFont &font)
{
    m_font = font;
    m_metrics.reset();
}

int GridModel::textWidth(const QString &text) const
{
    if (!m_metrics)
        m_metrics.emplace(m_font);
    return twips::fromPx(m_metrics->horizontalAdvance(text));
}

void GridModel::fitColumnsToRow(int row, int lastCol, int margin)
{
    if (row < 0 || row >= rows())
        return;
    for (int c = 0; c <= lastCol && c < m_cols; ++c) {
        const int w = textWidth(text(row, c)) + margin;
        if (w > m_widths.at(c))
            setColumnWidth(c, w);
    }
}

void GridModel::cellChanged(int row, int col)
{
    if (isUpdating())
        return;
    if (row == 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
    else
        Q_EMIT dataChanged(index(row - 1, col), index(row - 1, col));
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows() - 1;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    const int r = index.row() + 1;
    const int c = index.column();
    if (!index.isValid() || !valid(r, c))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(r, c);
    case Qt::ForegroundRole:
        return textColor(r, c);
    case Qt::TextAlignmentRole:
        return int(alignment(r, c));
    case Qt::DecorationRole: {
        const QImage &p = m_cells.at(r).at(c).picture;
        return p.isNull() ? QVariant() : QVariant(p);
    }
    case Qt::FontRole:
        return m_font;
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_cols)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return text(0, section);
    case Qt::TextAlignmentRole:
        return int(alignment(0, section));
    case Qt::FontRole:
        return m_font;
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
