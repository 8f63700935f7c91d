#pragma once
// How the banner strip widens its picture: it keeps the picture's left part
// and its right end and repeats one 300-twip slice in between. Everything in
// twips (1/1440 inch).
#include <QList>

struct BannerCopy
{
    int sourceX = 0; // in the picture
    int targetX = 0; // in the strip
    int width = 0;
    bool operator==(const BannerCopy &) const = default;
};

// The copies painted over the picture (drawn at the strip's left edge), in
// order: the slice at x = 8850 repeated at 8850 + 300·i (i = 1, 2, …, at most
// 10000) while (strip width − 4000) > 8850 + 300·i, then the picture's part
// from x = 8850 onwards into the strip's last 4000 twips.
QList<BannerCopy> bannerCopies(int stripWidthTwips);

constexpr int BannerStripHeightTwips = 810;
constexpr int BannerSliceX = 8850;
constexpr int BannerSliceWidth = 300;
constexpr int BannerTailWidth = 4000;
