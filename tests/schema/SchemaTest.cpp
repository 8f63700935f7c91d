// The embedded schema, run on a fresh SQLite file: every table and column the
// program's statements name must be there, or a window fails only when a user
// reaches the statement that names the missing column.
#include "TempDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct TableColumns
{
    const char *table;
    const char *columns; // blank-separated
};

// The tables and columns the program reads or writes, grouped by table.
const TableColumns kTables[] = {
    {"报销单表",
     "报销单ID 报销单编号 报销单类型 部门代号 报销人 报销费用类别 报销类型 报销日期 付款方式 "
     "对方单位名称 对方银行 对方帐号 凭证编号 报销支付单编号 财务支付确认日期 报销单支付日期 "
     "报销单支付状态 银行转账备注 支付审核退回内容"},
    {"报销支付确认清单",
     "ID 凭证编号 金额 同意支付 审核日期 审核人 上传银行日期 上传银行成功 银行交易指令 "
     "报文返回码 报文接收结果 上传人 银行处理状态 银行处理结果 银行支付日期 银行支付成功 "
     "电子回单名交易流水号 转账指令后12位 updatedate 单位 银行 卡号"},
    {"报销银行账户表", "开户银行账号 账户类别 开户人地址 联行号"},
    {"报销支付企业账户", "开户名称 开户银行 银行账号 联行号"},
    {"合同付款记录", "凭证编号 作废 付款金额 合同付款计划ID"},
    {"合同付款计划表", "ID 余额"},
    {"systemsetup", "code Value"},
    {"报销报文前置机配置", "前置机IP 前置机端口 前置机报文接口路径"},
    {"报销报文终端设置", "终端号 客户号 操作员"},
    {"报销电子回单", "电子回单名交易流水号 附件ID updatedate 下载 回单文件名称"},
    {"职能部门new", "职能部门编号 职能部门名称 职能部门类别代号 终止日期"},
    {"上级部门new", "职能部门编号 上级部门编号 终止日期"},
    {"职能部门类别", "部门类别代号 部门类别名称"},
    {"岗位类别", "岗位类别编号 岗位类别名称"},
    {"岗位信息new", "岗位代号 岗位名称 职能部门代号 岗位类别代号"},
    {"岗位员工new", "员工代号 岗位代号 主要岗位 离岗日期"},
    {"员工档案", "工号 帐号密码 姓名 离职日期"},
    {"岗位权限设置", "id 组代号 岗位代号 授权"},
    {"GroupPrivilege", "GroupID FormName Popedom Memo"},
    {"专项审核权限表", "ID 类型 部门代号 岗位代号"},
    {"财务科目", "科目代号 科目名称"},
    {"报销单明细", "ID 报销单ID 科目代号 摘要 金额 税额 应税科目"},
    {"分摊单表", "分摊单编号 报销单ID 分摊方式 分摊说明 分摊摘要"},
    {"分摊单明细表", "分摊单编号 部门编号 分摊比例 分摊金额 分摊税额"},
    {"分摊单表附件", "ID 报销单ID 附件类型 附件文件名 上传日期 上传人 附件"},
    {"报销附件",
     "id 报销单明细ID 附件类型 项目 品名 型号 签报号 数量 单价 金额 附件数量 票据编号 合同编号 "
     "备注 出票单位 采购单编号 采购清单ID"},
    {"报销附件图片", "ID 附件ID J图片 J图标 后缀"},
};

QStringList columnsOf(TempDatabase &tdb, const QString &table)
{
    QStringList names;
    const DbRows r =
        tdb.db().query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    EXPECT_TRUE(r.ok()) << r.error.value_or(QString()).toStdString();
    for (const QSqlRecord &row : r.rows)
        names << row.value(0).toString().toLower();
    return names;
}

TEST(Schema, CreatesEveryTableWithEveryColumnTheProgramNames)
{
    TempDatabase tdb;
    for (const TableColumns &t : kTables) {
        const QString table = QString::fromUtf8(t.table);
        const QStringList have = columnsOf(tdb, table);
        EXPECT_FALSE(have.isEmpty()) << "missing table " << t.table;
        const QStringList wanted = QString::fromUtf8(t.columns).split(u' ', Qt::SkipEmptyParts);
        for (const QString &c : wanted)
            EXPECT_TRUE(have.contains(c.toLower())) << t.table << "." << c.toStdString();
    }
}

// The account-transaction window inserts receipt rows without 下载 and the
// receipt step then looks for 下载 = 0: a Null default would hide every row.
TEST(Schema, ReceiptRowsStartNotDownloaded)
{
    TempDatabase tdb;
    tdb.exec(
        QStringLiteral(
            "INSERT INTO 报销电子回单 (电子回单名交易流水号, 附件ID, updatedate) VALUES (?, ?, ?)"),
        {QStringLiteral("V001"), 7, QStringLiteral("2026-01-05 10:00:00")});
    EXPECT_EQ(tdb.count(QStringLiteral("报销电子回单"), QStringLiteral("下载 = 0")), 1);
}

// Flags the suite leaves unset must read 0 in the filters ("同意支付 = 0"),
// not Null, which no "= 0" condition matches.
TEST(Schema, FlagsDefaultToZero)
{
    TempDatabase tdb;
    tdb.exec(QStringLiteral("INSERT INTO 报销支付确认清单 (凭证编号, 金额) VALUES (?, ?)"),
             {QStringLiteral("记-0001"), QStringLiteral("12.5")});
    EXPECT_EQ(tdb.count(QStringLiteral("报销支付确认清单"),
                        QStringLiteral("同意支付 = 0 AND 上传银行成功 = 0 AND 银行支付成功 = 0")),
              1);
}

} // namespace
