// The exchange log files: names, GBK bytes, CR LF, the record layout of every
// kind with its label and separator, and the masked operator password.
#include "ExchangeLog.h"
#include "B2eMessage.h"
#include "FakeClock.h"
#include "QtPrinters.h"
#include "SignInSession.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads the whole file as raw bytes, so encoding and CR LF line ends are compared exactly. A
// failed open is recorded as a test failure, and the bytes that come back are then compared as
// usual.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Encodes the expected text as GBK, so it can be compared byte for byte with what the log wrote.
QByteArray gbk(const QString &s)
{
    QStringEncoder e("GBK");
    return e.encode(s);
}

// The request already ends in CR LF and the answer does not. fullRecord therefore expects one CR
// LF after the answer, and a blank line after the request.
const B2eExchange exchange{QStringLiteral("http://127.0.0.1:18461/b2e/xml"),
                           QStringLiteral("<req>请求</req>\r\n"),
                           QStringLiteral("<rspmsg>失败</rspmsg>")};

// The record every full-form kind writes, with its label and separator.
QString fullRecord(const char *label, const QString &separator)
{
    // A full record runs in this order: a return-time line, the answer label (its line ending in a
    // space), the answer, the URL line, the kind's label, the request, a blank line, and a
    // separator line. The time text matches a clock at 09:30:00; tests at other times replace it.
    return QStringLiteral(
               "返回时间：2026-12-01 09:30:00\r\n接口返回值= \r\n<rspmsg>失败</rspmsg>\r\n"
               "接口地址=http://127.0.0.1:18461/b2e/xml\r\n") +
           QString::fromUtf8(label) + QStringLiteral("\r\n<req>请求</req>\r\n\r\n") + separator +
           QStringLiteral("\r\n");
}

// One row per log kind: the expected file name inside the log folder, and the exact text of one
// record.
struct KindCase
{
    const char *name;
    ExchangeLogKind kind;
    const char *fileName;
    QString record;
};

class LogKinds : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(LogKinds, WritesTheRecordInGbkToTheKindsFile)
{
    const KindCase &c = GetParam();
    QTemporaryDir dir;
    FakeClock clock(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0)));
    // The folder named here does not exist yet; the write creates it.
    ExchangeLog log(dir.filePath(QStringLiteral("程序")), clock); // created when missing
    EXPECT_FALSE(log.write(c.kind, exchange).has_value());
    // filePath must name the kind's file inside folder(), the same path the test builds by hand.
    const QString path = QDir(log.folder()).filePath(QString::fromUtf8(c.fileName));
    EXPECT_EQ(log.filePath(c.kind), path);
    EXPECT_EQ(fileBytes(path), gbk(c.record));
}

// The sign-in failure file name is stamped down to the second; every other kind is stamped by day,
// so one file collects that day's records. Separators are runs of '=', with lengths 46, 34, 39, 60
// and 60 by kind.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LogKinds,
    ::testing::Values(
        // No separator: the record still ends with an empty separator line.
        KindCase{"SignInFailure", ExchangeLogKind::SignInFailure, "签到失败_20261201093000.Log",
                 fullRecord("推送数据报文=", QString())},
        KindCase{"TransferFailure", ExchangeLogKind::TransferFailure,
                 "转账交易提交失败_20261201.Log", fullRecord("转账交易报文=", QString(46, u'='))},
        // The status log leaves an empty line after the separator...
        KindCase{"TransferStatus", ExchangeLogKind::TransferStatusQuery,
                 "转账交易状态查询_20261201.Log",
                 fullRecord("推送数据报文=", QString(34, u'=')) + QStringLiteral("\r\n")},
        // ...the arrival log does not.
        KindCase{"Arrival", ExchangeLogKind::ArrivalQuery, "转账交易到账查询_20261201.Log",
                 fullRecord("推送数据报文=", QString(39, u'='))},
        KindCase{"AccountQuery", ExchangeLogKind::AccountQuery, "企业账户交易查询_20261201.Log",
                 fullRecord("账户查询报文=", QString(60, u'='))},
        KindCase{"ReceiptQuery", ExchangeLogKind::ReceiptQuery, "电子回单查询结果_20261201.Log",
                 fullRecord("回单查询报文=", QString(60, u'='))}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ExchangeLog, DailyFileCollectsRecordsAndMidnightStartsANewOne)
{
    QTemporaryDir dir;
    // The clock starts two seconds before midnight, so the third write falls on the next day.
    FakeClock clock(QDateTime(QDate(2026, 12, 1), QTime(23, 59, 58)));
    ExchangeLog log(dir.path(), clock);
    log.write(ExchangeLogKind::TransferFailure, exchange);
    // advance takes milliseconds. Adding 1000 gives 23:59:59, still the same day, so this record
    // joins the first file.
    clock.advance(1000);
    log.write(ExchangeLogKind::TransferFailure, exchange);
    clock.advance(2000); // 00:00:01 the next day
    log.write(ExchangeLogKind::TransferFailure, exchange);

    const QString sep(46, u'=');
    QString first = fullRecord("转账交易报文=", sep);
    // The two records differ only in their time text, so one template serves both.
    QString second = first;
    second.replace(QStringLiteral("09:30:00"), QStringLiteral("23:59:59"));
    first.replace(QStringLiteral("09:30:00"), QStringLiteral("23:59:58"));
    // The first day's file holds exactly the two records, in the order they were written.
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("转账交易提交失败_20261201.Log"))),
              gbk(first + second));
    // The write after midnight starts the next day's file instead of adding to the old one.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("转账交易提交失败_20261202.Log"))));
}

TEST(ExchangeLog, SignInFailuresOfOneSecondShareAFile)
{
    QTemporaryDir dir;
    FakeClock clock(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0)));
    ExchangeLog log(dir.path(), clock);
    log.write(ExchangeLogKind::SignInFailure, exchange);
    // 400 ms later the time is still 09:30:00, so this record joins the first file. The next step
    // reaches 09:30:01 and starts a second file, which makes two files in all.
    clock.advance(400);
    log.write(ExchangeLogKind::SignInFailure, exchange);
    clock.advance(1000);
    log.write(ExchangeLogKind::SignInFailure, exchange);
    const QString record = fullRecord("推送数据报文=", QString());
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("签到失败_20261201093000.Log"))),
              gbk(record + record));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// The operator password never reaches a log file, in any kind.
TEST(ExchangeLog, PasswordIsMasked)
{
    QTemporaryDir dir;
    FakeClock clock;
    ExchangeLog log(dir.path(), clock);
    // The request is built as a real sign-in is, so the password sits inside an oprpwd element of
    // the message.
    const QString request =
        BuildB2eMessage(QStringLiteral("b2e0001"), QStringLiteral("E0000123"),
                        QStringLiteral("300118765"), QStringLiteral("demo01"),
                        signInBody(QStringLiteral("Demo&2026"), clock.now()), clock.now());
    log.write(ExchangeLogKind::SignInFailure, B2eExchange{QStringLiteral("u"), request, {}});
    const QByteArray bytes = fileBytes(log.filePath(ExchangeLogKind::SignInFailure));
    EXPECT_FALSE(bytes.contains("Demo"));
    // Only the element's text is replaced, by six asterisks. Its indentation and CR LF stay as
    // they were.
    EXPECT_TRUE(bytes.contains("      <oprpwd>******</oprpwd>\r\n"));
}

// An answer that echoes the sign-in request carries the password back; the log
// must not, whatever form the echo takes.
TEST(ExchangeLog, PasswordEchoedInTheAnswerIsMasked)
{
    // The password mixes Chinese characters, an ampersand and a less-than sign, so its raw,
    // XML-escaped, GBK and UTF-8 forms all differ.
    const QString password = QStringLiteral("口令Pa&ss<1");
    QStringDecoder misread("GB18030"); // UTF-8 bytes of an answer read as GBK
    const struct
    {
        const char *name;
        QString answer;
    } rows[] = {
        {"AsTyped", QStringLiteral("<html>密码 ") + password + QStringLiteral(" 不对</html>")},
        {"AsWrittenInTheRequest", QStringLiteral("<pre><oprpwd>口令Pa&amp;ss&lt;1</oprpwd></pre>")},
        {"Utf8BytesReadAsGbk", misread.decode(QByteArray("echo: ") + password.toUtf8())},
        {"Twice", password + QStringLiteral(" / ") + password},
    };
    QStringEncoder gbkEncoder("GBK");
    // Both the raw and the escaped password are forbidden, in GBK and in UTF-8, along with the
    // ASCII tail in raw and escaped form, so a partial leak in any of these encodings is caught.
    const QList<QByteArray> forbidden = {gbkEncoder.encode(password),
                                         password.toUtf8(),
                                         gbkEncoder.encode(QStringLiteral("口令Pa&amp;ss&lt;1")),
                                         QStringLiteral("口令Pa&amp;ss&lt;1").toUtf8(),
                                         QByteArray("Pa&ss<1"),
                                         QByteArray("Pa&amp;ss&lt;1")};
    for (const auto &r : rows) {
        // A fresh folder and clock for each row keep every file down to that row's single record.
        QTemporaryDir dir;
        FakeClock clock;
        ExchangeLog log(dir.path(), clock);
        const QString request = BuildB2eMessage(
            QStringLiteral("b2e0001"), QStringLiteral("E0000123"), QStringLiteral("300118765"),
            QStringLiteral("demo01"), signInBody(password, clock.now()), clock.now());
        EXPECT_FALSE(log.write(ExchangeLogKind::SignInFailure,
                               B2eExchange{QStringLiteral("u"), request, r.answer})
                         .has_value());
        const QByteArray bytes = fileBytes(log.filePath(ExchangeLogKind::SignInFailure));
        for (const QByteArray &f : forbidden)
            EXPECT_FALSE(bytes.contains(f)) << r.name << ": " << f.toStdString();
        // The masked answer keeps its place in the record.
        EXPECT_GE(bytes.count("******"), 2) << r.name;
    }
}

// The logs name payees and their accounts: readable by the user only, and
// never written through a link planted under a log's name.
TEST(ExchangeLog, FilesAreTheUsersAlone)
{
    QTemporaryDir dir;
    FakeClock clock(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0)));
    // Neither level of this nested folder exists yet, so the write must create both, each with
    // owner-only rights.
    ExchangeLog log(dir.filePath(QStringLiteral("程序/日志")), clock);
    ASSERT_FALSE(log.write(ExchangeLogKind::AccountQuery, exchange).has_value());
    // Files must allow the owner read and write only. Folders add owner execute so they can be
    // entered.
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    EXPECT_EQ(testpaths::modeOf(log.filePath(ExchangeLogKind::AccountQuery)), owner);
    for (const QString &folder : {dir.filePath(QStringLiteral("程序")), log.folder()})
        EXPECT_EQ(testpaths::modeOf(folder), owner | QFileDevice::ExeOwner) << folder.toStdString();

    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("untouched");
    t.close();
    // A symbolic link is planted at the transfer-failure file's path, pointing to another file.
    // The write must fail with an error and leave the target's content unchanged.
    ASSERT_TRUE(QFile::link(target, log.filePath(ExchangeLogKind::TransferFailure)));
    EXPECT_TRUE(log.write(ExchangeLogKind::TransferFailure, exchange).has_value());
    EXPECT_EQ(fileBytes(target), QByteArray("untouched"));
}

TEST(ExchangeLog, ShortReceiptRecord)
{
    QTemporaryDir dir;
    FakeClock clock(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0)));
    ExchangeLog log(dir.path(), clock);
    // writeShort records only the time line, the answer label and the answer, then the separator.
    // There is no URL, kind label or request, and no blank line before the separator.
    log.writeShort(ExchangeLogKind::ReceiptQuery, QStringLiteral("<rspcod>B001</rspcod>"));
    EXPECT_EQ(
        fileBytes(log.filePath(ExchangeLogKind::ReceiptQuery)),
        gbk(QStringLiteral(
                "返回时间：2026-12-01 09:30:00\r\n接口返回值= \r\n<rspcod>B001</rspcod>\r\n") +
            QString(60, u'=') + QStringLiteral("\r\n")));
}

TEST(ExchangeLog, UnwritableFolderIsReportedNotThrown)
{
    QTemporaryDir dir;
    // A plain file takes the place where a folder is needed, so the folder "file/sub" can never be
    // created.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FakeClock clock;
    ExchangeLog log(dir.filePath(QStringLiteral("file/sub")), clock);
    // The failure comes back as an error value rather than an exception.
    EXPECT_TRUE(log.write(ExchangeLogKind::ArrivalQuery, exchange).has_value());
}

} // namespace
