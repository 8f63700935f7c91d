#pragma once
// The banner strip along the top of the frame (`Picture1`): 810 twips high,
// the banner picture widened to the strip's width by repeating one slice.
#include <QPixmap>
#include <QWidget>

class BannerStrip : public QWidget
{
    Q_OBJECT
public:
    explicit BannerStrip(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int toPixels(int twips) const;

    QPixmap m_picture;
};
