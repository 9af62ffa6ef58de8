// The OBJ reader: what files of other programs hold and must load, the
// statements and their quirks, the refusals with their messages, the mirror
// and unit rules, and the triangulation.
#include "models/ObjLoader.h"

#include "support/CommaLocale.h"
#include "support/ConcavePolygon.h"
#include "support/TestSeams.h"
#include "support/Utf16Text.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// x, y and z name the file's component that feeds each axis of the model, and nx, ny and nz negate
// the result of that axis. With x = 2 the model's x is the file's third value. The defaults leave
// the model as it is.
struct Axes {
    int x = 0, y = 1, z = 2;
    bool nx = false, ny = false, nz = false;
};

// The constructor does the whole load, so the result is ready to inspect once success is checked.
// FinishMeshes is not called here: the tests see faces with as many corners as the file gave them,
// until they call it themselves.
ObjLoader Load(const QByteArray& text, float scale = 1.0f, bool readGroups = false, Axes a = {},
               bool guessUnit = false)
{
    const QString path = VstTest::WriteScratchFile("model.obj", text);
    return ObjLoader(path, scale, true, guessUnit, a.x, a.y, a.z, a.nx, a.ny, a.nz, readGroups);
}

// Gives one entry per face. The index arrays of a mesh are flat, so these counts are what tells
// where one face ends and the next begins.
std::vector<int> Corners(const ObjMesh& m)
{
    std::vector<int> c;
    for (const ObjFace& f : m.faces) c.push_back(f.cornerCount);
    return c;
}

// Four positions and no face, for a test to append its own statements. Valid corners are 1 to 4 or
// -4 to -1, so 5 is the first index past the end.
const QByteArray kQuad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";


} // namespace

// Files as modelling programs and scanners write them; every one must load
// with these counts and faces.
TEST(ObjLoader, OutsideStyleFilesLoad)
{
    // The counts are over the whole file, while corners and positions describe groups[0] only.
    // Positions are held from 0 where the file counts from 1, so "f 1 2 3" is expected as {0, 1,
    // 2}.
    struct Case {
        const char* name;
        QByteArray text;
        size_t vertices, texCoords, normals, meshes;
        std::vector<int> corners;   // of the first mesh
        std::vector<int> positions; // of the first mesh
    };
    // A g or usemtl ahead of the first face leaves no empty mesh behind: the last case has three
    // such statements and three meshes. In the case of the four corner forms the faces before "g
    // b" make up a mesh of their own, which gives four with b, c and d.
    const Case cases[] = {
        {"crlf", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", 3, 0, 0, 1, {3}, {0, 1, 2}},
        {"cr only", "v 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2 3\r", 3, 0, 0, 1, {3}, {0, 1, 2}},
        {"no final line end", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3", 3, 0, 0, 1, {3}, {0, 1, 2}},
        {"byte-order mark",
         "\xEF\xBB\xBFv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
         3,
         0,
         0,
         1,
         {3},
         {0, 1, 2}},
        {"continued line", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 \\\n2 3\n", 3, 0, 0, 1, {3}, {0, 1, 2}},
        {"n-gon",
         "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 1 0\nf 1 2 3 4 5\n",
         5,
         0,
         0,
         1,
         {5},
         {0, 1, 2, 3, 4}},
        {"negative indices", kQuad + "f -4 -3 -2 -1\n", 4, 0, 0, 1, {4}, {0, 1, 2, 3}},
        {"four-value v and three-value vt",
         "v 0 0 0 1\nv 1 0 0 1\nv 0 1 0 1\nvt 0 0 0\nvt 1 0 0\nvt 0 1 0\nf 1/1 2/2 3/3\n",
         3,
         3,
         0,
         1,
         {3},
         {0, 1, 2}},
        {"vertex colours",
         "v 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1\nf 1 2 3\n",
         3,
         0,
         0,
         1,
         {3},
         {0, 1, 2}},
        {"o s l p and unknown statements skipped",
         "o thing\nv 0 0 0\nv 1 0 0\nv 0 1 0\ns off\nl 1 2\np 3\ncstype bezier\nf 1 2 3\n",
         3,
         0,
         0,
         1,
         {3},
         {0, 1, 2}},
        {"vp is no position",
         "v 0 0 0\nvp 0.5 0.5\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
         3,
         0,
         0,
         1,
         {3},
         {0, 1, 2}},
        {"tabs and exponents",
         "v\t1e-3 0 0\nv 1.5E+2 0 0\nv 0 +1 -0\nf\t1 2 3\n",
         3,
         0,
         0,
         1,
         {3},
         {0, 1, 2}},
        {"all four corner forms",
         kQuad + "vt 0 0\nvt 1 1\nvn 0 0 1\nf 1/1/1 2/2/1 3/1/1\ng b\nf 1//1 3//1 4//1\ng c\n"
                 "f 1/2 2/1 3/2\ng d\nf 2 3 4\n",
         4,
         2,
         1,
         4,
         {3},
         {0, 1, 2}},
        {"usemtl and g open meshes",
         kQuad + "usemtl a\nf 1 2 3\ng second\nf 1 3 4\nusemtl b\nf 1 2 4\n",
         4,
         0,
         0,
         3,
         {3},
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        // Stands before the load because messages are shown while the constructor runs. A fresh
        // one for each case keeps the messages of one file from counting against the next.
        VstTest::ScriptedMessages messages;
        const ObjLoader obj = Load(c.text);
        ASSERT_TRUE(obj.success) << c.name;
        EXPECT_TRUE(messages.Shown().empty()) << c.name;
        EXPECT_EQ(obj.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(obj.texCoords.size(), c.texCoords) << c.name;
        EXPECT_EQ(obj.normals.size(), c.normals) << c.name;
        // The mesh count must be asserted, not just expected, because groups[0] is read right
        // after it.
        ASSERT_EQ(obj.groups.size(), c.meshes) << c.name;
        EXPECT_EQ(Corners(obj.groups[0]), c.corners) << c.name;
        EXPECT_EQ(obj.groups[0].indices, c.positions) << c.name;
    }
}

// UTF-16 files (as some exporters on other systems write them) read by
// their byte-order mark, the OBJ and its MTL alike, names included.
TEST(ObjLoader, Utf16FilesReadByTheirMark)
{
    // The c of the name is written \x63 because a hex escape takes in as many hex digits as
    // follow, and a plain c would be read as part of \xBC. The k after it is no hex digit and ends
    // the escape.
    const QByteArray obj = "# \xC3\xA9t\xC3\xA9\r\nmtllib lib.mtl\r\n" + kQuad +
                           "vt 0.5 0.25\r\nusemtl R\xC3\xBC\x63ken\r\nf 1/1 2/1 3/1 4/1\r\n"
                           "usemtl plain\r\nf 1 3 4\r\n";
    // The materials stand in the opposite order to their use in the OBJ, so the first mesh must
    // get index 1 and the second index 0. Matching by position instead of by name would fail here.
    const QByteArray mtl = "newmtl plain\r\nKd 0 0 1\r\nnewmtl R\xC3\xBC\x63ken\r\nKd 1 0.5 0\r\n";
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        const QString folder = VstTest::MakeScratchFolder();
        QFile objFile(folder + "/m.obj"), mtlFile(folder + "/lib.mtl");
        ASSERT_TRUE(objFile.open(QIODevice::WriteOnly) && mtlFile.open(QIODevice::WriteOnly));
        objFile.write(VstTest::Utf16WithMark(obj, little));
        mtlFile.write(VstTest::Utf16WithMark(mtl, little));
        // Both files must be closed before the load, or text still held in the QFile buffers would
        // be missing when the reader opens them.
        objFile.close();
        mtlFile.close();
        VstTest::ScriptedMessages messages;
        const ObjLoader loaded(folder + "/m.obj", 1, true, false, 0, 1, 2, false, false, false,
                               false);
        ASSERT_TRUE(loaded.success);
        EXPECT_TRUE(messages.Shown().empty());
        ASSERT_EQ(loaded.vertices.size(), 4u);
        EXPECT_FLOAT_EQ(loaded.vertices[2].y, 1.0f);
        ASSERT_EQ(loaded.texCoords.size(), 1u);
        EXPECT_FLOAT_EQ(loaded.texCoords[0].y, 0.25f);
        ASSERT_EQ(loaded.groups.size(), 2u);
        EXPECT_EQ(Corners(loaded.groups[0]), std::vector<int>{4});
        EXPECT_EQ(loaded.groups[0].name, QString::fromUtf8("R\xC3\xBC\x63ken"));
        ASSERT_EQ(loaded.mtlLoader.materials.size(), 2u);
        EXPECT_EQ(loaded.groups[0].materialIndex, 1);
        EXPECT_EQ(loaded.groups[1].materialIndex, 0);
        EXPECT_FLOAT_EQ(loaded.mtlLoader.materials[1].material.diffuse.g, 0.5f);
    }
}

// The corner 7/8/9 needs 9 positions, 8 texture coordinates and 9 normals, which is why the text
// is padded with zeros: an index past its array would refuse the file or drop the attribute. The
// nine indices all differ, so an index that lands in the wrong array or corner shows up. The scale
// of 10 turns 1e-3 into 0.01, and the three colour values after the first position are passed
// over.
TEST(ObjLoader, ReadsValuesAndAttributeIndices)
{
    const ObjLoader obj =
        Load("v 1e-3 150 -2.5 0.3 0.3 0.3\nv 0 0 0\nv 0 0 0\nv 0 0 0\n"
             "v 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\n"
             "vt 0.25\nvt 0.5 0.75\nvt 1 1\nvt 0 0\nvt 0 0\nvt 0 0\nvt 0 0\nvt 0 0\n"
             "vn 0 0 1\nvn 0 1 0\nvn 1 0 0\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n"
             "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\n"
             "f 1/2/3 4/5/6 7/8/9\n",
             10.0f);
    ASSERT_TRUE(obj.success);
    EXPECT_FLOAT_EQ(obj.vertices[0].x, 0.01f);
    EXPECT_FLOAT_EQ(obj.vertices[0].y, 1500.0f);
    EXPECT_FLOAT_EQ(obj.vertices[0].z, -25.0f);
    // A one-value vt has 0 as its second value.
    EXPECT_FLOAT_EQ(obj.texCoords[0].x, 0.25f);
    EXPECT_FLOAT_EQ(obj.texCoords[0].y, 0.0f);
    EXPECT_FLOAT_EQ(obj.texCoords[1].y, 0.75f);
    // Normals are never scaled.
    EXPECT_FLOAT_EQ(obj.normals[1].y, 1.0f);
    const ObjMesh& m = obj.groups[0];
    EXPECT_EQ(m.indices, (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(m.texCoordIndices, (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(m.normalIndices, (std::vector<int>{2, 5, 8}));
}

// Negative indices count back from what was read so far in the whole file,
// not in the mesh.
TEST(ObjLoader, NegativeIndicesCountOverTheWholeFile)
{
    // Seven positions come before the second mesh and three inside it, so -1 is the tenth
    // position, index 9, and -3 is index 7. Counted within the mesh, -1 would give 2 instead.
    QByteArray text;
    for (int i = 0; i < 7; ++i) text += "v 0 0 " + QByteArray::number(i) + "\n";
    text += "f 1 2 3\ng next\nv 0 0 7\nv 0 0 8\nv 0 0 9\nf -1 -2 -3\n";
    const ObjLoader obj = Load(text);
    ASSERT_TRUE(obj.success);
    ASSERT_EQ(obj.groups.size(), 2u);
    EXPECT_EQ(obj.groups[1].indices, (std::vector<int>{9, 8, 7}));
}

// The token reader keeps the blank after the keyword: one blank before the
// group name matches, two do not.
TEST(ObjLoader, GroupRolesAndTheBlankAfterTheKeyword)
{
    struct Case {
        const char* groupLine;
        bool readGroups;
        int role;
    };
    // The name is compared without regard to case and without the line end, but as a whole:
    // "sim_mesh extra" is no match. With readGroups off, even an exact name leaves the mesh in the
    // display role.
    const Case cases[] = {
        {"g sim_mesh\n", true, ObjMesh::SimulationRole},
        {"g SIM_BIND\r\n", true, ObjMesh::BindingRole},
        {"g  sim_mesh\n", true, ObjMesh::DisplayRole},
        {"g sim_mesh\n", false, ObjMesh::DisplayRole},
        {"g sim_mesh extra\n", true, ObjMesh::DisplayRole},
    };
    for (const Case& c : cases) {
        const ObjLoader obj =
            Load(kQuad + c.groupLine + "f 1 2 3\nusemtl m\nf 1 3 4\n", 1.0f, c.readGroups);
        ASSERT_TRUE(obj.success) << c.groupLine;
        ASSERT_EQ(obj.groups.size(), 2u);
        EXPECT_EQ(obj.groups[0].role, c.role) << c.groupLine;
        // The role carries over to the mesh the material opens.
        EXPECT_EQ(obj.groups[1].role, c.role) << c.groupLine;
        // Only the role is inherited from the g line. The name is replaced by that of the
        // material.
        EXPECT_EQ(obj.groups[1].name, "m");
    }
    // Runs of blanks between corners, as other programs write them after
    // the keyword, and a trailing blank add no corner; a token that is no
    // corner ends the face.
    const ObjLoader blanks = Load(kQuad + "f  1 2   3 4\nf 1 2 3 \nf 1 2 x 3\n");
    ASSERT_TRUE(blanks.success);
    // In "f 1 2 x 3" the 3 after the x is not read either, so two corners remain. Such a face does
    // not fail the load and stays in the mesh until FinishMeshes drops it.
    EXPECT_EQ(Corners(blanks.groups[0]), (std::vector<int>{4, 3, 2}));
}

TEST(ObjLoader, RefusalsShowTheirMessageAndFailTheLoad)
{
    struct Case {
        const char* name;
        QByteArray text;
        const char* message;
    };
    // An index is resolved when its face is read: -2 is refused with one position so far, although
    // another follows. The 20-digit index does not fit 64 bits and must be refused, not wrapped
    // round to a small number. 1e39 lies past the largest float, about 3.4e38, so it counts as an
    // invalid number just as nan and inf do.
    const Case cases[] = {
        {"no mesh", kQuad,
         "Failed to load the OBJ file: Empty object data. Please check out the OBJ file."},
        {"empty file", "",
         "Failed to load the OBJ file: Empty object data. Please check out the OBJ file."},
        {"face without corners", kQuad + "f x 1 2\n",
         "Failed to load the OBJ file: No position data. Please check out the OBJ file."},
        {"index past the positions", kQuad + "f 1 2 5\n",
         "Failed to load the OBJ file: Invalid face index. Please check out the OBJ file."},
        {"index 0", kQuad + "f 0 1 2\n",
         "Failed to load the OBJ file: Invalid face index. Please check out the OBJ file."},
        {"negative index before the first position", "v 0 0 0\nf -2 1 1\nv 1 0 0\n",
         "Failed to load the OBJ file: Invalid face index. Please check out the OBJ file."},
        {"huge index", kQuad + "f 1 2 99999999999999999999\n",
         "Failed to load the OBJ file: Invalid face index. Please check out the OBJ file."},
        {"nan position", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
         "Failed to load the OBJ file: Invalid number. Please check out the OBJ file."},
        {"infinite normal", kQuad + "vn inf 0 0\nf 1//1 2//1 3//1\n",
         "Failed to load the OBJ file: Invalid number. Please check out the OBJ file."},
        {"position past the float range", "v 1e39 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
         "Failed to load the OBJ file: Invalid number. Please check out the OBJ file."},
    };
    for (const Case& c : cases) {
        VstTest::ScriptedMessages messages;
        const ObjLoader obj = Load(c.text);
        EXPECT_FALSE(obj.success) << c.name;
        ASSERT_EQ(messages.Shown().size(), 1u) << c.name;
        EXPECT_EQ(messages.Shown()[0].text, QString(c.message)) << c.name;
        EXPECT_EQ(messages.Shown()[0].kind, 2) << c.name;
    }
    {
        // A small model far out: the guessed unit's factor carries it past
        // the float range.
        VstTest::ScriptedMessages messages;
        // The positions fit a float as read, so this refusal can only come from a check made after
        // scaling. They spread over just 1 unit, which calls for a large factor, and 1e38 leaves
        // the float range at a factor of 4 already.
        const ObjLoader far =
            Load("v 1e38 0 0\nv 1e38 1 0\nv 1e38 0 1\nf 1 2 3\n", 1.0f, false, {}, true);
        EXPECT_FALSE(far.success);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text,
                  QString("Failed to load the OBJ file: Invalid number. Please check out the OBJ file."));
    }
    // A file that cannot be opened says nothing; names are opened as Qt
    // gives them, whatever the local encoding.
    const QString folder =
        VstTest::MakeScratchFolder() + QString::fromUtf8("/\xC3\x84rmel \xE6\x9C\x8D");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // The literal is split because the d and e of "del" are hex digits and would be read into
        // the escape \xB6. The block closes the file before the loader opens it.
        QFile f(folder + QString::fromUtf8("/m\xC3\xB6"
                                           "del.obj"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kQuad + "f 1 2 3\n");
    }
    EXPECT_TRUE(ObjLoader(folder + QString::fromUtf8("/m\xC3\xB6"
                                                     "del.obj"),
                          1, true, false, 0, 1, 2, false, false, false, false)
                    .success);
    VstTest::ScriptedMessages messages;
    const ObjLoader missing(VstTest::MakeScratchFolder() + "/none.obj", 1, true, false, 0, 1, 2,
                            false, false, false, false);
    EXPECT_FALSE(missing.success);
    EXPECT_TRUE(messages.Shown().empty());
}

// Attributes that would be read past their arrays or beside the wrong
// corners are dropped; the faces stay.
TEST(ObjLoader, UnusableAttributesAreDropped)
{
    // The index arrays run in parallel: entry i of each belongs to the same corner. An attribute
    // array must therefore be as long as indices or empty, and the two flags tell which of them
    // must survive the load.
    struct Case {
        const char* name;
        QByteArray faces;
        bool texCoords, normals, warning;
    };
    // One bad index costs the mesh the whole attribute: with a single vn, the 2 in "2//2" empties
    // normalIndices. Where only the first of two triangles has the attribute, 3 entries stand
    // against 6 positions, and it goes too. The warning is shown for that mismatch in texture
    // coordinates alone, not for normals or for an index out of range.
    const Case cases[] = {
        {"texture coordinates into an empty array", "f 1/1 2/2 3/3\n", false, false, false},
        {"normals into an empty array", "f 1//1 2//1 3//1\n", false, false, false},
        {"some faces with normals", "vn 0 0 1\nf 1//1 2//1 3//1\nf 1 3 4\n", false, false, false},
        {"normal index out of range", "vn 0 0 1\nf 1//1 2//2 3//1\n", false, false, false},
        {"texture coordinate out of range", "vt 0 0\nf 1/1 2/3 3/1\n", false, false, false},
        {"some faces with texture coordinates", "vt 0 0\nf 1/1 2/1 3/1\nf 1 3 4\n", false, false,
         true},
        {"all good", "vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n", true, true, false},
    };
    for (const Case& c : cases) {
        VstTest::ScriptedMessages messages;
        const ObjLoader obj = Load(kQuad + c.faces);
        ASSERT_TRUE(obj.success) << c.name;
        const ObjMesh& m = obj.groups[0];
        EXPECT_FALSE(m.indices.empty()) << c.name;
        EXPECT_EQ(!m.texCoordIndices.empty(), c.texCoords) << c.name;
        EXPECT_EQ(!m.normalIndices.empty(), c.normals) << c.name;
        ASSERT_EQ(messages.Shown().size(), c.warning ? 1u : 0u) << c.name;
        if (c.warning) {
            EXPECT_EQ(
                messages.Shown()[0].text,
                "Warning: Mismatched position and texcoord indices. Some texture images might "
                "not be loaded properly.");
        }
    }
    // The warning comes once per file.
    VstTest::ScriptedMessages messages;
    // Both meshes have 3 texture indices against 6 positions, so each would give cause for the
    // warning.
    const ObjLoader twice =
        Load(kQuad + "vt 0 0\nf 1/1 2/1 3/1\nf 1 3 4\ng b\nf 1/1 2/1 3/1\nf 2 3 4\n");
    EXPECT_TRUE(twice.success);
    EXPECT_EQ(messages.Shown().size(), 1u);
}

// Odd axis permutations and each flip mirror the model; the faces are turned
// back so that they keep their outward side.
TEST(ObjLoader, MirroringReversesEveryFace)
{
    struct Case {
        Axes axes;
        bool reversed;
    };
    // What counts is whether the swaps and flips add up to an odd number. {0, 2, 1} is one swap
    // and mirrors; with one flip added the two cancel. {1, 2, 0} turns the axes round in a cycle,
    // which equals two swaps and does not mirror. Three flips are odd and mirror again.
    const Case cases[] = {
        {{0, 1, 2}, false},
        {{0, 2, 1}, true},
        {{1, 0, 2}, true},
        {{2, 1, 0}, true},
        {{1, 2, 0}, false},
        {{0, 2, 1, false, true, false}, false},
        {{0, 1, 2, true, false, false}, true},
        {{0, 1, 2, true, true, true}, true},
    };
    for (const Case& c : cases) {
        const ObjLoader obj =
            Load("v 1 2 3\nv 4 5 6\nv 7 8 9\nv 0 0 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                 "f 1/1 2/2 3/3 4/4\nf 1/1 2/2 3/3\n",
                 1.0f, false, c.axes);
        ASSERT_TRUE(obj.success);
        // The reversal stays within each face, so a quad and a triangle give 3 2 1 0 and then 2 1
        // 0. Reversing the flat array as one run would mix up the faces. The texture indices must
        // turn the same way, or corners would swap their coordinates.
        const std::vector<int> expected = c.reversed ? std::vector<int>{3, 2, 1, 0, 2, 1, 0}
                                                     : std::vector<int>{0, 1, 2, 3, 0, 1, 2};
        EXPECT_EQ(obj.groups[0].indices, expected) << c.axes.x << c.axes.y << c.axes.z;
        EXPECT_EQ(obj.groups[0].texCoordIndices, expected);
    }
    // With a scale of 2, x takes the third value, 3 * 2 = 6; y the first, negated, -1 * 2 = -2; z
    // the second, 2 * 2 = 4. The normal goes through the same axes and sign but keeps its length:
    // 4 5 6 gives x = 6 and y = -4.
    const ObjLoader swapped =
        Load("v 1 2 3\nvn 4 5 6\nf 1//1 1//1 1//1\n", 2.0f, false, {2, 0, 1, false, true, false});
    ASSERT_TRUE(swapped.success);
    EXPECT_FLOAT_EQ(swapped.vertices[0].x, 6.0f);
    EXPECT_FLOAT_EQ(swapped.vertices[0].y, -2.0f);
    EXPECT_FLOAT_EQ(swapped.vertices[0].z, 4.0f);
    EXPECT_FLOAT_EQ(swapped.normals[0].x, 6.0f);
    EXPECT_FLOAT_EQ(swapped.normals[0].y, -4.0f);
}

TEST(ObjLoader, UnitGuessFollowsTheModelSize)
{
    struct Case {
        float height;
        float factor;
    };
    const Case cases[] = {{0.5f, 2438.4f},
                          {1.8f, 1000.0f},
                          {5.9f, 304.8f},
                          // The float nearest 6.5616 lies above it in double precision.
                          {6.5616f, 25.4f},
                          {70.0f, 25.4f},
                          {170.0f, 10.0f},
                          {200.0f, 10.0f},
                          {1700.0f, 1.0f}};
    for (const Case& c : cases) {
        // Nine significant digits bring a float back unchanged, so the reader compares exactly
        // c.height with its limits, which matters for 6.5616. The other extents are 0.1, so the
        // height is the largest in each case.
        const QByteArray text = "v 0 0 0\nv 0.1 " + QByteArray::number(double(c.height), 'g', 9) +
                                " 0\nv 0 0.1 0\nf 1 2 3\n";
        // The scale is not applied when the unit is guessed.
        const ObjLoader obj = Load(text, 7.0f, false, {}, true);
        ASSERT_TRUE(obj.success);
        EXPECT_FLOAT_EQ(obj.vertices[1].y, c.height * c.factor) << c.height;
    }
    // The limit belongs to the smaller unit's side: 78.7401f itself still gives 25.4, and the very
    // next float gives 10.
    EXPECT_EQ(ObjLoader::GuessedUnitFactor(78.7401f), 25.4f);
    EXPECT_EQ(ObjLoader::GuessedUnitFactor(std::nextafter(78.7401f, 100.0f)), 10.0f);
}

TEST(ObjLoader, TriangulateFansAndDropsRepeatedPositions)
{
    ObjLoader obj = Load(kQuad + "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                 "f 1/1 2/2 3/3 4/4\nf 1/1 2/2 2/2 3/3\nf 1/1 2/2\n");
    ASSERT_TRUE(obj.success);
    // Until this call the mesh holds the polygons of the file. It changes the index arrays in
    // place, which is why obj is not const here.
    ASSERT_TRUE(obj.FinishMeshes());
    const ObjMesh& m = obj.groups[0];
    // (1,2,3) (1,3,4) of the quad; of the second face (1,2,2) goes;
    // the two-corner face goes.
    EXPECT_EQ(m.indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 1, 2}));
    // The file pairs each position with the texture coordinate of the same number, so the two
    // arrays can only stay equal if a dropped triangle leaves both.
    EXPECT_EQ(m.texCoordIndices, m.indices);
    EXPECT_EQ(Corners(m), (std::vector<int>{3, 3, 3}));
    EXPECT_TRUE(m.normalIndices.empty());

    // A loader without meshes has nothing to finish and succeeds, while one whose meshes hold no
    // faces reports failure. The result must be checked before the meshes are used.
    ObjLoader empty;
    EXPECT_TRUE(empty.FinishMeshes());
    empty.groups.resize(2);
    EXPECT_FALSE(empty.FinishMeshes());
}

// A concave face of many corners (as modellers export a cap or an outline)
// is cut within its outline, plain or mirrored, its attributes in step.
TEST(ObjLoader, TriangulateCutsLargeConcaveFacesWithinTheirOutline)
{
    const std::vector<Vector3> star = VstTest::StarPolygon(66);
    QByteArray text, face = "f";
    for (const Vector3& v : star)
        text += "v " + QByteArray::number(v.x, 'g', 9) + " " + QByteArray::number(v.y, 'g', 9) +
                " " + QByteArray::number(v.z, 'g', 9) + "\n";
    // Each texture coordinate carries its own number as x, so position index k belongs with x = k
    // + 1. The check after the cut uses this to find any corner whose attribute was lost or
    // exchanged.
    for (int i = 1; i <= 66; ++i) {
        text += "vt " + QByteArray::number(i) + " 0\n";
        face += " " + QByteArray::number(i) + "/" + QByteArray::number(i);
    }
    text += face + "\nf 1/1 2/2 3/3 4/4 5/5 5/5\n";
    // The second set swaps y and z, which mirrors the model and reverses its faces, so the cut has
    // to work for corners running either way round.
    for (const Axes axes : {Axes{}, Axes{0, 2, 1}}) {
        SCOPED_TRACE(axes.y);
        ObjLoader obj = Load(text, 1.0f, false, axes);
        ASSERT_TRUE(obj.success);
        ASSERT_TRUE(obj.FinishMeshes());
        const ObjMesh& m = obj.groups[0];
        // 64 triangles of the star, 4 of the hexagon less the one whose
        // corners repeat a position.
        ASSERT_EQ(m.faces.size(), 64u + 3u);
        ASSERT_EQ(m.texCoordIndices.size(), m.indices.size());
        for (size_t k = 0; k < m.indices.size(); ++k)
            ASSERT_EQ(obj.texCoords[size_t(m.texCoordIndices[k])].x, float(m.indices[k] + 1));
        // The vertices are the star's 66 corners and nothing else, so they serve as its outline.
        // Its face comes first in the file, and its 64 triangles are therefore the first 3 * 64
        // indices.
        const double area = VstTest::PolygonArea(obj.vertices);
        EXPECT_NEAR(VstTest::TrianglesArea(obj.vertices, m.indices.data(), 3 * 64), area,
                    area * 1e-5);
    }
}

// Numbers do not follow the process locale: under a decimal comma "1.5" is
// still one and a half.
TEST(ObjLoader, NumbersIgnoreTheLocale)
{
    const locale_t comma = VstTest::CommaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    // uselocale switches the calling thread only and returns the locale to put back. A parser that
    // followed it would stop at the point and read 1.5 as 1.
    const locale_t previous = uselocale(comma);
    const ObjLoader obj = Load("v 1.5 0.25 -2.75\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // The previous locale has to be back in use before the comma locale is freed. Both steps come
    // ahead of the checks because a failing ASSERT_TRUE leaves the function at once, and the tests
    // after this one would then run under the decimal comma.
    uselocale(previous);
    freelocale(comma);
    ASSERT_TRUE(obj.success);
    EXPECT_FLOAT_EQ(obj.vertices[0].x, 1.5f);
    EXPECT_FLOAT_EQ(obj.vertices[0].y, 0.25f);
    EXPECT_FLOAT_EQ(obj.vertices[0].z, -2.75f);
}
