// Contact answers: the choice and placement of the solid-contact correction,
// the self-collision response, the proximity velocity filter and the skip
// marks of intersection paths.
#include "cloth/solver/DeforSartor.h"
#include "cloth/solver/SkinMesh.h"

#include "SolverFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

using VstTest::TwoPatterns;

namespace {

// The two patterns of the fixtures at rest in z = 0, masses 1.
struct Patterns : ::testing::Test {
    TwoPatterns f;
    DeforSartor s;
    void SetUp() override
    {
        auto in = f.Input(false);
        s.Setup(in);
        s.ComputeNormals();
        for (float& m : s.masses) m = 1.0f;
        s.UpdateEffectiveMasses();
        s.layerBasedCollision = false;
    }
    Vector3 Momentum() const
    {
        Vector3 p;
        for (uint32_t v = 0; v < 7; ++v) p += s.velocities[v] * s.masses[v];
        return p;
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

} // namespace

TEST_F(Patterns, FilterSharesTheApproachSpeed)
{
    // Vertex 5 over the middle of triangle 0, falling at 1 mm/s.
    struct Case { const char* name; float friction; Vector3 v; bool active; Vector3 want; Vector3 corner; };
    const Case cases[] = {
        {"approach, no friction", 0.0f, {3, 0, -1}, true, {3, 0, -0.5f}, {0, 0, -1.0f / 6}},
        {"approach, friction 1", 1.0f, {3, 0, -1}, true, {1.5f, 0, -0.5f}, {0.5f, 0, -1.0f / 6}},
        {"moving away", 1.0f, {3, 0, 1}, true, {3, 0, 1}, {0, 0, 0}},
        {"inactive pair", 0.0f, {3, 0, -1}, false, {3, 0, -1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (DeforSartorTriangle& t : s.triangles) t.friction = c.friction;
        for (Vector3& v : s.velocities) v = Vector3();
        s.velocities[5] = c.v;
        VertexTriangleProximity p;
        p.triangle = 0;
        p.weights[0] = p.weights[1] = p.weights[2] = 1.0f / 3;
        p.normal = Vector3(0, 0, 1);
        p.active = c.active;
        s.SetVertexProximities(5, {p});
        const Vector3 before = Momentum();
        s.FilterProximityVelocities();
        ExpectNear(s.velocities[5], c.want, 1e-5f, c.name);
        for (uint32_t k : {0u, 1u, 2u}) ExpectNear(s.velocities[k], c.corner, 1e-5f, c.name);
        ExpectNear(Momentum(), before, 1e-5f, c.name);
    }
}

TEST_F(Patterns, EdgeFilterConservesMomentum)
{
    // Edge 4-5 approaching edge 0-1 from above.
    const uint32_t e = s.triangleRecords[2].edges[0], o = s.triangleRecords[0].edges[0];
    EdgeEdgeProximity p;
    p.otherEdge = o;
    p.edgeParameter = 0.25f;
    p.otherParameter = 0.5f;
    p.normal = Vector3(0, 0, 1);
    s.SetEdgeProximities(e, {p});
    s.velocities[4] = Vector3(0, 0, -2);
    s.velocities[5] = Vector3(0, 0, -2);
    const Vector3 before = Momentum();
    s.FilterProximityVelocities();
    ExpectNear(Momentum(), before, 1e-5f, "momentum");
    const auto point = [&](uint32_t a, uint32_t b, float t) {
        return s.velocities[a] * (1.0f - t) + s.velocities[b] * t;
    };
    const float approach = (point(4, 5, 0.25f) - point(0, 1, 0.5f)).z;
    EXPECT_GT(approach, -2.0f);
    EXPECT_LE(approach, 0.0f);
}

TEST_F(Patterns, ResponseUndoesACrossingAndConservesMomentum)
{
    // Vertex 5 falls through triangle 0 at (8, 2) in the middle of the step.
    s.proximityVertexTriangle = false;
    s.previousPositions = s.positions;
    s.previousPositions[5] = Vector3(8, 2, 2);
    s.positions[5] = Vector3(8, 2, -2);
    s.velocities[5] = Vector3(0, 0, -4);
    VertexTriangleCollision& c = s.vertexRecords[5].earliestCollision;
    c.triangle = 0;
    c.weights[0] = 0.2f;
    c.weights[1] = 0.6f;
    c.weights[2] = 0.2f;
    c.time = 0.5f;
    c.normal = Vector3(0, 0, 1);
    c.frontSide = true;
    struct Case { const char* name; bool fixedCorners; };
    const Case cases[] = {{"free corners", false}, {"fixed corners", true}};
    const std::vector<Vector3> start = s.positions;
    const std::vector<Vector3> velocity = s.velocities;
    for (const Case& k : cases) {
        s.positions = start;
        s.velocities = velocity;
        for (uint32_t v : {0u, 1u, 2u})
            s.constraintKinds[v] = k.fixedCorners ? DeforSartor::FixedConstraint : 0;
        const Vector3 before = Momentum();
        s.RespondToCollisions();
        const Vector3 onTriangle = s.positions[0] * 0.2f + s.positions[1] * 0.6f +
                                   s.positions[2] * 0.2f;
        // Back on the side it came from; the 0.1 separation is shared by
        // the weights, so at equal masses at least half of it remains.
        EXPECT_GT(s.positions[5].z - onTriangle.z, 0.05f) << k.name;
        EXPECT_NEAR(s.positions[5].x, 8.0f, 1e-4f) << k.name;
        if (k.fixedCorners) {
            for (uint32_t v : {0u, 1u, 2u}) ExpectNear(s.positions[v], start[v], 0.0f, k.name);
            EXPECT_NEAR(s.positions[5].z, 0.1f, 1e-4f) << k.name;
        } else {
            ExpectNear(Momentum(), before, 1e-4f, k.name);
            EXPECT_LT(s.positions[0].z, 0.0f) << k.name; // the corners took part of the fall
        }
        // The approach slows; against fixed corners it stops.
        const float approach = (s.velocities[5] - (s.velocities[0] * 0.2f + s.velocities[1] * 0.6f +
                                                   s.velocities[2] * 0.2f)).z;
        EXPECT_GT(approach, -4.0f * 0.5f) << k.name;
        if (k.fixedCorners) {
            EXPECT_GE(approach, -1e-4f) << k.name;
        }
    }
}

TEST_F(Patterns, ResponseLeavesAHeldVertexWhereItIs)
{
    // Triangle 0 falls through vertex 5, which is held at (8, 2, 0). The
    // found time may lie a little before the true one (the corners still
    // 0.2 above it at 0.45): the triangle must stop on its side, not carry
    // the held vertex up with it.
    s.proximityVertexTriangle = false;
    for (uint32_t v : {0u, 1u, 2u}) {
        s.previousPositions[v] = s.positions[v] + Vector3(0, 0, 2);
        s.positions[v] -= Vector3(0, 0, 2);
    }
    s.positions[5] = s.previousPositions[5] = Vector3(8, 2, 0);
    const std::vector<Vector3> start = s.positions;
    struct Case { const char* name; int32_t kind; float time; };
    const Case cases[] = {
        {"sticking, exact time", DeforSartor::StickingConstraint, 0.5f},
        {"sticking, early time", DeforSartor::StickingConstraint, 0.45f},
        {"fixed, early time", DeforSartor::FixedConstraint, 0.45f},
    };
    for (const Case& k : cases) {
        s.positions = start;
        s.constraintKinds[5] = k.kind;
        s.constraintNormals[5] = Vector3(); // nothing the crossing contradicts
        VertexTriangleCollision& c = s.vertexRecords[5].earliestCollision;
        c.triangle = 0;
        c.weights[0] = 0.2f;
        c.weights[1] = 0.6f;
        c.weights[2] = 0.2f;
        c.time = k.time;
        c.normal = Vector3(0, 0, -1); // toward the side the vertex came from
        c.frontSide = false;
        c.handled = false;
        s.RespondToCollisions();
        EXPECT_EQ(s.constraintKinds[5], k.kind) << k.name;
        ExpectNear(s.positions[5], start[5], 0.0f, k.name);
        const Vector3 onTriangle = s.positions[0] * 0.2f + s.positions[1] * 0.6f +
                                   s.positions[2] * 0.2f;
        // The corners take all of the 0.1 separation by their weights.
        EXPECT_GT(onTriangle.z, 0.04f) << k.name;
        EXPECT_NEAR(onTriangle.x, 8.0f, 1e-4f) << k.name;
        EXPECT_NEAR(onTriangle.y, 2.0f, 1e-4f) << k.name;
    }
}

TEST_F(Patterns, ResponseReleasesContradictedConstraints)
{
    s.previousPositions = s.positions;
    s.constraintKinds[5] = DeforSartor::SlidingConstraint;
    s.constraintNormals[5] = Vector3(0, 0, 1);
    Mesh collider;
    s.vertices[5].solid = &collider;
    VertexTriangleCollision& c = s.vertexRecords[5].earliestCollision;
    c.triangle = 0;
    c.weights[0] = c.weights[1] = c.weights[2] = 1.0f / 3;
    c.normal = Vector3(0, 0, 1);
    struct Case { float time; bool handled; int32_t kind; };
    const Case cases[] = {{1.0f, true, 0}, {kNoCollisionTime, false, DeforSartor::SlidingConstraint}};
    for (const Case& k : cases) {
        s.constraintKinds[5] = DeforSartor::SlidingConstraint;
        s.vertices[5].solid = &collider;
        c.time = k.time;
        c.handled = k.handled; // releases do not look at it
        s.RespondToCollisions();
        EXPECT_EQ(s.constraintKinds[5], k.kind) << k.time;
    }
}

namespace {

// A flat skin surface at z = 3 under the two patterns, which hover at z = 6.
struct SkinUnder : Patterns {
    SkinMesh skin;
    void SetUp() override
    {
        Patterns::SetUp();
        const Vector3 p[3] = {{-50, -50, 0}, {100, -50, 0}, {-50, 100, 0}};
        const uint32_t i[3] = {0, 1, 2};
        skin.Initialize(3, p, 1, i);
        skin.RebuildCollisionStructures(true);
        for (uint32_t v = 0; v < s.vertexCount; ++v) {
            s.positions[v].z = 4.0f;
            s.previousPositions[v] = s.positions[v] + Vector3(0, 0, 2);
        }
        s.colliders = {&skin};
    }
};

} // namespace

TEST_F(SkinUnder, CorrectionChoosesTheContactFurtherOut)
{
    // Vertex 0 has its own contact on the skin triangle and touches skin
    // vertex 1 through cloth triangle 0 at its own place. Raising that skin
    // vertex's surface lets its contact win; on a tie the own one wins.
    struct Case { const char* name; float bump; bool onTriangle; float z; };
    const Case cases[] = {{"tie", 0.0f, true, 4.5f}, {"vertex further out", 2.0f, false, 6.5f}};
    for (const Case& k : cases) {
        skin.UpdateSkinSurface(true, 0.1f);
        skin.surfacePositions[1].z += k.bump;
        s.vertices[0] = DeforSartorVertex();
        VertexSolidTriangleCollision own;
        own.triangle = 0;
        own.weights[0] = 0.5f;
        own.weights[1] = 0.25f;
        own.weights[2] = 0.25f;
        own.time = 0.5f;
        own.normal = skin.faceNormals[0];
        own.collider = &skin;
        s.vertexRecords[0].solidContacts = {own};
        TriangleSolidVertexCollision touch;
        touch.vertex = 1;
        touch.weights[0] = 1.0f; // at cloth vertex 0
        touch.time = 0.5f;
        touch.normal = skin.vertexNormals[1];
        touch.collider = &skin;
        for (auto& t : s.triangleRecords) t.solidContacts.clear();
        s.triangleRecords[0].solidContacts = {touch};
        s.ApplySolidContacts();
        EXPECT_EQ(s.constraintKinds[0], DeforSartor::SlidingConstraint) << k.name;
        EXPECT_EQ(s.vertices[0].solid, &skin) << k.name;
        EXPECT_EQ(s.vertices[0].onSolidTriangle, k.onTriangle) << k.name;
        EXPECT_NEAR(s.positions[0].z, k.z, 1e-4f) << k.name;
        EXPECT_GT(s.constraintNormals[0].z, 0.99f) << k.name;
        EXPECT_TRUE(s.triangles[0].touchesCollider) << k.name;
        if (!k.onTriangle) {
            EXPECT_EQ(s.vertices[0].solidTriangle, 1u);
            EXPECT_EQ(s.vertices[0].clothTriangle, 0u);
            // Offset from the skinned vertex (not its surface) in its frame.
            const Vector3 d = s.positions[0] - skin.positions[1];
            Vector3 T, N, B;
            skin.GetVertexFrame(1, T, N, B);
            EXPECT_NEAR(s.vertices[0].localOffset.y, d.Dot(N), 1e-4f);
            EXPECT_NEAR(s.vertices[0].localNormal.y, 1.0f, 1e-4f);
        }
        // Vertex 3 had no contact: free.
        EXPECT_EQ(s.constraintKinds[3], 0) << k.name;
    }
}

TEST_F(SkinUnder, SameColliderVertexMovesOnlyAlongTheKeptNormal)
{
    skin.UpdateSkinSurface(true, 0.1f);
    s.vertices[0].solid = &skin;
    s.vertices[0].onSolidTriangle = false;
    s.vertices[0].solidTriangle = 1;
    s.vertices[0].localNormal = Vector3(0.5f, 0.5f, 0.5f);
    const Vector3 kept(0, 0.6f, 0.8f);
    s.constraintNormals[0] = kept;
    TriangleSolidVertexCollision touch;
    touch.vertex = 1;
    touch.weights[0] = 1.0f;
    touch.time = 0.5f;
    touch.collider = &skin;
    s.triangleRecords[0].solidContacts = {touch};
    s.positions[0] = Vector3(0, 0, 10);
    s.ApplySolidContacts();
    ASSERT_FALSE(s.vertices[0].onSolidTriangle);
    const Vector3 q = skin.GetCollisionPosition(1);
    EXPECT_NEAR((s.positions[0] - q).Dot(kept), 1.5f, 1e-4f);
    const Vector3 along = s.positions[0] - Vector3(0, 0, 10);
    EXPECT_NEAR((along - kept * along.Dot(kept)).Length(), 0.0f, 1e-4f);
    EXPECT_NEAR(s.constraintNormals[0].Dot(kept), 1.0f, 1e-6f);
    EXPECT_EQ(s.vertices[0].localNormal, Vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(SkinUnder, StickingVertexStaysOnlyWhileItsSkinVertexHoldsItsTriangle)
{
    // Vertex 0 sticks to skin vertex 1 through cloth triangle 0, and
    // vertex 3 to skin triangle 0 (held on a face, not on a vertex).
    struct Case { const char* name; int heldBy; int32_t kind; };
    const Case cases[] = {{"same skin vertex", 1, DeforSartor::StickingConstraint},
                          {"another skin vertex", 2, DeforSartor::SlidingConstraint},
                          {"no contact left", -1, 0}};
    for (const Case& k : cases) {
        skin.UpdateSkinSurface(true, 0.1f);
        for (auto& r : s.vertexRecords) r.solidContacts.clear();
        for (auto& t : s.triangleRecords) t.solidContacts.clear();
        s.vertices[0] = DeforSartorVertex();
        s.vertices[0].solid = &skin;
        s.vertices[0].onSolidTriangle = false;
        s.vertices[0].solidTriangle = 1;
        s.vertices[0].clothTriangle = 0;
        s.constraintKinds[0] = DeforSartor::StickingConstraint;
        s.vertices[3] = DeforSartorVertex();
        s.vertices[3].solid = &skin;
        s.vertices[3].onSolidTriangle = true;
        s.vertices[3].solidTriangle = 0;
        s.constraintKinds[3] = DeforSartor::StickingConstraint;
        if (k.heldBy >= 0) {
            TriangleSolidVertexCollision touch;
            touch.vertex = uint32_t(k.heldBy);
            touch.weights[0] = 1.0f;
            touch.time = 0.5f;
            touch.normal = skin.vertexNormals[touch.vertex];
            touch.collider = &skin;
            s.triangleRecords[0].solidContacts = {touch};
        }
        const Vector3 before = s.positions[0];
        s.ApplySolidContacts();
        EXPECT_EQ(s.constraintKinds[0], k.kind) << k.name;
        // Held vertices are not placed; one on a face stays as it was.
        EXPECT_EQ(s.positions[0], before) << k.name;
        EXPECT_EQ(s.constraintKinds[3], DeforSartor::StickingConstraint) << k.name;
    }
}

TEST_F(SkinUnder, CorrectionWithoutCollidersOrSwitchesChangesNothing)
{
    VertexSolidTriangleCollision stale;
    stale.collider = &skin;
    s.vertexRecords[0].solidContacts = {stale};
    const std::vector<Vector3> before = s.positions;
    for (int k = 0; k < 2; ++k) {
        if (k == 0) s.colliders.clear();
        else {
            s.colliders = {&skin};
            s.avatarCollisionTriangleVertex = s.avatarCollisionVertexTriangle = false;
        }
        s.CorrectSolidContacts();
        EXPECT_EQ(s.vertexRecords[0].solidContacts.size(), 1u);
        EXPECT_EQ(s.positions, before);
    }
}

TEST_F(SkinUnder, FallingClothLandsOnTheSurface)
{
    // From z = 6 to z = 2 through the surface at 3: every vertex lands at
    // the surface plus its half thickness, with the skin's (zero) speed
    // along the normal.
    for (uint32_t v = 0; v < s.vertexCount; ++v) {
        s.previousPositions[v].z = 6.0f;
        s.positions[v].z = 2.0f;
        s.velocities[v] = Vector3(1, 0, -120);
    }
    s.CorrectSolidContacts();
    for (uint32_t v = 0; v < 7; ++v) {
        EXPECT_EQ(s.constraintKinds[v], DeforSartor::SlidingConstraint) << v;
        EXPECT_NEAR(s.positions[v].z, 4.5f, 1e-4f) << v;
        EXPECT_NEAR(s.velocities[v].z, -120.0f, 1e-3f) << v; // the skin keeps the normal part
        EXPECT_NEAR(s.velocities[v].x, 0.0f, 1e-4f) << v;
    }
}

TEST_F(Patterns, OpposingContactsMarkTheirPaths)
{
    // Two paths through triangle 0: the first crossed by edge 4-5, the
    // second by edge 5-6.
    TriangleEdgeIntersection r;
    r.edge = s.triangleRecords[2].edges[0];
    TriangleEdgeIntersection q;
    q.edge = s.triangleRecords[2].edges[1];
    s.SetTriangleIntersections(0, {r, q});
    s.intersectionPaths.assign(2, IntersectionPath());
    s.SetPathItems(0, {{0u, 0u}});
    s.SetPathItems(1, {{0u, 1u}});
    // No contact anywhere: nothing is marked.
    s.MarkSkippedIntersections();
    EXPECT_FALSE(s.intersectionPaths[0].skip);
    EXPECT_FALSE(s.intersectionPaths[1].skip);
    // Vertex 4 pressed from both sides marks the path of its edge only.
    VertexSolidTriangleCollision up, down;
    up.normal = Vector3(0, 0, 1);
    down.normal = Vector3(0, 0, -1);
    s.vertexRecords[4].solidContacts = {up, down};
    s.MarkSkippedIntersections();
    EXPECT_TRUE(s.vertexRecords[4].OpposingSolidContacts());
    EXPECT_TRUE(s.intersectionPaths[0].skip);
    EXPECT_FALSE(s.intersectionPaths[1].skip);
    // A triangle pressed one way and a crossing edge pressed the other.
    s.vertexRecords[4].solidContacts.clear();
    Mesh collider;
    for (uint32_t v : {0u, 6u}) {
        s.constraintKinds[v] = DeforSartor::SlidingConstraint;
        s.vertices[v].solid = &collider;
    }
    s.constraintNormals[0] = Vector3(0, 0, 1);
    s.constraintNormals[6] = Vector3(0, 0, -1);
    s.MarkSkippedIntersections();
    EXPECT_TRUE(s.intersectionPaths[1].skip);
}
