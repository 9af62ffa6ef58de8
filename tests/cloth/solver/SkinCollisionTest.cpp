// The cloth against the moving skin: the swept tests, the order of the
// contact lists and the skin's answers about points and velocities.
#include "cloth/solver/CollisionSearch.h"
#include "cloth/solver/DeforSartor.h"
#include "cloth/solver/SkinMesh.h"

#include "ClothDropScene.h"
#include "SolverFixtures.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// One skin triangle in z = 0 facing +z; its surface lies 3 above.
struct SkinTriangle : ::testing::Test {
    SkinMesh skin;
    void SetUp() override
    {
        const Vector3 p[3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
        const uint32_t i[3] = {0, 1, 2};
        skin.Initialize(3, p, 1, i);
        skin.RebuildCollisionStructures(true);
    }
    // The skin moves by d within one sub-step of length dt.
    void Move(const Vector3& d, float dt)
    {
        skin.moved = true;
        skin.SavePreviousPositions();
        for (Vector3& p : skin.positions) p += d;
        skin.Advance(dt);
    }
};

constexpr float kH = 1.5f; // the cloth's half thickness
constexpr float kNone = -1.0f;

} // namespace

TEST_F(SkinTriangle, SweptVertexCasesAgainstAStaticSurface)
{
    // Heights above the surface (z = 3) at the start and at the end.
    struct Case { const char* name; float start, end; bool resting; float time; };
    const Case cases[] = {
        {"resting close, allowed", 0.2f, 0.2f, true, 1e-6f},
        {"resting close, not allowed", 0.2f, 0.2f, false, 1.0f},
        {"resting near the limit, allowed", 1.45f, 1.45f, true, 1e-6f},
        {"above h - 0.1, not allowed", 1.45f, 1.45f, false, kNone},
        {"beyond h + 0.3", 1.9f, 1.9f, true, kNone},
        {"far above all along", 10.0f, 2.0f, false, kNone},
        {"stays below", -2.0f, -1.0f, false, 1.000001f},
        {"stays below, resting allowed", -2.0f, -1.0f, true, 1.000001f},
        {"ends close above", 1.0f, 1.0f, false, 1.0f},
        {"crosses", 5.0f, -1.0f, false, 5.0f / 6.0f},
        {"too deep below", -8.0f, -6.0f, true, kNone},
    };
    for (const Case& c : cases) {
        Vector3 r;
        const bool hit = skin.SweptVertexTest(0, {10, 10, 3 + c.end}, {10, 10, 3 + c.start},
                                              c.resting, kH, r);
        ASSERT_EQ(hit, c.time != kNone) << c.name;
        if (!hit) continue;
        EXPECT_NEAR(r.z, c.time, 1e-5f) << c.name;
        EXPECT_NEAR(r.x, 0.1f, 1e-4f) << c.name;
        EXPECT_NEAR(r.y, 0.1f, 1e-4f) << c.name;
    }
    // Outside the triangle nothing rests on it.
    Vector3 r;
    EXPECT_FALSE(skin.SweptVertexTest(0, {80, 80, 3.2f}, {80, 80, 3.2f}, true, kH, r));
}

TEST_F(SkinTriangle, SweptVertexCasesAgainstAMovingSurface)
{
    // The surface rises from 3 to 13 in the step.
    Move({0, 0, 10}, 0.1f);
    struct Case { const char* name; float start, end; float time; };
    const Case cases[] = {
        {"overtaken at rest", 8.0f, 8.0f, 0.5f},
        {"met while falling", 13.0f, 3.0f, 0.5f},
        {"left behind above", 20.0f, 20.0f, kNone},
    };
    for (const Case& c : cases) {
        Vector3 r;
        const bool hit = skin.SweptVertexTest(0, {10, 10, c.end}, {10, 10, c.start}, false, kH, r);
        ASSERT_EQ(hit, c.time != kNone) << c.name;
        if (hit) {
            EXPECT_NEAR(r.z, c.time, 1e-4f) << c.name;
        }
    }
    // The skin velocity is 100 mm/s up; tangential cloth motion is kept,
    // the normal part relative to the skin too (not removed as on a fixed body).
    Vector3 v(5, 0, 30);
    skin.ProjectOntoTrianglePlane(v, 0, 0.2f, 0.3f, 0.5f);
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.z, 30.0f, 1e-2f);
    Vector3 w(5, 0, 30);
    skin.ProjectOntoVertexPlane(w, 1);
    EXPECT_NEAR(w.z, 30.0f, 1e-2f);
    const Vector3 vs = skin.InterpolateTriangleVelocity(0, 0.2f, 0.3f, 0.5f);
    EXPECT_NEAR(vs.z, 100.0f, 1e-2f);
    const Vector3 p = skin.PointOnTriangle(0, 1, 0, 0, 1.5f);
    EXPECT_NEAR(p.z, 14.5f, 1e-4f);
    float u = 0, wv = 0;
    EXPECT_NEAR(skin.ClosestPointOnTriangle(0, {10, 20, 20}, u, wv), 7.0f, 1e-4f);
    EXPECT_NEAR(u, 0.1f, 1e-5f);
    EXPECT_NEAR(wv, 0.2f, 1e-5f);
}

TEST(SkinSweptVertex, AVertexRestingOverAConvexEdgeKeepsItsContactOnTheFace)
{
    // Two 10 mm skin triangles meeting along the y axis at a convex edge: A
    // flat (x < 0, facing +z), B falling away by 22.5 degrees (x > 0), as
    // the facets of a rounded rim do. A vertex lying on A's face at the cloth's
    // half thickness and slid a little past the edge lies over neither
    // triangle: it rests on A where it is, after any contact of a triangle
    // it lies over. Let go there, it fell onto B and was put back past the
    // edge tick after tick.
    const float fall = float(22.5 * M_PI / 180.0);
    const Vector3 p[4] = {{0, -5, 0}, {0, 5, 0}, {-10, 0, 0},
                          {10 * std::cos(fall), 0, -10 * std::sin(fall)}};
    const uint32_t corners[6] = {0, 1, 2, 1, 0, 3};
    SkinMesh skin;
    skin.Initialize(4, p, 2, corners);
    skin.RebuildCollisionStructures(true);
    const Vector3 nA = skin.faceNormals[0];
    ASSERT_GT(nA.z, 0.99f);
    ASSERT_GT(skin.faceNormals[1].x, 0.3f);
    // The edge on A's surface and the way off it, along A.
    const Vector3 edge = (skin.surfacePositions[0] + skin.surfacePositions[1]) * 0.5f;
    Vector3 off = edge - skin.surfacePositions[2];
    off = off - nA * off.Dot(nA) - Vector3(0, 1, 0) * off.y;
    NormalizeVec3(off);
    struct Case { const char* name; float past, height; bool resting; bool beside; bool hit; };
    const Case cases[] = {
        {"over A", -2.0f, kH, true, false, true},
        {"just past the edge", 0.3f, kH, true, true, true},
        {"past the edge, sunk a little", 0.3f, kH - 0.05f, true, true, true},
        {"past the edge, free", 0.3f, kH, false, false, false},
        {"past the edge, lifted off", 0.3f, kH + 0.6f, true, false, false},
        {"far past the edge", 3.0f, kH, true, false, false},
    };
    for (const Case& c : cases) {
        const Vector3 P = edge + off * c.past + nA * c.height;
        Vector3 r;
        ASSERT_EQ(skin.SweptVertexTest(0, P, P, c.resting, kH, r), c.hit) << c.name;
        if (!c.hit) continue;
        if (!c.beside) {
            EXPECT_NEAR(r.z, 1e-6f, 1e-7f) << c.name;
            continue;
        }
        // After a crossing's or a close ending's time on another triangle.
        EXPECT_GT(r.z, 1.000001f) << c.name;
        // Held where it lies: on A's plane at the half thickness.
        const Vector3 held = skin.PointOnTriangle(0, 1.0f - r.x - r.y, r.x, r.y, kH);
        EXPECT_LT((held - (P - nA * (c.height - kH))).Length(), 1e-3f) << c.name;
    }
}

TEST(SkinSweptPoint, SkinVertexAgainstAClothTriangle)
{
    // A cloth triangle in z = 0 (normal +z), static or rising by 10; the
    // skin vertex points up towards it.
    const Vector3 a(0, 0, 0), b(100, 0, 0), c(0, 100, 0), up(0, 0, 10);
    struct Case { const char* name; float start, end; bool rise, resting; float time; };
    const Case cases[] = {
        {"resting 1 below, allowed", -1.0f, -1.0f, false, true, 1e-7f},
        {"close 1 below, not allowed", -1.0f, -1.0f, false, false, 1.0f},
        {"too far below", -2.0f, -2.0f, false, false, kNone},
        {"passes through", -5.0f, 5.0f, false, false, 0.5f},
        {"cloth lifted off", -1.0f, -1.0f, true, false, kNone},
        {"cloth overtaken", 5.0f, 5.0f, true, false, 0.5f},
    };
    for (const Case& k : cases) {
        const Vector3 lift = k.rise ? up : Vector3();
        Vector3 r;
        const bool hit = SweptPointTriangleTest({10, 10, k.end}, {10, 10, k.start}, {0, 0, 1},
                                                a + lift, b + lift, c + lift, a, b, c, k.resting,
                                                kH, r);
        ASSERT_EQ(hit, k.time != kNone) << k.name;
        if (hit) {
            EXPECT_NEAR(r.z, k.time, 1e-4f) << k.name;
        }
    }
}

namespace {

// Two parallel skin triangles (surfaces at z = 3 and z = 8) in the given
// order, and a small cloth sheet falling from z = 20 to z = 0 through both:
// it meets the upper surface at 0.6 and the lower at 0.85.
struct TwoSurfaces {
    SkinMesh skin;
    VstTest::Sheet sheet{1, 1, 10.0f};
    DeforSartor cloth;

    explicit TwoSurfaces(bool upperFirst)
    {
        const float z0 = upperFirst ? 5.0f : 0.0f, z1 = upperFirst ? 0.0f : 5.0f;
        const Vector3 p[6] = {{0, 0, z0}, {100, 0, z0}, {0, 100, z0},
                              {0, 0, z1}, {100, 0, z1}, {0, 100, z1}};
        const uint32_t i[6] = {0, 1, 2, 3, 4, 5};
        skin.Initialize(6, p, 2, i);
        skin.RebuildCollisionStructures(true);
        for (Vector3& q : sheet.positions) q += Vector3(20, 20, 0);
        auto in = sheet.Input();
        cloth.Setup(in);
        for (uint32_t v = 0; v < cloth.vertexCount; ++v) {
            cloth.previousPositions[v] = cloth.positions[v] + Vector3(0, 0, 20);
            cloth.vertexRecords[v].halfThickness = 0.0f;
        }
        cloth.UpdateSweptTriangleBoxes(uint32_t(cloth.clothTriangleCount), 0.3f);
        cloth.UpdateSweptVertexBoxes(uint32_t(cloth.clothVertexCount), 0.3f);
    }
};

} // namespace

TEST(SkinContacts, EarliestFirstAndTheDropOfLaterHits)
{
    for (bool upperFirst : {true, false}) {
        TwoSurfaces f(upperFirst);
        f.skin.CollideCloth(&f.cloth, true, false, false);
        for (uint32_t v = 0; v < f.cloth.vertexCount; ++v) {
            const auto& list = f.cloth.vertexRecords[v].solidContacts;
            ASSERT_FALSE(list.empty()) << v;
            EXPECT_NEAR(list.front().time, 0.6f, 1e-4f);
            EXPECT_EQ(list.front().collider, &f.skin);
            // The later hit stays only when it was found first.
            EXPECT_EQ(list.size(), upperFirst ? 1u : 2u) << v;
        }
        // The per-vertex query appends later hits after the earliest.
        std::vector<VertexSolidTriangleCollision> list;
        f.skin.ResetContactIds();
        f.skin.TestVertexAgainstSolid(0, {30, 30, 0}, {30, 30, 20}, false, 0.0f, list);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_NEAR(list[0].time, 0.6f, 1e-4f);
        EXPECT_NEAR(list[1].time, 0.85f, 1e-4f);
    }
}

TEST(SkinContacts, HeldVerticesAndNoClothAreLeftAlone)
{
    TwoSurfaces f(true);
    f.skin.CollideCloth(nullptr, true, true, false);
    f.cloth.constraintKinds[0] = DeforSartor::StickingConstraint;
    f.skin.CollideCloth(&f.cloth, true, false, false);
    EXPECT_TRUE(f.cloth.vertexRecords[0].solidContacts.empty());
    EXPECT_FALSE(f.cloth.vertexRecords[1].solidContacts.empty());
}

TEST(SkinContacts, SkinVerticesFindTheClothTriangles)
{
    // A skin vertex poking up through the falling sheet: the skin triangle's
    // corner 0 at (25, 25) under cloth triangle 0.
    SkinMesh skin;
    const Vector3 p[3] = {{25, 25, 0}, {-100, 0, -50}, {0, -100, -50}};
    const uint32_t i[3] = {0, 1, 2};
    skin.Initialize(3, p, 1, i);
    skin.vertexNormals[0] = Vector3(0, 0, 1);
    skin.RebuildCollisionStructures(true);
    VstTest::Sheet sheet{1, 1, 10.0f};
    for (Vector3& q : sheet.positions) q += Vector3(20, 20, 0);
    auto in = sheet.Input();
    DeforSartor cloth;
    cloth.Setup(in);
    for (uint32_t v = 0; v < cloth.vertexCount; ++v)
        cloth.previousPositions[v] = cloth.positions[v] + Vector3(0, 0, 20);
    cloth.UpdateSweptTriangleBoxes(uint32_t(cloth.clothTriangleCount), 0.3f);
    cloth.UpdateSweptVertexBoxes(uint32_t(cloth.clothVertexCount), 0.3f);
    skin.CollideCloth(&cloth, false, true, false);
    size_t hits = 0;
    for (uint32_t t = 0; t < 2; ++t)
        for (const TriangleSolidVertexCollision& c : cloth.triangleRecords[t].solidContacts) {
            ++hits;
            EXPECT_EQ(c.vertex, 0u);
            EXPECT_NEAR(c.time, 17.0f / 20.0f, 1e-3f); // surface at z = 3
            EXPECT_EQ(c.collider, &skin);
        }
    EXPECT_GE(hits, 1u);
    for (uint32_t v = 0; v < cloth.vertexCount; ++v)
        EXPECT_TRUE(cloth.vertexRecords[v].solidContacts.empty());
    // A clear empties what each search filled, the second as the first, and
    // a search that tests no skin vertex leaves the triangles' lists empty.
    for (bool skinVertices : {true, true, false}) {
        cloth.ClearSolidContacts();
        for (uint32_t t = 0; t < cloth.triangleCount; ++t)
            EXPECT_TRUE(cloth.triangleRecords[t].solidContacts.empty()) << skinVertices << t;
        skin.CollideCloth(&cloth, !skinVertices, skinVertices, false);
        size_t found = 0;
        for (uint32_t t = 0; t < cloth.triangleCount; ++t)
            found += cloth.triangleRecords[t].solidContacts.size();
        EXPECT_EQ(found != 0, skinVertices);
    }
}

namespace {

// A 720 mm sheet over the 600 mm box's +z face, falling 20 mm and sliding
// sideways onto it: most vertices meet one of the face's two triangles,
// the rows at x, y = +-300 its edges and the four corners poke through the
// sheet. Few large faces: the grid cuts each into many cells.
struct SheetOverBox {
    SkinMesh box;
    VstTest::Sheet sheet{24, 24, 30.0f};
    DeforSartor cloth;

    SheetOverBox()
    {
        VstTest::BuildDropBox(box, 300.0f, 300.0f, 300.0f);
        box.RebuildCollisionStructures(true);
        for (Vector3& q : sheet.positions) q += Vector3(-360, -360, 301);
        auto in = sheet.Input();
        cloth.Setup(in);
        for (uint32_t v = 0; v < cloth.vertexCount; ++v)
            cloth.previousPositions[v] = cloth.positions[v] + Vector3(7, 5, 20);
        cloth.UpdateSweptTriangleBoxes(uint32_t(cloth.clothTriangleCount), 0.3f);
        cloth.UpdateSweptVertexBoxes(uint32_t(cloth.clothVertexCount), 0.3f);
    }
    void Collide()
    {
        cloth.ClearSolidContacts();
        box.CollideCloth(&cloth, true, true, false);
    }
};

// The earliest hit of every pair whose boxes meet, by trying every pair.
float EarliestVertexHit(const SheetOverBox& f, uint32_t v)
{
    const InteractiveVertex& vr = f.cloth.vertexRecords[v];
    float best = FLT_MAX;
    for (uint32_t s = 0; s < f.box.triangleCount; ++s) {
        const InteractiveTriangle& skin = f.box.triangleRecords[s];
        if (!CollisionSearch::BoxesOverlap(vr.boxMin, vr.boxMax, skin.boxMin, skin.boxMax)) continue;
        Vector3 r;
        if (f.box.SweptVertexTest(s, f.cloth.positions[v], f.cloth.previousPositions[v], false,
                                  vr.halfThickness, r))
            best = std::min(best, r.z);
    }
    return best;
}

float EarliestSkinVertexHit(const SheetOverBox& f, uint32_t t)
{
    const InteractiveTriangle& tr = f.cloth.triangleRecords[t];
    const uint32_t* c = &f.cloth.indices[3 * size_t(t)];
    const Vector3* x = f.cloth.positions.data();
    const Vector3* x0 = f.cloth.previousPositions.data();
    float best = FLT_MAX;
    for (uint32_t q = 0; q < f.box.vertexCount; ++q) {
        const InteractiveVertex& qr = f.box.vertexRecords[q];
        if (!CollisionSearch::BoxesOverlap(qr.boxMin, qr.boxMax, tr.boxMin, tr.boxMax)) continue;
        Vector3 r;
        if (SweptPointTriangleTest(f.box.surfacePositions[q], f.box.previousSurfacePositions[q],
                                   f.box.vertexNormals[q], x[c[0]], x[c[1]], x[c[2]], x0[c[0]],
                                   x0[c[1]], x0[c[2]], false, tr.halfThickness, r))
            best = std::min(best, r.z);
    }
    return best;
}

} // namespace

TEST(SkinContacts, LargeFacesGiveEveryContactOnEveryThreadCount)
{
    const int saved = omp_get_max_threads();
    SheetOverBox reference;
    omp_set_num_threads(1);
    reference.Collide();
    // The grid's walk finds the earliest hit that trying every pair finds.
    size_t vertexHits = 0, cornerHits = 0;
    for (uint32_t v = 0; v < reference.cloth.vertexCount; ++v) {
        const auto& list = reference.cloth.vertexRecords[v].solidContacts;
        const float best = EarliestVertexHit(reference, v);
        ASSERT_EQ(list.empty(), best == FLT_MAX) << v;
        if (list.empty()) continue;
        EXPECT_EQ(list.front().time, best) << v;
        ++vertexHits;
    }
    for (uint32_t t = 0; t < uint32_t(reference.cloth.clothTriangleCount); ++t) {
        const auto& list = reference.cloth.triangleRecords[t].solidContacts;
        const float best = EarliestSkinVertexHit(reference, t);
        ASSERT_EQ(list.empty(), best == FLT_MAX) << t;
        if (list.empty()) continue;
        EXPECT_EQ(list.front().time, best) << t;
        ++cornerHits;
    }
    // The face holds the 21 by 21 vertices over it, edges included.
    EXPECT_GE(vertexHits, 21u * 21u);
    EXPECT_GE(cornerHits, 4u);
    // Every team fills the same lists in the same order.
    for (int threads : {3, 8}) {
        SheetOverBox f;
        omp_set_num_threads(threads);
        f.Collide();
        for (uint32_t v = 0; v < f.cloth.vertexCount; ++v) {
            const auto& a = reference.cloth.vertexRecords[v].solidContacts;
            const auto& b = f.cloth.vertexRecords[v].solidContacts;
            ASSERT_EQ(a.size(), b.size()) << v << " threads " << threads;
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(a[k].triangle, b[k].triangle) << v;
                EXPECT_EQ(a[k].time, b[k].time) << v;
                EXPECT_EQ(a[k].weights[1], b[k].weights[1]) << v;
                EXPECT_EQ(a[k].weights[2], b[k].weights[2]) << v;
            }
        }
        for (uint32_t t = 0; t < uint32_t(f.cloth.clothTriangleCount); ++t) {
            const auto& a = reference.cloth.triangleRecords[t].solidContacts;
            const auto& b = f.cloth.triangleRecords[t].solidContacts;
            ASSERT_EQ(a.size(), b.size()) << t << " threads " << threads;
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(a[k].vertex, b[k].vertex) << t;
                EXPECT_EQ(a[k].time, b[k].time) << t;
            }
        }
    }
    omp_set_num_threads(saved);
}

namespace {

// A sheet of 30 by 30 cells (of 10 mm unless told) over a collider's top (y
// up), moved by hand a fixed step at a time, and two copies of the
// collider: one keeps its candidate lists, the other searches its grid at
// every call. Each step both meet the same motion of their own copy of the
// cloth.
struct KeptAndFresh {
    struct Side {
        SkinMesh skin;
        VstTest::Sheet sheet{30, 30, 10.0f};
        DeforSartor cloth;
    };
    Side kept, fresh;

    // A sphere of segments around, half as many rings. The sheet's first
    // row is at z = 15 cell - edge: with edge 15 cell it crosses the top.
    KeptAndFresh(VstTest::DropCollider collider, float height, int segments = 64,
                 float cell = 10.0f, float edge = 0.0f)
    {
        fresh.skin.keepsCandidates = false;
        for (Side* side : {&kept, &fresh}) {
            side->sheet = VstTest::Sheet(30, 30, cell);
            if (collider == VstTest::DropCollider::Box)
                VstTest::BuildDropBox(side->skin, 300.0f, 300.0f, 300.0f);
            else
                VstTest::BuildDropSphere(
                    side->skin, 300.0f, collider == VstTest::DropCollider::Sphere ? segments : 12,
                    collider == VstTest::DropCollider::Sphere ? segments / 2 : 6);
            side->skin.RebuildCollisionStructures(true);
            for (Vector3& p : side->sheet.positions)
                p = Vector3(p.x - 15.0f * cell, 300.0f + height, 15.0f * cell - edge - p.y);
            auto in = side->sheet.Input();
            side->cloth.Setup(in);
            // Every other vertex is already on the collider: it may rest
            // there, and resting hits tie in time.
            for (uint32_t v = 0; v < side->cloth.vertexCount; v += 2)
                side->cloth.constraintKinds[v] = DeforSartor::SlidingConstraint;
        }
    }

    // Both copies alike: vertex v held (or let go, back to the kind it had),
    // or the listed triangles given a thickness.
    void Hold(uint32_t v, bool held)
    {
        for (Side* side : {&kept, &fresh})
            side->cloth.constraintKinds[v] =
                held ? DeforSartor::FixedConstraint
                     : (v % 2 == 0 ? DeforSartor::SlidingConstraint : 0);
    }
    void SetThickness(const std::vector<uint32_t>& triangles, float thickness)
    {
        for (Side* side : {&kept, &fresh})
            side->cloth.SetThickness(uint32_t(triangles.size()), triangles.data(), thickness);
    }

    // The sheet moves by d in one step: its vertices' and triangles' swept
    // boxes, then each skin's contacts with its own copy.
    void Step(const Vector3& d, bool initialTest, bool skinVertices)
    {
        for (Side* side : {&kept, &fresh}) {
            DeforSartor& c = side->cloth;
            for (uint32_t v = 0; v < c.vertexCount; ++v) {
                c.previousPositions[v] = c.positions[v];
                c.positions[v] += d;
            }
            c.UpdateSweptTriangleBoxes(uint32_t(c.clothTriangleCount), 0.3f);
            c.UpdateSweptVertexBoxes(uint32_t(c.clothVertexCount), 0.3f);
            c.ClearSolidContacts();
            side->skin.CollideCloth(&c, true, skinVertices, initialTest);
        }
    }

    // Both skins move by d in one sub-step of length dt.
    void MoveSkins(const Vector3& d, float dt)
    {
        for (Side* side : {&kept, &fresh}) {
            SkinMesh& skin = side->skin;
            skin.moved = true;
            skin.SavePreviousPositions();
            for (Vector3& p : skin.positions) p += d;
            skin.Advance(dt);
            skin.moved = false;
        }
    }

    // Contact by contact, bit for bit; the count of contacts. Plain
    // comparisons, and a failure for the first contact that differs.
    size_t ExpectSameContacts(const std::string& where) const
    {
        const DeforSartor& a = kept.cloth;
        const DeforSartor& b = fresh.cloth;
        size_t contacts = 0;
        for (uint32_t v = 0; v < a.vertexCount; ++v) {
            const auto& x = a.vertexRecords[v].solidContacts;
            const auto& y = b.vertexRecords[v].solidContacts;
            bool same = x.size() == y.size();
            for (size_t k = 0; same && k < x.size(); ++k)
                same = x[k].triangle == y[k].triangle && x[k].time == y[k].time &&
                       x[k].weights[0] == y[k].weights[0] && x[k].weights[1] == y[k].weights[1] &&
                       x[k].weights[2] == y[k].weights[2] && x[k].collider == &kept.skin;
            if (!same) {
                ADD_FAILURE() << where << ": vertex " << v << " has " << x.size()
                              << " contacts, the grid search " << y.size() << "; first triangle "
                              << (x.empty() ? -1 : int(x[0].triangle)) << " against "
                              << (y.empty() ? -1 : int(y[0].triangle));
                return contacts;
            }
            contacts += x.size();
        }
        for (uint32_t t = 0; t < uint32_t(a.clothTriangleCount); ++t) {
            const auto& x = a.triangleRecords[t].solidContacts;
            const auto& y = b.triangleRecords[t].solidContacts;
            bool same = x.size() == y.size();
            for (size_t k = 0; same && k < x.size(); ++k)
                same = x[k].vertex == y[k].vertex && x[k].time == y[k].time &&
                       x[k].weights[0] == y[k].weights[0] && x[k].weights[1] == y[k].weights[1] &&
                       x[k].weights[2] == y[k].weights[2];
            if (!same) {
                ADD_FAILURE() << where << ": triangle " << t << " has " << x.size()
                              << " contacts, the grid search " << y.size();
                return contacts;
            }
            contacts += x.size();
        }
        return contacts;
    }

    // The kept side's earliest contact of each free cloth vertex against the
    // earliest of a test of every skin triangle whose box meets the vertex's:
    // a candidate left out of both searches shows here.
    void ExpectEarliestOfEveryTriangle(const std::string& where, bool initialTest) const
    {
        const DeforSartor& c = kept.cloth;
        const SkinMesh& skin = kept.skin;
        for (uint32_t v = 0; v < c.vertexCount; ++v) {
            const int32_t kind = c.constraintKinds[v];
            if (kind & DeforSartor::HeldConstraintBit) continue;
            const InteractiveVertex& record = c.vertexRecords[v];
            float earliest = FLT_MAX;
            for (uint32_t s = 0; s < skin.triangleCount; ++s) {
                const InteractiveTriangle& t = skin.triangleRecords[s];
                if (!CollisionSearch::BoxesOverlap(record.boxMin, record.boxMax, t.boxMin,
                                                   t.boxMax))
                    continue;
                Vector3 r;
                if (skin.SweptVertexTest(s, c.positions[v], c.previousPositions[v],
                                         initialTest || kind != 0, record.halfThickness, r))
                    earliest = std::min(earliest, r.z);
            }
            const auto& found = record.solidContacts;
            const float first = found.empty() ? FLT_MAX : found.front().time;
            if (first != earliest) {
                ADD_FAILURE() << where << ": vertex " << v << " first meets the skin at " << first
                              << ", a test of every triangle at " << earliest;
                return;
            }
        }
    }
};

} // namespace

TEST(SkinContacts, KeptCandidatesGiveTheContactsOfAGridSearch)
{
    // The sheet starts above the collider's top and moves down and sideways
    // through it: at most the margin in a step (lists kept a few steps, then
    // made anew as the boxes leave them), more than the margin (a list made
    // at every step) or barely (lists kept for good). The skin may move
    // sideways now and then, which files its grid again.
    struct Case {
        const char* name;
        VstTest::DropCollider collider;
        float height;  // the sheet above the top at the start, mm
        Vector3 step;  // the sheet's motion per step, mm
        int skinMoves; // the skin moves 25 mm at every this many steps (0 never)
        bool reuses;   // some steps answer from kept lists
        int segments;  // of the sphere
        // Some queries after the first step search the grid: after a filing,
        // or where a list would span more cells than an entry can mark.
        bool searches;
        // Between steps, on both copies: every third vertex held from step 4
        // and let go at step 10, or the sheet's middle made 8 mm thick at
        // step 5 and 1 mm at step 11. Either changes which vertices a
        // triangle tests and how far their boxes reach.
        enum { None, Hold, Thicken } change = None;
        float cell = 10.0f; // of the sheet, mm
        // The sheet's edge over the top: the triangles of its first row own
        // two or three vertices each, those inside one at most.
        bool edgeOverTop = false;
    };
    constexpr auto sphere = VstTest::DropCollider::Sphere;
    constexpr auto box = VstTest::DropCollider::Box;
    constexpr auto body = VstTest::DropCollider::LowPolygonBody;
    const Case cases[] = {
        {"sphere, crossing the margin", sphere, 12.0f, {3.0f, -1.5f, 2.0f}, 0, true, 64, false},
        {"sphere, falling fast", sphere, 80.0f, {0.5f, -25.0f, 0.0f}, 0, false, 64, false},
        {"sphere, settled", sphere, 2.0f, {0.01f, -0.05f, 0.0f}, 0, true, 64, false},
        {"sphere, moving skin", sphere, 12.0f, {3.0f, -1.5f, 2.0f}, 5, true, 64, true},
        {"sphere of small faces", sphere, 12.0f, {3.0f, -1.5f, 2.0f}, 0, true, 128, true},
        {"box, crossing the margin", box, 10.0f, {-4.0f, -1.0f, 3.0f}, 0, true, 0, false},
        {"box, falling fast", box, 60.0f, {9.0f, -20.0f, 0.0f}, 0, false, 0, false},
        {"box, moving skin", box, 10.0f, {-4.0f, -1.0f, 3.0f}, 4, true, 0, true},
        {"low-polygon body, crossing the margin", body, 12.0f, {2.5f, -2.0f, -3.0f}, 0, true, 0,
         false},
        // Cells as large as the faces: a vertex let go reaches faces that
        // the triangle's other vertices do not.
        {"sphere, a coarse sheet's edge, vertices held and let go", sphere, 1.0f,
         {0.3f, -3.0f, 0.2f}, 0, true, 64, false, Case::Hold, 20.0f, true},
        {"sphere, thickness changed", sphere, 12.0f, {0.3f, -0.8f, 0.2f}, 0, true, 64, false,
         Case::Thicken},
        {"box, thickness changed", box, 10.0f, {-0.4f, -0.6f, 0.3f}, 0, true, 0, false,
         Case::Thicken},
    };
    const int saved = omp_get_max_threads();
    omp_set_num_threads(3);
    // With the skin's vertices tested every candidate of the cloth
    // triangle's box is tried; without, only those that reach a vertex the
    // triangle owns, and a list made then holds only those. Mixed, the
    // skin's vertices are tested at every third step: a list made for one
    // kind of call meets the other.
    enum Mode { SkinVertices, ClothVertices, Mixed };
    const char* const modeNames[] = {", skin vertices", ", cloth vertices", ", mixed"};
    for (const Mode mode : {SkinVertices, ClothVertices, Mixed})
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + modeNames[mode];
            KeptAndFresh f(c.collider, c.height, c.segments, c.cell,
                           c.edgeOverTop ? 15.0f * c.cell : 0.0f);
            const uint32_t vertices = f.kept.cloth.vertexCount;
            std::vector<uint32_t> middle;
            for (uint32_t t = 0; t < uint32_t(f.kept.cloth.clothTriangleCount); ++t)
                if (t % 60 >= 15 && t % 60 < 45) middle.push_back(t);
            size_t contacts = 0;
            // The first call after a filing searches the grid in any case.
            uint64_t searchedFirst = 0;
            for (int step = 0; step < 18; ++step) {
                const std::string where = name + ", step " + std::to_string(step);
                if (c.skinMoves > 0 && step % c.skinMoves == c.skinMoves - 1)
                    f.MoveSkins({25.0f, 0.0f, -10.0f}, 1.0f / 120.0f);
                if (c.change == Case::Hold && (step == 4 || step == 10))
                    for (uint32_t v = 0; v < vertices; v += 3) f.Hold(v, step == 4);
                if (c.change == Case::Thicken && (step == 5 || step == 11))
                    f.SetThickness(middle, step == 5 ? 8.0f : 1.0f);
                const bool initialTest = step % 7 == 0;
                const bool skinVertices =
                    mode == SkinVertices || (mode == Mixed && step % 3 == 1);
                f.Step(c.step, initialTest, skinVertices);
                contacts += f.ExpectSameContacts(where);
                if (step % 6 == 3) f.ExpectEarliestOfEveryTriangle(where, initialTest);
                if (step == 0) searchedFirst = f.kept.skin.gridCandidateQueries;
                if (::testing::Test::HasFailure()) break;
            }
            EXPECT_GT(contacts, 200u) << name;
            // The kept lists were used, and made anew where the boxes left them.
            EXPECT_EQ(f.kept.skin.keptCandidateQueries > 0, c.reuses) << name;
            EXPECT_GT(f.kept.skin.madeCandidateLists, 0u) << name;
            EXPECT_EQ(f.kept.skin.gridCandidateQueries > searchedFirst, c.searches) << name;
            EXPECT_EQ(f.fresh.skin.keptCandidateQueries + f.fresh.skin.madeCandidateLists, 0u);
            if (::testing::Test::HasFailure()) break;
        }
    omp_set_num_threads(saved);
}
