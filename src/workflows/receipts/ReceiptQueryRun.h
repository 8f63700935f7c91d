#pragma once
// The runs of the two receipt windows, GUI-free: the per-transaction window
// asks for the receipt file of one day ("b2e0500") and records its name in
// the receipt rows waiting for one; the per-account window asks for the
// receipts of its date range ("b2e0377") and only shows the answer, since
// those files are fetched from the bank's server by hand.
#include <QDate>
#include <QString>
#include <functional>

class B2eChannel;
class Database;
class ExchangeLog;
class GridModel;
struct SessionUser;

struct ReceiptRunTexts
{
    std::function<void(const QString &)> setProgress;  // 查询过程
    std::function<void(const QString &)> appendResult; // 查询结果: one line appended
    std::function<void(const QString &)> setFile;      // 回单文件
    std::function<void(const QString &)> setNote;      // the note line
};

// The account list of both windows.
QString receiptAccountListFormat();

class ReceiptQueryRun
{
public:
    ReceiptQueryRun(const Database &db, const SessionUser &user, GridModel &accounts,
                    ReceiptRunTexts texts);

    // RunReceiptQuery: the first account's receipt file of `date`.
    void RunReceiptQuery(const B2eChannel &channel, ExchangeLog &log, const QDate &date);
    // The per-account query of `start` to the day before `end`; no receipt row changes.
    void RunAccountReceiptQuery(const B2eChannel &channel, ExchangeLog &log, const QDate &start,
                                const QDate &end);

    // Rows that received the file name in the last run.
    int rowsNamed() const { return m_rowsNamed; }

private:
    void showAnswer(const QString &code, const QString &message, const QString &fileName);

    const Database &m_db;
    const SessionUser &m_user;
    GridModel &m_accounts;
    ReceiptRunTexts m_texts;
    int m_rowsNamed = 0;
};
