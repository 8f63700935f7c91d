/*
 * Builds and queries an element tree for incoming requests. parseXmlDocument() drives
 * QXmlStreamReader with a stack of open elements, moves each finished element into its parent or
 * makes it the root, and the lookup methods scan children by name. A returned pointer points into
 * its parent's children list and is valid only while the tree is unchanged.
 */
#include "XmlTree.h"

#include <QXmlStreamReader>

const XmlElement *XmlElement::child(QStringView childName) const
{
    for (const XmlElement &c : children) {
        if (c.name == childName)
            return &c;
    }
    return nullptr;
}

QList<const XmlElement *> XmlElement::childrenNamed(QStringView childName) const
{
    QList<const XmlElement *> out;
    for (const XmlElement &c : children) {
        if (c.name == childName)
            out.append(&c);
    }
    return out;
}

const XmlElement *XmlElement::find(QStringView path) const
{
    const XmlElement *at = this;
    // Empty parts are skipped, so "/a//b" finds the same element as "a/b" and an empty path
    // returns this element.
    for (QStringView part : path.split(u'/')) {
        if (part.isEmpty())
            continue;
        at = at->child(part);
        if (!at)
            return nullptr;
    }
    return at;
}

QString XmlElement::value(QStringView path) const
{
    const XmlElement *e = find(path);
    // A missing path and an empty element both give an empty string; has() tells them apart.
    return e ? e->text : QString();
}

std::optional<XmlElement> parseXmlDocument(const QByteArray &bytes, QString *error)
{
    QXmlStreamReader reader(bytes);
    QList<XmlElement> stack;
    std::optional<XmlElement> root;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // A second top-level element is an error rather than a silent replacement of root;
            // raiseError() makes atEnd() true, so the loop stops.
            if (root) {
                reader.raiseError(QStringLiteral("content after the root element"));
                break;
            }
            // Checked before the push, so at most MaxXmlDepth elements are open at once.
            if (stack.size() >= MaxXmlDepth) {
                reader.raiseError(
                    QStringLiteral("elements nested deeper than %1 levels").arg(MaxXmlDepth));
                break;
            }
            stack.append(XmlElement{reader.name().toString(), {}, {}});
            break;
        case QXmlStreamReader::EndElement: {
            XmlElement done = stack.takeLast();
            // Indentation between child elements is not part of any value.
            if (!done.children.isEmpty() && done.text.trimmed().isEmpty())
                done.text.clear();
            // The stack empties only when the outermost element closes, and that element becomes
            // the root.
            if (stack.isEmpty())
                root = std::move(done);
            else
                stack.last().children.append(std::move(done));
            break;
        }
        case QXmlStreamReader::Characters:
            // Text outside every element, such as whitespace around the root, is dropped; text
            // split around child elements is joined into one value.
            if (!stack.isEmpty())
                stack.last().text += reader.text();
            break;
        default:
            break;
        }
    }
    // Any reader error, or no element at all, fails, and a partly built tree is thrown away.
    if (reader.hasError() || !root) {
        if (error) {
            *error = reader.hasError() ? QStringLiteral("%1 (line %2)")
                                             .arg(reader.errorString())
                                             .arg(reader.lineNumber())
                                       : QStringLiteral("no root element");
        }
        return std::nullopt;
    }
    return root;
}
