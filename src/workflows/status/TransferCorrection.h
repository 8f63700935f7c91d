#pragma once
// The two corrections the transfer status window offers for the voucher its
// detail panel shows: a payment the bank reports as failed ("交易失败") is
// returned to finance, a transfer the bank did not process ("银行未处理") is
// reset to not uploaded so that it can be sent again. Which one is offered
// follows from the row's bank state when the detail was opened; before acting
// the payment is read again from the database, and a payment the bank has
// paid is never returned or reset. GUI-free: questions and messages go
// through the prompter.
#include "PaymentRecords.h"

#include <QString>

class Prompter;

enum class Correction {
    None,   // no correction for this bank state: the button is disabled
    Return, // "银行支付失败退回"
    Reset,  // "银行未处理重传"
};

// The correction a bank state text (column 10 of the list) allows.
Correction correctionFor(const QString &stateText);
// The button's caption: "银行支付失败退回" for a return (and, disabled, when
// there is nothing to do), "银行未处理重传" for a reset.
QString correctionCaption(Correction c);

// What the detail panel holds when it was opened from a row.
struct CorrectionTarget
{
    qint64 confirmationId = 0; // 报销支付确认清单.ID of the row opened
    VoucherRef voucher;        // the voucher the panel shows
    Correction action = Correction::None;
};

class TransferCorrection
{
public:
    TransferCorrection(const Database &db, Prompter &prompter);

    enum class Result {
        Cancelled, // the user answered No, or there was nothing to do
        Done,      // returned or reset
        Refused,   // the payment's state no longer allows it; nothing changed
        Failed,    // a database error; nothing changed
    };

    // Asks the window's question, reads the payment again, acts and tells
    // the user the outcome. The caller relists after Done and Refused.
    Result apply(const CorrectionTarget &target);

    // The payment as the database holds it now.
    struct StoredState
    {
        bool found = false;
        bool paidByBank = false; // 银行支付成功 = 1 or a 银行支付日期
        QString stateText;       // column 10 of the list for it
        std::optional<QString> error;
    };
    StoredState readState(qint64 confirmationId) const;

    static QString returnQuestion();
    static QString resetQuestion();

private:
    void refuse(const QString &why);

    const Database &m_db;
    PaymentRecords m_records;
    Prompter &m_prompter;
};
