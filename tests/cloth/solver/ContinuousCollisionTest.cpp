// Continuous self-collision detection on small fixtures: the one-to-one
// pairing of vertex-triangle crossings, the edge-edge rule, the switches.
#include "cloth/solver/DeforSartor.h"

#include "CollisionScenes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;
using CollisionScenes::Sheets;

namespace {

// Triangle 0: a large static triangle at y = 0. Triangles 1 and 2: small
// ones hanging from far above, whose lowest corners (vertices 3 and 6) fall
// through triangle 0 at the times given.
std::unique_ptr<DeforSartor> TwoFallingCorners(float time3, float time6)
{
    Sheets s;
    s.positions = {{0, 0, 0}, {0, 0, 40}, {40, 0, 0}};
    s.indices = {0, 1, 2};
    const Vector3 tips[2] = {{8, 0, 8}, {14, 0, 6}};
    for (const Vector3& tip : tips) {
        const uint32_t first = uint32_t(s.positions.size());
        s.positions.insert(s.positions.end(),
                           {tip, tip + Vector3(0, 30, 0), tip + Vector3(1, 30, 0)});
        s.indices.insert(s.indices.end(), {first, first + 1, first + 2});
    }
    auto cloth = std::make_unique<DeforSartor>();
    s.SetUp(*cloth);
    // The tips go from 1 above to (1 - 1 / t) below, crossing at t.
    const float times[2] = {time3, time6};
    for (int k = 0; k < 2; ++k) {
        const uint32_t v = 3 + 3 * k;
        cloth->previousPositions[v] = tips[k] + Vector3(0, 1, 0);
        cloth->positions[v] = tips[k] + Vector3(0, 1.0f - 1.0f / times[k], 0);
    }
    CollisionScenes::AllocateSweptGrids(*cloth, false);
    cloth->selfCollisionEdgeEdge = false;
    return cloth;
}

// Edge 0-1 along x at y = 1 falls to y = -1 through edge 3-4 along z at
// y = 0; the second edge's triangle stands upright, the first's lies flat.
std::unique_ptr<DeforSartor> CrossingEdges()
{
    Sheets s;
    s.positions = {{-4, 1, 0}, {4, 1, 0}, {0, 1, -30}, {0.5f, 0, -4}, {0.5f, 0, 4}, {0.5f, 20, 0}};
    s.indices = {0, 1, 2, 3, 4, 5};
    auto cloth = std::make_unique<DeforSartor>();
    s.SetUp(*cloth);
    for (uint32_t v : {0u, 1u, 2u}) cloth->positions[v] -= Vector3(0, 2, 0);
    CollisionScenes::AllocateSweptGrids(*cloth, false);
    cloth->selfCollisionTriangleVertex = false;
    return cloth;
}

} // namespace

TEST(ContinuousCollision, TheEarlierVertexTakesTheTriangle)
{
    const struct {
        float time3, time6;
        uint32_t winner, loser;
    } cases[] = {{0.3f, 0.6f, 3, 6}, {0.7f, 0.2f, 6, 3}};
    for (const auto& c : cases) {
        std::unique_ptr<DeforSartor> cloth = TwoFallingCorners(c.time3, c.time6);
        cloth->DetectContinuousCollisions();
        const float earlier = std::min(c.time3, c.time6);
        const TriangleVertexCollision& hit = cloth->triangleRecords[0].earliestCollision;
        EXPECT_EQ(hit.vertex, c.winner);
        EXPECT_NEAR(hit.time, earlier, 1e-5f);
        const VertexTriangleCollision& won = cloth->vertexRecords[c.winner].earliestCollision;
        EXPECT_EQ(won.triangle, 0u);
        EXPECT_EQ(won.time, hit.time);
        EXPECT_FALSE(won.handled);
        // Back toward where the vertex came from, the reverse on the triangle.
        EXPECT_NEAR(won.normal.y, 1.0f, 1e-5f);
        EXPECT_EQ(hit.normal, -won.normal);
        EXPECT_TRUE(won.frontSide); // the triangle's winding normal points up
        for (int k = 0; k < 3; ++k) EXPECT_EQ(hit.weights[k], won.weights[k]);
        const Vector3 at = cloth->GetPointOnTriangle(0, won.weights[0], won.weights[1],
                                                     won.weights[2]);
        EXPECT_NEAR(at.x, cloth->positions[c.winner].x, 1e-4f);
        EXPECT_NEAR(at.z, cloth->positions[c.winner].z, 1e-4f);
        EXPECT_EQ(cloth->vertexRecords[c.loser].earliestCollision.time, kNoCollisionTime);
    }
}

TEST(ContinuousCollision, AttachedObjectsAndTheSwitches)
{
    std::unique_ptr<DeforSartor> cloth = TwoFallingCorners(0.3f, 0.6f);
    // Everything beyond the cloth counts: no pair is tested.
    cloth->clothVertexCount = 0;
    cloth->clothTriangleCount = 0;
    cloth->DetectContinuousCollisions();
    for (const InteractiveVertex& v : cloth->vertexRecords)
        EXPECT_EQ(v.earliestCollision.time, kNoCollisionTime);
    // A cloth triangle against a vertex of an attached object is tested.
    cloth->clothTriangleCount = 1;
    cloth->DetectContinuousCollisions();
    EXPECT_NEAR(cloth->vertexRecords[3].earliestCollision.time, 0.3f, 1e-5f);

    // Both switches off: the records keep what the last detection left.
    cloth->selfCollisionTriangleVertex = false;
    cloth->selfCollisionEdgeEdge = false;
    cloth->positions = cloth->previousPositions;
    cloth->DetectContinuousCollisions();
    EXPECT_NEAR(cloth->vertexRecords[3].earliestCollision.time, 0.3f, 1e-5f);
}

TEST(ContinuousCollision, PointRestingInThePlaneIsFoundAtTheStart)
{
    std::unique_ptr<DeforSartor> cloth = TwoFallingCorners(0.3f, 0.6f);
    cloth->positions[3] = cloth->previousPositions[3] = Vector3(8, 0, 8);
    cloth->positions[3].x += 0.5f; // sliding in the plane, inside the triangle
    cloth->DetectContinuousCollisions();
    EXPECT_EQ(cloth->vertexRecords[3].earliestCollision.time, 0.0f);
    EXPECT_EQ(cloth->triangleRecords[0].earliestCollision.vertex, 3u);
}

TEST(ContinuousCollision, OnlyTheLowerEdgeHoldsAnEdgeContact)
{
    std::unique_ptr<DeforSartor> cloth = CrossingEdges();
    cloth->DetectContinuousCollisions();
    // Edges 0-1 (0) and 3-4 (3).
    const EdgeEdgeCollision& hit = cloth->edgeRecords[0].earliestCollision;
    ASSERT_NEAR(hit.time, 0.5f, 1e-5f);
    EXPECT_EQ(hit.otherEdge, 3u);
    EXPECT_NEAR(hit.edgeParameter, 4.5f / 8.0f, 1e-5f);
    EXPECT_NEAR(hit.otherParameter, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f); // toward where edge 0 came from
    EXPECT_FALSE(hit.handled);
    for (uint32_t e = 1; e < cloth->edgeCount; ++e)
        EXPECT_EQ(cloth->edgeRecords[e].earliestCollision.time, kNoCollisionTime) << e;
}

TEST(ContinuousCollision, EdgeContactsYieldToTheLastVertexCrossings)
{
    // With only the edge-edge switch on, the vertex times are those of the
    // last vertex-triangle detection: an earlier one of an end hides the
    // edge crossing.
    const struct {
        float vertexTime;
        bool found;
    } cases[] = {{kNoCollisionTime, true}, {0.6f, true}, {0.4f, false}};
    for (const auto& c : cases) {
        std::unique_ptr<DeforSartor> cloth = CrossingEdges();
        cloth->vertexRecords[1].earliestCollision.time = c.vertexTime;
        cloth->DetectContinuousCollisions();
        EXPECT_EQ(cloth->vertexRecords[1].earliestCollision.time, c.vertexTime);
        EXPECT_EQ(cloth->edgeRecords[0].earliestCollision.time <= 1.0f, c.found) << c.vertexTime;
    }
}

// Crossings a hair inside an edge or an end, also of a point or an edge that
// starts beyond one and ends within: the search turns pairs away before the
// root search only when they stay apart for the whole step.
TEST(ContinuousCollision, CrossingsJustInsideAnEdgeAreFound)
{
    // Triangle 0 lies at y = 0 with edges along x = 0, z = 0 and x + z = 40;
    // vertex 3 falls from 1 above (x, z) = start to 1 below end, meeting the
    // plane halfway.
    const struct {
        float startX, startZ, endX, endZ;
        bool found;
    } points[] = {
        {10, 0.002f, 10, 0.002f, true},     {10, -0.01f, 10, -0.01f, false},
        {0.002f, 10, 0.002f, 10, true},     {20, 19.998f, 20, 19.998f, true},
        {20, 20.01f, 20, 20.01f, false},    {10, -5, 10, 5.004f, true},
        {10, 5, 10, -5.004f, false},        {-6, 10, 6.004f, 10, true},
    };
    for (const auto& c : points) {
        Sheets s;
        s.positions = {{0, 0, 0}, {0, 0, 40}, {40, 0, 0}, {0, 0, 0}, {0, 30, 0}, {1, 30, 0}};
        s.indices = {0, 1, 2, 3, 4, 5};
        auto cloth = std::make_unique<DeforSartor>();
        s.SetUp(*cloth);
        cloth->previousPositions[3] = Vector3(c.startX, 1, c.startZ);
        cloth->positions[3] = Vector3(c.endX, -1, c.endZ);
        for (uint32_t v : {4u, 5u}) cloth->previousPositions[v] = cloth->positions[v];
        CollisionScenes::AllocateSweptGrids(*cloth, false);
        cloth->selfCollisionEdgeEdge = false;
        cloth->DetectContinuousCollisions();
        const VertexTriangleCollision& hit = cloth->vertexRecords[3].earliestCollision;
        EXPECT_EQ(hit.time <= 1.0f, c.found) << c.startX << ", " << c.startZ << " to " << c.endX
                                             << ", " << c.endZ;
        if (c.found) {
            EXPECT_EQ(hit.triangle, 0u);
            EXPECT_NEAR(hit.time, 0.5f, 1e-5f);
        }
    }

    // Edge 0-1 along x at z = 0 falls from y = 1 to -1, sliding along x,
    // through edge 3-4 along z at x = 0.5, y = 0, whose triangle leans away
    // so that its other edges meet nothing.
    const struct {
        float fromX, toX, slide, nearZ, farZ;
        bool found;
    } edges[] = {
        {-4, 0.502f, 0, -4, 4, true},  {-4, 0.49f, 0, -4, 4, false},
        {-4, 4, 0, -8, 0.002f, true},  {-4, 4, 0, -8, -0.01f, false},
        {-9, -4.498f, 10, -4, 4, true}, {5.52f, 9.99f, -10, -4, 4, false},
    };
    for (const auto& c : edges) {
        Sheets s;
        s.positions = {{c.fromX, 1, 0},       {c.toX, 1, 0},         {c.fromX, 1, -30},
                       {0.5f, 0, c.nearZ},    {0.5f, 0, c.farZ},     {20, 20, 0}};
        s.indices = {0, 1, 2, 3, 4, 5};
        auto cloth = std::make_unique<DeforSartor>();
        s.SetUp(*cloth);
        for (uint32_t v : {0u, 1u, 2u}) cloth->positions[v] += Vector3(c.slide, -2, 0);
        CollisionScenes::AllocateSweptGrids(*cloth, false);
        cloth->selfCollisionTriangleVertex = false;
        cloth->DetectContinuousCollisions();
        const EdgeEdgeCollision& hit = cloth->edgeRecords[0].earliestCollision;
        EXPECT_EQ(hit.time <= 1.0f, c.found)
            << c.fromX << " to " << c.toX << " sliding " << c.slide << ", z " << c.nearZ
            << " to " << c.farZ;
        if (c.found) {
            EXPECT_EQ(hit.otherEdge, 3u);
            EXPECT_NEAR(hit.time, 0.5f, 1e-5f);
        }
    }
}
