#pragma once
// What a two-pane workflow window plugs into its VoucherListFrame: its list
// button validation and list query, its tick rule for the select-all box and
// the mark column, the column that opens the voucher detail, and its step
// before the detail opens. No widget here; the window implements it.
#include <QString>
#include <optional>

class GridModel;

// What a click in the mark column (column 1) does to a row.
enum class MarkDecision {
    Refuse, // the mark stays as it is
    Toggle, // "√" in red becomes empty in black, and the other way round
    Tick,   // "√" in red
    Untick, // empty, black
};

// A failure of the window's list query, reported by the frame as
// "错误码: " + code + " 错误描述: " + text.
struct ListError
{
    QString code;
    QString text;
};

class VoucherListPlugin
{
public:
    virtual ~VoucherListPlugin() = default;

    // The list button's validation. Shows its own message (and moves the
    // focus) and returns false to stop the list action.
    virtual bool validateList() = 0;
    // Fills the list grid (the frame shows the busy pointer meanwhile).
    virtual std::optional<ListError> runListQuery() = 0;
    // Whether the select-all box sets or clears the mark of `row`.
    virtual bool selectAllAccepts(const GridModel &grid, int row) const = 0;
    // What a click in the mark column does to `row`; may ask the user.
    virtual MarkDecision markClicked(const GridModel &grid, int row) = 0;
    // The column whose click opens the voucher detail ("查看").
    virtual int detailColumn() const = 0;
    // Runs before the detail panel shows the voucher of the current row.
    virtual void beforeDetailOpens() {}
    // On an empty list the select-all box goes back to unticked, except in
    // the windows that keep its state.
    virtual bool selectAllKeepsStateOnEmptyList() const { return false; }
};
