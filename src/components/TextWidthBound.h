#pragma once
// A cheap upper bound of the width a text takes in one font, so that column
// fitting shapes a text only when it could widen its column.
//
// The bound adds up the advances of the single characters (each shaped once
// and cached, fractional as the shaping gives them) and allows for kerning
// between neighbours: for two ASCII characters what that pair gains when
// shaped (measured once per pair); nothing between characters of the classes
// the font was probed for (digits and the signs that go with them, CJK
// ideographs and full-width forms), when a probe of those pairs found no pair
// wider than its two characters; half an em for every other pair. Characters that shaping
// treats in context (controls, combining marks, complex scripts, surrogate
// pairs) get no bound: their texts are shaped exactly.
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TextWidthBound
{
public:
    explicit TextWidthBound(const QFont &font);

    // One instance per font, shared by the grids that measure in it.
    static std::shared_ptr<const TextWidthBound> forFont(const QFont &font);

    // At least the exact width of `text` in pixels (before rounding), or
    // nothing when the text holds a character the bound does not cover.
    std::optional<qreal> upperBound(QStringView text) const;
    // The exact width in whole pixels, the text shaped as a whole.
    int exactWidth(const QString &text) const { return m_metrics.horizontalAdvance(text); }

    // Whether the probe found the checked classes free of widening pairs.
    bool checkedPairsFree() const;

private:
    qreal advance(char16_t c) const;
    // How much wider two ASCII characters are shaped together than apart (0 at least).
    qreal asciiPairGain(char16_t a, char16_t b) const;

    QFont m_font;
    QFontMetrics m_metrics;
    QFontMetricsF m_metricsF;
    qreal m_slack;                          // allowed per unchecked pair of neighbours
    mutable std::vector<float> m_advances;  // per UTF-16 unit; negative: not measured yet
    mutable std::optional<bool> m_pairsFree;
    mutable std::vector<float> m_asciiPairs; // 128 × 128; negative: not measured yet
};
