// tarvessa-mkdemo <db-file> [--frontend-port N] [--sim-state FILE]
// tarvessa-mkdemo <db-file> --update-port N
//
// With --frontend-port the front-end settings row points at that loopback
// port (the demo starts the simulator on a free port first). With --sim-state
// it writes the front-end simulator's state file holding the transfers the
// demo database shows as accepted by the bank, so that their status can be
// asked and their bookings linked. --update-port only sets the port of an
// existing demo database (the simulator is started on the state file first).
//
// Deletes the file and creates the demo database in its place: the embedded
// schema, then the demo data, both compiled into this executable so it works
// from any folder. Prints one line with the number of payments per state.
#include "Database.h"
#include "Money.h"
#include "PaymentRecords.h"
#include "PaymentStateCounts.h"
#include "Prompter.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

QString resourceText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

int fail(const QString &text)
{
    std::fprintf(stderr, "tarvessa-mkdemo: %s\n", qUtf8Printable(text));
    return 1;
}

// How many status queries the simulator counts as already made for a demo
// transfer: one accepted before today has run through its transit (the
// simulator's default of two queries), so its first query shows the final
// state; one accepted today is still in transit.
int statusQueriesSoFar(const QDateTime &acceptedAt)
{
    constexpr int transitQueries = 2;
    return acceptedAt.date() < QDate::currentDate() ? transitQueries : 0;
}

// The accepted transfers of the demo database as the simulator keeps them:
// those the bank answered with acceptance, and those whose request went out
// but whose answer was never read (the bank got them all the same).
std::optional<QString> writeSimulatorState(const Database &db, const QString &file)
{
    const DbRows payer = db.query(QStringLiteral("SELECT 银行账号 FROM 报销支付企业账户"));
    const DbRows rows = db.query(QStringLiteral(
        "SELECT c.ID, c.银行交易指令, c.金额, c.上传银行日期, c.电子回单名交易流水号,"
        " v.对方帐号, v.对方单位名称, v.对方银行, v.银行转账备注, a.账户类别"
        " FROM 报销支付确认清单 c JOIN 报销单表 v ON v.凭证编号 = c.凭证编号"
        " JOIN 报销银行账户表 a ON a.开户银行账号 = v.对方帐号"
        " WHERE (c.上传银行成功 = 1 OR (c.报文返回码 IS NULL AND c.报文接收结果 = ?))"
        " AND c.银行交易指令 IS NOT NULL ORDER BY c.ID"),
        {PaymentRecords::sendingMarker()});
    if (!payer.ok() || !rows.ok())
        return payer.error.value_or(rows.error.value_or(QString()));
    const QString payerAccount = payer.rows.isEmpty() ? QString() : field::text(payer.rows.first(), 0);
    QJsonArray transfers;
    int serial = 1;
    for (const QSqlRecord &r : rows.rows) {
        const QDateTime at = field::dateTime(r, QStringLiteral("上传银行日期"));
        QString vchnum = field::text(r, QStringLiteral("电子回单名交易流水号"));
        if (vchnum.isEmpty())
            vchnum = at.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("1%1").arg(serial, 7, 10, QLatin1Char('0'));
        transfers.append(QJsonObject{
            {QStringLiteral("insid"), field::text(r, QStringLiteral("银行交易指令"))},
            {QStringLiteral("trncod"), field::text(r, QStringLiteral("账户类别")) == QStringLiteral("对公")
                                           ? QStringLiteral("b2e0009") : QStringLiteral("b2e0061")},
            {QStringLiteral("payerAccount"), payerAccount},
            {QStringLiteral("payeeAccount"), field::text(r, QStringLiteral("对方帐号"))},
            {QStringLiteral("payeeName"), field::text(r, QStringLiteral("对方单位名称"))},
            {QStringLiteral("payeeBank"), field::text(r, QStringLiteral("对方银行"))},
            {QStringLiteral("amount"), Money::fromVariant(r.value(QStringLiteral("金额"))).toText()},
            {QStringLiteral("memo"), field::text(r, QStringLiteral("银行转账备注"))},
            {QStringLiteral("acceptedAt"), at.toString(Qt::ISODate)},
            {QStringLiteral("obssid"), QStringLiteral("OBSS%1").arg(serial, 28, 10, QLatin1Char('0'))},
            {QStringLiteral("vchnum"), vchnum},
            {QStringLiteral("statusQueries"), statusQueriesSoFar(at)}
        });
        ++serial;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    out.write(QJsonDocument(QJsonObject{{QStringLiteral("version"), 1},
                                        {QStringLiteral("nextSerial"), serial},
                                        {QStringLiteral("transfers"), transfers}})
                  .toJson());
    if (!out.commit())
        return out.errorString();
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString usage =
        QStringLiteral("usage: tarvessa-mkdemo <db-file> [--frontend-port N] [--sim-state FILE]\n"
                       "       tarvessa-mkdemo <db-file> --update-port N");
    QString port;
    QString simState;
    if (args.size() < 2 || args.at(1).startsWith(u'-') || args.size() % 2 != 0)
        return fail(usage);
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--frontend-port")) {
            bool ok = false;
            const uint n = args.at(i + 1).toUInt(&ok);
            if (!ok || n == 0 || n > 65535)
                return fail(QStringLiteral("--frontend-port takes a port number, not %1").arg(args.at(i + 1)));
            port = QString::number(n);
        } else if (args.at(i) == QLatin1String("--update-port")) {
            bool ok = false;
            const uint n = args.at(i + 1).toUInt(&ok);
            if (!ok || n == 0 || n > 65535 || args.size() != 4)
                return fail(usage);
            ConsolePrompter prompter;
            Database db(prompter);
            QString error;
            if (!db.openSqliteFile(QFileInfo(args.at(1)).absoluteFilePath(), &error))
                return fail(error);
            const DbStatus s = db.exec(QStringLiteral("UPDATE 报销报文前置机配置 SET 前置机端口 = ?"),
                                       {QString::number(n)});
            return s.ok() ? 0 : fail(*s.error);
        } else if (args.at(i) == QLatin1String("--sim-state")) {
            simState = args.at(i + 1);
        } else {
            return fail(usage);
        }
    }
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();

    if (QFileInfo::exists(path) && !QFile::remove(path))
        return fail(QStringLiteral("cannot delete %1").arg(path));
    {
        QFile empty(path); // an empty file is an empty SQLite database
        if (!empty.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot create %1: %2").arg(path, empty.errorString()));
    }

    ConsolePrompter prompter;
    Database db(prompter);
    QString error;
    if (!db.openSqliteFile(path, &error))
        return fail(error);
    for (const QString &script :
         {QStringLiteral(":/mkdemo/sqlite.sql"), QStringLiteral(":/mkdemo/demo.sql")}) {
        const QString text = resourceText(script);
        if (text.isEmpty())
            return fail(QStringLiteral("missing resource %1").arg(script));
        const DbStatus s = db.runScript(text);
        if (!s.ok()) {
            // Leave no half-made demo database behind for the demo to start on.
            db.connection().close();
            QFile::remove(path);
            return fail(*s.error);
        }
    }
    if (!port.isEmpty()) {
        const DbStatus s = db.exec(QStringLiteral("UPDATE 报销报文前置机配置 SET 前置机端口 = ?"), {port});
        if (!s.ok())
            return fail(*s.error);
    }
    if (!simState.isEmpty()) {
        if (const auto e = writeSimulatorState(db, simState))
            return fail(*e);
    }
    const std::optional<PaymentStateCounts> counts = countPaymentStates(db, &error);
    if (!counts)
        return fail(error);
    QTextStream(stdout) << path << QStringLiteral("：") << counts->summary() << Qt::endl;
    return 0;
}
