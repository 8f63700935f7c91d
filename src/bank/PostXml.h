#pragma once
// The HTTP exchange with the bank's front-end machine: one POST per request,
// the answer as text. Failures of the transport are an empty answer; the
// callers read an empty answer as one without "B001".
#include "ExchangeLimits.h"

#include <QByteArray>
#include <QString>

// Posts `requestText` (UTF-8) to `url` as one HTTP/1.1 request with the
// header "CONTENT-TYPE: application/xml" and its Content-Length (and the Host
// line HTTP/1.1 requires), over a fresh connection, never sent twice, and
// waits in a local event loop (the window keeps handling events) for the
// whole response. Returns its body decoded by the charset the
// response declares, whatever the HTTP status. Returns empty text when the
// transport fails (name not resolved, refused, reset, an invalid URL), when
// the answer is not HTTP or breaks its own framing, when it passes a cap of
// `limits` (the socket is then closed at once), or when the deadline passes
// first, whatever the peer is still sending.
QString PostXml(const QString &url, const QString &requestText, const ExchangeLimits &limits);
// The same with the default caps and `transportTimeoutMs` (0 or less: no time-out).
QString PostXml(const QString &url, const QString &requestText,
                int transportTimeoutMs = DefaultTransportTimeoutMs);

// The answer body as text: by the charset of the Content-Type header; without
// one, by the encoding of the body's own XML declaration; else UTF-8. The GBK
// family (GBK, GB2312, CP936) is read with its superset GB18030, so no
// character of a GBK answer is lost; an unknown charset is read as UTF-8.
QString decodeAnswerBody(const QByteArray &body, const QByteArray &contentType);
