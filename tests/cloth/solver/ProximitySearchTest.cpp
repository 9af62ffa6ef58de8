// The proximity search's pair tests on small fixtures: near vertices, near
// edges, edges through triangles, and the switches.
#include "cloth/solver/InteractiveMesh.h"

#include "CollisionScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;
using CollisionScenes::Sheets;

namespace {

// A flat 4 mm quad at y = 0 (triangles 0 and 1), then one triangle standing
// on the vertex w: w, w + (0, 4, 0), w + (1, 4, 0).
std::unique_ptr<InteractiveMesh> QuadAndVertex(const Vector3& w)
{
    Sheets s;
    s.AddGrid(2, 2, [](int i, int k) { return Vector3(4.0f * i, 0.0f, 4.0f * k); });
    const uint32_t first = uint32_t(s.positions.size());
    s.positions.insert(s.positions.end(), {w, w + Vector3(0, 4, 0), w + Vector3(1, 4, 0)});
    s.indices.insert(s.indices.end(), {first, first + 1, first + 2});
    auto mesh = std::make_unique<InteractiveMesh>();
    s.SetUp(*mesh);
    return mesh;
}

// The same quad with more vertices and triangles (numbered from 4), searched.
std::unique_ptr<InteractiveMesh> SearchedQuadWith(const std::vector<Vector3>& positions,
                                                  const std::vector<uint32_t>& indices)
{
    Sheets s;
    s.AddGrid(2, 2, [](int i, int k) { return Vector3(4.0f * i, 0.0f, 4.0f * k); });
    s.positions.insert(s.positions.end(), positions.begin(), positions.end());
    s.indices.insert(s.indices.end(), indices.begin(), indices.end());
    auto mesh = std::make_unique<InteractiveMesh>();
    s.SetUp(*mesh);
    CollisionScenes::RunProximitySearch(*mesh, false);
    return mesh;
}

} // namespace

TEST(ProximitySearch, VertexNearATriangle)
{
    const struct {
        const char* name;
        Vector3 w;
        bool near;
        float distance;
        float normalY; // the quad's corner normals point down
    } cases[] = {
        {"on the surface", {1.2f, 0.0f, 0.9f}, true, 0.0f, -1.0f},
        {"one above", {1.2f, 1.0f, 0.9f}, true, 1.0f, 1.0f},
        {"just inside the allowance", {1.2f, 3.0f, 0.9f}, true, 3.0f, 1.0f},
        {"one below", {1.2f, -1.0f, 0.9f}, true, 1.0f, -1.0f},
        {"beyond the two half thicknesses", {1.2f, 3.1f, 0.9f}, false, 0.0f, 0.0f},
        {"foot point outside", {5.0f, 1.0f, 0.9f}, false, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        std::unique_ptr<InteractiveMesh> mesh = QuadAndVertex(c.w);
        CollisionScenes::RunProximitySearch(*mesh, false);
        const auto& found = mesh->vertexRecords[4].proximities;
        ASSERT_EQ(found.size(), c.near ? 1u : 0u) << c.name;
        if (!c.near) continue;
        const VertexTriangleProximity& p = found[0];
        EXPECT_EQ(p.triangle, 0u) << c.name; // the triangle under x > z
        EXPECT_NEAR(p.distance, c.distance, 0.1f) << c.name;
        EXPECT_GE(p.distance, 0.0f);
        EXPECT_NEAR(p.normal.y, c.normalY, 1e-5f) << c.name; // toward the vertex
        // Weights of the foot point (1.2, 0.9) in corners (0,0), (4,0), (4,4).
        EXPECT_NEAR(p.weights[0], 0.7f, 1e-4f) << c.name;
        EXPECT_NEAR(p.weights[1], 0.075f, 1e-4f) << c.name;
        EXPECT_NEAR(p.weights[2], 0.225f, 1e-4f) << c.name;
        EXPECT_TRUE(p.active);
        EXPECT_FALSE(p.insideRegion);
        // The standing triangle's edges from w end on the quad's plane at
        // most: no crossing record.
        if (c.w.y >= 0.0f) {
            for (const InteractiveTriangle& t : mesh->triangleRecords)
                EXPECT_TRUE(t.intersections.empty()) << c.name;
        }
    }
}

TEST(ProximitySearch, SegmentTests)
{
    float params[2];
    Vector3 separation;
    float distance = 0;
    ASSERT_TRUE(SegmentSegmentClosestPoints({0, 1, 0}, {4, 1, 0}, {1, 0, -2}, {1, 0, 2}, params,
                                            separation, distance));
    EXPECT_NEAR(params[0], 0.25f, 1e-6f);
    EXPECT_NEAR(params[1], 0.5f, 1e-6f);
    EXPECT_NEAR(distance, 1.0f, 1e-6f);
    EXPECT_NEAR(separation.y, 1.0f, 1e-6f); // from the second segment to the first
    EXPECT_FALSE(SegmentSegmentClosestPoints({0, 1, 0}, {4, 1, 0}, {0, 0, 0}, {4, 0, 1e-6f},
                                             params, separation, distance));
    EXPECT_FALSE(SegmentSegmentClosestPoints({0, 1, 0}, {0.05f, 1, 0}, {1, 0, -2}, {1, 0, 2},
                                             params, separation, distance));

    const Vector3 x0(0, 0, 0), x1(4, 0, 0), x2(0, 0, 4), n(0, 1, 0);
    const struct {
        const char* name;
        Vector3 p, q;
        bool hit;
        Vector3 result;
    } cases[] = {
        {"through", {1, 1, 1}, {1, -3, 1}, true, {0.25f, 0.25f, 0.25f}},
        {"both above", {1, 1, 1}, {1, 2, 1}, false, {}},
        {"an end on the plane", {1, 0, 1}, {1, -3, 1}, false, {}},
        {"outside", {3, 1, 3}, {3, -1, 3}, false, {}},
        {"along the plane", {1, 0, 1}, {2, 0, 1}, false, {}},
    };
    for (const auto& c : cases) {
        Vector3 result;
        ASSERT_EQ(SegmentTriangleIntersection(x0, x1, x2, n, c.p, c.q, result), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_NEAR((result - c.result).Length(), 0.0f, 1e-6f) << c.name;
    }
}

TEST(ProximitySearch, EdgesThroughATriangle)
{
    // A boundary edge of a standing triangle through the quad; and an edge
    // of a degenerate triangle only, which has no side to push toward.
    const std::unique_ptr<InteractiveMesh> searched = SearchedQuadWith(
        {{2.5f, -1, 1}, {2.5f, 1, 1.5f}, {2.5f, 1, 0.5f}, {1, -1, 3.5f}, {1.2f, 2, 3.6f}},
        {4, 5, 6, 7, 8, 8});
    const InteractiveMesh& mesh = *searched;
    size_t records = 0;
    for (uint32_t t = 0; t < 2; ++t)
        for (const TriangleEdgeIntersection& r : mesh.triangleRecords[t].intersections) {
            ++records;
            const InteractiveEdge& e = mesh.edgeRecords[r.edge];
            EXPECT_EQ(e.adjacentTriangles.size(), 1u);
            EXPECT_GE(e.vertex0, 4u);
            EXPECT_NE(e.vertex0, 7u); // the degenerate triangle's edge
            EXPECT_NEAR(r.direction.Length(), 1.0f, 1e-5f);
            // Both lie on one traced curve, whose weight replaced the search's.
            EXPECT_TRUE(r.weight == 5.0f || r.weight == 25.0f) << r.weight;
            EXPECT_NEAR(r.weights[0] + r.weights[1] + r.weights[2], 1.0f, 1e-6f);
        }
    // Edges 4-5 and 6-4 of the standing triangle pass through the quad.
    EXPECT_EQ(records, 2u);
    EXPECT_EQ(mesh.intersectionPaths.size(), 2u);
}

// Where an edge pierces the quad off its middle, from either end: the point
// at the record's edge parameter is the one its weights give on the triangle,
// in the quad's plane.
TEST(ProximitySearch, CrossingRecordsPlaceThePiercingPoint)
{
    const struct {
        Vector3 corners[3];
        float edgeParameter; // of both edges that cross
    } cases[] = {{{{2.5f, -1, 1}, {2.5f, 3, 1.5f}, {2.5f, 3, 0.5f}}, 0.25f},
                 {{{2.5f, 3, 1.5f}, {2.5f, 3, 0.5f}, {2.5f, -1, 1}}, 0.75f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edgeParameter);
        const std::unique_ptr<InteractiveMesh> searched =
            SearchedQuadWith({c.corners, c.corners + 3}, {4, 5, 6});
        const InteractiveMesh& mesh = *searched;
        size_t records = 0;
        for (uint32_t t = 0; t < 2; ++t)
            for (const TriangleEdgeIntersection& r : mesh.triangleRecords[t].intersections) {
                ++records;
                const InteractiveEdge& e = mesh.edgeRecords[r.edge];
                const Vector3 p = mesh.positions[e.vertex0], q = mesh.positions[e.vertex1];
                const Vector3 onEdge = p + (q - p) * r.edgeParameter;
                const uint32_t* k = &mesh.indices[3 * size_t(t)];
                const Vector3 onTriangle = mesh.positions[k[0]] * r.weights[0] +
                                           mesh.positions[k[1]] * r.weights[1] +
                                           mesh.positions[k[2]] * r.weights[2];
                EXPECT_NEAR(r.edgeParameter, c.edgeParameter, 1e-5f);
                EXPECT_NEAR(onEdge.y, 0.0f, 1e-5f);
                EXPECT_NEAR((onEdge - onTriangle).Length(), 0.0f, 1e-5f);
            }
        EXPECT_EQ(records, 2u);
    }
}

TEST(ProximitySearch, SwitchesDecideWhatIsSearched)
{
    std::unique_ptr<InteractiveMesh> mesh = QuadAndVertex({1.2f, 1.0f, 0.9f});
    VertexTriangleProximity stale;
    stale.triangle = 7;
    mesh->SetVertexProximities(0, {stale});
    mesh->SetTriangleIntersections(0, {TriangleEdgeIntersection()});
    mesh->SetEdgeProximities(0, {EdgeEdgeProximity()});

    mesh->triangleGrid.Allocate(16, 20);
    mesh->UpdateVertexBoxes(0.02f);
    mesh->UpdateEdgeBoxes(0.02f);
    mesh->triangleGrid.cellSize = 2.0f * mesh->UpdateTriangleBoxes(0.02f);
    InsertCollisionTriangles(mesh->triangleGrid, mesh->triangleCount,
                             mesh->triangleRecords.data());
    mesh->FindCandidatePairs(mesh.get(), false, false, false);
    EXPECT_EQ(mesh->vertexRecords[0].proximities.size(), 1u);
    EXPECT_EQ(mesh->triangleRecords[0].intersections.size(), 1u);

    // Only the edge-edge test: every list is still emptied first.
    mesh->FindCandidatePairs(mesh.get(), false, true, false);
    for (const InteractiveVertex& v : mesh->vertexRecords) EXPECT_TRUE(v.proximities.empty());
    for (const InteractiveTriangle& t : mesh->triangleRecords) EXPECT_TRUE(t.intersections.empty());
    EXPECT_TRUE(mesh->edgeRecords[0].proximities.empty());
}
