#pragma once
// Reads one HTTP/1.1 response from the bytes a socket delivers, in whatever
// pieces they come: status line and headers, interim (1xx) responses, then
// the body framed by Content-Length, by chunks, or by the close of the
// connection. Every size the peer states is checked against the caps before
// anything is read or kept, so no answer, however hostile, makes it loop,
// overflow or grow past the caps; each byte is looked at a bounded number of
// times (the header search goes on where the previous piece ended).
#include "ExchangeLimits.h"

#include <QByteArray>
#include <QByteArrayView>

class HttpResponseReader
{
public:
    enum class Outcome {
        Pending, // more bytes are needed
        Done,    // the whole response is there: body() and contentType() hold it
        Failed,  // not an HTTP response, broken framing, or past a cap
    };

    explicit HttpResponseReader(const ExchangeLimits &limits = {});

    // The next bytes from the peer. Once Done or Failed, stays so.
    Outcome feed(QByteArrayView bytes);
    // The peer closed the connection: a body without a length ends here; any
    // other response not yet complete has failed.
    Outcome closed();

    Outcome outcome() const { return m_outcome; }
    int status() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    const QByteArray &contentType() const { return m_contentType; }

private:
    enum class Phase { Head, LengthBody, UntilClose, ChunkSize, ChunkData };

    Outcome parse(bool atEnd);
    Outcome readHead(bool atEnd);
    Outcome readChunkSize(bool atEnd);
    Outcome readChunkData(bool atEnd);
    Outcome finish(Outcome o);

    ExchangeLimits m_limits;
    Outcome m_outcome = Outcome::Pending;
    Phase m_phase = Phase::Head;
    QByteArray m_in;          // received, not yet consumed
    qsizetype m_scanFrom = 0; // where the search for the next line or head end goes on
    int m_interim = 0;
    int m_status = 0;
    qint64 m_length = -1; // the body's declared length, or the current chunk's size
    QByteArray m_body;
    QByteArray m_contentType;
};
