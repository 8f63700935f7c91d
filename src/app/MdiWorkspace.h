#pragma once
// The frame's client area: a QMdiArea whose background is the picture file
// "MDI.BMP" from the program's folder, stretched to the area on every resize;
// the workspace colour until the picture follows the first paint.
// A missing or unreadable file leaves the workspace colour; nothing is
// reported.
#include <QDateTime>
#include <QImage>
#include <QMdiArea>
#include <QPixmap>

class MdiWorkspace : public QMdiArea
{
    Q_OBJECT
public:
    explicit MdiWorkspace(QString programFolder, QWidget *parent = nullptr);

    bool hasBackgroundPicture() const { return !m_picture.isNull(); }
    // The picture file looked for: "MDI.BMP" in the program's folder (any
    // letter case on this platform's case-sensitive file systems).
    QString pictureFile() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void loadPicture();
    void paintBackground();
    void showPicture();

    QString m_folder;
    QImage m_picture;
    QPixmap m_scaled; // the picture at the workspace's size
    bool m_beforeFirstPaint = true;
    QString m_loadedFile;
    QDateTime m_loadedStamp;
    qint64 m_loadedSize = -1;
};
