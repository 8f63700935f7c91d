#pragma once
// Where the bank's front-end machine listens, who the enterprise is to the
// bank, and the operator's credentials. The first two come from two one-row
// tables of the company database and are loaded by each bank window when it
// opens; the password only ever comes from the user and lives in memory.

#include <QString>
#include <functional>
#include <optional>

class Database;
class Prompter;

// The bank windows. Each asks its own question before a run; the per-account
// receipt window differs from the others in how it loads and checks the
// operator credentials.
enum class BankWindow {
    Upload,
    TransferStatus,
    Arrival,
    AccountTransactions,
    TransactionReceipt, // 逐笔电子回单查询
    AccountReceipt,     // 电子回单查询下载 (per account)
};

// The front-end machine of one bank window (`报销报文前置机配置`), used exactly
// as stored: no trimming.
struct FrontEndConfig
{
    QString ip;
    QString port;
    QString path;

    // IP + ":" + port: what the processing panel shows, and what URLs are built from.
    QString address() const { return ip + u':' + port; }
    // "http://" + IP + ":" + port + path.
    QString url() const { return QStringLiteral("http://") + address() + path; }
};

// The enterprise's terminal at the bank (`报销报文终端设置`), per window.
struct TerminalConfig
{
    QString terminalNumber; // 终端号, sent as termid
    QString customerNumber; // 客户号, sent as custid
};

// The operator's code and password: one instance for the whole process,
// owned by the application and handed to every bank window. Nothing writes
// either value to disk or to the database.
struct OperatorCredentials
{
    QString operatorCode; // sent as cusopr in every message head
    QString password;     // sent as oprpwd in the sign-in only

    // Main window opens or closes, "退出": both emptied.
    void clear()
    {
        operatorCode.clear();
        password.clear();
    }
};

// Opens the modal operator window ("输入操作员及密码") on the credentials; the
// window changes them only when the user confirms it. Injected so that the
// bank logic never touches a widget.
using OperatorWindowOpener = std::function<void(OperatorCredentials &)>;

// Reads both settings tables into the window's records, front-end first.
// The records and the operator code are emptied first (the per-account
// receipt window leaves the operator code alone), then filled from the first
// row of each table when there is one; a Null column gives empty text. Shows
// nothing. Returns the database's error text when a table could not be read;
// the records then keep what could be read (empty otherwise).
std::optional<QString> LoadBankSettings(const Database &db, BankWindow window,
                                        FrontEndConfig &frontEnd, TerminalConfig &terminal,
                                        OperatorCredentials &credentials);

// Run when a processing panel is about to open: IP, port, path must be set.
// Shows the first failing test's message (title "系统提示") and returns false.
bool CheckFrontEndConfig(const FrontEndConfig &frontEnd, Prompter &prompter);

// Run first by every sign-in: terminal number, customer number, operator
// code, then the password. An empty password opens the operator window and is
// tested again afterwards; in the per-account receipt window it stops at once.
// Shows the first failing test's message and returns false.
bool CheckTerminalAndCredentials(const TerminalConfig &terminal, OperatorCredentials &credentials,
                                 BankWindow window, Prompter &prompter,
                                 const OperatorWindowOpener &openOperatorWindow);

// The question each window asks at its start button.
QString StartQuestion(BankWindow window);

// The title of every message box of the bank side.
inline QString bankPromptTitle()
{
    return QStringLiteral("系统提示");
}
