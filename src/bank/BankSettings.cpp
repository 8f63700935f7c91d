/*
 * Loads and checks the bank settings a window needs before it talks to the front end, and supplies
 * each window's start question. LoadBankSettings fills the front-end and terminal records from the
 * first row of two tables. Except in the per-account receipt window, it also fills the operator
 * code. CheckFrontEndConfig and CheckTerminalAndCredentials then test those values in a fixed
 * order and prompt once on the first gap. The credentials check may open the operator window to
 * fetch a missing password.
 */
#include "BankSettings.h"

#include "Database.h"
#include "Prompter.h"

std::optional<QString> LoadBankSettings(const Database &db, BankWindow window,
                                        FrontEndConfig &frontEnd, TerminalConfig &terminal,
                                        OperatorCredentials &credentials)
{
    // Only the first database error is kept, and the terminal table is still read after the
    // front-end table fails.
    std::optional<QString> error;

    // The record is reset first, so a failed or empty table leaves empty text rather than values
    // from an earlier load.
    frontEnd = FrontEndConfig{};
    const DbRows fe = db.query(QStringLiteral("SELECT * FROM 报销报文前置机配置"));
    if (!fe.ok()) {
        error = fe.error;
    } else if (!fe.isEmpty()) {
        const QSqlRecord &r = fe.rows.first();
        frontEnd.ip = field::text(r, QStringLiteral("前置机IP"));
        frontEnd.port = field::text(r, QStringLiteral("前置机端口"));
        frontEnd.path = field::text(r, QStringLiteral("前置机报文接口路径"));
    }

    // The per-account receipt window keeps the operator code already in the shared credentials.
    // Every other window replaces it with the table's value, or leaves it empty when the table
    // fails or has no row.
    const bool keepsOperator = window == BankWindow::AccountReceipt;
    terminal = TerminalConfig{};
    if (!keepsOperator)
        credentials.operatorCode.clear();
    const DbRows te = db.query(QStringLiteral("SELECT * FROM 报销报文终端设置"));
    if (!te.ok()) {
        if (!error)
            error = te.error;
    } else if (!te.isEmpty()) {
        const QSqlRecord &r = te.rows.first();
        terminal.terminalNumber = field::text(r, QStringLiteral("终端号"));
        terminal.customerNumber = field::text(r, QStringLiteral("客户号"));
        if (!keepsOperator)
            credentials.operatorCode = field::text(r, QStringLiteral("操作员"));
    }
    return error;
}

bool CheckFrontEndConfig(const FrontEndConfig &frontEnd, Prompter &prompter)
{
    QString message;
    // Only the first missing value is reported; an empty IP hides a missing port or path.
    if (frontEnd.ip.isEmpty())
        message = QStringLiteral("银企直联企业前置机IP地址没有配置！");
    else if (frontEnd.port.isEmpty())
        message = QStringLiteral("银企直联企业前置机IP地址端口没有配置！");
    else if (frontEnd.path.isEmpty())
        message = QStringLiteral("银企直联企业前置机接口路径没有配置！");
    if (message.isEmpty())
        return true;
    prompter.inform(bankPromptTitle(), message);
    return false;
}

bool CheckTerminalAndCredentials(const TerminalConfig &terminal, OperatorCredentials &credentials,
                                 BankWindow window, Prompter &prompter,
                                 const OperatorWindowOpener &openOperatorWindow)
{
    const QString title = bankPromptTitle();
    if (terminal.terminalNumber.isEmpty()) {
        prompter.inform(title, QStringLiteral("银企直联企业终端号没有设置！"));
        return false;
    }
    if (terminal.customerNumber.isEmpty()) {
        prompter.inform(title, QStringLiteral("银企直联企业客户号没有设置！"));
        return false;
    }
    if (credentials.operatorCode.isEmpty()) {
        prompter.inform(title, QStringLiteral("银企直联企业操作员没有设置！"));
        return false;
    }
    // A password already in memory passes without opening the operator window.
    if (!credentials.password.isEmpty())
        return true;
    if (window == BankWindow::AccountReceipt) {
        prompter.inform(title, QStringLiteral("银企直联企业操作员密码没有设置！"));
        return false;
    }
    prompter.inform(title, QStringLiteral("请输入操作员密码！"));
    // When no opener is given, the password is tested again unchanged and the check fails with the
    // second message.
    if (openOperatorWindow)
        openOperatorWindow(credentials);
    // The operator window changes the credentials only when confirmed, so a cancelled window lands
    // here with the password still empty.
    if (credentials.password.isEmpty()) {
        prompter.inform(title, QStringLiteral("没有输入操作员密码！"));
        return false;
    }
    return true;
}

QString StartQuestion(BankWindow window)
{
    switch (window) {
    case BankWindow::Upload:
        return QStringLiteral("您确定要开始上传数据吗?");
    case BankWindow::TransferStatus:
        return QStringLiteral("您确定要开始转账交易状态查询吗?");
    case BankWindow::Arrival:
        return QStringLiteral("您确定要开始到账查询吗?");
    case BankWindow::AccountTransactions:
        return QStringLiteral("您确定要查询企业账户交易信息吗?");
    case BankWindow::TransactionReceipt:
    case BankWindow::AccountReceipt:
        return QStringLiteral("您确定要查询电子回单吗?");
    }
    // Each enumerator returns above, so this is reached only with a value outside the enumeration.
    Q_UNREACHABLE();
    return {};
}
