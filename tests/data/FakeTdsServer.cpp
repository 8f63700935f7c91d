/*
 * Implements the loopback TDS listener. The constructor binds a kernel-chosen port and starts
 * run() on its own thread. run() polls the listener every 50 ms so it can see m_stop, and it
 * serves one client at a time until that client is done. serve() answers an optional pre-login
 * with a fixed reply, then decodes the login's user, password, server and database into m_logins
 * under m_mutex. It then either leaves the close to run() or sends loginError first. logins()
 * copies the list under the same mutex, so a test may read it while the thread runs.
 */
#include "FakeTdsServer.h"

#include <QByteArray>
#include <QMutexLocker>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Reads exactly `n` bytes, waiting at most a few seconds for each piece.
bool readExactly(int fd, char *into, qsizetype n)
{
    qsizetype got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        // Each piece gets its own 5-second wait, so a stalled client ends the read with false
        // instead of holding the server thread. A timeout (0) and an error (-1) both count as
        // failure.
        if (poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t r = ::recv(fd, into + got, size_t(n - got), 0);
        // A return of 0 means the peer closed; a short read just loops for the rest.
        if (r <= 0)
            return false;
        got += r;
    }
    return true;
}

// One TDS packet: its type and payload.
bool readPacket(int fd, quint8 *type, QByteArray *payload)
{
    char header[8];
    if (!readExactly(fd, header, 8))
        return false;
    *type = quint8(header[0]);
    // The big-endian length at bytes 2–3 counts the whole packet, header included. A value under 8
    // cannot cover the header and is rejected before resize would go negative.
    const quint16 length = qFromBigEndian<quint16>(header + 2);
    if (length < 8)
        return false;
    payload->resize(length - 8);
    return readExactly(fd, payload->data(), payload->size());
}

// A pre-login answer: server version 11.0, encryption not supported.
QByteArray preLoginAnswer()
{
    QByteArray options;
    auto option = [&options](quint8 token, quint16 offset, quint16 length) {
        options.append(char(token));
        char be[2];
        qToBigEndian(offset, be);
        options.append(be, 2);
        qToBigEndian(length, be);
        options.append(be, 2);
    };
    // Each entry is a token plus a big-endian offset and length into the body. Two 5-byte entries
    // and the 0xff terminator take 11 bytes, so the 6 version bytes start at offset 11 and the
    // encryption byte sits at 11 + 6 = 17.
    option(0x00, 11, 6); // VERSION
    option(0x01, 17, 1); // ENCRYPTION
    options.append(char(0xff));
    options.append(QByteArray("\x0b\x00\x08\x4c\x00\x00", 6));
    options.append(char(0x02)); // ENCRYPT_NOT_SUP
    QByteArray packet(8, '\0');
    packet[0] = 0x04; // tabular result
    packet[1] = 0x01; // end of message
    qToBigEndian(quint16(8 + options.size()), packet.data() + 2);
    packet[6] = 0x01;
    return packet + options;
}

// A UTF-16 text of the login packet, by its offset/length pair (in characters).
QString loginText(const QByteArray &login, int index, bool password = false)
{
    // The offset/length pairs start at byte 36, four bytes each, so index 2 reads the pair at 44.
    // A payload too short for the pair yields an empty string.
    const int at = 36 + 4 * index;
    if (login.size() < at + 4)
        return {};
    const quint16 offset = qFromLittleEndian<quint16>(login.constData() + at);
    const quint16 chars = qFromLittleEndian<quint16>(login.constData() + at + 2);
    // Offsets count bytes from the start of the payload, while lengths count UTF-16 units, hence 2
    // * chars.
    QByteArray bytes = login.mid(offset, 2 * chars);
    if (password) {
        // Each byte went out with its nibbles swapped and XORed with 0xA5.
        for (char &c : bytes) {
            const quint8 x = quint8(c) ^ 0xA5;
            // Decoding reverses the encoding order: the XOR is undone first, then the nibbles are
            // swapped back.
            c = char(quint8((x << 4) | (x >> 4)));
        }
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()),
                              bytes.size() / 2);
}

// A tabular answer holding an error of `number` and the closing DONE token.
QByteArray loginError(int number)
{
    const QString text = QStringLiteral("Login refused by the test server (%1).").arg(number);
    QByteArray body;
    auto le16 = [&body](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        body.append(b, 2);
    };
    auto le32 = [&body](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        body.append(b, 4);
    };
    QByteArray token;
    body.clear();
    le32(quint32(number));
    body.append(char(1));  // state
    body.append(char(14)); // class
    le16(quint16(text.size()));
    body.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    body.append(char(0)); // server name
    body.append(char(0)); // procedure name
    le32(1);              // line number
    // The token body is built first so its size is known for the 16-bit length that follows the
    // 0xAA byte. body is then reused for the whole message.
    token = body;
    body.clear();
    body.append(char(0xAA));
    le16(quint16(token.size()));
    body.append(token);
    body.append(char(0xFD)); // DONE
    le16(0x0002);            // error
    // The current command and an 8-byte row count follow, all zero; the row count is written as
    // two 32-bit halves.
    le16(0);
    le32(0);
    le32(0);
    QByteArray packet(8, '\0');
    packet[0] = 0x04;
    packet[1] = 0x01;
    qToBigEndian(quint16(8 + body.size()), packet.data() + 2);
    packet[6] = 0x01;
    return packet + body;
}
} // namespace

FakeTdsServer::FakeTdsServer(int refusal) : m_refusal(refusal)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back for port().
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(m_listener, 8);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The thread starts only after m_listener and m_port are set, because run() uses the listener
    // at once.
    m_thread = std::thread([this] { run(); });
}

FakeTdsServer::~FakeTdsServer()
{
    // run() sees the flag within one 50 ms poll, or once the current serve() returns. join may
    // therefore wait through a client's read timeouts.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

QList<FakeTdsServer::Login> FakeTdsServer::logins() const
{
    QMutexLocker lock(&m_mutex);
    return m_logins;
}

void FakeTdsServer::run()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        // The count is taken on accept, before any packet is read, so a client that connects and
        // sends nothing still counts.
        ++m_connections;
        serve(client);
        ::close(client);
    }
}

void FakeTdsServer::serve(int client)
{
    quint8 type = 0;
    QByteArray payload;
    if (!readPacket(client, &type, &payload))
        return;
    // The pre-login is optional. A client that sends the login first takes the same path from
    // here.
    if (type == 0x12) { // pre-login
        const QByteArray answer = preLoginAnswer();
        if (::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL) < 0)
            return;
        if (!readPacket(client, &type, &payload))
            return;
    }
    if (type != 0x10) // login
        return;
    {
        QMutexLocker lock(&m_mutex);
        // Fields absent from a short login decode as empty strings, so the login is still
        // recorded.
        m_logins.append({loginText(payload, 1), loginText(payload, 2, true),
                         loginText(payload, 4), loginText(payload, 8)});
    }
    // With refusal 0 the function returns and run() closes the socket right after the login.
    if (m_refusal) {
        const QByteArray answer = loginError(m_refusal);
        ::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        // The server waits up to 2 s for the client to hang up, so the error can be read before
        // the socket closes.
        char drain[256];
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, 2000) > 0) // the client hangs up
            ::recv(client, drain, sizeof drain, 0);
    }
}
