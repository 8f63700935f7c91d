#pragma once
// The processing panel of the bank windows: the common controls that show a
// window's sign-in (address, sign-in state, connection state; "签到", the
// start button, "关闭"), the waiting notice shown while the front-end is being
// reached, and the frame in which the window puts its own run boxes. The
// sign-in itself and the start gate are the bank library's SignInSession;
// the panel shows its texts and button states and forwards the clicks.
#include <QFrame>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class SignInSession;
enum class SignInState;

// The run boxes every bank window shows in its frame: a total, the progress
// and the result log, and the label naming the pacing.
struct RunBoxes
{
    QLineEdit *total = nullptr;
    QLineEdit *progress = nullptr;
    QPlainTextEdit *results = nullptr;
    QLabel *interval = nullptr;
};

class ProcessingPanel : public QFrame
{
    Q_OBJECT
public:
    // Design sizes in twips.
    static constexpr int DesignWidth = 6105;
    static constexpr int DesignHeight = 4980;
    static constexpr int NoticeWidth = 4470;
    static constexpr int NoticeHeight = 705;

    // `title`: the panel's title ("数据上传", "转账状态查询", …); `startCaption`:
    // "开始上传" or "开始查询". The session is the window's and outlives the panel.
    ProcessingPanel(SignInSession &session, const QString &title, const QString &startCaption,
                    QWidget *parent = nullptr);
    ~ProcessingPanel() override;

    // Opening: the session's opened state (address = IP + ":" + port, both
    // state texts empty, start disabled, sign-in enabled). The window then
    // shows the panel through its frame.
    void open();

    // The window's own part: a frame captioned `caption` with the three run
    // boxes labelled as given and the pacing label. Further controls may be
    // placed in runFrame() by the window.
    RunBoxes addRunBoxes(const QString &caption, const QString &totalLabel,
                         const QString &progressLabel, const QString &resultsLabel,
                         const QString &intervalText);
    QGroupBox *runFrame() const { return m_runFrame; }

    QLineEdit *addressBox() const { return m_address; }
    QLineEdit *signInBox() const { return m_signIn; }
    QLineEdit *connectionBox() const { return m_connection; }
    QPushButton *signInButton() const { return m_signInButton; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QToolButton *closeIcon() const { return m_closeIcon; }
    QFrame *waitingNotice() const { return m_notice; }
    SignInSession &session() const { return m_session; }

    // Shows the session's texts and button states.
    void refresh();

Q_SIGNALS:
    // The start gate passed: the window runs its procedure.
    void startAccepted();
    // "关闭" or the close icon: the window hides the panel (through its frame)
    // when no run is under way.
    void closeRequested();

private:
    void onNoticeChanged(bool shown);

    SignInSession &m_session;
    QLineEdit *m_address;
    QLineEdit *m_signIn;
    QLineEdit *m_connection;
    QPushButton *m_signInButton;
    QPushButton *m_startButton;
    QPushButton *m_closeButton;
    QToolButton *m_closeIcon;
    QGroupBox *m_runFrame;
    // Lives in the window beside the panel: it may be gone before the panel.
    QPointer<QFrame> m_notice;
};
