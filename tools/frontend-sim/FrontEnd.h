#pragma once
// The simulated front-end machine: reads one bocb2e request and writes the
// answer, as the bank's front-end does for the enterprise's terminal. No
// network here; HttpServer hands the request bodies in.
#include "AnswerWriter.h"
#include "Ledger.h"
#include "XmlTree.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

struct FrontEndSettings
{
    QString termid = QStringLiteral("E0000123");
    QString custid = QStringLiteral("300118765");
    QString operatorCode = QStringLiteral("demo01");
    QString password = QStringLiteral("Demo2026");
    QString account = QStringLiteral("745866231234"); // the company's paying account
    bool shortInsid = false;   // bookings report the last 12 characters of the instruction number
    bool requireSignIn = true; // messages other than sign-in need a signed-in operator
};

// Answer codes of this front-end. "B001" is success everywhere; the transfer
// status codes B052, B053, B054 and B059 are those the client tells apart.
namespace rsp {
inline const QString Ok = QStringLiteral("B001");
inline const QString Malformed = QStringLiteral("B002");
inline const QString UnknownTerminal = QStringLiteral("B003");
inline const QString NotSignedIn = QStringLiteral("B004");
inline const QString UnknownTransaction = QStringLiteral("B005");
inline const QString WrongPassword = QStringLiteral("B010");
inline const QString UnknownOperator = QStringLiteral("B011");
inline const QString SignInRefused = QStringLiteral("B012");
inline const QString WrongPayerAccount = QStringLiteral("B020");
inline const QString BadPayee = QStringLiteral("B021");
inline const QString BadAmount = QStringLiteral("B022");
inline const QString RepeatedInstruction = QStringLiteral("B023");
inline const QString BadInstructionNumber = QStringLiteral("B024");
inline const QString UnknownInstruction = QStringLiteral("B030");
inline const QString BadDate = QStringLiteral("B040");
inline const QString BadQuery = QStringLiteral("B041");
inline const QString NotProcessed = QStringLiteral("B052");
inline const QString Failed = QStringLiteral("B053");
inline const QString InProcess = QStringLiteral("B054");
inline const QString Queued = QStringLiteral("B059");
} // namespace rsp

class FrontEnd
{
public:
    FrontEnd(const FrontEndSettings &settings, Ledger &ledger);

    struct Result
    {
        QString document;     // from <bocb2e> on, without the XML declaration
        QString trncod;       // the transaction code read from the head (may be empty)
        QString code;         // the first answer code written, for the console line
        bool changed = false; // the ledger changed (the state file is due)
        // The message was carried out but its answer is lost (a transfer to a
        // payee account ending in 8888), as with the hang fault.
        bool withholdAnswer = false;
        // One line per transfer instruction read: insid, trncod and answer
        // code separated by tabs (the journal of what the front-end received).
        QStringList received = {};
    };
    // Answers one request body. refuseSignIn: refuse a sign-in whatever its
    // password (a fault chosen by the tester).
    Result handle(const QByteArray &body, const QDateTime &now, bool refuseSignIn = false);

    // A transfer to a payee account ending in this is accepted, but its answer
    // never leaves the front-end.
    static QString unansweredPayeeSuffix() { return QStringLiteral("8888"); }

    // The transaction code in the head of a request; empty when the request
    // cannot be read.
    static QString transactionCode(const QByteArray &body);

private:
    Result signIn(const XmlElement &rq, AnswerHead head, const QString &sessionKey, bool refuse);
    Result transfer(const QList<const XmlElement *> &groups, const AnswerHead &head,
                    const QDateTime &now);
    Result transferStatus(const QList<const XmlElement *> &groups, const AnswerHead &head);
    Result arrival(const QList<const XmlElement *> &groups, const AnswerHead &head);
    Result accountTransactions(const XmlElement &rq, const AnswerHead &head);
    Result receiptFile(const XmlElement &rq, const AnswerHead &head);
    Result error(const AnswerHead &head, const QString &code, const QString &message);

    FrontEndSettings m_settings;
    Ledger &m_ledger;
    QSet<QString> m_signedIn; // terminal + "/" + operator
};
