#include "MdiWorkspace.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

MdiWorkspace::MdiWorkspace(QString programFolder, QWidget *parent)
    : QMdiArea(parent), m_folder(std::move(programFolder))
{
    setObjectName(QStringLiteral("MdiWorkspace"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QString MdiWorkspace::pictureFile() const
{
    const QDir dir(m_folder);
    const QString exact = dir.filePath(QStringLiteral("MDI.BMP"));
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList found = dir.entryList({QStringLiteral("mdi.bmp")}, QDir::Files);
    return found.isEmpty() ? exact : dir.filePath(found.first());
}

void MdiWorkspace::loadPicture()
{
    const QString file = pictureFile();
    const QFileInfo info(file);
    if (!info.isFile()) {
        m_picture = QImage();
        m_loadedFile.clear();
        return;
    }
    // Read again only when the file changed since the last resize.
    if (file == m_loadedFile && info.lastModified() == m_loadedStamp && info.size() == m_loadedSize)
        return;
    // Read as the bitmap its name says it is, without probing every image
    // format first; only a file that is no bitmap is recognised by content.
    QImageReader reader(file, "bmp");
    m_picture = reader.read();
    if (m_picture.isNull()) {
        QImageReader any(file);
        any.setDecideFormatFromContent(true);
        m_picture = any.read(); // unreadable: a null image, the workspace colour stays
    }
    m_scaled = QPixmap();
    m_loadedFile = file;
    m_loadedStamp = info.lastModified();
    m_loadedSize = info.size();
}

void MdiWorkspace::paintBackground()
{
    const QSize size = viewport()->size();
    if (m_picture.isNull() || size.isEmpty()) {
        setBackground(palette().brush(QPalette::Dark)); // the workspace colour
        return;
    }
    // Scaled once per size: resizes that end at the same size reuse it.
    if (m_scaled.isNull() || m_scaled.size() != size) {
        m_scaled = QPixmap::fromImage(
            m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        setBackground(QBrush(m_scaled));
    }
}

void MdiWorkspace::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    // A hidden frame is resized several times while it is set up; the picture
    // is read and scaled once it is shown, at its final size.
    if (isVisible() && !m_beforeFirstPaint)
        showPicture();
}

void MdiWorkspace::showEvent(QShowEvent *event)
{
    QMdiArea::showEvent(event);
    if (!m_beforeFirstPaint)
        showPicture();
}

bool MdiWorkspace::viewportEvent(QEvent *event)
{
    // As the frame always did, the empty area shows the workspace colour
    // until the picture is painted: the frame appears without waiting for
    // the picture, which follows right after the first paint.
    if (event->type() == QEvent::Paint && m_beforeFirstPaint) {
        m_beforeFirstPaint = false;
        QTimer::singleShot(0, this, &MdiWorkspace::showPicture);
    }
    return QMdiArea::viewportEvent(event);
}

void MdiWorkspace::showPicture()
{
    loadPicture();
    paintBackground();
}
