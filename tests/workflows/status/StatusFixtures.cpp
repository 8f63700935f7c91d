/*
 * Builds the database rows, simulator state and window steps the transfer status tests share. A
 * FollowUpRig holds the database, user, credentials, clock and log folder, and context() hands
 * them to a window. Tests insert payments and, for bank runs, the front-end settings pointing at
 * the simulator's port. They then build the window, call listDecember, and optionally runBank.
 * column, tickedRows and logRecords read back what the grid and the day's log hold.
 */
#include "StatusFixtures.h"

#include "GridModel.h"
#include "GridView.h"
#include "ListMarks.h"
#include "SignInSession.h"

#include <QDateEdit>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTest>
#include <gtest/gtest.h>

// The department and payee account are inserted only when absent, so many specs can share them.
// The voucher id drives every number: id 7 gives BX-7, JZ-7, 网上银行-7 and, unless the spec sets a
// valid instruction, "1002_JZ-7". The confirmation row is always approved with a fixed review
// date. Its ID is looked up by voucher number, so each voucherId should be used once per database.
qint64 insertPayment(TempDatabase &t, const PaymentSpec &p)
{
    if (t.count(QStringLiteral("职能部门new")) == 0)
        t.exec(
            QStringLiteral("INSERT INTO 职能部门new(职能部门编号, 职能部门名称, 职能部门类别代号)"
                           " VALUES ('0101', '财务部', '01')"));
    if (t.count(QStringLiteral("报销银行账户表"), QStringLiteral("开户银行账号 = ?"),
                {p.account}) == 0)
        t.exec(
            QStringLiteral("INSERT INTO 报销银行账户表(账户类别, 开户银行账号) VALUES ('对私', ?)"),
            {p.account});
    const QString id = QString::number(p.voucherId);
    t.exec(QStringLiteral(
               "INSERT INTO 报销单表(报销单ID, 报销单编号, 报销单类型, 部门代号, 报销类型,"
               " 对方单位名称, 对方银行, 对方帐号, 凭证编号, 报销支付单编号, 财务支付确认日期)"
               " VALUES (?, ?, ?, '0101', '日常报销', ?, '示例银行', ?, ?, ?,"
               " '2026-11-20 10:00:00')"),
           {p.voucherId, QStringLiteral("BX-") + id, p.type, QStringLiteral("收款人") + id,
            p.account, QStringLiteral("JZ-") + id, QStringLiteral("网上银行-") + id});
    const QVariant instruction =
        p.instruction.isValid() ? p.instruction : QVariant(QStringLiteral("1002_JZ-") + id);
    t.exec(QStringLiteral(
               "INSERT INTO 报销支付确认清单(凭证编号, 金额, 同意支付, 审核日期, 上传银行日期,"
               " 上传银行成功, 银行交易指令, 报文返回码, 报文接收结果, 上传人, 银行处理状态,"
               " 银行处理结果, 银行支付日期, 银行支付成功) VALUES (?, ?, 1,"
               " '2026-11-25 10:00:00', ?, ?, ?, ?, ?, '1002 李秀英', ?, ?, ?, ?)"),
           {QStringLiteral("JZ-") + id, p.amount, p.uploadedAt, p.accepted, instruction,
            p.returnCode, p.answer, p.state, p.result, p.paidAt, p.paid});
    return t
        .scalar(QStringLiteral("SELECT ID FROM 报销支付确认清单 WHERE 凭证编号 = ?"),
                {QStringLiteral("JZ-") + id})
        .toLongLong();
}

// A payment whose upload was sent but not accepted: accepted 0, no return code, and an answer
// saying no reply came. All other fields keep PaymentSpec's defaults.
PaymentSpec unconfirmed(int voucherId)
{
    PaymentSpec p;
    p.voucherId = voucherId;
    p.accepted = 0;
    p.returnCode = QVariant();
    p.answer = QStringLiteral("已发送，未收到应答");
    return p;
}

// insid takes the same "1002_JZ-n" form insertPayment gives instructions, so the simulator's
// transfers match stored payments. obssid is "OBSS" plus 28 zeros, 32 characters in all.
QJsonObject simTransfer(const QString &insid, const QString &payeeAccount, int statusQueries)
{
    return QJsonObject{{QStringLiteral("insid"), insid},
                       {QStringLiteral("trncod"), QStringLiteral("b2e0061")},
                       {QStringLiteral("payerAccount"), QStringLiteral("745866231234")},
                       {QStringLiteral("payeeAccount"), payeeAccount},
                       {QStringLiteral("payeeName"), QStringLiteral("收款人")},
                       {QStringLiteral("payeeBank"), QStringLiteral("示例银行")},
                       {QStringLiteral("amount"), QStringLiteral("100.00")},
                       {QStringLiteral("memo"), QString()},
                       {QStringLiteral("acceptedAt"), QStringLiteral("2026-12-01T09:00:00")},
                       {QStringLiteral("obssid"), QStringLiteral("OBSS") + QString(28, u'0')},
                       {QStringLiteral("vchnum"), QString()},
                       {QStringLiteral("statusQueries"), statusQueries}};
}

// Overwrites sim-state.json in the folder. A failed open is only a non-fatal expectation, and the
// path is returned either way.
QString writeSimState(const QString &folder, const QJsonArray &transfers)
{
    const QString path = folder + QStringLiteral("/sim-state.json");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("version"), 1},
                                      {QStringLiteral("nextSerial"), 100},
                                      {QStringLiteral("transfers"), transfers}})
                .toJson());
    return path;
}

// The port is stored as text; the terminal settings are fixed values.
void insertBankSettings(TempDatabase &t, quint16 port)
{
    t.exec(QStringLiteral("INSERT INTO 报销报文前置机配置(前置机IP, 前置机端口, 前置机报文接口路径)"
                          " VALUES ('127.0.0.1', ?, '/b2e/xml')"),
           {QString::number(port)});
    t.exec(QStringLiteral("INSERT INTO 报销报文终端设置(终端号, 客户号, 操作员)"
                          " VALUES ('E0000123', '300118765', 'demo01')"));
}

// The user belongs to department 0101, the same department insertPayment creates.
FollowUpRig::FollowUpRig()
{
    user.工号 = QStringLiteral("1002");
    user.姓名 = QStringLiteral("李秀英");
    user.职能部门编号 = QStringLiteral("0101");
    user.职能部门名称 = QStringLiteral("财务部");
    user.岗位名称 = QStringLiteral("出纳");
    credentials.password = QStringLiteral("Demo2026");
}

// The credential callback does nothing; the remaining arguments are fixed here.
FollowUpContext FollowUpRig::context()
{
    return FollowUpContext{t.db(),
                           user,
                           credentials,
                           t.prompter(),
                           clock,
                           logDir.path(),
                           [](OperatorCredentials &) {},
                           nullptr,
                           5000};
}

// Calls the list action directly rather than clicking, after setting the range to all of December.
void listDecember(TransferFollowUpWindow &w)
{
    w.startDate()->setDate(QDate(2026, 12, 1));
    w.endDate()->setDate(QDate(2026, 12, 31));
    w.listButtonAction();
}

// The first Yes answers the action button's question, and the second answers the start question
// once sign-in has finished. Sign-in is polled for up to ten seconds, and on failure the sign-in
// box text is printed. A failed ASSERT here ends only this helper, not the calling test.
void runBank(TransferFollowUpWindow &w, ScriptedPrompter &prompter)
{
    prompter.answer({true});
    w.actionButton()->click();
    ASSERT_TRUE(w.processingPanel()->isVisible());
    w.processingPanel()->signInButton()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.session().state() == SignInState::SignedIn; }, 10000))
        << w.processingPanel()->signInBox()->text().toStdString();
    prompter.answer({true});
    w.processingPanel()->startButton()->click();
}

// Row r is model row r - 1, because grid row 0 is the header.
void clickCell(TransferFollowUpWindow &w, int row, int col)
{
    GridView *v = w.gridView();
    const QModelIndex index = w.grid()->index(row - 1, col);
    v->scrollTo(index);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(index).center());
}

QStringList column(const GridModel &g, int col)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        out << g.text(r, col);
    return out;
}

QList<int> tickedRows(const GridModel &g)
{
    QList<int> out;
    for (int r = 1; r < g.rows(); ++r)
        if (marks::isTicked(g, r))
            out << r;
    return out;
}

// A missing file gives an empty list. The log is decoded as GBK and split on the 返回时间： marker with
// empty pieces dropped, so a file that starts with the marker yields one record per marker; two
// runs of two transfers give four.
QStringList logRecords(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder gbk("GBK");
    const QString text = gbk(f.readAll());
    QStringList records = text.split(QStringLiteral("返回时间："), Qt::SkipEmptyParts);
    return records;
}
