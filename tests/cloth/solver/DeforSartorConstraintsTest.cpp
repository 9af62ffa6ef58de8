/*
 * Drives the solver through its public arrays and setters and checks how material values, masses,
 * rest angles and constraints respond. Each test builds a small fixture, fills an input from it,
 * and must call Setup before it reads or writes solver arrays, since the expectations start from
 * the state Setup leaves. Several tests then write constraint kinds, contacts or positions by hand
 * to reach a state without running a simulation step. Vertex 7 and triangle 3 of the two patterns
 * are not cloth and show where an operation has to stop.
 */
#include "cloth/solver/DeforSartor.h"

#include "SolverFixtures.h"

#include <gtest/gtest.h>

using namespace Sartorine;
using VstTest::Sheet;
using VstTest::TwoPatterns;

TEST(DeforSartorConstraints, ValueSettersWriteOnlyTheListedTriangles)
{
    using Setter = void (DeforSartor::*)(uint32_t, const uint32_t*, float);
    // stored is kept apart from value because the buckling ratio setters cap their input: 1.0 and
    // 3.0 both end up as 0.999, while 0.95 passes unchanged.
    struct Case { const char* name; Setter set; float DeforSartorTriangle::*field; float value, stored; };
    const Case cases[] = {
        {"stretch weft", &DeforSartor::SetStretchWeft, &DeforSartorTriangle::stretchWeft, 7, 7},
        {"stretch warp", &DeforSartor::SetStretchWarp, &DeforSartorTriangle::stretchWarp, 7, 7},
        {"shear", &DeforSartor::SetShear, &DeforSartorTriangle::shear, 7, 7},
        {"bending weft", &DeforSartor::SetBendingWeft, &DeforSartorTriangle::bendingWeft, 7, 7},
        {"bending warp", &DeforSartor::SetBendingWarp, &DeforSartorTriangle::bendingWarp, 7, 7},
        {"damping", &DeforSartor::SetInternalDamping, &DeforSartorTriangle::internalDamping, 7, 7},
        {"friction", &DeforSartor::SetFriction, &DeforSartorTriangle::friction, 7, 7},
        {"pressure", &DeforSartor::SetPressure, &DeforSartorTriangle::pressure, 7, 7},
        {"buckling stiffness weft", &DeforSartor::SetBucklingStiffnessWeft,
         &DeforSartorTriangle::bucklingStiffnessWeft, 0.5f, 0.5f},
        {"buckling stiffness warp", &DeforSartor::SetBucklingStiffnessWarp,
         &DeforSartorTriangle::bucklingStiffnessWarp, 0.5f, 0.5f},
        {"shrinkage weft", &DeforSartor::SetShrinkageWeft, &DeforSartorTriangle::shrinkageWeft, 0.9f, 0.9f},
        {"shrinkage warp", &DeforSartor::SetShrinkageWarp, &DeforSartorTriangle::shrinkageWarp, 0.9f, 0.9f},
        {"buckling ratio weft", &DeforSartor::SetBucklingRatioWeft,
         &DeforSartorTriangle::bucklingRatioWeft, 0.95f, 0.95f},
        {"buckling ratio weft of 1", &DeforSartor::SetBucklingRatioWeft,
         &DeforSartorTriangle::bucklingRatioWeft, 1.0f, 0.999f},
        {"buckling ratio warp above 1", &DeforSartor::SetBucklingRatioWarp,
         &DeforSartorTriangle::bucklingRatioWarp, 3.0f, 0.999f},
    };
    for (const Case& c : cases) {
        // A new fixture and solver for each case keep one setter's writes out of the next case's
        // starting values.
        TwoPatterns f;
        auto in = f.Input(false);
        DeforSartor s;
        s.Setup(in);
        const float before = s.triangles[1].*c.field;
        // The gap in the list matters: a setter that used its loop counter in place of the listed
        // index would write triangles 0 and 1, and miss 2.
        const uint32_t listed[2] = {0, 2};
        (s.*c.set)(2, listed, c.value);
        EXPECT_EQ(s.triangles[0].*c.field, c.stored) << c.name;
        EXPECT_EQ(s.triangles[2].*c.field, c.stored) << c.name;
        EXPECT_EQ(s.triangles[1].*c.field, before) << c.name;
    }
}

TEST(DeforSartorConstraints, DensityMovesTheMassesOfItsTriangles)
{
    TwoPatterns f;
    f.presence = {1, 0, 1}; // triangle 1 has no presence
    auto in = f.Input(false);
    DeforSartor s;
    s.Setup(in);
    // Each corner carries a third of density times area, here with an area of 50. At density
    // 0.0003 that is 0.005 per corner and at 0.0006 it is 0.01, so vertex 5 below adds up to
    // 0.015.
    const float third = 0.33333334f * 50.0f;
    EXPECT_EQ(s.masses[3], 1.0f); // only in the absent triangle: the floor
    const uint32_t patternB = 2;
    s.SetDensity(1, &patternB, 0.0006f);
    EXPECT_FLOAT_EQ(s.masses[4], 0.0006f * third);
    // Vertices 5 and 6 keep the share of the non-cloth triangle 3.
    EXPECT_FLOAT_EQ(s.masses[5], 0.0006f * third + 0.0003f * third);
    EXPECT_FLOAT_EQ(s.masses[1], 0.0003f * third); // the seam partner keeps its own
}

TEST(DeforSartorConstraints, EffectiveMassesByKind)
{
    Sheet sheet(2, 1, 10.0f);
    auto in = sheet.Input();
    DeforSartor s;
    s.Setup(in);
    // Kind 12 is the bits 4 and 8 together, and its factor 1e17 is not the product of theirs (1e13
    // and 1), so the combination has to be tested as a kind of its own.
    const int32_t kinds[6] = {0, 1, 2, 4, 12, 8};
    const double scales[6] = {1, 1e9, 1e9, 1e13, 1e17, 1};
    for (int v = 0; v < 6; ++v) s.constraintKinds[v] = kinds[v];
    s.UpdateEffectiveMasses();
    // 1e13 has no exact float value. The expected product is therefore formed in double and
    // rounded once, and a product taken in float could differ in the last bit.
    for (int v = 0; v < 6; ++v)
        EXPECT_EQ(s.effectiveMasses[v], float(double(s.masses[v]) * scales[v])) << kinds[v];
}

TEST(DeforSartorConstraints, RestAnglesOfWingsInsideThePattern)
{
    // Triangles 0..3 are one "pattern", 4..7 another; fold the whole sheet.
    Sheet sheet(4, 1, 10.0f);
    auto in = sheet.Input();
    DeforSartor s;
    s.Setup(in);
    for (uint32_t v = 0; v < s.vertexCount; ++v) {
        const float x = s.positions[v].x;
        // A parabola with its lowest line at x = 20: x = 0, 10 and 20 give z = 4, 1 and 0. The
        // slope changes at x = 20 too, so the wing between the two halves is really bent when the
        // angles are reset.
        s.positions[v].z = 0.01f * (x - 20) * (x - 20);
    }
    const uint32_t first[4] = {0, 1, 2, 3};
    s.ResetBendingRestAngles(4, first);
    int folded = 0, crossing = 0;
    for (const BendingWing& w : s.bendingWings) {
        // A wing takes its current angle as rest angle only if both its triangles are listed; one
        // listed side is not enough.
        const bool inside = w.triangle0 < 4 && w.triangle1 < 4;
        if (inside) {
            EXPECT_EQ(w.restAngle, s.ComputeBendingAngle(w));
            folded += w.restAngle != 0.0f;
        } else {
            EXPECT_EQ(w.restAngle, 0.0f);
            crossing += (w.triangle0 < 4) != (w.triangle1 < 4);
        }
    }
    // Without this count the equality above would also hold if every computed angle were zero.
    EXPECT_GT(folded, 0);
    EXPECT_EQ(crossing, 1);
    // Indices beyond the cloth triangles are ignored.
    const uint32_t beyond[2] = {99, 4};
    s.ResetBendingRestAngles(2, beyond);
}

TEST(DeforSartorConstraints, AttachReleaseAndRemoveCollider)
{
    TwoPatterns f;
    auto in = f.Input(false);
    Mesh a(3, f.positions.data(), 1, f.triangles.data()), b(3, f.positions.data(), 1, f.triangles.data());
    // Collider a is listed twice, yet after its removal the list must hold b alone, with no second
    // pointer to a left behind.
    in.colliders = {&a, &b, &a};
    DeforSartor s;
    s.Setup(in);
    s.velocities[0] = Vector3(1, 2, 3);
    s.AttachVertexToSolid(&a, 0, 0, Vector3(1, 0, 0)); // pinned
    EXPECT_EQ(s.constraintKinds[0], DeforSartor::FixedConstraint);
    EXPECT_EQ(s.velocities[0], Vector3());
    ASSERT_EQ(s.vertexRecords[0].solidContacts.size(), 1u);
    EXPECT_EQ(s.vertexRecords[0].solidContacts[0].collider, &a);
    // In contact with a, and with b.
    for (uint32_t v : {1u, 2u}) {
        // A contact set by hand needs the kind, the contact record and the vertex's solid to
        // agree, as they do after an attachment.
        s.constraintKinds[v] = v == 1 ? DeforSartor::SlidingConstraint : DeforSartor::StickingConstraint;
        VertexSolidTriangleCollision c;
        c.collider = v == 1 ? &a : &b;
        s.vertexRecords[v].solidContacts.push_back(c);
        s.vertices[v].solid = c.collider;
    }
    s.triangles[0].touchesCollider = s.triangles[2].touchesCollider = true;
    s.RemoveCollider(&a);
    EXPECT_EQ(s.constraintKinds[0], DeforSartor::FixedConstraint); // stays fixed, without collider
    EXPECT_EQ(s.vertices[0].solid, nullptr);
    EXPECT_TRUE(s.vertexRecords[0].solidContacts.empty());
    // Vertex 1 was only sliding on a, so it becomes free, whereas the pin on vertex 0 outlives its
    // collider.
    EXPECT_EQ(s.constraintKinds[1], 0);
    EXPECT_EQ(s.constraintKinds[2], DeforSartor::StickingConstraint);
    EXPECT_EQ(s.vertices[2].solid, &b);
    // The flag goes although corner 2 still touches b. Triangle 2 keeps its flag because none of
    // its corners was in contact with a.
    EXPECT_FALSE(s.triangles[0].touchesCollider);
    EXPECT_TRUE(s.triangles[2].touchesCollider);
    EXPECT_EQ(s.colliders, std::vector<Mesh*>{&b});

    // Releasing frees pinned cloth vertices only.
    s.ReleaseSolidAttachments();
    // Vertex 0 has had no solid since the removal, so the release must go by the constraint kind
    // and not by the solid pointer.
    EXPECT_EQ(s.constraintKinds[0], 0);
    EXPECT_EQ(s.constraintKinds[7], DeforSartor::FixedConstraint);
    // Attaching needs a collider and a vertex.
    s.AttachVertexToSolid(nullptr, 3, 0, Vector3(1, 0, 0));
    s.AttachVertexToSolid(&b, -1, 0, Vector3(1, 0, 0));
    EXPECT_EQ(s.constraintKinds[3], 0);
}

TEST(DeforSartorConstraints, MotionResets)
{
    TwoPatterns f;
    auto in = f.Input(false);
    DeforSartor s;
    s.Setup(in);
    for (uint32_t v = 0; v < 8; ++v) {
        // Moving the positions alone leaves the previous positions one unit behind, which makes a
        // reset visible.
        s.positions[v] += Vector3(1, 0, 0);
        s.velocities[v] = s.previousVelocities[v] = s.previousDisplacements[v] = Vector3(0, 1, 0);
    }
    s.constraintKinds[2] = DeforSartor::SlidingConstraint;
    s.ResetVertexMotion(7); // not cloth: nothing
    EXPECT_EQ(s.velocities[7], Vector3(0, 1, 0));
    EXPECT_NE(s.previousPositions[7], s.positions[7]);
    s.ResetVertexMotion(3);
    EXPECT_EQ(s.previousPositions[3], s.positions[3]);
    EXPECT_EQ(s.previousDisplacements[3], Vector3());

    // With false the constraint survives the reset of the vertex; the full reset below is what
    // clears it.
    s.ResetVertexState(2, false);
    EXPECT_EQ(s.constraintKinds[2], DeforSartor::SlidingConstraint);
    s.ResetMotion();
    const std::vector<int32_t> kinds = s.constraintKinds;
    const std::vector<Vector3> previous = s.previousPositions;
    EXPECT_EQ(kinds[2], 0);
    EXPECT_EQ(kinds[7], DeforSartor::FixedConstraint);
    for (uint32_t v = 0; v < 8; ++v) {
        // Unlike the reset of a single vertex, the full one also covers vertex 7, but leaves it
        // fixed.
        EXPECT_EQ(s.velocities[v], Vector3());
        EXPECT_EQ(s.previousPositions[v], s.positions[v]);
    }
    // A second reset must change nothing, so it is compared with copies taken after the first.
    s.ResetMotion();
    EXPECT_EQ(s.constraintKinds, kinds);
    EXPECT_EQ(s.previousPositions, previous);
}
