// PacxXmlNode: the document tree of a PACX file as the readers walk it: the
// elements with their attributes, and the other nodes the DOM keeps (text
// that is not only white space, CDATA sections, comments, processing
// instructions), named as the DOM names them ("#text", "#comment",
// "#cdata-section", the instruction's target). Read in one pass of the
// streaming parser with the element and attribute names shared, which is
// several times faster and lighter than a DOM of a large graded file. Plain
// value, owned by the read that made it.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringRef>

#include <memory>
#include <utility>
#include <vector>

class QIODevice;

namespace Sartorine {

struct PacxXmlNode {
    // The file's elements nest at most five deep and hold no more children
    // than a shape has points; past these bounds a document is refused as it
    // is read, before the tree costs time and memory.
    static constexpr int kDeepest = 32;
    static constexpr size_t kMostChildren = 100000;

    PacxXmlNode() = default;
    PacxXmlNode(PacxXmlNode&&) noexcept = default;
    PacxXmlNode& operator=(PacxXmlNode&&) noexcept = default;
    // Frees the tree level by level, without a recursion as deep as it is.
    ~PacxXmlNode();

    struct Attribute {
        QString name;
        int offset = 0; // in the document's value text
        int length = 0;
    };

    QString name;
    bool element = false;
    std::vector<Attribute> attributes;
    std::vector<PacxXmlNode> children;
    // Every attribute value of the document, one after the other: a value
    // costs no allocation of its own. Held by the root; the nodes point at it.
    const QString* values = nullptr;
    std::unique_ptr<QString> ownedValues;

    bool isElement() const { return element; }
    const QString& nodeName() const { return name; }
    // The element's name; empty for the other nodes, as for a null element.
    QString tagName() const { return element ? name : QString(); }
    template <class Key> bool hasAttribute(const Key& key) const { return Find(key) != nullptr; }
    // The value without a copy; null when the attribute is missing.
    template <class Key> QStringRef attributeRef(const Key& key) const
    {
        const Attribute* a = Find(key);
        return a ? QStringRef(values, a->offset, a->length) : QStringRef();
    }
    template <class Key> QString attribute(const Key& key, const QString& fallback = QString()) const
    {
        const Attribute* a = Find(key);
        return a ? values->mid(a->offset, a->length) : fallback;
    }

    template <class Key> const Attribute* Find(const Key& key) const
    {
        for (const Attribute& a : attributes)
            if (a.name == key) return &a;
        return nullptr;
    }
};

// The document's root element read from the device; false with the parser's
// message and its line and column when the text is not well-formed XML, has
// no root element, or passes one of the bounds above.
bool ReadPacxXmlTree(QIODevice& device, PacxXmlNode& root, QString& error, int& line, int& column);

} // namespace Sartorine
