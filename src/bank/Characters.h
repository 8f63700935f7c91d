#pragma once
// Texts cut by characters as the user and the bank count them: code points,
// so a character outside the basic plane (two UTF-16 units) is never split.
#include <QString>

// The last `n` characters of the text (all of it when it is shorter).
QString lastCharacters(const QString &text, int n);
// The text without its first `n` characters (empty when it has no more).
QString withoutFirstCharacters(const QString &text, int n);
