/*
 * Parses, reads and formats money amounts held as a signed 64-bit count of units with four
 * decimals. parse accepts plain decimal text and rounds anything past the fourth decimal. read
 * turns database values into text for parse. formatUnits prints the units with two or four
 * decimals, rounding half away from zero.
 */
#include "Money.h"

#include <QLocale>

#include <cmath>
#include <limits>

std::optional<Money> Money::parse(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Fifteen digits before the point, as SQL Server's money type: the whole
    // range of 64 bits at four decimals, checked below.
    constexpr quint64 maxYuan = quint64(std::numeric_limits<qint64>::max()) / Scale;
    quint64 yuan = 0;
    int intDigits = 0;
    // Only ASCII digits count. Comparing with maxYuan after each digit keeps the next
    // multiplication from overflowing.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        yuan = yuan * 10 + quint64(text[i].unicode() - '0');
        if (yuan > maxYuan)
            return std::nullopt;
        ++intDigits;
        ++i;
    }
    qint64 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            const int d = text[i].unicode() - '0';
            // Digits after the fourth are dropped and the fifth decides rounding: "1.23456" keeps
            // 2345, and its fifth digit, 6, adds one unit.
            if (fracDigits < 4)
                frac = frac * 10 + d;
            else if (fracDigits == 4)
                roundUp = d >= 5;
            ++fracDigits;
            ++i;
        }
    }
    // A sign or point with no digit, such as "-" or ".", is refused, while "5." and ".5" are
    // accepted.
    if (intDigits == 0 && fracDigits == 0)
        return std::nullopt;
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i != n)
        return std::nullopt;
    for (int k = qMin(fracDigits, 4); k < 4; ++k)
        frac *= 10;
    // At most 2^63 - 1 units, or 2^63 for a negative amount.
    const quint64 units = yuan * Scale + quint64(frac) + (roundUp ? 1 : 0);
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (units > limit)
        return std::nullopt;
    if (negative)
        return fromUnits(units == limit ? std::numeric_limits<qint64>::min() : -qint64(units));
    return fromUnits(qint64(units));
}

std::optional<Money> Money::read(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return Money();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // The shortest text that reads back as the same double is the value
        // that was stored (12.5, 123456789012.34), not its binary neighbour.
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return parse(QString::number(d, 'f', QLocale::FloatingPointShortest));
    }
    default:
        return parse(value.toString());
    }
}

Money Money::fromVariant(const QVariant &value)
{
    return read(value).value_or(Money());
}

static QString formatUnits(qint64 units, int decimals)
{
    const bool negative = units < 0;
    // The magnitude is taken as -(units+1)+1 so that the most negative value does not overflow.
    quint64 a = negative ? quint64(-(units + 1)) + 1 : quint64(units);
    quint64 divisor = 1;
    for (int k = decimals; k < 4; ++k)
        divisor *= 10;
    // half away from zero
    a = (a + divisor / 2) / divisor;
    quint64 pow = 1;
    for (int k = 0; k < decimals; ++k)
        pow *= 10;
    const quint64 whole = a / pow;
    const quint64 frac = a % pow;
    QString s = QString::number(whole);
    if (decimals > 0)
        s += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    // A negative amount that rounds to zero, such as -40 units at two decimals, prints "0.00" with
    // no sign.
    if (negative && a != 0)
        s.prepend(u'-');
    return s;
}

QString Money::toText() const
{
    return formatUnits(m_units, 2);
}

QString Money::toText4() const
{
    return formatUnits(m_units, 4);
}
