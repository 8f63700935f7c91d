/*
 * Provides two start-up helpers. One loads Qt's Chinese translation. The other is a key filter
 * that makes Enter click the focused push button.
 */
#include "DesktopConventions.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>

bool installQtChineseTranslation(QCoreApplication &app)
{
    // With the application as parent, the translator lives as long as the application. When
    // loading fails it is deleted at once, so nothing leaks.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool EnterPressesFocusedButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto *button = qobject_cast<QPushButton *>(watched);
            if (button && button->hasFocus() && button->isEnabled() && button->isVisible()) {
                button->click();
                // Returning true consumes the key, so the button never receives it a second time.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
