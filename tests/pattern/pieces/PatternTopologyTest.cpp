/*
 * Checks the connectivity of a pattern's mesh on small meshes with hand-worked answers: joining
 * vertices, finding collapsed or thin triangles, building side and neighbour tables, corner
 * queries and flipping. The merge table is the state these share, since joins write it and the
 * representative-based queries and edge tables read it. Derived tables do not follow a later join
 * by themselves, so tests join first and then build again. Queries that are meant to fail run
 * under an AssertRecorder, which counts the failures.
 */
#include "cloth/solver/HashTable.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace Sartorine;

// A pattern whose 2D mesh (and so its 3D corners) is set by hand, with an
// empty merge table of one set per vertex.
class PatternTopology : public VstTest::Document {
protected:
    static void SetMesh(Pattern& p, const std::vector<Vector2>& positions, const std::vector<uint32_t>& triangles)
    {
        p.positions = positions;
        p.Mesh2D::vertexCount = uint32_t(positions.size());
        p.triangles = triangles;
        p.Mesh2D::triangleCount = uint32_t(triangles.size() / 3);
        // An empty set means the vertex stands for itself, so the mesh starts with nothing joined.
        p.mergeTable.assign(positions.size(), {});
    }
    // A 3 x 2 grid of 10 mm cells, two triangles per cell:
    //   4 - 5 - 6 - 7
    //   | \ | \ | \ |
    //   0 - 1 - 2 - 3
    static void SetStrip(Pattern& p)
    {
        // Vertex numbers are row * 4 + col. Cell k owns triangles 2k and 2k + 1, so the middle
        // cell has 2 (1 2 6) and 3 (1 6 5).
        std::vector<Vector2> v;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 4; ++col) v.emplace_back(10.0f * col, 10.0f * row);
        SetMesh(p, v, {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6});
    }
};

// The join as first written: every member's set rewritten at every join.
struct ReferenceJoin {
    std::vector<std::set<uint32_t>> table;
    // Three states are possible: an empty set for a vertex on its own, a set holding just one
    // smaller vertex for a member, and the whole group, itself included, for a representative.
    // Only the second sends the caller to another vertex.
    uint32_t Rep(uint32_t v) const
    {
        const std::set<uint32_t>& s = table[v];
        return s.size() == 1 && *s.begin() < v ? *s.begin() : v;
    }
    void Join(uint32_t a, uint32_t b)
    {
        const uint32_t ra = Rep(a), rb = Rep(b);
        if (ra == rb) return;
        const uint32_t lo = std::min(ra, rb), hi = std::max(ra, rb);
        // The set of hi is empty if hi was on its own, which is why hi is inserted separately
        // below, and lo for the same reason. Joining 7 and 3 from empty sets gives table[3] = {3,
        // 7} and table[7] = {3}.
        const std::set<uint32_t> high = table[hi];
        table[lo].insert(high.begin(), high.end());
        table[lo].insert(hi);
        table[lo].insert(lo);
        // Each member is pointed straight at lo, so Rep needs a single step however many joins
        // came before.
        for (uint32_t f : table[lo])
            if (f != lo) table[f] = {lo};
    }
};

TEST_F(PatternTopology, JoinsGiveTheSmallestRepresentativeAndTheWholeGroup)
{
    Pattern p;
    EXPECT_EQ(p.GetVertexRepresentative(42), 42u); // no table yet
    p.mergeTable.assign(10, {});
    p.JoinVertices(7, 3);
    p.JoinVertices(3, 5);
    p.JoinVertices(5, 7); // already one group
    for (uint32_t v : {3u, 5u, 7u}) EXPECT_EQ(p.GetVertexRepresentative(v), 3u) << v;
    EXPECT_EQ(p.GetVertexRepresentative(4), 4u);
    EXPECT_EQ(p.mergeTable[3], (std::set<uint32_t>{3, 5, 7}));
    EXPECT_EQ(p.mergeTable[5], (std::set<uint32_t>{3}));
    EXPECT_EQ(p.mergeTable[7], (std::set<uint32_t>{3}));
    EXPECT_TRUE(p.mergeTable[4].empty());

    // Random joins against the rewrite-everything join: same
    // representatives, and each representative holds the same group.
    const uint32_t n = 400;
    // The fixed seed repeats the same joins on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> pick(0, n - 1);
    ReferenceJoin reference;
    reference.table.assign(n, {});
    p.mergeTable.assign(n, {});
    for (int k = 0; k < 300; ++k) {
        const uint32_t a = pick(random), b = pick(random);
        reference.Join(a, b);
        p.JoinVertices(a, b);
    }
    for (uint32_t v = 0; v < n; ++v) {
        const uint32_t r = reference.Rep(v);
        ASSERT_EQ(p.GetVertexRepresentative(v), r) << v;
        // Sets are compared for representatives only. A vertex that was never joined counts as
        // one, and its set must be empty in both tables.
        if (r == v) {
            EXPECT_EQ(p.mergeTable[v], reference.table[v]) << v;
        }
    }
}

TEST_F(PatternTopology, ALongChainOfJoinsEndsAtItsSmallestVertex)
{
    Pattern p;
    // Rewriting every member at each join would cost 1 + 2 + ... + 49999, about 1.25 billion set
    // writes, so this size also shows whether joining stays affordable.
    const uint32_t n = 50000;
    p.mergeTable.assign(n, {});
    // Each join puts the grown group under a new, smaller vertex.
    for (uint32_t v = n - 1; v > 0; --v) p.JoinVertices(v - 1, v);
    EXPECT_EQ(p.mergeTable[0].size(), size_t(n));
    // The comparison comes before the decrement, so the unsigned counter runs from 49999 down to 0
    // and stops without wrapping into the body. Members' sets are examined only after this pass
    // has queried every vertex.
    for (uint32_t v = n; v-- > 0;) ASSERT_EQ(p.GetVertexRepresentative(v), 0u) << v;
    for (uint32_t v = 1; v < n; ++v) ASSERT_EQ(p.mergeTable[v], (std::set<uint32_t>{0})) << v;
}

TEST_F(PatternTopology, DegenerateCollapsedAndShortEdgeTriangles)
{
    struct Case {
        std::vector<Vector2> corners;
        bool degenerate;
        int shortEdge; // -1 none, else the first corner pair's number in 0-1, 1-2, 2-0
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {20, 0}}, false, -1},        // flat, but the measure is 5
        {{{0, 0}, {1, 1}, {1.001f, 1}}, true, 1},       // sides 1-2 short
        {{{0, 0}, {10, 0}, {0, 10}}, false, -1},
        {{{0, 0}, {0.05f, 0}, {5, 5}}, false, 0},
        {{{5, 5}, {0, 0}, {0.05f, 0}}, false, 1},
        {{{0.05f, 0}, {5, 5}, {0, 0}}, false, 2},
        {{{0, 0}, {0.001f, 0}, {0, 0.001f}}, true, 0},  // every side short: 0-1 wins
    };
    for (const Case& c : cases) {
        Pattern p;
        SetMesh(p, c.corners, {0, 1, 2});
        EXPECT_EQ(p.IsTriangleDegenerate2D(0), c.degenerate) << c.corners[2].x;
        // 99 is no corner of the triangle, so finding it unchanged shows that the outputs are left
        // alone when no side is short.
        unsigned first = 99, second = 99;
        const bool found = p.FindShortEdge(0, &first, &second);
        EXPECT_EQ(found, c.shortEdge >= 0);
        // The order within each pair is part of the result: side 0-1 comes back as (1, 0) and side
        // 2-0 as (0, 2).
        const std::pair<unsigned, unsigned> expected[] = {{1, 0}, {1, 2}, {0, 2}};
        if (c.shortEdge >= 0) {
            EXPECT_EQ(std::make_pair(first, second), expected[c.shortEdge]);
        } else {
            EXPECT_EQ(first, 99u);
        }
    }
    Pattern p;
    SetStrip(p);
    EXPECT_FALSE(p.IsTriangleCollapsed(2));
    // Only triangles with both 2 and 6 among their corners collapse. Triangle 4 has 2 but not 6
    // and stays whole.
    p.JoinVertices(6, 2);
    EXPECT_TRUE(p.IsTriangleCollapsed(2));  // 1 2 6
    EXPECT_TRUE(p.IsTriangleCollapsed(5));  // 2 7 6
    EXPECT_FALSE(p.IsTriangleCollapsed(4)); // 2 3 7
}

TEST_F(PatternTopology, EdgeTableListsTheTrianglesOfEachSideAndTheirNeighbours)
{
    Pattern p;
    SetMesh(p, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 1, 2, 0, 2, 3});
    p.BuildEdgeTable(p.edgeTable, p.edgeTriangles, false);
    EXPECT_EQ(p.edgeTable.buckets.size(), 6u);
    // Two triangles have six sides between them, and the diagonal 0-2 is shared, which leaves
    // five.
    EXPECT_EQ(p.edgeTable.Count(), 5u);
    // Numbered by first appearance as (a, b), (c, b), (c, a).
    const std::pair<std::pair<uint32_t, uint32_t>, int> numbers[] = {
        {{0, 1}, 0}, {{2, 1}, 1}, {{2, 0}, 2}, {{3, 2}, 3}, {{3, 0}, 4}};
    ElementInfo found;
    for (const auto& n : numbers) {
        ASSERT_TRUE(p.edgeTable.Find(n.first.first, n.first.second, found));
        EXPECT_EQ(found.value, n.second);
    }
    ASSERT_EQ(p.edgeTriangles.size(), 5u);
    EXPECT_EQ(p.edgeTriangles[2], (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(p.edgeTriangles[0], (std::vector<uint32_t>{0}));
    p.BuildTriangleNeighbours();
    EXPECT_EQ(p.triangleNeighbours, (std::vector<std::vector<uint32_t>>{{1}, {0}}));
    EXPECT_EQ(p.FindNeighbourAcrossEdge(0, 2, 0), 1);
    EXPECT_EQ(p.FindNeighbourAcrossEdge(0, 0, 1), -1);
    int first = -1, second = -1;
    p.GetSharedEdge(0, 1, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(0, 2));

    // The corner opposite 0-2 in triangle 0 is 1, measured along and off the edge.
    Vector2 offset;
    // Vertex 1 is at (10, 0) and the edge runs from (0, 0) to (10, 10), so both parts are 10 /
    // sqrt(2) = 7.07. The second part is positive although the vertex lies to the right of the
    // edge.
    p.GetOppositeVertexOffset(&offset, 0, 0, 2);
    EXPECT_NEAR(offset.x, 7.0710678f, 1e-4f);
    EXPECT_NEAR(offset.y, 7.0710678f, 1e-4f);
    // No such side: the far end stands in for the corner.
    p.GetOppositeVertexOffset(&offset, 0, 0, 3);
    // Vertex 3 is at (0, 10): ten along the line from vertex 0, and nothing off it.
    EXPECT_NEAR(offset.x, 10.0f, 1e-4f);
    EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
}

TEST_F(PatternTopology, RepresentativesDropCollapsedTrianglesAndTheirPrivateSides)
{
    Pattern p;
    SetStrip(p);
    p.BuildEdgeTable(p.edgeTable, p.edgeTriangles, false);
    // Six sides along the rows, four upright ones and three diagonals.
    EXPECT_EQ(p.edgeTable.Count(), 13u);
    p.BuildTriangleNeighbours();
    EXPECT_EQ(p.triangleNeighbours[0], (std::vector<uint32_t>{3, 1}));
    // Neighbours follow the side numbers, not the triangle's own corner order. Triangle 3 (1 6 5)
    // meets 0 across 1-5, numbered early, and 2 across 1-6, numbered later.
    EXPECT_EQ(p.triangleNeighbours[3], (std::vector<uint32_t>{0, 2}));

    // Joining 3 into 2 collapses triangle 4 (2 3 7); 3-7 becomes 2-7.
    p.JoinVertices(3, 2);
    p.BuildEdgeTable(p.edgeTable, p.edgeTriangles, true);
    ElementInfo found;
    ASSERT_TRUE(p.edgeTable.Find(2, 7, found));
    EXPECT_EQ(p.edgeTriangles[size_t(found.value)], (std::vector<uint32_t>{5}));
    // Two fewer than the 13 before: 2-3 has shrunk to a point, and 3-7 has merged with 2-7.
    EXPECT_EQ(p.edgeTable.Count(), 11u);
    for (const auto& list : p.edgeTriangles)
        for (uint32_t t : list) EXPECT_NE(t, 4u);

    // A lone triangle folded onto its side 0-1: that side leaves the table.
    Pattern lone;
    SetMesh(lone, {{0, 0}, {10, 0}, {10, 0.5f}, {20, 0}, {30, 0}, {20, 10}}, {0, 1, 2, 3, 4, 5});
    lone.JoinVertices(2, 1);
    lone.BuildEdgeTable(lone.edgeTable, lone.edgeTriangles, true);
    EXPECT_FALSE(lone.edgeTable.Find(0, 1, found));
    EXPECT_EQ(lone.edgeTable.Count(), 3u);
    ASSERT_TRUE(lone.edgeTable.Find(3, 4, found));
    // The stored number must still lead to the right list of triangles after another side has been
    // dropped from the table.
    EXPECT_EQ(lone.edgeTriangles[size_t(found.value)], (std::vector<uint32_t>{1}));
}

TEST_F(PatternTopology, JoinedVertexRepresentativesAcrossPatterns)
{
    Pattern p;
    p.secondJoinTable.assign(8, {});
    // The table is indexed by the second number of a pair, and the smallest pair in a set is the
    // representative. (2, 7) therefore leads to (0, 5), whose own set starts with itself, while
    // (1, 3) finds an empty set and stands for itself.
    p.secondJoinTable[7] = {{0, 5}};
    p.secondJoinTable[5] = {{0, 5}, {2, 7}};
    EXPECT_EQ(p.GetJoinedVertexRepresentative({2, 7}), std::make_pair(0, 5u));
    EXPECT_EQ(p.GetJoinedVertexRepresentative({0, 5}), std::make_pair(0, 5u));
    EXPECT_EQ(p.GetJoinedVertexRepresentative({1, 3}), std::make_pair(1, 3u));
    EXPECT_EQ(p.GetParticleRepresentative({2, 7}), std::make_pair(2, 7u)); // the first table is empty
}

TEST_F(PatternTopology, CornerQueries)
{
    Pattern p;
    // The triangles use vertex numbers above 2, so confusing a corner's position with its vertex
    // number would show.
    SetMesh(p, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}},
            {4, 9, 7, 4, 7, 6});
    const unsigned third[][3] = {{9, 4, 7}, {7, 9, 4}, {4, 7, 9}, {4, 9, 7}};
    for (const auto& c : third) EXPECT_EQ(p.GetThirdVertex(0, c[0], c[1]), c[2]);
    // 7 is the last corner of 4 9 7, so the next one wraps round to the first.
    EXPECT_EQ(p.GetNextVertex(0, 7), 4u);
    EXPECT_EQ(p.GetNextVertex(0, 4), 9u);
    {
        VstTest::AssertRecorder recorder;
        // Vertex 6 is not in triangle 0, nor is the 5 below. The result 0 is also a valid vertex
        // number, so only the recorded failure marks the miss.
        EXPECT_EQ(p.GetThirdVertex(0, 4, 6), 0u);
        EXPECT_EQ(p.GetNextVertex(0, 5), 0u);
        EXPECT_EQ(recorder.Failures().size(), 2u);
    }

    // Corners 1 and 2 of triangle 0 joined: 7 stands for 9 as well.
    p.JoinVertices(9, 7);
    // Seen through the representatives the corners are 4 7 7, so the third corner beside 4 and 7
    // is 7 again.
    EXPECT_EQ(p.GetThirdVertex3D(0, 4, 7), 7u);
    EXPECT_EQ(p.GetNextVertex3D(0, 9), 7u); // after corner 1 (9, that is 7) comes 7
    EXPECT_EQ(p.GetNextVertex3D(0, 5), 4u); // in no corner: corner 0

    // FindCommonTriangle searches these lists, so they have to be built before it is called.
    p.BuildVertexTriangleLists();
    EXPECT_EQ(p.vertexTriangles[4], (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(p.FindCommonTriangle(4, 7), 0u);  // the shared side: the first in 4's list
    EXPECT_EQ(p.FindCommonTriangle(6, 7), 1u);  // a side of one triangle only
    VstTest::AssertRecorder recorder;
    // This search uses the plain vertex numbers: 9 is only in triangle 0 and 6 only in triangle 1.
    // Had 9 been read as its representative 7, triangle 1 would have matched.
    EXPECT_EQ(p.FindCommonTriangle(9, 6), 0u);
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

TEST_F(PatternTopology, FlipNormalMirrorsTheMeshAndTurnsItsTriangles)
{
    Pattern p(Vector2(10, 5), 20, 10, 0);
    {
        VstTest::AssertRecorder recorder;
        p.FlipNormal(); // no mesh yet
        EXPECT_EQ(recorder.Failures().size(), 1u);
    }
    SetMesh(p, {{0, 0}, {20, 0}, {20, 10}, {5, 10}}, {0, 1, 2, 0, 2, 3});
    p.FlipNormal();
    // The mirror line is the piece's middle, x = 10, so x becomes 20 - x and vertex 3 moves from 5
    // to 15.
    const std::vector<Vector2> mirrored = {{20, 0}, {0, 0}, {0, 10}, {15, 10}};
    for (size_t i = 0; i < mirrored.size(); ++i) {
        EXPECT_NEAR(p.positions[i].x, mirrored[i].x, 1e-4f) << i;
        EXPECT_NEAR(p.positions[i].y, mirrored[i].y, 1e-4f) << i;
    }
    EXPECT_EQ(p.triangles, (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
    // Still counter-clockwise after the mirror.
    const Vector2 a = p.positions[0], b = p.positions[2], c = p.positions[1];
    EXPECT_GT((b - a).Cross(c - a), 0.0f);
    p.FlipNormal();
    EXPECT_NEAR(p.positions[3].x, 5.0f, 1e-4f);
    EXPECT_EQ(p.triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

} // namespace
