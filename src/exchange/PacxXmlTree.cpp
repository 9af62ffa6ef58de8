/*
 * Turns PACX XML into nodes in two ways: ReadPacxXmlTree builds the whole tree at once, while
 * PacxXmlStream hands out one node per Step for a walk that keeps nothing. Both drive a
 * QXmlStreamReader, share names through a PacxNameTable and store attribute values as offsets into
 * a text. A broken bound is raised as an error on the reader itself, so it stops the read and is
 * reported just as malformed XML is. A stream's user steps through what it needs and then calls
 * Finish, which tells whether the document was good.
 */
#include "exchange/PacxXmlTree.h"

#include "core/XmlNesting.h"

#include <QXmlStreamReader>

namespace Sartorine {

namespace {

// Names met in one file, each kept once: every node of a name shares it.
class PacxNameTable {
public:
    QString Of(const QStringRef& name)
    {
        // A linear search, which suits a file with few distinct names. The reference does not own
        // its characters, so a new name is copied out before it is kept.
        for (const QString& known : names)
            if (known == name) return known;
        names.push_back(name.toString());
        return names.back();
    }

private:
    std::vector<QString> names;
};

} // namespace

PacxXmlNode::~PacxXmlNode()
{
    if (children.empty()) return;
    std::vector<PacxXmlNode> pending = std::move(children);
    // Each node taken from the list hands its children to the list before it dies. Clearing the
    // moved-from children lets its own destructor return at the first test, so the call depth
    // stays constant however deep the tree is.
    while (!pending.empty()) {
        PacxXmlNode node = std::move(pending.back());
        pending.pop_back();
        for (PacxXmlNode& child : node.children) pending.push_back(std::move(child));
        node.children.clear();
    }
}

struct PacxXmlStream::Parts {
    explicit Parts(QIODevice& device) : reader(&device) {}
    QXmlStreamReader reader;
    PacxNameTable names;
    const QString tooMany = XmlTooManyChildrenText(PacxXmlNode::kMostChildren);
    const QString text = QStringLiteral("#text");
    const QString comment = QStringLiteral("#comment");
    const QString cdata = QStringLiteral("#cdata-section");
    // The open elements' nodes by depth, each with a value text of its own.
    std::vector<PacxXmlNode> open;
    PacxXmlNode other;
    // The children so far of the document and of each open element.
    std::vector<size_t> counts;
};

PacxXmlStream::PacxXmlStream(QIODevice& device, int depth) : parts(std::make_unique<Parts>(device)), depth(depth)
{
    parts->reader.setNamespaceProcessing(true);
    // The vector gets its full length here and is not resized later, so the pointer that Current()
    // reads stays good from step to step.
    parts->open.resize(size_t(PacxXmlNode::kDeepest));
    for (PacxXmlNode& node : parts->open) {
        node.element = true;
        node.ownedValues = std::make_unique<QString>();
        node.values = node.ownedValues.get();
    }
    // One slot more than there are open nodes: slot 0 counts the document's own children, slot d
    // those of the element open at depth d.
    parts->counts.assign(size_t(PacxXmlNode::kDeepest) + 1, 0);
}

// Defined here, where Parts is complete, as the unique_ptr's deleter needs.
PacxXmlStream::~PacxXmlStream() = default;

PacxXmlStream::Token PacxXmlStream::Step()
{
    QXmlStreamReader& reader = parts->reader;
    // Also true after a raised error, so further calls keep returning Done.
    if (reader.atEnd()) return Done;
    // A node of the innermost open element, counted as the tree counts it.
    const auto counted = [&] {
        // The test uses the count before this child: number 100000 passes, the next one raises the
        // error.
        if (parts->counts[size_t(depth)]++ < PacxXmlNode::kMostChildren) return true;
        reader.raiseError(parts->tooMany);
        return false;
    };
    const auto other = [&](const QString& name) {
        if (depth < 1) return Other;
        if (!counted()) return Done;
        parts->other.name = name;
        current = &parts->other;
        return Node;
    };
    switch (reader.readNext()) {
    case QXmlStreamReader::StartElement: {
        // With 32 elements open a further one is refused; ReadPacxXmlTree refuses at the same
        // depth, its list being one longer for the document node.
        if (depth >= PacxXmlNode::kDeepest) {
            reader.raiseError(XmlTooDeepText(PacxXmlNode::kDeepest));
            return Done;
        }
        if (!counted()) return Done;
        sawRoot = true;
        PacxXmlNode& e = parts->open[size_t(depth)];
        // The child was counted in its parent's slot above; only now does the depth grow, and the
        // new element's slot starts from 0 whatever an earlier sibling left there.
        parts->counts[size_t(++depth)] = 0;
        // Siblings mostly repeat the names of the one before: those are
        // kept without a look in the table.
        const QStringRef name = reader.qualifiedName();
        if (e.name != name) e.name = parts->names.Of(name);
        QString& values = *e.ownedValues;
        // Resizing to 0 keeps the buffer for the next element.
        values.resize(0);
        const QXmlStreamAttributes attributes = reader.attributes();
        size_t n = 0;
        for (const QXmlStreamAttribute& a : attributes) {
            if (n == e.attributes.size()) e.attributes.emplace_back();
            PacxXmlNode::Attribute& kept = e.attributes[n++];
            const QStringRef attributeName = a.qualifiedName();
            if (kept.name != attributeName) kept.name = parts->names.Of(attributeName);
            const QStringRef value = a.value();
            // The offset is taken before the append: values "12" and "abc" get offsets 0 and 2.
            // Offsets stay right when the text grows and moves, which pointers would not.
            kept.offset = values.size();
            kept.length = value.size();
            values.append(value);
        }
        // Drops the slots left by a sibling with more attributes; otherwise a lookup would find
        // that sibling's values on this element.
        e.attributes.resize(n);
        current = &e;
        return Start;
    }
    case QXmlStreamReader::EndElement:
        // The depth falls before End is returned, so Depth() then already speaks of the parent;
        // PacxStreamChildren relies on this to skip a child it did not enter.
        if (depth > 0) --depth;
        return End;
    case QXmlStreamReader::Characters:
        // Asked before the white space test, so a CDATA section of blanks still counts as a node,
        // as in the tree.
        if (reader.isCDATA()) return other(parts->cdata);
        if (!reader.isWhitespace()) return other(parts->text);
        return Other;
    case QXmlStreamReader::Comment: return other(parts->comment);
    case QXmlStreamReader::ProcessingInstruction:
        return depth < 1 ? Other : other(reader.processingInstructionTarget().toString());
    case QXmlStreamReader::EntityReference: return depth < 1 ? Other : other(reader.name().toString());
    case QXmlStreamReader::Invalid: return Done;
    default: return reader.atEnd() ? Done : Other;
    }
}

bool PacxXmlStream::Finish(QString& error, int& line, int& column)
{
    QXmlStreamReader& reader = parts->reader;
    // Reads whatever the walk left over, so an error behind the last node used is found too.
    while (Step() != Done) {
    }
    if (!reader.hasError() && !sawRoot) reader.raiseError(QStringLiteral("no root element"));
    if (!reader.hasError()) return true;
    error = reader.errorString();
    line = static_cast<int>(reader.lineNumber());
    column = static_cast<int>(reader.columnNumber());
    return false;
}

bool ReadPacxXmlTree(QIODevice& device, PacxXmlNode& root, QString& error, int& line, int& column)
{
    QXmlStreamReader reader(&device);
    reader.setNamespaceProcessing(true);
    PacxNameTable names;
    const QString text = QStringLiteral("#text");
    const QString comment = QStringLiteral("#comment");
    const QString cdata = QStringLiteral("#cdata-section");
    // The open elements, innermost last; the document node at the bottom.
    PacxXmlNode document;
    // On the heap, so the address the nodes hold stays the same when ownership passes to the root.
    auto values = std::make_unique<QString>();
    // These pointers lead into the children vectors. They hold because only the innermost open
    // element gains children: a vector that contains an open element does not grow until that
    // element is closed.
    std::vector<PacxXmlNode*> open{&document};
    const QString tooMany = XmlTooManyChildrenText(PacxXmlNode::kMostChildren);
    auto add = [&](const QString& name) -> PacxXmlNode& {
        std::vector<PacxXmlNode>& children = open.back()->children;
        // The child is still added after the error, so the returned reference is valid; the loop
        // then ends at its next atEnd test.
        if (children.size() >= PacxXmlNode::kMostChildren) reader.raiseError(tooMany);
        children.emplace_back();
        children.back().name = name;
        children.back().values = values.get();
        return children.back();
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The document node sits below the root.
            if (open.size() > size_t(PacxXmlNode::kDeepest)) {
                reader.raiseError(XmlTooDeepText(PacxXmlNode::kDeepest));
                break;
            }
            PacxXmlNode& e = add(names.Of(reader.qualifiedName()));
            e.element = true;
            const QXmlStreamAttributes attributes = reader.attributes();
            e.attributes.reserve(size_t(attributes.size()));
            for (const QXmlStreamAttribute& a : attributes) {
                const QStringRef value = a.value();
                e.attributes.push_back({names.Of(a.qualifiedName()), values->size(), value.size()});
                values->append(value);
            }
            open.push_back(&e);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (open.size() > 1) open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (open.size() < 2) break;
            if (reader.isCDATA())
                add(cdata);
            else if (!reader.isWhitespace())
                add(text);
            break;
        case QXmlStreamReader::Comment:
            if (open.size() > 1) add(comment);
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (open.size() > 1) add(reader.processingInstructionTarget().toString());
            break;
        case QXmlStreamReader::EntityReference:
            if (open.size() > 1) add(reader.name().toString());
            break;
        default:
            break;
        }
    }
    if (!reader.hasError() && document.children.empty())
        reader.raiseError(QStringLiteral("no root element"));
    if (reader.hasError()) {
        error = reader.errorString();
        line = static_cast<int>(reader.lineNumber());
        column = static_cast<int>(reader.columnNumber());
        return false;
    }
    for (PacxXmlNode& node : document.children)
        if (node.element) {
            // The root is written only on success; on failure the caller's node is left as it was.
            root = std::move(node);
            root.ownedValues = std::move(values);
            return true;
        }
    error = QStringLiteral("no root element");
    return false;
}

} // namespace Sartorine
