/*
 * Paints the banner widget. The picture is drawn once at its natural width, then every copy from
 * bannerCopies is painted over it. Twips are converted to widget pixels with the widget's logical
 * dpi and to picture pixels at a fixed 15 twips per pixel. The widget's fixed height is 810 twips.
 */
#include "BannerStrip.h"

#include "BannerLayout.h"

#include <QPainter>

namespace {
// The banner picture is drawn at 96 dpi: 15 twips per pixel.
constexpr int PictureTwipsPerPixel = 15;

QRect pictureRect(int xTwips, int widthTwips, int height)
{
    // Integer division turns twips into picture pixels: x 8850 gives 590, a 300-twip slice gives
    // 20, and the 4000-twip tail gives 266.
    return QRect(xTwips / PictureTwipsPerPixel, 0, widthTwips / PictureTwipsPerPixel, height);
}
} // namespace

BannerStrip::BannerStrip(QWidget *parent)
    : QWidget(parent), m_picture(QStringLiteral(":/app/banner.png"))
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedHeight(toPixels(BannerStripHeightTwips));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int BannerStrip::toPixels(int twips) const
{
    // Rounded to the nearest pixel: 810 twips at 96 dpi gives 54 px, the picture's own height.
    return qRound(twips * logicalDpiX() / 1440.0);
}

QSize BannerStrip::sizeHint() const
{
    // 12850 twips is the picture's width at 96 dpi: 12850·96/1440 = 856.67, which rounds to 857.
    return {toPixels(12850), toPixels(BannerStripHeightTwips)};
}

void BannerStrip::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (m_picture.isNull())
        return;
    const int h = height();
    const double pxPerTwip = logicalDpiX() / 1440.0;
    const int pictureWidthTwips = m_picture.width() * PictureTwipsPerPixel;
    // The picture at its own size on the left, then the copies over it.
    painter.drawPixmap(QRect(0, 0, toPixels(pictureWidthTwips), h), m_picture);
    const int stripTwips = qRound(width() / pxPerTwip);
    for (const BannerCopy &c : bannerCopies(stripTwips)) {
        const QRect target(toPixels(c.targetX), 0,
                           toPixels(c.targetX + c.width) - toPixels(c.targetX), h);
        painter.drawPixmap(target, m_picture, pictureRect(c.sourceX, c.width, m_picture.height()));
    }
}
