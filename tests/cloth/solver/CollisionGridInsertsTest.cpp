// The collision records filed into a grid by the boxes they hold.
#include "cloth/solver/CollisionGridInserts.h"

#include "cloth/solver/InteractiveMesh.h"
#include "support/VoxelListing.h"

#include <gtest/gtest.h>

using namespace Sartorine;

// Files edges, then triangles, into one shared grid, with and without a mask, and checks both the
// origin and the entries after each insert. The expected totals count only the latest insert, so
// every call must replace what the previous one filed, and the order of calls matters.
TEST(CollisionGridInserts, MasksDecideWhatIsFiledAndTheOrigin)
{
    Voxel grid;
    grid.Allocate(100, 10);
    // With unit cells a coordinate truncates straight to its cell number: 2.5 lies in cell 2, and
    // the origin sits one below the lowest, at 1.
    grid.cellSize = 1.0f;
    InteractiveEdge edges[3];
    edges[0].boxMin = {2.5f, 2.5f, 2.5f};
    edges[0].boxMax = {2.6f, 2.6f, 2.6f};
    edges[1].boxMin = {-50.0f, -50.0f, -50.0f}; // would move the origin
    edges[1].boxMax = {-49.0f, -49.0f, -49.0f};
    edges[2].boxMin = {3.5f, 3.5f, 3.5f};
    edges[2].boxMax = {3.6f, 3.6f, 3.6f};
    // Any nonzero byte includes an edge, so 7 counts like 1.
    const uint8_t include[3] = {1, 0, 7};
    InsertCollisionEdges(grid, 3, edges, include);
    EXPECT_EQ(grid.Origin(0), 1);
    EXPECT_TRUE(CellsListing(grid, 1).empty());
    // Entries keep the edge's array index; skipping edge 1 does not renumber edge 2.
    EXPECT_EQ(CellsListing(grid, 2).size(), 1u);
    InsertCollisionEdges(grid, 3, edges);
    EXPECT_EQ(grid.Origin(0), -51);
    // Edges 0 and 2 take one cell each; edge 1 spans cells -50 and -49 on three axes, giving 8.
    EXPECT_EQ(TotalEntries(grid), 2u + 2u * 2u * 2u);

    InteractiveTriangle triangles[4];
    for (int i = 0; i < 4; ++i) {
        triangles[i].boxMin = Vector3(float(i), 0.0f, 0.0f) + Vector3(0.1f, 0.1f, 0.1f);
        triangles[i].boxMax = triangles[i].boxMin;
    }
    triangles[2].boxMin = {-9.0f, -9.0f, -9.0f};
    // These values are signed and only positive ones file a triangle: -1 is skipped just like 0.
    const int32_t values[4] = {1, 0, -1, 3};
    InsertCollisionTrianglesMasked(grid, 4, triangles, values);
    EXPECT_EQ(grid.Origin(0), -1); // trunc(0.1) - 1; the -9 of triangle 2 is not counted
    EXPECT_EQ(CellsListing(grid, 0).size(), 1u);
    EXPECT_TRUE(CellsListing(grid, 1).empty());
    EXPECT_TRUE(CellsListing(grid, 2).empty());
    EXPECT_EQ(CellsListing(grid, 3).size(), 1u);
    InsertCollisionTrianglesMasked(grid, 4, triangles);
    // Triangle 2 now spans cells -9..2 in x and -9..0 in y and z.
    EXPECT_EQ(TotalEntries(grid), 3u + 12u * 10u * 10u);
    // The count limits the insert to triangles 0 and 1, one cell each, so wide triangle 2 leaves
    // no entries.
    InsertCollisionTriangles(grid, 2, triangles);
    EXPECT_EQ(TotalEntries(grid), 2u);
}
