// The exchange against a hostile front-end: a server in this process that
// reads the POST and then answers in ways no honest server does (sizes that
// overflow, bodies and headers without end, interim answers without end, a
// drip). Every exchange must end (past a cap at once, a drip at the
// deadline) with an empty answer, bounded memory, and exactly one POST sent.
#include "PostXml.h"
#include "QtPrinters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

// The next bytes a mode sends; called again whenever the socket has taken
// the previous piece, for as long as the client stays connected.
using Stream = std::function<QByteArray(int piece)>;

class HostileFrontEnd : public QObject
{
public:
    HostileFrontEnd(QByteArray head, Stream stream, int dripMs = 0)
        : m_head(std::move(head)), m_stream(std::move(stream)), m_dripMs(dripMs)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/b2e/xml").arg(m_server.serverPort());
    }

    int connections = 0;
    int posts = 0;

private:
    void onReadable(QTcpSocket *s)
    {
        m_received += s->readAll();
        // Every request line counts, whatever comes after it.
        posts = int(m_received.count("POST /b2e/xml HTTP/1.1\r\n"));
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (m_started || headEnd < 0 || !m_received.contains("</x>"))
            return;
        m_started = true;
        s->write(m_head);
        if (m_dripMs > 0) {
            auto *timer = new QTimer(s);
            connect(timer, &QTimer::timeout, s, [this, s] { s->write(m_stream(m_piece++)); });
            timer->start(m_dripMs);
            return;
        }
        // Keep at most a little unsent, so the server's memory stays small
        // and what grows, if anything, is the client.
        auto pump = [this, s] {
            while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 64 * 1024)
                s->write(m_stream(m_piece++));
        };
        connect(s, &QTcpSocket::bytesWritten, s, pump);
        pump();
    }

    QByteArray m_head;
    Stream m_stream;
    int m_dripMs;
    QTcpServer m_server;
    QByteArray m_received;
    bool m_started = false;
    int m_piece = 0;
};

// The process's peak resident size since the last reset, and the reset.
qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool runsUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool runsUnderAddressSanitizer = true;
#else
constexpr bool runsUnderAddressSanitizer = false;
#endif
#else
constexpr bool runsUnderAddressSanitizer = false;
#endif

enum class EndsBy {
    Cap,      // well before the deadline
    Deadline, // at the deadline
};

struct HostileCase
{
    const char *name;
    QByteArray head;
    Stream stream;
    EndsBy endsBy;
    int dripMs = 0;
};

class HostileServer : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileServer, ExchangeEndsEmptyWithBoundedMemoryAndOnePost)
{
    const HostileCase &c = GetParam();
    HostileFrontEnd server(c.head, c.stream, c.dripMs);
    ExchangeLimits limits; // the default caps
    limits.timeoutMs = c.endsBy == EndsBy::Cap ? 20000 : 2000;

    const qint64 rssBefore = statusKb("VmRSS:");
    const bool peakReset = resetPeak();
    QElapsedTimer clock;
    clock.start();
    const QString answer = PostXml(server.url(), QStringLiteral("<x/>\r\n</x>"), limits);
    const qint64 elapsed = clock.elapsed();
    const qint64 growthKb = statusKb("VmHWM:") - rssBefore;
    QTest::qWait(50); // anything the client might still send arrives

    std::cout << "[ figures  ] " << c.name << ": ended after " << elapsed << " ms, peak growth "
              << (peakReset ? growthKb / 1024 : -1) << " MB\n";
    EXPECT_EQ(answer, QString());
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(server.posts, 1);
    if (c.endsBy == EndsBy::Cap) {
        EXPECT_LT(elapsed, limits.timeoutMs) << "a cap must end the exchange, not the deadline";
    } else {
        EXPECT_GE(elapsed, limits.timeoutMs - 50);
    }
    EXPECT_LT(elapsed, limits.timeoutMs + 3000);
    // The caps are 16 MB of answer and 64 KB of headers; what the exchange
    // holds stays within a small multiple of them. (AddressSanitizer keeps
    // freed blocks in quarantine, so there the resident size tells nothing;
    // the ordinary build checks it.)
    if (peakReset && !runsUnderAddressSanitizer) {
        EXPECT_LT(growthKb, 2 * ExchangeLimits::DefaultMaxAnswerBytes / 1024);
    }
}

QByteArray filler(int size)
{
    return QByteArray(size, 'a');
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HostileServer,
    ::testing::Values(
        // A chunk size near 2^63 must not overflow the size check.
        HostileCase{"ChunkSizeNear2Pow63",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7ffffffffffffff0\r\n",
                    [](int) { return filler(16 * 1024); }, EndsBy::Cap},
        HostileCase{"HugeContentLength",
                    "HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775807\r\n\r\n",
                    [](int) { return filler(64 * 1024); }, EndsBy::Cap},
        HostileCase{"ContentLengthPastTheCap",
                    "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n",
                    [](int) { return filler(64 * 1024); }, EndsBy::Cap},
        HostileCase{"EndlessBodyWithoutLength", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n",
                    [](int) { return filler(64 * 1024); }, EndsBy::Cap},
        HostileCase{"EndlessChunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                    [](int) { return "1000\r\n" + filler(0x1000) + "\r\n"; }, EndsBy::Cap},
        HostileCase{"EndlessChunkSizeLine",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1",
                    [](int) { return QByteArray(4096, '0'); }, EndsBy::Cap},
        HostileCase{"HeadersThatNeverEnd", "HTTP/1.1 200 OK\r\n",
                    [](int) { return "X-Filler: " + filler(100) + "\r\n"; }, EndsBy::Cap},
        HostileCase{"FloodOf100Continue",
                    {},
                    [](int) { return QByteArray("HTTP/1.1 100 Continue\r\n\r\n"); },
                    EndsBy::Cap},
        // One byte a quarter second of an honest answer that would take half
        // a minute: the deadline ends it.
        HostileCase{"Drip",
                    {},
                    [](int piece) {
                        static const QByteArray whole =
                            "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + filler(100);
                        return whole.mid(piece, 1);
                    },
                    EndsBy::Deadline,
                    250}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
