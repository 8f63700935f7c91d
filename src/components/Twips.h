#pragma once
// Window geometry of this program is designed in twips (1/1440 inch). Pixels
// follow the screen's logical resolution: 15 twips per pixel at 96 dpi.
#include <QRect>

namespace twips {
// Logical dots per inch of the primary screen; 96 when there is no screen.
qreal dpi();
int toPx(int twips);
int fromPx(int px);
// A rectangle given in twips (left, top, width, height), in pixels.
QRect rect(int left, int top, int width, int height);
} // namespace twips
