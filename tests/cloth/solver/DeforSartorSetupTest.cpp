#include "cloth/solver/DeforSartor.h"

#include "SolverFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <omp.h>

using namespace Sartorine;

using VstTest::TwoPatterns;

TEST(DeforSartorSetup, NewSolverIsEmptyAndReleasesTwice)
{
    DeforSartor s;
    EXPECT_EQ(s.solverThreadBufferCount, -1);
    EXPECT_EQ(s.springCount, 0u);
    EXPECT_EQ(s.dynamicSpringCount, 0u);
    EXPECT_TRUE(s.triangles.empty());
    EXPECT_TRUE(s.masses.empty());
    s.ReleaseSimulationData();
    s.ReleaseSimulationData();
    EXPECT_TRUE(s.springs.empty());
    // Steps and resets on an empty solver change nothing and do not crash.
    s.ResetMotion();
    s.ReleaseSolidAttachments();
    s.AttachVertexToSolid(nullptr, 0, 0, Vector3(1, 0, 0));
}

TEST(DeforSartorSetup, PropertyDefaults)
{
    const DeforSartorProperties p;
    EXPECT_FLOAT_EQ(p.timeStep, 1.0f / 30.0f);
    EXPECT_EQ(p.lineValue2, 500000.0f);
    EXPECT_EQ(p.lineValue7, 300.0f);
    EXPECT_EQ(p.collisionPassCount, 1);
    const bool flags[8] = {p.proximityVertexTriangle,       p.proximityEdgeEdge,
                           p.intersectionResolution,        p.intersectionRecheck,
                           p.selfCollisionTriangleVertex,   p.selfCollisionEdgeEdge,
                           p.avatarCollisionTriangleVertex, p.avatarCollisionVertexTriangle};
    const bool expected[8] = {true, true, true, false, true, true, true, false};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(flags[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(p.wind.direction.x, 0.7071068f);
    EXPECT_FLOAT_EQ(p.wind.currentDirection.z, -0.7071068f);

    // Init keeps the wind; CopyFrom takes it.
    DeforSartorProperties q;
    q.cgIterationCount = 7;
    q.wind.strength = 5.0f;
    q.Init();
    EXPECT_EQ(q.cgIterationCount, 50);
    EXPECT_EQ(q.wind.strength, 5.0f);
    DeforSartorProperties r;
    r.CopyFrom(q);
    EXPECT_EQ(r.wind.strength, 5.0f);
}

TEST(DeforSartorSetup, SpringTableLayoutAndValues)
{
    TwoPatterns f;
    auto in = f.Input();
    DeforSartor s;
    s.Setup(in);

    // Edge slots (edges 0..7; 8 and 9 touch the non-cloth vertex), the wing
    // slot, the seam, the layered seam.
    struct Row { int kind; uint32_t a, b; float stiffness, rest; };
    const float diagonal = std::sqrt(200.0f);
    const Row rows[] = {{0, 0, 1, 100000, 10},       {0, 1, 2, 100000, 10},
                        {0, 0, 2, 100000, diagonal}, {0, 2, 3, 100000, 10},
                        {0, 0, 3, 100000, 10},       {0, 4, 5, 100000, 10},
                        {0, 5, 6, 100000, diagonal}, {0, 4, 6, 100000, 10},
                        {2, 1, 3, 100000, diagonal}, {3, 1, 4, 500000, 10},
                        {5, 2, 6, 500000, 10}};
    ASSERT_EQ(s.springCount, 11u);
    for (uint32_t e = 0; e < 11; ++e) {
        const DeforSartorSpring& sp = s.springs[e];
        EXPECT_EQ(sp.kind, rows[e].kind) << e;
        EXPECT_EQ(sp.vertexA, rows[e].a) << e;
        EXPECT_EQ(sp.vertexB, rows[e].b) << e;
        EXPECT_EQ(sp.stiffness, rows[e].stiffness) << e;
        EXPECT_FLOAT_EQ(sp.damping, 0.0001f) << e;
        EXPECT_FLOAT_EQ(sp.restLength, rows[e].rest) << e;
    }
    // Edge springs of the triangles, and the wing's slots.
    const uint32_t edgeSprings[3][3] = {{0, 1, 2}, {2, 3, 4}, {5, 6, 7}};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s.triangles[t].edgeSprings[k], edgeSprings[t][k]);
    const int32_t slots[6] = {0, 1, 2, 4, 3, 8};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s.bendingWings[0].springSlots[k], slots[k]) << k;

    // Constraint kinds: cloth free, the rest fixed.
    for (uint32_t v = 0; v < 8; ++v) EXPECT_EQ(s.constraintKinds[v], v < 7 ? 0 : 12) << v;
    // Masses: a third of each triangle's mass per corner.
    const float m = 0.0003f * 0.33333334f * 50.0f;
    EXPECT_FLOAT_EQ(s.masses[0], 2 * m);
    EXPECT_FLOAT_EQ(s.masses[1], m);
    EXPECT_FLOAT_EQ(s.masses[7], m); // the non-cloth triangle has mass too
}

TEST(DeforSartorSetup, TackSlotsShareOneEntryPerVertexPair)
{
    TwoPatterns f;
    auto in = f.Input();
    DeforSartor s;
    s.Setup(in);
    // Triangles (0, 1, 2) and (0, 2, 3): pairs 0-0 and 2-2 have no slot;
    // 0-2 and 2-0 share one entry, and the reversed tack reuses all of them.
    const TackSpring& t = s.tackSprings[0];
    EXPECT_EQ(t.springSlots[0], -1);
    EXPECT_EQ(t.springSlots[7], -1);
    EXPECT_EQ(t.springSlots[1], t.springSlots[6]);
    EXPECT_EQ(s.dynamicSpringCount, 6u); // 0-2, 0-3, 0-1, 1-2, 1-3, 2-3
    EXPECT_EQ(s.permanentDynamicSpringCount, 6u);
    const TackSpring& r = s.tackSprings[1];
    for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m) EXPECT_EQ(r.springSlots[3 * m + k], t.springSlots[3 * k + m]);
    for (uint32_t i = 0; i < s.dynamicSpringCount; ++i) {
        const DeforSartorSpring& d = s.dynamicSprings[i];
        EXPECT_EQ(d.kind, 4);
        EXPECT_LT(d.vertexA, d.vertexB); // the smaller end first
    }
}

TEST(DeforSartorSetup, DegenerateRestTriangles)
{
    struct Case { const char* name; Vector3 a, b, c; bool degenerate; };
    const Case cases[] = {
        {"regular", {0, 0, 1}, {10, 0, 1}, {0, 10, 1}, false},
        {"clockwise", {0, 0, 1}, {0, 10, 1}, {10, 0, 1}, true},
        {"short edge", {0, 0, 1}, {0.09f, 0, 1}, {0.05f, 10, 1}, true},
        {"low over an edge", {0, 0, 1}, {10, 0, 1}, {5, 0.09f, 1}, true},
        {"tiny area", {0, 0, 1}, {0.1f, 0, 1}, {0, 0.099f, 1}, true},
        {"just high enough", {0, 0, 1}, {10, 0, 1}, {5, 0.2f, 1}, false},
    };
    for (const Case& c : cases) {
        const Vector3 rest[3] = {c.a, c.b, c.c};
        const Vector3 pos[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
        const uint32_t tri[3] = {0, 1, 2};
        const float grain[3] = {0, 0, 0};
        DeforSartor::SetupInput in;
        in.clothVertexCount = in.vertexCount = in.restVertexCount = 3;
        in.positions = pos;
        in.restPositions = rest;
        in.clothTriangleCount = in.triangleCount = 1;
        in.triangles = in.restTriangles = tri;
        in.restGrainAngles = grain;
        DeforSartor s;
        s.Setup(in);
        EXPECT_EQ(s.triangles[0].restArea == 0.0f, c.degenerate) << c.name;
        if (c.degenerate) {
            EXPECT_EQ(s.masses[0], 1.0f) << c.name; // no mass: the floor
        }
    }
}

TEST(DeforSartorSetup, MaterialFrameFollowsTheGrain)
{
    // F u and F v of the rest triangle itself are the grain-rotated axes.
    const float p0[2] = {1, 2}, p1[2] = {11, 3}, p2[2] = {4, 12};
    for (float angle : {0.0f, 30.0f, 90.0f, -45.0f}) {
        DeforSartorTriangle t;
        t.SetMaterialFrame(p0, p1, p2, angle);
        const float* f = t.materialFrame;
        const float e1[2] = {p1[0] - p0[0], p1[1] - p0[1]}, e2[2] = {p2[0] - p0[0], p2[1] - p0[1]};
        const float ux = e1[0] * f[0] + e2[0] * f[1], uy = e1[1] * f[0] + e2[1] * f[1];
        const float vx = e1[0] * f[2] + e2[0] * f[3], vy = e1[1] * f[2] + e2[1] * f[3];
        const float a = angle * 3.14159265f / 180.0f;
        EXPECT_NEAR(ux, std::cos(a), 1e-5f) << angle;
        EXPECT_NEAR(uy, std::sin(a), 1e-5f) << angle;
        EXPECT_NEAR(vx, -std::sin(a), 1e-5f) << angle;
        EXPECT_NEAR(vy, std::cos(a), 1e-5f) << angle;
    }
}

TEST(DeforSartorSetup, WingWeightsAndBlend)
{
    TwoPatterns f;
    auto in = f.Input(false);
    DeforSartor s;
    s.Setup(in);
    // Worked by hand for two right triangles of area 50 over a diagonal of
    // 14.142: S = 4, h0 = h1 = 3.5355, p0 = p1 = -0.04, q0 = q1 = 0.04.
    const BendingWing& w = s.bendingWings[0];
    const float fw[6] = {-1.1313709f, -1.1313709f, 0.5656854f, 0.5656854f, 0.5656854f, 0.5656854f};
    const float bw[6] = {0.16f, 0.16f, -0.08f, -0.08f, 0.16f, 0.16f};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(w.forceWeights[k], fw[k], 1e-5f) << k;
        EXPECT_NEAR(w.blockWeights[k], bw[k], 1e-5f) << k;
    }
    EXPECT_NEAR(w.spareWeight, -0.16f, 1e-6f);
    EXPECT_FLOAT_EQ(w.weftBlend, 0.5f); // the diagonal hinge

    // Along the weft the blend is 0, across it 1.
    BendingWing g;
    s.ComputeBendingBlend(g, f.rest.data(), 0, 1, 0.0f);
    EXPECT_EQ(g.weftBlend, 0.0f);
    s.ComputeBendingBlend(g, f.rest.data(), 0, 3, 0.0f);
    EXPECT_EQ(g.weftBlend, 1.0f);
    s.ComputeBendingBlend(g, f.rest.data(), 0, 2, 45.0f);
    EXPECT_NEAR(g.weftBlend, 0.0f, 1e-6f);
    s.ComputeBendingBlend(g, f.rest.data(), 0, 0, 0.0f);
    EXPECT_EQ(g.weftBlend, 1.0f);

    // UpdateBendingBlends reads the new grain.
    std::vector<float> grain(8, 45.0f);
    s.UpdateBendingBlends(f.rest.data(), f.triangles.data(), grain.data());
    EXPECT_NEAR(s.bendingWings[0].weftBlend, 0.0f, 1e-6f);
}

TEST(DeforSartorSetup, WingWeightsUnderFlipAndDegeneracy)
{
    // An uneven second triangle (area 60): with flipSecondNormal its hinge
    // corners E and F exchange roles, which exchanges the hinge weights of
    // nB: p1 = -0.0222 and q1 = 0.0333 instead of -0.0333 and 0.0222.
    float weights[2][6];
    for (int flip = 0; flip < 2; ++flip) {
        TwoPatterns f;
        f.rest[3] = Vector3(-2, 10, 1);
        auto in = f.Input(false);
        in.bendingWings[0].flipSecondNormal = flip != 0;
        DeforSartor s;
        s.Setup(in);
        for (int k = 0; k < 6; ++k) weights[flip][k] = s.bendingWings[0].forceWeights[k];
    }
    const float S = 200.0f / 120.0f + 2.0f, h1 = 60.0f / std::sqrt(200.0f);
    EXPECT_NEAR(weights[0][3], -h1 * S * (-1.0f / 30.0f), 1e-5f);
    EXPECT_NEAR(weights[0][5], h1 * S * (1.0f / 45.0f), 1e-5f);
    EXPECT_NEAR(weights[1][3], -h1 * S * (-1.0f / 45.0f), 1e-5f);
    EXPECT_NEAR(weights[1][5], h1 * S * (1.0f / 30.0f), 1e-5f);
    EXPECT_EQ(weights[0][0], weights[1][0]); // triangle 0 is not affected

    // A wing over a degenerate triangle carries no weights.
    TwoPatterns g;
    g.rest[3] = Vector3(5, 5.05f, 1); // triangle 1 becomes a sliver
    auto in2 = g.Input(false);
    DeforSartor d;
    d.Setup(in2);
    EXPECT_EQ(d.triangles[1].restArea, 0.0f);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(d.bendingWings[0].forceWeights[k], 0.0f);
        EXPECT_EQ(d.bendingWings[0].blockWeights[k], 0.0f);
    }
    EXPECT_EQ(d.bendingWings[0].spareWeight, 0.0f);
}

TEST(DeforSartorSetup, CollisionGroupsFromTheLayerOrder)
{
    TwoPatterns f;
    auto in = f.Input(false);
    DeforSartor s;
    s.Setup(in);
    const std::vector<uint32_t> counts = {2, 1};
    const std::map<std::pair<int32_t, int32_t>, int32_t> map = {
        {{0, 0}, 0}, {{0, 1}, 1}, {{1, 0}, 2}};
    struct Case { DeforSartor::LayerOrder order; int32_t groups[3]; };
    const Case cases[] = {
        {{{0, {1, true}}}, {0, 0, 1}},
        {{{0, {2, false}}}, {0, 0, -1}}, // pattern 1 is absent from the order
        {{}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        s.SetCollisionGroups(c.order, counts, map);
        EXPECT_EQ(s.layerOrder, c.order);
        for (int t = 0; t < 3; ++t) EXPECT_EQ(s.triangleRecords[t].groupId, c.groups[t]) << t;
        EXPECT_EQ(s.triangleRecords[3].groupId, -1); // not in the map
    }
    s.SetCollisionGroups(s.layerOrder, counts, map); // its own map
    EXPECT_TRUE(s.layerOrder.empty());
}

TEST(DeforSartorSetup, DynamicSpringsGrowByChunks)
{
    VstTest::Sheet sheet(2, 2, 10.0f);
    auto in = sheet.Input();
    DeforSartor s;
    s.Setup(in);
    ASSERT_EQ(s.dynamicSprings.size(), 5000u);
    for (uint32_t count : {0u, 4999u}) {
        s.dynamicSpringCount = count;
        s.GrowDynamicSprings();
        EXPECT_EQ(s.dynamicSprings.size(), 5000u) << count;
    }
    s.dynamicSprings[4999].restLength = 3.0f;
    s.dynamicSpringCount = 5000;
    s.GrowDynamicSprings();
    EXPECT_EQ(s.dynamicSprings.size(), 10000u);
    EXPECT_EQ(s.dynamicSprings[4999].restLength, 3.0f);

    // Adding to an existing pair: directional blocks gain l^2 n n^T, or
    // (l - m) n n^T where that is more, m the lighter end's mass (a crossing
    // is pushed out by its depth a step at most).
    s.dynamicSpringCount = 0;
    s.ClearDynamicSpringLookup();
    s.timeStep = 1.0f;
    const int32_t first = s.AddDynamicSpring(3, 1, 1.0f, Vector3(0, 1, 0), 2.0f, true, 0.0f);
    const int32_t again = s.AddDynamicSpring(1, 3, 3.0f, Vector3(0, 1, 0), 9.0f, true, 0.0f);
    EXPECT_EQ(first, again);
    const float l1 = 0.4444444f, l3 = 3 * 0.4444444f;
    const float m = std::min(s.masses[1], s.masses[3]);
    ASSERT_GT(l1 - m, l1 * l1);
    EXPECT_FLOAT_EQ(s.systemMatrix.dynamicValues[first].yy, l1 - m + l3 * l3);
    EXPECT_EQ(s.dynamicSprings[first].vertexA, 1u);
    EXPECT_EQ(s.dynamicSprings[first].stiffness, 1.0f);
    EXPECT_EQ(s.dynamicSprings[first].restLength, 2.0f);
    // A plain block: (l - m) n n^T + m I.
    const int32_t plain = s.AddDynamicSpring(0, 4, 1.0f, Vector3(1, 0, 0), 0.0f, false, 0.25f);
    EXPECT_FLOAT_EQ(s.systemMatrix.dynamicValues[plain].xx, l1);
    EXPECT_FLOAT_EQ(s.systemMatrix.dynamicValues[plain].yy, 0.25f * l1);
}

TEST(DeforSartorSetup, ThreadCountSettingSizesTheBuffers)
{
    const int saved = omp_get_max_threads();
    VstTest::Sheet sheet(2, 2, 10.0f);
    auto in = sheet.Input();
    DeforSartor s;
    s.Setup(in);
    omp_set_num_threads(3);
    s.ReleaseCollisionBuffers();
    EXPECT_EQ(s.solverThreadBufferCount, 3);
    omp_set_num_threads(saved);
}
