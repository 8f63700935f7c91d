/*
 * Cuts texts by code points, stepping over a surrogate pair as one unit so that neither cut ever
 * splits a character.
 */
#include "Characters.h"

QString lastCharacters(const QString &text, int n)
{
    qsizetype at = text.size();
    for (int counted = 0; counted < n && at > 0; ++counted) {
        --at;
        // Landing on a low surrogate that follows a high one steps back once more. For "a😀" with
        // n=1, at goes 3, 2, then 1.
        if (at > 0 && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
            --at;
    }
    return text.mid(at);
}

QString withoutFirstCharacters(const QString &text, int n)
{
    qsizetype at = 0;
    for (int counted = 0; counted < n && at < text.size(); ++counted) {
        if (at + 1 < text.size() && text.at(at).isHighSurrogate() &&
            text.at(at + 1).isLowSurrogate())
            ++at;
        ++at;
    }
    return text.mid(at);
}
