// Joint key poses: evaluation with the nodes' arbitration of samples, holds,
// and the motion's range, shift and apply/reset passes.
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/TransformerAnimation.h"
#include "scene/Transformer3D.h"
#include "support/MotionRecords.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using namespace Sartorine;
using VstTest::Times;
using VstTest::Track;

namespace {

TEST(TransformerAnimation, EvaluatesInsideAndClampsOutsideWithTheSituation)
{
    Transformer3D node;
    std::unique_ptr<TransformerAnimation> track(Track(&node, {{1.0f, 10.0f}, {2.0f, 20.0f}}));
    struct Case {
        float t;
        float x;
        int situation;
        float distance;
    } cases[] = {{1.25f, 12.5f, 3, FLT_MAX}, {0.5f, 10.0f, 1, 0.5f}, {3.0f, 20.0f, 2, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        track->Evaluate(c.t);
        EXPECT_EQ(node.poseSource, c.situation);
        EXPECT_FLOAT_EQ(node.posePriority, c.distance);
        EXPECT_NEAR(node.TakePoseMatrix()[12], c.x, 1e-4f);
    }
}

TEST(TransformerAnimation, ScalarKindsBlendTheirComponent)
{
    Transformer3D node;
    TransformerAnimation track;
    track.targetNode = &node;
    track.kind = 1;
    track.component = 1;
    track.baseVector = Vector3(7, 0, 9);
    track.transformIndex = 2;
    track.keys = {KeyPose(0.0f, Matrix4::Translation({4.0f, 0, 0})),
                  KeyPose(1.0f, Matrix4::Translation({8.0f, 0, 0}))};
    track.Evaluate(0.25f);
    ASSERT_EQ(node.poseLayers.size(), 3u); // not whole: a layer of the node
    EXPECT_FALSE(node.poseDirect);
    const Matrix4& m = node.poseLayers[2];
    EXPECT_FLOAT_EQ(m[12], 7.0f);
    EXPECT_FLOAT_EQ(m[13], 0.75f * 4.0f + 0.25f * 8.0f);
    EXPECT_FLOAT_EQ(m[14], 9.0f);

    // One element of a base matrix: row 2, column 3 is the z translation.
    track.kind = 3;
    track.component = 5;
    track.row = 2;
    track.column = 3;
    track.baseMatrix = Matrix4::Translation({1.0f, 0, 0});
    track.Evaluate(1.0f);
    EXPECT_FLOAT_EQ(node.poseLayers[2][14], 8.0f);
    EXPECT_FLOAT_EQ(node.poseLayers[2][12], 1.0f);
}

TEST(TransformerAnimation, ARotationTrackWithoutTheAngleComponentIsAFailedCheck)
{
    VstTest::AssertRecorder checks;
    Transformer3D node;
    TransformerAnimation track;
    track.targetNode = &node;
    track.kind = 0;
    track.component = 0;
    track.keys = {KeyPose(0.0f, Matrix4()), KeyPose(1.0f, Matrix4())};
    track.Evaluate(0.5f);
    EXPECT_TRUE(checks.Failed("ArticulatedBodyAnimation.cpp", 412));
    track.kind = 9;
    track.Evaluate(0.5f);
    EXPECT_TRUE(checks.Failed("ArticulatedBodyAnimation.cpp", 415));
    EXPECT_FALSE(node.posePending);
}

TEST(TransformerAnimation, TheBestPlacedSampleWinsWhateverTheOrder)
{
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> a, b;
        float winner; // x of the expected sample at t = 5
    } cases[] = {{"covering beats outside", {{4, 1}, {6, 1}}, {{0, 2}, {1, 2}}, 1},
                 {"nearer end beats farther", {{0, 1}, {4, 1}}, {{0, 2}, {2, 2}}, 1},
                 {"after beats before", {{6, 1}, {7, 1}}, {{0, 2}, {1, 2}}, 2}};
    for (const Case& c : cases) {
        for (bool aFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (aFirst ? " a first" : " b first"));
            Transformer3D node;
            std::unique_ptr<TransformerAnimation> a(Track(&node, c.a)), b(Track(&node, c.b));
            if (aFirst) {
                a->Evaluate(5.0f);
                b->Evaluate(5.0f);
            } else {
                b->Evaluate(5.0f);
                a->Evaluate(5.0f);
            }
            EXPECT_FLOAT_EQ(node.TakePoseMatrix()[12], c.winner);
        }
    }
}

// Ascending times give the span a walk from the start finds (the first of
// equal times); unordered ones still give a span holding the time, or none.
TEST(FindTimeSpan, FirstSpanHoldingTheTime)
{
    struct Case {
        std::vector<float> times;
        float t;
        size_t span;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, 0.0f, 0},   {{0, 1, 2, 3}, 1.0f, 0},   {{0, 1, 2, 3}, 2.5f, 2},
        {{0, 1, 2, 3}, 3.0f, 2},   {{0, 1, 2, 3}, 3.5f, 3},   {{0, 1, 2, 3}, -1.0f, 3},
        {{0, 1, 1, 2}, 1.0f, 0},   {{1, 1, 2}, 1.0f, 0},      {{0, 1, 1, 1, 2}, 1.5f, 3},
        {{0, 5, 1, 2}, 1.5f, 2},   {{3, 2, 1, 0}, 1.5f, 3}, {{0, 2, 5, 1}, 1.5f, 0},   {{0, 1}, NAN, 1},
        {{4}, 4.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindTimeSpan(c.times.size(), c.t, [&](size_t k) { return c.times[k]; }), c.span)
            << "t " << c.t << " among " << c.times.size();
}

TEST(TransformerAnimation, InsertHold)
{
    TransformerAnimation track;
    track.keys = {KeyPose(0.0f, Matrix4::Translation({0, 0, 0})),
                  KeyPose(2.0f, Matrix4::Translation({2, 0, 0})),
                  KeyPose(4.0f, Matrix4::Translation({4, 0, 0}))};
    track.InsertHold(1.0f, 3.0f);
    EXPECT_EQ(Times(track), (std::vector<float>{0, 1, 3, 4, 6}));
    EXPECT_FLOAT_EQ(track.keys[1].matrix[12], 1.0f);
    EXPECT_FLOAT_EQ(track.keys[2].matrix[12], 1.0f);

    TransformerAnimation exact;
    exact.keys = {KeyPose(1.0f, Matrix4::Translation({5, 0, 0})),
                  KeyPose(2.0f, Matrix4::Translation({6, 0, 0}))};
    exact.InsertHold(1.0f, 3.0f);
    EXPECT_EQ(Times(exact), (std::vector<float>{1, 3, 3, 4}));
    EXPECT_FLOAT_EQ(exact.keys[1].matrix[12], 5.0f);

    TransformerAnimation outside;
    outside.keys = {KeyPose(1.0f, Matrix4()), KeyPose(2.0f, Matrix4())};
    outside.InsertHold(2.0f, 3.0f); // at the last key: nothing
    EXPECT_EQ(Times(outside), (std::vector<float>{1, 2}));
}

TEST(ArticulatedBodyAnimation, RangeShiftAndData)
{
    Transformer3D node;
    ArticulatedBodyAnimation motion("Walk");
    motion.UpdateTimeRange();
    EXPECT_EQ(motion.startTime, FLT_MAX);
    EXPECT_EQ(motion.endTime, -1.0f);
    motion.records.push_back(new TransformerAnimation); // no keys
    motion.records.push_back(Track(&node, {{3, 0}, {5, 1}}));
    motion.UpdateTimeRange();
    EXPECT_EQ(motion.startTime, 3.0f);
    EXPECT_EQ(motion.endTime, 5.0f);
    EXPECT_TRUE(motion.HasData(5.000009f));
    EXPECT_FALSE(motion.HasData(5.00002f));
    motion.ShiftTime(2.0f);
    EXPECT_EQ(motion.startTime, 1.0f);
    EXPECT_EQ(motion.endTime, 3.0f);
    std::set<Transformer3D*> targets;
    motion.CollectTargets(targets);
    EXPECT_EQ(targets, std::set<Transformer3D*>{&node});
}

TEST(ArticulatedBodyAnimation, NodesChangeOnlyInTheResetPass)
{
    Transformer3D node;
    ArticulatedBodyAnimation motion("Walk");
    motion.records.push_back(Track(&node, {{0, 0}, {1, 10}}));
    motion.records.push_back(Track(&node, {{2, 50}, {3, 60}})); // same node, not covering
    motion.UpdateTimeRange();
    bool applied = false;
    motion.ApplyFrame(0.5f, 0.0, applied);
    EXPECT_FLOAT_EQ(node.localMatrix[12], 0.0f);
    motion.ResetTarget();
    EXPECT_FLOAT_EQ(node.localMatrix[12], 5.0f);
    EXPECT_TRUE(node.localChanged);
    EXPECT_FALSE(node.posePending);

    // Each record at its own first key: both inside, so the later one wins.
    motion.ApplyFirstFrame();
    motion.ResetTarget();
    EXPECT_FLOAT_EQ(node.localMatrix[12], 50.0f);
}

TEST(ArticulatedBodyAnimation, PoseTransitionBlendsFromTheCurrentPose)
{
    Transformer3D a, b;
    a.SetLocalMatrix(Matrix4::Translation({1.0f, 0, 0}));
    ArticulatedBodyAnimation transition(
        "Transition", {&a, &b},
        {Matrix4::Translation({3.0f, 0, 0}), Matrix4::Translation({-2.0f, 0, 0})}, 1.4999999f);
    ASSERT_EQ(transition.records.size(), 2u);
    EXPECT_EQ(transition.startTime, 0.0f);
    EXPECT_EQ(transition.endTime, 1.4999999f);
    bool applied = false;
    transition.ApplyFrame(0.75f, 0.0, applied);
    transition.ResetTarget();
    EXPECT_NEAR(a.localMatrix[12], 2.0f, 1e-4f);
    EXPECT_NEAR(b.localMatrix[12], -1.0f, 1e-4f);

    VstTest::AssertRecorder checks;
    ArticulatedBodyAnimation broken("Transition", {&a, &b}, {Matrix4::Translation({3.0f, 0, 0})},
                                    1.0f);
    EXPECT_TRUE(checks.Failed("ArticulatedBodyAnimation.cpp", 845));
    EXPECT_TRUE(broken.records.empty());
}

TEST(ArticulatedBodyAnimation, ADisabledMotionNeitherSamplesNorResets)
{
    Transformer3D node;
    ArticulatedBodyAnimation motion("Walk");
    motion.records.push_back(Track(&node, {{0, 0}, {1, 10}}));
    motion.enabled = false;
    bool applied = false;
    motion.ApplyFrame(0.5f, 0.0, applied);
    EXPECT_FALSE(node.posePending);
    node.RequestPose(0, Matrix4::Translation({4.0f, 0, 0}), true, 3, FLT_MAX);
    motion.ResetTarget();
    EXPECT_FLOAT_EQ(node.localMatrix[12], 0.0f);
}

} // namespace
