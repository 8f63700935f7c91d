// Reading one HTTP response against small caps: framing by length, by chunks
// and by close; the edges of each cap; sizes that cannot be; and the same
// result whether the bytes come at once or one by one.
#include "HttpResponseReader.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Outcome = HttpResponseReader::Outcome;

// The body cap shared by every case. LengthAtTheCap passes with exactly 100 bytes and
// LengthPastTheCap fails with 101, so a body equal to the cap is allowed.
constexpr qint64 Cap = 100;

// Caps small enough that each edge takes only a few bytes to reach. The 300-byte header value in
// HeadersPastTheCap overruns the 200-byte header cap. With at most two interim answers, two 1xx
// replies are skipped and a third fails.
ExchangeLimits smallCaps()
{
    ExchangeLimits l;
    l.maxAnswerBytes = Cap;
    l.maxHeaderBytes = 200;
    l.maxInterimAnswers = 2;
    return l;
}

QByteArray body(qint64 n)
{
    return QByteArray(n, 'b');
}
// Builds a complete chunked 200 response. Each size line is lowercase hex, so a 60-byte chunk
// gives "3c". The zero-size chunk and an empty line end it. Chunks of 60 and 40 reach the cap
// exactly; 60 and 41 pass it.
QByteArray chunked(const QList<QByteArray> &chunks)
{
    QByteArray out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (const QByteArray &c : chunks)
        out += QByteArray::number(c.size(), 16) + "\r\n" + c + "\r\n";
    return out + "0\r\n\r\n";
}

struct ReaderCase
{
    const char *name;
    QByteArray bytes;
    bool peerCloses; // the connection is closed after the bytes
    Outcome outcome;
    // The body the reader holds afterwards; every failed case expects it empty.
    QByteArray body;
};

class Reader : public ::testing::TestWithParam<ReaderCase>
{
};

// Feeds the bytes whole or one at a time. The per-byte loop stops as soon as the outcome leaves
// Pending, so nothing is fed after Done or Failed.
Outcome read(HttpResponseReader &r, const QByteArray &bytes, bool oneByOne, bool close)
{
    Outcome o = Outcome::Pending;
    if (oneByOne) {
        for (qsizetype i = 0; i < bytes.size() && o == Outcome::Pending; ++i)
            o = r.feed(QByteArrayView(bytes).sliced(i, 1));
    } else {
        o = r.feed(bytes);
    }
    // Only a reader still waiting is told of the close. That is how close-framed bodies finish,
    // and how CutShort (5 declared, 2 sent) turns into Failed.
    return close && o == Outcome::Pending ? r.closed() : o;
}

TEST_P(Reader, SameOutcomeWholeOrByteByByte)
{
    const ReaderCase &c = GetParam();
    for (bool oneByOne : {false, true}) {
        // A fresh reader for each pass, so state from the whole feed cannot carry into the
        // byte-by-byte feed.
        HttpResponseReader r(smallCaps());
        // The streamed flag marks which pass failed: 0 for whole, 1 for byte by byte.
        EXPECT_EQ(int(read(r, c.bytes, oneByOne, c.peerCloses)), int(c.outcome)) << oneByOne;
        EXPECT_EQ(r.body(), c.body) << oneByOne;
    }
}

// ChunkSizeNear2Pow63 and the twenty-digit size must fail although only two bytes follow. The
// reader has to reject the size line itself, not wait for data that never comes.
INSTANTIATE_TEST_SUITE_P(
    Responses, Reader,
    ::testing::Values(
        ReaderCase{"LengthAtTheCap", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + body(Cap),
                   false, Outcome::Done, body(Cap)},
        ReaderCase{"LengthPastTheCap",
                   "HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n" + body(Cap + 1),
                   false,
                   Outcome::Failed,
                   {}},
        ReaderCase{"LengthThatOverflows",
                   "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nb",
                   false,
                   Outcome::Failed,
                   {}},
        ReaderCase{"LengthNotANumber",
                   "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nb",
                   false,
                   Outcome::Failed,
                   {}},
        ReaderCase{"TwoLengthsThatDisagree",
                   "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nbb",
                   false,
                   Outcome::Failed,
                   {}},
        ReaderCase{"ChunksUpToTheCap", chunked({body(60), body(40)}), false, Outcome::Done,
                   body(Cap)},
        ReaderCase{"ChunksPastTheCap", chunked({body(60), body(41)}), false, Outcome::Failed, {}},
        ReaderCase{"ChunkSizeNear2Pow63",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7ffffffffffffff0\r\nbb",
                   false,
                   Outcome::Failed,
                   {}},
        ReaderCase{"ChunkSizeOfTwentyDigits",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "ffffffffffffffffffff\r\nbb",
                   false,
                   Outcome::Failed,
                   {}},
        ReaderCase{"ChunkWithoutItsLineEnd",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nbbb\r\n0\r\n\r\n",
                   false,
                   Outcome::Failed,
                   {}},
        ReaderCase{"ChunkExtensionIgnored",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2;x=y\r\nbb\r\n0\r\n\r\n",
                   false, Outcome::Done, "bb"},
        ReaderCase{"UntilCloseAtTheCap", "HTTP/1.1 200 OK\r\n\r\n" + body(Cap), true, Outcome::Done,
                   body(Cap)},
        ReaderCase{"UntilClosePastTheCap",
                   "HTTP/1.1 200 OK\r\n\r\n" + body(Cap + 1),
                   true,
                   Outcome::Failed,
                   {}},
        ReaderCase{"HeadersPastTheCap",
                   "HTTP/1.1 200 OK\r\nX: " + QByteArray(300, 'h'),
                   false,
                   Outcome::Failed,
                   {}},
        ReaderCase{"InterimAnswersSkipped",
                   "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n"
                   "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nbb",
                   false, Outcome::Done, "bb"},
        ReaderCase{"TooManyInterimAnswers",
                   "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n"
                   "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nbb",
                   false,
                   Outcome::Failed,
                   {}},
        ReaderCase{"NotHttp", "SSH-2.0-OpenSSH\r\n\r\n", false, Outcome::Failed, {}},
        ReaderCase{"CutShort",
                   "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nbb",
                   true,
                   Outcome::Failed,
                   {}}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
