// The window's side of the account transaction export: the save dialog, the
// bottom bar, the progress bar and the messages around the workbook writer.
#include "BusyCursor.h"
#include "GridModel.h"
#include "Prompter.h"
#include "SpreadsheetExport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QProgressBar>
#include <QStandardPaths>

namespace {

// The title of every message this export shows.
const QString Title = QStringLiteral("系统提示");
const QString Filter = QStringLiteral("电子表|*.xls;*.xlsx");

// "电子表|*.xls;*.xlsx" as the file dialog writes it: "电子表 (*.xls *.xlsx)".
QString dialogFilter(const QString &filter)
{
    // "电子表|*.xls;*.xlsx" splits into "电子表" and "*.xls;*.xlsx" and becomes "电子表 (*.xls *.xlsx)".
    // Any count of "|" other than one leaves the filter as given.
    const QStringList parts = filter.split(u'|');
    if (parts.size() != 2)
        return filter;
    return parts.at(0) + QStringLiteral(" (") + QString(parts.at(1)).replace(u';', u' ') + u')';
}

} // namespace

SaveDialogOpener saveDialogOpener(QWidget *parent)
{
    return [parent](const QString &suggestedName, const QString &filter) -> std::optional<QString> {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Falls back to the home folder when there is no documents location or it does not exist
        // on disk.
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        QFileDialog dialog(parent, QStringLiteral("另存为"), QDir(folder).filePath(suggestedName),
                           dialogFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Appended when the user types a name without an extension.
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    };
}

void ExportAccountTransactions(const AccountTransactionExportControls &controls, Prompter &prompter,
                               const SaveDialogOpener &openSaveDialog)
{
    Q_ASSERT(controls.transactions && controls.accounts && controls.queryType &&
             controls.startDate && controls.endDate && controls.bottomBar && controls.progressBar);
    // With an empty list nothing is shown, and neither bar is touched.
    if (controls.transactions->isEmptyList())
        return;

    const QString queryTypeItem = controls.queryType->currentText();
    const QDate start = controls.startDate->date();
    const QDate end = controls.endDate->date();
    const std::optional<QString> chosen =
        openSaveDialog(SuggestedExportFileName(queryTypeItem, start, end), Filter);
    // The cancel path also restores the progress bar and the bottom bar, although neither has been
    // changed yet at this point.
    if (!chosen || chosen->isEmpty()) {
        controls.progressBar->hide();
        controls.bottomBar->setEnabled(true);
        prompter.inform(Title, QStringLiteral("您取消了导出操作！"));
        return;
    }

    const AccountTransactionSheet sheet = AccountTransactionSheetFromGrids(
        *controls.transactions, *controls.accounts, queryTypeItem, start, end);
    controls.bottomBar->setEnabled(false);
    QProgressBar *bar = controls.progressBar;
    // Matches ExportProgress's maximum. With 10 rows the range is 0 to 11 and the last callback
    // sets 10.
    bar->setRange(0, int(sheet.rows.size()) + 1);
    bar->setValue(0);
    bar->show();
    std::optional<SpreadsheetError> error;
    {
        // Scoped so that the normal cursor returns before the closing message.
        BusyCursor busy;
        // For example, a chosen "a.xls" is written as "a.xlsx".
        error = WriteAccountTransactionWorkbook(sheet, ExportXlsxPath(*chosen),
                                                [bar](int row, int maximum) {
                                                    bar->setMaximum(maximum);
                                                    bar->setValue(row);
                                                });
    }
    bar->hide();
    controls.bottomBar->setEnabled(true);
    if (error)
        prompter.inform(Title, QStringLiteral("错误码: ") + QString::number(error->code) +
                                   QStringLiteral(" 错误描述: ") + error->description);
    else
        prompter.inform(Title, QStringLiteral("账户交易查询表导出成功!"));
}
