/*
 * Builds the upload tests' world in a temporary SQLite database and the simulator process.
 * addApprovedPayment and addBankSettings insert rows directly. addBankSettings reads the
 * simulator's host, port and path, so the simulator must exist first. JournaledSimulator starts
 * the simulator with a journal file, and order() and received() read that file back afterwards.
 * SignedInChannel signs in while it is built. storedUpload reads back the columns an upload writes
 * on one confirmation row.
 */
#include "UploadFixture.h"

#include "Clock.h"
#include "Database.h"
#include "SignInSession.h"
#include "TempDatabase.h"
#include "UploadList.h"

#include <QFile>
#include <gtest/gtest.h>

QString refusedAccount()
{
    return QStringLiteral("6222-0000-1234");
}

QString unansweredAccount()
{
    return QStringLiteral("6217000012345678888");
}

// The voucher and its confirmation row share p.id. The row is approved (同意支付 = 1) with both
// success flags at 0, which makes it sendable. The payee account is inserted only if its number is
// not yet present, so two payments to one account add one account row. An empty interbank number
// is stored as NULL.
void addApprovedPayment(TempDatabase &t, const PaymentSpec &p)
{
    t.exec(QStringLiteral("INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门代号, 对方单位名称,"
                          " 对方银行, 对方帐号, 凭证编号, 报销支付单编号, 财务支付确认日期, 银行转账备注)"
                          " VALUES (?, ?, '费用报销', '0101', ?, ?, ?, ?, '网上银行-ZF', "
                          "'2026-11-20 10:00:00', '差旅费报销')"),
           {p.id, QStringLiteral("BX-%1").arg(p.id), p.payee, p.bank, p.account, p.voucher});
    t.exec(QStringLiteral("INSERT INTO 报销支付确认清单 (ID, 凭证编号, 金额, 同意支付, 审核日期, 审核人,"
                          " 上传银行成功, 银行支付成功) VALUES (?, ?, ?, 1, '2026-11-28 09:00:00',"
                          " '王建国', 0, 0)"),
           {p.id, p.voucher, p.amount});
    if (t.count(QStringLiteral("报销银行账户表"), QStringLiteral("开户银行账号 = ?"), {p.account}) == 0)
        t.exec(QStringLiteral("INSERT INTO 报销银行账户表 (账户类别, 开户银行账号, 开户人地址, 联行号)"
                              " VALUES (?, ?, '示例市', ?)"),
               {p.category, p.account, p.interbank.isEmpty() ? QVariant() : QVariant(p.interbank)});
}

void addBankSettings(TempDatabase &t, const SimulatorProcess *sim)
{
    t.exec(QStringLiteral("INSERT INTO 报销支付企业账户 (开户名称, 开户银行, 银行账号, 联行号) VALUES"
                          " ('示例物业管理有限公司', '中国银行示例市分行营业部', '745866231234',"
                          " '104100000004')"));
    t.exec(QStringLiteral("INSERT INTO 报销报文终端设置 (终端号, 客户号, 操作员) VALUES"
                          " ('E0000123', '300118765', 'demo01')"));
    // Without a simulator, an address where nothing listens.
    t.exec(QStringLiteral("INSERT INTO 报销报文前置机配置 (前置机IP, 前置机端口, 前置机报文接口路径)"
                          " VALUES (?, ?, ?)"),
           {sim ? sim->host() : QStringLiteral("127.0.0.1"),
            sim ? QString::number(sim->port()) : QStringLiteral("1"),
            sim ? sim->path() : QStringLiteral("/b2e/xml")});
}

// m_dir is declared before m_sim, so the temporary directory already exists when journalPath() is
// built here. The journal arguments come first, then extraArgs. A failed start is kept in
// m_started and reported as a non-fatal failure, so callers check started().
JournaledSimulator::JournaledSimulator(QStringList extraArgs)
{
    m_sim = std::make_unique<SimulatorProcess>(QStringList{QStringLiteral("--journal"),
                                                           journalPath()}
                                               << extraArgs);
    QString error;
    m_started = m_sim->start(&error);
    EXPECT_TRUE(m_started) << error.toStdString();
}

QString JournaledSimulator::journalPath() const
{
    return m_dir.filePath(QStringLiteral("received.tsv"));
}

// Returns an empty list when the journal file cannot be opened, for example before anything was
// received. Each non-empty line contributes its first tab-separated field.
QStringList JournaledSimulator::order() const
{
    QFile f(journalPath());
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines)
        out << line.section(u'\t', 0, 0);
    return out;
}

// An instruction number appearing on two journal lines counts 2, which is how a double receipt
// shows up.
QMap<QString, int> JournaledSimulator::received() const
{
    QMap<QString, int> n;
    for (const QString &insid : order())
        ++n[insid];
    return n;
}

// terminal and credentials are declared before channel, so they are set by the time the channel is
// built from them. The sign-in counts as accepted only if the answer contains B001.
SignedInChannel::SignedInChannel(const SimulatorProcess &sim, Clock &clock, int timeoutMs)
    : channel(sim.url(), terminal, credentials, clock, timeoutMs)
{
    const B2eExchange e = channel.exchange(QStringLiteral("b2e0001"),
                                           signInBody(credentials.password, clock.now()));
    signedIn = e.answer.contains(QStringLiteral("B001"));
    EXPECT_TRUE(signedIn) << e.answer.toStdString();
}

QList<UploadItem> selectAllItems(const Database &db)
{
    // Both upload-state boxes ticked: every approved payment is listed.
    const UploadFilter f{QDate(2000, 1, 1), QDate(2100, 1, 1), true, true, true, true};
    QString error;
    const std::optional<QList<UploadItem>> items = itemsTickedBySelectAll(db, f, &error);
    // A failed read is reported as a non-fatal failure and returns an empty list.
    EXPECT_TRUE(items.has_value()) << error.toStdString();
    return items.value_or(QList<UploadItem>());
}

StoredUpload storedUpload(TempDatabase &t, int id)
{
    const DbRows r = t.db().query(
        QStringLiteral("SELECT 上传银行日期, 上传银行成功, 银行交易指令, 报文返回码, 报文接收结果, 上传人"
                       " FROM 报销支付确认清单 WHERE ID = ?"),
        {id});
    StoredUpload s;
    // A failed query or a missing row returns exists = false with the defaults.
    if (!r.ok() || r.isEmpty())
        return s;
    const QSqlRecord &x = r.rows.first();
    s.exists = true;
    s.date = field::text(x, 0);
    // A NULL accepted flag is kept apart from 0 as -1.
    s.accepted = x.value(1).isNull() ? -1 : x.value(1).toInt();
    s.instruction = field::text(x, 2);
    s.code = field::text(x, 3);
    s.firstWord = field::text(x, 4);
    s.uploader = field::text(x, 5);
    return s;
}
