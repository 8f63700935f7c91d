#include "FirstPaintExit.h"

#include "MDIForm1.h"
#include "Shell.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdlib>

namespace {
class ExitAfterPaint : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The frame's children paint in the same pass; the program ends right
        // after it, without tearing down (start-up is what is measured).
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void exitAfterFirstPaintWhenAsked(Shell &shell)
{
    if (qEnvironmentVariableIsEmpty("TARVESSA_EXIT_AFTER_FIRST_PAINT"))
        return;
    QObject::connect(&shell, &Shell::mainWindowOpened, &shell, [&shell] {
        if (MDIForm1 *main = shell.mainWindow())
            main->installEventFilter(new ExitAfterPaint(main));
    });
}
