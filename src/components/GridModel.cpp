/*
 * Stores a grid whose row 0 is the heading row and shows it to Qt views, with model row k holding
 * grid row k + 1. Each row's texts and colour indices are packed into one UTF-16 block by pack and
 * read back through endAt, cellText and colorIndex. At most one row at a time is unpacked into
 * m_openTexts and m_openColors while it is filled; closeOpenRow packs it again when another row is
 * opened, the column count changes or the outermost endUpdate runs. Rarer attributes live in
 * m_extras, keyed by row and column, and colours go through the shared m_palette.
 */
#include "GridModel.h"

#include "TextWidthBound.h"
#include "Twips.h"

#include <cmath>
#include <cstring>

namespace {
// Layout of a packed row of `cols` columns: ends, colours, texts.
quint32 endAt(const char16_t *block, int col)
{
    // Each end is 32 bits split over two units, low half first: an end of 70000 is stored as 4464
    // then 1, and rebuilt as 4464 | (1 << 16).
    return quint32(block[2 * col]) | (quint32(block[2 * col + 1]) << 16);
}
} // namespace

GridModel::GridModel(int cols, QObject *parent)
    : QAbstractTableModel(parent), m_font(QStringLiteral("微软雅黑"), 9)
{
    // Palette slot 0 is the invalid colour, so index 0 can mean no colour set.
    m_palette.append(QColor());
    m_rows.emplace_back();
    // With m_cols still 0, this sizes the width and alignment lists and packs nothing, since the
    // heading row has no block yet.
    setCols(cols);
}

bool GridModel::valid(int row, int col) const
{
    return row >= 0 && row < rows() && col >= 0 && col < m_cols;
}

GridModel::PackedRow GridModel::pack(int cols, const QString *texts, const quint16 *colors)
{
    qsizetype length = 0;
    bool anything = false;
    for (int c = 0; c < cols; ++c) {
        length += texts[c].size();
        anything = anything || colors[c] != 0;
    }
    // A row with no text and no colour gets a null block, which cellText and colorIndex read as
    // empty text and index 0.
    if (length == 0 && !anything)
        return {};
    // Example: two columns "ab" and "c" with colours 0 and 3 take 3·2 + 3 = 9 units: ends 2,0,3,0,
    // then colours 0,3, then the units of "abc".
    PackedRow block(new char16_t[3 * qsizetype(cols) + length]);
    char16_t *out = block.get() + 3 * qsizetype(cols);
    quint32 end = 0;
    for (int c = 0; c < cols; ++c) {
        // Texts are copied without terminators, and each column's end is the running total of
        // lengths, so column c spans from the previous end to its own.
        std::memcpy(out + end, texts[c].utf16(), sizeof(char16_t) * size_t(texts[c].size()));
        end += quint32(texts[c].size());
        block[2 * c] = char16_t(end & 0xffff);
        block[2 * c + 1] = char16_t(end >> 16);
        block[2 * cols + c] = colors[c];
    }
    return block;
}

QStringView GridModel::cellText(int row, int col) const
{
    // The open row has no block, so its text is a view into the QString in m_openTexts, usable
    // only until that string changes.
    if (row == m_openRow)
        return m_openTexts.at(col);
    const char16_t *block = m_rows[size_t(row)].get();
    if (!block)
        return {};
    // Column 0 starts at 0 and others start at the previous end; with ends 2 and 3, column 1 is
    // the single unit at offset 2 of the text area.
    const quint32 start = col == 0 ? 0 : endAt(block, col - 1);
    // The text area begins after 3·m_cols units, so m_cols must still match this block's layout
    // when it is read.
    return QStringView(block + 3 * m_cols + start, qsizetype(endAt(block, col) - start));
}

quint16 GridModel::colorIndex(int row, int col) const
{
    if (row == m_openRow)
        return m_openColors.at(col);
    const char16_t *block = m_rows[size_t(row)].get();
    return block ? block[2 * m_cols + col] : 0;
}

quint16 GridModel::paletteIndex(const QColor &color)
{
    if (!color.isValid())
        return 0;
    // Colours are found by linear search, so equal colours share one index across the whole grid.
    const qsizetype i = m_palette.indexOf(color);
    if (i >= 0)
        return quint16(i);
    // More colours than a row can name are drawn in the last one taken.
    if (m_palette.size() > 0xffff)
        return quint16(0xffff);
    m_palette.append(color);
    return quint16(m_palette.size() - 1);
}

void GridModel::openRow(int row)
{
    // Any earlier open row is packed first, so only one row is ever unpacked.
    closeOpenRow();
    m_openTexts.resize(m_cols);
    m_openColors.resize(m_cols);
    for (int c = 0; c < m_cols; ++c) {
        // The cells are copied while m_openRow is still -1, so they come from the packed block,
        // which is freed just after.
        m_openTexts[c] = cellText(row, c).toString();
        m_openColors[c] = colorIndex(row, c);
    }
    m_rows[size_t(row)].reset();
    m_openRow = row;
}

void GridModel::closeOpenRow()
{
    if (m_openRow < 0)
        return;
    m_rows[size_t(m_openRow)] = pack(m_cols, m_openTexts.constData(), m_openColors.constData());
    m_openRow = -1;
    // The open lists keep their m_cols length and are only blanked, ready for the next openRow.
    for (QString &t : m_openTexts)
        t.clear();
    m_openColors.fill(0);
}

void GridModel::writeCell(int row, int col, const QString *text, const quint16 *color)
{
    // Only a row without a block is opened, which covers rows never written and rows whose cells
    // are all empty.
    if (row != m_openRow && !m_rows[size_t(row)]) {
        // A row being filled: kept open until another row is written.
        openRow(row);
    }
    if (row == m_openRow) {
        if (text)
            m_openTexts[col] = *text;
        if (color)
            m_openColors[col] = *color;
        return;
    }
    // A row written before: packed again with the one cell changed.
    QList<QString> texts(m_cols);
    QList<quint16> colors(m_cols);
    for (int c = 0; c < m_cols; ++c) {
        texts[c] = c == col && text ? *text : cellText(row, c).toString();
        colors[c] = c == col && color ? *color : colorIndex(row, c);
    }
    m_rows[size_t(row)] = pack(m_cols, texts.constData(), colors.constData());
}

const GridModel::CellExtra *GridModel::extra(int row, int col) const
{
    // With no extras at all, the hash is not probed.
    if (m_extras.isEmpty())
        return nullptr;
    const auto it = m_extras.constFind(key(row, col));
    return it == m_extras.cend() ? nullptr : &*it;
}

void GridModel::dropExtras(int fromRow, int fromCol)
{
    // Keys hold the row in the high 32 bits and the column in the low 32, as key() builds them. A
    // cell goes when its row or its column reaches the limit: setCols passes rows() so only
    // columns count, and setRows passes m_cols so only rows count.
    for (auto it = m_extras.begin(); it != m_extras.end();) {
        const int r = int(it.key() >> 32);
        const int c = int(it.key() & 0xffffffffu);
        if (r >= fromRow || c >= fromCol)
            it = m_extras.erase(it);
        else
            ++it;
    }
}

void GridModel::setCols(int n)
{
    n = qMax(0, n);
    // Inside beginUpdate/endUpdate the outer reset already covers this change.
    const bool notify = !isUpdating();
    if (notify)
        beginResetModel();
    // The open row is packed first so that the loop below finds its cells in a block.
    closeOpenRow();
    if (n != m_cols) {
        QList<QString> texts(n);
        QList<quint16> colors(n);
        // Kept columns copy their text and colour, added ones start empty, and dropped ones are
        // lost. m_cols changes only after the loop because cellText and colorIndex locate cells by
        // the old layout.
        for (size_t r = 0; r < m_rows.size(); ++r) {
            if (!m_rows[r])
                continue;
            for (int c = 0; c < n; ++c) {
                texts[c] = c < m_cols ? cellText(int(r), c).toString() : QString();
                colors[c] = c < m_cols ? colorIndex(int(r), c) : 0;
            }
            m_rows[r] = pack(n, texts.constData(), colors.constData());
        }
        if (n < m_cols)
            dropExtras(rows(), n);
        m_cols = n;
    }
    // Existing widths and alignments are kept; added columns get the default width and left,
    // vertically centred alignment.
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
    // An open row past the new end is discarded without packing, since its slot is about to go.
    if (m_openRow >= n) {
        m_openRow = -1;
        for (QString &t : m_openTexts)
            t.clear();
        m_openColors.fill(0);
    }
    if (n < rows())
        dropExtras(n, m_cols);
    m_rows.resize(size_t(n));
    // Cutting back to the heading row also gives up the vector's spare capacity.
    if (n == 1)
        m_rows.shrink_to_fit();
    if (notify)
        endResetModel();
}

int GridModel::addRow()
{
    const int r = rows();
    const bool notify = !isUpdating();
    // Appending grid row r inserts model row r − 1; with only the heading row present, r is 1 and
    // model row 0 is inserted.
    if (notify)
        beginInsertRows({}, r - 1, r - 1);
    m_rows.emplace_back();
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
    // Each heading cell gets its own centred alignment, which overrides the column alignment for
    // row 0 only.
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
        // Only the first character is read as a mark: "^Amount" centres the column and leaves the
        // heading "Amount".
        if (!heading.isEmpty() && QStringLiteral("<^>").contains(heading.at(0))) {
            const QChar a = heading.at(0);
            align = a == u'^' ? Qt::AlignHCenter : a == u'>' ? Qt::AlignRight : Qt::AlignLeft;
            heading.remove(0, 1);
        }
        m_columnAlignments[c] = align | Qt::AlignVCenter;
        setText(0, c, heading.trimmed());
        extraFor(0, c).alignment = align | Qt::AlignVCenter;
        // The width is measured before trimming, so blanks widen the column, and it replaces the
        // old width instead of only growing it.
        setColumnWidth(c, textWidth(heading) + 90);
    }
    endUpdate();
}

QString GridModel::text(int row, int col) const
{
    if (!valid(row, col))
        return QString();
    if (row == m_openRow)
        return m_openTexts.at(col);
    return cellText(row, col).toString();
}

void GridModel::setText(int row, int col, const QString &text)
{
    if (!valid(row, col))
        return;
    writeCell(row, col, &text, nullptr);
    cellChanged(row, col);
}

QColor GridModel::textColor(int row, int col) const
{
    if (!valid(row, col))
        return {};
    const quint16 i = colorIndex(row, col);
    // Index 0 means no colour was set and shows as black.
    return i == 0 ? QColor(0, 0, 0) : m_palette.at(i);
}

void GridModel::setTextColor(int row, int col, const QColor &color)
{
    if (!valid(row, col))
        return;
    const quint16 i = paletteIndex(color);
    writeCell(row, col, nullptr, &i);
    cellChanged(row, col);
}

Qt::Alignment GridModel::alignment(int row, int col) const
{
    if (!valid(row, col))
        return {};
    if (const CellExtra *e = extra(row, col); e && e->alignment)
        return *e->alignment;
    return m_columnAlignments.at(col);
}

void GridModel::setColumnAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= m_cols)
        return;
    m_columnAlignments[col] = alignment | Qt::AlignVCenter;
    // Covers every data row, model rows 0 to rows() − 2; a grid with only its heading emits
    // nothing.
    if (!isUpdating() && rows() > 1)
        Q_EMIT dataChanged(index(0, col), index(rows() - 2, col), {Qt::TextAlignmentRole});
}

void GridModel::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    if (!valid(row, col))
        return;
    extraFor(row, col).alignment = alignment | Qt::AlignVCenter;
    cellChanged(row, col);
}

void GridModel::centreHeadings()
{
    for (int c = 0; c < m_cols; ++c)
        extraFor(0, c).alignment = Qt::AlignCenter;
    if (!isUpdating() && m_cols > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

QImage GridModel::picture(int row, int col) const
{
    if (!valid(row, col))
        return QImage();
    const CellExtra *e = extra(row, col);
    return e ? e->picture : QImage();
}

void GridModel::setPicture(int row, int col, const QImage &picture)
{
    if (!valid(row, col))
        return;
    // Clearing the picture of a cell without extras adds no hash entry, but the change is still
    // signalled.
    if (picture.isNull() && !extra(row, col))
        return cellChanged(row, col);
    extraFor(row, col).picture = picture;
    cellChanged(row, col);
}

QVariant GridModel::cellData(int row, int col) const
{
    if (!valid(row, col))
        return QVariant();
    const CellExtra *e = extra(row, col);
    return e ? e->data : QVariant();
}

void GridModel::setCellData(int row, int col, const QVariant &value)
{
    // No change is signalled, because the value is never shown.
    if (!valid(row, col) || (!value.isValid() && !extra(row, col)))
        return;
    extraFor(row, col).data = value;
}

int GridModel::columnWidth(int col) const
{
    return col >= 0 && col < m_cols ? m_widths.at(col) : 0;
}

void GridModel::setColumnWidth(int col, int tw)
{
    // Negative widths are stored as 0, which hides the column; the signal fires only when the
    // stored width changes.
    if (col < 0 || col >= m_cols || m_widths.at(col) == qMax(0, tw))
        return;
    m_widths[col] = qMax(0, tw);
    Q_EMIT columnWidthChanged(col);
}

void GridModel::beginUpdate()
{
    // Only the outermost call starts the reset; nested calls just count.
    if (m_updating++ == 0)
        beginResetModel();
}

void GridModel::endUpdate()
{
    Q_ASSERT(m_updating > 0);
    if (--m_updating == 0) {
        // The last row filled is packed before the view rereads the model.
        closeOpenRow();
        endResetModel();
    }
}

void GridModel::setFont(const QFont &font)
{
    m_font = font;
    // The cached bound belongs to the old font, so it is rebuilt on next use.
    m_bound.reset();
}

const TextWidthBound &GridModel::bound() const
{
    if (!m_bound)
        m_bound = TextWidthBound::forFont(m_font);
    return *m_bound;
}

int GridModel::textWidth(const QString &text) const
{
    return twips::fromPx(bound().exactWidth(text));
}

void GridModel::fitColumnsToRow(int row, int lastCol, int margin)
{
    if (row < 0 || row >= rows())
        return;
    const TextWidthBound &measure = bound();
    const qreal dpi = twips::dpi();
    // As twips::fromPx, with the resolution asked once per row.
    auto toTwips = [dpi](int px) { return int(std::lround(px * 1440.0 / dpi)); };
    for (int c = 0; c <= lastCol && c < m_cols; ++c) {
        const QStringView t = cellText(row, c);
        const int current = m_widths.at(c);
        // An empty cell still asks for the margin alone.
        if (t.isEmpty()) {
            if (margin > current)
                setColumnWidth(c, margin);
            continue;
        }
        // The exact width is at most the bound, and rounding keeps the order:
        // when the bound fits, the text fits.
        if (const std::optional<qreal> b = measure.upperBound(t);
            b && toTwips(qRound(*b)) + margin <= current)
            continue;
        // Exact shaping happens only when the bound cannot settle it. At 96 dpi, 100 px is 1500
        // twips; with the default margin of 90, the column widens to 1590 only if it is narrower.
        const int w = toTwips(measure.exactWidth(t.toString())) + margin;
        if (w > current)
            setColumnWidth(c, w);
    }
}

void GridModel::cellChanged(int row, int col)
{
    if (isUpdating())
        return;
    // Row 0 is the horizontal header, so its changes go out as header changes; other grid rows map
    // to model row row − 1.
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
        const CellExtra *e = extra(r, c);
        // A cell without extras or with a null picture gives no decoration, so the delegate draws
        // none.
        return !e || e->picture.isNull() ? QVariant() : QVariant(e->picture);
    }
    case Qt::FontRole:
        return m_font;
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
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
