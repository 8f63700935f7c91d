#pragma once
// The account transaction window's spreadsheet export ("导出Excel"): the
// transaction list, the paying account, the query type and the date range as
// an .xlsx workbook with one sheet "账户交易信息".
//
// Two halves. The workbook writer takes plain inputs and knows no widget, so a
// test or a headless runner can write the same file. ExportAccountTransactions
// is the window's side: it reads the inputs from the window's grids, query type
// list and date pickers, asks for the file through an injectable save dialog,
// keeps the bottom bar disabled and the progress bar moving while the file is
// written, and shows the messages.
//
// The workbook is written to a temporary file beside the chosen one and renamed
// over it only when complete: a failure leaves neither a half-written file nor a
// damaged earlier one. No other program is started or ended.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class GridModel;
class Prompter;
class QComboBox;
class QDateEdit;
class QProgressBar;
class QWidget;

// Everything the sheet shows, as plain texts. The exported columns are the
// transaction list's columns without its hidden last one (13 in the window).
struct AccountTransactionSheet
{
    QStringList headings;    // heading texts, unchanged
    QList<int> columnWidths; // per heading, in twips (sheet width = twips / 110)
    QList<QStringList> rows; // data rows' cell texts, one text per heading
    QString payerName;       // paying account: name, bank and account number
    QString payerBank;
    QString payerAccount;
    QString queryTypeItem; // the query type list's item, e.g. "2001 当日查询"
    QDate startDate;
    QDate endDate;
};

// A failed write: libxlsxwriter's error number and text, or for the temporary
// file and the final rename the file system's.
struct SpreadsheetError
{
    int code = 0;
    QString description;
};

// Called before each data row is written: row r = 1 … rowCount (the grid's data
// row), maximum = rowCount + 1 (the grid's row count with its heading row), so a
// progress bar of range 0 … maximum can show it as it is.
using ExportProgress = std::function<void(int row, int maximum)>;

// The query type code: the item's text up to its first blank ("2001").
QString ExportQueryTypeCode(const QString &queryTypeItem);

// The file name the save dialog suggests, without extension:
// "2001" -> "账户交易查询(当日)_" + end date as yyyymmdd;
// "2002" -> "账户交易查询(历史)_" + start as yyyymmdd + "至" + end as yyyymmdd;
// any other code (nothing selected) -> empty.
QString SuggestedExportFileName(const QString &queryTypeItem, const QDate &start, const QDate &end);

// The path actually written: the chosen path with the file name's own extension
// (from its last ".") replaced by ".xlsx"; dots in folder names are kept.
QString ExportXlsxPath(const QString &chosenPath);

// Writes the workbook to `xlsxPath` (used as given; see ExportXlsxPath). Returns
// nothing on success. On failure the file at `xlsxPath`, if any, is untouched
// and no temporary file is left behind. Needs at least 8 columns (the two
// merged blocks of row 3 must not overlap) and one text per heading in every
// row; anything else is refused with an error before a file is touched.
std::optional<SpreadsheetError>
WriteAccountTransactionWorkbook(const AccountTransactionSheet &sheet, const QString &xlsxPath,
                                const ExportProgress &progress = {});

// The sheet's inputs from the window's grids: every column of `transactions`
// but its hidden last one (headings, widths, data rows), the paying account
// from row 1 of `accounts` (cols 1, 2, 3; empty when it has no data row).
AccountTransactionSheet AccountTransactionSheetFromGrids(const GridModel &transactions,
                                                         const GridModel &accounts,
                                                         const QString &queryTypeItem,
                                                         const QDate &start, const QDate &end);

// The save dialog seam: shows a save dialog suggesting `suggestedName` with the
// filter `filter` ("电子表|*.xls;*.xlsx": a description, "|", patterns
// separated by ";"); returns the chosen path, or nothing when cancelled.
using SaveDialogOpener =
    std::function<std::optional<QString>(const QString &suggestedName, const QString &filter)>;

// The production opener: a QFileDialog for saving, modal on `parent`, starting
// in the user's documents folder (the home folder when there is none).
SaveDialogOpener saveDialogOpener(QWidget *parent);

// The window controls the export reads and drives. All must be set.
struct AccountTransactionExportControls
{
    const GridModel *transactions = nullptr; // MSFlexGrid2, the transaction list
    const GridModel *accounts = nullptr;     // MSFlexGrid1, the account list
    const QComboBox *queryType = nullptr;    // Combo1, its current text is the item
    const QDateEdit *startDate = nullptr;    // DTPicker3
    const QDateEdit *endDate = nullptr;      // DTPicker4
    QWidget *bottomBar = nullptr;            // disabled while the file is written
    QProgressBar *progressBar = nullptr;     // shown while the file is written
};

// The "导出Excel" button. An empty transaction list: nothing happens. Otherwise
// the save dialog (cancel: "您取消了导出操作！"), then the workbook; the end is
// "账户交易查询表导出成功!" or "错误码: " + number + " 错误描述: " + text, all
// titled "系统提示". The bottom bar is enabled and the progress bar hidden again
// before the closing message.
void ExportAccountTransactions(const AccountTransactionExportControls &controls, Prompter &prompter,
                               const SaveDialogOpener &openSaveDialog);
