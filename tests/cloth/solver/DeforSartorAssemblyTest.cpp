#include "cloth/solver/DeforSartor.h"

#include "SolverFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <omp.h>

using namespace Sartorine;
using VstTest::TwoPatterns;

namespace {

constexpr float kC2 = 0.4444444f;

// The forces of the current state, scaled by c2 h^2: at rest (no velocity,
// no previous displacement) and without gravity, b holds only the elements.
void AssembleAtRest(DeforSartor& s, bool includeBending)
{
    std::fill(s.velocities.begin(), s.velocities.end(), Vector3());
    std::fill(s.previousVelocities.begin(), s.previousVelocities.end(), Vector3());
    std::fill(s.previousDisplacements.begin(), s.previousDisplacements.end(), Vector3());
    s.InitializeSystem(false);
    s.AssembleSystem(false, includeBending);
}

std::vector<uint32_t> AllTriangles(const DeforSartor& s)
{
    std::vector<uint32_t> all(s.triangleCount);
    for (uint32_t t = 0; t < s.triangleCount; ++t) all[t] = t;
    return all;
}

// A lone right triangle of legs 10 with shear off, weft edge compressed to
// weftLength: returns the force on corner 1 along x.
float WeftForceOnCorner1(float weftLength)
{
    const std::vector<Vector3> positions = {{0, 0, 0}, {weftLength, 0, 0}, {0, 10, 0}};
    const std::vector<Vector3> rest = {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}};
    const uint32_t tri[3] = {0, 1, 2};
    const float grain[3] = {0, 0, 0};
    DeforSartor::SetupInput in;
    in.clothVertexCount = in.vertexCount = in.restVertexCount = 3;
    in.positions = positions.data();
    in.restPositions = rest.data();
    in.clothTriangleCount = in.triangleCount = 1;
    in.triangles = in.restTriangles = tri;
    in.restGrainAngles = grain;
    DeforSartor s;
    s.Setup(in);
    const uint32_t t0 = 0;
    s.SetShear(1, &t0, 0.0f);
    AssembleAtRest(s, true);
    const float h = s.timeStep;
    return s.rightHandSide[1].x / (kC2 * h * h);
}

} // namespace

TEST(DeforSartorAssembly, PairBlocksMatchTheFiniteDifferenceJacobian)
{
    TwoPatterns f;
    for (uint32_t v = 0; v < 7; ++v) f.positions[v] = Vector3(1.1f * f.positions[v].x, 1.05f * f.positions[v].y, 0.0f);
    auto in = f.Input(false);
    DeforSartor s;
    s.Setup(in);
    const std::vector<uint32_t> all = AllTriangles(s);
    s.SetInternalDamping(uint32_t(all.size()), all.data(), 0.0f);
    for (DeforSartorSpring& sp : s.springs) sp.damping = 0.0f;

    const BlockSparseMatrix& A = s.systemMatrix;
    const float eps = 0.01f;
    auto checkEntry = [&](uint32_t e) {
        AssembleAtRest(s, false);
        const uint32_t a = s.springs[e].vertexA, b = s.springs[e].vertexB;
        const int32_t position = A.positionA[e];
        const Block6 K = position == BlockSparseMatrix::NoPosition ? Block6() : A.values[size_t(position)];
        float scale = 1e-3f;
        for (float v : {K.xx, K.xy, K.xz, K.yy, K.yz, K.zz}) scale = std::max(scale, std::fabs(v));
        for (int j = 0; j < 3; ++j) {
            Vector3 column[2];
            for (int side = 0; side < 2; ++side) {
                const Vector3 kept = s.previousPositions[b];
                s.previousPositions[b][j] += side ? eps : -eps;
                AssembleAtRest(s, false);
                column[side] = s.rightHandSide[a];
                s.previousPositions[b] = kept;
            }
            const Vector3 fd = (column[1] - column[0]) / (2 * eps);
            Vector3 unit;
            unit[j] = 1.0f;
            const Vector3 block = K.Apply(unit);
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(block[r], fd[r], 3e-3f * scale) << "entry " << e << " column " << j
                                                             << " row " << r;
        }
        return position;
    };
    // Every entry couples its ends, the wing's tip-to-tip one too (its
    // block, with bending left out, is zero here).
    for (uint32_t e = 0; e < s.springCount; ++e) EXPECT_NE(checkEntry(e), BlockSparseMatrix::NoPosition) << e;
    // Made a line spring, under a small extension, it is a spring between
    // the tips.
    DeforSartorSpring& tips = s.springs[8];
    ASSERT_EQ(tips.kind, 2);
    tips.elastic = true;
    const float L = (s.previousPositions[tips.vertexA] - s.previousPositions[tips.vertexB]).Length();
    tips.restLength = (L - 0.5f) / tips.lineRatio;
    checkEntry(8);
}

TEST(DeforSartorAssembly, StretchElementBucklesUnderCompression)
{
    // Rest weft length 10, frame weight 0.1, area 50, buckling ratio 0.8.
    struct Case { float length; float stiffness; };
    const Case cases[] = {
        {8.5f, 100000.0f},                                          // above the ratio: stretch stiffness
        {7.9f, std::sqrt(1.0f - 0.79f * 0.79f) * 2000.0f / 50.0f},  // buckled: bending weft / area
        {11.0f, 100000.0f},                                         // stretched
    };
    for (const Case& c : cases) {
        const float L = c.length / 10.0f;
        const float expected = c.stiffness * 50.0f * (1.0f - 1.0f / L) * 0.1f * L;
        EXPECT_NEAR(WeftForceOnCorner1(c.length), -expected, 1e-3f * std::fabs(expected) + 1e-3f)
            << c.length;
    }
}

TEST(DeforSartorAssembly, SeamSpringForcesAndClamps)
{
    // Two lone triangles at rest; a seam between vertex 0 and vertex 3.
    struct Case { const char* name; float rest; bool elastic; float expectedExtension; float k; };
    const Case cases[] = {
        {"30 mm apart, rest 0: clamped to 20", 0.0f, false, 20.0f, 500000.0f},
        {"extension 5", 25.0f, false, 5.0f, 500000.0f},
        {"compressed past -20", 60.0f, false, -20.0f, 500000.0f},
        // Elastic line: rest 40 x 0.8 = 32, extension -2 clamped to -1.
        {"elastic line clamps to 1", 40.0f, true, -1.0f, 1000000.0f},
    };
    for (const Case& c : cases) {
        VstTest::SeamedTriangles f(30.0f, {0, 3}, {c.rest});
        auto in = f.Input();
        DeforSartor s;
        s.Setup(in);
        DeforSartorSpring& seam = s.springs[s.springCount - 1];
        ASSERT_EQ(seam.kind, 3);
        seam.elastic = c.elastic;
        AssembleAtRest(s, true);
        const float h = s.timeStep;
        // b_a -= k e n with n pointing from b to a, that is -x.
        const float fx = s.rightHandSide[0].x / (kC2 * h * h);
        EXPECT_NEAR(fx, c.k * c.expectedExtension, 1e-3f * c.k) << c.name;
        EXPECT_NEAR(s.rightHandSide[3].x, -s.rightHandSide[0].x, 1e-3f) << c.name;
    }
}

TEST(DeforSartorAssembly, BendingMeasureAndFoldThrough)
{
    VstTest::Sheet sheet(1, 1, 10.0f);
    auto in = sheet.Input();
    DeforSartor s;
    s.Setup(in);
    ASSERT_EQ(s.bendingWingCount, 1u);
    const BendingWing& wing = s.bendingWings[0];
    const uint32_t folded = uint32_t(wing.tip1);
    const Vector3 axis = (sheet.positions[wing.hinge1] - sheet.positions[wing.hinge0]) / std::sqrt(200.0f);
    const Vector3 origin = sheet.positions[wing.hinge0];
    // Vertex tip1 turned by phi about the hinge: the measure is sin(phi / 2).
    auto fold = [&](float phi) {
        const Vector3 p = sheet.positions[folded] - origin;
        const Vector3 turned = p * std::cos(phi) + axis.Cross(p) * std::sin(phi) +
                               axis * (axis.Dot(p) * (1 - std::cos(phi)));
        s.positions[folded] = origin + turned;
        s.previousPositions = s.positions;
        s.ComputeNormals();
    };
    fold(0.0f);
    EXPECT_NEAR(s.ComputeBendingAngle(wing), 0.0f, 1e-6f);
    const float phi = 2.0f * std::asin(0.95f);
    fold(phi);
    float measure = s.ComputeBendingAngle(wing);
    if (measure < 0) {
        fold(-phi);
        measure = s.ComputeBendingAngle(wing);
    }
    EXPECT_NEAR(measure, 0.95f, 1e-4f);

    // Both deltas pass the buckling threshold, so the force on tip0 scales
    // with delta alone: 0.95 - 0.72 = 0.23 at rest angle 0.72, 0.95 + 0.95 +
    // 2 = 3.9 folded through. Wings resting folded past a right angle keep
    // their whole force.
    auto tipForce = [&](float restAngle) {
        s.bendingWings[0].restAngle = restAngle;
        AssembleAtRest(s, true);
        return s.rightHandSide[wing.tip0].Length();
    };
    const float folded72 = tipForce(0.72f);
    const float through = tipForce(-0.95f);
    ASSERT_GT(folded72, 0.0f);
    EXPECT_NEAR(through / folded72, 3.9f / (measure - 0.72f), 1e-2f);

    // At rest angle 0, against the force at 60 degrees: sin(phi / 2) all the
    // way to a full fold (both past the buckling threshold).
    const float kDegree = 3.14159265f / 180.0f;
    auto forceAt = [&](float degrees) {
        fold(degrees * kDegree);
        if (s.ComputeBendingAngle(wing) < 0) fold(-degrees * kDegree);
        return tipForce(0.0f);
    };
    const float reference = forceAt(60.0f);
    ASSERT_GT(reference, 0.0f);
    for (float degrees : {90.0f, 120.0f, 179.9f})
        EXPECT_NEAR(forceAt(degrees) / reference, std::sin(degrees / 2 * kDegree) / 0.5f, 2e-3f)
            << degrees;
}

// A wing's hinge as a sheet lays it out: tip1 turned about it by phi.
struct WingHinge {
    Vector3 origin, axis, flat;
    WingHinge(const std::vector<Vector3>& positions, const BendingWing& wing)
        : origin(positions[size_t(wing.hinge0)]),
          axis((positions[size_t(wing.hinge1)] - origin) / (positions[size_t(wing.hinge1)] - origin).Length()),
          flat(positions[size_t(wing.tip1)] - origin)
    {
    }
    Vector3 Turned(float phi) const
    {
        return origin + flat * std::cos(phi) + axis.Cross(flat) * std::sin(phi) +
               axis * (axis.Dot(flat) * (1 - std::cos(phi)));
    }
};

// The quadratic form u^T A u of a wing's six slot entries alone: each entry
// (a, b, K) gives (u_a - u_b)^T K (u_a - u_b); damping uses their damping
// blocks.
double WingForm(const DeforSartor& s, const BendingWing& wing, const std::vector<Vector3>& u, bool damping)
{
    double form = 0.0;
    for (int j = 0; j < 6; ++j) {
        const uint32_t e = uint32_t(wing.springSlots[j]);
        const int32_t at = s.systemMatrix.positionA[e];
        if (at == BlockSparseMatrix::NoPosition) return std::nan("");
        const Block6& K = damping ? s.dampingBlocks[e] : s.systemMatrix.values[size_t(at)];
        const Vector3 d = u[s.springs[e].vertexA] - u[s.springs[e].vertexB];
        form += double(d.Dot(K.Apply(d)));
    }
    return form;
}

TEST(DeforSartorAssembly, WingJacobianLeavesAWholeTurnFreeAndHoldsEveryFold)
{
    // One wing of a square without stretch and shear, so that its six slot
    // entries hold the bending blocks alone. Flat, a turn of the whole wing
    // about its hinge (or about any line) costs nothing in the Jacobian and
    // a fold does; folded, the blocks hold no motion with a negative form.
    // The faces' own blocks alone held the whole turn as hard as a fold, and
    // every drape crept and depended on the mesh.
    VstTest::Sheet sheet(1, 1, 10.0f);
    auto in = sheet.Input();
    DeforSartor s;
    s.Setup(in);
    ASSERT_EQ(s.bendingWingCount, 1u);
    const std::vector<uint32_t> all = AllTriangles(s);
    s.SetStretchWeft(uint32_t(all.size()), all.data(), 0.0f);
    s.SetStretchWarp(uint32_t(all.size()), all.data(), 0.0f);
    s.SetShear(uint32_t(all.size()), all.data(), 0.0f);
    const BendingWing wing = s.bendingWings[0];
    const WingHinge hinge(sheet.positions, wing);
    const Vector3 origin = hinge.origin, axis = hinge.axis;
    auto assembleAt = [&](float phi) {
        s.positions = sheet.positions;
        s.positions[size_t(wing.tip1)] = hinge.Turned(phi);
        s.previousPositions = s.positions;
        s.ComputeNormals();
        AssembleAtRest(s, true);
    };
    // A rigid motion: a small turn about the line through p along a.
    auto turn = [&](const Vector3& p, const Vector3& a) {
        std::vector<Vector3> u(s.positions.size());
        for (size_t v = 0; v < u.size(); ++v) u[v] = a.Cross(s.positions[v] - p);
        return u;
    };
    assembleAt(0.0f);
    const Vector3 normal = s.faceNormals[size_t(wing.triangle0)];
    std::vector<Vector3> fold(s.positions.size());
    fold[size_t(wing.tip1)] = normal;
    for (bool damping : {false, true}) {
        const double folded = WingForm(s, wing, fold, damping);
        ASSERT_GT(folded, 0.0) << damping;
        const Vector3 across = normal.Cross(axis);
        for (const std::vector<Vector3>& u : {turn(origin, axis), turn(origin, across), turn(s.positions[wing.tip0], axis)})
            EXPECT_LT(std::fabs(WingForm(s, wing, u, damping)), 1e-4 * folded) << damping;
    }
    // Folded either way, a fold's form stays positive, and so does that of
    // any motion of the four (a few spread over them).
    const float kDegree = 3.14159265f / 180.0f;
    for (float degrees : {-150.0f, -90.0f, -30.0f, 30.0f, 90.0f, 150.0f}) {
        assembleAt(degrees * kDegree);
        for (uint32_t k = 0; k < 12; ++k) {
            std::vector<Vector3> u(s.positions.size());
            for (uint32_t v = 0; v < 4; ++v)
                u[v] = Vector3(std::sin(1.3f * float(k + 3 * v + 1)), std::cos(0.7f * float(2 * k + v)),
                               std::sin(0.9f * float(k * v + 2)));
            EXPECT_GE(WingForm(s, wing, u, false), -1e-6 * WingForm(s, wing, fold, false)) << degrees << " " << k;
        }
    }
}

TEST(DeforSartorAssembly, BendingForceUndoesTheFold)
{
    // One wing of a square, built as the garment builds its wings, tip1
    // turned about the hinge by phi either way, the square as laid out or
    // mirrored (its triangles then face down): at every angle the force on
    // each tip does negative work as the fold deepens, so a fold left alone
    // opens instead of closing further, and the four forces of the wing
    // neither push nor turn it as a whole. Taken with the wrong sign every
    // fold deepened and a flat sheet crinkled by itself; with the hinge
    // forces on the wrong hinges the wing turned itself.
    const float kDegree = 3.14159265f / 180.0f;
    for (bool mirrored : {false, true}) {
        VstTest::Sheet sheet(1, 1, 10.0f);
        if (mirrored)
            for (Vector3& p : sheet.positions) p.x = -p.x;
        DeforSartor s;
        auto in = sheet.Input();
        s.Setup(in);
        ASSERT_EQ(s.bendingWingCount, 1u);
        const BendingWing wing = s.bendingWings[0];
        const WingHinge hinge(sheet.positions, wing);
        const Vector3 origin = hinge.origin, axis = hinge.axis;
        auto turned = [&](float phi) { return hinge.Turned(phi); };
        for (float degrees : {-170.0f, -120.0f, -60.0f, -5.0f, 5.0f, 60.0f, 120.0f, 170.0f}) {
            const float phi = degrees * kDegree;
            const float deeper = phi + (phi > 0 ? 1e-3f : -1e-3f);
            s.positions = sheet.positions;
            s.positions[size_t(wing.tip1)] = turned(phi);
            s.previousPositions = s.positions;
            s.ComputeNormals();
            AssembleAtRest(s, true);
            // Turning tip1 deeper, or tip0 the other way about the hinge,
            // deepens the fold alike.
            const Vector3 move1 = turned(deeper) - turned(phi);
            const Vector3 move0 = -axis.Cross(sheet.positions[wing.tip0] - origin) * (deeper - phi);
            EXPECT_LT(s.rightHandSide[size_t(wing.tip1)].Dot(move1), 0.0f)
                << "mirrored " << mirrored << ", " << degrees << " degrees";
            EXPECT_LT(s.rightHandSide[size_t(wing.tip0)].Dot(move0), 0.0f)
                << "mirrored " << mirrored << ", " << degrees << " degrees";
            Vector3 force, moment;
            float largest = 0.0f;
            for (int32_t v : {wing.tip0, wing.tip1, wing.hinge0, wing.hinge1}) {
                const Vector3& f = s.rightHandSide[size_t(v)];
                force += f;
                moment += (s.positions[size_t(v)] - origin).Cross(f);
                largest = std::max(largest, f.Length());
            }
            EXPECT_LT(force.Length(), 1e-4f * largest) << "mirrored " << mirrored << ", " << degrees << " degrees";
            EXPECT_LT(moment.Length(), 1e-4f * 10.0f * largest)
                << "mirrored " << mirrored << ", " << degrees << " degrees";
        }
    }
}

// The bending moment per unit width a strip bent to a cylinder of the given
// curvature carries across a cut halfway along it, from the bending forces
// alone (stretch, shear and buckling off): the moment about the cut's line
// of the forces on the vertices beyond it. A wing wholly on one side neither
// pushes nor turns, so only the wings across the cut count and the strip's
// ends leave it alone. Bent along x (about an axis parallel to y) or along y;
// the fold softening off unless a buckling ratio and stiffness are given.
namespace {
double BentStripMoment(float spacing, bool alongX, float curvature, float bucklingRatio = 0.0f,
                       float bucklingStiffness = 1.0f)
{
    const float length = 120.0f, width = 60.0f;
    const uint32_t along = uint32_t(std::lround(length / spacing)),
                   across = uint32_t(std::lround(width / spacing));
    VstTest::Sheet sheet(alongX ? along : across, alongX ? across : along, spacing);
    auto bent = [&](const Vector3& p) {
        const float u = alongX ? p.x : p.y;
        const float x = std::sin(curvature * u) / curvature, z = (1.0f - std::cos(curvature * u)) / curvature;
        return alongX ? Vector3(x, p.y, z) : Vector3(p.x, x, z);
    };
    const float middle = (std::floor(float(along) / 2.0f) + 0.5f) * spacing;
    const Vector3 at = bent(Vector3(middle, middle, 0.0f));
    for (Vector3& p : sheet.positions) p = bent(p);
    DeforSartor s;
    auto in = sheet.Input();
    s.Setup(in);
    const std::vector<uint32_t> all = AllTriangles(s);
    const uint32_t n = uint32_t(all.size());
    s.SetStretchWeft(n, all.data(), 0.0f);
    s.SetStretchWarp(n, all.data(), 0.0f);
    s.SetShear(n, all.data(), 0.0f);
    s.SetBucklingRatioWeft(n, all.data(), bucklingRatio);
    s.SetBucklingRatioWarp(n, all.data(), bucklingRatio);
    s.SetBucklingStiffnessWeft(n, all.data(), bucklingStiffness);
    s.SetBucklingStiffnessWarp(n, all.data(), bucklingStiffness);
    s.SetBendingWeft(n, all.data(), 1000.0f);
    s.SetBendingWarp(n, all.data(), 1000.0f);
    s.previousPositions = s.positions;
    s.ComputeNormals();
    AssembleAtRest(s, true);
    const float h = s.timeStep;
    const Vector3 axis = alongX ? Vector3(0, 1, 0) : Vector3(-1, 0, 0);
    double moment = 0.0;
    for (size_t v = 0; v < sheet.positions.size(); ++v) {
        const Vector3 flat(float(v % sheet.columns) * spacing, float(v / sheet.columns) * spacing, 0.0f);
        if ((alongX ? flat.x : flat.y) < middle) continue;
        moment += double((s.positions[v] - at).Cross(s.rightHandSide[v]).Dot(axis));
    }
    return moment / double(kC2 * h * h) / double(width);
}
} // namespace

TEST(DeforSartorAssembly, BentStripCarriesTheSameMomentOnAFineAndACoarseMesh)
{
    // A fabric's bending value is a stiffness of the cloth, not of a hinge:
    // the same curvature must ask the same moment per unit width whatever
    // the particle distance, and twice the curvature twice the moment.
    for (bool alongX : {true, false}) {
        const double fine = BentStripMoment(2.0f, alongX, 0.01f), coarse = BentStripMoment(6.0f, alongX, 0.01f);
        ASSERT_NE(fine, 0.0);
        EXPECT_NEAR(coarse / fine, 1.0, 0.02) << "along x " << alongX << ": " << fine << " " << coarse;
        EXPECT_NEAR(BentStripMoment(6.0f, alongX, 0.02f) / coarse, 2.0, 0.04) << "along x " << alongX;
    }
}

TEST(DeforSartorAssembly, BentStripSoftensItsFoldsAtOneCurvatureOnAFineAndACoarseMesh)
{
    // With buckling ratio 0.8 and buckling stiffness 0.5 a strip bent to a
    // radius of 6.7 mm carries half the moment it would unsoftened, on a
    // 2 mm and a 6 mm mesh alike; below that curvature, its whole moment on
    // both. With the limit taken per hinge, the coarse mesh's wider hinges
    // passed it at a curvature the fine mesh's did not: the coarse strip
    // softened to half the fine one's moment.
    struct Case {
        float curvature;
        double share; // of the unsoftened moment
    };
    for (const Case c : {Case{0.15f, 0.5}, Case{0.03f, 1.0}})
        for (bool alongX : {true, false})
            for (float spacing : {2.0f, 6.0f}) {
                const double whole = BentStripMoment(spacing, alongX, c.curvature);
                ASSERT_NE(whole, 0.0);
                EXPECT_NEAR(BentStripMoment(spacing, alongX, c.curvature, 0.8f, 0.5f) / whole, c.share, 0.05)
                    << "curvature " << c.curvature << ", along x " << alongX << ", spacing " << spacing;
            }
}

TEST(DeforSartorAssembly, SameResultOnAnyThreadCount)
{
    const int saved = omp_get_max_threads();
    VstTest::Sheet sheet(50, 50, 10.0f); // above the parallel threshold
    uint32_t seed = 12345;
    auto jitter = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) - 0.5f;
    };
    for (Vector3& p : sheet.positions) p += Vector3(jitter(), jitter(), 3.0f * jitter());
    // A team of one sums each entry and gathers each row as soon as what
    // they read is done, chunk by chunk; larger teams after all of it: the
    // same blocks, forces and solution, and the same rows for either
    // preconditioner (the inverse diagonals, or the sweeps' static ones).
    struct Result {
        std::vector<Vector3> b, x;
        std::vector<Block6> P, K, C;
    };
    for (auto preconditioner :
         {DeforSartor::Preconditioner::BlockDiagonal, DeforSartor::Preconditioner::ColourSweeps}) {
        SCOPED_TRACE(int(preconditioner));
        Result results[2];
        const int threads[2] = {1, 8};
        for (int k = 0; k < 2; ++k) {
            omp_set_num_threads(threads[k]);
            auto in = sheet.Input();
            DeforSartor s;
            s.Setup(in);
            s.preconditioner = preconditioner;
            for (uint32_t v = 0; v < 51; ++v) s.constraintKinds[v] = DeforSartor::StickingConstraint;
            s.PrepareDisplacements();
            s.InitializeSystem(true);
            s.AssembleSystem(false, true);
            results[k].b = s.rightHandSide;
            results[k].P = s.SweepsInUse() ? s.StaticDiagonals() : s.preconditionerBlocks;
            results[k].K = s.systemMatrix.values;
            results[k].C = s.dampingBlocks;
            s.SolveConjugateGradient(50, 0.0f, 0);
            results[k].x = s.displacements;
        }
        omp_set_num_threads(saved);
        const size_t n = results[0].b.size();
        EXPECT_EQ(std::memcmp(results[0].b.data(), results[1].b.data(), n * sizeof(Vector3)), 0);
        for (const auto blocks : {&Result::P, &Result::K, &Result::C}) {
            const std::vector<Block6>& one = results[0].*blocks;
            ASSERT_EQ(one.size(), (results[1].*blocks).size());
            EXPECT_EQ(std::memcmp(one.data(), (results[1].*blocks).data(), one.size() * sizeof(Block6)),
                      0);
        }
        EXPECT_EQ(std::memcmp(results[0].x.data(), results[1].x.data(), n * sizeof(Vector3)), 0);
    }
}

TEST(DeforSartorAssembly, TackSlotsRestartEveryAssembly)
{
    TwoPatterns f;
    f.positions[3] = Vector3(0, 10, 5); // the tack points move apart
    auto in = f.Input();
    DeforSartor s;
    s.Setup(in);
    AssembleAtRest(s, true);
    const std::vector<Block6> first(s.systemMatrix.dynamicValues.begin(),
                                    s.systemMatrix.dynamicValues.begin() + s.dynamicSpringCount);
    AssembleAtRest(s, true);
    EXPECT_EQ(s.dynamicSpringCount, s.permanentDynamicSpringCount);
    for (uint32_t i = 0; i < s.dynamicSpringCount; ++i) {
        EXPECT_EQ(s.systemMatrix.dynamicValues[i].xx, first[i].xx) << i;
        EXPECT_GT(first[i].xx, 0.0f) << i;
    }
    for (int32_t head : s.dynamicSpringHeads) EXPECT_EQ(head, -1);
    // Pair 0-2 is met twice per tack, four times in all: q per visit.
    const float h = s.timeStep;
    const float q = kC2 * h * h * 500000.0f / 9.0f;
    const int32_t shared = s.tackSprings[0].springSlots[1];
    const Block6& block = s.systemMatrix.dynamicValues[size_t(shared)];
    EXPECT_NEAR(block.xx + block.yy + block.zz, 4 * (q + 2 * 0.03f * q), 1e-4f * q);
}

TEST(DeforSartorAssembly, EdgeWithoutSlotAddsToNoOtherEntry)
{
    // Triangle 3 (5, 7, 6) made cloth although vertex 7 is not: its edges
    // to 7 have no slot and map to the next entry, the wing's tips 1-3.
    // Their blocks must not land there.
    Block6 tips[2];
    for (int clothTriangles = 3; clothTriangles <= 4; ++clothTriangles) {
        TwoPatterns f;
        for (Vector3& p : f.positions) p = Vector3(1.1f * p.x, 1.05f * p.y, 0.0f);
        f.presence.push_back(1);
        auto in = f.Input(false);
        in.clothTriangleCount = uint32_t(clothTriangles);
        DeforSartor s;
        s.Setup(in);
        ASSERT_EQ(s.springs[8].kind, 2);
        if (clothTriangles == 4) {
            ASSERT_EQ(s.triangles[3].edgeSprings[0], 8u);
        }
        s.springs[8].elastic = true;
        AssembleAtRest(s, true);
        tips[clothTriangles - 3] = s.systemMatrix.values[size_t(s.systemMatrix.positionA[8])];
    }
    EXPECT_EQ(std::memcmp(&tips[0], &tips[1], sizeof(Block6)), 0);
}
