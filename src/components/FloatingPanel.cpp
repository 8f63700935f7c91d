/*
 * PanelDragger filters the mouse events of every panel attached to it. It moves a panel by the
 * pointer's offset from the pressed point. centreInParent and showFloating centre a panel in its
 * parent and bring it to the front.
 */
#include "FloatingPanel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

void PanelDragger::attach(QWidget *panel)
{
    panel->installEventFilter(this);
}

bool PanelDragger::eventFilter(QObject *watched, QEvent *event)
{
    auto *panel = qobject_cast<QWidget *>(watched);
    if (!panel)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // A press of any button starts a drag. Returning true consumes the event, so the panel
        // itself does not see it.
        m_dragging = true;
        m_pressedAt = e->position().toPoint();
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        auto *e = static_cast<QMouseEvent *>(event);
        // Both positions are relative to the panel, so moving by their difference keeps the
        // pressed point under the pointer. With a press at (10,10) and a move to (15,12), the
        // panel shifts by (5,2) and the pointer is back at (10,10).
        panel->move(panel->pos() + (e->position().toPoint() - m_pressedAt));
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The release is consumed as well, and a move without a press passes through.
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

void centreInParent(QWidget *panel)
{
    // A panel without a parent stays where it is and is only raised.
    if (QWidget *p = panel->parentWidget()) {
        const QSize area = p->size();
        panel->move((area.width() - panel->width()) / 2, (area.height() - panel->height()) / 2);
    }
    panel->raise();
}

void showFloating(QWidget *panel)
{
    // Centring happens before show, so the panel appears already in place.
    centreInParent(panel);
    panel->show();
    panel->raise();
}
