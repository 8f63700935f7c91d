#pragma once
// The list grid of the windows, with the conventions of the grid control the
// workflow algorithms were written for: row 0 is the heading row and data rows
// are 1 … rows() − 1; every cell has a text, a text colour, an alignment and
// possibly a picture; column widths are in twips, and a width of 0 hides the
// column. Filling between beginUpdate() and endUpdate() is one model reset, so
// the view redraws once at the end.
//
// The heading row is shown as the view's horizontal header; model row k holds
// grid row k + 1.
//
// Storage is compact, since a list may hold a hundred thousand payments: the
// texts of a row lie one after another in one block with their colours;
// alignment, picture and data are kept only for the cells that have them.
// Column fitting shapes a text only when a cheap upper bound of its width
// says it could widen its column (TextWidthBound.h).
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TextWidthBound;

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int DefaultColumnWidth = 960; // twips

    explicit GridModel(int cols = 2, QObject *parent = nullptr);

    int rows() const { return int(m_rows.size()); }
    int cols() const { return m_cols; }
    // An empty list is a grid holding only its heading row.
    bool isEmptyList() const { return rows() <= 1; }
    void setCols(int n);
    // Keeps the first n rows (at least the heading row), adding empty ones as needed.
    void setRows(int n);
    // Appends an empty data row and returns its index.
    int addRow();
    // Cuts the grid back to its heading row.
    void clearToHeading() { setRows(1); }

    // Column count and heading texts in one go; headings are centred and
    // each column is at least as wide as its heading.
    void setHeadings(const QStringList &headings);
    // The grid control's format string: columns separated by "|", each heading
    // optionally preceded by "<" (left), "^" (centre) or ">" (right) for its
    // cells; each column becomes as wide as its heading text (blanks included)
    // plus the fit margin. A trailing "|" adds an empty last column.
    void setFormatString(const QString &format);

    QString text(int row, int col) const;
    void setText(int row, int col, const QString &text);
    QColor textColor(int row, int col) const; // black unless set
    void setTextColor(int row, int col, const QColor &color);
    Qt::Alignment alignment(int row, int col) const;
    void setColumnAlignment(int col, Qt::Alignment alignment);
    void setCellAlignment(int row, int col, Qt::Alignment alignment);
    void centreHeadings();
    QImage picture(int row, int col) const;
    void setPicture(int row, int col, const QImage &picture);
    // A value kept with a cell and never shown (an identifier).
    QVariant cellData(int row, int col) const;
    void setCellData(int row, int col, const QVariant &value);

    int columnWidth(int col) const;
    void setColumnWidth(int col, int twips);

    // Suspends change notifications; the matching endUpdate() resets the model
    // once. Nested calls count.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updating > 0; }

    // The font the texts are measured in (the view's font).
    void setFont(const QFont &font);
    QFont font() const { return m_font; }
    // Width of a text in that font, in twips (the text shaped exactly).
    int textWidth(const QString &text) const;
    // Widens columns 0 … lastCol so that the texts of `row` fit with `margin`
    // twips to spare; columns never shrink and later columns are not touched.
    void fitColumnsToRow(int row, int lastCol, int margin = 90);

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void columnWidthChanged(int col);

private:
    // What few cells have: their own alignment, a picture, a hidden value.
    struct CellExtra
    {
        std::optional<Qt::Alignment> alignment;
        QImage picture;
        QVariant data;
    };
    // One row's cells in one block of UTF-16 units: per column the end of its
    // text (32 bits in two units), then per column its colour's index in the
    // palette (0: none set), then the texts one after another. A row with no
    // text and no colour has no block.
    using PackedRow = std::unique_ptr<char16_t[]>;

    bool valid(int row, int col) const;
    void cellChanged(int row, int col);
    QStringView cellText(int row, int col) const;
    quint16 colorIndex(int row, int col) const;
    quint16 paletteIndex(const QColor &color);
    // Writes one cell. A row never written before is kept open (one QString
    // per cell) while it is filled, and packed when another row is written or
    // the update ends.
    void writeCell(int row, int col, const QString *text, const quint16 *color);
    void openRow(int row);
    void closeOpenRow();
    static PackedRow pack(int cols, const QString *texts, const quint16 *colors);
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    const CellExtra *extra(int row, int col) const;
    CellExtra &extraFor(int row, int col) { return m_extras[key(row, col)]; }
    void dropExtras(int fromRow, int fromCol);
    const TextWidthBound &bound() const;

    int m_cols = 0;
    std::vector<PackedRow> m_rows;
    int m_openRow = -1;
    QList<QString> m_openTexts;
    QList<quint16> m_openColors;
    QList<QColor> m_palette; // index 0: no colour set (black)
    QHash<quint64, CellExtra> m_extras;
    QList<int> m_widths;
    QList<Qt::Alignment> m_columnAlignments;
    int m_updating = 0;
    QFont m_font;
    mutable std::shared_ptr<const TextWidthBound> m_bound;
};
