/*
 * Fills the account query windows' paying-account list from 报销支付企业账户 and finds the database
 * server's date. prepareListGrid gives a grid its heading layout, and LoadPayingAccounts then
 * refills the rows and returns the text of a message box when reading fails or the table is empty.
 * serverToday falls back to the local clock when the server's answer is unusable.
 */
#include "PayingAccounts.h"

#include "Clock.h"
#include "Database.h"
#include "GridModel.h"

#include <QSqlQuery>
#include <QSqlRecord>

void prepareListGrid(GridModel &grid, const QString &format)
{
    grid.beginUpdate();
    grid.setFormatString(format);
    grid.clearToHeading();
    for (int c = 0; c < grid.cols(); ++c)
        grid.setColumnAlignment(c, Qt::AlignCenter);
    // Width 0 keeps the last column in the grid but out of sight.
    grid.setColumnWidth(grid.cols() - 1, 0);
    grid.endUpdate();
}

std::optional<QString> LoadPayingAccounts(const Database &db, GridModel &grid, int margin)
{
    grid.beginUpdate();
    grid.clearToHeading();
    int fieldIndex[4] = {-1, -1, -1, -1};
    const QString names[4] = {QStringLiteral("开户名称"), QStringLiteral("开户银行"),
                              QStringLiteral("银行账号"), QStringLiteral("联行号")};
    const DbStatus s = db.forEachRow(
        QStringLiteral("SELECT * FROM 报销支付企业账户"), {}, [&](const QSqlQuery &q) {
            // Column positions are looked up once, from the first row's record. A column the table
            // lacks gives -1, and its cells stay empty.
            if (fieldIndex[0] < 0) {
                const QSqlRecord r = q.record();
                for (int i = 0; i < 4; ++i)
                    fieldIndex[i] = r.indexOf(names[i]);
            }
            const int row = grid.addRow();
            grid.setText(row, 0, QString::number(row));
            for (int i = 0; i < 4; ++i) {
                const QVariant v = fieldIndex[i] >= 0 ? q.value(fieldIndex[i]) : QVariant();
                grid.setText(row, i + 1, v.isNull() ? QString() : v.toString());
            }
            // Fitting after each row widens the columns to the widest text seen so far, leaving
            // out the hidden last column.
            grid.fitColumnsToRow(row, grid.cols() - 2, margin);
        });
    grid.endUpdate();
    // A failed read also removes the rows already added, so the list never shows part of the
    // accounts. The error number shown is always -1.
    if (!s.ok()) {
        grid.beginUpdate();
        grid.clearToHeading();
        grid.endUpdate();
        return QStringLiteral("表【报销支付企业账户】没有创建！\r\n错误代号：-1 错误描述：") +
               s.error.value_or(QString());
    }
    // The read worked but returned no rows.
    if (grid.isEmptyList())
        return QStringLiteral("支付企业账户没有设置！");
    return std::nullopt;
}

QDate serverToday(const Database &db, const Clock &clock)
{
    const DbRows r =
        db.query(QStringLiteral("SELECT ") + db.dialect().now() + QStringLiteral(" AS today"));
    // An empty result, or a value that gives no valid date-time, falls through to the workstation
    // clock.
    if (r.ok() && !r.rows.isEmpty()) {
        const QDateTime today = dateTimeFromVariant(r.rows.first().value(0));
        if (today.isValid())
            return today.date();
    }
    return clock.now().date();
}
