// The avatar skin as a moving collision body: its surface, skin velocities
// and swept grid through the steps of a sub-step.
#include "cloth/solver/SkinMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

void ExpectSkinNear(const Vector3& got, const Vector3& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// One triangle in the plane z = 0, facing +z, offset 3 above it.
class Skin : public ::testing::Test {
protected:
    Skin()
    {
        const Vector3 p[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
        const uint32_t i[3] = {0, 1, 2};
        skin.Initialize(3, p, 1, i);
    }
    // The owner's skinning: new positions, moved flag raised.
    void MoveBy(const Vector3& d)
    {
        for (Vector3& p : skin.positions) p += d;
        skin.moved = true;
    }
    // One sub-step of the scene step around the skinning.
    void SubStep(const Vector3& d, float dt)
    {
        skin.ClearMovedFlag();
        if (d != Vector3()) skin.moved = true; // the library marks a changed skin
        skin.SavePreviousPositions();
        if (d != Vector3()) MoveBy(d);
        skin.Advance(dt);
        skin.LatchMovedFlag();
    }
    SkinMesh skin;
};

TEST_F(Skin, InitialisedWithTheSurfaceAtTheSkinOffset)
{
    EXPECT_EQ(skin.skinOffset, 3.0f);
    ExpectSkinNear(skin.surfacePositions[1], {10, 0, 3});
    EXPECT_EQ(skin.triangleFlags, std::vector<int32_t>{1});
    // The collision records wait for their first use.
    EXPECT_TRUE(skin.CollisionDataPending());
    EXPECT_TRUE(skin.vertexRecords.empty());
    skin.EnsureCollisionData();
    EXPECT_FALSE(skin.CollisionDataPending());
    EXPECT_EQ(skin.vertexRecords[0].halfThickness, 0.0f);
    EXPECT_EQ(skin.edgeRecords[2].halfThickness, 0.0f);
    EXPECT_TRUE(skin.previousSurfacePositions.empty());
    EXPECT_FALSE(skin.built);
    // Before the first rebuild a step does nothing.
    MoveBy({0, 0, 1});
    skin.Advance(0.1f);
    ExpectSkinNear(skin.surfacePositions[1], {10, 0, 3});
}

TEST_F(Skin, RebuildStartsWithoutMotionAndOnlyOnceUnlessForced)
{
    skin.RebuildCollisionStructures(false);
    EXPECT_TRUE(skin.built);
    EXPECT_GT(skin.sweptGrid.CellCount(), 0u);
    EXPECT_EQ(skin.previousSurfacePositions, skin.surfacePositions);
    for (uint32_t v = 0; v < 3; ++v) EXPECT_EQ(skin.GetVertexDisplacement(v), Vector3());

    skin.positions[0] = Vector3(0, 0, 50);
    skin.RebuildCollisionStructures(false);
    ExpectSkinNear(skin.surfacePositions[0], {0, 0, 3});
    skin.RebuildCollisionStructures(true);
    ExpectSkinNear(skin.surfacePositions[0], {0, 0, 53});
}

TEST_F(Skin, MovingSkinSweepsAndAStoppedOneSettles)
{
    skin.RebuildCollisionStructures(true);
    SubStep({0, 0, 2}, 0.5f);
    ExpectSkinNear(skin.surfacePositions[0], {0, 0, 5});
    ExpectSkinNear(skin.previousSurfacePositions[0], {0, 0, 3});
    ExpectSkinNear(skin.velocities[0], {0, 0, 4});
    ExpectSkinNear(skin.GetCollisionPosition(0), {0, 0, 5});
    ExpectSkinNear(skin.GetVertexDisplacement(0), {0, 0, 2});
    EXPECT_TRUE(skin.movedLatched);

    // The sub-step after it stopped: zero velocity, no sweep left.
    SubStep({}, 0.5f);
    ExpectSkinNear(skin.velocities[0], {0, 0, 0});
    EXPECT_EQ(skin.previousSurfacePositions, skin.surfacePositions);
    EXPECT_FALSE(skin.movedLatched);

    // A skin that did not move keeps everything.
    skin.velocities[0] = Vector3(7, 7, 7);
    const std::vector<Vector3> surface = skin.surfacePositions;
    SubStep({}, 0.5f);
    EXPECT_EQ(skin.velocities[0], Vector3(7, 7, 7));
    EXPECT_EQ(skin.surfacePositions, surface);
}

TEST_F(Skin, TheGridHoldsTheSweptSurface)
{
    skin.RebuildCollisionStructures(true);
    SubStep({0, 0, 20}, 0.5f);
    const InteractiveTriangle& t = skin.triangleRecords[0];
    EXPECT_NEAR(t.boxMin.z, 3.0f - 0.1f, 1e-4f);
    EXPECT_NEAR(t.boxMax.z, 23.0f + 0.1f, 1e-4f);
    // Filed somewhere in the grid, and only positive triangles are filed.
    uint32_t filed = 0;
    for (uint32_t c = 0; c < skin.sweptGrid.CellCount(); ++c) filed += skin.sweptGrid.Count(c);
    EXPECT_GT(filed, 0u);
    skin.triangleFlags[0] = -1;
    skin.RebuildTriangleGrid();
    filed = 0;
    for (uint32_t c = 0; c < skin.sweptGrid.CellCount(); ++c) filed += skin.sweptGrid.Count(c);
    EXPECT_EQ(filed, 0u);
}

} // namespace

namespace {

// The swept tests' crossing search against a triangle that stays where it is.
bool CrossingFound(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p0,
                   const Vector3& p1)
{
    Vector3 result;
    return FindCrossing(a, b, c, a, b, c, p0, p1, result);
}

} // namespace

// The shortcut may only answer where the search finds nothing; it answers
// for paths that stay on one side, and leaves crossings, paths that start on
// the plane and values that are not finite to the search.
// The surface of an opened skin is made before its collision records, from
// the mesh's own lists of the faces around each vertex: it must be the
// records' surface to the bit, on creases (a box), past the 32 faces a
// vertex reads (a cone's apex of 40) and around a degenerate triangle.
TEST(SkinSurface, MadeBeforeTheRecordsIsTheRecordsSurface)
{
    struct Body {
        const char* name;
        std::vector<Vector3> p;
        std::vector<uint32_t> t;
    };
    std::vector<Body> bodies(2);
    bodies[0].name = "box";
    for (int k = 0; k < 8; ++k)
        bodies[0].p.emplace_back(k & 1 ? 40.0f : -40.0f, k & 2 ? 25.0f : -25.0f, k & 4 ? 10.0f : -10.0f);
    const uint32_t faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) bodies[0].t.insert(bodies[0].t.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    bodies[1].name = "cone";
    const int segments = 40;
    bodies[1].p.emplace_back(0.0f, 0.0f, 30.0f);
    for (int s = 0; s < segments; ++s) {
        const double a = 2.0 * M_PI * s / segments;
        // Uneven radii, so the apex's faces are not alike.
        const double r = 20.0 + 5.0 * std::sin(3.0 * a);
        bodies[1].p.emplace_back(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f);
    }
    for (int s = 0; s < segments; ++s)
        bodies[1].t.insert(bodies[1].t.end(), {0u, uint32_t(1 + s), uint32_t(1 + (s + 1) % segments)});
    // A sliver with a corner twice, on the apex and a rim vertex.
    bodies[1].t.insert(bodies[1].t.end(), {0u, 1u, 1u});
    for (const Body& body : bodies) {
        SkinMesh skin;
        skin.Initialize(uint32_t(body.p.size()), body.p.data(), uint32_t(body.t.size() / 3),
                        body.t.data());
        const std::vector<Vector3> made = skin.surfacePositions;
        skin.EnsureCollisionData();
        ASSERT_EQ(made.size(), skin.vertexCount) << body.name;
        for (uint32_t v = 0; v < skin.vertexCount; ++v)
            EXPECT_EQ(made[v], skin.positions[v] + skin.SurfaceDirection(v) * skin.skinOffset)
                << body.name << " vertex " << v;
    }
}

TEST(FixedTriangleMissed, AnswersOnlyWhereTheSearchFindsNoCrossing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
    // A box face: large, with the point near its far corner.
    const Vector3 A(-300, 300, -300), B(300, 300, -300), C(300, 300, 300);
    struct Case {
        const char* name;
        Vector3 a, b, c, p0, p1;
        bool missed;
    } cases[] = {
        {"resting above", a, b, c, {2, 2, 1.5f}, {2.1f, 2, 1.4f}, true},
        {"resting below", a, b, c, {2, 2, -1.5f}, {2, 2.1f, -0.2f}, true},
        {"through the plane", a, b, c, {2, 2, 1}, {2, 2, -1}, false},
        {"up through the plane", a, b, c, {2, 2, -1}, {2, 2, 0.5f}, false},
        {"ending on the plane", a, b, c, {2, 2, 1}, {2, 2, 0}, false},
        {"starting on the plane", a, b, c, {2, 2, 0}, {2, 2, 1}, false},
        {"along the plane", a, b, c, {2, 2, 0}, {3, 2, 0}, false},
        {"through the plane beside it", a, b, c, {40, 40, 1}, {40, 40, -1}, false},
        {"a hair above a large face", A, B, C, {290, 300.001f, 290}, {291, 300.002f, 290}, true},
        {"a hair through a large face", A, B, C, {290, 300.001f, 290}, {290, 299.999f, 290}, false},
        {"not a number", a, b, c, {2, 2, nan}, {2, 2, 1}, false},
        {"infinite", a, b, c, {2, 2, 1}, {2, 2, inf}, false},
        {"infinite corner", a, b, {0, inf, 0}, {2, 2, 1}, {2, 2, 1.2f}, false},
    };
    for (const Case& k : cases) {
        const bool missed = FixedTriangleMissed(k.a, k.b, k.c, k.p0, k.p1);
        EXPECT_EQ(missed, k.missed) << k.name;
        if (missed) {
            EXPECT_FALSE(CrossingFound(k.a, k.b, k.c, k.p0, k.p1)) << k.name;
        }
    }
    EXPECT_TRUE(CrossingFound(a, b, c, {2, 2, 1}, {2, 2, -1}));

    // Paths near a slanted triangle's plane, from a millionth of a millimetre
    // to a few millimetres off it: wherever the shortcut answers, the search
    // finds nothing, and it answers for most.
    const Vector3 s0(-3, 1, 2), s1(7, 2, -1), s2(1, 9, 4);
    Vector3 n = (s1 - s0).Cross(s2 - s0);
    NormalizeVec3(n);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    int answered = 0;
    const int paths = 20000;
    for (int k = 0; k < paths; ++k) {
        const float scale = std::pow(10.0f, -6.0f + 6.5f * next());
        const Vector3 q = s0 + (s1 - s0) * next() + (s2 - s0) * next();
        const Vector3 p0 = q + n * (scale * (2 * next() - 1));
        const Vector3 p1 = p0 + Vector3(next() - 0.5f, next() - 0.5f, next() - 0.5f) * 0.1f +
                           n * (scale * (2 * next() - 1));
        if (!FixedTriangleMissed(s0, s1, s2, p0, p1)) continue;
        ++answered;
        EXPECT_FALSE(CrossingFound(s0, s1, s2, p0, p1)) << k;
    }
    EXPECT_GT(answered, paths / 4);
}
