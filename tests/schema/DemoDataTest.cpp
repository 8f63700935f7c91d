// The demo data is the contract between the demo database and the windows:
// each later window must find something true to show in it, in every payment
// state, with the payee-account and organisation cases the windows treat
// specially. These tests load demo.sql on the real schema.
#include "TempDatabase.h"
#include "TestPaths.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The row set every payment list is built on (online-bank vouchers with their
// confirmation row and payee account, corporate or private accounts only).
const QString kPaymentRows = QStringLiteral(
    "SELECT COUNT(*) FROM 报销单表"
    " INNER JOIN 报销支付确认清单 ON 报销单表.凭证编号 = 报销支付确认清单.凭证编号"
    " INNER JOIN 报销银行账户表 ON 报销单表.对方帐号 = 报销银行账户表.开户银行账号"
    " WHERE 报销单表.报销支付单编号 LIKE '%网上银行%' AND 报销单表.凭证编号 IS NOT NULL"
    " AND 报销银行账户表.账户类别 IN ('对公', '对私') AND ");

// One counting query and the least count it must reach. A case passes when the query's first value
// is at least atLeast, so a case with atLeast 2 fails when the demo data holds only one matching
// row.
struct CountCase
{
    // Streamed after a failing check, so the test output names the case that fell short.
    const char *name;
    // Only the first column of the first row is read (TempDatabase::scalar). A suffix added to
    // kPaymentRows must be a bare condition, because that prefix already ends in " AND ".
    QString sql; // SELECT COUNT(*) ...
    // A lower bound, not an exact count, so adding demo rows never breaks a case. Only removing
    // rows can.
    int atLeast;
};

// Payment states by their defining column values. Several payments each, so a
// window shows a list and not a single row.
const CountCase kStates[] = {
    {"confirmed awaiting review",
     kPaymentRows + QStringLiteral("同意支付 = 0 AND 审核日期 IS NULL AND 上传银行日期 IS NULL"
                                   " AND 财务支付确认日期 IS NOT NULL AND 报销单支付日期 IS NULL"),
     2},
    {"approved",
     kPaymentRows +
         QStringLiteral("同意支付 = 1 AND 审核日期 IS NOT NULL AND 上传银行日期 IS NULL"),
     2},
    {"uploaded accepted",
     kPaymentRows +
         QStringLiteral("上传银行日期 IS NOT NULL AND 上传银行成功 = 1 AND 银行支付成功 = 0"),
     2},
    {"uploaded rejected",
     kPaymentRows + QStringLiteral("上传银行日期 IS NOT NULL AND 上传银行成功 = 0"), 2},
    {"paid",
     kPaymentRows +
         QStringLiteral(
             "银行支付成功 = 1 AND 银行支付日期 IS NOT NULL"
             " AND 报销单表.报销单支付状态 = '银企支付' AND 报销单表.报销单支付日期 IS NOT NULL"),
     2},
    {"returned",
     QStringLiteral(
         "SELECT COUNT(*) FROM 报销单表 WHERE 报销支付单编号 IS NULL AND 财务支付确认日期 IS NULL"
         " AND 支付审核退回内容 <> '' AND 凭证编号 NOT IN (SELECT 凭证编号 FROM 报销支付确认清单)"),
     2},
};

// What each window lists at its initial filters (review: confirmation up to
// today and not before the systemsetup month; upload: approved within the
// last calendar month; transfer status: uploaded since the first of the month).
const CountCase kWindowDefaults[] = {
    {"review list",
     kPaymentRows +
         QStringLiteral("报销单表.财务支付确认日期 IS NOT NULL AND 上传银行日期 IS NULL"
                        " AND 报销单表.报销单支付日期 IS NULL"
                        " AND strftime('%Y%m', 财务支付确认日期) >= (SELECT Value FROM systemsetup"
                        " WHERE code = '截止财务支付确认年月')"
                        " AND date(财务支付确认日期) <= date('now', 'localtime')"),
     3},
    {"review list of 财务部 (the accountant without special review)",
     kPaymentRows +
         QStringLiteral("报销单表.部门代号 = '0101' AND 同意支付 = 0 AND 上传银行日期 IS NULL"
                        " AND strftime('%Y%m', 财务支付确认日期) >= (SELECT Value FROM systemsetup"
                        " WHERE code = '截止财务支付确认年月')"),
     1},
    {"upload list, not uploaded",
     kPaymentRows +
         QStringLiteral("同意支付 = 1 AND 上传银行日期 IS NULL"
                        " AND date(审核日期) BETWEEN date('now', 'localtime', '-1 month')"
                        " AND date('now', 'localtime')"),
     3},
    {"transfer status list",
     kPaymentRows +
         QStringLiteral("date(上传银行日期) BETWEEN date('now', 'localtime', 'start of month')"
                        " AND date('now', 'localtime')"),
     3},
    {"a payment confirmed before the systemsetup month (never reviewed)",
     kPaymentRows +
         QStringLiteral("同意支付 = 0 AND strftime('%Y%m', 财务支付确认日期) < (SELECT Value FROM"
                        " systemsetup WHERE code = '截止财务支付确认年月')"),
     1},
};

// Payee accounts the lists and the simulator treat specially.
const CountCase kPayeeAccounts[] = {
    {"corporate", QStringLiteral("SELECT COUNT(*) FROM 报销银行账户表 WHERE 账户类别 = '对公'"), 2},
    {"private", QStringLiteral("SELECT COUNT(*) FROM 报销银行账户表 WHERE 账户类别 = '对私'"), 2},
    {"another category, used by a confirmed online-bank voucher",
     QStringLiteral("SELECT COUNT(*) FROM 报销单表 JOIN 报销支付确认清单 USING (凭证编号)"
                    " JOIN 报销银行账户表 ON 对方帐号 = 开户银行账号"
                    " WHERE 账户类别 NOT IN ('对公', '对私') AND 报销支付单编号 LIKE '%网上银行%'"),
     1},
    {"no 联行号, bank outside 中国银行, in a list",
     kPaymentRows +
         QStringLiteral("报销银行账户表.联行号 IS NULL AND 对方银行 NOT LIKE '%中国银行%'"
                        " AND 对方银行 NOT LIKE '%中行%'"),
     1},
    {"no 联行号 at 中国银行, in a list",
     kPaymentRows + QStringLiteral("报销银行账户表.联行号 IS NULL AND 对方银行 LIKE '%中国银行%'"),
     1},
    {"account ending 4444, approved (the simulator fails its transfer)",
     kPaymentRows +
         QStringLiteral("对方帐号 LIKE '%4444' AND 同意支付 = 1 AND 上传银行日期 IS NULL"),
     1},
    {"account ending 5555, approved (the simulator never processes it)",
     kPaymentRows +
         QStringLiteral("对方帐号 LIKE '%5555' AND 同意支付 = 1 AND 上传银行日期 IS NULL"),
     1},
    {"voucher not paid by online bank, with a confirmation row",
     QStringLiteral("SELECT COUNT(*) FROM 报销单表 JOIN 报销支付确认清单 USING (凭证编号)"
                    " WHERE 报销支付单编号 NOT LIKE '%网上银行%'"),
     1},
};

// Voucher content the detail panel and the attachment window show.
const CountCase kVoucherContent[] = {
    {"contract payment with two records, each on an existing plan",
     QStringLiteral("SELECT COUNT(*) FROM 报销单表 WHERE 报销单类型 = '合同付款' AND "
                    "报销支付单编号 IS NOT NULL"
                    " AND (SELECT COUNT(*) FROM 合同付款记录 r JOIN 合同付款计划表 p ON p.ID = "
                    "r.合同付款计划ID"
                    " WHERE r.凭证编号 = 报销单表.报销单编号 AND r.作废 = 0) = 2"),
     1},
    {"allocation voucher with rows in existing departments and an attachment",
     QStringLiteral(
         "SELECT COUNT(*) FROM 报销单表 v WHERE (v.报销类型 || '(' || v.报销单类型 || ')') LIKE "
         "'%分摊%'"
         " AND (SELECT COUNT(*) FROM 分摊单明细表 d JOIN 分摊单表 a ON d.分摊单编号 = a.分摊单编号"
         " JOIN 职能部门new o ON d.部门编号 = o.职能部门编号 WHERE a.报销单ID = v.报销单ID) >= 2"
         " AND EXISTS (SELECT 1 FROM 分摊单表附件 f WHERE f.报销单ID = v.报销单ID AND "
         "length(f.附件) > 0)"),
     1},
    {"line with tax and a taxable subject in the chart of accounts",
     QStringLiteral("SELECT COUNT(*) FROM 报销单明细 l JOIN 财务科目 s ON s.科目代号 = l.应税科目 "
                    "WHERE l.税额 > 0"),
     1},
    {"every line's subject is in the chart of accounts",
     QStringLiteral("SELECT COUNT(*) FROM 报销单明细 l JOIN 财务科目 s ON s.科目代号 = l.科目代号"
                    " HAVING COUNT(*) = (SELECT COUNT(*) FROM 报销单明细)"),
     1},
    {"every voucher's department is in the organisation",
     QStringLiteral(
         "SELECT COUNT(*) FROM 报销单表 v JOIN 职能部门new o ON o.职能部门编号 = v.部门代号"
         " HAVING COUNT(*) = (SELECT COUNT(*) FROM 报销单表)"),
     1},
    {"line attachment with a Jpg picture and its icon",
     QStringLiteral("SELECT COUNT(*) FROM 报销附件图片 WHERE 后缀 = 'Jpg' AND length(J图片) > 0 "
                    "AND length(J图标) > 0"),
     1},
    {"line attachment with a pdf file",
     QStringLiteral("SELECT COUNT(*) FROM 报销附件图片 WHERE 后缀 = 'pdf' AND length(J图片) > 0"),
     1},
    {"every paid voucher has an attachment for its electronic receipt",
     QStringLiteral(
         "SELECT COUNT(*) FROM 报销单表 v WHERE 报销单支付状态 = '银企支付' AND EXISTS (SELECT 1 "
         "FROM 报销附件 a"
         " JOIN 报销单明细 l ON a.报销单明细ID = l.ID WHERE l.报销单ID = v.报销单ID)"
         " HAVING COUNT(*) = (SELECT COUNT(*) FROM 报销单表 WHERE 报销单支付状态 = '银企支付')"),
     1},
    {"receipt row waiting for its file name",
     QStringLiteral("SELECT COUNT(*) FROM 报销电子回单 WHERE 下载 = 0 AND 回单文件名称 IS NULL"
                    " AND 电子回单名交易流水号 IS NOT NULL"),
     1},
};

// Each TEST_F gets its own fresh database, built in the member initializer before the test body
// runs, so no test sees another test's changes.
class DemoData : public ::testing::Test
{
protected:
    // Checks every case in [begin, end) with EXPECT rather than ASSERT, so one run reports all
    // shortfalls. A query that errors or returns no row reads as 0, so it fails any case with
    // atLeast 1 or more, besides the error scalar itself reports.
    static void expectCases(TempDatabase &tdb, const CountCase *begin, const CountCase *end)
    {
        for (const CountCase *c = begin; c != end; ++c)
            EXPECT_GE(tdb.scalar(c->sql).toInt(), c->atLeast) << c->name;
    }
    // The schema script runs first and the demo script after it; a failure in either is reported
    // by the constructor and not repeated here.
    TempDatabase tdb{TempDatabase::DemoData};
};

// The order of kStates also matters: the MkDemo test pairs kStates[i] with the tool's i-th label,
// so reordering or inserting entries breaks that test.
TEST_F(DemoData, EveryPaymentStateHasSeveralPayments)
{
    expectCases(tdb, std::begin(kStates), std::end(kStates));
}

// Several of these filters compare against date('now', 'localtime'), so the counts depend on the
// day the test runs as well as on the dates stored in the demo data.
TEST_F(DemoData, EveryWindowFindsRowsAtItsInitialFilters)
{
    expectCases(tdb, std::begin(kWindowDefaults), std::end(kWindowDefaults));
}

// Covers the account categories and payee cases that the lists branch on, each of which must occur
// at least once.
TEST_F(DemoData, PayeeAccountCasesArePresent)
{
    expectCases(tdb, std::begin(kPayeeAccounts), std::end(kPayeeAccounts));
}

// Covers the related rows the detail panel and attachment window join to; the "every …" cases use
// HAVING so that one unmatched row drops the count to no row at all, which reads as 0.
TEST_F(DemoData, VoucherContentCasesArePresent)
{
    expectCases(tdb, std::begin(kVoucherContent), std::end(kVoucherContent));
}

// Each settings table must hold exactly one row, and that row must match the values the simulator
// is run with.
TEST_F(DemoData, BankSettingsMatchTheSimulator)
{
    const DbRows fe = tdb.db().query(QStringLiteral("SELECT * FROM 报销报文前置机配置"));
    // ASSERT rather than EXPECT, so rows[0] is never read when the table is empty or holds more
    // than one row.
    ASSERT_EQ(fe.rows.size(), 1);
    EXPECT_EQ(field::text(fe.rows[0], QStringLiteral("前置机IP")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(field::text(fe.rows[0], QStringLiteral("前置机端口")), QStringLiteral("18461"));
    EXPECT_EQ(field::text(fe.rows[0], QStringLiteral("前置机报文接口路径")),
              QStringLiteral("/b2e/xml"));
    const DbRows term = tdb.db().query(QStringLiteral("SELECT * FROM 报销报文终端设置"));
    ASSERT_EQ(term.rows.size(), 1);
    EXPECT_EQ(field::text(term.rows[0], QStringLiteral("终端号")), QStringLiteral("E0000123"));
    EXPECT_EQ(field::text(term.rows[0], QStringLiteral("客户号")), QStringLiteral("300118765"));
    EXPECT_EQ(field::text(term.rows[0], QStringLiteral("操作员")), QStringLiteral("demo01"));
    const DbRows acc = tdb.db().query(QStringLiteral("SELECT * FROM 报销支付企业账户"));
    ASSERT_EQ(acc.rows.size(), 1);
    EXPECT_EQ(field::text(acc.rows[0], QStringLiteral("银行账号")), QStringLiteral("745866231234"));
    EXPECT_EQ(field::text(acc.rows[0], QStringLiteral("联行号")), QStringLiteral("104100000004"));
}

// The login's password check and position query, run on the demo employees.
TEST_F(DemoData, DemoUsersLogInWithTheirPositions)
{
    // positions is the number of rows the position query must return for the user; mainPositions
    // is how many of those rows have 主要岗位 set.
    struct User
    {
        const char *number;
        const char *password;
        int positions;
        int mainPositions;
    };
    const User users[] = {
        {"1001", "wjg1001", 1, 1}, // reviewer
        {"1002", "lxy1002", 3, 1}, // 出纳 (main), 会计 and 客服主管 (part-time)
        {"1003", "zw1003", 0, 0},  // has left the company: password right, no position
        {"1004", "ly1004", 1, 1},  // an earlier position was left
    };
    // Rows drop out for an employee with a 离职日期 and for a position with a 离岗日期. The inner joins
    // also drop a position whose department, position category or department category row is
    // missing.
    const QString positionQuery = QStringLiteral(
        "SELECT 员工档案.姓名, 岗位员工new.主要岗位 FROM 岗位员工new"
        " INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号"
        " INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
        " INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
        " INNER JOIN 职能部门类别 ON 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号"
        " INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
        " WHERE 岗位员工new.员工代号 = ? AND 员工档案.离职日期 IS NULL AND 岗位员工new.离岗日期 IS "
        "NULL");
    for (const User &u : users) {
        const QString number = QString::fromUtf8(u.number);
        // Exactly one employee row must match both the number and the password; a wrong password
        // gives 0, and a duplicated employee gives 2.
        EXPECT_EQ(tdb.count(QStringLiteral("员工档案"), QStringLiteral("工号 = ? AND 帐号密码 = ?"),
                            {number, QString::fromUtf8(u.password)}),
                  1)
            << u.number;
        const DbRows rows = tdb.db().query(positionQuery, {number});
        // ASSERT inside the loop ends the whole test on a failed query, so row counts are never
        // compared on an error result.
        ASSERT_TRUE(rows.ok()) << rows.error.value_or(QString()).toStdString();
        EXPECT_EQ(rows.rows.size(), u.positions) << u.number;
        // Adds one for each returned row whose 主要岗位 flag is set. For example, 1002 returns three
        // rows of which one is flagged, so mains must end at 1.
        int mains = 0;
        for (const QSqlRecord &r : rows.rows)
            mains += field::flag(r, QStringLiteral("主要岗位")) ? 1 : 0;
        EXPECT_EQ(mains, u.mainPositions) << u.number;
    }
}

// The menu permissions of this program per position: the entry's state is
// decided by the granted row with the greatest Popedom.
TEST_F(DemoData, PermissionGroupsGiveReviewerUploaderAndNothing)
{
    // For each FormName, takes the greatest Popedom among the granted group rows of the position
    // whose Memo matches the literal, then counts the entry only when that maximum is exactly 1.
    // Granted rows with Popedom 0 and 1 give 1. An entry with no granted row, or whose maximum is
    // something other than 1, gives 0.
    const QString enabled =
        QStringLiteral("SELECT COUNT(*) FROM (SELECT FormName, MAX(Popedom) AS p FROM 岗位权限设置"
                       " INNER JOIN GroupPrivilege ON 岗位权限设置.组代号 = GroupPrivilege.GroupID"
                       " WHERE 授权 = 1 AND 岗位代号 = ? AND Memo = 'Tarvessa' GROUP BY FormName) "
                       "WHERE p = 1 AND FormName = ?");
    struct Grant
    {
        const char *position;
        const char *entry;
        int enabled;
    };
    // A 0 expectation covers both cases: an entry with no granted group at all, and an entry whose
    // greatest Popedom is not 1.
    const Grant grants[] = {
        {"G0101", "支付审核", 1},
        {"G0101", "报销支付清单审核", 1},
        {"G0101", "银行支付数据上传", 0},
        {"G0102", "上传银行", 1},
        {"G0102", "银行支付数据上传", 1},
        {"G0102", "企业账户交易查询", 1},
        {"G0102", "转账交易状态查询", 1},
        {"G0102", "到账查询", 1},
        {"G0102", "电子回单查询", 1},
        {"G0102", "逐笔电子回单查询", 1},
        {"G0102", "输入操作员及密码", 1},
        {"G0102", "报销支付清单审核", 0},
        {"G0103", "报销支付清单审核", 1},
        {"G0103", "银行支付数据上传", 0}, // its bank group is not granted
    };
    for (const Grant &g : grants)
        EXPECT_EQ(tdb.scalar(enabled, {QString::fromUtf8(g.position), QString::fromUtf8(g.entry)})
                      .toInt(),
                  g.enabled)
            << g.position << " " << g.entry;
    // This position must have no permission rows at all, granted or not.
    EXPECT_EQ(tdb.count(QStringLiteral("岗位权限设置"), QStringLiteral("岗位代号 = 'G2011'")), 0);
    // Exactly one special-review row may exist for this type, department and position; a duplicate
    // fails as surely as a missing row.
    EXPECT_EQ(
        tdb.count(QStringLiteral("专项审核权限表"),
                  QStringLiteral("类型 = 'Tarvessa' AND 部门代号 = '0101' AND 岗位代号 = 'G0101'")),
        1);
}

// The department tree query: closed departments and closed parent links drop
// out, every open department appears once, and the tree is three levels deep.
TEST_F(DemoData, DepartmentTreeHasThreeLevelsAndDropsClosedEntries)
{
    // The LEFT JOIN keeps departments with no parent row, whose parent is then Null. The WHERE on
    // 上级部门new.终止日期 removes closed links, so a department whose only link is closed drops out,
    // while one with a closed link and an open link is listed once.
    const DbRows rows = tdb.db().query(QStringLiteral(
        "SELECT 职能部门new.职能部门编号, 上级部门编号 FROM 职能部门new LEFT JOIN 上级部门new"
        " ON 职能部门new.职能部门编号 = 上级部门new.职能部门编号"
        " WHERE 职能部门new.终止日期 IS NULL AND 上级部门new.终止日期 IS NULL"));
    ASSERT_TRUE(rows.ok());
    // Maps each listed department to its parent code. A root's parent reads as empty text, and the
    // depth walk below stops there.
    QHash<QString, QString> parent;
    for (const QSqlRecord &r : rows.rows) {
        const QString code = field::text(r, 0);
        // A department with two open parent links would be listed twice, which breaks the tree the
        // window builds.
        EXPECT_FALSE(parent.contains(code)) << "listed twice: " << code.toStdString();
        parent.insert(code, field::text(r, 1));
    }
    EXPECT_FALSE(parent.contains(QStringLiteral("020102")));                   // closed department
    EXPECT_EQ(parent.value(QStringLiteral("020201")), QStringLiteral("0202")); // old link closed
    // Exactly one closed link exists, so the 020201 check above is the one that shows a closed
    // link being dropped.
    EXPECT_EQ(tdb.count(QStringLiteral("上级部门new"), QStringLiteral("终止日期 IS NOT NULL")), 1);
    int deepest = 0;
    for (auto it = parent.cbegin(); it != parent.cend(); ++it) {
        // Depth counts the department itself plus each ancestor walked. The limit of 10 ends the
        // walk if parent links form a cycle.
        int depth = 1;
        // parent.value(p) returns empty text for a code that is not in the hash, which ends the
        // walk. For example, a department whose parent's parent is a root gives depth 3.
        for (QString p = it.value(); !p.isEmpty() && depth < 10; p = parent.value(p))
            ++depth;
        deepest = std::max(deepest, depth);
    }
    // At least one chain must reach three levels; deeper chains also pass.
    EXPECT_GE(deepest, 3);
}

// The stored files must open in the programs the attachment window hands
// them to: a JPEG a picture viewer decodes, a PDF whose cross-reference
// offset points at its table.
TEST_F(DemoData, StoredFilesAreSmallAndValid)
{
    // Column 0 is the file, column 1 the icon and column 2 the suffix; the loop reads them by
    // these positions.
    const DbRows pics =
        tdb.db().query(QStringLiteral("SELECT J图片, J图标, 后缀 FROM 报销附件图片"));
    // Guards against an empty table, which would let the loop below pass without checking
    // anything.
    ASSERT_FALSE(pics.isEmpty());
    for (const QSqlRecord &r : pics.rows) {
        const QByteArray content = r.value(0).toByteArray();
        // Every stored file, whatever its kind, must be under 4096 bytes.
        EXPECT_LT(content.size(), 4096);
        // Any suffix other than exactly "Jpg" is checked as a PDF, so a new suffix, or a different
        // case of "jpg", meets the PDF checks.
        if (field::text(r, 2) == QStringLiteral("Jpg")) {
            EXPECT_FALSE(QImage::fromData(content, "JPEG").isNull());
            EXPECT_FALSE(QImage::fromData(r.value(1).toByteArray(), "JPEG").isNull());
        } else {
            EXPECT_TRUE(content.startsWith("%PDF-"));
            // The anchored pattern requires the file to end with startxref, the offset digits and
            // %%EOF, each on its own line with a bare \n ending and a final newline; \r\n endings
            // do not match. Latin-1 maps each byte to one character, so the match sees the bytes
            // as they are.
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("startxref\\n(\\d+)\\n%%EOF\\n$"))
                    .match(QString::fromLatin1(content));
            ASSERT_TRUE(m.hasMatch());
            // The captured offset is a byte position in the file. With an offset of 300, bytes 300
            // to 303 must read "xref".
            EXPECT_EQ(content.mid(m.captured(1).toInt(), 4), QByteArray("xref"));
        }
    }
}

// The demo script calls the tool on the same file again and again: each run
// must start from nothing (no doubled rows, no stale tables) and report the
// same counts as the data holds.
TEST(MkDemo, RecreatesTheFileAndReportsPaymentsPerState)
{
    // The tool is looked up in the build tree, so the test needs it to be built first.
    const QString tool = testpaths::binaryDir() + QStringLiteral("/tools/mkdemo/tarvessa-mkdemo");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.sqlite"));
    QString lastOut;
    // The tool runs twice on the same file, and only the second run's output is kept. The checks
    // below therefore see what a run over an already filled file produces.
    for (int run = 0; run < 2; ++run) {
        QProcess p;
        p.start(tool, {file});
        // Allows 60 s; ASSERT stops the test if the tool hangs instead of reading the output of an
        // unfinished run.
        ASSERT_TRUE(p.waitForFinished(60000)) << tool.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        lastOut = QString::fromUtf8(p.readAllStandardOutput());
    }
    // The report must be exactly one line.
    EXPECT_EQ(lastOut.count(u'\n'), 1) << lastOut.toStdString();

    // A fresh database built from the same schema and demo scripts supplies the expected counts.
    // Its prompter is lent to a second Database that opens the tool's file.
    TempDatabase expected(TempDatabase::DemoData);
    Database db(expected.prompter());
    ASSERT_TRUE(db.openSqliteFile(file));
    // rows.first() assumes the query succeeded and returned a row.
    const int vouchers =
        db.query(QStringLiteral("SELECT COUNT(*) FROM 报销单表")).rows.first().value(0).toInt();
    EXPECT_EQ(vouchers, expected.count(QStringLiteral("报销单表")));

    // The i-th label names the state of kStates[i], so the two lists must keep the same order and
    // length.
    const QString labels[] = {QStringLiteral("待审核"),   QStringLiteral("已审核"),
                              QStringLiteral("上传成功"), QStringLiteral("上传失败"),
                              QStringLiteral("已支付"),   QStringLiteral("已退回")};
    // Six is the length of both labels and kStates.
    for (int i = 0; i < 6; ++i) {
        const QRegularExpressionMatch m =
            QRegularExpression(labels[i] + QStringLiteral(" (\\d+)")).match(lastOut);
        ASSERT_TRUE(m.hasMatch()) << labels[i].toStdString();
        // Here the reported number must equal the demo count exactly, not just reach atLeast.
        EXPECT_EQ(m.captured(1).toInt(), expected.scalar(kStates[i].sql).toInt())
            << kStates[i].name;
    }
    // The report must also give the voucher total in the form "报销单 N 张", where N is the count read
    // from the tool's own file.
    EXPECT_TRUE(lastOut.contains(QStringLiteral("报销单 %1 张").arg(vouchers)));
}

} // namespace
