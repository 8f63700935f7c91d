// The workbook writer of the account transaction export. No widget here: the
// window's side is in SpreadsheetExportWindow.cpp.
#include "SpreadsheetExport.h"

#include "GridModel.h"
#include "Money.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Sheet columns that hold digit strings (account numbers, dates, serial numbers,
// instruction ids): stored as text so that every digit and leading zero stays.
constexpr int AmountColumn = 6;
bool isDigitStringColumn(int c)
{
    return c == 4 || c == 7 || c == 8 || c == 9 || c == 10;
}
constexpr int MinimumColumns = 8; // row 3 has two blocks of four merged cells
constexpr double TwipsPerWidthUnit = 110.0;
constexpr lxw_color_t HeadingColour = 0xC0C0FF; // red 192, green 192, blue 255

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Frees the workbook without writing a file unless close() is called.
class Workbook
{
public:
    explicit Workbook(const QString &path)
        : m_book(workbook_new(QFile::encodeName(path).constData()))
    {
    }
    ~Workbook()
    {
        if (m_book)
            lxw_workbook_free(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return m_book; }
    lxw_error close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        return workbook_close(book);
    }

private:
    lxw_workbook *m_book;
};

SpreadsheetError libraryError(lxw_error error)
{
    return SpreadsheetError{int(error), QString::fromUtf8(lxw_strerror(error))};
}

// The formats of the sheet, all in "微软雅黑".
struct SheetFormats
{
    lxw_format *title;   // row 1: centred, bold
    lxw_format *info;    // rows 2 and 3, and every other unbordered cell: size 9
    lxw_format *query;   // the query line in row 3: right-aligned, size 9
    lxw_format *heading; // row 4: centred, coloured, bordered, size 9
    lxw_format *cell;    // data cells: bordered, size 9
    lxw_format *amount;  // the amount column: "#0.00", right-aligned
    lxw_format *text;    // the digit-string columns: text format

    explicit SheetFormats(lxw_workbook *book)
    {
        static const char *const font = "微软雅黑";
        auto make = [&](double size) {
            lxw_format *f = workbook_add_format(book);
            format_set_font_name(f, font);
            if (size > 0)
                format_set_font_size(f, size);
            return f;
        };
        title = make(0);
        format_set_bold(title);
        format_set_align(title, LXW_ALIGN_CENTER);
        info = make(9);
        query = make(9);
        format_set_align(query, LXW_ALIGN_RIGHT);
        heading = make(9);
        format_set_align(heading, LXW_ALIGN_CENTER);
        format_set_pattern(heading, LXW_PATTERN_SOLID);
        format_set_bg_color(heading, HeadingColour);
        format_set_border(heading, LXW_BORDER_THIN);
        cell = make(9);
        format_set_border(cell, LXW_BORDER_THIN);
        amount = make(9);
        format_set_border(amount, LXW_BORDER_THIN);
        format_set_num_format(amount, "#0.00");
        format_set_align(amount, LXW_ALIGN_RIGHT);
        text = make(9);
        format_set_border(text, LXW_BORDER_THIN);
        format_set_num_format(text, "@");
    }
};

// Writes one data cell as its column asks: the amount as a number, the digit
// strings as text, the row number as a number, the rest as the text shown.
lxw_error writeDataCell(lxw_worksheet *sheet, const SheetFormats &f, lxw_row_t row, lxw_col_t col,
                        const QString &t)
{
    if (t.isEmpty())
        return worksheet_write_blank(sheet, row, col, col == AmountColumn ? f.amount : f.cell);
    if (col == AmountColumn) {
        // An amount the grid shows is "0.00" text; anything else is kept as shown.
        if (const auto money = Money::parse(t))
            return worksheet_write_number(sheet, row, col,
                                          double(money->units()) / double(Money::Scale), f.amount);
        return worksheet_write_string(sheet, row, col, utf8(t).constData(), f.amount);
    }
    if (isDigitStringColumn(int(col)))
        return worksheet_write_string(sheet, row, col, utf8(t).constData(), f.text);
    if (col == 0) {
        bool ok = false;
        const int number = t.toInt(&ok);
        if (ok)
            return worksheet_write_number(sheet, row, col, number, f.cell);
    }
    return worksheet_write_string(sheet, row, col, utf8(t).constData(), f.cell);
}

lxw_error buildSheet(lxw_workbook *book, const AccountTransactionSheet &s,
                     const ExportProgress &progress)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, "账户交易信息");
    if (!sheet)
        return LXW_ERROR_PARAMETER_VALIDATION;
    const SheetFormats f(book);
    const auto n = lxw_col_t(s.headings.size());
    const auto rowCount = lxw_row_t(s.rows.size());
    lxw_error e = LXW_NO_ERROR;
    auto step = [&e](lxw_error result) {
        if (e == LXW_NO_ERROR)
            e = result;
        return e == LXW_NO_ERROR;
    };

    // Rows 1 to 3 (0-based 0 to 2): title, paying unit, paying account, query line.
    step(worksheet_merge_range(sheet, 0, 0, 0, n - 1, "企业账户交易查询", f.title));
    step(worksheet_merge_range(
        sheet, 1, 0, 1, 3, utf8(QStringLiteral(" 付款单位：") + s.payerName).constData(), f.info));
    step(worksheet_merge_range(
        sheet, 2, 0, 2, 3,
        utf8(QStringLiteral(" 付款账户：") + s.payerBank + u' ' + s.payerAccount).constData(),
        f.info));
    const QString queryLine = QStringLiteral("查询类型：") + s.queryTypeItem.mid(5) +
                              QStringLiteral(" 从 ") + s.startDate.toString(u"yyyy-MM-dd") +
                              QStringLiteral(" 至 ") + s.endDate.toString(u"yyyy-MM-dd");
    step(worksheet_merge_range(sheet, 2, n - 4, 2, n - 1, utf8(queryLine).constData(), f.query));
    for (lxw_col_t c = 4; c < n; ++c)
        step(worksheet_write_blank(sheet, 1, c, f.info));
    for (lxw_col_t c = 4; c + 4 < n; ++c)
        step(worksheet_write_blank(sheet, 2, c, f.info));

    // Row 4: headings and widths.
    for (lxw_col_t c = 0; c < n; ++c) {
        step(worksheet_set_column(sheet, c, c, s.columnWidths.at(c) / TwipsPerWidthUnit, nullptr));
        step(worksheet_write_string(sheet, 3, c, utf8(s.headings.at(c)).constData(), f.heading));
    }
    if (e != LXW_NO_ERROR)
        return e;

    // Data rows 5 … rows + 4.
    for (lxw_row_t r = 0; r < rowCount; ++r) {
        if (progress)
            progress(int(r) + 1, int(rowCount) + 1);
        const QStringList &cells = s.rows.at(r);
        for (lxw_col_t c = 0; c < n; ++c)
            if (!step(writeDataCell(sheet, f, r + 4, c, cells.at(c))))
                return e;
    }
    // The font reaches one row below the list, so text typed there matches.
    for (lxw_col_t c = 0; c < n; ++c)
        step(worksheet_write_blank(sheet, rowCount + 4, c, f.info));
    return e;
}

// The permissions a new file gets from the user's file creation mask.
QFileDevice::Permissions newFilePermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR)
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        p |= QFileDevice::WriteOther;
    return p;
}

} // namespace

QString ExportQueryTypeCode(const QString &queryTypeItem)
{
    const qsizetype blank = queryTypeItem.indexOf(u' ');
    return blank < 0 ? queryTypeItem : queryTypeItem.left(blank);
}

QString SuggestedExportFileName(const QString &queryTypeItem, const QDate &start, const QDate &end)
{
    const QString code = ExportQueryTypeCode(queryTypeItem);
    if (code == u"2001")
        return QStringLiteral("账户交易查询(当日)_") + end.toString(u"yyyyMMdd");
    if (code == u"2002")
        return QStringLiteral("账户交易查询(历史)_") + start.toString(u"yyyyMMdd") +
               QStringLiteral("至") + end.toString(u"yyyyMMdd");
    return {};
}

QString ExportXlsxPath(const QString &chosenPath)
{
    const qsizetype slash = chosenPath.lastIndexOf(u'/');
    const qsizetype dot = chosenPath.lastIndexOf(u'.');
    const QString base = dot > slash ? chosenPath.left(dot) : chosenPath;
    return base + QStringLiteral(".xlsx");
}

std::optional<SpreadsheetError>
WriteAccountTransactionWorkbook(const AccountTransactionSheet &sheet, const QString &xlsxPath,
                                const ExportProgress &progress)
{
    const qsizetype n = sheet.headings.size();
    bool shaped = n >= MinimumColumns && sheet.columnWidths.size() == n;
    for (const QStringList &row : sheet.rows)
        shaped = shaped && row.size() == n;
    if (!shaped)
        return libraryError(LXW_ERROR_PARAMETER_VALIDATION);

    // The temporary file beside the target: the rename at the end then stays in
    // one file system and replaces the target in one step.
    const QFileInfo target(xlsxPath);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return SpreadsheetError{int(temp.error()), temp.errorString()};
    temp.close();
    const QString tempPath = temp.fileName();

    {
        Workbook book(tempPath);
        if (!book.get())
            return libraryError(LXW_ERROR_MEMORY_MALLOC_FAILED);
        if (const lxw_error e = buildSheet(book.get(), sheet, progress); e != LXW_NO_ERROR)
            return libraryError(e);
        errno = 0;
        if (const lxw_error e = book.close(); e != LXW_NO_ERROR) {
            // Writing the file failed: the system's reason ("No space left on
            // device") tells the user more than the library's "zip error".
            const int reason = errno;
            SpreadsheetError error = libraryError(e);
            if (reason != 0)
                error.description +=
                    QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(reason)) + u')';
            return error;
        }
    }

    // Keep the permissions of a file being replaced; a new one gets the usual ones.
    const bool replacing = target.exists();
    if (!QFile::setPermissions(tempPath,
                               replacing ? QFile::permissions(xlsxPath) : newFilePermissions()))
        return SpreadsheetError{int(QFileDevice::PermissionsError),
                                QStringLiteral("无法设置临时文件的权限：") + tempPath};
    if (std::rename(QFile::encodeName(tempPath).constData(),
                    QFile::encodeName(xlsxPath).constData()) != 0) {
        const int error = errno;
        return SpreadsheetError{error, QString::fromLocal8Bit(std::strerror(error)) +
                                           QStringLiteral(": ") +
                                           QDir::toNativeSeparators(xlsxPath)};
    }
    temp.setAutoRemove(false);
    return std::nullopt;
}

AccountTransactionSheet AccountTransactionSheetFromGrids(const GridModel &transactions,
                                                         const GridModel &accounts,
                                                         const QString &queryTypeItem,
                                                         const QDate &start, const QDate &end)
{
    AccountTransactionSheet s;
    const int n = transactions.cols() - 1; // the hidden last column stays out
    for (int c = 0; c < n; ++c) {
        s.headings << transactions.text(0, c);
        s.columnWidths << transactions.columnWidth(c);
    }
    s.rows.reserve(transactions.rows() - 1);
    for (int r = 1; r < transactions.rows(); ++r) {
        QStringList cells;
        cells.reserve(n);
        for (int c = 0; c < n; ++c)
            cells << transactions.text(r, c);
        s.rows << cells;
    }
    if (!accounts.isEmptyList()) {
        s.payerName = accounts.text(1, 1);
        s.payerBank = accounts.text(1, 2);
        s.payerAccount = accounts.text(1, 3);
    }
    s.queryTypeItem = queryTypeItem;
    s.startDate = start;
    s.endDate = end;
    return s;
}
