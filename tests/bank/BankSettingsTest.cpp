// Loading the bank settings and the checks before a panel opens and before a
// sign-in, with their messages in order.
#include "BankSettings.h"
#include "QtPrinters.h"
#include "ScriptedPrompter.h"
#include "TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QString title = QStringLiteral("系统提示");

// Two front-end rows and one terminal row are stored. The load must take the first front-end row
// only, so the second row has a different value in every column and any of them reaching fe would
// show a later row overwrote the first.
TEST(LoadBankSettings, CopiesTheFirstRowsAsStored)
{
    TempDatabase db;
    db.exec(
        QStringLiteral("INSERT INTO 报销报文前置机配置 (前置机IP, 前置机端口, 前置机报文接口路径) "
                       "VALUES (' 127.0.0.1', '18461', '/b2e/xml')"));
    db.exec(
        QStringLiteral("INSERT INTO 报销报文前置机配置 (前置机IP, 前置机端口, 前置机报文接口路径) "
                       "VALUES ('10.0.0.9', '1', '/other')"));
    db.exec(QStringLiteral("INSERT INTO 报销报文终端设置 (终端号, 客户号, 操作员) "
                           "VALUES ('E0000123', NULL, 'demo01')"));
    // Every field starts as "old", so each assertion below proves the load wrote the field rather
    // than leaving an earlier value in place.
    FrontEndConfig fe{QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")};
    TerminalConfig te{QStringLiteral("old"), QStringLiteral("old")};
    // The password is filled in beforehand so the test can show the load leaves it as it was. The
    // operator code "typed" is expected to be replaced by the stored "demo01".
    OperatorCredentials cred{QStringLiteral("typed"), QStringLiteral("pw")};

    // An empty optional means the load succeeded. A value carries an error, as
    // UnreadableTableIsReported expects when a table cannot be read.
    EXPECT_FALSE(LoadBankSettings(db.db(), BankWindow::Upload, fe, te, cred).has_value());
    EXPECT_EQ(fe.ip, QStringLiteral(" 127.0.0.1")); // no trimming
    EXPECT_EQ(fe.port, QStringLiteral("18461"));
    EXPECT_EQ(fe.path, QStringLiteral("/b2e/xml"));
    // url() joins the fields into an http URL of the form ip:port followed by the path. Because
    // nothing is trimmed, the stored leading space stays right after the scheme.
    EXPECT_EQ(fe.url(), QStringLiteral("http:// 127.0.0.1:18461/b2e/xml"));
    EXPECT_EQ(te.terminalNumber, QStringLiteral("E0000123"));
    EXPECT_EQ(te.customerNumber, QString()); // Null gives empty text
    EXPECT_EQ(cred.operatorCode, QStringLiteral("demo01"));
    EXPECT_EQ(cred.password, QStringLiteral("pw")); // the load never touches the password
    // A load that reads both tables without error shows the user no prompt at all.
    EXPECT_TRUE(db.prompter().prompts.isEmpty());
}

// An empty terminal table empties a typed operator code, except in the
// per-account receipt window, which leaves it alone.
TEST(LoadBankSettings, EmptyTablesAndThePerAccountWindow)
{
    TempDatabase db;
    // The non-empty starting values show that empty tables clear every front-end and terminal
    // field to empty text, rather than keeping old content.
    FrontEndConfig fe{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    TerminalConfig te{QStringLiteral("x"), QStringLiteral("y")};
    OperatorCredentials cred{QStringLiteral("typed"), {}};
    // On the fresh database both tables exist but hold no rows. AccountReceipt keeps the typed
    // operator code even so.
    LoadBankSettings(db.db(), BankWindow::AccountReceipt, fe, te, cred);
    EXPECT_EQ(cred.operatorCode, QStringLiteral("typed"));
    EXPECT_EQ(fe.ip + fe.port + fe.path + te.terminalNumber + te.customerNumber, QString());

    // With a terminal row present, AccountReceipt still keeps "typed" rather than the stored "op",
    // while the terminal fields are taken from the row.
    db.exec(QStringLiteral(
        "INSERT INTO 报销报文终端设置 (终端号, 客户号, 操作员) VALUES ('T', 'C', 'op')"));
    LoadBankSettings(db.db(), BankWindow::AccountReceipt, fe, te, cred);
    EXPECT_EQ(cred.operatorCode, QStringLiteral("typed"));
    EXPECT_EQ(te.terminalNumber, QStringLiteral("T"));

    db.exec(QStringLiteral("DELETE FROM 报销报文终端设置"));
    // Once the row is gone, a window other than AccountReceipt empties the operator code instead
    // of keeping what was typed.
    LoadBankSettings(db.db(), BankWindow::TransferStatus, fe, te, cred);
    EXPECT_EQ(cred.operatorCode, QString());
}

TEST(LoadBankSettings, UnreadableTableIsReported)
{
    TempDatabase db;
    // Dropping the table makes its query fail, and the load must return that failure as a value
    // rather than go on silently.
    db.exec(QStringLiteral("DROP TABLE 报销报文终端设置"));
    FrontEndConfig fe;
    TerminalConfig te{QStringLiteral("x"), {}};
    OperatorCredentials cred;
    EXPECT_TRUE(LoadBankSettings(db.db(), BankWindow::Upload, fe, te, cred).has_value());
    // Even when the read fails, the terminal fields are cleared, here from "x" to empty text.
    EXPECT_EQ(te.terminalNumber, QString());
}

// One row of the front-end check: a test name, the config to check, and the prompt texts expected
// in order. An empty list means the check passes without a prompt.
struct FrontEndCase
{
    const char *name;
    FrontEndConfig config;
    QStringList messages;
};

class FrontEndCheck : public ::testing::TestWithParam<FrontEndCase>
{
};

TEST_P(FrontEndCheck, StopsAtTheFirstMissingValue)
{
    ScriptedPrompter prompter;
    // The check returns true exactly when the row expects no message, which ties the result to the
    // prompt list.
    EXPECT_EQ(CheckFrontEndConfig(GetParam().config, prompter), GetParam().messages.isEmpty());
    EXPECT_EQ(prompter.texts(), GetParam().messages);
    // Every prompt the check raises must use the shared title and the information icon.
    for (const Prompt &p : prompter.prompts) {
        EXPECT_EQ(p.title, title);
        EXPECT_EQ(p.icon, PromptIcon::Information);
    }
}

// Fields are checked in the order IP, port, path. NoPort has an IP and a path, so it reports only
// the port message. AllEmpty lacks all three but gets only the IP message, because the check stops
// at the first gap. The last argument names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Values, FrontEndCheck,
    ::testing::Values(
        FrontEndCase{"AllEmpty", {}, {QStringLiteral("银企直联企业前置机IP地址没有配置！")}},
        FrontEndCase{"NoPort",
                     {QStringLiteral("h"), {}, QStringLiteral("/p")},
                     {QStringLiteral("银企直联企业前置机IP地址端口没有配置！")}},
        FrontEndCase{"NoPath",
                     {QStringLiteral("h"), QStringLiteral("1"), {}},
                     {QStringLiteral("银企直联企业前置机接口路径没有配置！")}},
        FrontEndCase{
            "Complete", {QStringLiteral("h"), QStringLiteral("1"), QStringLiteral("/p")}, {}}),
    [](const auto &row) { return std::string(row.param.name); });

// One credential row. window decides whether a missing password may be asked for. passes is the
// expected return value. messages lists the prompt texts in order. operatorWindowOpened is how
// many times the opener must run.
struct CredentialCase
{
    const char *name;
    BankWindow window;
    TerminalConfig terminal;
    OperatorCredentials credentials;
    const char
        *typedPassword; // what the operator window confirms; nullptr: closed without confirming
    bool passes;
    QStringList messages;
    int operatorWindowOpened;
};

class CredentialCheck : public ::testing::TestWithParam<CredentialCase>
{
};

TEST_P(CredentialCheck, MessagesInOrder)
{
    const CredentialCase &c = GetParam();
    ScriptedPrompter prompter;
    // The credentials are copied into a local value because the opener may overwrite them, and the
    // shared constant rows must stay unchanged for the other cases.
    OperatorCredentials cred = c.credentials;
    int opened = 0;
    const OperatorWindowOpener opener = [&](OperatorCredentials &creds) {
        ++opened;
        // The operator window is opened after the prompt asking for the password.
        EXPECT_EQ(prompter.texts().value(prompter.texts().size() - 1),
                  QStringLiteral("请输入操作员密码！"));
        // With nullptr the credentials are left untouched, so the password stays empty, just as
        // when the window is closed without confirming.
        if (c.typedPassword)
            creds = OperatorCredentials{creds.operatorCode, QString::fromUtf8(c.typedPassword)};
    };
    EXPECT_EQ(CheckTerminalAndCredentials(c.terminal, cred, c.window, prompter, opener), c.passes);
    EXPECT_EQ(prompter.texts(), c.messages);
    EXPECT_EQ(opened, c.operatorWindowOpened);
}

// This terminal has both numbers set, and noPassword has an operator but no password. A row using
// both therefore gets past every check up to the password.
const TerminalConfig terminal{QStringLiteral("E0000123"), QStringLiteral("300118765")};
const OperatorCredentials noPassword{QStringLiteral("demo01"), {}};

// Checks run in this order: terminal number, customer number, operator, password. Upload and
// Arrival ask for a missing password and open the operator window once. A confirmed empty password
// and a closed window both add a second message and fail. AccountReceipt never opens the window
// and fails with its own message, even though "x" is scripted. AllSet already has a password, so
// nothing is asked.
INSTANTIATE_TEST_SUITE_P(
    Values, CredentialCheck,
    ::testing::Values(CredentialCase{"NoTerminal",
                                     BankWindow::Upload,
                                     {},
                                     noPassword,
                                     nullptr,
                                     false,
                                     {QStringLiteral("银企直联企业终端号没有设置！")},
                                     0},
                      CredentialCase{"NoCustomer",
                                     BankWindow::Upload,
                                     {QStringLiteral("T"), {}},
                                     noPassword,
                                     nullptr,
                                     false,
                                     {QStringLiteral("银企直联企业客户号没有设置！")},
                                     0},
                      CredentialCase{"NoOperator",
                                     BankWindow::Upload,
                                     terminal,
                                     {},
                                     nullptr,
                                     false,
                                     {QStringLiteral("银企直联企业操作员没有设置！")},
                                     0},
                      CredentialCase{"PasswordTyped",
                                     BankWindow::Arrival,
                                     terminal,
                                     noPassword,
                                     "Demo2026",
                                     true,
                                     {QStringLiteral("请输入操作员密码！")},
                                     1},
                      CredentialCase{"EmptyPasswordConfirmed",
                                     BankWindow::Upload,
                                     terminal,
                                     noPassword,
                                     "",
                                     false,
                                     {QStringLiteral("请输入操作员密码！"),
                                      QStringLiteral("没有输入操作员密码！")},
                                     1},
                      CredentialCase{"OperatorWindowClosed",
                                     BankWindow::Upload,
                                     terminal,
                                     noPassword,
                                     nullptr,
                                     false,
                                     {QStringLiteral("请输入操作员密码！"),
                                      QStringLiteral("没有输入操作员密码！")},
                                     1},
                      CredentialCase{"PerAccountNeverAsks",
                                     BankWindow::AccountReceipt,
                                     terminal,
                                     noPassword,
                                     "x",
                                     false,
                                     {QStringLiteral("银企直联企业操作员密码没有设置！")},
                                     0},
                      CredentialCase{"AllSet",
                                     BankWindow::AccountTransactions,
                                     terminal,
                                     {QStringLiteral("demo01"), QStringLiteral("pw")},
                                     nullptr,
                                     true,
                                     {},
                                     0}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
