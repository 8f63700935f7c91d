#include "TextWidthBound.h"

#include <QCoreApplication>
#include <QHash>
#include <array>
#include <string_view>

namespace {

enum CharClass : quint8 {
    Unsupported, // shaped in context: only the exact measure knows its width
    Narrow,      // digits and the signs that go with them in numbers, dates, codes
    Wide,        // CJK ideographs, kana, CJK punctuation, full-width forms
    Other,       // other simple characters: neighbours may kern
};

constexpr std::array<CharClass, 0x10000> makeClasses()
{
    std::array<CharClass, 0x10000> t{};
    auto span = [&t](char32_t from, char32_t to, CharClass k) {
        for (char32_t c = from; c <= to; ++c)
            t[c] = k;
    };
    span(0x20, 0x7e, Other);
    span(0xa0, 0xff, Other);
    t[0xad] = Unsupported; // soft hyphen
    for (char16_t c : u"0123456789-.:/,_ +()#%*")
        if (c)
            t[c] = Narrow;
    span(0x2010, 0x2027, Other); // dashes, quotes, ellipsis
    span(0x2030, 0x205e, Other);
    span(0x2100, 0x22ff, Other); // letterlike, arrows, mathematical signs ("√")
    span(0x2460, 0x24ff, Other);
    span(0x2500, 0x27bf, Other); // box drawing, shapes, symbols, dingbats
    span(0x3000, 0x3029, Wide);
    span(0x3030, 0x303f, Wide);  // (3020..302f holds combining tone marks)
    span(0x3041, 0x3096, Wide);
    span(0x30a0, 0x30ff, Wide);
    span(0x3400, 0x4dbf, Wide);
    span(0x4e00, 0x9fff, Wide);
    span(0xf900, 0xfaff, Wide);
    span(0xff01, 0xff60, Wide);
    span(0xffe0, 0xffe6, Wide);
    return t;
}

const std::array<CharClass, 0x10000> &classes()
{
    static const auto table = makeClasses();
    return table;
}

bool checked(CharClass k)
{
    return k == Narrow || k == Wide;
}

// The pairs probed: every narrow sign, and ideographs and punctuation of the
// kinds lists hold (names, banks, addresses, full-width brackets).
const char16_t probeChars[] = u"0123456789-.:/,_ +()#%*记中号银行张，。（）：、";

} // namespace

TextWidthBound::TextWidthBound(const QFont &font)
    : m_font(font), m_metrics(font), m_metricsF(font), m_advances(0x10000, -1.0f),
      m_asciiPairs(128 * 128, -1.0f)
{
    m_slack = m_metricsF.horizontalAdvance(QString(QChar(u'中'))) / 2;
}

std::shared_ptr<const TextWidthBound> TextWidthBound::forFont(const QFont &font)
{
    // Grids live on the window thread; one cache per font and resolution.
    static QHash<QString, std::shared_ptr<const TextWidthBound>> cache;
    // Fonts and their metrics go with the application, not after it.
    if (cache.isEmpty() && QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { cache.clear(); });
    const QString key = font.key() + u'@' + QString::number(QFontMetricsF(font).height());
    auto &slot = cache[key];
    if (!slot)
        slot = std::make_shared<const TextWidthBound>(font);
    return slot;
}

qreal TextWidthBound::advance(char16_t c) const
{
    float &a = m_advances[c];
    if (a < 0)
        a = float(m_metricsF.horizontalAdvance(QString(QChar(c))));
    return a;
}

qreal TextWidthBound::asciiPairGain(char16_t a, char16_t b) const
{
    float &gain = m_asciiPairs[size_t(a) * 128 + b];
    if (gain < 0) {
        const QChar pair[2] = {QChar(a), QChar(b)};
        const qreal both = m_metricsF.horizontalAdvance(QString(pair, 2));
        gain = float(qMax<qreal>(0, both - advance(a) - advance(b)));
    }
    return gain;
}

bool TextWidthBound::checkedPairsFree() const
{
    if (!m_pairsFree) {
        bool free = true;
        const std::u16string_view probe(probeChars);
        for (char16_t a : probe) {
            for (char16_t b : probe) {
                const QChar pair[2] = {QChar(a), QChar(b)};
                const qreal both = m_metricsF.horizontalAdvance(QString(pair, 2));
                if (both > advance(a) + advance(b) + 1e-9)
                    free = false;
            }
        }
        m_pairsFree = free;
    }
    return *m_pairsFree;
}

std::optional<qreal> TextWidthBound::upperBound(QStringView text) const
{
    const auto &table = classes();
    qreal sum = 0;
    int uncheckedPairs = 0, checkedPairs = 0;
    char16_t previous = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const CharClass k = table[c];
        if (k == Unsupported)
            return std::nullopt;
        sum += advance(c);
        if (i > 0) {
            if (previous < 0x80 && c < 0x80)
                sum += asciiPairGain(previous, c);
            else if (checked(table[previous]) && checked(k))
                ++checkedPairs;
            else
                ++uncheckedPairs;
        }
        previous = c;
    }
    if (checkedPairs > 0 && !checkedPairsFree())
        uncheckedPairs += checkedPairs;
    return sum + uncheckedPairs * m_slack;
}
