// The account transaction run against the bank front-end simulator as a real
// process: a day of 120 bookings in three pages, linked to the payments of a
// real SQLite file.
#include "AccountTransactionRun.h"

#include "B2eChannel.h"
#include "BankSettings.h"
#include "ExchangeLog.h"
#include "FakeClock.h"
#include "GridModel.h"
#include "SessionUser.h"
#include "SimulatorProcess.h"
#include "TempDatabase.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The account the query is sent for and the payer of every simulator transfer; it also appears in
// the expected receipt file name.
const QString kPayer = QStringLiteral("745866231234");
// The day queried, used as both the start and the end of the range.
const QDate kDay(2026, 11, 30);

// Each payment becomes one row of 报销单表 and one of 报销支付确认清单 whose ID is voucherId × 10, so P1 is 10
// and P2 is 20.
struct Payment
{
    qint64 voucherId;
    QString instruction;
    QString amount;
    QString payeeAccount;
    bool bookedByBank; // the simulator holds the transfer (it is booked on kDay)
};

// P1 booked whole; P2 (payee ending 7777) booked with the id cut to 12
// characters; P3 (ending 6666) booked with 10.00 more than the payment; P4
// booked cut, and P5, never sent, ends with the same 12 characters.
const Payment kPayments[] = {
    {1, QStringLiteral("1001_AA-000001"), QStringLiteral("100.50"), QStringLiteral("62000001"), true},
    {2, QStringLiteral("1001_AA-000002"), QStringLiteral("200.00"), QStringLiteral("62007777"), true},
    {3, QStringLiteral("1001_AA-000003"), QStringLiteral("300.00"), QStringLiteral("62006666"), true},
    {4, QStringLiteral("1001_AA-000004"), QStringLiteral("400.00"), QStringLiteral("62017777"), true},
    {5, QStringLiteral("2001_AA-000004"), QStringLiteral("400.00"), QStringLiteral("62027777"), false},
};

// Builds the database rows, the simulator's state file and a running simulator process in the
// constructor; `run()` can then be called more than once against the same state.
struct Rig
{
    TempDatabase t;
    QTemporaryDir dir;
    // The fake clock records each requested wait in `waits` instead of sleeping, so the pacing can
    // be summed.
    FakeClock clock{QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0))};
    SessionUser user;
    OperatorCredentials credentials{QStringLiteral("demo01"), QString()};
    GridModel accounts;
    GridModel transactions;
    QString results;
    QString receipt;
    std::unique_ptr<SimulatorProcess> sim;

    Rig()
    {
        user.工号 = QStringLiteral("1001");
        // Both grids get their list format before rows are added; the tests read data from row 1
        // on.
        prepareListGrid(accounts, accountListFormat());
        prepareListGrid(transactions, transactionListFormat());
        // Three paying accounts: only the first is sent, all show the answer.
        for (int i = 1; i <= 3; ++i) {
            // Only row 1 feeds the query parameters (its columns 4 and 3), yet the test expects
            // all three rows to show the answer.
            const int r = accounts.addRow();
            accounts.setText(r, 3, i == 1 ? kPayer : QStringLiteral("99990000%1").arg(i));
            accounts.setText(r, 4, QStringLiteral("104100000004"));
        }
        QJsonArray transfers;
        for (const Payment &p : kPayments) {
            // Zero-padded to six digits: voucher 1 becomes "AA-000001".
            const QString voucher = QStringLiteral("AA-%1").arg(p.voucherId, 6, 10, QLatin1Char('0'));
            t.exec(QStringLiteral("INSERT INTO 报销单表 (报销单ID, 凭证编号, 对方帐号) VALUES (?, ?, ?)"),
                   {p.voucherId, voucher, p.payeeAccount});
            // Every payment is uploaded on 2026-11-30 10:05:00 as accepted; the cut-id row's
            // Uploaded column is expected to show "2026-11-30 10:05".
            t.exec(QStringLiteral("INSERT INTO 报销支付确认清单 (ID, 凭证编号, 金额, 上传银行日期,"
                                  " 上传银行成功, 银行交易指令, 单位, 银行, 卡号)"
                                  " VALUES (?, ?, ?, '2026-11-30 10:05:00', 1, ?, ?, '招商银行', ?)"),
                   {p.voucherId * 10, voucher, p.amount, p.instruction,
                    QStringLiteral("收款人%1").arg(p.voucherId), p.payeeAccount});
            // P5 is left out of the simulator, so the bank never books it. Its id's last 12
            // characters, "01_AA-000004", still equal P4's.
            if (p.bookedByBank)
                transfers.append(QJsonObject{
                    {QStringLiteral("insid"), p.instruction},
                    {QStringLiteral("trncod"), QStringLiteral("b2e0061")},
                    {QStringLiteral("payerAccount"), kPayer},
                    {QStringLiteral("payeeAccount"), p.payeeAccount},
                    {QStringLiteral("payeeName"), QStringLiteral("收款人")},
                    {QStringLiteral("payeeBank"), QStringLiteral("招商银行")},
                    {QStringLiteral("amount"), p.amount},
                    {QStringLiteral("memo"), QStringLiteral("报销款")},
                    {QStringLiteral("acceptedAt"), QStringLiteral("2026-11-30T10:0%1:00").arg(p.voucherId)},
                    {QStringLiteral("obssid"), QStringLiteral("OBSS%1").arg(p.voucherId, 28, 10, QLatin1Char('0'))},
                    {QStringLiteral("vchnum"), QStringLiteral("V%1").arg(p.voucherId)},
                    {QStringLiteral("statusQueries"), 9}});
        }
        // Voucher 1 has two attachments (IDs 9 and 7) on its line; voucher 2 none.
        t.exec(QStringLiteral("INSERT INTO 报销单明细 (ID, 报销单ID) VALUES (11, 1), (21, 2)"));
        // Both attachments hang on detail 11 of voucher 1; the test expects V1's receipt row at
        // attachment 7, not 9.
        t.exec(QStringLiteral("INSERT INTO 报销附件 (id, 报销单明细ID) VALUES (9, 11), (7, 11)"));
        // Receipt rows already there: one waiting for its file, one fetched,
        // one with a file name already.
        t.exec(QStringLiteral("INSERT INTO 报销电子回单 (电子回单名交易流水号, 附件ID, 下载, 回单文件名称)"
                              " VALUES ('OLD1', 1, 0, NULL), ('OLD2', 2, 1, NULL), ('OLD3', 3, 0, 'EARLIER.zip')"));

        // The simulator reads its transfers from this file via `--state`.
        const QString state = dir.filePath(QStringLiteral("state.json"));
        QFile f(state);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("version"), 1},
                                          {QStringLiteral("nextSerial"), 100},
                                          {QStringLiteral("transfers"), transfers}})
                    .toJson());
        f.close();
        // 116 bookings the company did not instruct + 4 transfers = 120.
        sim = std::make_unique<SimulatorProcess>(QStringList{
            QStringLiteral("--no-signin-check"), QStringLiteral("--extra"), QStringLiteral("116"),
            QStringLiteral("--state"), state});
        QString error;
        EXPECT_TRUE(sim->start(&error)) << error.toStdString();
    }

    // One run of the query for kDay.
    AccountTransactionRun run()
    {
        // Resetting the transaction grid and the results lets a second run start from an empty
        // list.
        prepareListGrid(transactions, transactionListFormat());
        results.clear();
        // The second callback collects the result lines and the third keeps the receipt file name;
        // the others are ignored.
        RunTexts texts{[](const QString &) {}, [this](const QString &l) { results += l; },
                       [this](const QString &r) { receipt = r; }, [](const QString &) {}};
        AccountTransactionRun r(t.db(), user, clock, accounts, transactions, texts);
        // The parameters are read when the run asks for them, from row 1 of the accounts grid,
        // with kDay as both ends of the range.
        r.setParams([this] {
            return AccountQueryParams{accounts.text(1, 4), accounts.text(1, 3),
                                      QStringLiteral("2002"), kDay, kDay};
        });
        B2eChannel channel(sim->url(), TerminalConfig{QStringLiteral("E0000123"), QStringLiteral("300118765")},
                           credentials, clock);
        // The exchange log writes under the temporary folder, stamped with the fake clock's time.
        ExchangeLog log(dir.filePath(QStringLiteral("program")), clock);
        r.RunAccountQuery(channel, log);
        return r;
    }

    // Looks for a booking serial among the data rows, returning -1 when it is absent.
    int rowOfSerial(const QString &vchnum) const
    {
        for (int r = 1; r < transactions.rows(); ++r)
            if (transactions.text(r, txcol::Serial) == vchnum)
                return r;
        return -1;
    }
};

} // namespace

TEST(AccountTransactionRun, PagesLinksAndReceiptRowsOfADayOf120Bookings)
{
    Rig rig;
    const AccountTransactionRun run = rig.run();

    // Three requests, five seconds or more apart on the clock.
    EXPECT_EQ(run.pagesSent(), 3);
    // Three pages take two waits of 5000 ms each, 10000 in total; the first request does not wait.
    int waited = 0;
    for (int ms : rig.clock.waits)
        waited += ms;
    EXPECT_EQ(waited, 2 * 5000);
    EXPECT_TRUE(run.receiptQuerySent());
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(rig.accounts.text(r, 5).left(4), QStringLiteral("B001")) << r;
        EXPECT_EQ(rig.accounts.text(r, 6), QStringLiteral("120")) << r; // 50 + 50 + 20
        EXPECT_EQ(rig.accounts.text(r, 7), QStringLiteral("120")) << r;
    }
    // One header row plus 120 bookings.
    ASSERT_EQ(rig.transactions.rows(), 121);

    // Linked rows show the payment; unlinked ones the bank's counterparty.
    struct RowCase { const char *why; QString vchnum; QString linked; QString voucher; QString amount; QString id; };
    // V3 was booked at 310.00 against a 300.00 payment, so it is left unlinked. V4's cut id
    // "01_AA-000004" matches both P4 and P5, so it is left unlinked too.
    const RowCase rows[] = {
        {"whole id", QStringLiteral("V1"), QStringLiteral("已关联报销单"), QStringLiteral("AA-000001"), QStringLiteral("100.50"), QStringLiteral("10")},
        {"cut id", QStringLiteral("V2"), QStringLiteral("已关联报销单"), QStringLiteral("AA-000002"), QStringLiteral("200.00"), QStringLiteral("20")},
        {"amount differs", QStringLiteral("V3"), QStringLiteral("未关联报销单"), QString(), QStringLiteral("310.00"), QString()},
        {"two payments", QStringLiteral("V4"), QStringLiteral("未关联报销单"), QString(), QStringLiteral("400.00"), QString()},
    };
    for (const RowCase &c : rows) {
        const int r = rig.rowOfSerial(c.vchnum);
        ASSERT_GT(r, 0) << c.why;
        EXPECT_EQ(rig.transactions.text(r, txcol::Linked), c.linked) << c.why;
        EXPECT_EQ(rig.transactions.text(r, txcol::Voucher), c.voucher) << c.why;
        EXPECT_EQ(rig.transactions.text(r, txcol::Amount), c.amount) << c.why;
        EXPECT_EQ(rig.transactions.text(r, txcol::PaymentId), c.id) << c.why;
    }
    const int cut = rig.rowOfSerial(QStringLiteral("V2"));
    // The instruction column shows the id as the bank booked it, cut to 12 characters, not the
    // payment's full "1001_AA-000002".
    EXPECT_EQ(rig.transactions.text(cut, txcol::Instruction), QStringLiteral("01_AA-000002"));
    EXPECT_EQ(rig.transactions.text(cut, txcol::Uploaded), QStringLiteral("2026-11-30 10:05"));
    EXPECT_EQ(rig.transactions.text(cut, txcol::Payee), QStringLiteral("收款人2"));
    EXPECT_TRUE(rig.results.contains(QStringLiteral("交易流水号【V3】未关联：金额不符"))) << rig.results.toStdString();
    EXPECT_TRUE(rig.results.contains(QStringLiteral("交易流水号【V4】未关联：匹配多笔报销支付"))) << rig.results.toStdString();

    // A booking without instruction id: cols 1 to 5, 7 and 10 empty.
    int withoutId = -1;
    // Takes the first booking whose instruction column is empty.
    for (int r = 1; r < rig.transactions.rows() && withoutId < 0; ++r)
        if (rig.transactions.text(r, txcol::Instruction).isEmpty())
            withoutId = r;
    ASSERT_GT(withoutId, 0);
    for (int c : {1, 2, 3, 4, 5, 7, 10})
        EXPECT_TRUE(rig.transactions.text(withoutId, c).isEmpty()) << c;
    EXPECT_EQ(rig.transactions.text(withoutId, txcol::Linked), QStringLiteral("未关联报销单"));

    // Payments and vouchers: only the two linked ones are paid.
    EXPECT_EQ(rig.t.count(QStringLiteral("报销支付确认清单"), QStringLiteral("银行支付成功 = 1")), 2);
    // P2's row (ID 20) takes its paid date from the transfer's acceptedAt (10:02 for voucher 2),
    // its serial "V2", the cut id and state B001.
    EXPECT_EQ(rig.t.count(QStringLiteral("报销支付确认清单"),
                          QStringLiteral("ID = 20 AND 银行支付日期 = '2026-11-30 10:02:00'"
                                         " AND 电子回单名交易流水号 = 'V2' AND 转账指令后12位 = '01_AA-000002'"
                                         " AND 银行处理状态 = 'B001'")),
              1);
    EXPECT_EQ(rig.t.count(QStringLiteral("报销单表"), QStringLiteral("报销单支付状态 = '银企支付'")), 2);

    // One receipt row for V1 at attachment 7; none for V2 (no attachment).
    EXPECT_EQ(rig.t.count(QStringLiteral("报销电子回单"), QStringLiteral("电子回单名交易流水号 = 'V1' AND 附件ID = 7")), 1);
    EXPECT_EQ(rig.t.count(QStringLiteral("报销电子回单"), QStringLiteral("电子回单名交易流水号 = 'V2'")), 0);
    // The day's file name went into the waiting rows only.
    const QString file = QStringLiteral("EBR_745866231234_20261130.zip");
    EXPECT_EQ(rig.receipt, file);
    // OLD1, which was waiting with no name, and V1's new row; OLD2 (already fetched) and OLD3
    // (already named) are left as they were.
    EXPECT_EQ(rig.t.count(QStringLiteral("报销电子回单"), QStringLiteral("回单文件名称 = ?"), {file}), 2); // OLD1, V1
    EXPECT_TRUE(rig.t.scalar(QStringLiteral("SELECT 回单文件名称 FROM 报销电子回单 WHERE 电子回单名交易流水号 = 'OLD2'"))
                    .isNull());
    EXPECT_EQ(rig.t.scalar(QStringLiteral("SELECT 回单文件名称 FROM 报销电子回单 WHERE 电子回单名交易流水号 = 'OLD3'")).toString(),
              QStringLiteral("EARLIER.zip"));

    // A second run links the same rows again and adds no receipt row.
    rig.clock.waits.clear();
    const int receiptRows = rig.t.count(QStringLiteral("报销电子回单"));
    // Relinking must add no receipt row and mark no further payment paid.
    rig.run();
    EXPECT_EQ(rig.t.count(QStringLiteral("报销电子回单")), receiptRows);
    EXPECT_EQ(rig.t.count(QStringLiteral("报销支付确认清单"), QStringLiteral("银行支付成功 = 1")), 2);
}

TEST(AccountTransactionRun, ADayWithoutBookingsSendsNoReceiptQuery)
{
    Rig rig;
    // The row's account column is set to kPayer.
    rig.accounts.setText(1, 3, kPayer);
    AccountTransactionRun r(rig.t.db(), rig.user, rig.clock, rig.accounts, rig.transactions,
                            RunTexts{[](const QString &) {}, [](const QString &) {},
                                     [](const QString &) {}, [](const QString &) {}});
    // The end day lies before the start day; the simulator answers this with no records.
    r.setParams([] {
        // A range the front-end answers without any record.
        return AccountQueryParams{QString(), kPayer, QStringLiteral("2002"), kDay, kDay.addDays(-1)};
    });
    B2eChannel channel(rig.sim->url(), TerminalConfig{QStringLiteral("E0000123"), QStringLiteral("300118765")},
                       rig.credentials, rig.clock);
    ExchangeLog log(rig.dir.filePath(QStringLiteral("program")), rig.clock);
    r.RunAccountQuery(channel, log);
    // A single empty page: no further page and no receipt query are sent, and the grid keeps only
    // its header.
    EXPECT_EQ(r.pagesSent(), 1);
    EXPECT_FALSE(r.receiptQuerySent());
    EXPECT_EQ(rig.transactions.rows(), 1);
    EXPECT_TRUE(rig.accounts.text(1, 5).startsWith(QStringLiteral("B040"))) << rig.accounts.text(1, 5).toStdString();
}

TEST(AccountTransactionRun, AmountBoundIsTheListedSumPlusTheMargin)
{
    struct Case { QStringList amounts; QString bound; };
    // The bound is the sum of the readable amounts plus 9999999.99. 1000.25 + 200.25 = 1200.50
    // gives 10001200.49. "12.5元" counts as 12.50 while empty and "abc" add nothing, giving
    // 10000012.49. An empty list gives the margin alone.
    const Case cases[] = {
        {{QStringLiteral("1000.25"), QStringLiteral("200.25")}, QStringLiteral("10001200.49")},
        {{QStringLiteral("12.5元"), QString(), QStringLiteral("abc")}, QStringLiteral("10000012.49")},
        {{}, QStringLiteral("9999999.99")},
    };
    TempDatabase t;
    SessionUser user;
    FakeClock clock;
    for (const Case &c : cases) {
        GridModel accounts;
        GridModel transactions;
        prepareListGrid(transactions, transactionListFormat());
        for (const QString &a : c.amounts)
            transactions.setText(transactions.addRow(), txcol::Amount, a);
        // Only the transaction grid's amounts matter here; the accounts grid and the text
        // callbacks stay empty.
        AccountTransactionRun r(t.db(), user, clock, accounts, transactions, {});
        EXPECT_EQ(r.amountBound().toText(), c.bound);
    }
}
