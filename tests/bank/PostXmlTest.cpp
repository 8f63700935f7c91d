// The HTTP exchange on a real loopback socket: what goes on the wire, and
// which replies are answers and which are transport failures (empty text).
#include "PostXml.h"
#include "QtPrinters.h"
#include "ScriptedFrontEnd.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

TEST(PostXml, SendsOnePostWithTheBodyInUtf8)
{
    ScriptedFrontEnd frontEnd;
    frontEnd.replies = {ScriptedReply::utf8(QStringLiteral("<rspcod>B001</rspcod>"))};
    const QString request = QStringLiteral("<toname>张三</toname>\r\n");
    EXPECT_EQ(PostXml(frontEnd.url(), request, 5000), QStringLiteral("<rspcod>B001</rspcod>"));
    ASSERT_EQ(frontEnd.requests.size(), 1);
    const RecordedRequest &r = frontEnd.requests.first();
    EXPECT_EQ(r.requestLine, QByteArray("POST /b2e/xml HTTP/1.1"));
    EXPECT_EQ(r.header("Content-Type"), QByteArray("application/xml"));
    EXPECT_EQ(r.header("Content-Length"), QByteArray::number(request.toUtf8().size()));
    EXPECT_EQ(r.body, request.toUtf8());
    // Only the system's own header, the length, and the Host line HTTP/1.1
    // requires: no credentials, cookies or agent strings.
    QList<QByteArray> names;
    for (const auto &h : r.headers)
        names.append(h.first);
    EXPECT_EQ(names, (QList<QByteArray>{"Host", "CONTENT-TYPE", "Content-Length"}));
}

struct ReplyCase
{
    const char *name;
    ScriptedReply reply;
    QString expected;
};

class Replies : public ::testing::TestWithParam<ReplyCase>
{
};

TEST_P(Replies, GiveTheAnswerOrEmptyText)
{
    ScriptedFrontEnd frontEnd;
    frontEnd.replies = {GetParam().reply};
    // A short time-out keeps the silent front-end case quick.
    EXPECT_EQ(PostXml(frontEnd.url(), QStringLiteral("<x/>"), 700), GetParam().expected);
    EXPECT_EQ(frontEnd.requests.size(), 1);
}

QByteArray gbk(const QString &s)
{
    QStringEncoder e("GBK");
    return e.encode(s);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Replies,
    ::testing::Values(
        ReplyCase{"GbkAnswer",
                  ScriptedReply(gbk(QStringLiteral("<rspmsg>交易成功</rspmsg>")),
                                "text/xml; charset=GBK"),
                  QStringLiteral("<rspmsg>交易成功</rspmsg>")},
        // Whatever page comes back, whatever its status, is the answer.
        ReplyCase{"ServerErrorPage",
                  ScriptedReply("<html>500 内部错误</html>", "text/html; charset=utf-8", 500),
                  QStringLiteral("<html>500 内部错误</html>")},
        ReplyCase{"NotFoundPage", ScriptedReply("no such path", "text/plain", 404),
                  QStringLiteral("no such path")},
        ReplyCase{
            "Chunked",
            ScriptedReply::rawResponse(
                "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                "Content-Type: text/xml\r\n\r\n5\r\n<rsp>\r\n6\r\nB001</\r\n0\r\n\r\n"),
            QStringLiteral("<rsp>B001</")},
        ReplyCase{"UntilClose",
                  ScriptedReply::rawResponse("HTTP/1.1 200 OK\r\n\r\n<rspcod>B001</rspcod>"),
                  QStringLiteral("<rspcod>B001</rspcod>")},
        // A body cut short of its declared length is a broken transport.
        ReplyCase{
            "CutShort",
            ScriptedReply::rawResponse("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n<rspcod>B001"),
            QString()},
        ReplyCase{"EmptyBody", ScriptedReply({}, "text/xml"), QString()},
        ReplyCase{"ConnectionReset", ScriptedReply({}, {}, 200, ScriptedReply::Reset), QString()},
        ReplyCase{"NoAnswerTimesOut", ScriptedReply({}, {}, 200, ScriptedReply::Silent),
                  QString()}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PostXml, TransportFailuresGiveEmptyText)
{
    EXPECT_EQ(PostXml(QStringLiteral("http://127.0.0.1:%1/b2e/xml").arg(closedLoopbackPort()),
                      QStringLiteral("<x/>"), 5000),
              QString());
    // A port that is not a number cannot be reached.
    EXPECT_EQ(PostXml(QStringLiteral("http://127.0.0.1:abc/b2e/xml"), QStringLiteral("<x/>"), 5000),
              QString());
    EXPECT_EQ(
        PostXml(QStringLiteral("http://no-such-host.invalid:80/x"), QStringLiteral("<x/>"), 5000),
        QString());
}

} // namespace
