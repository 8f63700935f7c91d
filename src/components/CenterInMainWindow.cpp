/*
 * Centres a window over the main window's client area. findMainWindow climbs the parent chain,
 * starting above the window itself. clientArea then prefers a QMdiArea viewport, then the central
 * widget, then the frame itself. CenterInMainWindow computes the centred point in the client's
 * coordinates and maps it to screen coordinates. For a child widget it maps that point back into
 * the parent's coordinates.
 */
#include "CenterInMainWindow.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QWidget>

namespace {
const QWidget *findMainWindow(const QWidget *window)
{
    for (const QWidget *w = window ? window->parentWidget() : nullptr; w; w = w->parentWidget())
        if (qobject_cast<const QMainWindow *>(w))
            return w;
    return nullptr;
}

const QWidget *clientArea(const QWidget *mainWindow)
{
    // findChild searches all descendants recursively and takes the first QMdiArea it finds.
    if (const auto *area = mainWindow->findChild<QMdiArea *>())
        return area->viewport();
    if (const auto *frame = qobject_cast<const QMainWindow *>(mainWindow))
        if (frame->centralWidget())
            return frame->centralWidget();
    return mainWindow;
}
} // namespace

void CenterInMainWindow(QWidget *window, const QWidget *mainWindow)
{
    if (!window)
        return;
    if (!mainWindow)
        mainWindow = findMainWindow(window);
    if (!mainWindow)
        return;
    const QWidget *client = clientArea(mainWindow);
    // A window not shown yet has no frame; its frame geometry may then come
    // out a pixel short, so never take less than the window itself.
    const QSize size = window->isWindow()
                           ? window->frameGeometry().size().expandedTo(window->size())
                           : window->size();
    // A window larger than the client gets a negative offset. A 1000-wide window over an 800-wide
    // client has left = -100, so it overhangs both sides equally.
    const QPoint local((client->width() - size.width()) / 2,
                       (client->height() - size.height()) / 2);
    const QPoint global = client->mapToGlobal(local);
    // A top-level window moves in screen coordinates. A child widget moves in its parent's
    // coordinates, hence the mapFromGlobal.
    if (window->isWindow() || !window->parentWidget())
        window->move(global);
    else
        window->move(window->parentWidget()->mapFromGlobal(global));
}
