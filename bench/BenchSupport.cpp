/*
 * Builds the benchmarks' SQLite database and provides the small helpers they share. makeDatabase
 * replaces the file and opens it through Database. It runs the schema and demo scripts, then
 * inserts generated payments in one transaction using three prepared statements per payment, and
 * finishes with ANALYZE. databaseIn wraps makeDatabase for a folder and prints any failure on
 * standard error. The remaining helpers stand alone: tableLine formats result rows, median and
 * rotatedRounds reduce timings, peakMemoryKiB reads the kernel's high-water mark, and
 * sizesFromArguments picks the row counts to test.
 */
#include "BenchSupport.h"

#include "Database.h"
#include "Prompter.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

namespace bench {

// The source tree's path, taken from the TARVESSA_SOURCE_DIR macro when this file is compiled.
// Scripts and resources are read relative to it.
QString sourceDir()
{
    return QStringLiteral(TARVESSA_SOURCE_DIR);
}

namespace {
QString readText(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Uniform choice from a list, which must not be empty: bounded(n) yields 0 to n-1, so a list of 12
// names can give any index from 0 to 11.
QString pick(QRandomGenerator &r, const QStringList &list)
{
    return list.at(r.bounded(int(list.size())));
}
} // namespace

bool makeDatabase(const QString &path, int payments, QString *error)
{
    // Removing any earlier file and creating an empty one means the scripts run on a new file
    // rather than on an earlier run's tables.
    QFile::remove(path);
    QFile(path).open(QIODevice::WriteOnly);
    ConsolePrompter prompter{true};
    Database db(prompter);
    if (!db.openSqliteFile(path, error))
        return false;
    // The schema runs before the demo data, whose rows go into the schema's tables. The first
    // script that fails stops the build and copies its message into *error, so error must not be
    // null.
    for (const QString &script : {sourceDir() + QStringLiteral("/resources/schema/sqlite.sql"),
                                  sourceDir() + QStringLiteral("/resources/demo/demo.sql")}) {
        const DbStatus s = db.runScript(readText(script));
        if (!s.ok()) {
            *error = *s.error;
            return false;
        }
    }
    // Name parts for payees and claimants. In the banks and memos lists below, the empty entry
    // becomes SQL NULL, so about one voucher in eight (one of 8 banks) has no bank and one in five
    // (one of 5 memos) has no memo.
    const QStringList family{
        QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("赵"),
        QStringLiteral("刘"), QStringLiteral("陈"), QStringLiteral("杨"), QStringLiteral("黄"),
        QStringLiteral("周"), QStringLiteral("吴"), QStringLiteral("欧阳"), QStringLiteral("司马")};
    const QStringList given{
        QStringLiteral("丽华"), QStringLiteral("伟"), QStringLiteral("晓燕"), QStringLiteral("建军"),
        QStringLiteral("芳"), QStringLiteral("志强"), QStringLiteral("秀英"), QStringLiteral("敏"),
        QStringLiteral("海涛"), QStringLiteral("静"), QStringLiteral("文博"), QStringLiteral("子涵")};
    const QStringList companies{
        QStringLiteral("示例市绿源园林绿化有限公司"), QStringLiteral("示例市洁美清洁服务有限公司"),
        QStringLiteral("示例市安达保安服务有限公司"), QStringLiteral("示例市申通电梯工程有限公司"),
        QStringLiteral("示例市恒达建材贸易有限公司"), QStringLiteral("示例市佳和办公用品商行"),
        QStringLiteral("示例市鑫源给排水设备安装工程有限公司"), QStringLiteral("示例市明亮照明科技有限公司")};
    const QStringList banks{
        QStringLiteral("中国银行示例市东城支行"), QStringLiteral("中国建设银行示例市分行营业部"),
        QStringLiteral("招商银行示例市分行"), QStringLiteral("中国工商银行示例市南湖支行"),
        QStringLiteral("中国农业银行示例市高新技术开发区支行"), QStringLiteral("交通银行示例市城北支行"),
        QStringLiteral("示例市农村商业银行营业部"), QString()};
    const QStringList streets{
        QStringLiteral("徐汇区漕溪北路"), QStringLiteral("滨江区江南大道"), QStringLiteral("高新区科技路"),
        QStringLiteral("西湖区文三路"), QStringLiteral("经济开发区工业大道"), QStringLiteral("城北区建材市场B区")};
    const QStringList memos{
        QStringLiteral("翠湖花园上月绿化养护费"), QStringLiteral("锦江大厦电梯维保合同第2期"),
        QStringLiteral("办公用品采购"), QStringLiteral("员工差旅费报销"), QString()};
    const QStringList reviewers{QStringLiteral("王建国"), QStringLiteral("李秀英"),
                                QStringLiteral("陈晓明")};
    const QStringList departments{QStringLiteral("0101"), QStringLiteral("0102"),
                                  QStringLiteral("020101"), QStringLiteral("0202")};

    // With a fixed seed, every run with the same payment count produces the same names, accounts
    // and amounts, so timings compare like with like. Review dates still move with the current
    // date.
    QRandomGenerator r(20261213);
    const QDate today = QDate::currentDate();
    QSqlDatabase c = db.connection();
    // All inserts happen in one transaction that commits once at the end. An early return below
    // leaves that transaction uncommitted.
    c.transaction();
    // Each statement is prepared once and re-bound on every iteration with positional
    // addBindValue. The order of the bind calls below must therefore match the placeholders of
    // each INSERT.
    QSqlQuery voucher(c), confirmation(c), account(c);
    voucher.prepare(QStringLiteral(
        "INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 报销人, 对方单位名称,"
        " 对方银行, 对方帐号, 凭证编号, 报销支付单编号, 财务支付确认日期, 银行转账备注)"
        " VALUES (?, ?, '费用报销', ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    confirmation.prepare(QStringLiteral(
        "INSERT INTO 报销支付确认清单 (凭证编号, 金额, 同意支付, 审核日期, 审核人, 上传银行成功,"
        " 银行支付成功) VALUES (?, ?, 1, ?, ?, 0, 0)"));
    account.prepare(QStringLiteral(
        "INSERT INTO 报销银行账户表 (账户类别, 开户银行账号, 开户人地址, 联行号) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < payments; ++i) {
        // About one payee in three is a company (bounded(3) == 0). The rest are people, named by
        // family plus given name.
        const bool corporate = r.bounded(3) == 0;
        const QString payee = corporate ? pick(r, companies) : pick(r, family) + pick(r, given);
        // A seven-digit running number, e.g. i = 41 gives 0000042. The voucher and its
        // confirmation share JZ-0000042, and the voucher and its account row share the account
        // number, which is how the three rows of one payment match up.
        const QString number = QStringLiteral("%1").arg(i + 1, 7, 10, QLatin1Char('0'));
        // Appending the running number keeps account numbers distinct across payments. A corporate
        // number is 3100, five random digits, then the running number: random 123 and number
        // 0000042 give 3100001230000042.
        const QString accountNo =
            corporate ? QStringLiteral("3100%1%2").arg(r.bounded(100000), 5, 10, QLatin1Char('0')).arg(number)
                      : QStringLiteral("62178501%1%2").arg(r.bounded(10000), 4, 10, QLatin1Char('0')).arg(number);
        // The review falls 0 to 27 days back, between 08 and 17 o'clock (8 + bounded(10)). This
        // keeps every payment within a one-month window ending today.
        const QDate reviewed = today.addDays(-r.bounded(28));
        const QString at = QStringLiteral("%1 %2:%3:%4")
                               .arg(reviewed.toString(QStringLiteral("yyyy-MM-dd")))
                               .arg(8 + r.bounded(10), 2, 10, QLatin1Char('0'))
                               .arg(r.bounded(60), 2, 10, QLatin1Char('0'))
                               .arg(r.bounded(60), 2, 10, QLatin1Char('0'));
        const QString bank = pick(r, banks);
        // The voucher IDs are 2000000 + i, and the bind calls follow the eleven placeholders of
        // the voucher INSERT in order.
        voucher.addBindValue(2000000 + i);
        voucher.addBindValue(QStringLiteral("BX-") + number);
        voucher.addBindValue(pick(r, departments));
        voucher.addBindValue(pick(r, family) + pick(r, given));
        voucher.addBindValue(payee);
        voucher.addBindValue(bank.isEmpty() ? QVariant() : QVariant(bank));
        voucher.addBindValue(accountNo);
        voucher.addBindValue(QStringLiteral("JZ-") + number);
        voucher.addBindValue(QStringLiteral("网上银行-ZF") + number);
        voucher.addBindValue(at);
        const QString memo = pick(r, memos);
        voucher.addBindValue(memo.isEmpty() ? QVariant() : QVariant(memo));
        confirmation.addBindValue(QStringLiteral("JZ-") + number);
        // The amount is text with two decimals: 1 to 199999 whole units and 00 to 99 cents. For
        // example, 5321 and 7 give 5321.07.
        confirmation.addBindValue(QStringLiteral("%1.%2").arg(r.bounded(1, 200000))
                                      .arg(r.bounded(100), 2, 10, QLatin1Char('0')));
        confirmation.addBindValue(at);
        confirmation.addBindValue(pick(r, reviewers));
        // Only corporate accounts get an address. About a quarter of all accounts (bounded(4) ==
        // 0) get a NULL 联行号; the others get 10 followed by ten zero-padded digits.
        account.addBindValue(corporate ? QStringLiteral("对公") : QStringLiteral("对私"));
        account.addBindValue(accountNo);
        account.addBindValue(corporate ? QVariant(QStringLiteral("示例市") + pick(r, streets) +
                                                  QString::number(r.bounded(1, 999)) + u'号')
                                       : QVariant());
        account.addBindValue(r.bounded(4) == 0
                                 ? QVariant()
                                 : QVariant(QStringLiteral("10%1").arg(r.bounded(1000000000), 10, 10,
                                                                        QLatin1Char('0'))));
        // A payment's three inserts run in this order. The first one that fails ends the build
        // with the driver's message.
        for (QSqlQuery *q : {&voucher, &confirmation, &account}) {
            if (!q->exec()) {
                *error = q->lastError().text();
                return false;
            }
        }
    }
    c.commit();
    // ANALYZE after the commit gives SQLite's query planner statistics for the filled tables
    // before any query is measured.
    QSqlQuery(c).exec(QStringLiteral("ANALYZE"));
    return true;
}

QString databaseIn(const QString &folder, int payments)
{
    // This replaces any earlier bench.sqlite in the folder. An empty result tells the caller to
    // stop; the reason has already been printed.
    const QString path = folder + QStringLiteral("/bench.sqlite");
    QString error;
    if (makeDatabase(path, payments, &error))
        return path;
    QTextStream(stderr) << "cannot make the database: " << error << Qt::endl;
    return {};
}

// Cells are joined by single spaces, each padded on the left to its width. A longer cell is kept
// whole, and a missing width counts as 0. For example, widths {8, 5} with cells rows and 12 give "
// rows    12".
QString tableLine(const QStringList &cells, const QList<int> &widths)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i)
        line += (i ? QStringLiteral(" ") : QString()) + cells.at(i).rightJustified(widths.value(i));
    return line + u'\n';
}

// Sorts its own by-value copy. With an odd count it returns the middle value ({3, 1, 2} gives 2);
// with an even count it returns the mean of the middle two ({4, 1, 3, 2} gives 2.5). An empty list
// gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Reads Linux's /proc/self/status. A line "VmHWM:   123456 kB" yields 123456. Returns -1 when the
// file cannot be opened or has no such line.
qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// In each round, position k runs task (k + round) mod n. With two tasks, round 0 runs A then B and
// round 1 runs B then A, so neither task always runs second. times[t] holds task t's results in
// round order, whatever order they ran in.
QList<QList<double>> rotatedRounds(int rounds, const QList<std::function<double()>> &tasks)
{
    QList<QList<double>> times(tasks.size());
    for (int round = 0; round < rounds; ++round)
        for (qsizetype k = 0; k < tasks.size(); ++k) {
            const qsizetype t = (k + round) % tasks.size();
            times[t].append(tasks.at(t)());
        }
    return times;
}

// Each argument that parses as a positive integer becomes a size; anything else is skipped. For
// example, {"5000", "x", "-3", "200"} gives {5000, 200}. If no argument qualifies, the defaults
// are used.
QList<int> sizesFromArguments(const QStringList &args, const QList<int> &defaults)
{
    QList<int> sizes;
    for (const QString &a : args) {
        bool ok = false;
        const int n = a.toInt(&ok);
        if (ok && n > 0)
            sizes << n;
    }
    return sizes.isEmpty() ? defaults : sizes;
}

} // namespace bench
