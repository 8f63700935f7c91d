// The request texts as the bank's front-end must receive them, written here
// line by line from the message layouts (not from the program's output), with
// the clock fixed at 2026-12-01 09:30:00.
#include "AccountTransactionQuery.h"
#include "ArrivalQuery.h"
#include "B2eMessage.h"
#include "ExchangeLog.h"
#include "FakeClock.h"
#include "Money.h"
#include "QtPrinters.h"
#include "ReceiptQuery.h"
#include "ScriptedFrontEnd.h"
#include "SignInSession.h"
#include "TempDatabase.h"
#include "TransferStatusQuery.h"
#include "TransferSubmission.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Lines joined with CR LF after every line, the last one included.
QString crlfLines(std::initializer_list<const char *> lines)
{
    // Appends CR LF after every line, with no special last line; an empty list gives an empty
    // string.
    QString s;
    for (const char *l : lines)
        s += QString::fromUtf8(l) + QStringLiteral("\r\n");
    return s;
}

QString head(const char *trncod)
{
    // The code is used twice: as the trncod value and inside the outer trn-<code>-rq element name.
    const QString code = QString::fromUtf8(trncod);
    // The fixed envelope values match the Fixture: termid and custid from its TerminalConfig,
    // cusopr from its credentials. trnid 261201093000 is the clock's 2026-12-01 09:30:00 as
    // yyMMddhhmmss, as TrnidFollowsTheSecond confirms.
    return crlfLines({R"(<?xml version="1.0" encoding="UTF-8"?>)",
                      R"(<bocb2e version="120" locale="zh_CN">)", "<head>",
                      "  <termid>E0000123</termid>", "  <trnid>261201093000</trnid>",
                      "  <custid>300118765</custid>", "  <cusopr>demo01</cusopr>"}) +
           QStringLiteral("  <trncod>") + code +
           QStringLiteral("</trncod>\r\n</head>\r\n<trans>\r\n") + QStringLiteral("  <trn-") +
           code + QStringLiteral("-rq>\r\n");
}

QString tail(const char *trncod)
{
    // Closes exactly what head opened, so every expected text is head, then the inner lines, then
    // tail, with CR LF after each line.
    return QStringLiteral("  </trn-") + QString::fromUtf8(trncod) +
           QStringLiteral("-rq>\r\n</trans>\r\n</bocb2e>\r\n");
}

// Members are built in declaration order. The clock and logDir must come before log, and the
// credentials and clock before the channel, because those later members take them in their
// initializers.
struct Fixture
{
    // A fixed clock makes trnid, custdt, trfdate and the receipt insid come out the same on every
    // run.
    FakeClock clock{QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0))};
    // The password appears verbatim as oprpwd in the sign-in request.
    OperatorCredentials credentials{QStringLiteral("demo01"), QStringLiteral("Demo2026")};
    TempDatabase db;
    QTemporaryDir logDir;
    // The log writes into the temporary directory, which goes away with the Fixture.
    ExchangeLog log{logDir.path(), clock};
    // Nothing listens: the request is built and sent, the answer is empty.
    B2eChannel channel{QStringLiteral("http://127.0.0.1:%1/b2e/xml").arg(closedLoopbackPort()),
                       TerminalConfig{QStringLiteral("E0000123"), QStringLiteral("300118765")},
                       credentials, clock, 5000};

    Fixture()
    {
        // The only paying account. Its 联行号, 银行账号 and 开户名称 become fribkn, actacn and actnam in both
        // transfer requests.
        db.exec(
            QStringLiteral("INSERT INTO 报销支付企业账户 (开户名称, 开户银行, 银行账号, 联行号) "
                           "VALUES ('示例物业管理有限公司', '中国银行示例市分行营业部', "
                           "'745866231234', '104100000004')"));
        // A detail line for voucher 7, which is privatePayment's voucherId. Its 摘要 holds CR LF,
        // which the expected furinfo 差旅费住宿 shows removed. The text is bound as a parameter, so the
        // CR LF reaches the table unchanged.
        db.exec(QStringLiteral("INSERT INTO 报销单明细 (报销单ID, 科目代号, 摘要, 金额, 税额) "
                               "VALUES (7, '6601', ?, 12.5, 0)"),
                {QStringLiteral("差旅费\r\n住宿")});
    }
};

// The 对私 category selects b2e0061. The payee name carries &, < and > to check escaping, and the
// bank name contains 中国银行, which gives bocflag 1.
TransferPayment privatePayment()
{
    TransferPayment p;
    p.accountCategory = QStringLiteral("对私");
    // Eighteen characters; only the last twelve, 120100000017, go into insid after "1001_".
    p.voucherNumber = QStringLiteral("JZ2026120100000017");
    p.payeeName = QStringLiteral("张三&李四<家>");
    p.payeeBank = QStringLiteral("中国银行示例支行");
    p.payeeAccount = QStringLiteral("6217000011112222");
    p.payeeAddress = QStringLiteral("示例路1号");
    // Sent as 12.50: padded to two decimals.
    p.amountText = QStringLiteral("12.5");
    // Links the payment to the Fixture's detail line, whose 摘要 becomes furinfo because memo is
    // left empty.
    p.voucherId = QStringLiteral("7");
    return p;
}

// The 对公 category selects b2e0009. The four-character voucher number is shorter than twelve and
// goes into insid whole. payeeInterbank fills toibkn, and "0.00" is sent as written.
TransferPayment corporatePayment()
{
    TransferPayment p;
    p.accountCategory = QStringLiteral("对公");
    p.voucherNumber = QStringLiteral("0017");
    p.payeeName = QStringLiteral("示例建材有限公司");
    p.payeeBank = QStringLiteral("工商银行示例支行");
    p.payeeAccount = QStringLiteral("1202000011113333");
    p.payeeInterbank = QStringLiteral("102100000011");
    p.payeeAddress = QStringLiteral("建设路8号");
    p.amountText = QStringLiteral("0.00");
    // Voucher 8 has no detail line, so furinfo comes from this memo, leading and trailing spaces
    // kept.
    p.memo = QStringLiteral("  合同款 ");
    p.voucherId = QStringLiteral("8");
    return p;
}

QString request(const std::optional<TransferOutcome> &o)
{
    // "(stopped)" stands for a run that returned no outcome; no expected text equals it, so a stop
    // shows up as a plain mismatch.
    return o ? o->exchange.request : QStringLiteral("(stopped)");
}

struct RequestCase
{
    const char *name;
    // Run against a fresh Fixture; returns the request text the code produced.
    std::function<QString(Fixture &)> build;
    QString expected;
};

const QList<RequestCase> &requestCases()
{
    // Built once, on first call, and handed to ValuesIn.
    static const QList<RequestCase> cases = {
        {"SignIn",
         [](Fixture &f) {
             // Sign-in is built straight from the channel, without sending. custdt is the clock as
             // yyyyMMddhhmmss.
             return f.channel.build(QStringLiteral("b2e0001"),
                                    signInBody(f.credentials.password, f.clock.now()));
         },
         head("b2e0001") +
             crlfLines({"    <b2e0001-rq>", "      <custdt>20261201093000</custdt>",
                        "      <oprpwd>Demo2026</oprpwd>", "    </b2e0001-rq>"}) +
             tail("b2e0001")},
        // Private transfer: the payee name's "&", "<", ">" as entities; the
        // memo from the first line's 摘要 without its CR LF; bocflag "1" for a
        // 中国银行 payee; the last 12 characters of the voucher number.
        {"PrivateTransfer",
         [](Fixture &f) {
             // Goes the full submission path against a port where nothing listens. The request is
             // built and the answer is empty, and only the request text is compared.
             return request(SubmitTransfer(f.channel, f.db.db(), f.db.prompter(), f.log,
                                           QStringLiteral("1001"), privatePayment()));
         },
         head("b2e0061") +
             crlfLines({"    <transtype></transtype>",
                        "    <b2e0061-rq>",
                        "      <insid>1001_120100000017</insid>",
                        "      <obssid></obssid>",
                        "      <fractn>",
                        "        <fribkn>104100000004</fribkn>",
                        "        <actacn>745866231234</actacn>",
                        "        <actnam>示例物业管理有限公司</actnam>",
                        "      </fractn>",
                        "      <toactn>",
                        "        <toibkn></toibkn>",
                        "        <acttyp></acttyp>",
                        "        <actacn>6217000011112222</actacn>",
                        "        <toname>张三&amp;李四&lt;家&gt;</toname>",
                        "        <tobknm>中国银行示例支行</tobknm>",
                        "        <toaddr>示例路1号</toaddr>",
                        "        <email></email>",
                        "      </toactn>",
                        "      <trnamt>12.50</trnamt>",
                        "      <trncur>CNY</trncur>",
                        "      <priolv>0</priolv>",
                        "      <cuspriolv>0</cuspriolv>",
                        "      <furinfo>差旅费住宿</furinfo>",
                        "      <trfdate>20261201</trfdate>",
                        "      <trftime></trftime>",
                        "      <comacn></comacn>",
                        "      <bocflag>1</bocflag>",
                        "    </b2e0061-rq>"}) +
             tail("b2e0061")},
        // Corporate transfer: no acttyp, cuspriolv, bocflag; address before
        // bank; a short voucher number whole; the memo untrimmed; "0.00".
        {"CorporateTransfer",
         [](Fixture &f) {
             return request(SubmitTransfer(f.channel, f.db.db(), f.db.prompter(), f.log,
                                           QStringLiteral("1001"), corporatePayment()));
         },
         head("b2e0009") +
             crlfLines({"    <transtype></transtype>",
                        "    <b2e0009-rq>",
                        "      <insid>1001_0017</insid>",
                        "      <obssid></obssid>",
                        "      <fractn>",
                        "        <fribkn>104100000004</fribkn>",
                        "        <actacn>745866231234</actacn>",
                        "        <actnam>示例物业管理有限公司</actnam>",
                        "      </fractn>",
                        "      <toactn>",
                        "        <toibkn>102100000011</toibkn>",
                        "        <actacn>1202000011113333</actacn>",
                        "        <toname>示例建材有限公司</toname>",
                        "        <toaddr>建设路8号</toaddr>",
                        "        <tobknm>工商银行示例支行</tobknm>",
                        "        <email></email>",
                        "      </toactn>",
                        "      <trnamt>0.00</trnamt>",
                        "      <trncur>CNY</trncur>",
                        "      <priolv>0</priolv>",
                        "      <furinfo>  合同款 </furinfo>",
                        "      <trfdate>20261201</trfdate>",
                        "      <trftime></trftime>",
                        "      <comacn></comacn>",
                        "    </b2e0009-rq>"}) +
             tail("b2e0009")},
        {"TransferStatus",
         [](Fixture &f) {
             // Instruction number as produced for privatePayment; the next case shows an empty one
             // still goes out with an empty insid.
             return SendTransferStatusQuery(f.channel, QStringLiteral("1001_120100000017")).request;
         },
         head("b2e0007") +
             crlfLines({"    <b2e0007-rq>", "        <insid>1001_120100000017</insid>",
                        "        <obssid></obssid>", "    </b2e0007-rq>"}) +
             tail("b2e0007")},
        {"TransferStatusWithoutInstruction",
         [](Fixture &f) { return SendTransferStatusQuery(f.channel, {}).request; },
         head("b2e0007") +
             crlfLines({"    <b2e0007-rq>", "        <insid></insid>", "        <obssid></obssid>",
                        "    </b2e0007-rq>"}) +
             tail("b2e0007")},
        {"Arrival",
         [](Fixture &f) {
             return SendArrivalQuery(f.channel, QStringLiteral("1001_0017")).request;
         },
         head("b2e0006") +
             crlfLines({"    <b2e0006-rq>", "        <insid>1001_0017</insid>",
                        "        <obssid></obssid>", "    </b2e0006-rq>"}) +
             tail("b2e0006")},
        {"AccountTransactionsSecondPage",
         [](Fixture &f) {
             const AccountQueryParams p{QStringLiteral("104100000004"),
                                        QStringLiteral("745866231234"), QStringLiteral("2002"),
                                        QDate(2026, 11, 30), QDate(2026, 12, 1)};
             // Start record 51 is the second page of 50, as in the paging tests. The request
             // carries begnum 51 and a fixed recnum of 50.
             return SendAccountTransactionQuery(f.channel, f.log, p, 51).request;
         },
         head("b2e0035") +
             crlfLines({"    <b2e0035-rq>", "      <ibknum>104100000004</ibknum>",
                        "      <actacn>745866231234</actacn>", "      <type>2002</type>",
                        "      <datescope>", "        <from>20261130</from>",
                        "        <to>20261201</to>", "      </datescope>", "      <amountscope>",
                        "        <from></from>", "        <to></to>", "      </amountscope>",
                        "      <begnum>51</begnum>", "      <recnum>50</recnum>",
                        "      <direction>0</direction>", "    </b2e0035-rq>"}) +
             tail("b2e0035")},
        // Maximum amount: listed amounts of 1200.50 plus 9999999.99.
        {"ReceiptFile",
         [](Fixture &f) {
             // 1200.50 plus 9999999.99 is 10001200.49, which must appear unchanged as maxamt.
             const Money bound = *Money::parse(QStringLiteral("1200.50")) +
                                 *Money::parse(QStringLiteral("9999999.99"));
             // The insid is "1001_" plus the clock as yyyyMMddhhmmss. No bank number is passed, so
             // ibknum stays empty, unlike the account receipt below.
             return QueryReceiptFile(f.channel, f.log, QStringLiteral("1001"),
                                     QStringLiteral("745866231234"), QDate(2026, 12, 1),
                                     receiptMaxAmountText(bound), ReceiptLogForm::Full)
                 .exchange.request;
         },
         head("b2e0500") +
             crlfLines({"    <b2e0500-rq>",
                        "      <tratype>A</tratype>",
                        "      <amtscope>",
                        "        <minamt>0</minamt>",
                        "        <maxamt>10001200.49</maxamt>",
                        "      </amtscope>",
                        "      <datescope>",
                        "        <from>20261201</from>",
                        "        <to>20261201</to>",
                        "      </datescope>",
                        "      <domaccount>",
                        "        <transact></transact>",
                        "        <transname></transname>",
                        "      </domaccount>",
                        "      <insid>1001_20261201093000</insid>",
                        "      <multidata>",
                        "        <confirmdata>",
                        "          <actacn>745866231234</actacn>",
                        "          <ibknum></ibknum>",
                        "        </confirmdata>",
                        "      </multidata>",
                        "      <emptyflag>N</emptyflag>",
                        "    </b2e0500-rq>"}) +
             tail("b2e0500")},
        {"AccountReceipt",
         [](Fixture &f) {
             // Built without sending. The dates 2026-11-01 to 2026-12-01 are expected as from
             // 20261101 to 20261130, a day before the given end date. maxamt is a fixed 100000.00.
             return buildAccountReceiptRequest(
                 f.channel, QStringLiteral("1001"), QStringLiteral("745866231234"),
                 QStringLiteral("104100000004"), QDate(2026, 11, 1), QDate(2026, 12, 1));
         },
         head("b2e0377") +
             crlfLines({"    <b2e0377-rq>",
                        "      <tratype>A</tratype>",
                        "      <amtscope>",
                        "        <minamt>0</minamt>",
                        "        <maxamt>100000.00</maxamt>",
                        "      </amtscope>",
                        "      <datescope>",
                        "        <from>20261101</from>",
                        "        <to>20261130</to>",
                        "      </datescope>",
                        "      <domaccount>",
                        "        <transact></transact>",
                        "        <transname></transname>",
                        "      </domaccount>",
                        "      <insid>1001_20261201093000</insid>",
                        "      <multidata>",
                        "        <confirmdata>",
                        "          <actacn>745866231234</actacn>",
                        "          <ibknum>104100000004</ibknum>",
                        "        </confirmdata>",
                        "      </multidata>",
                        "    </b2e0377-rq>"}) +
             tail("b2e0377")},
    };
    return cases;
}

class RequestText : public ::testing::TestWithParam<RequestCase>
{
};

TEST_P(RequestText, IsExactlyTheLaidOutText)
{
    // A new Fixture per case, so database rows and log files never carry over.
    Fixture f;
    EXPECT_EQ(GetParam().build(f), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Transactions, RequestText, ::testing::ValuesIn(requestCases()),
                         [](const auto &row) { return std::string(row.param.name); });

// A payee bank without 中行/中国银行 sends bocflag 0; a voucher without any
// line and without memo sends "报销款"; Null 摘要 the same.
TEST(TransferValues, FlagMemoAndInstructionRules)
{
    Fixture f;
    // The short form 中行 counts like 中国银行.
    EXPECT_EQ(bocFlag(QStringLiteral("中行示例支行")), QStringLiteral("1"));
    EXPECT_EQ(bocFlag(QStringLiteral("农业银行")), QStringLiteral("0"));
    // Sixteen characters in; the last twelve, 123456789012, are kept.
    EXPECT_EQ(transferInstructionNumber(QStringLiteral("1001"), QStringLiteral("ABCD123456789012")),
              QStringLiteral("1001_123456789012"));
    // A whole amount gains ".00".
    EXPECT_EQ(transferAmountText(QStringLiteral("1200")), QStringLiteral("1200.00"));
    // Counted in characters: one outside the basic plane is one character, never split.
    EXPECT_EQ(transferInstructionNumber(QStringLiteral("1001"), QStringLiteral("JZ2026𠀀12345678901")),
              QStringLiteral("1001_𠀀12345678901"));
    // Two characters, fewer than twelve, so the voucher number is kept whole.
    EXPECT_EQ(transferInstructionNumber(QStringLiteral("1001"), QStringLiteral("𠀀1")),
              QStringLiteral("1001_𠀀1"));

    TransferPayment p = privatePayment();
    // Voucher 99 has no detail line and privatePayment's memo is empty, so the fallback text is
    // used.
    p.voucherId = QStringLiteral("99");
    EXPECT_EQ(transferFurtherInfo(f.db.db(), p), QStringLiteral("报销款"));
    // A line now exists, but its 摘要 is NULL; the result is still the fallback.
    f.db.exec(QStringLiteral("INSERT INTO 报销单明细 (报销单ID, 科目代号, 摘要, 金额, 税额) "
                             "VALUES (99, '6601', NULL, 1, 0)"));
    EXPECT_EQ(transferFurtherInfo(f.db.db(), p), QStringLiteral("报销款"));
}

// Without a paying account nothing is sent and the run is told to stop.
TEST(TransferValues, NoPayingAccountStopsWithoutSending)
{
    Fixture f;
    ScriptedFrontEnd frontEnd;
    // A scripted front-end records any request, so the zero count below proves nothing left.
    B2eChannel channel(frontEnd.url(), TerminalConfig{}, f.credentials, f.clock, 5000);
    // Removes the only paying account from the database.
    f.db.exec(QStringLiteral("DELETE FROM 报销支付企业账户"));
    const auto outcome = SubmitTransfer(channel, f.db.db(), f.db.prompter(), f.log,
                                        QStringLiteral("1001"), privatePayment());
    // No outcome at all, rather than a refused one, is the signal to stop the run.
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(f.db.prompter().texts(), QStringList{QStringLiteral("报销支付企业账户没有设置！")});
    EXPECT_EQ(f.db.prompter().prompts.value(0).title, QStringLiteral("系统提示"));
    EXPECT_EQ(frontEnd.requests.size(), 0);
}

// The amount sent is the listed one or nothing: an amount of SQL Server's
// money range goes out whole; one that cannot be read or said with two
// decimals is refused with a message naming the voucher, and no request leaves.
TEST(TransferValues, AmountIsSentExactlyOrNotAtAll)
{
    struct Row
    {
        const char *listed;
        const char *sent; // nullptr: refused
    };
    // 922337203685478.00 is just past the top of the money range and is refused. An exponent, a
    // third decimal or empty text is refused as well.
    const Row rows[] = {
        {"12.5", "12.50"},
        {"100000000000000.00", "100000000000000.00"}, // 10^14 yuan
        {"922337203685477.58", "922337203685477.58"}, // the most SQL Server's money holds
        {"922337203685478.00", nullptr},
        {"1e6", nullptr},
        {"12.345", nullptr},
        {"", nullptr},
    };
    // A new Fixture and front-end per row, so prompts and requests are counted for that row alone.
    for (const Row &row : rows) {
        Fixture f;
        ScriptedFrontEnd frontEnd;
        B2eChannel channel(frontEnd.url(), TerminalConfig{}, f.credentials, f.clock, 5000);
        TransferPayment p = privatePayment();
        p.amountText = QString::fromUtf8(row.listed);
        const auto outcome = SubmitTransfer(channel, f.db.db(), f.db.prompter(), f.log,
                                            QStringLiteral("1001"), p);
        // Unlike the missing-account case, a refused amount still returns an outcome.
        ASSERT_TRUE(outcome.has_value()) << row.listed;
        EXPECT_FALSE(outcome->accepted) << row.listed; // the scripted front-end answers nothing useful
        if (row.sent) {
            EXPECT_TRUE(outcome->sent) << row.listed;
            ASSERT_EQ(frontEnd.requests.size(), 1) << row.listed;
            // Checks only the trnamt element, as a substring of the raw request body.
            EXPECT_TRUE(frontEnd.requests.at(0).body.contains(
                QByteArray("<trnamt>") + row.sent + "</trnamt>"))
                << row.listed;
            // An amount that is sent raises no prompt.
            EXPECT_TRUE(f.db.prompter().prompts.isEmpty()) << row.listed;
        } else {
            EXPECT_FALSE(outcome->sent) << row.listed;
            EXPECT_EQ(frontEnd.requests.size(), 0) << row.listed;
            ASSERT_EQ(f.db.prompter().prompts.size(), 1) << row.listed;
            // The refusal message names the voucher number, here JZ2026120100000017.
            EXPECT_TRUE(f.db.prompter().prompts.at(0).text.contains(p.voucherNumber)) << row.listed;
            // The outcome carries the same text that was shown.
            EXPECT_EQ(outcome->returnMessage, f.db.prompter().prompts.at(0).text);
        }
    }
}

// Two requests within the same second carry the same trnid; the next second another.
TEST(Envelope, TrnidFollowsTheSecond)
{
    const QDateTime t(QDate(2026, 1, 2), QTime(3, 4, 5));
    // yyMMddhhmmss of 2026-01-02 03:04:05.
    EXPECT_EQ(b2eTrnid(t), QStringLiteral("260102030405"));
    // 900 ms later is still the same second, so the trnid is the same.
    EXPECT_EQ(b2eTrnid(t.addMSecs(900)), b2eTrnid(t));
    EXPECT_EQ(b2eTrnid(t.addSecs(1)), QStringLiteral("260102030406"));
}

} // namespace
