// Fuzzes what the bank side does with an answer: the HTTP response read in
// pieces under small caps, its body decoded by the declared charset, and the
// values read out of it by plain text search, as every transaction does.
#include "AnswerReading.h"
#include "ExchangeLog.h"
#include "HttpResponseReader.h"
#include "PostXml.h"

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses how the bytes arrive: in pieces of 1 to 256.
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    ExchangeLimits limits;
    limits.maxAnswerBytes = 64 * 1024;
    limits.maxHeaderBytes = 4 * 1024;
    HttpResponseReader reader(limits);
    HttpResponseReader::Outcome o = HttpResponseReader::Outcome::Pending;
    for (qsizetype at = 0; at < bytes.size() && o == HttpResponseReader::Outcome::Pending;
         at += piece)
        o = reader.feed(bytes.sliced(at, qMin(piece, bytes.size() - at)));
    if (o == HttpResponseReader::Outcome::Pending)
        o = reader.closed();
    if (reader.body().size() > limits.maxAnswerBytes)
        __builtin_trap(); // a cap that did not hold

    // Done or not, the readers must cope with whatever text they are given.
    const QString text = decodeAnswerBody(
        o == HttpResponseReader::Outcome::Done ? reader.body() : bytes.toByteArray(),
        reader.contentType());
    const QString part = firstPartAfter(text, QStringLiteral("<trn-b2e0035-rs>"));
    (void)readRspcod(part);
    (void)readRspmsg(text);
    (void)readFilename(text);
    (void)readTotalnum(text);
    (void)readNotenum(text);
    for (const QString &p : splitAtMarker(text, QStringLiteral("<b2e0035-rs>")))
        (void)ExtractTag(p, QStringLiteral("insid"));
    (void)ExchangeLog::maskedAnswer(text, text.left(8));
    return 0;
}
