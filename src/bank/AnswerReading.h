#pragma once
// Reading the front-end's answers by plain text search, as the bank side has
// always done: no XML parser, no entity decoding, no trimming.
#include <QString>
#include <QStringList>

// The value of `tag` in `answer`: take the text before the first "</tag>"
// (all of it when there is none); when that text holds "<tag>", the value runs
// from just after its first occurrence to the next "<tag>" or the end of that
// text; otherwise the value is empty. Case-sensitive; a tag written with
// attributes or blanks does not match.
QString ExtractTag(const QString &answer, const QString &tag);

// rspcod and rspmsg of a text (the whole answer or the part a transaction names).
QString readRspcod(const QString &text);
QString readRspmsg(const QString &text);
// The receipt file name: empty when the word "filename" does not occur at all.
QString readFilename(const QString &text);
// The counters totalnum and notenum: 0 when the word does not occur; else the
// decimal number the value starts with (blanks before it allowed, empty or
// non-numeric text giving 0), rounded and held to the 16-bit range.
int readTotalnum(const QString &text);
int readNotenum(const QString &text);

// The number a text starts with, as the counters are read; 16-bit range.
int leadingCount(const QString &text);

// `text` cut at every occurrence of `marker`: piece 0 is everything before the
// first occurrence, piece k everything after the k-th up to the next or the end.
// Without any occurrence there is only piece 0, the whole text.
QStringList splitAtMarker(const QString &text, const QString &marker);

// The first piece after `marker` (up to its next occurrence or the end) when
// the marker occurs, else the whole text:
// how the status of one transaction's own answer part is found.
QString firstPartAfter(const QString &text, const QString &marker);
