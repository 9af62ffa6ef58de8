// The readers' number parser against the standard library's correctly
// rounded one, on the forms model files use and on random decimals.
#include "models/ModelText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// The standard parser's value and length, with the "+" and range forms "%f" takes.
bool Expected(const std::string& text, float& value, size_t& length)
{
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars takes no leading plus, so one is stepped over. The length is still measured from
    // b and counts it: "+1" gives the value 1 and the length 2.
    const bool plus = *b == '+';
    const auto r = std::from_chars(b + plus, e, value, std::chars_format::general);
    // Returning here leaves length at the caller's 0, which marks a text that is no number. A
    // number out of range also returns false, but only after its length is set.
    if (r.ec == std::errc::invalid_argument) return false;
    length = size_t(r.ptr - b);
    return r.ec == std::errc();
}

// A text that is no number must give null. A number outside the float range, such as 1e44, must
// end where the standard parser ends, its value left unchecked. One in range must agree in value
// too.
void Check(const std::string& text)
{
    float expected = 0.0f, got = 0.0f;
    size_t length = 0;
    const bool inRange = Expected(text, expected, length);
    const char* end = ModelText::ParseFloat(text.data(), text.data() + text.size(), got);
    if (!inRange && length == 0) {
        EXPECT_EQ(end, nullptr) << text;
        return;
    }
    ASSERT_NE(end, nullptr) << text;
    EXPECT_EQ(size_t(end - text.data()), length) << text;
    if (inRange) {
        // Bits are compared because == would take 0 for -0 and would fail two equal NaNs, and
        // "nan" is among the texts.
        uint32_t a, b;
        std::memcpy(&a, &expected, 4);
        std::memcpy(&b, &got, 4);
        EXPECT_EQ(a, b) << text << " gave " << got << ", not " << expected;
    }
}

} // namespace

TEST(ModelText, ParsesNumbersAsTheStandardParserDoes)
{
    // 16777217 is 2^24 + 1, midway between two floats, and goes to the even 16777216. The two
    // texts starting 1.0000000596 lie just below the midpoint 1 + 2^-24 and give 1. "1e" and "1e+"
    // have no exponent digits, so reading ends after the 1.
    for (const char* text : {"0",
                             "-0",
                             "1.5",
                             "-2.75",
                             ".5",
                             "5.",
                             "+1",
                             "1e5",
                             "1E-3",
                             "2.500000e+00",
                             "-0.000000e+00",
                             "123.456789",
                             "0.1",
                             "0.30000001192092896",
                             "16777217",
                             "3.4028235e38",
                             "1.17549435e-38",
                             "1.000000059604644775",
                             "1.0000000596046447753906",
                             "7.038531e-26",
                             "1e",
                             "1e+",
                             "12abc",
                             "00012.5000",
                             "99999999999999999999",
                             "4.999999999999999e-324",
                             "nan",
                             "inf",
                             "-inf",
                             "x",
                             "-",
                             "."})
        Check(text);
    // Random decimals of up to 20 digits with the point anywhere and
    // exponents around the float range.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const int digits = 1 + int(random() % 20);
        // The point may equal digits, which the loop never reaches, so that text has none: of
        // three digits, 0 gives ".ddd" and 3 gives "ddd".
        const int point = int(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += char('0' + random() % 10);
        }
        if (random() % 3 == 0) text += "e" + std::to_string(int(random() % 90) - 45);
        Check(text);
    }
}

// The COLLADA lists' double parser: where it reads a number it reads what
// the standard parser reads, to the bit and to the same end; the forms it
// declines are the standard parser's. Random decimals as above and the
// forms files write.
TEST(ModelText, PlainDoublesReadAsTheStandardParserReadsThem)
{
    // A null from ParsePlainDouble ends the check without a failure, so a parser that declined
    // everything would pass. The count prevents that: over 100000 of some 200000 texts must be
    // read.
    size_t taken = 0;
    auto check = [&](const std::string& text) {
        const char* b = text.data();
        const char* e = b + text.size();
        double got = 0.0;
        const char* end = ModelText::ParsePlainDouble(b, e, got);
        if (!end) return;
        ++taken;
        double expected = 0.0;
        const auto r = std::from_chars(b, e, expected);
        ASSERT_EQ(r.ec, std::errc()) << text;
        EXPECT_EQ(end, r.ptr) << text;
        uint64_t x, y;
        std::memcpy(&x, &expected, 8);
        std::memcpy(&y, &got, 8);
        EXPECT_EQ(x, y) << text << " gave " << got << ", not " << expected;
    };
    // 9007199254740993 is 2^53 + 1, midway between two doubles. 1e22 is the largest power of ten a
    // double holds exactly, and 1e23 is just past it.
    for (const char* text : {"0", "-0", "1.5", "-2.75", ".5", "5.", "1e5", "1E-3", "2.500000e+00",
                             "-0.000000e+00", "0.1", "0.30000000000000004", "9007199254740993",
                             "123456789012345678", "1e22", "1e23", "1e-22", "4.35 ", "7e",
                             "7e+", "1.0e-7x"})
        check(text);
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const int digits = 1 + int(random() % 20);
        const int point = int(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += char('0' + random() % 10);
        }
        if (random() % 3 == 0) text += "e" + std::to_string(int(random() % 50) - 25);
        check(text);
    }
    // Most numbers take the quick way.
    EXPECT_GT(taken, 100000u);
}

// A relative name keeps its folders, a leading ".." included, so "../t/c.png" leads from /m/ to
// /t/. A name with a root, a drive or a host keeps only its last part, and a name with a tab gives
// an empty string.
TEST(ModelText, ConfinesNamedFilesToTheFolder)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"a.png", "/m/a.png"},
        {"sub\\b.png", "/m/sub/b.png"},
        {"../t/c.png", "/t/c.png"},
        {"/etc/passwd", "/m/passwd"},
        {"C:\\x\\d.jpg", "/m/d.jpg"},
        {"c:e.jpg", "/m/e.jpg"},
        {"//host/share/f.png", "/m/f.png"},
        {"my file.png", "/m/my file.png"},
        {"a\tb.png", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelText::ConfinedModelFile("/m/", c.name), QString(c.expected)) << c.name;
}
