// The simulator as the client meets it: a real process on a loopback port,
// requests written out by hand in the client's envelope, answers read the way
// the client reads them (cut at the transaction's "-rs" marker, first tag).
#include "SimulatorProcess.h"

#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One HTTP exchange as the tests see it. When `finished` is false, the other fields keep their
// defaults, so `text` is empty and every tag read on it yields an empty string.
struct HttpAnswer
{
    bool finished = false; // false: nothing came within the wait
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QString text; // body decoded by the declared charset, UTF-8 when none
};

// Runs a private event loop until the reply finishes or `waitMs` passes, whichever comes first.
// Only a finished reply is read. An unfinished one is aborted, so a hanging server shows up as
// `finished == false` and the test does not block.
HttpAnswer post(const QString &url, const QByteArray &body, int waitMs = 15000)
{
    // The manager lives only for this call. The reply is deleted at the end, before the manager
    // goes out of scope.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("CONTENT-TYPE", "application/xml");
    QNetworkReply *reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timer quits the same loop as the finished signal. After `exec()` returns, `isFinished()`
    // is the only way to tell which of the two fired.
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    HttpAnswer a;
    a.finished = reply->isFinished();
    if (a.finished) {
        a.error = reply->error();
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.contentType = reply->rawHeader("Content-Type");
        a.body = reply->readAll();
        // The search runs on a lowercased copy, but the slice is cut from the original.
        // Lowercasing keeps the length, so the offset matches. For "application/xml; charset=GBK",
        // `at` points at "charset=", and `at + 8` skips those eight characters, leaving "GBK".
        const qsizetype at = a.contentType.toLower().indexOf("charset=");
        const QByteArray charset =
            at >= 0 ? a.contentType.mid(at + 8).trimmed() : QByteArray("UTF-8");
        QStringDecoder decoder(charset.constData());
        // An unknown charset name gives an invalid decoder. The text is then left empty rather
        // than half-decoded, while `body` still holds the raw bytes.
        a.text = decoder.isValid() ? decoder.decode(a.body) : QString();
    } else {
        reply->abort();
    }
    delete reply;
    return a;
}

// The client's envelope: lines ending in CR LF, blanks for indentation.
QByteArray message(const QString &trncod, const QStringList &bodyLines,
                   const QString &operatorCode = u"demo01"_s)
{
    // `trnid` is the current time to the second as twelve digits, so two messages built in the
    // same second carry the same value.
    QStringList lines = {u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s,
                         u"<bocb2e version=\"120\" locale=\"zh_CN\">"_s,
                         u"<head>"_s,
                         u"  <termid>E0000123</termid>"_s,
                         u"  <trnid>"_s + QDateTime::currentDateTime().toString(u"yyMMddhhmmss"_s) +
                             u"</trnid>"_s,
                         u"  <custid>300118765</custid>"_s,
                         u"  <cusopr>"_s + operatorCode + u"</cusopr>"_s,
                         u"  <trncod>"_s + trncod + u"</trncod>"_s,
                         u"</head>"_s,
                         u"<trans>"_s,
                         u"  <trn-"_s + trncod + u"-rq>"_s};
    // The caller's lines go between the `trn-<trncod>-rq` open and close tags. The caller brings
    // its own inner `<trncod>-rq` element and indentation.
    lines += bodyLines;
    lines += {u"  </trn-"_s + trncod + u"-rq>"_s, u"</trans>"_s, u"</bocb2e>"_s};
    // The trailing CR LF makes every line, the last included, end the same way. The UTF-8 bytes
    // match the encoding named in the declaration line.
    return (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
}

// `custdt` is the current time as fourteen digits. The operator defaults to the one the simulator
// accepts; the sign-in table changes it to test refusals.
QByteArray signInMessage(const QString &password, const QString &operatorCode = u"demo01"_s)
{
    return message(u"b2e0001"_s,
                   {u"    <b2e0001-rq>"_s,
                    u"      <custdt>"_s +
                        QDateTime::currentDateTime().toString(u"yyyyMMddhhmmss"_s) + u"</custdt>"_s,
                    u"      <oprpwd>"_s + password + u"</oprpwd>"_s, u"    </b2e0001-rq>"_s},
                   operatorCode);
}

// The defaults form a transfer the simulator accepts. Several tests use `TransferFields{}.insid`
// as the instruction number of a transfer sent with `privateTransfer({})`, so changing a default
// changes what those tests look up.
struct TransferFields
{
    QString insid = u"1001_000000000001"_s;
    QString payerAccount = u"745866231234"_s;
    QString payeeAccount = u"6222020200001111"_s;
    QString payeeName = u"张三"_s;
    QString amount = u"1200.50"_s;
    QString memo = u"差旅费报销"_s;
};

// The paying bank number and account name are fixed. Only the fields in `f` vary, and the transfer
// date is always today.
QByteArray privateTransfer(const TransferFields &f)
{
    return message(
        u"b2e0061"_s,
        {u"    <transtype></transtype>"_s,
         u"    <b2e0061-rq>"_s,
         u"      <insid>"_s + f.insid + u"</insid>"_s,
         u"      <obssid></obssid>"_s,
         u"      <fractn>"_s,
         u"        <fribkn>104100000004</fribkn>"_s,
         u"        <actacn>"_s + f.payerAccount + u"</actacn>"_s,
         u"        <actnam>示例物业管理有限公司</actnam>"_s,
         u"      </fractn>"_s,
         u"      <toactn>"_s,
         u"        <toibkn></toibkn>"_s,
         u"        <acttyp></acttyp>"_s,
         u"        <actacn>"_s + f.payeeAccount + u"</actacn>"_s,
         u"        <toname>"_s + f.payeeName + u"</toname>"_s,
         u"        <tobknm>中国工商银行示例支行</tobknm>"_s,
         u"        <toaddr></toaddr>"_s,
         u"        <email></email>"_s,
         u"      </toactn>"_s,
         u"      <trnamt>"_s + f.amount + u"</trnamt>"_s,
         u"      <trncur>CNY</trncur>"_s,
         u"      <priolv>0</priolv>"_s,
         u"      <cuspriolv>0</cuspriolv>"_s,
         u"      <furinfo>"_s + f.memo + u"</furinfo>"_s,
         u"      <trfdate>"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u"</trfdate>"_s,
         u"      <trftime></trftime>"_s,
         u"      <comacn></comacn>"_s,
         u"      <bocflag>0</bocflag>"_s,
         u"    </b2e0061-rq>"_s});
}

// The request shape shared by the per-instruction queries: `b2e0006` and `b2e0007` here, and an
// unknown code to provoke B005.
QByteArray byInstruction(const QString &trncod, const QString &insid)
{
    return message(trncod,
                   {u"    <"_s + trncod + u"-rq>"_s, u"        <insid>"_s + insid + u"</insid>"_s,
                    u"        <obssid></obssid>"_s, u"    </"_s + trncod + u"-rq>"_s});
}

// Asks for one day, `from` equal to `to`, in pages of up to 50 records. `begnum` is where the page
// starts: the tests ask for 1, 51, 101 and 151.
QByteArray accountQuery(const QDate &day, int begnum, const QString &account = u"745866231234"_s)
{
    const QString d = day.toString(u"yyyyMMdd"_s);
    return message(u"b2e0035"_s,
                   {u"    <b2e0035-rq>"_s, u"      <ibknum>104100000004</ibknum>"_s,
                    u"      <actacn>"_s + account + u"</actacn>"_s, u"      <type>2001</type>"_s,
                    u"      <datescope>"_s, u"        <from>"_s + d + u"</from>"_s,
                    u"        <to>"_s + d + u"</to>"_s, u"      </datescope>"_s,
                    u"      <amountscope>"_s, u"        <from></from>"_s, u"        <to></to>"_s,
                    u"      </amountscope>"_s,
                    u"      <begnum>"_s + QString::number(begnum) + u"</begnum>"_s,
                    u"      <recnum>50</recnum>"_s, u"      <direction>0</direction>"_s,
                    u"    </b2e0035-rq>"_s});
}

// Only the transaction code and the day vary. The instruction number and confirming account are
// fixed, and the expected file name is built from that account.
QByteArray receiptQuery(const QString &trncod, const QDate &day)
{
    const QString d = day.toString(u"yyyyMMdd"_s);
    return message(trncod, {u"    <"_s + trncod + u"-rq>"_s,
                            u"      <tratype>A</tratype>"_s,
                            u"      <amtscope>"_s,
                            u"        <minamt>0</minamt>"_s,
                            u"        <maxamt>10001200.49</maxamt>"_s,
                            u"      </amtscope>"_s,
                            u"      <datescope>"_s,
                            u"        <from>"_s + d + u"</from>"_s,
                            u"        <to>"_s + d + u"</to>"_s,
                            u"      </datescope>"_s,
                            u"      <domaccount>"_s,
                            u"        <transact></transact>"_s,
                            u"        <transname></transname>"_s,
                            u"      </domaccount>"_s,
                            u"      <insid>1001_20240506140509</insid>"_s,
                            u"      <multidata>"_s,
                            u"        <confirmdata>"_s,
                            u"          <actacn>745866231234</actacn>"_s,
                            u"          <ibknum></ibknum>"_s,
                            u"        </confirmdata>"_s,
                            u"      </multidata>"_s,
                            u"      <emptyflag>N</emptyflag>"_s,
                            u"    </"_s + trncod + u"-rq>"_s});
}

// The client's tag rule: the text after the first "<tag>" up to the first "</tag>".
QString tag(const QString &text, const QString &name)
{
    // Only text before the first closing tag counts, and a second opening tag inside it cuts the
    // value short. For "<a>1</a><a>2</a>", prefix is "<a>1" and the result is "1". For
    // "<a><a>x</a>", rest is "<a>x", next is 0 and the result is empty. The `+ 2` skips the '<'
    // and '>' around the name.
    const qsizetype close = text.indexOf(u"</"_s + name + u'>');
    const QString prefix = close < 0 ? text : text.left(close);
    const qsizetype open = prefix.indexOf(u'<' + name + u'>');
    if (open < 0)
        return {};
    const QString rest = prefix.mid(open + name.size() + 2);
    const qsizetype next = rest.indexOf(u'<' + name + u'>');
    return next < 0 ? rest : rest.left(next);
}

// Piece k of the text cut at every occurrence of the marker (piece 0 before the first).
QString part(const QString &text, const QString &marker, int k)
{
    // `value(k)` gives an empty string when there are fewer than k+1 pieces, for example piece 1
    // of a text without the marker.
    return text.split(marker).value(k);
}

// The status code the client reads for a transaction: after "<trncod-rs>"
// when the answer has that part, else from the whole answer.
QString codeOf(const HttpAnswer &a, const QString &trncod)
{
    // Piece 1 is the text after the first marker only, so a later record's `rspcod` is never read.
    // Without the marker, the first `rspcod` in the whole answer is the head's.
    const QString marker = u'<' + trncod + u"-rs>"_s;
    return tag(a.text.contains(marker) ? part(a.text, marker, 1) : a.text, u"rspcod"_s);
}

bool isWellFormedXml(const QByteArray &bytes)
{
    // Reads every token to the end. Any syntax error, including a document cut short, leaves
    // `hasError()` set.
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

class Simulator : public ::testing::Test
{
protected:
    // A failed `ASSERT_TRUE` returns from this helper only. Callers that go on after a failed
    // start meet the failure as a fatal gtest error for the test. A new call replaces the previous
    // `sim`.
    void startWith(const QStringList &args)
    {
        sim = std::make_unique<SimulatorProcess>(args);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    }
    HttpAnswer send(const QByteArray &body, int waitMs = 15000)
    {
        return post(sim->url(), body, waitMs);
    }
    void signIn()
    {
        // Asserts on the transaction's own code, so a test stops at the first refused sign-in.
        const HttpAnswer a = send(signInMessage(u"Demo2026"_s));
        ASSERT_EQ(codeOf(a, u"b2e0001"_s), u"B001"_s) << a.text.toStdString();
    }
    // Held by pointer so a test can destroy one simulator with `reset()` and start another on the
    // same state file.
    std::unique_ptr<SimulatorProcess> sim;
};

TEST_F(Simulator, SignInAcceptsTheDemoOperatorAndRefusesOthers)
{
    startWith({});
    struct Row
    {
        const char *name;
        QString operatorCode;
        QString password;
        QString code;
    };
    const QList<Row> rows = {
        {"right password", u"demo01"_s, u"Demo2026"_s, u"B001"_s},
        {"wrong password", u"demo01"_s, u"demo2026"_s, u"B010"_s},
        {"empty password", u"demo01"_s, QString(), u"B010"_s},
        {"unknown operator", u"demo02"_s, u"Demo2026"_s, u"B011"_s},
    };
    for (const Row &row : rows) {
        // Labels any failure inside the loop with the row it came from.
        SCOPED_TRACE(row.name);
        const HttpAnswer a = send(signInMessage(row.password, row.operatorCode));
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(codeOf(a, u"b2e0001"_s), row.code);
        // The client counts a sign-in as good when "B001" occurs anywhere.
        EXPECT_EQ(a.text.contains(u"B001"_s), row.code == u"B001"_s) << a.text.toStdString();
        EXPECT_FALSE(tag(a.text, u"rspmsg"_s).isEmpty());
    }
    // A separate refused sign-in whose message text is checked word for word.
    const HttpAnswer refused = send(signInMessage(u"wrong"_s));
    EXPECT_EQ(tag(refused.text, u"rspmsg"_s), u"操作员密码错误，签到失败"_s);
}

TEST_F(Simulator, MessagesNeedASignInAndWellFormedXml)
{
    startWith({});
    // Without a sign-in a transfer is refused, and nothing is booked.
    EXPECT_EQ(codeOf(send(privateTransfer({})), u"b2e0061"_s), u"B004"_s);
    signIn();
    // The document is cut off after `</head>`, so it is not well formed. The answer must still be
    // B002 and must itself be well formed.
    const HttpAnswer broken =
        send("<?xml version=\"1.0\"?>\r\n<bocb2e><head><trncod>b2e0007</trncod></head>");
    EXPECT_EQ(broken.status, 200);
    EXPECT_EQ(tag(broken.text, u"rspcod"_s), u"B002"_s);
    EXPECT_TRUE(isWellFormedXml(broken.body));
    // An unknown transaction code gets B005 in a well-formed answer.
    const HttpAnswer unknown = send(byInstruction(u"b2e9999"_s, u"x"_s));
    EXPECT_EQ(tag(unknown.text, u"rspcod"_s), u"B005"_s);
    EXPECT_TRUE(isWellFormedXml(unknown.body));
    // The transfer refused before the sign-in was not remembered.
    EXPECT_EQ(codeOf(send(byInstruction(u"b2e0007"_s, TransferFields{}.insid)), u"b2e0007"_s),
              u"B030"_s);
}

TEST_F(Simulator, TransferIsCheckedAcceptedOnceAndRepeatRejected)
{
    startWith({});
    signIn();
    struct Row
    {
        const char *name;
        TransferFields fields;
        QString code;
    };
    // Each rejected row starts from the defaults but with its own instruction number. That keeps
    // the default `insid` free for the accepted transfer after the loop, and reusing one number
    // across rows shows the rejections are not stored.
    auto with = [](auto change) {
        TransferFields f;
        f.insid = u"1001_bad000000001"_s;
        change(f);
        return f;
    };
    // Each row changes one field from an otherwise valid transfer, so the code returned is the
    // check for that field alone.
    const QList<Row> rejected = {
        {"other paying account",
         with([](TransferFields &f) { f.payerAccount = u"111122223333"_s; }), u"B020"_s},
        {"payee account not digits", with([](TransferFields &f) { f.payeeAccount = u"62-22"_s; }),
         u"B021"_s},
        {"empty payee name", with([](TransferFields &f) { f.payeeName.clear(); }), u"B021"_s},
        {"one decimal", with([](TransferFields &f) { f.amount = u"12.5"_s; }), u"B022"_s},
        {"thousands separator", with([](TransferFields &f) { f.amount = u"1,200.50"_s; }),
         u"B022"_s},
        {"zero amount", with([](TransferFields &f) { f.amount = u"0.00"_s; }), u"B022"_s},
        {"empty instruction number", with([](TransferFields &f) { f.insid.clear(); }), u"B024"_s},
    };
    for (const Row &row : rejected) {
        SCOPED_TRACE(row.name);
        const HttpAnswer a = send(privateTransfer(row.fields));
        EXPECT_EQ(codeOf(a, u"b2e0061"_s), row.code) << a.text.toStdString();
    }
    // None of the rejected ones was remembered: the same number is accepted now.
    EXPECT_EQ(codeOf(send(privateTransfer(with([](TransferFields &) {}))), u"b2e0061"_s),
              u"B001"_s);

    const HttpAnswer first = send(privateTransfer({}));
    EXPECT_EQ(codeOf(first, u"b2e0061"_s), u"B001"_s);
    // The accepted answer echoes the instruction number inside its `b2e0061-rs` part.
    EXPECT_EQ(tag(part(first.text, u"<b2e0061-rs>"_s, 1), u"insid"_s), TransferFields{}.insid);
    const HttpAnswer repeat = send(privateTransfer({}));
    EXPECT_EQ(codeOf(repeat, u"b2e0061"_s), u"B023"_s);
    // The head of the repeat answer still says the message was processed; only
    // the instruction's own part carries the rejection.
    EXPECT_EQ(tag(repeat.text, u"rspcod"_s), u"B001"_s);
}

TEST_F(Simulator, StatusRunsThroughTransitToTheOutcomeOfThePayeeAccount)
{
    // Starts the simulator with `--transit 2`. The expected sequence below is B059, then B054,
    // then the final code repeated.
    startWith({u"--transit"_s, u"2"_s});
    signIn();
    struct Row
    {
        const char *name;
        QString payeeAccount;
        QString finalCode;
        QString arrivalCode;
    };
    const QList<Row> rows = {
        {"paid", u"6222020200001111"_s, u"B001"_s, u"B001"_s},
        {"fails (ends in 4444)", u"6222020200004444"_s, u"B053"_s, u"B053"_s},
        {"never processed (ends in 5555)", u"6222020200005555"_s, u"B052"_s, u"B052"_s},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TransferFields f;
        // The counter is pre-incremented, so the rows use "...0101", "...0102" and "...0103", one
        // fresh instruction each.
        f.insid = u"1001_00000000010"_s + QString::number(++n);
        f.payeeAccount = row.payeeAccount;
        ASSERT_EQ(codeOf(send(privateTransfer(f)), u"b2e0061"_s), u"B001"_s);
        // Right after acceptance, the arrival query already reports B054, before any status query.
        EXPECT_EQ(codeOf(send(byInstruction(u"b2e0006"_s, f.insid)), u"b2e0006"_s), u"B054"_s);
        QStringList seen;
        // Four status queries in a row. The last two show the final code does not change once
        // reached.
        for (int i = 0; i < 4; ++i)
            seen << codeOf(send(byInstruction(u"b2e0007"_s, f.insid)), u"b2e0007"_s);
        EXPECT_EQ(seen, (QStringList{u"B059"_s, u"B054"_s, row.finalCode, row.finalCode}));
        EXPECT_EQ(codeOf(send(byInstruction(u"b2e0006"_s, f.insid)), u"b2e0006"_s),
                  row.arrivalCode);
        // A paid instruction stays taken; one that moved no money may be sent again.
        const QString again = codeOf(send(privateTransfer(f)), u"b2e0061"_s);
        // Only a paid instruction blocks a resend with B023. A failed or never-processed one is
        // accepted again as B001.
        EXPECT_EQ(again, row.finalCode == u"B001"_s ? u"B023"_s : u"B001"_s);
    }
    // An unknown instruction and an empty one both get B030.
    EXPECT_EQ(codeOf(send(byInstruction(u"b2e0007"_s, u"1001_unknown"_s)), u"b2e0007"_s),
              u"B030"_s);
    EXPECT_EQ(codeOf(send(byInstruction(u"b2e0006"_s, QString())), u"b2e0006"_s), u"B030"_s);
}

TEST_F(Simulator, AccountQueryPagesFiftyAtATimeAndCarriesTheBookedTransfer)
{
    // `--extra 120` plus the one booked transfer gives 121 records, which the page sizes 50, 50
    // and 21 below add up to.
    startWith({u"--extra"_s, u"120"_s});
    signIn();
    const QDate day = QDate::currentDate();
    TransferFields f;
    f.memo = u"办公用品报销"_s;
    ASSERT_EQ(codeOf(send(privateTransfer(f)), u"b2e0061"_s), u"B001"_s);
    // The query asks for `day`. If midnight passed since the transfer, the booked record may fall
    // on the other day, so the test is skipped instead of failing.
    if (QDate::currentDate() != day)
        GTEST_SKIP() << "the day changed during the test";

    QList<int> returned;
    QList<int> totals;
    QStringList serials;
    QStringList booked;
    int obss = 0;
    for (int begnum : {1, 51, 101}) {
        const HttpAnswer a = send(accountQuery(day, begnum));
        // Piece 0, before the first record marker, holds the page summary: `rspcod`, the page
        // count `totalnum` and the overall count `notenum`.
        const QString summary = part(a.text, u"<b2e0035-rs>"_s, 0);
        EXPECT_EQ(tag(summary, u"rspcod"_s), u"B001"_s);
        returned << tag(summary, u"totalnum"_s).toInt();
        totals << tag(summary, u"notenum"_s).toInt();
        // Every piece after the first is one record, so the piece count must equal `totalnum`.
        const QStringList records = a.text.split(u"<b2e0035-rs>"_s).mid(1);
        EXPECT_EQ(records.size(), returned.last());
        for (const QString &r : records) {
            serials << tag(r, u"vchnum"_s);
            if (tag(r, u"furinfo"_s).startsWith(u"OBSS"_s))
                ++obss;
            // Only the record carrying the test's instruction number is checked field by field.
            // All the others come from `--extra`.
            if (!tag(r, u"insid"_s).isEmpty() && tag(r, u"insid"_s) == f.insid) {
                booked << r;
                EXPECT_EQ(tag(r, u"txndate"_s), day.toString(u"yyyyMMdd"_s));
                EXPECT_EQ(tag(r, u"txntime"_s).size(), 6);
                EXPECT_EQ(tag(r, u"txnamt"_s), f.amount);
                EXPECT_EQ(tag(tag(r, u"toactn"_s), u"actacn"_s), f.payeeAccount);
                EXPECT_EQ(tag(tag(r, u"toactn"_s), u"toname"_s), f.payeeName);
                // The client drops the first 32 characters of an "OBSS" furinfo.
                EXPECT_EQ(tag(r, u"furinfo"_s).mid(32), f.memo);
            }
        }
    }
    EXPECT_EQ(returned, (QList<int>{50, 50, 21}));
    EXPECT_EQ(totals, (QList<int>{121, 121, 121}));
    EXPECT_EQ(booked.size(), 1);
    EXPECT_GT(obss, 1);
    serials.removeDuplicates();
    // 121 distinct serials over three pages means the pages neither overlap nor skip a record.
    EXPECT_EQ(serials.size(), 121); // no record is listed twice across the pages
    // Past the end: a page with no records, the total unchanged.
    const HttpAnswer past = send(accountQuery(day, 151));
    EXPECT_EQ(tag(past.text, u"totalnum"_s), u"0"_s);
    EXPECT_EQ(tag(past.text, u"notenum"_s), u"121"_s);
    // Another account is refused.
    EXPECT_EQ(tag(send(accountQuery(day, 1, u"999999999999"_s)).text, u"rspcod"_s), u"B020"_s);
}

TEST_F(Simulator, ShortInstructionIdsKeepTheLastTwelveCharacters)
{
    // `--extra 0` leaves the booked transfer as the only record, so piece 1 is that transfer.
    startWith({u"--short-insid"_s, u"--extra"_s, u"0"_s});
    signIn();
    TransferFields f;
    // The number has twenty characters. Keeping the last twelve drops "1001_HZ2" and leaves
    // "024050600017".
    f.insid = u"1001_HZ2024050600017"_s;
    ASSERT_EQ(codeOf(send(privateTransfer(f)), u"b2e0061"_s), u"B001"_s);
    const HttpAnswer a = send(accountQuery(QDate::currentDate(), 1));
    EXPECT_EQ(tag(part(a.text, u"<b2e0035-rs>"_s, 1), u"insid"_s), u"024050600017"_s);
}

TEST_F(Simulator, ReceiptQueriesNameTheFileOfTheDay)
{
    startWith({});
    signIn();
    const QDate day(2024, 5, 6);
    // Both receipt codes must name the same file: the account and the queried day as `yyyyMMdd`,
    // in an EBR zip name.
    for (const QString &trncod : {u"b2e0500"_s, u"b2e0377"_s}) {
        SCOPED_TRACE(trncod.toStdString());
        const HttpAnswer a = send(receiptQuery(trncod, day));
        // Read after the transaction's `-rs` marker, as the client does, rather than from the
        // head.
        const QString read = part(a.text, u'<' + trncod + u"-rs>"_s, 1);
        EXPECT_EQ(tag(read, u"rspcod"_s), u"B001"_s);
        EXPECT_EQ(tag(read, u"filename"_s), u"EBR_745866231234_20240506.zip"_s);
    }
}

TEST_F(Simulator, StateFileKeepsTransfersAcrossRestarts)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(u"state.json"_s);
    startWith({u"--state"_s, state});
    signIn();
    ASSERT_EQ(codeOf(send(privateTransfer({})), u"b2e0061"_s), u"B001"_s);
    // The first status query after acceptance answers B059, which advances the instruction's
    // status count before the restart.
    EXPECT_EQ(codeOf(send(byInstruction(u"b2e0007"_s, TransferFields{}.insid)), u"b2e0007"_s),
              u"B059"_s);
    // Drops the first simulator. The second one is started on the same state file.
    sim.reset();

    startWith({u"--state"_s, state});
    signIn(); // sign-ins are not kept
    // The instruction taken before the restart is still taken.
    EXPECT_EQ(codeOf(send(privateTransfer({})), u"b2e0061"_s), u"B023"_s);
    // The status count went on from where it was.
    EXPECT_EQ(codeOf(send(byInstruction(u"b2e0007"_s, TransferFields{}.insid)), u"b2e0007"_s),
              u"B054"_s);
}

TEST(SimulatorStart, RefusesAStateFileItCannotReadAndLeavesItAlone)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(u"state.json"_s);
    QFile file(state);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writes JSON that is cut short, so the simulator cannot read it.
    file.write("{\"transfers\": 1");
    file.close();
    SimulatorProcess sim({u"--state"_s, state});
    QString error;
    EXPECT_FALSE(sim.start(&error));
    // The start fails because the process ended, and the file's bytes must be exactly as written.
    EXPECT_TRUE(error.contains(u"ended"_s)) << error.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\"transfers\": 1"));
}

TEST(SimulatorStart, EndsCleanlyOnSigterm)
{
    QProcess process;
    // `--port 0` leaves the choice of port to the system. The first output line then announces the
    // address.
    process.start(SimulatorProcess::executablePath(), {u"--port"_s, u"0"_s});
    ASSERT_TRUE(process.waitForReadyRead(10000));
    EXPECT_TRUE(process.readLine().startsWith("frontend-sim listening on 127.0.0.1:"));
    // On Unix `terminate()` sends SIGTERM. The process must then exit normally with code 0, not by
    // the signal.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// Each fault as the client sees it, then the next request answered normally
// again once the fault is cleared.
TEST_F(Simulator, FaultModesAreVisibleToTheClientAndLastOneRequest)
{
    // `--slow-seconds 2` sets the delay the "slow" fault uses below.
    startWith({u"--slow-seconds"_s, u"2"_s});
    struct Row
    {
        const char *mode;
        int waitMs;
        std::function<void(const HttpAnswer &)> check;
    };
    const QList<Row> rows = {
        {"refuse-signin", 15000,
         [](const HttpAnswer &a) {
             EXPECT_EQ(a.status, 200);
             EXPECT_FALSE(a.text.contains(u"B001"_s)) << a.text.toStdString();
             EXPECT_EQ(tag(a.text, u"rspcod"_s), u"B012"_s);
         }},
        {"gbk", 15000,
         [](const HttpAnswer &a) {
             EXPECT_EQ(a.contentType, QByteArray("application/xml; charset=GBK"));
             EXPECT_TRUE(a.text.startsWith(u"<?xml version=\"1.0\" encoding=\"GBK\"?>"_s));
             EXPECT_EQ(tag(a.text, u"rspmsg"_s), u"签到成功"_s);
             EXPECT_FALSE(a.body.contains(u"签到成功"_s.toUtf8())); // really GBK on the wire
         }},
        {"no-charset", 15000,
         [](const HttpAnswer &a) {
             EXPECT_EQ(a.contentType, QByteArray("application/xml"));
             EXPECT_EQ(tag(a.text, u"rspmsg"_s), u"签到成功"_s);
         }},
        {"http500", 15000,
         [](const HttpAnswer &a) {
             EXPECT_EQ(a.status, 500);
             EXPECT_TRUE(a.contentType.startsWith("text/html"));
             EXPECT_TRUE(a.text.contains(u"<html>"_s));
             EXPECT_EQ(tag(a.text, u"rspcod"_s), QString());
         }},
        {"close", 15000,
         [](const HttpAnswer &a) {
             EXPECT_TRUE(a.finished);
             EXPECT_NE(a.error, QNetworkReply::NoError);
             EXPECT_TRUE(a.body.isEmpty());
         }},
        {"garbage", 15000,
         [](const HttpAnswer &a) {
             EXPECT_TRUE(a.finished);
             EXPECT_NE(a.error, QNetworkReply::NoError);
             EXPECT_EQ(tag(a.text, u"rspcod"_s), QString());
         }},
        {"not-xml", 15000,
         [](const HttpAnswer &a) {
             EXPECT_EQ(a.status, 200);
             EXPECT_FALSE(a.body.isEmpty());
             EXPECT_FALSE(isWellFormedXml(a.body));
         }},
        {"hang", 1500, [](const HttpAnswer &a) { EXPECT_FALSE(a.finished); }},
    };
    // Qt's HTTP client sends a request again by itself when the connection
    // closes before any answer, so each fault stays on until it is cleared.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mode);
        ASSERT_TRUE(sim->setFault(QString::fromLatin1(row.mode), 0));
        row.check(send(signInMessage(u"Demo2026"_s), row.waitMs));
        ASSERT_TRUE(sim->setFault(u"none"_s));
        const HttpAnswer next = send(signInMessage(u"Demo2026"_s));
        EXPECT_EQ(codeOf(next, u"b2e0001"_s), u"B001"_s);
        // The answer after clearing must be back to normal, including a UTF-8 content type with a
        // charset.
        EXPECT_EQ(next.contentType, QByteArray("application/xml; charset=UTF-8"));
    }

    // A fault for a count of requests ends by itself.
    ASSERT_TRUE(sim->setFault(u"http500"_s, 2));
    EXPECT_EQ(send(signInMessage(u"Demo2026"_s)).status, 500);
    EXPECT_EQ(send(signInMessage(u"Demo2026"_s)).status, 500);
    EXPECT_EQ(send(signInMessage(u"Demo2026"_s)).status, 200);

    // The slow answer is the normal answer, after the delay.
    ASSERT_TRUE(sim->setFault(u"slow"_s, 1));
    QElapsedTimer clock;
    clock.start();
    const HttpAnswer slow = send(signInMessage(u"Demo2026"_s));
    // At least the two seconds set by `--slow-seconds`.
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_EQ(codeOf(slow, u"b2e0001"_s), u"B001"_s);

    // An unknown mode name is refused, and `setFault` reports it.
    EXPECT_FALSE(sim->setFault(u"no-such-mode"_s, 1));
}

// A client that connects and sends nothing (the connection check before a
// sign-in) is dropped after the idle time; a request read in time is still
// answered after it. Without the drop, a window whose sign-in was refused
// could never sign in again.
TEST_F(Simulator, IdleConnectionIsClosedButAnAnswerInProgressIsNot)
{
    // The idle time of one second is shorter than the slow delay of two seconds. The slow answer
    // below is held longer than an idle connection would be kept, yet must still arrive.
    startWith({u"--idle-seconds"_s, u"1"_s, u"--slow-seconds"_s, u"2"_s});
    QTcpSocket silent;
    silent.connectToHost(sim->host(), sim->port());
    ASSERT_TRUE(silent.waitForConnected(5000));
    // No bytes are sent, so the simulator must close the connection within the wait.
    EXPECT_TRUE(silent.waitForDisconnected(10000));

    ASSERT_TRUE(sim->setFault(u"slow"_s, 1));
    EXPECT_EQ(codeOf(send(signInMessage(u"Demo2026"_s)), u"b2e0001"_s), u"B001"_s);
}

TEST_F(Simulator, FaultChosenForTheRunAppliesToEveryRequest)
{
    startWith({u"--fault"_s, u"http500"_s});
    // The fault given on the command line holds for every request, not just one.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(send(signInMessage(u"Demo2026"_s)).status, 500);
    // A fault set for the next request goes first, then the run's fault is back.
    ASSERT_TRUE(sim->setFault(u"gbk"_s, 1));
    const HttpAnswer gbk = send(signInMessage(u"Demo2026"_s));
    EXPECT_EQ(gbk.status, 200);
    EXPECT_EQ(gbk.contentType, QByteArray("application/xml; charset=GBK"));
    EXPECT_EQ(send(signInMessage(u"Demo2026"_s)).status, 500);
}

} // namespace
