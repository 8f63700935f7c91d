#pragma once
// The request envelope of the bank's enterprise format (root `bocb2e`), built
// as text line by line: no XML library, every line ending in CR LF, blanks for
// indentation.
#include <QDateTime>
#include <QString>
#include <QStringList>

// The body lines of one transaction, in order, without their line ends.
class B2eBody
{
public:
    // indent + tag alone: "<fractn>", "</b2e0001-rq>".
    B2eBody &group(int blanks, const QString &tag);
    // indent + "<name>" + value + "</name>" on one line, also when the value is
    // empty; "&", "<" and ">" in the value become their XML entities.
    B2eBody &element(int blanks, const QString &name, const QString &value);

    const QStringList &lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// "&", "<", ">" as "&amp;", "&lt;", "&gt;"; everything else unchanged.
QString escapeB2eValue(const QString &value);

// The request time stamp sent as trnid: the 14-digit date and time without
// its century, "yyMMddHHmmss".
QString b2eTrnid(const QDateTime &now);

// The whole request text of one transaction: the declaration, the head
// (termid, trnid from `now`, custid, cusopr, trncod), the trans wrapper around
// the body lines and the closing lines, each line ending in CR LF.
QString BuildB2eMessage(const QString &trncod, const QString &terminalNumber,
                        const QString &customerNumber, const QString &operatorCode,
                        const QStringList &bodyLines, const QDateTime &now);

// The 14-digit local date and time, "yyyyMMddHHmmss".
QString stamp14(const QDateTime &t);
// The 8-digit local date, "yyyyMMdd".
QString stamp8(const QDateTime &t);
