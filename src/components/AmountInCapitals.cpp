/*
 * Converts an amount text into Chinese financial capitals in two stages. digitString reduces the
 * text to a digit string with exactly four decimal places, rounding half up at the fifth decimal.
 * AmountInCapitals then walks those digits from the right, so each position indexes kUnits, and
 * builds the result from back to front. A final pass folds "亿万", drops a leading "零" and appends
 * "整" when the text ends in "圆".
 */
#include "AmountInCapitals.h"

#include <array>

namespace {

const std::array<QString, 10> kDigits = {
    QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
    QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
    QStringLiteral("捌"), QStringLiteral("玖")};

// Unit by position, counted from the rightmost of the four decimals.
const std::array<QString, 20> kUnits = {
    QStringLiteral("毫"), QStringLiteral("厘"), QStringLiteral("分"), QStringLiteral("角"),
    QStringLiteral("圆"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("万"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("亿"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("万"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};

bool isGroupPosition(int p)
{
    return p == 4 || p == 8 || p == 12 || p == 16;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits of the value rounded to four decimals, without the decimal point
// and without leading zeros in the integer part ("0.5" -> "5000", "0" -> "0000").
QString digitString(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    QString whole;
    while (i < n && isAsciiDigit(text[i]))
        whole += text[i++];
    QString frac;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i]))
            frac += text[i++];
    }
    // Only the fifth decimal decides the rounding, and it rounds half up: "1.23455" has frac
    // "23455", and the '5' at index 4 rounds "12345" up to "12346".
    const bool roundUp = frac.size() > 4 && frac[4] >= u'5';
    frac = frac.left(4).leftJustified(4, u'0');
    QString digits = whole + frac;
    // The carry runs left through trailing nines. For "9.99995", "99999" becomes "00000", then a
    // '1' is prepended, giving "100000", which is 10 圆.
    if (roundUp) {
        int k = int(digits.size()) - 1;
        while (k >= 0 && digits[k] == u'9')
            digits[k--] = u'0';
        if (k >= 0)
            digits[k] = QChar(digits[k].unicode() + 1);
        else
            digits.prepend(u'1');
    }
    int lead = 0;
    // Leading zeros are stripped, but the loop stops four digits from the end, so the last four
    // characters always line up with kUnits[0..3]. For "0", "00000" becomes "0000".
    while (lead < int(digits.size()) - 4 && digits[lead] == u'0')
        ++lead;
    return digits.mid(lead);
}

} // namespace

QString AmountInCapitals(const QString &amount)
{
    const QString digits = digitString(amount);
    // Twenty digits are four decimals plus sixteen integer digits, ending at "仟" of the last
    // group. Any longer string cannot be written and gives empty text.
    if (digits.size() > qsizetype(kUnits.size()))
        return QString();

    QString result;
    QString last;
    const int n = int(digits.size());
    for (int p = 0; p < n; ++p) {
        const int d = digits[n - 1 - p].unicode() - '0';
        // Group positions (圆, 万, 亿, 万) receive their unit even when the digit is zero. For 100,
        // "1000000" still writes "圆" at p = 4.
        if (d != 0 || isGroupPosition(p)) {
            last = kUnits[p];
            result.prepend(last);
        }
        // A zero digit is written only directly after a non-zero digit. After another zero, a
        // group unit or nothing at all, it is skipped. For 105, the zero at p = 5 follows "伍" and
        // gives "壹佰零伍圆". For 100, both zeros follow "圆" and are dropped.
        const bool skip =
            d == 0 && (last == kDigits[0] || last.isEmpty() || last == kUnits[4] ||
                       last == kUnits[8] || last == kUnits[12]);
        if (!skip) {
            last = kDigits[d];
            result.prepend(last);
        }
    }
    // When a 万 group is all zeros, "万" still lands next to "亿". For 100000000 the loop yields
    // "壹亿万圆", which this line folds to "壹亿圆".
    result.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    // A leading "零" appears when the highest written digit is a zero after a non-zero decimal. For
    // "0.05", the loop builds "零伍分", which becomes "伍分".
    if (result.startsWith(kDigits[0]))
        result.remove(0, 1);
    // The text ends in "圆" only when all four decimals are zero, because any non-zero decimal
    // writes its own unit after "圆".
    if (result.endsWith(kUnits[4]))
        result += QStringLiteral("整");
    return result;
}
