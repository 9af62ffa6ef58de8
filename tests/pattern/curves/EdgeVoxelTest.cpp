/*
 * Checks how boxes are sorted into the cells of a grid. The tests set cellSize after Allocate and
 * before the insert, because the insert divides the box corners by it. The cells are then read
 * back through Listings, which adds up how often an item is listed over the whole grid, so a box
 * over six cells counts six.
 */
#include "pattern/curves/EdgeVoxel.h"
#include "pattern/seams/LineEdgeList.h"
#include "pattern/shapes/LineEdge.h"
#include "pattern/shapes/SegmentEdge.h"

#include <gtest/gtest.h>

#include <map>

using namespace Sartorine;

namespace {

// Entries of every cell, as item -> number of times listed.
std::map<uint32_t, int> Listings(const Voxel& grid)
{
    std::map<uint32_t, int> out;
    for (uint32_t c = 0; c < grid.CellCount(); ++c)
        for (uint32_t i = 0; i < grid.Count(c); ++i) ++out[grid.Items(c)[i]];
    return out;
}

LineEdge EdgeBox(Vector2 lo, Vector2 hi)
{
    LineEdge e;
    e.boxMin = lo;
    e.boxMax = hi;
    return e;
}

} // namespace

TEST(EdgeVoxel, EdgesAreListedOncePerCoveredCell)
{
    EdgeVoxel grid;
    grid.Allocate(101, 10);
    grid.cellSize = 10;
    // One cell; three cells in x by two in y.
    const std::vector<LineEdge> edges = {EdgeBox({1, 1}, {2, 2}), EdgeBox({5, 5}, {25, 15})};
    // Edge 1 spans x 5 to 25 and y 5 to 15, so with cells of 10 it covers columns 0 to 2 and rows
    // 0 to 1, six listings.
    grid.InsertLineEdges(edges);
    auto listed = Listings(grid);
    EXPECT_EQ(listed[0], 1);
    EXPECT_EQ(listed[1], 6);
    EXPECT_EQ(grid.Origin(0), -1);
    EXPECT_EQ(grid.Items(grid.CellIndex2D(1.5f, 1.5f))[0], 0u);

    // An insert replaces the former contents, so an empty list leaves no listing behind.
    grid.InsertLineEdges({});
    EXPECT_TRUE(Listings(grid).empty());
}

TEST(EdgeVoxel, CellSizeFromTheGrownEdgeBoxes)
{
    LineEdgeList edges;
    EXPECT_EQ(edges.AverageExtent(0.5f), 0.0f);
    edges.push_back(EdgeBox({0, 0}, {10, 0}));
    edges.push_back(EdgeBox({20, 0}, {20, 4}));
    const float grow = 0.5f + 1e-5f;
    // The call grows the boxes in place and averages width plus height: (10 + 2g) + 2g for the
    // first, 2g + (4 + 2g) for the second.
    const float size = edges.AverageExtent(0.5f);
    EXPECT_FLOAT_EQ(size, (10 + 4 + 8 * grow) / 2);
    EXPECT_FLOAT_EQ(edges[0].boxMin.y, -grow);
    EXPECT_FLOAT_EQ(edges[1].boxMax.x, 20 + grow);

    // A point within the tolerance of the flat edge finds it in its cell.
    EdgeVoxel grid;
    grid.Allocate(2 * edges.size(), 10);
    grid.cellSize = size;
    grid.InsertLineEdges(edges);
    const uint32_t cell = grid.CellIndex2D(5, 0.4f);
    bool found = false;
    for (uint32_t k = 0; k < grid.Count(cell); ++k) found |= grid.Items(cell)[k] == 0;
    EXPECT_TRUE(found);
}

TEST(EdgeVoxel, SegmentEdgesUseTheirBoxes)
{
    EdgeVoxel grid;
    grid.Allocate(50, 10);
    grid.cellSize = 5;
    SegmentEdge e;
    e.boxMin = {-12, 3};
    e.boxMax = {-8, 4};
    grid.InsertSegmentEdges({e, e});
    auto listed = Listings(grid);
    EXPECT_EQ(listed[0], 2); // cells -2 and -1 in x
    EXPECT_EQ(listed[1], 2);
    // -12 / 5 truncates towards zero to -2, and the origin lies one cell below that.
    EXPECT_EQ(grid.Origin(0), -3);
}

TEST(Voxel, InsertBoxes2DSkipsInvertedBoxesButTakesTheirMinimum)
{
    Voxel grid;
    grid.Allocate(50, 10);
    grid.cellSize = 10;
    const std::vector<Vector2> lo = {{-35, 0}, {0, 0}, {20, 0}};
    const std::vector<Vector2> hi = {{-40, 5}, {5, 5}, {20, 5}};
    // Box 2 has zero width and is still listed; box 0 is left out because its minimum lies above
    // its maximum.
    grid.InsertBoxes2D(3, lo, hi);
    auto listed = Listings(grid);
    EXPECT_EQ(listed.count(0), 0u);
    EXPECT_EQ(listed[1], 1);
    EXPECT_EQ(listed[2], 1);
    EXPECT_EQ(grid.Origin(0), -4); // trunc(-35 / 10) - 1

    // A count larger than the vectors stops at their end.
    grid.InsertBoxes2D(9, lo, hi);
    EXPECT_EQ(Listings(grid).size(), 2u);
}
