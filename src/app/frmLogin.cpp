/*
 * Builds the frameless login window by hand over a background picture, with fixed positions for
 * the two boxes, the picture buttons, the position list and the version label. load() runs StartUp
 * on the command line and may skip the window by emitting mainWindowRequested at once. OK passes
 * name and password to LoginFlow: a super-user goes straight on, and several positions fill List1,
 * to be chosen by double-click or Enter. A single position is taken without asking. m_positions
 * stays parallel to List1's rows, which maps a chosen row back to its record. Until handOver(),
 * closing or cancelling ends the program.
 */
#include "frmLogin.h"

#include "ProgramEnd.h"
#include "ShellContext.h"
#include "StartUp.h"
#include "Version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {
// Makes a flat, borderless button exactly the size of its picture, with a dotted outline as the
// only sign of focus; the name serves as tooltip and accessible name because the button shows no
// text.
QPushButton *pictureButton(const QString &picture, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    const QPixmap pixmap(picture);
    b->setIcon(QIcon(pixmap));
    b->setIconSize(pixmap.size());
    b->setFixedSize(pixmap.size());
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"
                                    "QPushButton:focus { border: 1px dotted #1b4f8a; }"));
    b->setAccessibleName(name);
    b->setToolTip(name);
    return b;
}
} // namespace

frmLogin::frmLogin(ShellContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_context(context),
      m_flow(context.db, context.prompter, context.user, context.settings, context.programEnd,
             context.programName),
      m_background(QStringLiteral(":/app/login-background.png"))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Halvero系统"));
    // Without the background picture the window falls back to 480×300, and paintEvent fills it
    // with a plain colour.
    setFixedSize(m_background.isNull() ? QSize(480, 300) : m_background.size());

    auto *userLabel = new QLabel(QStringLiteral("用户名："), this);
    userLabel->setGeometry(92, 132, 72, 24);
    auto *passwordLabel = new QLabel(QStringLiteral("密　码："), this);
    passwordLabel->setGeometry(92, 168, 72, 24);
    for (QLabel *l : {userLabel, passwordLabel}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("color: #10355e;"));
    }

    TxtUser = new QLineEdit(this);
    TxtUser->setObjectName(QStringLiteral("TxtUser"));
    TxtUser->setGeometry(170, 132, 200, 24);
    TxtUser->setFrame(false);
    TxtUser->setStyleSheet(QStringLiteral("QLineEdit { background: white; padding-left: 3px; }"));

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(170, 168, 200, 24);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setFrame(false);
    // Each character shows as "*".
    txtPassword->setStyleSheet(QStringLiteral(
        "QLineEdit { background: white; padding-left: 3px; lineedit-password-character: 42; }"));

    cmdOK = pictureButton(QStringLiteral(":/app/button-ok.png"), QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->move(170, 216);
    cmdCancel =
        pictureButton(QStringLiteral(":/app/button-cancel.png"), QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Aligns Cancel's right edge with the boxes' right edge at x = 370 (170 + 200).
    cmdCancel->move(370 - cmdCancel->width(), 216);

    // Below the password box, over the two buttons.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // Covers y 198 to 274, over the buttons at y 216, which is why it is raised when shown.
    List1->setGeometry(170, 198, 200, 76);
    List1->hide();

    Label2 = new QLabel(QStringLiteral("请您选择要登录的岗位"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(20, 198, 144, 24);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setStyleSheet(QStringLiteral("color: #8b0000;"));
    Label2->hide();

    Label1 = new QLabel(loginVersionText(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Anchored to the top-right corner: 96 px in from the right edge and 84 px wide, which leaves
    // a 12 px margin.
    Label1->setGeometry(width() - 96, 10, 84, 22);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setStyleSheet(QStringLiteral("color: #0000ff;"));

    setTabOrder(TxtUser, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    // The filter makes Enter act as Tab in both boxes and selects their text on focus.
    TxtUser->installEventFilter(this);
    txtPassword->installEventFilter(this);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::onOkClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::onCancelClicked);
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmLogin::onListActivated);
    List1->installEventFilter(this);
}

void frmLogin::load(const QString &commandLineText)
{
    StartUp startUp(m_context.db, m_context.prompter, m_context.user, m_context.settings);
    // OpenMainWindow means the command line has already logged someone in, so the login window is
    // never needed.
    if (startUp.run(commandLineText) == StartUpOutcome::OpenMainWindow) {
        Q_EMIT mainWindowRequested();
        return;
    }
    // Otherwise the version label is set again and shown for the manual login.
    Label1->setText(loginVersionText());
    Label1->show();
}

void frmLogin::onOkClicked()
{
    // Stay and Ended return without changing the window.
    const LoginResult result = m_flow.confirm(TxtUser->text(), txtPassword->text());
    switch (result.kind) {
    case LoginResult::Stay:
    case LoginResult::Ended:
        return;
    case LoginResult::SuperUser:
        Q_EMIT mainWindowRequested();
        return;
    case LoginResult::Positions:
        break;
    }
    // The list and m_positions are refilled together, so row i always names m_positions[i].
    List1->clear();
    m_positions = result.positions;
    for (const PositionRecord &p : m_positions)
        List1->addItem(p.itemText());
    // One position needs no choice: it is selected and taken as if double-clicked, and the list is
    // never shown.
    if (List1->count() == 1) {
        List1->setCurrentRow(0);
        onListActivated(List1->item(0));
        return;
    }
    Label2->show();
    List1->show();
    List1->raise();
    List1->setFocus();
}

void frmLogin::onListActivated(QListWidgetItem *item)
{
    const int row = List1->row(item);
    // Rejects an item that is not in the list (row -1) or a row past the stored positions.
    if (row < 0 || row >= m_positions.size())
        return;
    m_flow.choose(m_positions.at(row));
    Q_EMIT mainWindowRequested();
}

void frmLogin::onCancelClicked()
{
    // Exit code 0: cancelling is a normal end.
    m_context.programEnd.end(0);
}

void frmLogin::closeEvent(QCloseEvent *event)
{
    // Closed by the window system (the window has no close box, but Alt+F4
    // reaches it) before anyone logged in: the program ends, as with cancel,
    // rather than run on without a window.
    if (!m_handedOver)
        m_context.programEnd.end(0);
    QWidget::closeEvent(event);
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        // Enter on the list chooses, as a double-click does.
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && List1->currentItem()) {
            onListActivated(List1->currentItem());
            return true;
        }
    }
    // qobject_cast gives null for the list, so the list's other keys fall through to the base
    // filter.
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on as Tab does; the key itself goes nowhere.
            focusNextChild();
            return true;
        }
    } else if (edit && event->type() == QEvent::FocusIn) {
        // Going back to the user box withdraws any pending position choice; the next OK refills
        // the list.
        if (edit == TxtUser) {
            Label2->hide();
            List1->hide();
        }
        // After the focus change, so a mouse click does not undo the selection.
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return QWidget::eventFilter(watched, event);
}

void frmLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through the button's click, so it ends the program exactly as Cancel does.
        cmdCancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmLogin::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // With no picture the window gets a light blue fill. Otherwise the picture fills the window,
    // which has been fixed to the picture's own size.
    if (m_background.isNull())
        painter.fillRect(rect(), QColor(0xdc, 0xe8, 0xf5));
    else
        painter.drawPixmap(rect(), m_background);
}
