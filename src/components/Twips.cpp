/*
 * Converts twips to pixels and back at the primary screen's logical resolution, rounding to the
 * nearest whole number; at 96 dpi, 345 twips give 23 pixels.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace twips {

qreal dpi()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (QScreen *screen = app->primaryScreen())
            return screen->logicalDotsPerInchX();
    }
    return 96.0;
}

int toPx(int tw)
{
    return int(std::lround(tw * dpi() / 1440.0));
}

int fromPx(int px)
{
    return int(std::lround(px * 1440.0 / dpi()));
}

QRect rect(int left, int top, int width, int height)
{
    return QRect(toPx(left), toPx(top), toPx(width), toPx(height));
}

} // namespace twips
