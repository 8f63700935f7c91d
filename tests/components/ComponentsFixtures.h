#pragma once
// Fixtures of the component tests: a voucher with lines in a real SQLite
// file, a window's plug-in with a column rule, an attachment opener that
// records what it was asked to open.
#include "GridModel.h"
#include "VoucherDetail.h"
#include "VoucherListPlugin.h"

#include <QList>
#include <QString>
#include <functional>

class TempDatabase;
class QWidget;

// Departments 01 总部 and 0101 财务部 (under 01), subjects, and voucher 7
// with the lines of the two-line example: 100.00 + 6.00 tax, 50.50 + 0.00.
void insertVoucherFixture(TempDatabase &t);

// A window's plug-in: rows whose column 10 is empty may be ticked; records
// what the frame asked of it.
class ColumnRulePlugin : public VoucherListPlugin
{
public:
    explicit ColumnRulePlugin(GridModel &grid) : m_grid(grid) {}

    bool validateList() override
    {
        ++validations;
        return valid;
    }
    std::optional<ListError> runListQuery() override;
    bool selectAllAccepts(const GridModel &grid, int row) const override
    {
        return grid.text(row, 10).isEmpty() ||
               grid.text(row, 10).contains(QStringLiteral("交易查询失败"));
    }
    MarkDecision markClicked(const GridModel &grid, int row) override
    {
        return grid.text(row, 10).isEmpty() ? MarkDecision::Toggle : MarkDecision::Refuse;
    }
    int detailColumn() const override { return 11; }
    void beforeDetailOpens() override { ++detailsOpened; }
    bool selectAllKeepsStateOnEmptyList() const override { return keepsState; }

    // Column 10 of the rows the list query fills; the voucher ID goes last.
    QStringList rows;
    bool valid = true;
    bool keepsState = false;
    std::optional<ListError> failure; // the list query's error, when set
    int validations = 0;
    int queries = 0;
    int detailsOpened = 0;

private:
    GridModel &m_grid;
};

class RecordingOpener : public AttachmentWindowOpener
{
public:
    void open(const AttachmentRequest &request) override { requests.append(request); }
    QList<AttachmentRequest> requests;
};

// Saves a grab of `w` as <build>/screenshots/components/<name>.png.
void saveScreenshot(QWidget *w, const QString &name);
