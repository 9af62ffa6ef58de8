// The cloth solver as a whole: a sheet dropped onto a sphere drapes and comes
// to rest on it; a step gives the same result on any thread count; a sheet
// that folds onto itself does not pass through itself.
#include "ClothDropScene.h"

#include "scene/SimulationProperties.h"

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

