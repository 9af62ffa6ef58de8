// The ASCII STL reader: files as other programs write them, the exact weld,
// the axis options, binary files told by their size, and the refusal of
// binary, broken or foreign files with a message that says why.
#include "models/StlLoader.h"

#include "models/ObjLoader.h"

#include "support/TestSeams.h"
#include "support/Utf16Text.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

using namespace Sartorine;

namespace {

// Goes through a real file, since the loader takes a path. The defaults keep axes 0, 1, 2 in place
// at scale 1, and the three closing false values are the sign flips of x, y and z, so a test that
// needs a flip calls the constructor itself.
StlLoader LoadStl(const QByteArray& text, float scale = 1.0f, bool guessUnit = false, int x = 0,
                  int y = 1, int z = 2)
{
    return StlLoader(VstTest::WriteScratchFile("model.stl", text), scale, guessUnit, x, y, z,
                     false, false, false);
}

// Corners are pasted in as given, which lets a caller pass "nan 0 0" or "1e39 0 0" as readily as
// good numbers. The normal is 0 0 1 whatever the corners are, so tests that check normals know
// what to expect without computing them.
QByteArray Facet(const char* a, const char* b, const char* c, const char* lineEnd = "\n")
{
    QByteArray f = QByteArray("facet normal 0 0 1") + lineEnd + "  outer loop" + lineEnd;
    for (const char* v : {a, b, c}) f += QByteArray("    vertex ") + v + lineEnd;
    return f + "  endloop" + lineEnd + "endfacet" + lineEnd;
}

// A binary STL: the header text padded to 80 bytes, the facet count, and
// 50 bytes per facet (normal, three corners, attribute), plus `extra` bytes.
QByteArray BinaryStl(const QByteArray& header, uint32_t facets, int extra = 0)
{
    // The true cuts a header longer than 80 bytes as well as padding a short one. The count must
    // start at byte 80 exactly, or the size check on which these tests rest would read other bytes
    // as the count.
    QByteArray b = header.leftJustified(80, ' ', true);
    // Lowest byte first, as binary STL stores it: 3 facets give the bytes 3, 0, 0, 0 and a whole
    // file of 84 + 3 * 50 = 234 bytes.
    for (int i = 0; i < 4; ++i) b += char((facets >> (8 * i)) & 0xFF);
    for (uint32_t f = 0; f < facets; ++f) {
        // Twelve floats are 48 bytes, and the two attribute bytes below make the 50 of one facet.
        // The first three are the normal, the rest the corners (0,0,0), (1,0,0) and (0,1,0).
        const float values[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
        b += QByteArray(reinterpret_cast<const char*>(values), sizeof values);
        b += QByteArray(2, '\0');
    }
    return b + QByteArray(extra, 'x');
}

} // namespace

// Variants that must load without a message. Each is checked by its count of welded positions and
// of faces, so a corner lost to an odd line end or encoding shows up as a wrong number.
TEST(StlLoader, OutsideStyleFilesLoad)
{
    struct Case {
        const char* name;
        QByteArray text;
        size_t positions, faces;
    };
    // The two triangles share the edge from (1,0,0) to (0,1,0), so their six corners weld to four
    // positions.
    const QByteArray two = Facet("0 0 0", "1 0 0", "0 1 0") + Facet("1 0 0", "1 1 0", "0 1 0");
    // All solids of a file land in one group: "several solids" gives 4 + 3 positions and three
    // faces there. The loop with four vertices stays one face of four corners and is not split
    // into triangles. The case with blank lines also has no endsolid, which is no reason to refuse
    // a file.
    const Case cases[] = {
        {"named solid", "solid part1\n" + two + "endsolid part1\n", 4, 2},
        {"unnamed solid", "solid\n" + two + "endsolid\n", 4, 2},
        {"endsolid at the very end", "solid part1\n" + two + "endsolid part1", 4, 2},
        {"crlf", "solid x\r\n" + Facet("0 0 0", "1 0 0", "0 1 0", "\r\n") + "endsolid x\r\n", 3, 1},
        {"exponents",
         "solid e\n" + Facet("-0.000000e+00 0.0e0 1.5E+01", "1e0 0 15", "0 1 1.5e1") +
             "endsolid e\n",
         3, 1},
        {"several solids",
         "solid a\n" + two + "endsolid a\nsolid b\n" + Facet("5 5 5", "6 5 5", "5 6 5") +
             "endsolid b\n",
         7, 3},
        {"ends in a number", "solid a\n" + Facet("0 0 0", "1 0 0", "0 1 0") + "endsolid 12", 3, 1},
        {"UTF-16, little-endian", VstTest::Utf16WithMark("solid u\r\n" + two + "endsolid u\r\n", true), 4, 2},
        {"UTF-16, big-endian", VstTest::Utf16WithMark("solid u\n" + two + "endsolid u\n", false), 4, 2},
        {"UTF-8 mark", "\xEF\xBB\xBFsolid u\n" + two + "endsolid u\n", 4, 2},
        {"blank lines before solid", "\n  \r\nsolid u\n" + two, 4, 2},
        {"four vertices in a loop",
         "solid q\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 "
         "0\nvertex 0 1 0\n"
         "endloop\nendfacet\nendsolid q\n",
         4, 1},
    };
    for (const Case& c : cases) {
        // Has to exist before the load, because the loader reports while it is being constructed.
        // A new one per case keeps the messages of one file out of the count of the next.
        VstTest::ScriptedMessages messages;
        const StlLoader stl = LoadStl(c.text);
        // Fatal, because the checks below index groups[0], which a failed load need not have
        // filled.
        ASSERT_TRUE(stl.success) << c.name;
        EXPECT_FALSE(stl.refused);
        EXPECT_TRUE(messages.Shown().empty()) << c.name;
        EXPECT_EQ(stl.mesh.positions.size(), c.positions) << c.name;
        ASSERT_EQ(stl.mesh.groups.size(), 1u);
        EXPECT_EQ(stl.mesh.groups[0].polygonSizes.size(), c.faces) << c.name;
        // There is one normal per face, not one per corner.
        EXPECT_EQ(stl.normals.size(), c.faces) << c.name;
    }
}

// Positions weld on exact float equality, with both zeros one position, and
// keep the order in which they first appear.
TEST(StlLoader, WeldsExactPositionsInOrderOfFirstAppearance)
{
    // Facet one makes positions 0, 1 and 2. In facet two "-0 0 -0" finds position 1 and "1 0 0"
    // finds 0, while "0 1 1" is new as 3. In facet three 1.0000001 parses to the float just above
    // 1, so it becomes position 4 and does not join position 0: a weld with a tolerance would fail
    // here.
    const StlLoader stl = LoadStl("solid w\n" + Facet("1 0 0", "0 0 0", "0 1 0") +
                                  Facet("-0 0 -0", "1 0 0", "0 1 1") +
                                  Facet("0 1 1", "1.0000001 0 0", "0 1 0") + "endsolid w\n");
    ASSERT_TRUE(stl.success);
    ASSERT_EQ(stl.mesh.positions.size(), 5u);
    EXPECT_EQ(stl.mesh.groups[0].corners, (std::vector<uint32_t>{0, 1, 2, 1, 0, 3, 3, 4, 2}));
    EXPECT_EQ(stl.mesh.groups[0].polygonSizes, (std::vector<uint32_t>{3, 3, 3}));
    EXPECT_FLOAT_EQ(stl.mesh.positions[3].z, 1.0f);
}

// Each expected value follows from the first corner (1, 2, 3) and the normal (0, 0, 1), with three
// different coordinates so that a mixed-up axis cannot pass unseen.
TEST(StlLoader, AxesFlipsAndScale)
{
    const QByteArray text = "solid a\n" + Facet("1 2 3", "4 5 6", "7 8 9") + "endsolid a\n";
    const StlLoader scaled = LoadStl(text, 10.0f);
    EXPECT_FLOAT_EQ(scaled.mesh.positions[0].z, 30.0f);
    // The scale acts on positions alone. A normal multiplied by 10 would no longer have length
    // one.
    EXPECT_FLOAT_EQ(scaled.normals[0].z, 1.0f);
    EXPECT_EQ(scaled.mesh.groups[0].corners, (std::vector<uint32_t>{0, 1, 2}));
    // Auto Scale: the scale is not applied, the unit is guessed from the
    // largest extent, 6 units: feet.
    const StlLoader guessed = LoadStl(text, 10.0f, true);
    // Feet to millimetres: 3 * 304.8 = 914.4. Had the scale of 10 been applied too, this would be
    // 9144.
    EXPECT_FLOAT_EQ(guessed.mesh.positions[0].z, 3.0f * 304.8f);
    // (0, 2, 1) mirrors: A, B, C becomes C, B, A.
    const StlLoader swapped = LoadStl(text, 1.0f, false, 0, 2, 1);
    // Axes (0, 2, 1) take y from the file's z and z from its y, so (1, 2, 3) becomes (1, 3, 2).
    // The positions keep their order of appearance, and it is the corner indices that are
    // reversed.
    EXPECT_FLOAT_EQ(swapped.mesh.positions[0].y, 3.0f);
    EXPECT_FLOAT_EQ(swapped.normals[0].y, 1.0f);
    EXPECT_EQ(swapped.mesh.groups[0].corners, (std::vector<uint32_t>{2, 1, 0}));
    // The same swap with z negated as well. Two mirrorings cancel, so the corners keep the file's
    // order, and z is the file's y with its sign turned: -2.
    const StlLoader flipped(VstTest::WriteScratchFile("f.stl", text), 1, false, 0, 2, 1, false,
                            false, true);
    EXPECT_EQ(flipped.mesh.groups[0].corners, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(flipped.mesh.positions[0].z, -2.0f);
}

// Auto Scale reads a body in the unit its size suggests, as the OBJ reader
// does: a model 8 units across was 8 mm tall and out of sight.
TEST(StlLoader, AutoScaleTakesTheUnitTheModelsSizeSuggests)
{
    const struct {
        float extent, factor;
    } cases[] = {{1.8f, 1000.0f}, {8.0f, 25.4f}, {170.0f, 10.0f}, {1700.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extent);
        // number() writes six significant digits, so 1.8f becomes "1.8" and reads back as the same
        // float. The corner at x = 1 is shorter than every extent in the table, which leaves this
        // y to decide the unit.
        const QByteArray third = "0 " + QByteArray::number(double(c.extent)) + " 0";
        const StlLoader stl =
            LoadStl("solid a\n" + Facet("0 0 0", "1 0 0", third.constData()) + "endsolid a\n", 0.5f, true);
        ASSERT_TRUE(stl.success);
        ASSERT_EQ(stl.mesh.positions.size(), 3u);
        // The scale of 0.5 passed above must have no effect: an extent of 8 gives 8 * 25.4 =
        // 203.2, not 101.6. The corner at x = 1 then shows the factor by itself.
        EXPECT_FLOAT_EQ(stl.mesh.positions[2].y, c.extent * c.factor);
        EXPECT_FLOAT_EQ(stl.mesh.positions[1].x, c.factor);
    }
    // A small model far out: the guessed unit carries it past the float
    // range, and the file is refused as holding no usable number.
    VstTest::ScriptedMessages messages;
    // 3e38 still fits a float, whose limit is about 3.4e38, so the text itself reads well. The
    // extent is only 1, in y and z, and it is the multiplication by the guessed unit that
    // overflows x. The check for finite numbers therefore has to cover the scaled values too.
    const StlLoader far =
        LoadStl("solid a\n" + Facet("3e38 0 0", "3e38 1 0", "3e38 0 1") + "endsolid a\n", 1.0f, true);
    EXPECT_FALSE(far.success);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(messages.Shown()[0].text.contains("Invalid number"));
}

// Pins which refusal wins for each kind of file. Texts are compared in full, so a change of
// wording in the loader has to be made here as well. The binary message goes with kind 8, the
// "Failed to load the STL file" messages with kind 2.
TEST(StlLoader, BinaryAndBrokenFilesAreRefused)
{
    const char binary[] = "Error code : W14004 - Failed to Load - Binary STL is not supported.";
    const QByteArray good = Facet("0 0 0", "1 0 0", "0 1 0");
    struct Case {
        const char* name;
        QByteArray text;
        const char* message;
        int kind;
    };
    const char notStl[] = "Failed to load the STL file: It is not an STL file: it does not begin "
                          "with \"solid\", and its size does not fit the facet count of a binary "
                          "STL. Please check out the STL file.";
    const char noFacet[] = "Failed to load the STL file: No facet data. Please check out the STL file.";
    // A size that fits the count makes a file binary even if it begins with "solid". Without
    // "solid" a size that does not fit means no STL: 84 bytes of 0x80 give a huge count that 87
    // bytes cannot hold. After "solid", odd bytes and vertices or normals that do not parse get
    // the binary message, while numbers that parse but are not finite, such as nan or 1e39, get
    // "Invalid number".
    const Case cases[] = {
        // Binary by size, whatever the header holds.
        {"binary, text header", BinaryStl("Binary STL output from a modeller", 3), binary, 8},
        {"binary, solid header", BinaryStl("solid part facet normal 0 0 1 vertex 0 0 0", 2), binary,
         8},
        {"binary, no facet", BinaryStl("solid", 0), binary, 8},
        {"binary, 50 bytes short", BinaryStl("solid x", 2).left(84 + 50), binary, 8},
        {"binary cut short, text header", BinaryStl("Exported", 2).left(120), notStl, 2},
        {"binary with a byte more, text header", BinaryStl("Exported", 2, 1), notStl, 2},
        {"random bytes", QByteArray(84, '\x80') + "bin", notStl, 2},
        {"empty file", QByteArray(), notStl, 2},
        {"OBJ text", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", notStl, 2},
        {"facets without solid", good, notStl, 2},
        {"solid without facets", "solid empty\nendsolid empty\n", noFacet, 2},
        {"solid cut in its first facet", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n",
         noFacet, 2},
        {"binary after solid", QByteArray("solid binary header") + QByteArray(60, '\0') + good,
         binary, 8},
        {"high byte", "solid a\n" + good + "\x80\x81", binary, 8},
        {"vertex in the name", "solid vertex_model\n" + good, binary, 8},
        {"short vertex", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0\nendloop\n", binary,
         8},
        {"short normal", "solid a\nfacet normal 0 x 1\n", binary, 8},
        {"nan vertex", "solid a\n" + Facet("nan 0 0", "1 0 0", "0 1 0"),
         "Failed to load the STL file: Invalid number. Please check out the STL file.", 2},
        {"infinite vertex", "solid a\n" + Facet("1e39 0 0", "1 0 0", "0 1 0"),
         "Failed to load the STL file: Invalid number. Please check out the STL file.", 2},
    };
    for (const Case& c : cases) {
        VstTest::ScriptedMessages messages;
        const StlLoader stl = LoadStl(c.text);
        EXPECT_FALSE(stl.success) << c.name;
        EXPECT_TRUE(stl.refused) << c.name;
        // Exactly one message per refused file: a loader that reported the same fault at two
        // levels would fail here.
        ASSERT_EQ(messages.Shown().size(), 1u) << c.name;
        EXPECT_EQ(messages.Shown()[0].text, QString(c.message)) << c.name;
        EXPECT_EQ(messages.Shown()[0].kind, c.kind) << c.name;
    }
    VstTest::ScriptedMessages messages;
    // The folder exists but the file does not, so this is the failure to open, which has a message
    // of its own, apart from the refusals of content above.
    const StlLoader missing(VstTest::MakeScratchFolder() + "/none.stl", 1, false, 0, 1, 2, false,
                            false, false);
    EXPECT_FALSE(missing.success);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Faild file open");
}

// The reader choice of the import commands asks the content: binary by its
// size, ASCII by its "solid" (also in UTF-16).
TEST(StlLoader, TellsStlFilesByTheirContent)
{
    const QByteArray ascii = "solid a\n" + Facet("0 0 0", "1 0 0", "0 1 0") + "endsolid a\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        bool stl;
    };
    // A yes does not promise that the file loads: binary files count as STL here, and the loader
    // then refuses them with its own message. "# solid" shows that the word has to come first, not
    // merely occur. The cut binary has 100 bytes where a count of 2 calls for 184.
    const Case cases[] = {
        {"ASCII", ascii, true},
        {"ASCII after blanks", "\n " + ascii, true},
        {"ASCII in UTF-16", VstTest::Utf16WithMark(ascii, true), true},
        {"ASCII in UTF-16, big-endian", VstTest::Utf16WithMark(ascii, false), true},
        {"binary, text header", BinaryStl("Binary STL output", 2), true},
        {"binary, no facet", BinaryStl("", 0), true},
        {"OBJ", "# solid\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", false},
        {"OBJ in UTF-16", VstTest::Utf16WithMark("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", true), false},
        {"binary cut short", BinaryStl("Binary STL output", 2).left(100), false},
        {"empty", QByteArray(), false},
    };
    // The file is named without an extension, so only the bytes can give the answer.
    for (const Case& c : cases)
        EXPECT_EQ(StlLoader::IsStlFile(VstTest::WriteScratchFile("model", c.bytes)), c.stl) << c.name;
    // A file that is not there is answered with false, so the caller needs no check of its own
    // beforehand.
    EXPECT_FALSE(StlLoader::IsStlFile(VstTest::MakeScratchFolder() + "/none"));
}

// The file read once ahead of its options and the options applied after
// give the body a reader that maps and welds every corner as it reads it
// gives: to the bit, in the same order, with the faces turned where the axes
// mirror. Two positions one float apart as written are one at ten times, and
// the zeros of both signs are one position.
TEST(StlLoader, ReadAheadThenOptionsGiveTheBodyOfOneRead)
{
    // Nine corners with six distinct positions as written. The very first has -0 as its z, and the
    // eighth repeats it with +0, so the kept position must still carry the bits of the first.
    const float corners[][3] = {{1.70000029f, 0, -0.0f}, {1.70000041f, 0, 0}, {0, 1, 0},
                                {0, 1, 0},               {-0.0f, 2, 5},       {1.70000041f, 0, 0},
                                {0, 0, 0},               {1.70000029f, 0, 0}, {3, 4, 5}};
    const float facetNormals[][3] = {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}};
    QByteArray text = "solid w\n";
    for (int f = 0; f < 3; ++f) {
        text += QByteArray("facet normal ") + QByteArray::number(facetNormals[f][0]) + " " +
                QByteArray::number(facetNormals[f][1]) + " " +
                QByteArray::number(facetNormals[f][2]) + "\nouter loop\n";
        for (int c = 0; c < 3; ++c) {
            char line[96];
            const float* v = corners[f * 3 + c];
            // Nine significant digits are enough to bring any float back to the same bits; with
            // fewer, the two neighbours near 1.7 could merge in the text. "%g" also keeps the
            // minus sign of -0.
            std::snprintf(line, sizeof line, "vertex %.9g %.9g %.9g\n", double(v[0]), double(v[1]),
                          double(v[2]));
            text += line;
        }
        text += "endloop\nendfacet\n";
    }
    text += "endsolid w\n";
    const QString path = VstTest::WriteScratchFile("ahead.stl", text);

    // axes[i] names the file coordinate that result axis i takes, and negate[i] turns the sign of
    // the result. With {2, 0, 1}, y negated and a scale of ten, the corner (3, 4, 5) becomes (50,
    // -30, 40).
    const struct {
        const char* name;
        float scale;
        bool guessUnit;
        int axes[3];
        bool negate[3];
        size_t positions;
    } cases[] = {
        {"as written", 1.0f, false, {0, 1, 2}, {false, false, false}, 6},
        {"ten times", 10.0f, false, {0, 1, 2}, {false, false, false}, 5},
        {"ten times, turned and flipped", 10.0f, false, {2, 0, 1}, {false, true, false}, 5},
        {"mirrored", 25.4f, false, {0, 2, 1}, {false, false, true}, 5},
        {"Auto Scale", 10.0f, true, {1, 0, 2}, {true, false, false}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every corner mapped as read, welded on its bits with both zeros one.
        auto map = [&](const float* in, float factor) {
            const float sign[3] = {c.negate[0] ? -1.0f : 1.0f, c.negate[1] ? -1.0f : 1.0f,
                                   c.negate[2] ? -1.0f : 1.0f};
            return Vector3(sign[0] * in[c.axes[0]] * factor, sign[1] * in[c.axes[1]] * factor,
                           sign[2] * in[c.axes[2]] * factor);
        };
        auto key = [](const Vector3& v) {
            // Adding +0 turns -0 into +0 and leaves other values alone, so comparing the bytes
            // then treats both zeros as one.
            const float f[3] = {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f};
            std::array<uint32_t, 3> k;
            std::memcpy(k.data(), f, sizeof f);
            return k;
        };
        // Unlike key, this keeps the sign of a zero, so the comparison also proves that the loader
        // stores the first corner of a weld and not a tidied copy.
        auto bits = [](const Vector3& v) {
            std::array<uint32_t, 3> b;
            const float f[3] = {v.x, v.y, v.z};
            std::memcpy(b.data(), f, sizeof f);
            return b;
        };
        std::vector<Vector3> positions;
        std::vector<uint32_t> indices;
        std::map<std::array<uint32_t, 3>, uint32_t> seen;
        for (const auto& corner : corners) {
            // With Auto Scale the weld happens at the size in the file, before the unit is known.
            // That is why its case has six positions while the fixed scales have five.
            const Vector3 v = map(corner, c.guessUnit ? 1.0f : c.scale);
            // emplace leaves an existing entry alone, so second tells whether the position is new
            // and first->second is its index either way. The size is taken before push_back and is
            // thus the index the new position will get.
            const auto found = seen.emplace(key(v), uint32_t(positions.size()));
            if (found.second) positions.push_back(v);
            indices.push_back(found.first->second);
        }
        if (c.guessUnit) {
            float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
            for (const Vector3& v : positions)
                for (int i = 0; i < 3; ++i) {
                    // Reads y and z by index from x, which counts on the three floats lying next
                    // to each other in Vector3.
                    low[i] = std::min(low[i], (&v.x)[i]);
                    high[i] = std::max(high[i], (&v.x)[i]);
                }
            // Swapping axes or turning signs does not change the longest side, so measuring after
            // the mapping gives the same unit as measuring the file: 5 here.
            const float unit = ObjLoader::GuessedUnitFactor(
                std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}));
            // Applied after the weld without welding again, so positions that the multiplication
            // makes equal stay separate entries.
            for (Vector3& v : positions) v = Vector3(v.x * unit, v.y * unit, v.z * unit);
        }
        // Exchanging the first and last corner turns a face round, needed when the mapping changes
        // handedness. A swap of two axes together with one flip, {0, 2, 1} with z negated, keeps
        // the corner order, as in the axes test above.
        if (ObjLoader::Mirrors(c.axes[0], c.axes[1], c.axes[2], c.negate[0], c.negate[1],
                               c.negate[2]))
            for (size_t f = 0; f < 3; ++f) std::swap(indices[f * 3], indices[f * 3 + 2]);
        // Checks the table and this reference mapping before the loader is judged by them.
        ASSERT_EQ(positions.size(), c.positions);

        // Two routes to one result: read holds the content first and takes the options afterwards,
        // direct is given the path and the options together.
        const StlLoader read(StlLoader::ReadFile(path), c.scale, c.guessUnit, c.axes[0], c.axes[1],
                             c.axes[2], c.negate[0], c.negate[1], c.negate[2]);
        const StlLoader direct(path, c.scale, c.guessUnit, c.axes[0], c.axes[1], c.axes[2],
                               c.negate[0], c.negate[1], c.negate[2]);
        for (const StlLoader* stl : {&read, &direct}) {
            ASSERT_TRUE(stl->success);
            ASSERT_EQ(stl->mesh.positions.size(), positions.size());
            for (size_t i = 0; i < positions.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(bits(stl->mesh.positions[i]), bits(positions[i]));
            }
            EXPECT_EQ(stl->mesh.groups[0].corners, indices);
            ASSERT_EQ(stl->normals.size(), 3u);
            // Factor 1, since normals are turned and flipped but not scaled. A flipped zero
            // component is expected as -0, because the bits are compared.
            for (int f = 0; f < 3; ++f)
                EXPECT_EQ(bits(stl->normals[size_t(f)]), bits(map(facetNormals[f], 1.0f)));
        }
    }
    // The size the options tell is the file's own.
    EXPECT_FLOAT_EQ(float(StlLoader::ReadFile(path).Extent()), 5.0f);
    // A scale that carries a position past the float range refuses the file.
    VstTest::ScriptedMessages messages;
    // The file is read without trouble and fails only when the options are applied: 3e38 would
    // still fit, but 4 * 1e38 does not. The second step thus needs its own check of the numbers.
    const StlLoader far(StlLoader::ReadFile(path), 1e38f, false, 0, 1, 2, false, false, false);
    EXPECT_FALSE(far.success);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(messages.Shown()[0].text.contains("Invalid number"));
}

// A text read in stretches on threads gives what one read gives, for any
// count and any team: the weld across stretches, loops that a facet line splits, blocks
// the scan passes over a stretch's start, and a refusal late in the text.
TEST(StlLoader, AReadInStretchesIsTheReadOfTheWholeText)
{
    // Facets of a grid; with split set a facet line stands inside each loop.
    auto Grid = [](bool split) {
        // 64 facets with 192 corners that weld to 136 positions. The third corner of a facet is
        // the first corner of the one a row further on, but written with -0 instead of 0. Which
        // zero is kept depends on the order of appearance, so a wrong merge of stretches shows in
        // the bits.
        QByteArray text = "solid grid\n";
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const QByteArray a = QByteArray::number(x) + " " + QByteArray::number(y) + " 0";
                const QByteArray b =
                    QByteArray::number(x + 1) + " " + QByteArray::number(y) + " 0.5";
                const QByteArray c =
                    QByteArray::number(x) + " " + QByteArray::number(y + 1) + " -0";
                // Every third facet or so ends its lines in "\r\n", so a stretch may begin among
                // either kind of line end.
                QByteArray f = Facet(a.constData(), b.constData(), c.constData(),
                                     (x + y) % 3 == 0 ? "\r\n" : "\n");
                // A replace of length 0 inserts. The facet line goes in before the second vertex,
                // leaving one corner before it and two after it in the same loop.
                if (split) f.replace(f.indexOf("    vertex " + b), 0, "facet normal 0 1 0\n");
                text += f;
            }
        return text;
    };
    const QByteArray grid = Grid(false);
    const QByteArray tail = "endsolid grid\n";
    const QByteArray one = Facet("0 0 0", "1 0 0", "0 1 0");
    // No expected result stands here, because the read in one piece sets it. Numbers may run over
    // line ends, so a stretch cannot take each line for itself, and the late faults come after a
    // lot of good text, where a later stretch meets them.
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"a grid", grid + tail},
        {"several solids", grid + "endsolid grid\nsolid b\n" + grid + tail},
        {"facet lines inside loops", Grid(true) + tail},
        {"numbers over lines", grid +
                                   "facet normal 0\n0 1\nouter loop\nvertex 1\n2 3\nvertex 4 5\n"
                                   "6\nvertex 0 0 0\nendloop\nendfacet\n" +
                                   grid + tail},
        {"a word run on to a facet line", grid + "f\nfacet normal 0 0 1\n" + grid + tail},
        {"corners after the last loop", grid + "facet normal 0 0 1\nouter loop\nvertex 3 3 3\n"},
        {"a bad number late",
         grid + grid + "facet normal 0 0 1\nouter loop\nvertex nan 0 0\n" + grid},
        {"a binary byte late", grid + grid + "\x80" + grid},
        {"a short vertex late", grid + grid + "facet normal 0 0 1\nouter loop\nvertex 0 0\n" + one},
    };
    auto bits = [](const std::vector<Vector3>& v) {
        std::vector<uint32_t> b(v.size() * 3);
        // Copies the vectors as plain words, which needs Vector3 to be three floats without
        // padding. The test for empty keeps memcpy from being handed a null pointer.
        if (!v.empty()) std::memcpy(b.data(), v.data(), b.size() * sizeof(uint32_t));
        return b;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = VstTest::WriteScratchFile("stretches.stl", c.text);
        VstTest::ScriptedMessages wholeMessages;
        // One thread reads the text in one piece, and this result is the measure for all reads
        // below.
        const StlFileContent whole = StlLoader::ReadFile(path, 1);
        // The ASSERT in here leaves only this lambda, not the test, and protects the two lines
        // that use groups[0].
        auto same = [&](const StlFileContent& read) {
            EXPECT_EQ(bits(read.mesh.positions), bits(whole.mesh.positions));
            EXPECT_EQ(bits(read.normals), bits(whole.normals));
            ASSERT_EQ(read.mesh.groups.size(), 1u);
            EXPECT_EQ(read.mesh.groups[0].corners, whole.mesh.groups[0].corners);
            EXPECT_EQ(read.mesh.groups[0].polygonSizes, whole.mesh.groups[0].polygonSizes);
        };
        // The stretches are read by the thread team, of any size: a team of
        // one reads them all on the joining thread, and so does a read
        // inside another parallel region.
        if (whole.success) {
            // Sized before the parallel region so that each thread writes to its own element
            // without a lock. The checks run afterwards on the calling thread. Only texts that
            // load are read this way, so no refusal is reported from inside the region.
            std::vector<StlFileContent> inside(2);
#pragma omp parallel for num_threads(2)
            for (int k = 0; k < 2; ++k) inside[size_t(k)] = StlLoader::ReadFile(path, 5);
            for (const StlFileContent& read : inside) {
                EXPECT_TRUE(read.success);
                same(read);
            }
        }
        // Kept in order to be restored: omp_set_num_threads stays in force for later parallel
        // regions and would otherwise change the tests that follow.
        const int team = omp_get_max_threads();
        for (const int teamSize : {team, 1})
            for (int threads : {2, 3, 5, 8}) {
                SCOPED_TRACE(threads);
                SCOPED_TRACE(teamSize);
                VstTest::ScriptedMessages messages;
                omp_set_num_threads(teamSize);
                const StlFileContent read = StlLoader::ReadFile(path, threads);
                // Put back before the first ASSERT, since a failing one leaves the test at once
                // and would leave the changed team size behind.
                omp_set_num_threads(team);
                EXPECT_EQ(read.success, whole.success);
                EXPECT_EQ(read.refused, whole.refused);
                ASSERT_EQ(messages.Shown().size(), wholeMessages.Shown().size());
                // A refused read is judged by its flags and its message alone. Several stretches
                // may stumble over a fault, yet the user must see one message, and the same one as
                // from the read in one piece.
                if (!whole.success) {
                    ASSERT_EQ(messages.Shown().size(), 1u);
                    EXPECT_EQ(messages.Shown()[0].text, wholeMessages.Shown()[0].text);
                    continue;
                }
                same(read);
            }
    }
}
