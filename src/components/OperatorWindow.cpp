/*
 * Builds a fixed-size modal dialog, laid out in twips, for editing the operator code and password.
 * It writes both back into the caller's credentials when OK is pressed. OpenOperatorWindow runs it
 * centred over the main window, and operatorWindowOpener wraps that in a callable holding the main
 * window through a QPointer.
 */
#include "OperatorWindow.h"

#include "CenterInMainWindow.h"
#include "Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// Positions and sizes are in twips; the default height of 345 fits single-line labels and edits.
void place(QWidget *w, int left, int top, int width, int height = 345)
{
    w->setGeometry(twips::rect(left, top, width, height));
}
} // namespace

OperatorWindow::OperatorWindow(OperatorCredentials &credentials, QWidget *parent)
    : QDialog(parent), m_credentials(credentials)
{
    setObjectName(QStringLiteral("frm输入操作员及密码"));
    setWindowTitle(QStringLiteral("输入操作员及密码"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setModal(true);
    setFixedSize(twips::toPx(5280), twips::toPx(3300));
    auto *frame = new QGroupBox(QStringLiteral("银企直联操作员及密码"), this);
    place(frame, 120, 90, 5040, 2460);
    auto *opLabel = new QLabel(QStringLiteral("操作员"), frame);
    opLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(opLabel, 120, 390, 840);
    // The fields start from the credentials' current values, so reopening shows what was entered
    // before.
    m_operator = new QLineEdit(credentials.operatorCode, frame);
    place(m_operator, 1080, 390, 3600);
    auto *pwLabel = new QLabel(QStringLiteral("密码"), frame);
    pwLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(pwLabel, 120, 870, 840);
    m_password = new QLineEdit(credentials.password, frame);
    m_password->setEchoMode(QLineEdit::Password);
    // Every character shows as "*", whatever the style's own mask.
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    place(m_password, 1080, 870, 3600);
    auto *note = new QLabel(QStringLiteral("说明："), frame);
    place(note, 240, 1380, 720);
    auto *noteText = new QLabel(QStringLiteral("程序关闭后，输入的操作员和密码将被删除！"), frame);
    noteText->setWordWrap(true);
    noteText->setStyleSheet(QStringLiteral("color:rgb(192,0,0);"));
    place(noteText, 960, 1380, 3960, 840);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    place(m_ok, 2040, 2700, 1200, 420);
    m_ok->setDefault(true);
    // The credentials change only here; closing the dialog any other way leaves them as they were.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_credentials.operatorCode = m_operator->text();
        m_credentials.password = m_password->text();
        accept();
    });
}

void OpenOperatorWindow(OperatorCredentials &credentials, QWidget *mainWindow)
{
    // The dialog lives on the stack, and exec blocks until it closes.
    OperatorWindow window(credentials, mainWindow);
    CenterInMainWindow(&window, mainWindow);
    window.exec();
}

OperatorWindowOpener operatorWindowOpener(QWidget *mainWindow)
{
    // If the main window is gone when the opener runs, the QPointer yields null and the dialog
    // opens without a parent.
    QPointer<QWidget> main(mainWindow);
    return
        [main](OperatorCredentials &credentials) { OpenOperatorWindow(credentials, main.data()); };
}
