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

#include <utility>
#include <vector>

class QIODevice;

namespace Sartorine {

struct PacxXmlNode {
    QString name;
    bool element = false;
    std::vector<std::pair<QString, QString>> attributes;
    std::vector<PacxXmlNode> children;

    bool isElement() const { return element; }
    const QString& nodeName() const { return name; }
    // The element's name; empty for the other nodes, as for a null element.
    QString tagName() const { return element ? name : QString(); }
    bool hasAttribute(QLatin1String key) const { return Find(key) != nullptr; }
    bool hasAttribute(const QString& key) const { return Find(key) != nullptr; }
    QString attribute(QLatin1String key, const QString& fallback = QString()) const
    {
        const QString* v = Find(key);
        return v ? *v : fallback;
    }
    QString attribute(const QString& key, const QString& fallback = QString()) const
    {
        const QString* v = Find(key);
        return v ? *v : fallback;
    }

    template <class Key> const QString* Find(const Key& key) const
    {
        for (const auto& a : attributes)
            if (a.first == key) return &a.second;
        return nullptr;
    }
};

// The document's root element read from the device; false with the parser's
// message and its line and column when the text is not well-formed XML or
// has no root element.
bool ReadPacxXmlTree(QIODevice& device, PacxXmlNode& root, QString& error, int& line, int& column);

} // namespace Sartorine
