// The cloth solver as a whole: a sheet dropped onto a sphere drapes and comes
// to rest on it; a step gives the same result on any thread count; a sheet
// that folds onto itself does not pass through itself.
#include "ClothDropScene.h"

#include "core/GroundTriangle.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>

using namespace Sartorine;
using VstTest::ClothDropScene;

namespace {

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Restores the OpenMP thread count the test changes.
struct ThreadCount : ::testing::Test {
    int saved = omp_get_max_threads();
    void TearDown() override { omp_set_num_threads(saved); }
};

} // namespace

TEST(ClothDrop, SheetDrapesAndComesToRestOnTheSphere)
{
    ClothDropScene scene(50, 1.0f / 30.0f, true);
    DeforSartor& c = scene.cloth;
    ASSERT_EQ(c.colliders.size(), 1u);
    // Free fall through 500 mm, less the half thickness and skin offset.
    const float landing = std::sqrt(2.0f * 9800.0f * 500.0f);
    const int steps = 120; // 4 s
    const int tail = 10;
    double tailSpeed = 0.0;
    for (int k = 0; k < steps; ++k) {
        c.Step(2);
        if (k >= steps - tail) {
            double sum = 0.0;
            for (uint32_t v = 0; v < c.vertexCount; ++v) sum += c.velocities[v].Length();
            tailSpeed += sum / c.vertexCount / tail;
        }
    }
    for (uint32_t v = 0; v < c.vertexCount; ++v) {
        ASSERT_TRUE(Finite(c.positions[v]) && Finite(c.velocities[v])) << v;
        // The sphere's polygons lie inside it by less than 0.4 mm; the skin
        // offset (3) and the cloth's half thickness (1.5) keep the cloth out.
        EXPECT_GE(c.positions[v].Length(), ClothDropScene::kRadius) << v;
    }
    EXPECT_LT(tailSpeed, 0.01 * landing);
    // The centre rests on the top: the radius plus offset and thickness,
    // with room for the cloth's own sag and stretch.
    const float top = c.positions[scene.CentreVertex()].y;
    EXPECT_GT(top, 300.0f);
    EXPECT_LT(top, 320.0f);
    for (int k = 0; k < 4; ++k) EXPECT_LT(c.positions[scene.Corner(k)].y, 0.0f) << k;
}

TEST_F(ThreadCount, OneAndEightThreadsGiveTheSameStep)
{
    // Every sum is taken in a fixed order and every contact list is filled
    // in one-thread order, so the results agree bit for bit.
    for (bool self : {false, true}) {
        std::vector<Vector3> positions[2], velocities[2];
        const int counts[2] = {1, 8};
        for (int k = 0; k < 2; ++k) {
            omp_set_num_threads(counts[k]);
            ClothDropScene scene(50, 1.0f / 30.0f, self);
            // Far enough into the fall that the cloth meets the sphere.
            for (int s = 0; s < 12; ++s) scene.cloth.Step(2);
            positions[k] = scene.cloth.positions;
            velocities[k] = scene.cloth.velocities;
        }
        EXPECT_EQ(positions[0], positions[1]) << self;
        EXPECT_EQ(velocities[0], velocities[1]) << self;
    }
}


namespace {

// Edges that pass through a triangle they do not touch, by brute force.
int CountPiercingEdges(const DeforSartor& c)
{
    int count = 0;
    for (uint32_t e = 0; e < c.edgeCount; ++e) {
        const uint32_t a = c.edgeRecords[e].vertex0, b = c.edgeRecords[e].vertex1;
        for (uint32_t t = 0; t < c.triangleCount; ++t) {
            const uint32_t* k = &c.indices[3 * t];
            if (k[0] == a || k[1] == a || k[2] == a || k[0] == b || k[1] == b || k[2] == b)
                continue;
            Vector3 n = (c.positions[k[1]] - c.positions[k[0]]).Cross(c.positions[k[2]] - c.positions[k[0]]);
            NormalizeVec3(n);
            Vector3 r;
            if (SegmentTriangleIntersection(c.positions[k[0]], c.positions[k[1]], c.positions[k[2]],
                                            n, c.positions[a], c.positions[b], r))
                ++count;
        }
    }
    return count;
}

} // namespace

TEST(ClothDrop, SheetCollapsingOnTheGroundDoesNotPassThroughItself)
{
    // A 190 mm square sheet standing on its edge, 2 mm above the ground and
    // slightly bowed so that it buckles: it collapses into folds that lie
    // on each other (without the self-collision switches thousands of edges
    // end inside triangles).
    VstTest::Sheet sheet(19, 19, 10.0f);
    for (Vector3& p : sheet.positions) {
        const float bow = 3.0f * std::sin(p.y / 190.0f * 3.14159265f * 3.0f);
        p = Vector3(p.x, p.y + 2.0f, bow);
    }
    GroundTriangle ground;
    ground.height = 0.0f;
    auto in = sheet.Input();
    in.properties.Init();
    in.colliders = {&ground};
    DeforSartor c;
    c.Setup(in);
    ASSERT_TRUE(c.selfCollisionTriangleVertex && c.selfCollisionEdgeEdge);
    c.RebuildCollisionStructures(true);
    c.InitializeContactState();
    const float start = c.positions[sheet.positions.size() - 1].y;
    for (int k = 0; k < 60; ++k) {
        c.Step(2);
        if (k % 20 == 19) EXPECT_EQ(CountPiercingEdges(c), 0) << "step " << k;
    }
    // It did collapse: the top edge came down near the ground.
    EXPECT_LT(c.positions[sheet.positions.size() - 1].y, 0.5f * start);
    for (const Vector3& p : c.positions) EXPECT_GT(p.y, -0.5f);
}
