// Reading the front-end's answers by text search: the tag rule with its
// quirks, the presence rules of the optional elements, and which part of an
// answer each transaction reads.
#include "AnswerReading.h"
#include "AccountTransactionQuery.h"
#include "ArrivalQuery.h"
#include "PostXml.h"
#include "QtPrinters.h"
#include "ReceiptQuery.h"
#include "TransferStatusQuery.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// Lets the table rows hold Chinese text as plain UTF-8 char strings.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

struct TagCase
{
    const char *name;
    const char *answer;
    const char *tag;
    const char *expected;
};

class ExtractTagCases : public ::testing::TestWithParam<TagCase>
{
};

TEST_P(ExtractTagCases, ReadsTheValue)
{
    const TagCase &c = GetParam();
    EXPECT_EQ(ExtractTag(u8(c.answer), u8(c.tag)), u8(c.expected));
}

// The rows fix the search rule: the first exact opening tag, case-sensitive and with no
// attributes, and its value up to the next closing tag, or, without one, up to the next opening
// tag or the end; the value comes back raw, blanks and entities included.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ExtractTagCases,
    ::testing::Values(
        TagCase{"Plain", "<rspcod>B001</rspcod>", "rspcod", "B001"},
        TagCase{"BlanksKept", "<rspmsg> ok </rspmsg>", "rspmsg", " ok "},
        TagCase{"FirstOfTwo", "<a><rspcod>B001</rspcod></a><rspcod>B053</rspcod>", "rspcod",
                "B001"},
        // A closing tag before any opening one hides the value.
        TagCase{"CloseBeforeOpen", "</rspcod><rspcod>B001</rspcod>", "rspcod", ""},
        // Without a closing tag: up to the next opening tag or the end.
        TagCase{"NoCloseUpToNextOpen", "<rspcod>B0<rspcod>01", "rspcod", "B0"},
        TagCase{"NoCloseToEnd", "x<rspcod>B001 and more", "rspcod", "B001 and more"},
        TagCase{"Missing", "<rspmsg>x</rspmsg>", "rspcod", ""},
        TagCase{"CaseSensitive", "<RSPCOD>B001</RSPCOD>", "rspcod", ""},
        TagCase{"AttributesDoNotMatch", "<rspcod id=\"1\">B001</rspcod>", "rspcod", ""},
        TagCase{"EntitiesNotDecoded", "<rspmsg>a&amp;b</rspmsg>", "rspmsg", "a&amp;b"},
        TagCase{"Empty", "", "rspcod", ""},
        TagCase{"Chinese", "<rspmsg>交易成功</rspmsg>", "rspmsg", "交易成功"}),
    [](const auto &row) { return std::string(row.param.name); });

struct CountCase
{
    const char *name;
    const char *text;
    int totalnum;
    int notenum;
};

class CountCases : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(CountCases, ReadsTheCounters)
{
    const QString t = u8(GetParam().text);
    EXPECT_EQ(readTotalnum(t), GetParam().totalnum);
    EXPECT_EQ(readNotenum(t), GetParam().notenum);
}

// A counter reads the number its element starts with and ignores what follows; empty, non-numeric
// or absent elements read 0, and values past 16 bits are clamped: 40000 gives 32767 and -40000
// gives -32768.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CountCases,
    ::testing::Values(
        CountCase{"Both", "<totalnum>50</totalnum><notenum>120</notenum>", 50, 120},
        CountCase{"Absent", "<rspcod>B001</rspcod>", 0, 0},
        CountCase{"EmptyAndText", "<totalnum></totalnum><notenum>abc</notenum>", 0, 0},
        CountCase{"LeadingNumber", "<totalnum> 12 records</totalnum><notenum>7x</notenum>", 12, 7},
        // The word alone without a readable element still reads 0.
        CountCase{"WordOnly", "totalnum notenum", 0, 0},
        // The counters are 16-bit: larger numbers are held at the top.
        CountCase{"Large", "<totalnum>40000</totalnum><notenum>-40000</notenum>", 32767, -32768}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Readers, FilenameNeedsTheWord)
{
    EXPECT_EQ(readFilename(u8("<filename>R20261201.zip</filename>")), u8("R20261201.zip"));
    // An absent element gives an empty string, not an error.
    EXPECT_EQ(readFilename(u8("<rspcod>B001</rspcod>")), QString());
}

struct StatusCase
{
    const char *name;
    const char *answer;
    const char *code;
    const char *text;
};

class TransferStatusCases : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(TransferStatusCases, GivesCodeLabelAndText)
{
    // Code and message come from the first b2e0007-rs part when there is one, else from the whole
    // answer; text joins code, a blank, the code's label, a full-width colon and the message.
    const TransferStatusAnswer a = ReadTransferStatusAnswer(u8(GetParam().answer));
    EXPECT_EQ(a.code, u8(GetParam().code));
    EXPECT_EQ(a.text, u8(GetParam().text));
}

// The label goes by exact code: B001, B052 and B053 each have their own final-state label, B054
// and B059 share the in-progress one, and any other code, lower case included, gets the
// query-failed label.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TransferStatusCases,
    ::testing::Values(
        // The instruction's own part counts, not the head's B001.
        StatusCase{"OwnPartOverHead",
                   "<rspcod>B001</rspcod><b2e0007-rs><rspcod>B052</rspcod><rspmsg>未处理</rspmsg></"
                   "b2e0007-rs>",
                   "B052", "B052 银行未处理(终态)：未处理"},
        StatusCase{"Success", "<b2e0007-rs><rspcod>B001</rspcod><rspmsg>ok</rspmsg>", "B001",
                   "B001 交易成功(终态)：ok"},
        StatusCase{"Failed", "<b2e0007-rs><rspcod>B053</rspcod><rspmsg>户名不符 请核对</rspmsg>",
                   "B053", "B053 交易失败(终态)：户名不符 请核对"},
        StatusCase{"InProgress54", "<b2e0007-rs><rspcod>B054</rspcod><rspmsg>m</rspmsg>", "B054",
                   "B054 银行处理中(在途)：m"},
        StatusCase{"InProgress59", "<b2e0007-rs><rspcod>B059</rspcod><rspmsg>m</rspmsg>", "B059",
                   "B059 银行处理中(在途)：m"},
        StatusCase{"LowerCaseIsUnknown", "<b2e0007-rs><rspcod>b001</rspcod><rspmsg>m</rspmsg>",
                   "b001", "b001 交易查询失败：m"},
        StatusCase{"HeadOnly", "<head><rspcod>E101</rspcod><rspmsg>签名错</rspmsg></head>", "E101",
                   "E101 交易查询失败：签名错"},
        // Only the first of two instruction parts is read.
        StatusCase{"SecondPartIgnored",
                   "<b2e0007-rs><rspmsg>a</rspmsg><b2e0007-rs><rspcod>B001</rspcod>", "",
                   " 交易查询失败：a"},
        StatusCase{"Empty", "", "", " 交易查询失败："}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ArrivalAnswer, NoLabelAndTheOwnPart)
{
    // Arrival text is code and message joined by one blank with no label, taken from the
    // b2e0006-rs part over the head; an empty answer leaves just the blank.
    EXPECT_EQ(ReadArrivalAnswer(
                  u8("<rspcod>E1</rspcod><b2e0006-rs><rspcod>B001</rspcod><rspmsg>已到账</rspmsg>"))
                  .text,
              u8("B001 已到账"));
    EXPECT_EQ(ReadArrivalAnswer(u8("<rspcod>E1</rspcod><rspmsg>head</rspmsg>")).text,
              u8("E1 head"));
    EXPECT_EQ(ReadArrivalAnswer(QString()).text, u8(" "));
}

TEST(ReceiptAnswer, FirstPartOrWholeAnswer)
{
    // Receipt fields come from the first b2e0500-rs part, so A.zip and not B.zip; without a part
    // the whole answer is read and no file name is found.
    const ReceiptAnswer two = ReadReceiptAnswer(
        u8("<rspcod>B001</rspcod><b2e0500-rs><rspcod>B001</rspcod><rspmsg>ok</rspmsg>"
           "<filename>A.zip</filename><b2e0500-rs><filename>B.zip</filename>"));
    EXPECT_EQ(two.code, u8("B001"));
    EXPECT_EQ(two.fileName, u8("A.zip"));
    EXPECT_TRUE(two.success());
    const ReceiptAnswer whole = ReadReceiptAnswer(u8("<rspcod>E9</rspcod><rspmsg>无回单</rspmsg>"));
    EXPECT_EQ(whole.code, u8("E9"));
    EXPECT_EQ(whole.message, u8("无回单"));
    EXPECT_EQ(whole.fileName, QString());
    EXPECT_FALSE(whole.success());
}

TEST(AccountAnswer, SummaryFromPartZeroAndRecordsFromEachPart)
{
    // The summary reads the head's code and the counters outside the parts; each b2e0035-rs part
    // becomes one record, so the first record's own B999 does not change the summary's B001.
    const QString answer =
        u8("<head><rspcod>B001</rspcod><rspmsg>ok</rspmsg></head><totalnum>2</totalnum><notenum>2</"
           "notenum>"
           "<b2e0035-rs><vchnum>V1</vchnum><insid>1001_0017</insid><txndate>20240506</txndate>"
           "<txntime>093015</txntime><toactn><actacn>622</actacn><tobank>中国银行</tobank>"
           "<toname>张三</toname></toactn><txnamt>12.50</txnamt><useinfo>报销</useinfo>"
           "<furinfo>OBSS0123456789012345678901234567Xabcdefg</furinfo><rspcod>B999</rspcod></"
           "b2e0035-rs>"
           "<b2e0035-rs><vchnum>V2</vchnum><furinfo>plain text</furinfo></b2e0035-rs>");
    const AccountQuerySummary s = readAccountAnswerSummary(answer);
    EXPECT_EQ(s.code, u8("B001"));
    EXPECT_EQ(s.returnedCount, 2);
    EXPECT_EQ(s.totalCount, 2);
    const QList<AccountTransaction> r = ReadAccountTransactions(answer);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].serialNumber, u8("V1"));
    EXPECT_EQ(r[0].instructionId, u8("1001_0017"));
    // Dates and times are reformatted from digits: 20240506 becomes 2024-05-06 and 093015 becomes
    // 09:30:15; the counterparty fields come from the nested toactn element.
    EXPECT_EQ(r[0].date, u8("2024-05-06"));
    EXPECT_EQ(r[0].time, u8("09:30:15"));
    EXPECT_EQ(r[0].counterpartyAccount, u8("622"));
    EXPECT_EQ(r[0].counterpartyBank, u8("中国银行"));
    EXPECT_EQ(r[0].counterpartyName, u8("张三"));
    EXPECT_EQ(r[0].amount, u8("12.50"));
    EXPECT_EQ(r[0].purpose, u8("报销"));
    EXPECT_EQ(r[0].furtherInfo, u8("Xabcdefg")); // 40 characters with OBSS: the last 8
    EXPECT_EQ(r[1].furtherInfo, u8("plain text"));
    // An answer with no b2e0035-rs part gives no records even though totalnum says 3.
    EXPECT_EQ(ReadAccountTransactions(u8("<rspcod>B001</rspcod><totalnum>3</totalnum>")).size(), 0);
    // A value starting with OBSS loses its first 32 characters: "OBSS" plus 28 digits leaves
    // Xabcdefg above, and a shorter value leaves nothing.
    EXPECT_EQ(cleanAccountFurtherInfo(u8("OBSS short")), QString());
    // 32 characters, not UTF-16 units: the 32nd here lies outside the basic
    // plane and goes whole.
    EXPECT_EQ(cleanAccountFurtherInfo(u8("OBSS012345678901234567890123456𠀀报销款")), u8("报销款"));
    // The same count with the wide character near the front: OBSS, 𠀀 and 27 digits make 32,
    // leaving the last three characters.
    EXPECT_EQ(cleanAccountFurtherInfo(u8("OBSS𠀀012345678901234567890123456报销款")), u8("报销款"));
}

struct CharsetCase
{
    const char *name;
    const char *encoding; // how the body bytes are written
    const char *contentType;
    const char *declaration;
};

class CharsetCases : public ::testing::TestWithParam<CharsetCase>
{
};

// A Chinese rspmsg keeps its characters however the answer declares its charset.
TEST_P(CharsetCases, ChineseMessageSurvives)
{
    const CharsetCase &c = GetParam();
    const QString text = u8("<?xml version=\"1.0\"") + u8(c.declaration) +
                         u8("?><rspmsg>签到成功，欢迎使用</rspmsg>");
    QStringEncoder enc(c.encoding);
    ASSERT_TRUE(enc.isValid());
    // The answer is written as bytes in the row's encoding, then decoded with the row's
    // Content-Type header, so only the header or the XML declaration can tell the decoder the
    // charset.
    const QString decoded = decodeAnswerBody(enc.encode(text), QByteArray(c.contentType));
    EXPECT_EQ(readRspmsg(decoded), u8("签到成功，欢迎使用"));
}

// A charset in the header wins, quoted or not and in any case; without one the XML declaration's
// encoding is used, and with neither, or with an unknown name, UTF-8 is assumed.
INSTANTIATE_TEST_SUITE_P(
    Declarations, CharsetCases,
    ::testing::Values(CharsetCase{"HeaderGbk", "GBK", "text/xml; charset=GBK", ""},
                      CharsetCase{"HeaderQuotedGb2312", "GBK", "text/xml;charset=\"gb2312\"", ""},
                      CharsetCase{"HeaderUtf8", "UTF-8", "text/xml; charset=utf-8", ""},
                      CharsetCase{"NoneIsUtf8", "UTF-8", "text/xml", ""},
                      CharsetCase{"DeclarationGbk", "GBK", "text/xml", " encoding=\"GBK\""},
                      CharsetCase{"UnknownIsUtf8", "UTF-8", "text/xml; charset=x-nothing", ""}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
