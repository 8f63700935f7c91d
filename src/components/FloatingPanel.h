#pragma once
// The panels that float over a window's list (detail panel, processing panel,
// sign-in notice): shown centred in their parent and in front of everything,
// and dragged by their background so that the point pressed stays under the
// pointer.
#include <QObject>
#include <QPoint>

class QWidget;

class PanelDragger : public QObject
{
    Q_OBJECT
public:
    explicit PanelDragger(QObject *parent = nullptr) : QObject(parent) {}
    // Makes `panel` draggable by its background; one drag state serves all
    // the panels of a window, as one pointer drags one panel at a time.
    void attach(QWidget *panel);
    bool dragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_dragging = false;
    QPoint m_pressedAt; // relative to the panel
};

// Places `panel` in the centre of its parent's client area and raises it.
void centreInParent(QWidget *panel);
// Centres, raises and shows `panel`.
void showFloating(QWidget *panel);
