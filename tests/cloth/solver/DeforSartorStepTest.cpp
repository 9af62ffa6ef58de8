// The solver step by mode, seen in its results; the edge pick, the contact
// set-up before a run and the frame-rate counter.
#include "cloth/solver/DeforSartor.h"
#include "cloth/solver/FrameRateCounter.h"

#include "SolverFixtures.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace Sartorine;

namespace {

// A hanging 4 x 4 sheet of 10 mm cells with its top row fixed.
struct Hanging : ::testing::Test {
    VstTest::Sheet sheet{4, 4, 10.0f};
    DeforSartor s;
    void SetUp() override
    {
        auto in = sheet.Input();
        s.Setup(in);
        s.RebuildCollisionStructures(true);
        // Vertices are numbered row by row from the bottom, so the offset of 4 * columns skips the
        // four lower rows.
        for (uint32_t i = 0; i < sheet.columns; ++i)
            s.constraintKinds[4 * sheet.columns + i] = DeforSartor::FixedConstraint;
        // The kinds are written before this call, and a test that copies them to a second solver
        // keeps the same order.
        s.UpdateEffectiveMasses();
    }
};

} // namespace

TEST_F(Hanging, ModeZeroDoesNotFallAndPreviousFollows)
{
    const std::vector<Vector3> start = s.positions;
    s.Step(0);
    // Only heights are compared, since mode 0 has to leave out the fall and nothing more.
    for (uint32_t v = 0; v < s.vertexCount; ++v) EXPECT_NEAR(s.positions[v].y, start[v].y, 1e-3f);
    s.Step(2);
    EXPECT_LT(s.positions[0].y, start[0].y - 0.01f); // the hanging sheet stretches down
    // The two arrays must match exactly, so the next step starts with no displacement left over
    // from this one.
    EXPECT_EQ(s.previousPositions, s.positions);
    for (double t : s.phaseTimes) EXPECT_GE(t, 0.0);
    EXPECT_EQ(s.previousVelocities, s.velocities);
}

TEST_F(Hanging, ModeZeroEqualsModeTwoWithoutGravity)
{
    DeforSartor other;
    auto in = sheet.Input();
    other.Setup(in);
    other.RebuildCollisionStructures(true);
    // This solver does not come from the fixture, so it needs the fixed top row copied before its
    // masses are updated.
    other.constraintKinds = s.constraintKinds;
    other.UpdateEffectiveMasses();
    s.gravity = other.gravity = Vector3();
    // The push on a free bottom vertex gives both modes something to compute; two sheets at rest
    // would agree trivially.
    s.velocities[0] = other.velocities[0] = Vector3(0, 0, 100);
    for (int k = 0; k < 3; ++k) {
        s.Step(0);
        other.Step(2);
    }
    EXPECT_EQ(s.positions, other.positions);
    EXPECT_EQ(s.velocities, other.velocities);
}

TEST_F(Hanging, NoCollisionPassAtCountZero)
{
    // A vertex crossing marked by a pass would be answered; with no pass
    // its record stays as it was.
    s.collisionPassCount = 0;
    VertexTriangleCollision& c = s.vertexRecords[0].earliestCollision;
    c.time = 0.25f;
    c.triangle = 20;
    s.Step(2);
    EXPECT_EQ(s.vertexRecords[0].earliestCollision.time, 0.25f);
    // With one pass the stale mark must go: the search finds no crossing on this sheet, so the
    // time ends at kNoCollisionTime instead of 0.25.
    s.collisionPassCount = 1;
    s.Step(2);
    EXPECT_EQ(s.vertexRecords[0].earliestCollision.time, kNoCollisionTime);
}

TEST_F(Hanging, RecheckLeavesVelocitiesRightHandSideAndKinds)
{
    // Fold the bottom row through the row above so that edges pierce
    // triangles; the re-check then moves positions only.
    s.intersectionRecheck = true;
    // The other contact stages are off, so the re-check is the one difference between the two
    // solvers.
    s.proximityVertexTriangle = s.proximityEdgeEdge = s.intersectionResolution = false;
    s.selfCollisionTriangleVertex = s.selfCollisionEdgeEdge = false;
    for (uint32_t i = 0; i < sheet.columns; ++i) {
        // Neighbours lie on opposite sides of z = 0, halfway between the rows at y = 10 and y =
        // 20. The edge from (3, 15, -4) to (13, 15, 4), for example, crosses that plane at (8, 15,
        // 0).
        s.positions[i] = Vector3(float(i) * 10.0f + 3.0f, 15.0f, (i % 2) ? 4.0f : -4.0f);
        // Equal previous positions keep the fold from counting as motion during the step.
        s.previousPositions[i] = s.positions[i];
    }
    s.ComputeNormals();
    s.collisionPassCount = 0;
    // The same step without and with the re-check.
    DeforSartor plain;
    auto in = sheet.Input();
    plain.Setup(in);
    plain.RebuildCollisionStructures(true);
    plain.CopyFrom(s);
    // Cleared after CopyFrom, so the re-check stays off here whatever the copy carries over.
    plain.intersectionRecheck = false;
    plain.positions = s.positions;
    plain.previousPositions = s.previousPositions;
    plain.constraintKinds = s.constraintKinds;
    plain.UpdateEffectiveMasses();
    plain.ComputeNormals();
    plain.Step(2);
    s.Step(2);
    EXPECT_EQ(s.velocities, plain.velocities);
    EXPECT_EQ(s.rightHandSide, plain.rightHandSide);
    EXPECT_EQ(s.constraintKinds, plain.constraintKinds);
    // This shows that the re-check did move something; without it the equalities above could hold
    // because nothing was pierced.
    EXPECT_NE(s.positions, plain.positions);
    // The previous positions take the correction too, so it does not appear as displacement in the
    // next step.
    EXPECT_EQ(s.previousPositions, s.positions);
}

TEST(DeforSartorStep, EmptySolverIsLeftAlone)
{
    DeforSartor s;
    const int64_t start = s.phaseTimer.start;
    // An arbitrary mark: if the step timed its phases even with no vertices, this value or the
    // timer's start would change.
    s.phaseTimes[0] = 7.0;
    s.Step(2);
    EXPECT_EQ(s.phaseTimer.start, start);
    EXPECT_EQ(s.phaseTimes[0], 7.0);
}

TEST_F(Hanging, ContactSetUpWithoutCollidersChangesNothing)
{
    // A kind other than the default, so that a reset by the set-up would show.
    s.constraintKinds[0] = DeforSartor::SlidingConstraint;
    s.InitializeContactState();
    EXPECT_EQ(s.constraintKinds[0], DeforSartor::SlidingConstraint);
}

TEST_F(Hanging, PickEdge)
{
    // Edge 0: vertex 0 (0, 0, 0) to vertex 1 (10, 0, 0).
    ASSERT_EQ(s.edgeRecords[0].vertex0, 0u);
    ASSERT_EQ(s.edgeRecords[0].vertex1, 1u);
    struct Case { const char* name; Vector3 o, d; bool hit; float ray, along; };
    const Case cases[] = {
        {"through the middle", {5, 0, 10}, {0, 0, -1}, true, 10.0f, 5.0f},
        {"0.05 beyond the end", {10.05f, 0, 10}, {0, 0, -1}, true, 10.0f, 10.05f},
        {"0.2 beyond the end", {10.2f, 0, 10}, {0, 0, -1}, false, 10.0f, 10.2f},
        {"behind the ray", {5, 0, -10}, {0, 0, -1}, false, -10.0f, 5.0f},
        {"parallel", {0, 1, 0}, {1, 0, 0}, false, FLT_MAX, FLT_MAX},
    };
    for (const Case& c : cases) {
        float ray = 0, along = 0;
        EXPECT_EQ(s.PickEdge(0, c.o, c.d, ray, along), c.hit) << c.name;
        EXPECT_NEAR(ray, c.ray, 1e-3f) << c.name;
        EXPECT_NEAR(along, c.along, 1e-3f) << c.name;
    }
}

TEST(FrameRateCounter, ReadyOnlyOnTheTickThatEndsAMeasurement)
{
    FrameRateCounter counter;
    counter.framesPerMeasurement = 3;
    const bool expected[] = {false, false, true, false, false, true};
    for (bool want : expected) {
        counter.Tick();
        // The flag lasts for one tick: it is set on the third, down again on the fourth and set on
        // the sixth.
        EXPECT_EQ(counter.ready, want);
    }
    EXPECT_GT(counter.framesPerSecond, 0.0f);
    // The sixth tick closed a measurement, so the count has started over.
    EXPECT_EQ(counter.frameCount, 0);
}
