#pragma once
// A small element tree read with a real XML parser. The front-end reads every
// request through it, so a request that is not well-formed XML is noticed
// instead of being half-understood.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct XmlElement
{
    QString name;
    QString text; // character data directly inside the element, entities decoded
    QList<XmlElement> children;

    // The first child with this name, or nullptr.
    const XmlElement *child(QStringView childName) const;
    // Every child with this name, in document order.
    QList<const XmlElement *> childrenNamed(QStringView childName) const;
    // Follows a path of child names separated by "/" ("toactn/actacn").
    const XmlElement *find(QStringView path) const;
    // The text at a path; empty when the path does not exist. Use has() to
    // tell an empty element from a missing one.
    QString value(QStringView path) const;
    bool has(QStringView path) const { return find(path) != nullptr; }
};

// How deep elements may nest. A real request nests six levels; the limit
// keeps a hostile request from building a tree whose teardown exhausts the stack.
constexpr int MaxXmlDepth = 64;

// Parses a whole document (the encoding comes from its declaration, UTF-8
// when it has none). On failure (not well-formed, or nested deeper than
// MaxXmlDepth) returns nothing and puts the reason, with its line number,
// into *error.
std::optional<XmlElement> parseXmlDocument(const QByteArray &bytes, QString *error);
