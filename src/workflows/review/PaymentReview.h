#pragma once
// What the payment review decides, without a widget: the review list of one
// department, which rows may be ticked, the approval of the ticked rows and
// the return of a voucher. The window (frm报销支付清单审核) holds the controls
// and calls these; a test drives them on a grid model and a real database.
#include "PaymentRecords.h"
#include "VoucherListPlugin.h"

#include <QDate>
#include <QString>
#include <optional>

class Clock;
class Database;
class GridModel;
class Prompter;
struct SessionUser;

// The review list's filter boxes, as they stand at the listing.
struct ReviewFilter
{
    QString departmentCode; // SelectedDepartment's code
    QDate confirmedUntil;   // "财务支付确认截止日期"
    bool unreviewed = true; // "未审核"
    bool reviewed = false;  // "已审核"
    bool corporate = true;  // "对公账户"
    bool personal = true;   // "对私账户"
};

class PaymentReview
{
public:
    // The list grid's columns.
    enum Column {
        ColNumber = 0,
        ColMark = 1,
        ColCategory = 2,
        ColVoucherNo = 3,
        ColPayee = 4,
        ColBank = 5,
        ColAccount = 6,
        ColInterbank = 7,
        ColAddress = 8,
        ColVoucherType = 9,
        ColConfirmed = 10,
        ColAmount = 11,
        ColReviewed = 12,
        ColReviewer = 13,
        ColDetail = 14,
        ColConfirmationId = 15, // hidden: 报销支付确认清单.ID
        ColVoucherId = 16,      // hidden: 报销单表.报销单ID
        ColumnCount = 17,
    };

    PaymentReview(Database &db, const SessionUser &user, Prompter &prompter, Clock &clock);

    // Headings and cell alignments of the 17 columns.
    static void setUpGrid(GridModel &grid);

    enum class ListCheck {
        Ok,
        NoDepartment,      // no department clicked yet: the list button does nothing
        NoAccountCategory, // told "请选择至少一个收款账户类别！"
    };
    // The list button's validation.
    ListCheck checkList(const ReviewFilter &filter) const;

    // The review list: the department's confirmed payments that are neither
    // uploaded nor paid, confirmed from the systemsetup month
    // "截止财务支付确认年月" (read again at every listing) up to the filter's
    // day. The grid is cut back to its heading row first; rows are written as
    // they are read, each fitting columns 0 … 14. Without a usable cut-off
    // month the user is told which setting is missing and the list stays
    // empty. A database error empties the list again and comes back for the
    // window to show.
    std::optional<ListError> list(GridModel &grid, const ReviewFilter &filter) const;

    // The list query itself (for tests and the benchmark): the filter with
    // the given cut-off month.
    PaymentQuery listQuery(const ReviewFilter &filter, const QString &cutoffMonth) const;

    // The select-all box ticks or unticks only rows not reviewed yet.
    static bool selectAllAccepts(const GridModel &grid, int row);
    // A click on a row's mark: an approved row loses its mark; a row without
    // 联行号 at a bank other than 中国银行 asks at every click whether to pass it.
    MarkDecision markClicked(const GridModel &grid, int row) const;

    enum class ApproveResult {
        Nothing,  // empty list, nothing ticked or the user said No
        Approved, // stored; the window lists again
        Failed,   // the database refused; nothing was stored, the list stays
    };
    // "同意支付": asks with the number of ticked rows, then approves all of
    // them in one go with one review date and the reviewer's name.
    ApproveResult approve(const GridModel &grid) const;

    enum class ReturnResult {
        Cancelled,  // the user said No
        NeedReason, // the reason box holds only blanks: the window focuses it
        Returned,   // done: hide the panel, list again
        Refused,    // the payment moved on meanwhile (told); hide the panel, list again
        Failed,     // database error (told); nothing changed
    };
    // "审核退回" for the voucher the detail panel shows, with the reason exactly as typed.
    ReturnResult returnVoucher(const VoucherRef &voucher, const QString &reason) const;

    // The message texts the tests and the window share.
    static QString missingCutoffText();
    static QString badCutoffText(const QString &value);

private:
    Database &m_db;
    const SessionUser &m_user;
    Prompter &m_prompter;
    Clock &m_clock;
};
