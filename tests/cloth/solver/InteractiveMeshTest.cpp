// The collision records of a mesh: edge numbering, adjacency, ownership and
// the motion flags.
#include "cloth/solver/InteractiveMesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Two triangles sharing the side 1-2, and a third with two equal corners.
std::unique_ptr<InteractiveMesh> MakeMesh()
{
    const Vector3 p[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}};
    const uint32_t i[9] = {0, 1, 2, 2, 1, 3, 3, 4, 4};
    auto mesh = std::make_unique<InteractiveMesh>();
    mesh->Setup(5, p, 3, i);
    return mesh;
}

TEST(InteractiveMesh, EdgesAreNumberedInOrderOfFirstAppearance)
{
    std::unique_ptr<InteractiveMesh> made = MakeMesh();
    InteractiveMesh& mesh = *made;
    // Sides 0-1, 1-2, 2-0 | 2-1, 1-3, 3-2 | 3-4, 4-4, 4-3.
    EXPECT_EQ(mesh.edgeCount, 7u);
    const uint32_t expected[3][3] = {{0, 1, 2}, {1, 3, 4}, {5, 6, 5}};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(mesh.triangleRecords[t].edges[k], expected[t][k]) << t << " " << k;
    EXPECT_EQ(mesh.edgeRecords[4].vertex0, 2u); // side 3-2 keeps the smaller end first
    EXPECT_EQ(mesh.edgeRecords[4].vertex1, 3u);

    EXPECT_TRUE(mesh.triangleRecords[2].degenerate);
    EXPECT_FALSE(mesh.triangleRecords[0].degenerate);
    // The shared side has both triangles; the boundary and the degenerate
    // triangle's sides list only proper triangles.
    EXPECT_EQ(mesh.edgeRecords[1].adjacentTriangles, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(mesh.edgeRecords[0].adjacentTriangles, (std::vector<uint32_t>{0}));
    EXPECT_TRUE(mesh.edgeRecords[5].adjacentTriangles.empty());
    // The side 4-4 has the vertex at both ends.
    EXPECT_EQ(mesh.vertexRecords[4].incidentEdges, (std::vector<uint32_t>{5, 6, 6}));
    EXPECT_TRUE(mesh.vertexRecords[4].incidentTriangles.empty());
    EXPECT_EQ(mesh.vertexRecords[3].incidentTriangles, (std::vector<uint32_t>{1}));
    EXPECT_EQ(mesh.OtherEndOfIncidentEdge(4, 0), 3u);
}

TEST(InteractiveMesh, EachVertexAndEdgeHasOneOwner)
{
    std::unique_ptr<InteractiveMesh> made = MakeMesh();
    InteractiveMesh& mesh = *made;
    const InteractiveTriangle& second = mesh.triangleRecords[1];
    EXPECT_FALSE(second.ownsVertex[0]); // 2, seen in the first
    EXPECT_TRUE(second.ownsVertex[2]);  // 3
    EXPECT_FALSE(second.ownsEdge[0]);   // 2-1
    const InteractiveTriangle& degenerate = mesh.triangleRecords[2];
    EXPECT_TRUE(degenerate.ownsVertex[1]); // 4
    EXPECT_FALSE(degenerate.ownsVertex[2]);
    EXPECT_TRUE(degenerate.ownsEdge[0]);
    EXPECT_FALSE(degenerate.ownsEdge[2]); // 4-3 is 3-4 again
}

TEST(InteractiveMesh, BuildStartsWithoutMotion)
{
    std::unique_ptr<InteractiveMesh> made = MakeMesh();
    InteractiveMesh& mesh = *made;
    for (uint32_t v = 0; v < 5; ++v) EXPECT_EQ(mesh.GetVertexDisplacement(v), Vector3());
    EXPECT_EQ(mesh.clothVertexCount, 5);
    EXPECT_EQ(mesh.clothTriangleCount, 3);
    EXPECT_EQ(mesh.threadContactIds.size(), static_cast<size_t>(mesh.threadBufferCount));
    mesh.SetVertexLerp(1, Vector3(0, 0, 0), Vector3(4, 8, -4), 0.25f);
    EXPECT_EQ(mesh.positions[1], Vector3(1, 2, -1));
    EXPECT_EQ(mesh.GetVertexDisplacement(1), Vector3(0, 2, -1));

    mesh.moved = true;
    mesh.LatchMovedFlag();
    mesh.ClearMovedFlag();
    EXPECT_TRUE(mesh.movedLatched);
    EXPECT_FALSE(mesh.moved);
    mesh.LatchMovedFlag();
    EXPECT_FALSE(mesh.movedLatched);
}

TEST(InteractiveMesh, EmptyMesh)
{
    InteractiveMesh mesh;
    mesh.Setup(0, nullptr, 0, nullptr);
    EXPECT_EQ(mesh.edgeCount, 0u);
    EXPECT_FLOAT_EQ(mesh.UpdateSweptTriangleBoxesForGrid(0.1f), 10.0f);
}

} // namespace
