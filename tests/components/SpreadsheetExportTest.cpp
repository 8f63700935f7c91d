// The account transaction export: the workbook is read back with openpyxl, a
// reader that shares nothing with the writer, and the export button is driven
// with real widgets, a scripted prompter and a scripted save dialog.
#include "SpreadsheetExport.h"
#include "GridModel.h"
#include "QtPrinters.h"
#include "ScriptedPrompter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

// The transaction list's and the account list's headings as the window sets them.
const QString TransactionFormat = QStringLiteral(
    "^序  |<凭证编号  |<收款人名称  |<收款银行  |<收款账号  |<经营地址  |>支付金额  |<上传日期    |"
    "<银行交易日期      |<银行交易流水号    |<转账指令后12位  |<关联转账交易|<支付用途    |");
const QString AccountFormat = QStringLiteral(
    "^序  |<付款人名称          |<付款银行          |<付款账号          |<联行号      |"
    "<账户查询结果      |>返回交易笔数|>总交易笔数|");

QString cellText(int r, int c)
{
    // Odd rows are linked: only they get a voucher number in column 1 and an upload date in column
    // 7, so every even row carries empty cells that the read-back must show as empty. Column 11
    // also differs between odd and even rows.
    const bool linked = r % 2 == 1;
    switch (c) {
    case 0:
        return QString::number(r);
    case 1:
        // For r = 3 the number is padded to three digits: "JZ20240506003".
        return linked ? QStringLiteral("JZ20240506%1").arg(r, 3, 10, QLatin1Char('0')) : QString();
    case 2:
        return QStringLiteral("收款人%1").arg(r);
    case 3:
        return QStringLiteral("城东银行海淀支行");
    case 4:
        // Six padded digits after a 13-character prefix give a 19-character account number with a
        // leading zero, so it only survives as text.
        return QStringLiteral("0621700000000%1").arg(r, 6, 10, QLatin1Char('0'));
    case 5:
        // Column 5 is empty in every row.
        return QString();
    case 6:
        // For r = 3 this gives "3000.03" and for r = 20 "20000.20". The amount is read back as a
        // number and reformatted with two decimals, so this text must round-trip exactly.
        return QStringLiteral("%1.%2").arg(r * 1000).arg(r, 2, 10, QLatin1Char('0'));
    case 7:
        return linked ? QStringLiteral("2024-05-06 09:%1").arg(r, 2, 10, QLatin1Char('0'))
                      : QString();
    case 8:
        return QStringLiteral("2024-05-06 10:%1:07").arg(r, 2, 10, QLatin1Char('0'));
    case 9:
        // It also has four leading zeros. For r = 5 it is "000088800000000005".
        return QStringLiteral("0000%1").arg(88800000000000 + r); // 18 digits, too many for a double
    case 10:
        // For r = 1 this is "001234567891": twelve characters whose leading zeros would be lost in
        // a number cell.
        return QStringLiteral("00%1").arg(1234567890 + r);
    case 11:
        return linked ? QStringLiteral("已关联报销单") : QStringLiteral("未关联报销单");
    case 12:
        return QStringLiteral("差旅费报销 %1").arg(r);
    case 13:
        return QString::number(500 + r); // hidden id
    }
    // Columns outside 0–13 are empty.
    return {};
}

// The two grids of the account transaction window, the list holding `rows` transactions.
struct Grids
{
    // Row 0 holds the headings, because the test compares sheet row 4 with text(0, c). Data rows
    // start at 1. Column 13 comes after the last heading and holds the hidden id.
    GridModel transactions;
    GridModel accounts;

    explicit Grids(int rows)
    {
        transactions.setFormatString(TransactionFormat);
        for (int c = 0; c < transactions.cols(); ++c)
            transactions.setColumnWidth(c, c == 13 ? 0 : 600 + 97 * c); // fractions of 110
        // Each addRow appends one data row after the heading row, so row r of the grid matches
        // cellText(r, ·).
        for (int r = 1; r <= rows; ++r) {
            transactions.addRow();
            for (int c = 0; c < transactions.cols(); ++c)
                transactions.setText(r, c, cellText(r, c));
        }
        accounts.setFormatString(AccountFormat);
        // A single account row. Only its first four columns are set, and they give the payer lines
        // in rows 2 and 3 of the sheet.
        accounts.addRow();
        const QStringList account{QStringLiteral("1"), QStringLiteral("北京市某某物业管理有限公司"),
                                  QStringLiteral("城东银行北京分行"),
                                  QStringLiteral("0345678901234567")};
        for (int c = 0; c < account.size(); ++c)
            accounts.setText(1, c, account.at(c));
    }
};

// The workbook as openpyxl reads it.
QJsonObject readBack(const QString &path)
{
    // The interpreter path and the script folder come from build-time macros. The script prints
    // the workbook as one JSON object on standard output.
    QProcess reader;
    reader.start(QStringLiteral(XLSX_READER_PYTHON),
                 {QStringLiteral(TARVESSA_TEST_SOURCE_DIR "/xlsx_dump.py"), path});
    // The checks are EXPECTs rather than ASSERTs, so the test keeps going on a timeout or a
    // failure. It then parses whatever output exists, and unparsable output gives an empty object
    // whose lookups fail the later checks.
    EXPECT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// Hidden entries are listed too, and only "." and ".." are left out, so any leftover temporary
// file next to the target shows up.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Only single letters are produced, which covers A to Z. The tests use 0–12, plus 13 in the widths
// loop bound.
QString column(int c) // 0-based grid column -> sheet column letter
{
    return QString(QChar(u'A' + c));
}

TEST(SpreadsheetExport, WorkbookReadBackHasTheSheetLayout)
{
    QTemporaryDir dir;
    const Grids grids(20);
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    // Each progress callback is recorded as (row written, maximum).
    QList<std::pair<int, int>> progress;
    const auto error = WriteAccountTransactionWorkbook(
        AccountTransactionSheetFromGrids(grids.transactions, grids.accounts,
                                         QStringLiteral("2001 当日查询"), QDate(2024, 5, 1),
                                         QDate(2024, 5, 6)),
        path, [&](int row, int maximum) {
            progress.append({row, maximum});
        });
    ASSERT_FALSE(error) << error->description.toStdString();
    // One call per data row. The maximum is rows + 1, which is 21 for 20 rows, and stays the same
    // from the first call to the last.
    ASSERT_EQ(progress.size(), 20);
    EXPECT_EQ(progress.first(), std::make_pair(1, 21));
    EXPECT_EQ(progress.last(), std::make_pair(20, 21));

    const QJsonObject book = readBack(path);
    EXPECT_EQ(book[u"sheets"].toArray(), QJsonArray{QStringLiteral("账户交易信息")});
    // The title spans A1:M1 across all 13 exported columns. The two payer lines take A2:D2 and
    // A3:D3, and the query line takes J3:M3.
    EXPECT_EQ(book[u"merged"].toArray(),
              (QJsonArray{QStringLiteral("A1:M1"), QStringLiteral("A2:D2"), QStringLiteral("A3:D3"),
                          QStringLiteral("J3:M3")}));
    EXPECT_EQ(book[u"maxColumn"].toInt(), 13) << "the hidden id column stays out";
    // 25 = one title row + two payer rows + one heading row + 20 data rows in rows 5 to 24 + one
    // formatted row below.
    EXPECT_EQ(book[u"maxRow"].toInt(), 25) << "the font reaches one row below the list";

    const QJsonObject cells = book[u"cells"].toObject();
    // Cells are looked up by reference: cell(5, 6) reads "G5".
    auto cell = [&](int row, int c) { return cells[column(c) + QString::number(row)].toObject(); };
    auto font = [](const QJsonObject &o) { return o[u"font"].toArray(); };
    const QJsonArray thin{QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("thin"),
                          QStringLiteral("thin")};
    // Font as read back: name, bold flag, size.
    const QJsonArray small{QStringLiteral("微软雅黑"), false, 9};

    EXPECT_EQ(cell(1, 0)[u"value"].toString(), QStringLiteral("企业账户交易查询"));
    EXPECT_EQ(cell(1, 0)[u"align"].toString(), QStringLiteral("center"));
    EXPECT_EQ(font(cell(1, 0))[0].toString(), QStringLiteral("微软雅黑"));
    EXPECT_TRUE(font(cell(1, 0))[1].toBool());
    EXPECT_EQ(cell(2, 0)[u"value"].toString(),
              QStringLiteral(" 付款单位：北京市某某物业管理有限公司"));
    EXPECT_EQ(cell(3, 0)[u"value"].toString(),
              QStringLiteral(" 付款账户：城东银行北京分行 0345678901234567"));
    // The "2001 " prefix of the combo item is dropped from the query type in the text, and both
    // dates are written as yyyy-MM-dd.
    EXPECT_EQ(cell(3, 9)[u"value"].toString(),
              QStringLiteral("查询类型：当日查询 从 2024-05-01 至 2024-05-06"));
    EXPECT_EQ(cell(3, 9)[u"align"].toString(), QStringLiteral("right"));

    const QJsonObject widths = book[u"widths"].toObject();
    for (int c = 0; c < 13; ++c) {
        SCOPED_TRACE(column(c).toStdString());
        const QJsonObject h = cell(4, c);
        EXPECT_EQ(h[u"value"].toString(), grids.transactions.text(0, c));
        EXPECT_EQ(h[u"align"].toString(), QStringLiteral("center"));
        EXPECT_EQ(h[u"fill"].toString(), QStringLiteral("FFC0C0FF"));
        EXPECT_EQ(h[u"border"].toArray(), thin);
        EXPECT_EQ(font(h), small);
        // The file stores a width with the cell padding of 5 pixels of a 7-pixel
        // digit, rounded to whole pixels.
        const double width = grids.transactions.columnWidth(c) / 110.0 + 5.0 / 7.0;
        EXPECT_NEAR(widths[column(c)].toDouble(), width, 0.08);
        // Inside a merged block only its first cell keeps a format when read back.
        const bool mergedAway = c >= 1 && c <= 3;
        for (int row = 2; row <= 25; ++row) {
            // Row 2 skips B–D, covered by A2:D2. Row 3 skips B–D, covered by A3:D3, and K–M,
            // covered by J3:M3. Column J is the first cell of that block and keeps its font.
            if (!(row == 2 && mergedAway) && !(row == 3 && (mergedAway || c >= 10))) {
                EXPECT_EQ(font(cell(row, c)), small) << "row " << row;
            }
        }
        // Row 25 keeps the small font, checked above, but its first border entry is null.
        EXPECT_TRUE(cell(25, c)[u"border"].toArray().at(0).isNull()) << "no border below the list";
    }

    // Account numbers, both dates, the serial number and the instruction digits must come back as
    // string cells. Empty cells in these columns are handled by the empty branch, which is tested
    // first.
    const QList<int> textColumns{4, 7, 8, 9, 10};
    for (int r = 1; r <= 20; ++r) {
        for (int c = 0; c < 13; ++c) {
            // The trace names the sheet cell. Data row r sits in sheet row r + 4, so r = 1 and c =
            // 6 give "G5".
            SCOPED_TRACE(QStringLiteral("%1%2").arg(column(c)).arg(r + 4).toStdString());
            const QJsonObject o = cell(r + 4, c);
            const QString t = cellText(r, c);
            // Every data cell has a thin border, including the empty ones.
            EXPECT_EQ(o[u"border"].toArray(), thin);
            if (c == 6) {
                EXPECT_EQ(o[u"type"].toString(), QStringLiteral("n"));
                // The amount must be a number cell with the "#0.00" format. Reformatting 3000.03
                // with two decimals must give back the grid text.
                EXPECT_EQ(QString::number(o[u"value"].toDouble(), 'f', 2), t);
                EXPECT_EQ(o[u"format"].toString(), QStringLiteral("#0.00"));
                EXPECT_EQ(o[u"align"].toString(), QStringLiteral("right"));
            } else if (t.isEmpty()) {
                // An empty grid text is checked for a null value, not an empty string.
                EXPECT_TRUE(o[u"value"].isNull());
            } else if (textColumns.contains(c)) {
                EXPECT_EQ(o[u"type"].toString(), QStringLiteral("s"));
                EXPECT_EQ(o[u"value"].toString(), t) << "every digit and leading zero kept";
            } else if (c == 0) {
                EXPECT_EQ(o[u"value"].toInt(), r);
            } else {
                EXPECT_EQ(o[u"value"].toString(), t);
            }
        }
    }
}

TEST(SpreadsheetExport, SuggestedNamesAndSavePaths)
{
    const QDate may5(2024, 5, 5), may6(2024, 5, 6);
    struct Name
    {
        QString item;
        QDate start, end;
        QString name;
    };
    for (const Name &n : {
             // The same-day item gives a name with one date. The history item gives both ends
             // joined, even when they are equal. An empty item gives an empty name.
             Name{QStringLiteral("2001 当日查询"), may6, may6,
                  QStringLiteral("账户交易查询(当日)_20240506")},
             Name{QStringLiteral("2002 历史查询"), may5, may5,
                  QStringLiteral("账户交易查询(历史)_20240505至20240505")},
             Name{QString(), may6, may6, QString()},
         })
        EXPECT_EQ(SuggestedExportFileName(n.item, n.start, n.end), n.name) << n.item.toStdString();

    struct Path
    {
        QString chosen, written;
    };
    for (const Path &p : {
             // Only the last suffix of the file name is replaced or added. The dot in the folder
             // name and the dots inside "交易.05.06" stay, and ".XLSX" is written in lower case.
             Path{QStringLiteral("/home/a/报表.2024/交易.xls"),
                  QStringLiteral("/home/a/报表.2024/交易.xlsx")},
             Path{QStringLiteral("/home/a/报表.2024/交易"),
                  QStringLiteral("/home/a/报表.2024/交易.xlsx")},
             Path{QStringLiteral("/home/a/交易.05.06.XLSX"),
                  QStringLiteral("/home/a/交易.05.06.xlsx")},
         })
        EXPECT_EQ(ExportXlsxPath(p.chosen), p.written);
}

// The window's controls around the two grids.
struct ExportWindow
{
    // The members are built in declaration order, so host exists before the widgets created with
    // it as parent. bottomBar is the parent of progressBar, and Qt deletes them with host.
    Grids grids;
    QWidget host;
    QComboBox *queryType = new QComboBox(&host);
    QDateEdit *start = new QDateEdit(QDate(2024, 5, 6), &host);
    QDateEdit *end = new QDateEdit(QDate(2024, 5, 6), &host);
    QWidget *bottomBar = new QWidget(&host);
    QProgressBar *progressBar = new QProgressBar(bottomBar);
    ScriptedPrompter prompter;
    QStringList dialogCalls;

    explicit ExportWindow(int rows) : grids(rows)
    {
        queryType->addItems({QStringLiteral("2001 当日查询"), QStringLiteral("2002 历史查询")});
        auto *layout = new QVBoxLayout(bottomBar);
        layout->addWidget(new QPushButton(QStringLiteral("导出Excel"), bottomBar));
        layout->addWidget(progressBar);
        // The bar starts hidden, so the export test can see it shown during the write and hidden
        // again afterwards.
        progressBar->hide();
        // Shown, so isHidden and isEnabled report the real widget state while exporting.
        host.show();
    }
    void exportTo(std::optional<QString> chosen)
    {
        // The window's widgets are passed as one aggregate: both grids, the query type box, the
        // two dates, the bottom bar and the progress bar.
        ExportAccountTransactions(
            {&grids.transactions, &grids.accounts, queryType, start, end, bottomBar, progressBar},
            prompter, [&](const QString &name, const QString &filter) {
                dialogCalls << name << filter;
                return chosen;
            });
    }
};

TEST(SpreadsheetExport, ExportButtonWritesXlsxBesideTheChosenName)
{
    QTemporaryDir dir;
    // The folder name contains a dot, so the suffix handling must only look at the file name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("财务.2024")));
    const QString folder = dir.filePath(QStringLiteral("财务.2024"));
    ExportWindow w(20);
    struct Seen
    {
        int value, maximum;
        bool barEnabled, progressShown;
    };
    QList<Seen> seen;
    // Only positive values are kept, giving one entry per written row. Each entry captures the
    // bar's maximum and the widget state at that moment.
    QObject::connect(w.progressBar, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0)
            seen.append({value, w.progressBar->maximum(), w.bottomBar->isEnabled(),
                         !w.progressBar->isHidden()});
    });

    // An .xls name is chosen, and an .xlsx file must be written next to it.
    w.exportTo(folder + QStringLiteral("/交易.xls"));

    EXPECT_EQ(w.dialogCalls, (QStringList{QStringLiteral("账户交易查询(当日)_20240506"),
                                          QStringLiteral("电子表|*.xls;*.xlsx")}));
    // Exactly one file: no .xls and no temporary file is left in the folder.
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("交易.xlsx")});
    EXPECT_EQ(readBack(folder + QStringLiteral("/交易.xlsx"))[u"maxRow"].toInt(), 25);
    ASSERT_EQ(seen.size(), 20);
    EXPECT_EQ(seen.last().value, 20);
    EXPECT_EQ(seen.last().maximum, 21);
    // While rows are written the bottom bar is disabled and the bar is visible. The next checks
    // show both restored afterwards.
    EXPECT_FALSE(seen.first().barEnabled) << "the bottom bar is disabled while writing";
    EXPECT_TRUE(seen.first().progressShown);
    EXPECT_TRUE(w.bottomBar->isEnabled());
    EXPECT_TRUE(w.progressBar->isHidden());
    EXPECT_EQ(w.prompter.texts(), QStringList{QStringLiteral("账户交易查询表导出成功!")});
    EXPECT_EQ(w.prompter.titles(), QStringList{QStringLiteral("系统提示")});
}

TEST(SpreadsheetExport, CancelOrEmptyListWritesNothing)
{
    QTemporaryDir dir;
    ExportWindow cancelled(20);
    // Cancelling gives a prompt and leaves the bottom bar and the hidden progress bar as they
    // were.
    cancelled.exportTo(std::nullopt);
    EXPECT_EQ(cancelled.prompter.texts(), QStringList{QStringLiteral("您取消了导出操作！")});
    EXPECT_TRUE(cancelled.bottomBar->isEnabled());
    EXPECT_TRUE(cancelled.progressBar->isHidden());

    // Zero rows means the grid holds only its heading row.
    ExportWindow empty(0);
    empty.exportTo(dir.filePath(QStringLiteral("空.xlsx")));
    // With an empty list the export stops before the dialog, without a prompt and without a file.
    EXPECT_TRUE(empty.dialogCalls.isEmpty()) << "no dialog for an empty list";
    EXPECT_TRUE(empty.prompter.prompts.isEmpty());
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

// A write that fails part-way (a cell text beyond the spreadsheet's limit), while
// the file is being written (the disk takes no more: a file size limit), or at
// the last step (a folder stands where the file goes) leaves what was there and
// no temporary file, and says why in libxlsxwriter's or the system's words.
TEST(SpreadsheetExport, FailedWriteLeavesTheExistingFile)
{
    enum Fault { OverlongCell, DiskFull, FolderInTheWay };
    struct Case
    {
        const char *name;
        Fault fault;
        QString message;
    };
    // The expected text is built from libxlsxwriter's own code and description. The checks use
    // startsWith, so whatever follows it is allowed.
    const QString overlong =
        QStringLiteral("错误码: %1 错误描述: %2")
            .arg(int(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED))
            .arg(QString::fromUtf8(lxw_strerror(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)));
    // This setting stays in force for the rest of the test process.
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
    for (const Case &k : {
             Case{"overlong cell", OverlongCell, overlong},
             Case{"disk full", DiskFull,
                  QStringLiteral("错误码: %1 错误描述: %2 (%3)")
                      .arg(int(LXW_ERROR_ZIP_FILE_OPERATION))
                      .arg(QString::fromUtf8(lxw_strerror(LXW_ERROR_ZIP_FILE_OPERATION)),
                           QString::fromLocal8Bit(std::strerror(EFBIG)))},
             Case{"folder in the way", FolderInTheWay,
                  QStringLiteral("错误码: %1 错误描述: ").arg(EISDIR)},
         }) {
        SCOPED_TRACE(k.name);
        // A fresh folder for each case, so the folder check sees only this case's result.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("交易.xlsx"));
        // These bytes are not a workbook. They only have to be found unchanged after the failed
        // export.
        const QByteArray before = QByteArrayLiteral("an earlier export");
        if (k.fault == FolderInTheWay) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("交易.xlsx")));
        } else {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(before);
        }
        ExportWindow w(20);
        if (k.fault == OverlongCell)
            w.grids.transactions.setText(15, 12, QString(40000, u'长'));

        // The current limit is saved so it can be restored.
        rlimit unlimited{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
        if (k.fault == DiskFull) {
            rlimit small = unlimited;
            small.rlim_cur = 2048; // the workbook needs about 8 KB
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        w.exportTo(target);
        // Restored right after the export, before any ASSERT can return early. The reads below and
        // the next cases need to write freely.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0);

        // Exactly one prompt: the error, and no success message.
        ASSERT_EQ(w.prompter.texts().size(), 1);
        const QString text = w.prompter.texts().first();
        EXPECT_TRUE(text.startsWith(k.message)) << text.toStdString();
        EXPECT_FALSE(text.section(QStringLiteral(" 错误描述: "), 1).isEmpty()) << "a description";
        // Only the original entry remains: the old file or the folder, and no temporary file.
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("交易.xlsx")});
        if (k.fault == FolderInTheWay) {
            EXPECT_TRUE(QFileInfo(target).isDir());
        } else {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), before);
        }
        // The bottom bar is enabled again after a failure too.
        EXPECT_TRUE(w.bottomBar->isEnabled());
    }
}

} // namespace
