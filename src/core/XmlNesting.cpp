#include "core/XmlNesting.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace Sartorine {

namespace {

struct XmlScan {
    const char* at;
    const char* end;
    int line = 1;

    bool StartsWith(const char* text) const
    {
        const size_t n = std::strlen(text);
        return size_t(end - at) >= n && std::memcmp(at, text, n) == 0;
    }
    // Moves to just past the next `text`, counting the lines passed; false
    // (at the end) when it does not come.
    bool PassBeyond(const char* text)
    {
        const size_t n = std::strlen(text);
        for (const char* p = at; size_t(end - p) >= n; ++p) {
            p = static_cast<const char*>(std::memchr(p, text[0], size_t(end - p)));
            if (!p || size_t(end - p) < n) break;
            if (std::memcmp(p, text, n) == 0) {
                Lines(p + n);
                return true;
            }
        }
        Lines(end);
        return false;
    }
    void Lines(const char* to)
    {
        line += int(std::count(at, to, '\n'));
        at = to;
    }
    // Past the '>' that ends a tag, quoted values looked through; false at
    // the end. `empty` tells whether the tag ended in "/>".
    bool PassTag(bool& empty)
    {
        char previous = 0;
        for (char quote = 0; at < end; ++at) {
            const char c = *at;
            if (c == '\n') ++line;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                empty = previous == '/';
                ++at;
                return true;
            }
            previous = c;
        }
        return false;
    }
    // A declaration such as a document type, with its internal subset.
    bool PassDeclaration()
    {
        int brackets = 0;
        for (char quote = 0; at < end;) {
            if (!quote && brackets > 0 && StartsWith("<!--")) {
                at += 4;
                if (!PassBeyond("-->")) return false;
                continue;
            }
            const char c = *at++;
            if (c == '\n') ++line;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

bool XmlNestsDeeperThan(const char* text, size_t size, int limit, XmlPlace* at)
{
    XmlScan s{text, text + size};
    int depth = 0;
    while (s.at < s.end) {
        const char* open = static_cast<const char*>(std::memchr(s.at, '<', size_t(s.end - s.at)));
        if (!open) break;
        s.Lines(open);
        bool more = true;
        if (s.StartsWith("<!--")) {
            s.at += 4;
            more = s.PassBeyond("-->");
        } else if (s.StartsWith("<![CDATA[")) {
            s.at += 9;
            more = s.PassBeyond("]]>");
        } else if (s.StartsWith("<?")) {
            s.at += 2;
            more = s.PassBeyond("?>");
        } else if (s.StartsWith("<!")) {
            more = s.PassDeclaration();
        } else if (s.StartsWith("</")) {
            bool empty = false;
            more = s.PassTag(empty);
            if (depth > 0) --depth;
        } else {
            if (depth + 1 > limit) {
                if (at) {
                    const char* lineStart = s.at;
                    while (lineStart > text && lineStart[-1] != '\n') --lineStart;
                    *at = {s.line, int(s.at - lineStart) + 1};
                }
                return true;
            }
            bool empty = false;
            more = s.PassTag(empty);
            if (more && !empty) ++depth;
        }
        if (!more) break;
    }
    return false;
}

QString XmlTooDeepText(int limit)
{
    return QCoreApplication::translate("XmlNesting", "Its elements nest more than %1 levels deep.")
        .arg(limit);
}

QString XmlTooManyChildrenText(size_t limit)
{
    return QCoreApplication::translate("XmlNesting", "An element holds more than %1 elements.")
        .arg(qulonglong(limit));
}

} // namespace Sartorine
