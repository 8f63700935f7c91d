#pragma once
// What the simulated bank remembers: the transfer instructions it accepted,
// their processing state, and the bookings they made on the paying account.
// Transactions the company did not instruct (rent and fee receipts, bank
// charges) are made up per day from the date alone, so a day always lists
// the same ones in the same order and paging through it is stable.
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTime>

// How an instruction ends, decided by the payee account number: ending in
// "4444" the transfer fails, ending in "5555" the bank never processes it,
// every other account is paid.
enum class TransferOutcome { Paid, Failed, NotProcessed };
TransferOutcome outcomeForPayeeAccount(const QString &payeeAccount);

enum class TransferState { InTransit, Paid, Failed, NotProcessed };

// How a paid transfer shows in the account's bookings, also decided by the
// payee account number, so that the clerk's linking has odd cases to look
// at: ending in "7777" the booking reports the instruction number cut to its
// last 12 characters (as older front-end versions do); ending in "6666" it
// carries 10.00 more than the instruction (a charge booked together with it).
QString bookedInstructionId(const QString &insid, const QString &payeeAccount, bool shortInsid);
QString bookedAmount(const QString &amount, const QString &payeeAccount);

struct Transfer
{
    QString insid;  // the company's instruction number
    QString trncod; // "b2e0061" (private payee) or "b2e0009" (corporate payee)
    QString payerAccount;
    QString payeeAccount;
    QString payeeName;
    QString payeeBank;
    QString amount; // as sent, "1234.50"
    QString memo;   // the instruction's furinfo
    QDateTime acceptedAt;
    QString obssid; // the bank's own id of the instruction, 32 characters
    QString vchnum; // serial number of the booking; empty when nothing was booked
    int statusQueries = 0;
};

struct BookedTransaction
{
    QString vchnum;
    QString insid; // empty for transactions the company did not instruct
    QDate date;
    QTime time;
    QString toAccount;
    QString toBank;
    QString toName;
    QString amount;
    QString useinfo;
    QString furinfo;
};

class Ledger
{
public:
    // transitQueries: how many status queries see an instruction in transit
    // before it reaches its final state. extraPerDay: transactions the
    // company did not instruct, per day.
    Ledger(int transitQueries, int extraPerDay);

    int transitQueries() const { return m_transitQueries; }

    const Transfer *find(const QString &insid) const;
    // An instruction number may be used again only when its earlier
    // instruction ended without moving money (failed or not processed).
    bool isRepeat(const QString &insid) const;
    // Records an accepted instruction (replacing a finished unpaid one with
    // the same number), gives it its bank id and, when it will be paid, books
    // it on the paying account at the moment of acceptance.
    const Transfer &accept(Transfer transfer, const QDateTime &now);

    // The state a status query reports: the first transitQueries queries
    // see the instruction in transit, later ones its outcome. Counts the query.
    TransferState queryStatus(const QString &insid);
    // The state without counting a query (for the arrival query): settled
    // once the status queries have run through the transit.
    TransferState currentState(const QString &insid) const;

    // Every booking on the paying account within the days [from, to], in
    // order of date, time and serial number. With shortInsid the instruction
    // number of a booking is cut to its last 12 characters, as some
    // front-end versions report it.
    QList<BookedTransaction> transactions(const QDate &from, const QDate &to,
                                          bool shortInsid) const;
    QList<BookedTransaction> uninstructed(const QDate &day) const;

    QJsonObject toJson() const;
    // Replaces the state with the one in the object; false (state unchanged)
    // when the object is not a state this simulator wrote.
    bool fromJson(const QJsonObject &object, QString *error);
    bool load(const QString &path, QString *error);
    bool save(const QString &path, QString *error) const;

private:
    TransferState stateAfter(const Transfer &t, int queries) const;

    int m_transitQueries;
    int m_extraPerDay;
    qint64 m_nextSerial = 1;
    QList<Transfer> m_transfers;
};
