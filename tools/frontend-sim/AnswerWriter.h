#pragma once
// Writes a bocb2e answer: the head echoing the request's terminal, customer,
// operator and transaction code, then the trans part that the caller fills.
// Every element stands on one line with its value, so a reader that searches
// the text for "<tag>" and "</tag>" gets the value without blanks around it.
// The XML declaration is left to the HTTP side, which knows the charset the
// answer goes out in.
#include <QString>
#include <QStringList>

struct AnswerHead
{
    QString termid;
    QString trnid;
    QString custid;
    QString cusopr;
    QString trncod;
};

class AnswerWriter
{
public:
    explicit AnswerWriter(const AnswerHead &head);

    void open(const QString &tag);
    void close(const QString &tag);
    // An element with its value; "&", "<" and ">" in the value become entities.
    void element(const QString &tag, const QString &value);
    // <status><rspcod>code</rspcod><rspmsg>message</rspmsg></status>
    void status(const QString &code, const QString &message);

    // The document from <bocb2e> to </bocb2e>, lines ending in CR LF.
    QString finish();

private:
    void line(const QString &text);

    QString m_text;
    QStringList m_open;
    int m_depth = 0;
};

QString escapeXml(const QString &value);
// The declaration line for an answer sent in the given charset.
QString xmlDeclaration(const QString &charset);
