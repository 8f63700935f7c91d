#pragma once
// The two electronic receipt windows, one layout: the per-transaction window
// "逐笔电子回单查询" (frm逐笔电子回单查询) asks for the receipt file of one day
// and records its name for the auxiliary program; the per-account window
// "电子回单查询下载" (frm电子回单查询) asks for the receipts of a date range,
// whose files are fetched from the bank's server by hand. Both menu entries
// are hidden.
#include "AccountBankWindow.h"

class ReceiptWindow : public AccountBankWindow
{
    Q_OBJECT
public:
    enum class Kind { PerTransaction, PerAccount };

    ReceiptWindow(Kind kind, const BankWindowContext &context, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }

    // Control events.
    void onReceiptDateChanged(const QDate &date);
    void onQueryBank();
    void onStart();

private:
    Kind m_kind;
    bool m_loading = true;
};

// The windows under their own names.
ReceiptWindow *newTransactionReceiptWindow(const BankWindowContext &context, QWidget *parent = nullptr);
ReceiptWindow *newAccountReceiptWindow(const BankWindowContext &context, QWidget *parent = nullptr);
