#pragma once
// The login window: the program's first window. Its load handler runs the
// start-up sequence; its OK button logs an employee in with one of the
// positions held, or the super-user.
#include "LoginFlow.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct ShellContext;

class frmLogin : public QWidget
{
    Q_OBJECT
public:
    explicit frmLogin(ShellContext &context, QWidget *parent = nullptr);

    // The load handler: runs the start-up sequence on the command-line text.
    // Emits mainWindowRequested() when the command line logged the user in;
    // otherwise the window waits for user name and password.
    void load(const QString &commandLineText);

    // The main window takes over: from now on closing this window is the main
    // window's doing and no longer ends the program.
    void handOver() { m_handedOver = true; }

    // The positions of the last successful password check, parallel to List1.
    const QList<PositionRecord> &positions() const { return m_positions; }

    QLineEdit *TxtUser;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QListWidget *List1;
    QLabel *Label2;
    QLabel *Label1;

Q_SIGNALS:
    // SessionUser is filled: the shell shows the main window, which closes this one.
    void mainWindowRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onOkClicked();
    void onCancelClicked();
    void onListActivated(QListWidgetItem *item);

    ShellContext &m_context;
    LoginFlow m_flow;
    QList<PositionRecord> m_positions;
    QPixmap m_background;
    bool m_handedOver = false;
};
