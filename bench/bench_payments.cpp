// How long a payment list takes to load as the company's data grows, and the
// cost of writing amounts in capitals for a detail panel's total.
#include "AmountInCapitals.h"
#include "Database.h"
#include "PaymentRecords.h"
#include "Prompter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Owns a temporary folder holding a database filled with the given number of synthetic payments.
// The folder and its file are removed when the Fixture is destroyed.
struct Fixture
{
    QTemporaryDir dir;
    ConsolePrompter prompter{true};
    Database db{prompter};

    explicit Fixture(int payments)
    {
        const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
        // As in makeDatabase, an empty file is created before it is opened and the schema script
        // runs on it.
        QFile(path).open(QIODevice::WriteOnly);
        db.openSqliteFile(path);
        QFile schema(QStringLiteral(TARVESSA_SOURCE_DIR "/resources/schema/sqlite.sql"));
        schema.open(QIODevice::ReadOnly);
        db.runScript(QString::fromUtf8(schema.readAll()));
        // All inserts run inside one Transaction that is committed after the loop.
        Transaction tx(db);
        for (int i = 0; i < payments; ++i) {
            // The voucher number and the account number both come from i, so a payment's three
            // rows match on them. For example, i = 7 gives 记-000007 and 622200000007.
            const QString no = QStringLiteral("记-%1").arg(i, 6, 10, QLatin1Char('0'));
            const QString acct = QStringLiteral("6222%1").arg(i, 8, 10, QLatin1Char('0'));
            db.exec(QStringLiteral("INSERT INTO 报销单表 (报销单ID, 部门代号, 对方单位名称, 对方帐号, 凭证编号,"
                                   " 报销支付单编号, 财务支付确认日期) VALUES (?, '01', '张三', ?, ?,"
                                   " '网上银行', '2026-11-20 10:00:00')"),
                    {i + 1, acct, no});
            db.exec(QStringLiteral("INSERT INTO 报销支付确认清单 (凭证编号, 金额, 同意支付, 审核日期)"
                                   " VALUES (?, ?, 1, '2026-11-21 09:00:00')"),
                    {no, QStringLiteral("%1.25").arg(i)});
            db.exec(QStringLiteral("INSERT INTO 报销银行账户表 (开户银行账号, 账户类别) VALUES (?, ?)"),
                    {acct, i % 2 ? QStringLiteral("对公") : QStringLiteral("对私")});
        }
        tx.commit();
    }
};

// The Fixture is built once per argument, before the timed loop, so only the query is measured.
void BM_UploadListQuery(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        // Each iteration builds the query afresh: approved payments whose review day key lies
        // between the two bounds, both account categories, ordered by category, review date and
        // voucher number.
        auto rows = PaymentQuery(f.db.dialect())
                        .where(QStringLiteral("报销支付确认清单.同意支付 = 1"))
                        .where(f.db.dialect().dayKey(QStringLiteral("报销支付确认清单.审核日期")) +
                                   QStringLiteral(" BETWEEN ? AND ?"),
                               {QStringLiteral("20261101"), QStringLiteral("20261130")})
                        .accountCategories(true, true)
                        .orderBy(QStringLiteral("报销银行账户表.账户类别, 报销支付确认清单.审核日期,"
                                                " 报销单表.凭证编号"))
                        .rows(f.db);
        benchmark::DoNotOptimize(rows);
        // The rows counter shows how many rows each size returned.
        state.counters["rows"] = double(rows.size());
    }
}
// Runs with 1000 and 10000 payments, reported in milliseconds.
BENCHMARK(BM_UploadListQuery)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AmountInCapitals(benchmark::State &state)
{
    const QString amount = QStringLiteral("1234567.89");
    for (auto _ : state)
        benchmark::DoNotOptimize(AmountInCapitals(amount));
}
BENCHMARK(BM_AmountInCapitals);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Initialize takes the benchmark library's own flags out of argc and argv before the
    // registered benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
