#include "cloth/solver/DeforSartor.h"

#include "SolverFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

using VstTest::TwoPatterns;

namespace {

// The two patterns with pattern 0 in front of pattern 1 (flag true: on the
// side of its normals).
struct LayeredPatterns : ::testing::Test {
    TwoPatterns f;
    DeforSartor s;
    const std::vector<uint32_t> counts = {2, 1};
    const std::map<std::pair<int32_t, int32_t>, int32_t> map = {
        {{0, 0}, 0}, {{0, 1}, 1}, {{1, 0}, 2}};

    void SetUp() override
    {
        auto in = f.Input(false);
        s.Setup(in);
        s.SetCollisionGroups({{0, {1, true}}}, counts, map);
        s.ComputeNormals();
        s.rightHandSide.assign(s.vertexCount, Vector3());
    }
    Vector3 Sum() const
    {
        Vector3 sum;
        for (const Vector3& b : s.rightHandSide) sum += b;
        return sum;
    }
};

} // namespace

TEST_F(LayeredPatterns, GroupListsFollowTheTriangles)
{
    // Vertex 0 and 2 lie in both triangles of pattern 0, 4 in pattern 1's;
    // vertex 7 and triangle 3 carry no group.
    EXPECT_EQ(s.vertexRecords[0].groupIds, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(s.vertexRecords[1].groupIds, (std::vector<uint32_t>{0}));
    EXPECT_EQ(s.vertexRecords[4].groupIds, (std::vector<uint32_t>{1}));
    EXPECT_TRUE(s.vertexRecords[7].groupIds.empty());
    const uint32_t diagonal = s.triangleRecords[0].edges[2]; // 2-0, shared by 0 and 1
    EXPECT_EQ(s.edgeRecords[diagonal].groupIds, (std::vector<uint32_t>{0, 0}));
    s.SetCollisionGroups({}, counts, map);
    for (const InteractiveVertex& v : s.vertexRecords) EXPECT_TRUE(v.groupIds.empty());
    for (const InteractiveEdge& e : s.edgeRecords) EXPECT_TRUE(e.groupIds.empty());
}

TEST_F(LayeredPatterns, LookupsNameTheSideAndTheOutside)
{
    const Vector3 up = s.faceNormals[0];
    ASSERT_GT(std::fabs(up.z), 0.99f);
    int side = -1;
    Vector3 d;
    // Found for the first primitive: its own normal, as the flag says.
    ASSERT_TRUE(s.FindVertexTriangleLayerSide(0, 2, side, d));
    EXPECT_EQ(side, 1);
    EXPECT_GT(d.Dot(up), 0.99f);
    // Found for the second: the triangle's normal.
    ASSERT_TRUE(s.FindVertexTriangleLayerSide(4, 0, side, d));
    EXPECT_EQ(side, 0);
    EXPECT_GT(d.Dot(up), 0.99f);
    ASSERT_TRUE(s.FindEdgeTriangleLayerSide(s.triangleRecords[2].edges[0], 0, side, d));
    EXPECT_EQ(side, 0);
    ASSERT_TRUE(s.FindEdgeEdgeLayerSide(s.triangleRecords[0].edges[0],
                                        s.triangleRecords[2].edges[0], side, d));
    EXPECT_EQ(side, 1);
    ASSERT_TRUE(s.FindVertexVertexLayerSide(2, 6, side, d));
    EXPECT_EQ(side, 1);
    // A flag false turns the direction; one group has no relation with itself.
    s.SetCollisionGroups({{0, {1, false}}}, counts, map);
    ASSERT_TRUE(s.FindVertexTriangleLayerSide(0, 2, side, d));
    EXPECT_LT(d.Dot(up), -0.99f);
    EXPECT_FALSE(s.FindVertexTriangleLayerSide(0, 1, side, d));
    // Nearly perpendicular normals relate nothing, except vertex to vertex.
    s.vertexNormals[0] = Vector3(1, 0, 0);
    EXPECT_FALSE(s.FindVertexTriangleLayerSide(0, 2, side, d));
    s.vertexNormals[2] = Vector3(1, 0, 0);
    EXPECT_TRUE(s.FindVertexVertexLayerSide(2, 6, side, d));
}

TEST_F(LayeredPatterns, ProximityForcesBalanceAndAddSprings)
{
    // Vertex 5 (pattern 1) 1 mm above the middle of triangle 0: within the
    // 3 mm of both half thicknesses. Without a layer decision, or with
    // pattern 0 facing the vertex, it is pulled out along the normal to the
    // thickness; with pattern 0 turned away (flag false) the vertex belongs
    // behind it and is pushed back through by a fixed part of the thickness.
    VertexTriangleProximity p;
    p.triangle = 0;
    p.weights[0] = p.weights[1] = p.weights[2] = 1.0f / 3;
    p.distance = 1.0f;
    p.normal = Vector3(0, 0, 1);
    s.SetVertexProximities(5, {p});
    struct Case { bool layered; bool flag; float along; };
    const float S = 2.0f * s.triangles[0].restArea * 2.0f * s.triangles[0].stretchWeft *
                    s.avoidanceStiffness;
    const Case cases[] = {{false, false, 2.0f * S}, {true, true, 2.0f * S}, {true, false, -0.9f * S}};
    for (const Case& c : cases) {
        s.layerBasedCollision = c.layered;
        s.SetCollisionGroups({{0, {1, c.flag}}}, counts, map);
        s.rightHandSide.assign(s.vertexCount, Vector3());
        s.dynamicSpringCount = s.permanentDynamicSpringCount;
        s.ClearDynamicSpringLookup();
        s.AddProximityForces();
        EXPECT_NEAR(s.rightHandSide[5].z, c.along, 1e-3f * S) << c.layered;
        EXPECT_NEAR(Sum().Length(), 0.0f, 1e-3f * S);
        EXPECT_EQ(s.dynamicSpringCount, s.permanentDynamicSpringCount + 3);
    }
    // An inactive pair does nothing.
    s.vertexRecords[5].proximities[0].active = false;
    s.rightHandSide.assign(s.vertexCount, Vector3());
    s.AddProximityForces();
    EXPECT_EQ(Sum().Length(), 0.0f);
    EXPECT_EQ(s.rightHandSide[5].Length(), 0.0f);
}

TEST_F(LayeredPatterns, IntersectionForcesCountTheIntersectedSteps)
{
    // Edge 4-5 pierces triangle 0; the path pulls it along its direction
    // and the triangle the other way.
    TriangleEdgeIntersection r;
    r.edge = s.triangleRecords[2].edges[0];
    r.weights[0] = r.weights[1] = r.weights[2] = 1.0f / 3;
    r.edgeParameter = 0.5f;
    r.direction = Vector3(0, 0, 1);
    r.weight = 1.0f;
    s.SetTriangleIntersections(0, {r});
    s.intersectionPaths.assign(1, IntersectionPath());
    s.SetPathItems(0, {{0u, 0u}});
    s.layerBasedCollision = false;
    s.AddIntersectionForces(1);
    EXPECT_GT(s.rightHandSide[4].z, 0.0f);
    EXPECT_LT(s.rightHandSide[0].z, 0.0f);
    EXPECT_NEAR(Sum().Length(), 0.0f, 1e-3f * s.rightHandSide[4].Length());
    s.AddIntersectionForces(1);
    EXPECT_EQ(s.triangleRecords[0].intersectionSteps, 3u);
    EXPECT_EQ(s.triangleRecords[1].intersectionSteps, 1u);
    // The third step pulls harder; a skipped path not at all.
    const float second = s.rightHandSide[4].z;
    s.rightHandSide.assign(s.vertexCount, Vector3());
    s.AddIntersectionForces(1);
    EXPECT_GT(s.rightHandSide[4].z * 2.0f, second * 1.4f);
    s.intersectionPaths[0].skip = true;
    s.rightHandSide.assign(s.vertexCount, Vector3());
    s.AddIntersectionForces(1);
    EXPECT_EQ(s.rightHandSide[4].Length(), 0.0f);
    s.SetTriangleIntersections(0, {});
    s.AddIntersectionForces(1);
    EXPECT_EQ(s.triangleRecords[0].intersectionSteps, 1u);
}

TEST_F(LayeredPatterns, RemovedColliderEmptiesTheTrianglesContacts)
{
    Mesh collider, other;
    s.vertices[1].solid = &collider;
    s.triangles[0].touchesCollider = s.triangles[2].touchesCollider = true;
    TriangleSolidVertexCollision c;
    c.collider = &collider;
    s.triangleRecords[0].solidContacts = {c};
    s.triangleRecords[2].solidContacts = {c};
    s.colliders = {&collider, &other};
    s.RemoveCollider(&collider);
    EXPECT_TRUE(s.triangleRecords[0].solidContacts.empty());
    EXPECT_FALSE(s.triangles[0].touchesCollider);
    // No corner of triangle 2 touched it through its record.
    EXPECT_EQ(s.triangleRecords[2].solidContacts.size(), 1u);
    EXPECT_EQ(s.colliders, std::vector<Mesh*>{&other});
}
