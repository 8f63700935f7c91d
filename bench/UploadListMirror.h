#pragma once
// The payment upload list, for measuring: the upload window's frame design and
// captions, its 20 columns with their alignments, and its own list reader with
// the first filter (approved in the last month, not uploaded, both account
// categories), filled as the window fills it: one reset, FitColumnsToRow over
// columns 0 to 14 after every row.
#include "VoucherListPlugin.h"

#include <QDate>
#include <memory>

class Database;
class VoucherListFrame;

class UploadListMirror : public VoucherListPlugin
{
public:
    // Sets the frame's grid up as the upload window does (headings, alignments).
    explicit UploadListMirror(VoucherListFrame &frame, Database &db);

    bool validateList() override { return true; }
    std::optional<ListError> runListQuery() override;
    bool selectAllAccepts(const GridModel &grid, int row) const override;
    MarkDecision markClicked(const GridModel &, int) override { return MarkDecision::Toggle; }
    int detailColumn() const override { return 14; }

    // The list's query and its bound values, as the window sends them.
    QString sql() const;
    QVariantList params() const;
    static const QStringList &columns();
    static QStringList headings();

    int listedRows() const { return m_rows; }

    // How much of the list to do, to see where the time goes: only read the
    // rows, fill the grid without fitting, or everything.
    enum class Stage { Read, Fill, All };
    Stage stage = Stage::All;

private:
    VoucherListFrame &m_frame;
    Database &m_db;
    int m_rows = 0;
};
