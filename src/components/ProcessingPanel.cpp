/*
 * Builds the panel every bank window shares and wires it to the window's SignInSession. The
 * constructor lays out all controls in twips, hides the run frame and the panel itself, and
 * creates the waiting notice as a frame under the panel's parent rather than under the panel.
 * Button clicks go to the session, and the session's stateChanged and waitingNoticeChanged signals
 * come back through refresh() and onNoticeChanged(). open() resets the session and then refresh()
 * copies its texts and button states into the boxes.
 */
#include "ProcessingPanel.h"

#include "ComponentIcons.h"
#include "FloatingPanel.h"
#include "SignInSession.h"
#include "Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// Converts a twips rectangle to pixels. The default height of 345 twips is the single-line height
// shared by labels, state boxes and buttons.
void place(QWidget *w, int left, int top, int width, int height = 345)
{
    w->setGeometry(twips::rect(left, top, width, height));
}

// Right-aligned so the text ends beside its box: 60 + 1680 = 1740, which leaves a 60-twip gap
// before the boxes at 1800.
QLabel *label(QWidget *parent, const QString &text, int left, int top, int width)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(l, left, top, width);
    return l;
}

// Read-only because only refresh() writes these texts, from the session.
QLineEdit *stateBox(QWidget *parent, int left, int top, int width)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    place(e, left, top, width);
    return e;
}
} // namespace

// m_notice gets `parent`, not `this`, so it can float over the whole window instead of being
// clipped to the panel; it is therefore not a child of the panel, and the destructor deletes it
// itself.
ProcessingPanel::ProcessingPanel(SignInSession &session, const QString &title,
                                 const QString &startCaption, QWidget *parent)
    : QFrame(parent), m_session(session), m_address(stateBox(this, 1800, 480, 2580)),
      m_signIn(stateBox(this, 1800, 900, 2580)), m_connection(stateBox(this, 1800, 1320, 2580)),
      m_signInButton(new QPushButton(QStringLiteral("签到"), this)),
      m_startButton(new QPushButton(startCaption, this)),
      m_closeButton(new QPushButton(QStringLiteral("关闭"), this)),
      m_closeIcon(new QToolButton(this)), m_runFrame(new QGroupBox(this)),
      m_notice(new QFrame(parent))
{
    setObjectName(QStringLiteral("ProcessingPanel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 248, 255));
    setPalette(pal);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    resize(twips::toPx(DesignWidth), twips::toPx(DesignHeight));

    auto *caption = new QLabel(title, this);
    caption->setStyleSheet(
        QStringLiteral("background:rgb(0,84,147);color:white;padding-left:6px;"));
    place(caption, 0, 0, DesignWidth, 330);
    m_closeIcon->setIcon(icons::close());
    m_closeIcon->setAutoRaise(true);
    // 6105 - 345 = 5760, so the 300-twip icon ends 45 twips inside the right edge. raise() keeps
    // it above the caption label, which was created first and overlaps it.
    place(m_closeIcon, DesignWidth - 345, 15, 300, 300);
    m_closeIcon->raise();

    label(this, QStringLiteral("企业前置机IP地址"), 60, 480, 1680);
    label(this, QStringLiteral("银行接口签到状态"), 60, 900, 1680);
    label(this, QStringLiteral("企业前置机连接状态"), 60, 1320, 1680);
    // A first text only; refresh() replaces it with the session's address.
    m_address->setText(QStringLiteral("本地"));
    place(m_signInButton, 4560, 480, 1380);
    place(m_startButton, 4560, 900, 1380);
    place(m_closeButton, 4560, 1320, 1380);
    // 5865 by 3060 twips, under the three state rows, hidden until addRunBoxes() shows it.
    place(m_runFrame, 120, 1800, DesignWidth - 240, DesignHeight - 1920);
    m_runFrame->hide();

    // The waiting notice is a panel of its own over the window.
    m_notice->setFrameShape(QFrame::Box);
    m_notice->setAutoFillBackground(true);
    m_notice->setPalette(pal);
    auto *noticeText = new QLabel(QStringLiteral("正在签到，请稍等......"), m_notice);
    noticeText->setAlignment(Qt::AlignCenter);
    place(noticeText, 0, 0, NoticeWidth, NoticeHeight);
    m_notice->resize(twips::toPx(NoticeWidth), twips::toPx(NoticeHeight));
    m_notice->hide();

    connect(m_signInButton, &QPushButton::clicked, this, [this] {
        m_session.ConnectFrontEnd();
        refresh();
    });
    connect(m_startButton, &QPushButton::clicked, this, [this] {
        // The gate's result is read before refresh(), so the boxes show the gate's outcome before
        // startAccepted starts the window's run.
        const bool pass = m_session.passStartGate();
        refresh();
        if (pass)
            Q_EMIT startAccepted();
    });
    connect(m_closeButton, &QPushButton::clicked, this, &ProcessingPanel::closeRequested);
    connect(m_closeIcon, &QToolButton::clicked, this, &ProcessingPanel::closeRequested);
    connect(&m_session, &SignInSession::stateChanged, this, &ProcessingPanel::refresh);
    connect(&m_session, &SignInSession::waitingNoticeChanged, this,
            &ProcessingPanel::onNoticeChanged);
    // Starts hidden; the window shows it through its frame after open().
    hide();
}

ProcessingPanel::~ProcessingPanel()
{
    // m_notice is a QPointer: if the window already destroyed the notice it reads null, and
    // deleting null does nothing.
    delete m_notice;
}

void ProcessingPanel::open()
{
    m_session.open();
    refresh();
}

RunBoxes ProcessingPanel::addRunBoxes(const QString &caption, const QString &totalLabel,
                                      const QString &progressLabel, const QString &resultsLabel,
                                      const QString &intervalText)
{
    m_runFrame->setTitle(caption);
    m_runFrame->show();
    // The run frame's width. The boxes start at 1140 and are 5865 - 1260 = 4605 wide, leaving 120
    // twips on the right; the labels span 60 to 1080.
    const int width = DesignWidth - 240;
    RunBoxes boxes;
    label(m_runFrame, totalLabel, 60, 330, 1020);
    boxes.total = stateBox(m_runFrame, 1140, 330, width - 1260);
    label(m_runFrame, progressLabel, 60, 750, 1020);
    boxes.progress = stateBox(m_runFrame, 1140, 750, width - 1260);
    label(m_runFrame, resultsLabel, 60, 1170, 1020);
    boxes.results = new QPlainTextEdit(m_runFrame);
    boxes.results->setReadOnly(true);
    boxes.results->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // 1290 twips tall, from 1170 to 2460; the pacing label follows at 2520.
    place(boxes.results, 1140, 1170, width - 1260, 1290);
    boxes.interval = new QLabel(intervalText, m_runFrame);
    boxes.interval->setStyleSheet(QStringLiteral("color:rgb(128,0,0);"));
    place(boxes.interval, 1140, 2520, width - 1260, 300);
    return boxes;
}

void ProcessingPanel::refresh()
{
    m_address->setText(m_session.addressText());
    m_signIn->setText(m_session.signInText());
    m_connection->setText(m_session.connectionText());
    m_signInButton->setEnabled(m_session.signInEnabled());
    m_startButton->setEnabled(m_session.startEnabled());
}

void ProcessingPanel::onNoticeChanged(bool shown)
{
    if (!shown) {
        m_notice->hide();
        return;
    }
    // Follows the panel if it was reparented after construction. setParent hides the widget, so
    // showing it must come after this.
    if (parentWidget() && m_notice->parentWidget() != parentWidget())
        m_notice->setParent(parentWidget());
    showFloating(m_notice);
    // Paints the notice at once rather than waiting for the next pass of the event loop.
    m_notice->repaint();
}
