/*
 * Measures element depth with one cursor that hops from one '<' to the next and keeps a single
 * counter, so neither memory nor recursion grows with the document. What follows each '<' decides
 * how the cursor passes the construct: the Pass methods leave it just beyond, or at the end with
 * false, which stops the scan. Only start tags that are not self-closing raise the counter and end
 * tags lower it. The message functions and the tag-end search at the bottom share no state with
 * that scan.
 */
#include "core/XmlNesting.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace Sartorine {

namespace {

// The scan moves on by memchr between the few characters that matter; the
// line of a place is counted only when one is asked for.
struct XmlScan {
    // The cursor. The Pass methods move it, while Find and StartsWith leave it where it is.
    const char* at;
    const char* end;

    const char* Find(char c, const char* from, const char* to) const
    {
        // The range may be empty, as when a quote is the last byte and the search starts at the
        // end. The test keeps the subtraction from going negative and becoming a huge size_t.
        return from < to ? static_cast<const char*>(std::memchr(from, c, size_t(to - from))) : nullptr;
    }
    bool StartsWith(const char* text) const
    {
        // The length is compared first, so memcmp never reads beyond the end when the text stops
        // in the middle of a marker.
        const size_t n = std::strlen(text);
        return size_t(end - at) >= n && std::memcmp(at, text, n) == 0;
    }
    // Moves to just past the next `text`; false (at the end) when it does not
    // come.
    bool PassBeyond(const char* text)
    {
        const size_t n = std::strlen(text);
        // A failed match moves on by one byte only, so overlapping starts are found: in "--->" the
        // first '-' does not begin "-->", the second does.
        for (const char* p = at; (p = Find(text[0], p, end)) != nullptr; ++p)
            if (size_t(end - p) >= n && std::memcmp(p, text, n) == 0) {
                at = p + n;
                return true;
            }
        at = end;
        return false;
    }
    // Past the '>' that ends a tag, quoted values looked through; false at
    // the end. `empty` tells whether the tag ended in "/>".
    bool PassTag(bool& empty)
    {
        for (const char* p = at; p < end; ++p) {
            const char c = *p;
            if (c == '>') {
                // The callers stand on the '<' of the tag, so a byte before the '>' exists within
                // the text.
                empty = p[-1] == '/';
                at = p + 1;
                return true;
            }
            if (c == '"' || c == '\'') {
                // Jumps to the closing quote, and the loop's ++p then steps over it. A '>' or "/>"
                // inside a value, as in a="x/>", therefore does not end the tag.
                p = Find(c, p + 1, end);
                if (!p) break;
            }
        }
        at = end;
        return false;
    }
    // A declaration such as a document type, with its internal subset.
    bool PassDeclaration()
    {
        // Inside the brackets of the internal subset a '>' ends only an inner declaration. In
        // <!DOCTYPE a [<!ENTITY b "]>">]> the quoted "]>" is ignored, the next '>' comes while the
        // count is 1, and only the last one, at 0, ends the whole.
        int brackets = 0;
        for (char quote = 0; at < end;) {
            // Comments in the subset are stepped over whole, since an apostrophe in one would
            // otherwise open a quoted value and swallow what follows.
            if (!quote && brackets > 0 && StartsWith("<!--")) {
                at += 4;
                if (!PassBeyond("-->")) return false;
                continue;
            }
            const char c = *at++;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                // A stray ']' takes the count below zero, which is why the test is not for exactly
                // 0.
                return true;
            }
        }
        return false;
    }
};

} // namespace

bool XmlNestsDeeperThan(const char* text, size_t size, int limit, XmlPlace* place)
{
    XmlScan s{text, text + size};
    int depth = 0;
    while ((s.at = s.Find('<', s.at, s.end)) != nullptr) {
        bool more = true;
        // The longer markers are tested before "<!", which both a comment and a CDATA section also
        // begin with. The opening marker is skipped before the search so that its own dashes
        // cannot count as part of the closing one.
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
            // Surplus end tags stop at zero; a negative depth would let later elements nest deeper
            // than the limit unnoticed.
            if (depth > 0) --depth;
        } else {
            // Tested before the tag is read, so a self-closing or unfinished tag counts too. With
            // limit 2, <a><b><c/> reaches c at depth 2, and 2 + 1 > 2 answers true.
            if (depth + 1 > limit) {
                if (place) {
                    const char* lineStart = s.at;
                    while (lineStart > text && lineStart[-1] != '\n') --lineStart;
                    *place = {1 + int(std::count(text, lineStart, '\n')), int(s.at - lineStart) + 1};
                }
                return true;
            }
            bool empty = false;
            more = s.PassTag(empty);
            if (more && !empty) ++depth;
        }
        // An unfinished construct leaves nothing more to count, so the answer is that the limit
        // was not passed.
        if (!more) break;
    }
    return false;
}

QString XmlTooDeepText(int limit)
{
    // The context and the English sentence together are the key Qt looks translations up by, so
    // changing either one loses the existing translations.
    return QCoreApplication::translate("XmlNesting", "Its elements nest more than %1 levels deep.")
        .arg(limit);
}

QString XmlTooManyChildrenText(size_t limit)
{
    // The cast picks the same arg overload whatever integer type size_t is on the platform.
    return QCoreApplication::translate("XmlNesting", "An element holds more than %1 elements.")
        .arg(qulonglong(limit));
}

// Starts outside any quoted value, so `from` must not point into one. It returns the '>' itself,
// not the place after it, and callers tell failure by comparing the result with `end`.
const char* XmlTagClose(const char* from, const char* end, bool refuseOpen)
{
    for (char quote = 0; from < end; ++from) {
        const char c = *from;
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return from;
        } else if (c == '<' && refuseOpen) {
            // In <a b="1" <c> the first tag never closes; without this the '>' of c would be taken
            // for its end.
            return end;
        }
    }
    return end;
}

} // namespace Sartorine
