// The animation controller: stepping with its tolerances, looping and
// recording, moving to a time, the play range, the next time of a tick and
// the instance bookkeeping.
#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/DeformableBodyAnimation.h"
#include "avatar/SkinController.h"
#include "avatar/TransformerAnimation.h"
#include "document/Library.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <ostream>
#include <vector>

using namespace Sartorine;

namespace {

// An avatar motion over a fixed range that records what reaches it.
class ProbeMotion : public ArticulatedBodyAnimation {
public:
    // The range is written straight into the fields, because the one record carries no keys from
    // which it could be worked out.
    ProbeMotion(float start, float end) : ArticulatedBodyAnimation("Probe")
    {
        startTime = start;
        endTime = end;
        records.push_back(new TransformerAnimation);
    }
    // Keeps the time it is handed, which is in the animation's own time, and leaves the applied
    // flag alone.
    void ApplyFrame(float t, double, bool&) override { applied.push_back(t); }
    void ResetTarget() override { ++resets; }
    std::vector<float> applied;
    int resets = 0;
};

// A skin mesh of one triangle for vertex caches to drive.
class CacheTarget : public ::testing::Test {
protected:
    CacheTarget()
    {
        const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const uint32_t i[3] = {0, 1, 2};
        skin.Initialize(3, p, 1, i);
    }
    // Frames at the given times, all at the rest positions.
    DeformableBodyAnimation* Cache(const std::vector<float>& times)
    {
        std::vector<Vector3*> frames;
        for (size_t k = 0; k < times.size(); ++k)
            frames.push_back(new Vector3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        auto* cache = new DeformableBodyAnimation("Cache", &skin, frames, times,
                                                  static_cast<uint32_t>(times.size()), 3);
        // These arrays belong to the helper and are gone before the cache is first played, so the
        // cache cannot work from the pointers it was given.
        for (Vector3* f : frames) delete[] f;
        return cache;
    }
    // Declared before the controller and so destroyed after it: the caches added there point to
    // this skin.
    SkinController skin;
    AnimationController controller;
};

struct StepCase {
    const char* name;
    float current;
    bool loop;
    bool recording;
    double dt;
    bool advanced;
    float after;
    bool loopAfter;
};
// GoogleTest finds this by its name and prints the case name in a failure instead of the raw bytes
// of the struct.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }


class Steps : public ::testing::TestWithParam<StepCase> {};

// A step that advances must reset the motion once and apply it once at the new time; a refused
// step must not reach ApplyFrame.
TEST_P(Steps, AdvanceSnapAndLoop)
{
    const StepCase& c = GetParam();
    AnimationController controller;
    auto* motion = new ProbeMotion(0.0f, 10.0f);
    controller.AddAnimation(motion, 0.0f, true);
    controller.currentTime = c.current;
    controller.loop = c.loop;
    controller.recording = c.recording;
    EXPECT_EQ(controller.Step(c.dt, nullptr), c.advanced);
    EXPECT_FLOAT_EQ(controller.currentTime, c.after);
    EXPECT_EQ(controller.loop, c.loopAfter);
    if (c.advanced) {
        // Compared exactly, unlike currentTime: after a snap the motion has to receive 10 itself
        // and not a float beside it.
        EXPECT_EQ(motion->applied, std::vector<float>{c.after});
        EXPECT_EQ(motion->resets, 1);
    } else {
        EXPECT_TRUE(motion->applied.empty());
    }
}

// The end is 10. 9.99999 + 0.1 would overshoot and is held there; 9.99 + 0.009995 = 9.999995 falls
// 0.000005 short and is snapped onto it. At the end a step is refused unless loop is set, and then
// it lands on the start, 0, not on 0.1. While recording, loop is cleared and the time stays at 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, Steps,
    ::testing::Values(StepCase{"ReachesTheEnd", 9.99999f, false, false, 0.1, true, 10.0f, false},
                      StepCase{"StaysAtTheEnd", 10.0f, false, false, 0.1, false, 10.0f, false},
                      StepCase{"WithinToleranceOfTheEnd", 9.99, false, false, 0.009995, true,
                               10.0f, false},
                      StepCase{"LoopsBackToTheStart", 10.0f, true, false, 0.1, true, 0.0f, true},
                      StepCase{"RecordingNeverLoops", 10.0f, true, true, 0.1, false, 10.0f, false},
                      StepCase{"Inside", 2.0f, false, false, 0.5, true, 2.5f, false}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST(AnimationController, NothingStepsWhenSwitchedOffEmptyOrDisabled)
{
    AnimationController controller;
    EXPECT_FALSE(controller.Step(0.1, nullptr));
    auto* motion = new ProbeMotion(0.0f, 10.0f);
    controller.AddAnimation(motion, 0.0f, true);
    controller.currentTime = 1.0f;
    motion->enabled = false;
    EXPECT_FALSE(controller.Step(0.1, nullptr));
    motion->enabled = true;
    controller.running = false;
    EXPECT_FALSE(controller.Step(0.1, nullptr));
    EXPECT_FLOAT_EQ(controller.currentTime, 1.0f);
    controller.running = true;
    // With both switches on again the same call advances, so the refusals above came from the
    // switches and not from the time.
    EXPECT_TRUE(controller.Step(0.1, nullptr));
}

TEST(AnimationController, SetTimeAppliesOnlyInsideTheRange)
{
    AnimationController controller;
    auto* motion = new ProbeMotion(0.0f, 10.0f);
    controller.AddAnimation(motion, 2.0f, false);
    controller.startTime = 0.0f;
    controller.endTime = 10.0f;

    controller.SetTime(0, 10.000005f, 0.0);
    // 0.000005 past the end is within the tolerance, so the time becomes exactly 10; less the
    // offset of 2 the motion receives 8.
    EXPECT_EQ(controller.currentTime, 10.0f);
    EXPECT_EQ(motion->applied, std::vector<float>{8.0f}); // in the instance's own time

    // 0.1 past the end is too far: the controller takes the time as given, without clamping it,
    // but neither resets nor applies the motion.
    controller.SetTime(0, 10.1f, 0.0);
    EXPECT_EQ(controller.currentTime, 10.1f);
    EXPECT_EQ(motion->applied.size(), 1u);
    EXPECT_EQ(motion->resets, 1);
}

TEST_F(CacheTarget, ModesSelectTheKindsOfAnimation)
{
    auto* motion = new ProbeMotion(0.0f, 10.0f);
    controller.AddAnimation(motion, 0.0f, true);
    controller.AddAnimation(Cache({0.0f, 10.0f}), 0.0f, true);
    struct Case {
        int mode;
        size_t motionSamples;
        int skinSituation;
    } cases[] = {{AnimationController::ArticulatedOnly, 1, 0},
                 {AnimationController::DeformableOnly, 0, 3},
                 {AnimationController::AllAnimations, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both traces are wiped for each mode, or the result of the mode before could pass for
        // this one.
        motion->applied.clear();
        skin.animationSituation = 0;
        controller.ApplyAt(c.mode, 5.0f, 0.0);
        EXPECT_EQ(motion->applied.size(), c.motionSamples);
        EXPECT_EQ(skin.animationSituation, c.skinSituation);
    }
}

TEST(AnimationController, AddingAnimationsWidensThePlayRangeOnlyWhenAsked)
{
    AnimationController controller;
    controller.AddAnimation(new ProbeMotion(0.0f, 10.0f), 0.0f, true);
    EXPECT_FLOAT_EQ(controller.startTime, 0.0f);
    EXPECT_FLOAT_EQ(controller.endTime, 10.0f);
    // Ends inside the range: unchanged.
    controller.AddAnimation(new ProbeMotion(0.0f, 3.0f), 1.0f, true);
    EXPECT_FLOAT_EQ(controller.endTime, 10.0f);
    // Reaches out of it without widening: unchanged too.
    controller.AddAnimation(new ProbeMotion(0.0f, 3.0f), 20.0f, false);
    EXPECT_FLOAT_EQ(controller.endTime, 10.0f);
    // The new instance covers -1 to 2, yet the end moves to 23: a widening add also takes in the
    // instance at 20 to 23 that was added without widening.
    controller.AddAnimation(new ProbeMotion(0.0f, 3.0f), -1.0f, true);
    EXPECT_FLOAT_EQ(controller.startTime, -1.0f);
    EXPECT_FLOAT_EQ(controller.endTime, 23.0f);
    EXPECT_FLOAT_EQ(controller.GetInstanceStart(2), 20.0f);
    EXPECT_FLOAT_EQ(controller.GetInstanceEnd(2), 23.0f);
}

TEST(AnimationController, InstanceIndexPastTheListIsAFailedCheck)
{
    VstTest::AssertRecorder checks;
    AnimationController controller;
    // On an empty list index 0 is already out of range. Both getters answer 0 and leave a failed
    // check with the recorder, which has to exist before the calls.
    EXPECT_EQ(controller.GetInstanceStart(0), 0.0f);
    EXPECT_EQ(controller.GetInstanceEnd(3), 0.0f);
    EXPECT_TRUE(checks.Failed("AnimationController.cpp", 164));
    EXPECT_TRUE(checks.Failed("AnimationController.cpp", 170));
}

TEST_F(CacheTarget, FrameRateFollowsTheAvatarAnimationAdded)
{
    const float savedStep = gLibrary.simulationProperties.timeStep;
    // A motion takes its rate from the simulation step, 1 / 0.04 = 25. The cache added later
    // replaces that with its own frame spacing, 1 / 0.1 = 10.
    gLibrary.simulationProperties.timeStep = 0.04f;
    controller.AddAnimation(new ProbeMotion(0.0f, 1.0f), 0.0f, true);
    EXPECT_EQ(controller.framesPerSecond, 25u);
    controller.AddAnimation(Cache({0.0f, 0.1f, 0.2f}), 0.0f, true);
    EXPECT_EQ(controller.framesPerSecond, 10u);
    // The library is shared between tests, so the old step goes back. The checks above are EXPECT
    // and not ASSERT, so this line is reached even when one fails.
    gLibrary.simulationProperties.timeStep = savedStep;
}

TEST(AnimationController, EmptyControllerRangeAndGarmentTimes)
{
    AnimationController controller;
    controller.UpdatePlayRange();
    // The start is the largest float and the end is -1, so start lies above end and no time is
    // inside the range. The garment getters answer 0 instead.
    EXPECT_EQ(controller.startTime, 3.4028235e38f);
    EXPECT_EQ(controller.endTime, -1.0f);
    EXPECT_EQ(controller.GetGarmentAnimationStart(), 0.0f);
    EXPECT_EQ(controller.GetGarmentAnimationEnd(), 0.0f);
}

TEST_F(CacheTarget, NextTimeIsTheNextFrameOfAnAvatarCacheInControllerTime)
{
    controller.AddAnimation(new ProbeMotion(0.0f, 10.0f), 0.0f, true);
    controller.currentTime = 1.0f;
    EXPECT_FLOAT_EQ(controller.GetNextTime(0.5f), 1.5f);
    controller.AddAnimation(Cache({0.0f, 0.25f, 0.5f}), 1.0f, true);
    // At offset 1 the caches have frames at 1, 1.25, 1.5 and at 1, 1.125, 1.75. After 1.0 the
    // earliest next frame is 1.125, which takes the place of the step of 0.5.
    controller.AddAnimation(Cache({0.0f, 0.125f, 0.75f}), 1.0f, true);
    EXPECT_FLOAT_EQ(controller.GetNextTime(0.5f), 1.125f);
    controller.currentTime = 1.5f; // last frame of the first, inside the second
    EXPECT_FLOAT_EQ(controller.GetNextTime(0.5f), 1.75f);
    controller.currentTime = 1.75f; // past every frame: the step
    // 1.75 + 0.5 = 2.25 passes the end, set to 2 below, and with loop on the answer is the start,
    // 0.
    controller.loop = true;
    controller.endTime = 2.0f;
    controller.startTime = 0.0f;
    EXPECT_FLOAT_EQ(controller.GetNextTime(0.5f), 0.0f);
}

TEST_F(CacheTarget, AnnounceStepMarksDrivenMeshesOnlyWhenTheTimeWillChange)
{
    controller.AddAnimation(Cache({0.0f, 1.0f}), 0.0f, true);
    controller.currentTime = 1.0f; // at the end, not looping
    controller.AnnounceStep(0.1f);
    EXPECT_FALSE(skin.moved);
    controller.currentTime = 0.5f;
    controller.AnnounceStep(0.1f);
    EXPECT_TRUE(skin.moved);
    // Announcing marks the skin but leaves the time where it was.
    EXPECT_FLOAT_EQ(controller.currentTime, 0.5f);
}

TEST(AnimationController, ResumeMotionHoldsThePauseAndDelaysLaterMotions)
{
    Transformer3D node;
    auto* held = new ArticulatedBodyAnimation("Held");
    auto* record = new TransformerAnimation;
    record->kind = 4;
    record->targetNode = &node;
    record->keys = {KeyPose(0.0f, Matrix4()), KeyPose(2.0f, Matrix4()), KeyPose(4.0f, Matrix4())};
    held->records.push_back(record);
    // The keys were put in directly, so the range 0 to 4 has to be worked out from them before the
    // controller uses it.
    held->UpdateTimeRange();
    auto* later = new ArticulatedBodyAnimation("Later");
    auto* laterRecord = new TransformerAnimation;
    laterRecord->keys = {KeyPose(0.0f, Matrix4()), KeyPose(1.0f, Matrix4())};
    later->records.push_back(laterRecord);
    later->UpdateTimeRange();

    AnimationController controller;
    controller.AddAnimation(held, 0.0f, true);
    controller.AddAnimation(later, 5.0f, true);
    controller.pauseTime = 1.0f;
    controller.currentTime = 3.0f;
    controller.ResumeMotion();
    std::vector<float> times;
    for (const KeyPose& k : record->keys) times.push_back(k.time);
    // The pause from 1 to 3 lasts 2. The motion has no key at 1, so one is made there and a second
    // at 3 to hold the pose; the keys at 2 and 4 move to 4 and 6. The later instance moves from 5
    // to 7 and ends at 7 + 1 = 8.
    EXPECT_EQ(times, (std::vector<float>{0.0f, 1.0f, 3.0f, 4.0f, 6.0f}));
    EXPECT_FLOAT_EQ(controller.instances[1].startOffset, 7.0f);
    EXPECT_FLOAT_EQ(controller.endTime, 8.0f);
    // Clearing the list leaves the play range alone, so the end is still 8 for the last check.
    controller.ClearAnimations();

    controller.pauseTime = -1.0f; // no pause: nothing
    controller.ResumeMotion();
    EXPECT_FLOAT_EQ(controller.endTime, 8.0f);
}

TEST(AnimationController, RecordingAMotionKeysTheNodesAndGrowsTheRange)
{
    Transformer3D node;
    auto* motion = new ArticulatedBodyAnimation("Recorded");
    auto* record = new TransformerAnimation;
    record->kind = 4;
    record->targetNode = &node;
    motion->records.push_back(record);

    AnimationController controller;
    controller.AddAnimation(motion, 0.0f, false);
    Matrix4 m;
    for (float t : {0.0f, 0.5f, 0.5f, 0.25f, 1.0f}) {
        // The time is stored in the node's matrix, so the pose in a key tells which call made it.
        m[12] = t;
        node.SetLocalMatrix(m);
        controller.RecordFrameAt(t);
    }
    ASSERT_EQ(record->keys.size(), 3u); // 0.5 twice and 0.25 are not past the end
    EXPECT_FLOAT_EQ(record->keys[2].matrix[12], 1.0f);
    EXPECT_FLOAT_EQ(controller.currentTime, 1.0f);
    EXPECT_FLOAT_EQ(controller.startTime, 0.0f);
    // The range follows the recorded keys although the motion was added without widening.
    EXPECT_FLOAT_EQ(controller.endTime, 1.0f);
}

TEST_F(CacheTarget, RemovingAvatarAnimationsKeepsOtherKinds)
{
    controller.AddAnimation(new ProbeMotion(0.0f, 1.0f), 0.0f, true);
    controller.AddAnimation(Cache({0.0f, 1.0f}), 0.0f, true);
    controller.AddAnimation(new Animation, 0.0f, true);
    controller.recording = true;
    // The motion and the skin cache both count as avatar animations; the plain Animation stays.
    // Removing them also ends the recording.
    controller.RemoveAvatarAnimations();
    ASSERT_EQ(controller.instances.size(), 1u);
    EXPECT_FALSE(controller.HasArticulatedAnimation());
    EXPECT_FALSE(controller.recording);

    controller.instances[0].animation->Select();
    // The motion is added unselected after the plain animation was selected, so the one that is
    // left must be the motion.
    controller.AddAnimation(new ProbeMotion(0.0f, 1.0f), 0.0f, true);
    controller.RemoveSelectedAnimations();
    ASSERT_EQ(controller.instances.size(), 1u);
    EXPECT_TRUE(controller.HasArticulatedAnimation());
}

TEST(AnimationController, ShiftRangeMovesTheMotionsOnly)
{
    AnimationController controller;
    controller.AddAnimation(new ProbeMotion(0.0f, 2.0f), 1.0f, true);
    controller.AddAnimation(new Animation, 1.0f, false);
    // The motion's offset goes from 1 to 1.5 and the play range from 1 to 3 up to 1.5 to 3.5; the
    // plain animation stays at 1.
    controller.ShiftRange(0.5f);
    EXPECT_FLOAT_EQ(controller.startTime, 1.5f);
    EXPECT_FLOAT_EQ(controller.endTime, 3.5f);
    EXPECT_FLOAT_EQ(controller.instances[0].startOffset, 1.5f);
    EXPECT_FLOAT_EQ(controller.instances[1].startOffset, 1.0f);
}

TEST(AnimationController, ResetKeepsThePlaybackSettings)
{
    AnimationController controller;
    controller.loop = true;
    controller.framesPerSecond = 24;
    controller.currentTime = 3.0f;
    controller.recording = true;
    controller.running = false;
    controller.Reset();
    EXPECT_TRUE(controller.loop);
    EXPECT_EQ(controller.framesPerSecond, 24u);
    // After a reset the time is -1, not the start of a range.
    EXPECT_EQ(controller.currentTime, -1.0f);
    EXPECT_FALSE(controller.recording);
    EXPECT_TRUE(controller.running);
}

TEST(SnapToMultiple, NearerMultipleAndTheUpperOnATie)
{
    // 0.04 is 1.2 steps of 1/30 and goes down to one step; 0.5 lies halfway between 0 and 1 and
    // goes up.
    struct Case {
        float t, step, expected;
    } cases[] = {{0.04f, 1.0f / 30.0f, 1.0f / 30.0f},
                 {0.5f, 1.0f, 1.0f},
                 {2.9f, 1.0f, 3.0f},
                 {2.1f, 1.0f, 2.0f},
                 {0.0f, 0.25f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SnapToMultiple(c.t, c.step), c.expected) << c.t;
}

} // namespace
