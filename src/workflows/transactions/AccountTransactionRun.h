#pragma once
// The account transaction query run: asks the bank for the booked
// transactions of the paying account page after page, lists them, links each
// one to the payment it settled, binds the receipts of the linked ones to
// their vouchers and at the end asks for the day's receipt file. GUI-free: it
// writes the two grids (GridModel) and reports its texts through RunTexts;
// the window shows them.
#include "AccountTransactionQuery.h"
#include "Money.h"
#include "PayingAccounts.h"
#include "PaymentRecords.h"

#include <QDate>
#include <QString>
#include <functional>

class BankRun;
class Clock;
class Database;
class ExchangeLog;
class GridModel;
struct SessionUser;

// The list headings, as the grid control's format strings.
QString accountListFormat();
QString transactionListFormat();

// Columns of the transaction list.
namespace txcol {
enum : int {
    Number = 0,
    Voucher = 1,
    Payee = 2,
    PayeeBank = 3,
    PayeeAccount = 4,
    Address = 5,
    Amount = 6,
    Uploaded = 7,
    BankTime = 8,
    Serial = 9,
    Instruction = 10,
    Linked = 11,
    Purpose = 12,
    PaymentId = 13, // hidden
    Count = 14,
};
}

// The leading decimal number of a text ("12.5元" gives 12.5, "" and "abc" 0).
Money leadingAmount(const QString &text);

// The texts of the run's panel.
struct RunTexts
{
    std::function<void(const QString &)> setProgress;  // 查询过程
    std::function<void(const QString &)> appendResult; // 查询结果: one line appended
    std::function<void(const QString &)> setReceipt;   // 电子回单
    std::function<void(const QString &)> setInterval;  // the pacing label
};

class AccountTransactionRun
{
public:
    AccountTransactionRun(const Database &db, const SessionUser &user, Clock &clock,
                          GridModel &accounts, GridModel &transactions, RunTexts texts);

    // The request values of the next page, read when the page is sent (the
    // window's query type and dates at that moment).
    void setParams(std::function<AccountQueryParams()> params) { m_params = std::move(params); }
    // A stop asked for between pages (the window's run state); may be null.
    void setBankRun(BankRun *run) { m_bankRun = run; }

    // One whole run: pages, rows, links, receipt rows, receipt file.
    void RunAccountQuery(const B2eChannel &channel, ExchangeLog &log);

    // Appends one transaction and links it to its payment (see the column rules
    // in the source).
    void FillTransactionRow(const AccountTransaction &record, const QString &code,
                            const QString &message);
    // Binds the serial number of every linked row to its voucher's first attachment.
    void LinkReceiptAttachments();
    // The upper amount of the receipt query: the listed amounts plus 9999999.99.
    Money amountBound() const;

    // How many page requests the last run sent, and whether a receipt query went out.
    int pagesSent() const { return m_pagesSent; }
    bool receiptQuerySent() const { return m_receiptSent; }

    static constexpr int FitMargin = 190;

private:
    void showPageResult(const AccountQueryPage &page);
    void receiptStep(const B2eChannel &channel, ExchangeLog &log, const QDate &date);
    int accountRows() const;

    const Database &m_db;
    const SessionUser &m_user;
    Clock &m_clock;
    GridModel &m_accounts;
    GridModel &m_transactions;
    RunTexts m_texts;
    std::function<AccountQueryParams()> m_params;
    BankRun *m_bankRun = nullptr;
    int m_pagesSent = 0;
    bool m_receiptSent = false;
};
