// The nesting scan the XML readers refuse deep documents by: what it steps
// over (comments, character data, instructions, a document type with its
// subset, quoted values holding markup characters) adds no level, empty
// elements count as the level they stand at, and the place it gives is the
// start tag that passes the bound.
#include "core/XmlNesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Sartorine;

std::string XmlNestedElements(int levels, const std::string& inside = std::string())
{
    std::string open, close;
    for (int i = 0; i < levels; ++i) open += "<e>", close += "</e>";
    return open + inside + close;
}

TEST(XmlNesting, OnlyElementsCountAndThePlaceIsTheStartTagPastTheBound)
{
    const struct {
        const char* what;
        std::string text;
        int deepest; // the document nests exactly this deep
    } cases[] = {
        {"plain", XmlNestedElements(3), 3},
        {"an empty element at the bottom", XmlNestedElements(2, "<leaf/>"), 3},
        {"an empty element with a slash in a value", XmlNestedElements(2, "<leaf a=\"x/\" />"), 3},
        {"markup in a comment", XmlNestedElements(2, "<!-- <a><b><c> -->"), 2},
        {"markup in character data", XmlNestedElements(2, "<![CDATA[<a><b><c>]]>"), 2},
        {"an instruction", "<?xml version=\"1.0\"?>" + XmlNestedElements(2, "<?pi <a><b> ?>"), 2},
        {"a document type and its subset",
         "<!DOCTYPE r [<!ELEMENT r ANY><!-- <x> --><!ENTITY e \"<y>\">]>" + XmlNestedElements(2), 2},
        {"markup characters in quoted values", XmlNestedElements(1, "<a x=\"<b>\" y='>'>text</a>"), 2},
        {"end tags of no start", "</x></y>" + XmlNestedElements(2), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(XmlNestsDeeperThan(QByteArray::fromStdString(c.text), c.deepest));
        EXPECT_TRUE(XmlNestsDeeperThan(QByteArray::fromStdString(c.text), c.deepest - 1));
    }
    XmlPlace at;
    ASSERT_TRUE(XmlNestsDeeperThan(QByteArray("<r>\n  <a>\n  <!--\n-->  <b/></a></r>"), 2, &at));
    EXPECT_EQ(at.line, 4);
    EXPECT_EQ(at.column, 6);
    // Half a million levels cost one pass, up to the bound.
    EXPECT_TRUE(XmlNestsDeeperThan(QByteArray::fromStdString(XmlNestedElements(500000)), 32, &at));
    EXPECT_EQ(at.line, 1);
    EXPECT_EQ(at.column, 3 * 32 + 1);
    // Unfinished markup ends the scan without a level past the bound.
    EXPECT_FALSE(XmlNestsDeeperThan(QByteArray("<a><b x=\"unclosed"), 2));
    EXPECT_FALSE(XmlNestsDeeperThan(QByteArray("<a><!-- open"), 1));
}

// Where a tag's text ends: the first '>' outside quoted values, or the
// end; an unquoted '<' before it is no tag's when asked.
TEST(XmlNesting, ATagEndsAtItsFirstUnquotedCloser)
{
    const struct {
        const char* text;
        bool refuseOpen;
        int close; // -1: none
    } cases[] = {
        {"a b=\"1\">rest", false, 7},
        {"a b=\"x>y\" c='>'>", false, 15},
        {"a b=\"<\">", true, 7},
        {"a <b>", false, 4},
        {"a <b>", true, -1},
        {"a b=\"unclosed>", false, -1},
        {"", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const char* end = c.text + std::strlen(c.text);
        const char* close = XmlTagClose(c.text, end, c.refuseOpen);
        EXPECT_EQ(close == end ? -1 : int(close - c.text), c.close);
    }
}

} // namespace
