// How deep the elements of an XML text nest, found by one pass over its
// bytes that does not parse them: start and end tags are counted, comments,
// character data, instructions and declarations stepped over, quoted values
// looked through. A reader refuses a deep document with it before a tree
// (Qt's DOM, the COLLADA DOM) is built from it, which would cost time per
// level and free it recursively. Text that is not well formed gives some
// depth; the parser that follows says what is wrong with it. Pure.
#pragma once

#include <QByteArray>
#include <QString>

namespace Sartorine {

struct XmlPlace {
    int line = 0;   // from 1
    int column = 0; // from 1, in bytes
};

// True when an element lies deeper than `limit` (the root is depth 1); `at`
// is where the start tag of the first such element begins.
bool XmlNestsDeeperThan(const char* text, size_t size, int limit, XmlPlace* at = nullptr);
inline bool XmlNestsDeeperThan(const QByteArray& text, int limit, XmlPlace* at = nullptr)
{
    return XmlNestsDeeperThan(text.constData(), size_t(text.size()), limit, at);
}

// The '>' that ends the tag whose text runs on from `from`, quoted values
// looked through; `end` when there is none before it. With `refuseOpen`, an
// unquoted '<' first (no well-formed tag holds one) gives `end` too.
const char* XmlTagClose(const char* from, const char* end, bool refuseOpen = false);

// What the readers say of a document that nests deeper than `limit`, and of
// one with an element of more than `limit` children.
QString XmlTooDeepText(int limit);
QString XmlTooManyChildrenText(size_t limit);

} // namespace Sartorine
