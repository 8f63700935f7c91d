#include "BannerLayout.h"

QList<BannerCopy> bannerCopies(int stripWidthTwips)
{
    QList<BannerCopy> copies;
    for (int i = 1; i <= 10000; ++i) {
        const int x = BannerSliceX + BannerSliceWidth * i;
        if (!(stripWidthTwips - BannerTailWidth > x))
            break;
        copies.append({BannerSliceX, x, BannerSliceWidth});
    }
    copies.append({BannerSliceX, stripWidthTwips - BannerTailWidth, BannerTailWidth});
    return copies;
}
