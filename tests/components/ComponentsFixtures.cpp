/*
 * Sets up the component tests: fills a test database with two departments, three subjects and
 * voucher 7 with two lines. ColumnRulePlugin's list query rebuilds the grid from its rows list and
 * returns the configured failure. saveScreenshot writes widget grabs under the build directory.
 */
#include "ComponentsFixtures.h"

#include "ListMarks.h"
#include "TempDatabase.h"
#include "TestPaths.h"

#include <QDir>
#include <QWidget>

void insertVoucherFixture(TempDatabase &t)
{
    t.exec(QStringLiteral(
        "INSERT INTO 职能部门new(职能部门编号, 职能部门名称, 职能部门类别代号) VALUES "
        "('01', '总部', '01'), ('0101', '财务部', '01')"));
    t.exec(QStringLiteral(
        "INSERT INTO 上级部门new(职能部门编号, 上级部门编号) VALUES ('0101', '01')"));
    t.exec(QStringLiteral("INSERT INTO 财务科目(科目代号, 科目名称) VALUES "
                          "('660202', '差旅费'), ('660201', '办公费'), ('22210101', '进项税额')"));
    t.exec(QStringLiteral(
        "INSERT INTO 报销单表(报销单ID, 报销单编号, 报销单类型, 部门代号, 报销人, 报销费用类别, "
        "报销类型, "
        "报销日期, 付款方式, 对方单位名称, 对方银行, 对方帐号, 凭证编号, 银行转账备注) VALUES "
        "(7, 'BX-7', '合同付款', '0101', '李秀英', '差旅费', '日常报销', '2026-11-20 10:00:00', "
        "'网上银行', '示例商行', NULL, '6222000011112222', 'JZ-7', NULL)"));
    t.exec(QStringLiteral(
        "INSERT INTO 报销单明细(ID, 报销单ID, 科目代号, 摘要, 金额, 税额, 应税科目) VALUES "
        "(71, 7, '660202', '高铁往返', 100.00, 6.00, '22210101'), "
        "(72, 7, '660201', '打印纸', 50.50, 0.00, NULL)"));
}

std::optional<ListError> ColumnRulePlugin::runListQuery()
{
    // Counted on every call, including calls that go on to return the configured failure.
    ++queries;
    m_grid.beginUpdate();
    m_grid.clearToHeading();
    // Each entry in rows becomes one grid row; column 10 holds the entry, which selectAllAccepts
    // and markClicked read.
    for (const QString &state : std::as_const(rows)) {
        const int r = m_grid.addRow();
        // addRow returns the row index, which is used as the row number and in "JZ-r".
        m_grid.setText(r, 0, QString::number(r));
        m_grid.setText(r, 2, QStringLiteral("JZ-%1").arg(r));
        m_grid.setText(r, 10, state);
        m_grid.setText(r, 11, QStringLiteral("详细"));
        m_grid.setTextColor(r, 11, marks::detailColor());
        // The last column gets "7", the ID of the fixture voucher.
        m_grid.setText(r, m_grid.cols() - 1, QStringLiteral("7"));
        m_grid.fitColumnsToRow(r, 11, 90);
    }
    m_grid.endUpdate();
    return failure;
}

void saveScreenshot(QWidget *w, const QString &name)
{
    const QString dir =
        QDir(testpaths::binaryDir()).filePath(QStringLiteral("screenshots/components"));
    // mkpath creates any missing parent directories and succeeds when the directory already
    // exists.
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
