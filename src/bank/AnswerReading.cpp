/*
 * Reads values out of the bank's answer text by substring search. ExtractTag is the base the other
 * readers use. The counter readers pass its result through leadingCount, which parses a leading
 * decimal number and clamps it to the 16-bit range. The split helpers cut an answer at a
 * transaction's response marker so the other readers can work on one part at a time.
 */
#include "AnswerReading.h"

#include <cmath>
#include <limits>

QString ExtractTag(const QString &answer, const QString &tag)
{
    const QString open = u'<' + tag + u'>';
    const QString close = QStringLiteral("</") + tag + u'>';
    // Finding the close tag first limits the search to text before the first closing tag, so
    // "<a>1</a><a>2</a>" gives "1" for a.
    const qsizetype end = answer.indexOf(close);
    const QStringView prefix = end < 0 ? QStringView(answer) : QStringView(answer).left(end);
    const qsizetype start = prefix.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    // A second opening tag before the close ends the value early: "<a>x<a>y</a>" gives "x".
    const qsizetype next = prefix.indexOf(open, from);
    return (next < 0 ? prefix.mid(from) : prefix.mid(from, next - from)).toString();
}

QString readRspcod(const QString &text)
{
    return ExtractTag(text, QStringLiteral("rspcod"));
}

QString readRspmsg(const QString &text)
{
    return ExtractTag(text, QStringLiteral("rspmsg"));
}

QString readFilename(const QString &text)
{
    if (!text.contains(QStringLiteral("filename")))
        return {};
    return ExtractTag(text, QStringLiteral("filename"));
}

int leadingCount(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only blanks, tabs, CR and LF are skipped. Any other leading character, or no digits at all,
    // gives 0, as "abc" does.
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Digits beyond the 16-bit range only need to be known as "too large".
    double value = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        // Digits past 1e9 are consumed but no longer added, so "123456789012" stays above the
        // range and is clamped to 32767.
        if (value < 1e9)
            value = value * 10 + (text[i].unicode() - '0');
        ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        double scale = 0.1;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            value += scale * (text[i].unicode() - '0');
            scale /= 10;
            ++i;
        }
    }
    if (negative)
        value = -value;
    // With the default rounding mode, halves go to the even neighbour: "2.5" gives 2, "3.5" gives
    // 4 and "-0.5" gives 0.
    const double rounded = std::nearbyint(value); // half to even, as the counts were converted
    // "40000" gives 32767 and "-40000" gives -32768.
    if (rounded > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (rounded < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return int(rounded);
}

static int readCount(const QString &text, const QString &tag)
{
    if (!text.contains(tag))
        return 0;
    return leadingCount(ExtractTag(text, tag));
}

int readTotalnum(const QString &text)
{
    return readCount(text, QStringLiteral("totalnum"));
}

int readNotenum(const QString &text)
{
    return readCount(text, QStringLiteral("notenum"));
}

QStringList splitAtMarker(const QString &text, const QString &marker)
{
    // KeepEmptyParts keeps the pieces numbered by occurrence. A marker at the very start gives an
    // empty piece 0, and two adjacent markers give an empty piece between them.
    return text.split(marker, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString firstPartAfter(const QString &text, const QString &marker)
{
    const QStringList parts = splitAtMarker(text, marker);
    // Without any marker the status is read from the answer as a whole.
    return parts.size() > 1 ? parts.at(1) : text;
}
