/*
 * Plugs the payment upload list into a VoucherListFrame for measuring. The constructor sets the
 * grid's headings and alignments and registers the mirror as the frame's plugin, and the frame
 * then calls runListQuery when listing. sql and params expose the same filtered query so a
 * benchmark can run it outside the window. The stage field decides whether runListQuery only reads
 * rows, fills the grid, or also fits columns after each row.
 */
#include "UploadListMirror.h"

#include "Database.h"
#include "GridModel.h"
#include "ListMarks.h"
#include "PaymentRecords.h"
#include "UploadList.h"
#include "VoucherListFrame.h"

namespace {
// The upload window's first filter: approved in the last month, not uploaded,
// both account categories.
PaymentQuery uploadQuery(const Database &db)
{
    // The window is computed from today's date on each call, so sql() and params() match what a
    // list run on the same day uses.
    const QDate today = QDate::currentDate();
    return uploadListQuery(db.dialect(), UploadFilter{today.addMonths(-1), today});
}
} // namespace

UploadListMirror::UploadListMirror(VoucherListFrame &frame, Database &db) : m_frame(frame), m_db(db)
{
    GridModel &g = *frame.grid();
    g.setHeadings(headings());
    // Columns 0 to 2 are centred and column 9 is right-aligned; the others keep the grid's
    // default.
    for (int c : {0, 1, 2})
        g.setColumnAlignment(c, Qt::AlignHCenter);
    g.setColumnAlignment(9, Qt::AlignRight);
    frame.setPlugin(this);
}

const QStringList &UploadListMirror::columns()
{
    return uploadListColumns();
}

QStringList UploadListMirror::headings()
{
    return uploadlist::headings();
}

QString UploadListMirror::sql() const
{
    return uploadQuery(m_db).sql(columns());
}

QVariantList UploadListMirror::params() const
{
    return uploadQuery(m_db).params();
}

bool UploadListMirror::selectAllAccepts(const GridModel &grid, int row) const
{
    // Column 12's text decides: a blank state, or one containing 失败, is accepted by select-all,
    // and any other state is not.
    const QString state = grid.text(row, 12);
    return state.isEmpty() || state.contains(QStringLiteral("失败"));
}

std::optional<ListError> UploadListMirror::runListQuery()
{
    GridModel &g = *m_frame.grid();
    // clearToHeading leaves only the heading row, which is why the row count below subtracts one
    // outside the Read stage.
    g.beginUpdate();
    g.clearToHeading();
    const QString blank;
    int read = 0;
    DbStatus s;
    if (stage == Stage::Read) {
        // Reading alone: the list's columns, every value read as text.
        s = uploadQuery(m_db).forEachRow(m_db, columns(), [&](const PaymentFields &f) {
            for (int i = 0; i < columns().size(); ++i)
                f.text(i);
            ++read;
        });
    } else {
        // As the upload window fills its list: its own reader, row by row.
        s = readUploadList(m_db, UploadFilter{QDate::currentDate().addMonths(-1), QDate::currentDate()},
                           [&](const QStringList &cells) {
                               const int n = g.addRow();
                               for (int c = 0; c < cells.size(); ++c)
                                   g.setText(n, c, cells.at(c));
                               g.setTextColor(n, uploadlist::Detail, marks::detailColor());
                               if (stage == Stage::All)
                                   m_frame.FitColumnsToRow(n, uploadlist::LastFitted);
                           });
    }
    // For example, 500 payments listed in Fill leave 501 grid rows, the heading included, so
    // m_rows is 500.
    m_rows = stage == Stage::Read ? read : g.rows() - 1;
    g.endUpdate();
    // A failed read still leaves the rows added so far in the grid, closes the update, and returns
    // the database message with an empty first field.
    if (!s.ok())
        return ListError{QString(), *s.error};
    return std::nullopt;
}
