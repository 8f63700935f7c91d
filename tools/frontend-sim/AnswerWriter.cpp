/*
 * Builds a bocb2e answer as indented text. The constructor writes the root and the head and leaves
 * trans open. open and close push and pop tag names on a stack whose depth also sets the indent.
 * finish closes whatever is still open and then writes the root's end tag.
 */
#include "AnswerWriter.h"

using namespace Qt::StringLiterals;

QString escapeXml(const QString &value)
{
    QString out;
    out.reserve(value.size());
    // Only "&", "<" and ">" are replaced, which is enough for element text written by element().
    for (QChar c : value) {
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else
            out += c;
    }
    return out;
}

QString xmlDeclaration(const QString &charset)
{
    return u"<?xml version=\"1.0\" encoding=\"%1\"?>\r\n"_s.arg(charset);
}

AnswerWriter::AnswerWriter(const AnswerHead &head)
{
    line(u"<bocb2e version=\"120\" locale=\"zh_CN\">"_s);
    open(u"head"_s);
    element(u"termid"_s, head.termid);
    element(u"trnid"_s, head.trnid);
    element(u"custid"_s, head.custid);
    element(u"cusopr"_s, head.cusopr);
    element(u"trncod"_s, head.trncod);
    close(u"head"_s);
    open(u"trans"_s);
}

void AnswerWriter::line(const QString &text)
{
    // Two spaces per open level; every line, the root's included, ends in CR LF.
    m_text += QString(m_depth * 2, u' ') + text + u"\r\n"_s;
}

void AnswerWriter::open(const QString &tag)
{
    line(u'<' + tag + u'>');
    m_open.append(tag);
    ++m_depth;
}

void AnswerWriter::close(const QString &tag)
{
    // Closes must come in reverse order of opens; a mismatched tag trips the assertion.
    Q_ASSERT(!m_open.isEmpty() && m_open.last() == tag);
    // `tag` may be the very entry removed below (finish() passes it): the
    // closing line is written from a copy taken first.
    const QString name = m_open.takeLast();
    --m_depth;
    line(u"</"_s + name + u'>');
}

void AnswerWriter::element(const QString &tag, const QString &value)
{
    line(u'<' + tag + u'>' + escapeXml(value) + u"</"_s + tag + u'>');
}

void AnswerWriter::status(const QString &code, const QString &message)
{
    open(u"status"_s);
    element(u"rspcod"_s, code);
    element(u"rspmsg"_s, message);
    close(u"status"_s);
}

QString AnswerWriter::finish()
{
    // Close the trans part and whatever the caller left open inside it.
    while (!m_open.isEmpty())
        close(m_open.last());
    m_depth = 0;
    line(u"</bocb2e>"_s);
    return m_text;
}
