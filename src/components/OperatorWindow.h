#pragma once
// The operator window "输入操作员及密码" (frm输入操作员及密码): a small modal
// dialog in which the user enters the bank operator's code and password for
// the running program. "确定" takes both texts as they are, empty ones
// included; closing it any other way changes nothing. moc cannot take the
// Chinese class name, so the class is OperatorWindow and the window's
// objectName is "frm输入操作员及密码".
#include "BankSettings.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class OperatorWindow : public QDialog
{
    Q_OBJECT
public:
    explicit OperatorWindow(OperatorCredentials &credentials, QWidget *parent = nullptr);

    QLineEdit *operatorBox() const { return m_operator; }
    QLineEdit *passwordBox() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }

private:
    OperatorCredentials &m_credentials;
    QLineEdit *m_operator;
    QLineEdit *m_password;
    QPushButton *m_ok;
};

using frm输入操作员及密码 = OperatorWindow;

// The production opener the bank library's sign-in checks call, and the main
// window's hidden menu entry: the operator window, modal, centred in the main
// window's client area.
OperatorWindowOpener operatorWindowOpener(QWidget *mainWindow);
void OpenOperatorWindow(OperatorCredentials &credentials, QWidget *mainWindow);
