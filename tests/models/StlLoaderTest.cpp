// The ASCII STL reader: files as other programs write them, the exact weld,
// the axis options, and the refusal of binary or broken files.
#include "models/StlLoader.h"

#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

StlLoader LoadStl(const QByteArray& text, float scale = 1.0f, bool keepUnscaled = false, int x = 0,
                  int y = 1, int z = 2)
{
    return StlLoader(VstTest::WriteScratchFile("model.stl", text), scale, keepUnscaled, x, y, z,
                     false, false, false);
}

QByteArray Facet(const char* a, const char* b, const char* c, const char* lineEnd = "\n")
{
    QByteArray f = QByteArray("facet normal 0 0 1") + lineEnd + "  outer loop" + lineEnd;
    for (const char* v : {a, b, c}) f += QByteArray("    vertex ") + v + lineEnd;
    return f + "  endloop" + lineEnd + "endfacet" + lineEnd;
}

} // namespace

TEST(StlLoader, OutsideStyleFilesLoad)
{
    struct Case {
        const char* name;
        QByteArray text;
        size_t positions, faces;
    };
    const QByteArray two = Facet("0 0 0", "1 0 0", "0 1 0") + Facet("1 0 0", "1 1 0", "0 1 0");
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
        {"four vertices in a loop",
         "solid q\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 "
         "0\nvertex 0 1 0\n"
         "endloop\nendfacet\nendsolid q\n",
         4, 1},
    };
    for (const Case& c : cases) {
        VstTest::ScriptedMessages messages;
        const StlLoader stl = LoadStl(c.text);
        ASSERT_TRUE(stl.success) << c.name;
        EXPECT_FALSE(stl.refused);
        EXPECT_TRUE(messages.Shown().empty()) << c.name;
        EXPECT_EQ(stl.mesh.positions.size(), c.positions) << c.name;
        ASSERT_EQ(stl.mesh.groups.size(), 1u);
        EXPECT_EQ(stl.mesh.groups[0].polygonSizes.size(), c.faces) << c.name;
        EXPECT_EQ(stl.normals.size(), c.faces) << c.name;
    }
}

// Positions weld on exact float equality, with both zeros one position, and
// keep the order in which they first appear.
TEST(StlLoader, WeldsExactPositionsInOrderOfFirstAppearance)
{
    const StlLoader stl = LoadStl("solid w\n" + Facet("1 0 0", "0 0 0", "0 1 0") +
                                  Facet("-0 0 -0", "1 0 0", "0 1 1") +
                                  Facet("0 1 1", "1.0000001 0 0", "0 1 0") + "endsolid w\n");
    ASSERT_TRUE(stl.success);
    ASSERT_EQ(stl.mesh.positions.size(), 5u);
    EXPECT_EQ(stl.mesh.groups[0].corners, (std::vector<uint32_t>{0, 1, 2, 1, 0, 3, 3, 4, 2}));
    EXPECT_EQ(stl.mesh.groups[0].polygonSizes, (std::vector<uint32_t>{3, 3, 3}));
    EXPECT_FLOAT_EQ(stl.mesh.positions[3].z, 1.0f);
}

TEST(StlLoader, AxesFlipsAndScale)
{
    const QByteArray text = "solid a\n" + Facet("1 2 3", "4 5 6", "7 8 9") + "endsolid a\n";
    const StlLoader scaled = LoadStl(text, 10.0f);
    EXPECT_FLOAT_EQ(scaled.mesh.positions[0].z, 30.0f);
    EXPECT_FLOAT_EQ(scaled.normals[0].z, 1.0f);
    EXPECT_EQ(scaled.mesh.groups[0].corners, (std::vector<uint32_t>{0, 1, 2}));
    const StlLoader unscaled = LoadStl(text, 10.0f, true);
    EXPECT_FLOAT_EQ(unscaled.mesh.positions[0].z, 3.0f);
    // (0, 2, 1) mirrors: A, B, C becomes C, B, A.
    const StlLoader swapped = LoadStl(text, 1.0f, false, 0, 2, 1);
    EXPECT_FLOAT_EQ(swapped.mesh.positions[0].y, 3.0f);
    EXPECT_FLOAT_EQ(swapped.normals[0].y, 1.0f);
    EXPECT_EQ(swapped.mesh.groups[0].corners, (std::vector<uint32_t>{2, 1, 0}));
    const StlLoader flipped(VstTest::WriteScratchFile("f.stl", text), 1, false, 0, 2, 1, false,
                            false, true);
    EXPECT_EQ(flipped.mesh.groups[0].corners, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(flipped.mesh.positions[0].z, -2.0f);
}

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
    const Case cases[] = {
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
        ASSERT_EQ(messages.Shown().size(), 1u) << c.name;
        EXPECT_EQ(messages.Shown()[0].text, QString(c.message)) << c.name;
        EXPECT_EQ(messages.Shown()[0].kind, c.kind) << c.name;
    }
    VstTest::ScriptedMessages messages;
    const StlLoader missing(VstTest::MakeScratchFolder() + "/none.stl", 1, false, 0, 1, 2, false,
                            false, false);
    EXPECT_FALSE(missing.success);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Faild file open");
}
