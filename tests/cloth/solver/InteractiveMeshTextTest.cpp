// The collision mesh record of old garment files and its thickness block.
#include "cloth/solver/InteractiveMesh.h"

#include "support/MemoryFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Sartorine;
using VstTest::MemoryFile;

namespace {

// Two triangles sharing the side 1-2: four vertices, five edges.
const char kInteractiveMeshText[] = "VertexCount: 4\n"
                         "0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 "
                         "0.000000 1.000000 0.000000 1.000000 1.000000 0.000000 \n"
                         "TriangleCount: 2\n"
                         "0 1 2 2 1 3 \n";
// Three lists in a fixed order, one value for each vertex, edge and triangle of the mesh above: 4,
// 5 and 2. No value repeats, so a value stored at the wrong index or in the wrong list shows up.
const char kBlock[] = "InteractiveMesh\n"
                      "0.100000 0.200000 0.300000 0.400000 \n"
                      "1.000000 1.100000 1.200000 1.300000 1.400000 \n"
                      "2.000000 2.500000 \n"
                      "/InteractiveMesh\n";

// A mesh that a failed read must leave as it was.
std::unique_ptr<InteractiveMesh> OneTriangle()
{
    const Vector3 p[3] = {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}};
    const uint32_t i[3] = {0, 1, 2};
    auto mesh = std::make_unique<InteractiveMesh>();
    mesh->Setup(3, p, 1, i);
    // 0.75 differs from the 1.5 that a successful read without a block leaves, so a failed read
    // that had already reset the thicknesses would be noticed.
    mesh->SetUniformHalfThickness(0.75f);
    return mesh;
}

void ExpectOneTriangle(const InteractiveMesh& mesh, const std::string& what)
{
    // Fatal, because the lines below index up to vertex 2. It only leaves this helper; the calling
    // loop goes on to its next case.
    ASSERT_EQ(mesh.vertexCount, 3u) << what;
    EXPECT_EQ(mesh.triangleCount, 1u) << what;
    EXPECT_EQ(mesh.positions[1], Vector3(5, 0, 0)) << what;
    EXPECT_EQ(mesh.vertexRecords[2].halfThickness, 0.75f) << what;
}

} // namespace

TEST(InteractiveMeshText, ThicknessBlockOnlyInVersions23To25)
{
    // Both neighbours of the range are included, so a bound off by one at either end fails.
    const struct {
        uint32_t version;
        bool block;
    } cases[] = {{22, false}, {23, true}, {24, true}, {25, true}, {26, false}};
    for (const auto& c : cases) {
        // The block is present just where the version calls for it: versions 22 and 26 must
        // succeed on the bare mesh text.
        MemoryFile file(std::string(kInteractiveMeshText) + (c.block ? kBlock : ""));
        // Starting from a filled mesh shows that a successful read replaces the old counts,
        // positions and thicknesses.
        std::unique_ptr<InteractiveMesh> mesh = OneTriangle();
        ASSERT_TRUE(mesh->ReadText(file.Open(), c.version)) << c.version;
        // The read must stop exactly at the end of the record, final line end included, or
        // whatever follows in a file would be read from the wrong place.
        EXPECT_EQ(file.Position(), long(file.Bytes().size())) << c.version;
        ASSERT_EQ(mesh->vertexCount, 4u);
        ASSERT_EQ(mesh->edgeCount, 5u);
        EXPECT_EQ(mesh->positions[3], Vector3(1, 1, 0));
        EXPECT_EQ(mesh->GetVertexDisplacement(3), Vector3());
        // Vertex 3 takes the fourth number of the first list, 0.4. Without a block the read leaves
        // 1.5, not the 0.75 set before it.
        const float vertex3 = c.block ? 0.4f : 1.5f;
        EXPECT_FLOAT_EQ(mesh->vertexRecords[3].halfThickness, vertex3) << c.version;
        // Edges in the build's numbering: 0-1, 1-2, 2-0, 1-3, 3-2.
        EXPECT_FLOAT_EQ(mesh->edgeRecords[3].halfThickness, c.block ? 1.3f : 1.5f);
        // Triangle 2 1 3 reuses side 1-2 and adds 1-3 as edge 3, which takes the fourth number of
        // the edge list, 1.3.
        EXPECT_EQ(mesh->edgeRecords[3].vertex1, 3u);
        EXPECT_FLOAT_EQ(mesh->triangleRecords[1].halfThickness, c.block ? 2.5f : 1.5f);
    }
}

TEST(InteractiveMeshText, DamagedRecordsChangeNothing)
{
    const std::string whole = std::string(kInteractiveMeshText) + kBlock;
    // Cut anywhere before the closing literal's last character.
    for (size_t keep = 0; keep + 1 < whole.size(); ++keep) {
        MemoryFile file(whole.substr(0, keep));
        // A fresh mesh for each cut, so that damage from one failed read cannot hide or cause a
        // failure in the next.
        std::unique_ptr<InteractiveMesh> mesh = OneTriangle();
        // Version 24 requires the block, so even a cut right after the complete triangle list has
        // to fail.
        EXPECT_FALSE(mesh->ReadText(file.Open(), 24)) << "kept " << keep;
        ExpectOneTriangle(*mesh, "kept " + std::to_string(keep));
    }
    // The closing line end may be missing at the end of a file.
    {
        // Drops just the final line end, the one cut that the loop above leaves out.
        MemoryFile file(whole.substr(0, whole.size() - 1));
        std::unique_ptr<InteractiveMesh> mesh = OneTriangle();
        EXPECT_TRUE(mesh->ReadText(file.Open(), 24));
    }
    // Each text breaks one rule: corner 3 where 3 vertices allow 0 to 2, 99999999 vertices
    // announced but three numbers given, or four edge thicknesses for five edges.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"corner outside the vertices",
         "VertexCount: 3\n0 0 0 1 0 0 0 1 0 \nTriangleCount: 1\n0 1 3 \n"},
        {"count beyond the bytes", "VertexCount: 99999999\n0 0 0 \nTriangleCount: 0\n\n"},
        {"missing block name", std::string(kInteractiveMeshText) + "Interactive\n0.1 0.2 0.3 0.4 \n"},
        {"letters for a thickness", std::string(kInteractiveMeshText) +
                                        "InteractiveMesh\n0.1 x 0.3 0.4 \n1 1 1 1 1 \n2 2 \n"
                                        "/InteractiveMesh\n"},
        {"list one short", std::string(kInteractiveMeshText) +
                               "InteractiveMesh\n0.1 0.2 0.3 0.4 \n1 1 1 1 \n2 2 \n"
                               "/InteractiveMesh\n"},
        // A NaN or an infinity where a number is required.
        {"position not a number",
         "VertexCount: 3\n0 0 0 1 nan 0 0 1 0 \nTriangleCount: 1\n0 1 2 \n"},
        {"position infinite", "VertexCount: 3\n0 0 0 1 0 0 0 1 -inf \nTriangleCount: 1\n0 1 2 \n"},
        {"thickness infinite", std::string(kInteractiveMeshText) +
                                   "InteractiveMesh\n0.1 0.2 inf 0.4 \n1 1 1 1 1 \n2 2 \n"
                                   "/InteractiveMesh\n"},
        {"thickness not a number", std::string(kInteractiveMeshText) +
                                       "InteractiveMesh\n0.1 0.2 0.3 0.4 \n1 1 1 1 1 \n2 NAN \n"
                                       "/InteractiveMesh\n"},
    };
    for (const auto& c : cases) {
        MemoryFile file(c.text);
        std::unique_ptr<InteractiveMesh> mesh = OneTriangle();
        EXPECT_FALSE(mesh->ReadText(file.Open(), 24)) << c.name;
        ExpectOneTriangle(*mesh, c.name);
    }
}

TEST(InteractiveMeshText, BinaryMeshFromVersion50)
{
    // At version 60 the same ReadText call takes raw values instead of text: a 32-bit vertex
    // count, three floats per vertex, a 32-bit triangle count, then three 32-bit corners per
    // triangle.
    MemoryFile file;
    file.Put(int32_t(3));
    const float p[9] = {0, 0, 0, 2, 0, 0, 0, 2, 0};
    for (float v : p) file.Put(v);
    // The corners are 0, 2, 1 rather than ascending, so the check of indices[1] shows that their
    // order is kept.
    file.Put(int32_t(1)).Put(int32_t(0)).Put(int32_t(2)).Put(int32_t(1));
    InteractiveMesh mesh;
    ASSERT_TRUE(mesh.ReadText(file.Open(), 60));
    EXPECT_EQ(mesh.edgeCount, 3u);
    EXPECT_EQ(mesh.indices[1], 2u);
    // No thickness is stored in these bytes, so the vertex gets the same 1.5 as a text mesh
    // without a block.
    EXPECT_EQ(mesh.vertexRecords[0].halfThickness, 1.5f);
}
