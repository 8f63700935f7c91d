// The simulator's own reading and writing, in process: an answer closes every
// element it opened, each with its own name, and a request nested deeper than
// any real one is answered as malformed instead of being read.
#include "AnswerWriter.h"
#include "FrontEnd.h"
#include "Ledger.h"
#include "XmlTree.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AnswerWriter, FinishClosesEveryOpenElementByItsName)
{
    const QString code = u"b2e0007"_s;
    AnswerWriter w(AnswerHead{u"E1"_s, u"261201093000"_s, u"300"_s, u"op"_s, code});
    // Names made at run time, as the answers make them: the writer holds the
    // only copy of each once the temporaries are gone.
    w.open(u"trn-"_s + code + u"-rs"_s);
    w.open(code + u"-rs"_s);
    w.element(u"insid"_s, u"a&b"_s);
    EXPECT_EQ(w.finish(), u"<bocb2e version=\"120\" locale=\"zh_CN\">\r\n"
                          "<head>\r\n"
                          "  <termid>E1</termid>\r\n"
                          "  <trnid>261201093000</trnid>\r\n"
                          "  <custid>300</custid>\r\n"
                          "  <cusopr>op</cusopr>\r\n"
                          "  <trncod>b2e0007</trncod>\r\n"
                          "</head>\r\n"
                          "<trans>\r\n"
                          "  <trn-b2e0007-rs>\r\n"
                          "    <b2e0007-rs>\r\n"
                          "      <insid>a&amp;b</insid>\r\n"
                          "    </b2e0007-rs>\r\n"
                          "  </trn-b2e0007-rs>\r\n"
                          "</trans>\r\n"
                          "</bocb2e>\r\n"_s);
}

// A document whose root holds `depth` levels of elements in all.
QByteArray nested(int depth)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    for (int i = 0; i < depth; ++i)
        doc += "<e>";
    doc += "x";
    for (int i = 0; i < depth; ++i)
        doc += "</e>";
    return doc;
}

TEST(XmlTree, NestingUpToTheLimitIsReadBeyondItRefused)
{
    const struct
    {
        int depth;
        bool read;
    } rows[] = {{6, true}, {MaxXmlDepth, true}, {MaxXmlDepth + 1, false}, {30000, false}};
    for (const auto &r : rows) {
        QString error;
        const std::optional<XmlElement> doc = parseXmlDocument(nested(r.depth), &error);
        EXPECT_EQ(doc.has_value(), r.read) << r.depth;
        if (r.read) {
            const XmlElement *at = &*doc;
            for (int i = 1; i < r.depth && at; ++i)
                at = at->child(u"e");
            ASSERT_NE(at, nullptr) << r.depth;
            EXPECT_EQ(at->text, u"x"_s);
        } else {
            EXPECT_TRUE(error.contains(u"nested"_s)) << error.toStdString();
        }
    }
}

// 30,000 nested elements (a 210 KB request) get the malformed-request answer.
TEST(FrontEnd, DeeplyNestedRequestIsAnsweredAsMalformed)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bocb2e><head>"
                      "<trncod>b2e0001</trncod></head><trans>";
    for (int i = 0; i < 30000; ++i)
        body += "<a>";
    for (int i = 0; i < 30000; ++i)
        body += "</a>";
    body += "</trans></bocb2e>";
    ASSERT_GT(body.size(), 200 * 1000);

    Ledger ledger(2, 0);
    FrontEnd frontEnd(FrontEndSettings{}, ledger);
    const FrontEnd::Result r = frontEnd.handle(body, QDateTime::currentDateTime());
    EXPECT_EQ(r.code, rsp::Malformed);
    EXPECT_TRUE(r.document.contains(u"<rspcod>B002</rspcod>"_s)) << r.document.toStdString();
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(FrontEnd::transactionCode(body), QString());
}

} // namespace
