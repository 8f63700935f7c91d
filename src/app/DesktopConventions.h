#pragma once
// What a Windows user expects of every window, set up once for the whole
// program at start-up: Qt's own texts (standard buttons, edit menus) in
// Chinese whatever the machine's locale, and Enter pressing the focused button.
#include <QObject>

class QCoreApplication;

// Loads Qt's Chinese translation (qtbase_zh_CN from Qt's translations folder)
// into the application: "确定", "是", "否", "撤销", "剪切", "粘贴" … Returns false
// when the translation is not installed (the texts then stay English).
bool installQtChineseTranslation(QCoreApplication &app);

// An application-wide filter: Enter or Return on a focused, enabled push
// button presses it, in every window, as Space does. Keys aimed at any other
// control are left to it (the login window's boxes move on to the next control).
class EnterPressesFocusedButton final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
