/*
 * Builds bank request text line by line. B2eBody collects indented lines and escapes element
 * values. BuildB2eMessage builds the head the same way, wraps it and the caller's body lines in
 * the fixed envelope, and joins everything with CR LF.
 */
#include "B2eMessage.h"

B2eBody &B2eBody::group(int blanks, const QString &tag)
{
    // The tag is added as given, without escaping, so it must already be well-formed text.
    m_lines.append(QString(blanks, u' ') + tag);
    return *this;
}

B2eBody &B2eBody::element(int blanks, const QString &name, const QString &value)
{
    // Only the value is escaped; the element name goes in as given.
    m_lines.append(QString(blanks, u' ') + u'<' + name + u'>' + escapeB2eValue(value) +
                   QStringLiteral("</") + name + u'>');
    return *this;
}

QString escapeB2eValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // Each character is mapped on its own, so "a<b&c" becomes "a&lt;b&amp;c"; quotes and
        // apostrophes pass unchanged.
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else
            out += c;
    }
    return out;
}

QString stamp14(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString stamp8(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyyMMdd"));
}

QString b2eTrnid(const QDateTime &now)
{
    // Keeps the last 12 of the 14 digits. Two requests built within the same second therefore get
    // the same id.
    return stamp14(now).right(12);
}

QString BuildB2eMessage(const QString &trncod, const QString &terminalNumber,
                        const QString &customerNumber, const QString &operatorCode,
                        const QStringList &bodyLines, const QDateTime &now)
{
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
          << QStringLiteral("<bocb2e version=\"120\" locale=\"zh_CN\">")
          << QStringLiteral("<head>");
    B2eBody head;
    head.element(2, QStringLiteral("termid"), terminalNumber)
        .element(2, QStringLiteral("trnid"), b2eTrnid(now))
        .element(2, QStringLiteral("custid"), customerNumber)
        .element(2, QStringLiteral("cusopr"), operatorCode)
        .element(2, QStringLiteral("trncod"), trncod);
    lines << head.lines();
    lines << QStringLiteral("</head>") << QStringLiteral("<trans>")
          << QStringLiteral("  <trn-") + trncod + QStringLiteral("-rq>");
    // Body lines go in unchanged, with neither escaping nor extra indent added here.
    lines << bodyLines;
    lines << QStringLiteral("  </trn-") + trncod + QStringLiteral("-rq>")
          << QStringLiteral("</trans>") << QStringLiteral("</bocb2e>");
    const QString crlf = QStringLiteral("\r\n");
    // Adding one more CR LF after the join makes the last line end in CR LF as well.
    return lines.join(crlf) + crlf;
}
