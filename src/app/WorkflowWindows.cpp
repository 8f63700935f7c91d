// The workflow windows, each registered under the name of the menu entry that
// opens it. A window that lands adds one line here, for example
//   registry.add(QStringLiteral("银行支付数据上传"),
//                [](const WindowContext &c) { return new frm银行支付数据上传(c); });
// and, for the modal operator window,
//   registry.add(QStringLiteral("输入操作员及密码"), factory, WindowRegistry::Mode::Modal);
// Menu entries whose window is not registered stay in the menu and tell the
// user that the function is not available yet.
#include "WindowRegistry.h"

void registerWorkflowWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
