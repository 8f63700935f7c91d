// The workflow windows, each registered under the name of the menu entry that
// opens it. A window that lands adds one line here, for example
//   registry.add(QStringLiteral("银行支付数据上传"),
//                [](const WindowContext &c) { return new frm银行支付数据上传(c); });
// Menu entries whose window is not registered stay in the menu and tell the
// user that the function is not available yet.
#include "AccountTransactionWindow.h"
#include "CenterInMainWindow.h"
#include "OperatorWindow.h"
#include "ReceiptWindow.h"
#include "ReviewWindow.h"
#include "UploadWindow.h"
#include "WindowRegistry.h"
#include "frm到账查询.h"
#include "frm转账交易状态.h"

#include <QEvent>

namespace {
// Centres a dialog in the frame when it is shown: only then does the window
// know the size of its frame.
class CentreWhenShown final : public QObject
{
public:
    CentreWhenShown(QWidget *window, QWidget *mainWindow)
        : QObject(window), m_window(window), m_mainWindow(mainWindow)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            CenterInMainWindow(m_window, m_mainWindow);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    QWidget *m_mainWindow;
};

FollowUpContext followUpContext(const WindowContext &c)
{
    return FollowUpContext{c.db,           c.user,   c.credentials,
                           c.prompter,     c.clock,  c.programFolder,
                           operatorWindowOpener(c.mainWindow)};
}

// The shared state a bank window of the account queries is created with.
BankWindowContext bankContext(const WindowContext &c)
{
    return {c.db,    c.user, c.credentials, c.prompter, c.clock, c.programFolder,
            operatorWindowOpener(c.mainWindow)};
}
} // namespace

void registerWorkflowWindows(WindowRegistry &registry)
{
    // The operator entry (its menu is hidden): modal, centred in the frame.
    registry.add(
        QStringLiteral("输入操作员及密码"),
        [](const WindowContext &c) -> QWidget * {
            auto *window = new frm输入操作员及密码(c.credentials, c.mainWindow);
            new CentreWhenShown(window, c.mainWindow);
            return window;
        },
        WindowRegistry::Mode::Modal);
    registry.add(QStringLiteral("银行支付数据上传"), [](const WindowContext &c) -> QWidget * {
        return new frm银行支付数据上传(c.db, c.user, c.credentials, c.prompter, c.clock,
                                       c.programFolder, operatorWindowOpener(c.mainWindow),
                                       nullptr, c.parent);
    });
    registry.add(QStringLiteral("报销支付清单审核"), [](const WindowContext &c) -> QWidget * {
        return new frm报销支付清单审核(c.db, c.user, c.prompter, c.clock, c.programFolder,
                                       c.parent);
    });
    // The transfer follow-up windows: transfer status, and arrival (its menu is hidden).
    registry.add(QStringLiteral("转账交易状态查询"), [](const WindowContext &c) -> QWidget * {
        return new frm转账交易状态(followUpContext(c), c.parent);
    });
    registry.add(QStringLiteral("到账查询"), [](const WindowContext &c) -> QWidget * {
        return new frm到账查询(followUpContext(c), c.parent);
    });
    registry.add(QStringLiteral("企业账户交易查询"), [](const WindowContext &c) -> QWidget * {
        return new AccountTransactionWindow(bankContext(c), c.parent);
    });
    registry.add(QStringLiteral("逐笔电子回单查询"), [](const WindowContext &c) -> QWidget * {
        return newTransactionReceiptWindow(bankContext(c), c.parent);
    });
    registry.add(QStringLiteral("电子回单查询"), [](const WindowContext &c) -> QWidget * {
        return newAccountReceiptWindow(bankContext(c), c.parent);
    });
}
