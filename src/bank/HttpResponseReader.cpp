#include "HttpResponseReader.h"

#include <QList>

namespace {

// A decimal Content-Length: digits only, at most `max`; -1 when it is not
// such a number or larger (no overflow whatever the digits).
qint64 parseLength(QByteArrayView text, qint64 max)
{
    if (text.isEmpty())
        return -1;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
        if (value > max)
            return -1;
    }
    return value;
}

// The size of a chunk: hexadecimal digits, then optionally ";" and extensions.
// -1 when there is no digit, a character that is not allowed, or the size
// exceeds `max` (checked digit by digit, so no size can overflow).
qint64 parseChunkSize(QByteArrayView line, qint64 max)
{
    const qsizetype semicolon = line.indexOf(';');
    QByteArrayView digits = (semicolon >= 0 ? line.first(semicolon) : line).trimmed();
    if (digits.isEmpty())
        return -1;
    qint64 value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return -1;
        value = value * 16 + d;
        if (value > max)
            return -1;
    }
    return value;
}

// Appends `bytes` to `to`, growing it no further than `cap` (plus what this
// piece brings): the usual doubling could otherwise hold twice the cap while
// copying.
void appendCapped(QByteArray &to, QByteArrayView bytes, qint64 cap)
{
    const qint64 needed = to.size() + bytes.size();
    if (needed > to.capacity())
        to.reserve(qMax(needed, qMin<qint64>(cap, qMax<qint64>(4096, to.capacity() * 2))));
    to.append(bytes);
}

} // namespace

HttpResponseReader::HttpResponseReader(const ExchangeLimits &limits) : m_limits(limits) {}

HttpResponseReader::Outcome HttpResponseReader::feed(QByteArrayView bytes)
{
    if (m_outcome != Outcome::Pending)
        return m_outcome;
    // Unread bytes never rightly exceed one body (or chunk) and one head:
    // past that the answer has failed, before it is kept.
    if (m_in.size() + bytes.size() > m_limits.maxAnswerBytes + m_limits.maxHeaderBytes + 2)
        return finish(Outcome::Failed);
    appendCapped(m_in, bytes, m_limits.maxAnswerBytes + m_limits.maxHeaderBytes + 2);
    return parse(false);
}

HttpResponseReader::Outcome HttpResponseReader::closed()
{
    if (m_outcome != Outcome::Pending)
        return m_outcome;
    return parse(true);
}

HttpResponseReader::Outcome HttpResponseReader::finish(Outcome o)
{
    if (o != Outcome::Pending) {
        m_outcome = o;
        m_in.clear();
        m_in.squeeze();
        if (o == Outcome::Failed) {
            m_body.clear();
            m_body.squeeze();
        }
    }
    return o;
}

HttpResponseReader::Outcome HttpResponseReader::parse(bool atEnd)
{
    for (;;) {
        Outcome o = Outcome::Pending;
        const Phase before = m_phase;
        const qsizetype unread = m_in.size();
        switch (m_phase) {
        case Phase::Head:
            o = readHead(atEnd);
            break;
        case Phase::LengthBody:
            if (m_in.size() >= m_length) {
                m_body = m_in.left(m_length);
                o = Outcome::Done;
            } else {
                o = atEnd ? Outcome::Failed : Outcome::Pending;
            }
            break;
        case Phase::UntilClose:
            if (m_in.size() > m_limits.maxAnswerBytes) {
                o = Outcome::Failed;
            } else if (atEnd) {
                m_body = m_in;
                o = Outcome::Done;
            }
            break;
        case Phase::ChunkSize:
            o = readChunkSize(atEnd);
            break;
        case Phase::ChunkData:
            o = readChunkData(atEnd);
            break;
        }
        if (o != Outcome::Pending)
            return finish(o);
        // Go on only while a step made progress; otherwise wait for bytes.
        if (m_phase == before && m_in.size() == unread)
            return Outcome::Pending;
    }
}

HttpResponseReader::Outcome HttpResponseReader::readHead(bool atEnd)
{
    const qsizetype end = m_in.indexOf("\r\n\r\n", m_scanFrom);
    if (end < 0) {
        if (m_in.size() > m_limits.maxHeaderBytes)
            return Outcome::Failed;
        // The next search starts where this one left off, less the three
        // bytes that may begin the blank line.
        m_scanFrom = qMax<qsizetype>(0, m_in.size() - 3);
        return atEnd ? Outcome::Failed : Outcome::Pending;
    }
    if (end + 4 > m_limits.maxHeaderBytes)
        return Outcome::Failed;

    const QList<QByteArray> lines = m_in.left(end).split('\n');
    m_in.remove(0, end + 4);
    m_scanFrom = 0;

    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    if (!statusLine.value(0).startsWith("HTTP/"))
        return Outcome::Failed;
    const qint64 status = parseLength(statusLine.value(1), 999);
    if (status < 100)
        return Outcome::Failed;
    m_status = int(status);

    qint64 length = -1;
    bool chunked = false;
    QByteArray contentType;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            const qint64 n = parseLength(value, m_limits.maxAnswerBytes);
            // Unreadable, past the cap, or two lengths that disagree.
            if (n < 0 || (length >= 0 && n != length))
                return Outcome::Failed;
            length = n;
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().contains("chunked");
        } else if (name == "content-type") {
            contentType = value;
        }
    }

    if (m_status < 200) {
        // An interim response; the real one follows. A few are skipped, a
        // stream of them is not an answer.
        if (++m_interim > m_limits.maxInterimAnswers)
            return Outcome::Failed;
        return Outcome::Pending;
    }
    m_contentType = contentType;
    if (m_status == 204 || m_status == 304)
        return Outcome::Done;
    if (chunked) {
        m_phase = Phase::ChunkSize;
    } else if (length >= 0) {
        m_length = length;
        m_phase = Phase::LengthBody;
    } else {
        m_phase = Phase::UntilClose;
    }
    return Outcome::Pending;
}

HttpResponseReader::Outcome HttpResponseReader::readChunkSize(bool atEnd)
{
    const qsizetype lineEnd = m_in.indexOf("\r\n", m_scanFrom);
    if (lineEnd < 0) {
        if (m_in.size() > m_limits.maxHeaderBytes)
            return Outcome::Failed;
        m_scanFrom = qMax<qsizetype>(0, m_in.size() - 1);
        return atEnd ? Outcome::Failed : Outcome::Pending;
    }
    m_scanFrom = 0;
    // No chunk may take the body past the cap: a larger size is a broken answer.
    const qint64 size = parseChunkSize(QByteArrayView(m_in).first(lineEnd),
                                       m_limits.maxAnswerBytes - m_body.size());
    if (size < 0)
        return Outcome::Failed;
    m_in.remove(0, lineEnd + 2);
    if (size == 0)
        return Outcome::Done; // the last chunk; trailers, if any, are of no interest
    m_length = size;
    m_phase = Phase::ChunkData;
    return Outcome::Pending;
}

HttpResponseReader::Outcome HttpResponseReader::readChunkData(bool atEnd)
{
    // m_length is at most the cap, so this sum cannot overflow.
    if (m_in.size() < m_length + 2)
        return atEnd ? Outcome::Failed : Outcome::Pending;
    if (m_in.at(m_length) != '\r' || m_in.at(m_length + 1) != '\n')
        return Outcome::Failed;
    appendCapped(m_body, QByteArrayView(m_in).first(m_length), m_limits.maxAnswerBytes);
    m_in.remove(0, m_length + 2);
    m_phase = Phase::ChunkSize;
    return Outcome::Pending;
}
