// Tracing of crossings into intersection paths: end kinds, path weights,
// enclosed regions, and the marks on proximities and collisions.
#include "cloth/solver/InteractiveMesh.h"

#include "CollisionScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Sartorine;
using CollisionScenes::Sheets;

namespace {

// Sheet 1: 7 x 7 vertices 2 mm apart at y = 0. Sheet 2: a 5 x 5 tent whose
// middle vertex pokes 1 mm up through sheet 1 and whose rings hang below,
// so the two meet along one closed curve around it.
std::unique_ptr<InteractiveMesh> Tent(uint32_t& tip, uint32_t& under)
{
    Sheets s;
    s.AddGrid(7, 7, [](int i, int k) { return Vector3(2.0f * i, 0.0f, 2.0f * k); });
    const uint32_t first = s.AddGrid(5, 5, [](int i, int k) {
        const int ring = std::max(std::abs(i - 2), std::abs(k - 2));
        const float y = ring == 0 ? 1.0f : (ring == 1 ? -1.0f : -2.0f);
        return Vector3(6.37f + 2.0f * (i - 2), y, 6.29f + 2.0f * (k - 2));
    });
    tip = first + 12;
    under = 3 * 7 + 3; // (6, 0, 6), inside the curve on sheet 1
    auto mesh = std::make_unique<InteractiveMesh>();
    s.SetUp(*mesh);
    return mesh;
}

size_t RecordCount(const InteractiveMesh& mesh)
{
    size_t n = 0;
    for (const InteractiveTriangle& t : mesh.triangleRecords) n += t.intersections.size();
    return n;
}

bool AnyInside(const InteractiveVertex& v)
{
    return std::any_of(v.proximities.begin(), v.proximities.end(),
                       [](const VertexTriangleProximity& p) { return p.insideRegion; });
}

// Two triangles 0 = (0, 1, 2) and the others around edge 3-4 as listed;
// triangle 0 holds one crossing record of edge 3-4.
std::unique_ptr<InteractiveMesh> OneCrossing(std::vector<uint32_t> more)
{
    Sheets s;
    for (int i = 0; i < 8; ++i) s.positions.push_back(Vector3(float(i), float(i * i % 5), 0.0f));
    s.indices = {0, 1, 2};
    s.indices.insert(s.indices.end(), more.begin(), more.end());
    auto mesh = std::make_unique<InteractiveMesh>();
    s.SetUp(*mesh);
    TriangleEdgeIntersection record;
    record.edge = mesh->triangleRecords[1].edges[0]; // 3-4
    record.weight = 0.7f;
    record.direction = Vector3(0, 0, 1);
    mesh->SetTriangleIntersections(0, {record});
    return mesh;
}

} // namespace

TEST(IntersectionPath, ClosedCurveEnclosesTheTip)
{
    uint32_t tip = 0, under = 0;
    std::unique_ptr<InteractiveMesh> mesh = Tent(tip, under);
    CollisionScenes::RunProximitySearch(*mesh, false);
    ASSERT_GT(RecordCount(*mesh), 6u);
    ASSERT_EQ(mesh->intersectionPaths.size(), 2u);
    const IntersectionPath& a = mesh->intersectionPaths[0];
    const IntersectionPath& b = mesh->intersectionPaths[1];
    EXPECT_EQ(a.endKinds[0], 0u);
    EXPECT_EQ(b.endKinds[0], 0u);
    EXPECT_EQ(a.items.size() + b.items.size(), RecordCount(*mesh));
    // Path A holds the crossings stored in sheet 1 (triangles 0 .. 71).
    for (const auto& item : a.items) EXPECT_LT(item.first, 72u);
    for (const auto& item : b.items) EXPECT_GE(item.first, 72u);
    Vector3 first;
    for (const InteractiveTriangle& t : mesh->triangleRecords)
        for (const TriangleEdgeIntersection& r : t.intersections) {
            EXPECT_EQ(r.weight, 5.0f);
            if (first == Vector3()) first = r.direction;
        }
    // Each path shares one direction.
    for (const auto& item : a.items)
        EXPECT_EQ(mesh->triangleRecords[item.first].intersections[item.second].direction,
                  mesh->triangleRecords[a.items[0].first].intersections[a.items[0].second]
                      .direction);

    // The tip and the sheet vertex under it lie inside; the rings do not.
    EXPECT_TRUE(AnyInside(mesh->vertexRecords[tip]));
    EXPECT_TRUE(AnyInside(mesh->vertexRecords[under]));
    for (uint32_t v : {tip - 12, tip + 12, 0u, 48u}) EXPECT_FALSE(AnyInside(mesh->vertexRecords[v])) << v;
    // The crossing edges' own proximities with the sides they cut are off.
    for (const auto& item : a.items) {
        const uint32_t e = mesh->triangleRecords[item.first].intersections[item.second].edge;
        for (const EdgeEdgeProximity& p : mesh->edgeRecords[e].proximities)
            for (uint32_t side : mesh->triangleRecords[item.first].edges)
                if (p.otherEdge == side) {
                    EXPECT_FALSE(p.active);
                }
    }
}

TEST(IntersectionPath, CollisionsInsideAnIntersectionAreHandled)
{
    uint32_t tip = 0, under = 0;
    std::unique_ptr<InteractiveMesh> mesh = Tent(tip, under);
    CollisionScenes::RunProximitySearch(*mesh, false);
    // The tip against the sheet triangle one of its edges passes through;
    // a ring vertex against a far triangle; a collision not found (time
    // above 1) keeps its flag.
    uint32_t crossed = 0;
    for (const IntersectionPath& path : mesh->intersectionPaths)
        for (const auto& item : path.items) {
            const InteractiveEdge& e =
                mesh->edgeRecords[mesh->triangleRecords[item.first].intersections[item.second].edge];
            if (e.vertex0 == tip || e.vertex1 == tip) crossed = item.first;
        }
    ASSERT_LT(crossed, 72u);
    mesh->vertexRecords[tip].earliestCollision.triangle = crossed;
    mesh->vertexRecords[tip].earliestCollision.time = 0.5f;
    mesh->vertexRecords[tip - 12].earliestCollision.triangle = 0;
    mesh->vertexRecords[tip - 12].earliestCollision.time = 0.5f;
    mesh->vertexRecords[0].earliestCollision.handled = true;
    mesh->MarkCollisionsInIntersections();
    EXPECT_TRUE(mesh->vertexRecords[tip].earliestCollision.handled);
    EXPECT_FALSE(mesh->vertexRecords[tip - 12].earliestCollision.handled);
    EXPECT_TRUE(mesh->vertexRecords[0].earliestCollision.handled);

    // An edge collision with an edge of a crossed triangle, in either
    // direction, is left to the intersection handling.
    const auto& item = mesh->intersectionPaths[0].items[0];
    const uint32_t crossing = mesh->triangleRecords[item.first].intersections[item.second].edge;
    const uint32_t side = mesh->triangleRecords[item.first].edges[1];
    mesh->edgeRecords[side].earliestCollision.otherEdge = crossing;
    mesh->edgeRecords[side].earliestCollision.time = kNoCollisionTime;
    mesh->MarkCollisionsInIntersections();
    EXPECT_TRUE(mesh->edgeRecords[side].earliestCollision.handled);
}

TEST(IntersectionPath, CurvesThroughTheBoundary)
{
    // Sheet 2 stands across sheet 1. Reaching beyond it on both sides, the
    // curve leaves through two boundary edges of sheet 1: (1, 1) on one
    // path, (3, 3) on the other, weight 5. Ending inside it, the curve leaves
    // once through each sheet's boundary: (1, 3) and (3, 1), weight 25.
    const struct {
        const char* name;
        int columns; // of sheet 2, 2.07 mm apart from z = -2.45
        bool bothThroughSheet1;
    } cases[] = {{"beyond both sides", 7, true}, {"ending inside", 4, false}};
    for (const auto& c : cases) {
        Sheets s;
        s.AddGrid(5, 5, [](int i, int k) { return Vector3(2.0f * i, 0.0f, 2.0f * k); });
        s.AddGrid(c.columns, 4, [](int i, int k) {
            const float y = -3.0f + 2.0f * k;
            return Vector3(3.3f + 0.2f * y, y, -2.45f + 2.07f * i);
        });
        InteractiveMesh mesh;
        s.SetUp(mesh);
        mesh.FillIntersectionEdgeGrid();
        mesh.FindIntersections(&mesh);
        ASSERT_EQ(mesh.intersectionPaths.size(), 2u) << c.name;
        const IntersectionPath& a = mesh.intersectionPaths[0];
        const IntersectionPath& b = mesh.intersectionPaths[1];
        EXPECT_EQ(a.items.size() + b.items.size(), RecordCount(mesh)) << c.name;
        // The two paths mirror each other: 1 on one is 3 on the other.
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(a.endKinds[side] + b.endKinds[side], 4u) << c.name;
            EXPECT_TRUE(a.endKinds[side] == 1 || a.endKinds[side] == 3) << c.name;
        }
        EXPECT_EQ(a.endKinds[0] == a.endKinds[1], c.bothThroughSheet1) << c.name;
        const float weight = c.bothThroughSheet1 ? 5.0f : 25.0f;
        for (const InteractiveTriangle& t : mesh.triangleRecords)
            for (const TriangleEdgeIntersection& r : t.intersections)
                EXPECT_EQ(r.weight, weight) << c.name;
    }
}

TEST(IntersectionPath, EndKindsOfSmallFixtures)
{
    const struct {
        const char* name;
        std::vector<uint32_t> more; // triangles after triangle 0
        size_t paths;
        uint32_t kinds[2];
        uint32_t endVertices[2];
        uint32_t endVertexCount;
        float weight;
    } cases[] = {
        // Edge 3-4 between triangles far from triangle 0: no continuation.
        {"lone crossing", {3, 4, 5, 4, 3, 6}, 2, {4, 4}, {0, 0}, 0, 25.0f},
        // Its triangles share vertex 0 and vertex 1 with triangle 0.
        {"shared vertices", {3, 4, 0, 4, 3, 1}, 2, {2, 2}, {0, 1}, 2, 25.0f},
        // A boundary edge whose one triangle meets nothing else.
        {"boundary edge", {3, 4, 5}, 2, {4, 1}, {0, 0}, 0, 25.0f},
        // Three triangles on the edge: no curve, the search's weight stays.
        {"three triangles on the edge", {3, 4, 5, 4, 3, 6, 3, 4, 7}, 0, {0, 0}, {0, 0}, 0, 0.7f},
    };
    for (const auto& c : cases) {
        std::unique_ptr<InteractiveMesh> mesh = OneCrossing(c.more);
        mesh->BuildIntersectionPaths();
        ASSERT_EQ(mesh->intersectionPaths.size(), c.paths) << c.name;
        EXPECT_EQ(mesh->triangleRecords[0].intersections[0].weight, c.weight) << c.name;
        if (c.paths == 0) continue;
        const IntersectionPath& a = mesh->intersectionPaths[0];
        const IntersectionPath& b = mesh->intersectionPaths[1];
        EXPECT_EQ(a.items.size(), 1u) << c.name;
        EXPECT_TRUE(b.items.empty()) << c.name;
        EXPECT_EQ(a.endKinds[0], c.kinds[0]) << c.name;
        EXPECT_EQ(a.endKinds[1], c.kinds[1]) << c.name;
        EXPECT_EQ(a.endVertexCount, c.endVertexCount) << c.name;
        EXPECT_EQ(b.endVertexCount, c.endVertexCount) << c.name;
        for (uint32_t k = 0; k < c.endVertexCount; ++k) {
            EXPECT_EQ(a.endVertices[k], c.endVertices[k]) << c.name;
            EXPECT_EQ(b.endVertices[k], c.endVertices[k]) << c.name;
        }
    }
}

TEST(IntersectionPath, RegionWalksThatMeetMarkNothing)
{
    // A closed second path whose crossing edges do not cut the sheet: the
    // two walkers meet, the path's end kinds become 5 and no proximity is
    // flagged.
    Sheets s;
    s.AddGrid(5, 5, [](int i, int k) { return Vector3(2.0f * i, 0.0f, 2.0f * k); });
    InteractiveMesh mesh;
    s.SetUp(mesh);
    VertexTriangleProximity near;
    near.triangle = 10;
    mesh.SetVertexProximities(12, {near});
    for (uint32_t k = 0; k < 3; ++k) {
        TriangleEdgeIntersection r;
        r.edge = mesh.triangleRecords[10 + k].edges[0];
        mesh.SetTriangleIntersections(10 + k, {r});
    }
    mesh.intersectionPaths.resize(2);
    mesh.intersectionPaths[0].endKinds[0] = mesh.intersectionPaths[0].endKinds[1] = 4;
    mesh.SetPathItems(1, {{10u, 0u}, {11u, 0u}, {12u, 0u}});
    mesh.MarkIntersectionRegions();
    EXPECT_EQ(mesh.intersectionPaths[1].endKinds[0], 5u);
    EXPECT_EQ(mesh.intersectionPaths[1].endKinds[1], 5u);
    EXPECT_FALSE(mesh.vertexRecords[12].proximities[0].insideRegion);
}
