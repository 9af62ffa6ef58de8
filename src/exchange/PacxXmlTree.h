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

// The children of a tree's element, one by one, as the readers walk them.
class PacxTreeChildren {
public:
    explicit PacxTreeChildren(const PacxXmlNode& element) : nodes(&element.children) {}
    bool Next()
    {
        if (next >= nodes->size()) return false;
        current = &(*nodes)[next++];
        return true;
    }
    const PacxXmlNode& Node() const { return *current; }
    PacxTreeChildren Children() const { return PacxTreeChildren(*current); }

private:
    const std::vector<PacxXmlNode>* nodes;
    size_t next = 0;
    const PacxXmlNode* current = nullptr;
};

// The same walk straight from the parser, under the tree's bounds: every
// token counts as the tree read counts it (depth, each open element's
// children, the children a walk skips included), so a document the tree
// read refuses is refused here at the same place with the same message.
// An element is given as a node with its name and attributes and no
// children; the nodes of each level are kept and reused, so a read costs
// no allocation per element.
class PacxXmlStream {
public:
    // `depth`: the elements open around the text, for a cut-out element.
    explicit PacxXmlStream(QIODevice& device, int depth = 0);
    ~PacxXmlStream();
    PacxXmlStream(const PacxXmlStream&) = delete;
    PacxXmlStream& operator=(const PacxXmlStream&) = delete;

    enum Token { Start, End, Node, Other, Done };
    // The next token; Done at the end of the text or on an error.
    Token Step();
    // The elements open now; 0 outside the root.
    int Depth() const { return depth; }
    // The node of the last Start or Node token.
    const PacxXmlNode& Current() const { return *current; }
    // After the document has been read to its end: false with the parser's
    // message and place, as ReadPacxXmlTree gives them.
    bool Finish(QString& error, int& line, int& column);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
    int depth = 0;
    bool sawRoot = false;
    const PacxXmlNode* current = nullptr;
};

// The children of the stream's element open at `level`, as PacxTreeChildren
// gives a tree's; a child the walk does not enter is read past by the next.
class PacxStreamChildren {
public:
    PacxStreamChildren(PacxXmlStream& stream, int level) : stream(stream), level(level) {}
    bool Next()
    {
        if (done || stream.Depth() < level) return false;
        while (stream.Depth() > level)
            if (stream.Step() == PacxXmlStream::Done) return Stop();
        for (;;) switch (stream.Step()) {
            case PacxXmlStream::Start:
            case PacxXmlStream::Node: return true;
            case PacxXmlStream::Other: break;
            default: return Stop();
            }
    }
    const PacxXmlNode& Node() const { return stream.Current(); }
    PacxStreamChildren Children() const { return PacxStreamChildren(stream, level + 1); }

private:
    bool Stop()
    {
        done = true;
        return false;
    }
    PacxXmlStream& stream;
    int level;
    bool done = false;
};

// The document's root element read from the device; false with the parser's
// message and its line and column when the text is not well-formed XML, has
// no root element, or passes one of the bounds above.
bool ReadPacxXmlTree(QIODevice& device, PacxXmlNode& root, QString& error, int& line, int& column);

} // namespace Sartorine
