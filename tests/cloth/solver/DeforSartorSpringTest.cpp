/*
 * Feeds single spring records, binary or text, to DeforSartorSpring::Read and checks the fields,
 * the position where reading stops and the refusals. The version passed to Read selects the
 * layout: the text records here carry versions up to 49, the binary ones start at 50. The last
 * argument is a vertex count that both end vertices must stay below. PutBinarySpring fixes the
 * byte order on which the size table and the patch offsets of the damaged records depend. A
 * refused record must leave the spring as it was.
 */
#include "cloth/solver/DeforSartorSpring.h"

#include "support/MemoryFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Sartorine;
using VstTest::MemoryFile;

namespace {

// The binary record of a version: fixed fields, then the version-gated bytes.
void PutBinarySpring(MemoryFile& f, int version, uint32_t a, uint32_t b, uint8_t taping)
{
    // Byte offsets: kind at 0, the end vertices at 4 and 8, stiffness at 12, damping at 16, rest
    // length at 20. The damaged records patch floats by these numbers, so a change of order must
    // be followed there.
    f.Put(int32_t(3)).Put(a).Put(b).Put(2500.0f).Put(0.125f).Put(12.5f);
    // The elastic flag at offset 24 is written as 9, so any reader that accepts just 1 as true
    // fails. Being a single byte, it puts the line values at 25 and 29.
    f.Put(uint8_t(9)).Put(4000000.0f).Put(0.75f);
    if (version >= 75) f.Put(uint8_t(0xAB));
    if (version >= 241) f.Put(taping);
}

} // namespace

TEST(DeforSartorSpring, Defaults)
{
    const DeforSartorSpring s;
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.vertexA, 0u);
    EXPECT_EQ(s.restLength, 0.0f);
    EXPECT_FALSE(s.elastic);
    EXPECT_FALSE(s.lineSpring);
    // The line values start non-zero because text records without them, such as version 20, must
    // end up with exactly these numbers.
    EXPECT_EQ(s.lineStiffness, 1000000.0f);
    EXPECT_FLOAT_EQ(s.lineRatio, 0.8f);
}

TEST(DeforSartorSpring, BinaryRecordsByVersion)
{
    struct Case { int version; size_t bytes; bool taping; };
    // Six 4-byte fields, the flag byte and two floats make 24 + 1 + 8 = 33 bytes. Version 75 adds
    // a byte that no field receives, version 241 the taping byte.
    const Case cases[] = {{50, 33, false}, {74, 33, false}, {75, 34, false}, {199, 34, false},
                          {241, 35, true}};
    for (const Case& c : cases) {
        MemoryFile file;
        PutBinarySpring(file, c.version, 4, 7, 1);
        file.Put(uint8_t(0x5A)); // the next record
        DeforSartorSpring s;
        ASSERT_TRUE(s.Read(file.Open(), c.version, 8)) << c.version;
        EXPECT_EQ(file.Position(), long(c.bytes)) << c.version;
        EXPECT_EQ(s.kind, 3);
        EXPECT_EQ(s.vertexA, 4u);
        EXPECT_EQ(s.vertexB, 7u);
        EXPECT_EQ(s.stiffness, 2500.0f);
        EXPECT_EQ(s.damping, 0.125f);
        EXPECT_EQ(s.restLength, 12.5f);
        EXPECT_TRUE(s.elastic) << c.version;
        EXPECT_EQ(s.lineStiffness, 4000000.0f);
        EXPECT_EQ(s.lineRatio, 0.75f);
        EXPECT_EQ(s.lineSpring, c.taping) << c.version;
    }
}

TEST(DeforSartorSpring, TextRecordsByVersion)
{
    struct Case {
        const char* name;
        int version;
        const char* text;
        int kind;
        float restLength;
        bool elastic;
        float lineStiffness, lineRatio;
    };
    // In the version 12 and 15 rows the trailing 1 2 3 is consumed but reaches no field, so
    // elastic stays false. Rescaling multiplies by 1000: 0.25 becomes 250.
    const Case cases[] = {
        {"version 20", 20, "2 3 4 1.5 0.25 7.5 ", 2, 7.5f, false, 1000000.0f, 0.8f},
        {"version 35 with line values", 35, "3 3 4 1.5 0.25 7.5 5 2000000 0.5 ", 3, 7.5f, true,
         2000000.0f, 0.5f},
        {"version 49, not elastic", 49, "3 3 4 1.5 0.25 7.5 0 3 0.25 ", 3, 7.5f, false, 3.0f,
         0.25f},
        {"version 12 keeps kind-2 rest lengths in metres", 12, "2 3 4 1.5 0.25 0.25 1 2 3\n", 2,
         250.0f, false, 1000000.0f, 0.8f},
        {"version 15 is already in millimetres", 15, "2 3 4 1.5 0.25 0.25 1 2 3\n", 2, 0.25f,
         false, 1000000.0f, 0.8f},
        {"version 12 rescales only kind 2", 12, "3 3 4 1.5 0.25 0.25 1 2 3\n", 3, 0.25f, false,
         1000000.0f, 0.8f},
    };
    for (const Case& c : cases) {
        // The mark must be the next character read, so Read has to consume the blank or newline
        // that ends its record and nothing more.
        MemoryFile file(std::string(c.text) + "#");
        DeforSartorSpring s;
        FILE* f = file.Open();
        ASSERT_TRUE(s.Read(f, c.version, 5)) << c.name;
        EXPECT_EQ(std::fgetc(f), '#') << c.name;
        EXPECT_EQ(s.kind, c.kind) << c.name;
        EXPECT_EQ(s.vertexA, 3u) << c.name;
        EXPECT_EQ(s.vertexB, 4u) << c.name;
        EXPECT_FLOAT_EQ(s.stiffness, 1.5f) << c.name;
        EXPECT_FLOAT_EQ(s.damping, 0.25f) << c.name;
        EXPECT_FLOAT_EQ(s.restLength, c.restLength) << c.name;
        EXPECT_EQ(s.elastic, c.elastic) << c.name;
        EXPECT_FLOAT_EQ(s.lineStiffness, c.lineStiffness) << c.name;
        EXPECT_FLOAT_EQ(s.lineRatio, c.lineRatio) << c.name;
    }
}

TEST(DeforSartorSpring, DamagedRecordsFailAndLeaveTheSpring)
{
    struct Case { const char* name; int version; std::string bytes; };
    std::vector<Case> cases;
    auto binary = [](int version, uint32_t a, uint32_t b, size_t cut) {
        MemoryFile f;
        PutBinarySpring(f, version, a, b, 1);
        f.Cut(cut);
        return f.Bytes();
    };
    // These records are read against 5 vertices: 4 is the last index accepted and 5 the first
    // refused.
    cases.push_back({"binary one byte short", 241, binary(241, 1, 2, 1)});
    cases.push_back({"binary without the ignored byte", 75, binary(75, 1, 2, 1)});
    cases.push_back({"binary end vertex past the mesh", 60, binary(60, 1, 5, 0)});
    cases.push_back({"binary huge end vertex", 60, binary(60, 0xFFFFFFFFu, 1, 0)});
    cases.push_back({"empty", 60, ""});
    cases.push_back({"text missing a field", 20, "2 3 4 1.5 0.25"});
    cases.push_back({"text negative vertex", 20, "2 -1 4 1.5 0.25 7.5 "});
    cases.push_back({"text vertex past the mesh", 20, "2 1 5 1.5 0.25 7.5 "});
    cases.push_back({"text without line values", 35, "2 3 4 1.5 0.25 7.5 "});
    cases.push_back({"text oldest form cut short", 10, "2 3 4 1.5 0.25 7.5 1 2"});
    cases.push_back({"text not a number", 30, "2 3 x 1.5 0.25 7.5 "});
    // A NaN or an infinity in a stiffness, damping, length or line value.
    auto nonFinite = [](size_t at, float value) {
        MemoryFile f;
        PutBinarySpring(f, 241, 1, 2, 1);
        std::string bytes = f.Bytes();
        // Overwrites one float in place, so the record keeps its full length and only the value
        // can cause the refusal.
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(),
                infinity = std::numeric_limits<float>::infinity();
    cases.push_back({"binary stiffness not a number", 241, nonFinite(12, nan)});
    cases.push_back({"binary rest length infinite", 241, nonFinite(20, infinity)});
    cases.push_back({"binary line ratio minus infinity", 241, nonFinite(29, -infinity)});
    cases.push_back({"text damping not a number", 20, "2 1 4 1.5 nan 7.5 "});
    cases.push_back({"text rest length infinite", 10, "2 1 4 1.5 0.25 inf 1 2 3\n"});
    cases.push_back({"text line stiffness infinite", 35, "2 1 4 1.5 0.25 7.5 1 INF 0.8 "});
    for (const Case& c : cases) {
        DeforSartorSpring s;
        // Values that neither a new spring nor any record below holds, so a field stored before
        // the failure would show.
        s.kind = 4;
        s.restLength = 99;
        s.lineSpring = true;
        MemoryFile file(c.bytes);
        EXPECT_FALSE(s.Read(file.Open(), c.version, 5)) << c.name;
        EXPECT_EQ(s.kind, 4) << c.name;
        EXPECT_EQ(s.vertexA, 0u) << c.name;
        EXPECT_EQ(s.restLength, 99.0f) << c.name;
        EXPECT_TRUE(s.lineSpring) << c.name;
    }
}
