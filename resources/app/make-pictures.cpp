// Draws the shell's pictures: the login background, the two picture buttons,
// the banner and the demo's MDI.BMP. Run once; the files are committed.
//   g++ -std=c++20 -fPIC make-pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o make-pictures
//   QT_QPA_PLATFORM=offscreen ./make-pictures <resources/app>
#include <QGuiApplication>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// Every picture's text uses this one family with a pixel size, so glyph sizes are counted in image
// pixels whatever the screen dpi.
static QFont cjk(int px, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

static void loginBackground(const QString &dir)
{
    // RGB32 has no alpha; the gradient fill below covers every pixel.
    QImage img(480, 300, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 300);
    g.setColorAt(0, QColor(0xe9, 0xf1, 0xfa));
    g.setColorAt(1, QColor(0xc9, 0xdc, 0xf0));
    p.fillRect(img.rect(), g);
    // The top 96 rows get a band whose gradient runs left to right, across the vertical background
    // gradient.
    QLinearGradient band(0, 0, 480, 0);
    band.setColorAt(0, QColor(0x12, 0x3f, 0x78));
    band.setColorAt(1, QColor(0x2a, 0x6c, 0xb4));
    p.fillRect(QRect(0, 0, 480, 96), band);
    p.setPen(Qt::NoPen);
    // Five translucent circles, each larger, more opaque and further up and left: i = 0 has radius
    // 60 at (400,110), and i = 4 has radius 132 at (280,62) with alpha 42.
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(255, 255, 255, 18 + 6 * i));
        p.drawEllipse(QPoint(400 - 30 * i, 110 - 12 * i), 60 + 18 * i, 60 + 18 * i);
    }
    // Refilling below the band with the same gradient object, which spans 0..300, cuts the circles
    // off at y = 96 and matches the background exactly.
    p.fillRect(QRect(0, 96, 480, 300 - 96), g);
    p.setPen(QColor(0x2a, 0x6c, 0xb4));
    p.drawLine(0, 96, 480, 96);
    p.setPen(Qt::white);
    p.setFont(cjk(30, true));
    p.drawText(QRect(28, 14, 400, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Halvero系统"));
    p.setFont(cjk(15));
    p.drawText(QRect(30, 56, 400, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("报销银企支付 · 财务专用"));
    p.setPen(QColor(0x7a, 0x93, 0xb0));
    p.setFont(cjk(11));
    p.drawText(QRect(0, 276, 470, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("示例物业管理有限公司 财务部"));
    p.end();
    img.save(dir + QStringLiteral("/login-background.png"));
}

static void button(const QString &dir, const QString &file, const QString &text, QColor top, QColor bottom)
{
    // Premultiplied ARGB filled transparent, so the area outside the rounded corners stays
    // see-through.
    QImage img(96, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath path;
    // The half-pixel offset puts the one-pixel outline on pixel centres; 95×31 keeps it inside the
    // 96×32 image.
    path.addRoundedRect(QRectF(0.5, 0.5, 95, 31), 6, 6);
    p.fillPath(path, g);
    p.setPen(QColor(0, 0, 0, 60));
    p.drawPath(path);
    p.setPen(Qt::white);
    p.setFont(cjk(15, true));
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.end();
    img.save(dir + u'/' + file);
}

static void banner(const QString &dir)
{
    // 857 px at 15 twips per pixel: 8850 twips of left part, 4000 twips of right end.
    const int w = 857, h = 54;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient v(0, 0, 0, h);
    v.setColorAt(0, QColor(0x1d, 0x56, 0x9c));
    v.setColorAt(1, QColor(0x12, 0x3f, 0x78));
    p.fillRect(img.rect(), v); // only vertical: any column repeats seamlessly
    // Left part: a mark and the title.
    p.setPen(Qt::NoPen);
    // A gold disc with a smaller disc in the band's top colour over it reads as a ring centred at
    // (30,27).
    p.setBrush(QColor(0xf2, 0xb1, 0x34));
    p.drawEllipse(QPoint(30, 27), 15, 15);
    p.setBrush(QColor(0x1d, 0x56, 0x9c));
    p.drawEllipse(QPoint(30, 27), 8, 8);
    p.setPen(Qt::white);
    p.setFont(cjk(22, true));
    p.drawText(QRect(56, 0, 300, h), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Halvero系统"));
    p.setFont(cjk(15));
    p.setPen(QColor(0xd6, 0xe6, 0xf7));
    p.drawText(QRect(210, 0, 360, h), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("报销支付 · 银企直联"));
    // Right end, beyond the repeated slice (590..610): light arcs.
    p.setBrush(Qt::NoBrush);
    // Six rings round (817,27) with radius 10 to 80 and alpha 40 to 100. The widest reaches left
    // only to x 737, well past the slice.
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 40 + 12 * i), 2));
        p.drawEllipse(QPoint(w - 40, h / 2), 10 + 14 * i, 10 + 14 * i);
    }
    p.setPen(QColor(0xd6, 0xe6, 0xf7));
    p.setFont(cjk(12));
    // Right-aligned within x 597..787, so the text ends left of the rings' centre.
    p.drawText(QRect(w - 260, 0, 190, h), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("财务部"));
    p.end();
    img.save(dir + QStringLiteral("/banner.png"));
}

static void mdiBackground(const QString &dir)
{
    // RGB888 has no alpha channel. The BMP format is passed explicitly instead of being taken from
    // the suffix.
    QImage img(960, 600, QImage::Format_RGB888);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 960, 600);
    g.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    g.setColorAt(1, QColor(0xd5, 0xe2, 0xf0));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    // Four soft blue glows fade from alpha 28 to 0, stepping left and down and shrinking: i = 0 at
    // (760,420) with radius 260, i = 3 at (490,510) with radius 140.
    for (int i = 0; i < 4; ++i) {
        QRadialGradient r(QPointF(760 - 90 * i, 420 + 30 * i), 260 - 40 * i);
        r.setColorAt(0, QColor(0x2a, 0x6c, 0xb4, 28));
        r.setColorAt(1, QColor(0x2a, 0x6c, 0xb4, 0));
        p.setBrush(r);
        p.drawEllipse(QPointF(760 - 90 * i, 420 + 30 * i), 260 - 40 * i, 260 - 40 * i);
    }
    // Alpha 40 keeps both lines of text a faint watermark.
    p.setPen(QColor(0x2a, 0x6c, 0xb4, 40));
    p.setFont(cjk(96, true));
    p.drawText(QRect(0, 140, 960, 160), Qt::AlignCenter, QStringLiteral("Halvero"));
    p.setFont(cjk(36));
    p.drawText(QRect(0, 300, 960, 60), Qt::AlignCenter, QStringLiteral("报销银企支付"));
    p.end();
    img.save(dir + QStringLiteral("/MDI.BMP"), "BMP");
}

int main(int argc, char **argv)
{
    // The GUI application must exist before fonts and text painting are used. With the offscreen
    // platform it needs no display.
    QGuiApplication app(argc, argv);
    // Output folder from the first argument, decoded in the local 8-bit encoding, else the current
    // folder.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    loginBackground(dir);
    button(dir, QStringLiteral("button-ok.png"), QStringLiteral("登 录"), QColor(0x3a, 0x86, 0xd8), QColor(0x1d, 0x56, 0x9c));
    button(dir, QStringLiteral("button-cancel.png"), QStringLiteral("取 消"), QColor(0x9a, 0xa7, 0xb6), QColor(0x6b, 0x78, 0x88));
    banner(dir);
    mdiBackground(dir);
    return 0;
}
