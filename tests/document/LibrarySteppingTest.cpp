// Per-tick stepping of the document's controllers: the sub-step plan, the
// order of the steps within a sub-step, the cloth's solver record and the
// re-skinning outside the simulation.
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/DeformableBodyAnimation.h"
#include "avatar/SkinController.h"
#include "avatar/TransformerAnimation.h"
#include "cloth/ClothController.h"
#include "core/GroundTriangle.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"
#include "scene/WindController.h"

#include "support/DocumentFixture.h"
#include "support/RecordingFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <ostream>
#include <vector>

using namespace Sartorine;

namespace {

using Log = std::vector<std::string>;

// Turns each collider callback into a word in a log shared with the skin, wind, cloth and
// animation doubles, so one comparison checks the order across all of them.
class LoggingCollider : public Mesh {
public:
    explicit LoggingCollider(Log& l) : log(l) {}
    void ClearMovedFlag() override { log.push_back("clear"); }
    void SavePreviousPositions() override { log.push_back("save"); }
    void Advance(float) override { log.push_back("advance"); }
    void LatchMovedFlag() override { log.push_back("latch"); }
    void RebuildCollisionStructures(bool force) override
    {
        // The forced rebuild gets its own word: it belongs to the preparation before the first
        // sub-step, and a plain "rebuild" in the log would break the expected sequences.
        log.push_back(force ? "rebuild first" : "rebuild");
    }
    Log& log;
};

// Records the step lengths instead of skinning. It leaves dirty alone, so when a test finds the
// flag cleared, the library cleared it.
class LoggingSkin : public SkinController {
public:
    explicit LoggingSkin(Log& l) : log(l) {}
    bool Step(float dt, DeforSartorProperties*) override
    {
        log.push_back("skin");
        steps.push_back(dt);
        return true;
    }
    Log& log;
    std::vector<float> steps;
};

// Logs and then runs the real step, because a test compares the wind's current strength with what
// the cloth was given.
class LoggingWind : public WindController {
public:
    explicit LoggingWind(Log& l) : log(l) {}
    bool Step(float dt, DeforSartorProperties* properties) override
    {
        log.push_back("wind");
        return WindController::Step(dt, properties);
    }
    Log& log;
};

class LoggingCloth : public ClothController {
public:
    explicit LoggingCloth(Log& l) : log(l) {}
    bool Step(float dt, DeforSartorProperties* properties) override
    {
        log.push_back("cloth");
        // Copied, so a test can read the record after the tick without relying on the pointer;
        // hadRecord tells a null record from one that holds defaults.
        received = properties ? *properties : DeforSartorProperties();
        hadRecord = properties != nullptr;
        // The data below only answer the library's predicates; there is no
        // solver set-up to step, so the cloth takes the settings as a
        // stopped one and answers as it runs.
        const bool run = running;
        // Cleared for the base call alone and put back from run, so the library finds the cloth
        // still running in the next sub-step.
        running = false;
        ClothController::Step(dt, properties);
        running = run;
        return run;
    }
    // One particle and one entry in each map: the simulation data exist.
    void MakeReady()
    {
        // A single triangle of three points is enough, since the library just has to find that
        // data exist.
        const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const uint32_t i[3] = {0, 1, 2};
        Setup(3, p, 1, i);
        patterns.vertexMap[{0, 0}] = 0;
        patterns.triangleMap[{0, 0}] = 0;
    }
    Log& log;
    DeforSartorProperties received;
    bool hadRecord = false;
};

class LoggingMotion : public ArticulatedBodyAnimation {
public:
    explicit LoggingMotion(Log& l) : ArticulatedBodyAnimation("Motion"), log(l)
    {
        // The test times are chosen against this range: 1 lies inside it, 9.5 near its end and 10
        // on it.
        startTime = 0.0f;
        endTime = 10.0f;
        records.push_back(new TransformerAnimation);
    }
    void ApplyFrame(float, double, bool&) override { log.push_back("motion"); }
    Log& log;
};

// Shares a controller with LoggingMotion but logs another word, because the library applies the
// two at different places: the colliders' positions are saved in between.
class LoggingVertexAnimation : public DeformableBodyAnimation {
public:
    explicit LoggingVertexAnimation(Log& l) : DeformableBodyAnimation("Cache"), log(l)
    {
        startTime = 0.0f;
        endTime = 10.0f;
    }
    void ApplyFrame(float, double, bool&) override { log.push_back("garment"); }
    Log& log;
};

// Holds the log and the collider for the doubles, and puts back the global settings and animation
// controllers that the tests change.
class Stepping : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        savedProperties = gLibrary.simulationProperties;
    }
    void TearDown() override
    {
        // Both controllers belong to the library and outlive the test, while the logging
        // animations in them refer to this fixture's log, so they are emptied here.
        for (AnimationController* c : {&gLibrary.avatarMotion, &gLibrary.clothAnimation}) {
            c->ClearAnimations();
            c->Reset();
            c->loop = false;
        }
        gLibrary.simulationProperties = savedProperties;
        Document::TearDown();
    }

    // Motion range [0, 10] at time 1, so every sub-step advances it.
    void PlayMotion()
    {
        AnimationController& motion = gLibrary.avatarMotion;
        motion.AddAnimation(new LoggingMotion(log), 0.0f, true);
        motion.AddAnimation(new LoggingVertexAnimation(log), 0.0f, true);
        // With sub-steps of 0.01 the time goes from 1 to 1.01 and 1.02, far from both ends of the
        // range.
        motion.currentTime = 1.0f;
    }

    // ready and running are set apart because the library treats a cloth with data that stands
    // still differently from a running one. The library takes the cloth over; the collider stays
    // the fixture's.
    LoggingCloth* AddCloth(bool ready, bool running)
    {
        auto* cloth = new LoggingCloth(log);
        if (ready) cloth->MakeReady();
        cloth->running = running;
        cloth->colliders.push_back(&collider);
        gLibrary.AddController(cloth);
        return cloth;
    }

    SimulationProperties savedProperties;
    Log log;
    // Declared after log, to which it keeps a reference: members are destroyed in reverse order,
    // so the log outlives it.
    LoggingCollider collider{log};
};

// The fields from timeStep to clothTime are set before the call; dt, count and stepEnd are what
// PlanSubSteps has to give back.
struct PlanCase {
    const char* name;
    float timeStep;
    uint32_t subSteps;
    bool recording;
    float clothTime; // recording time when no avatar motion plays
    float dt;
    uint32_t count;
    float stepEnd;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }


class PlanSubStepsTest : public Stepping, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(PlanSubStepsTest, WithoutAvatarMotion)
{
    const PlanCase& c = GetParam();
    gLibrary.simulationProperties.timeStep = c.timeStep;
    gLibrary.simulationProperties.subStepCount = c.subSteps;
    gLibrary.avatarMotion.recording = c.recording;
    gLibrary.clothAnimation.currentTime = c.clothTime;
    // None of the cases expects -1 or 99, so an output left unwritten fails.
    float dt = -1.0f, end = -1.0f;
    uint32_t count = 99;
    gLibrary.PlanSubSteps(dt, count, end);
    EXPECT_FLOAT_EQ(dt, c.dt);
    EXPECT_EQ(count, c.count);
    EXPECT_FLOAT_EQ(end, c.stepEnd);
}

// In TinySubStepsAreRaised 0.001 / 50 gives 0.00002, which is raised to 0.000333; 50 of those
// cover about 0.0167, more than the tick asked for. When recording, the reported end is still the
// start time plus the tick, 0.001. HugeTick divides 2.0 by 4 and keeps the resulting 0.5. Without
// recording the end is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanSubStepsTest,
    ::testing::Values(
        PlanCase{"OneSubStep", 0.03333333f, 1, false, 0.0f, 0.03333333f, 1, 0.0f},
        // Raised to the smallest sub-step; the 50 sub-steps still run.
        PlanCase{"TinySubStepsAreRaised", 0.001f, 50, false, 0.0f, 3.33333e-4f, 50, 0.0f},
        PlanCase{"HugeTick", 2.0f, 4, false, 0.0f, 0.5f, 4, 0.0f},
        PlanCase{"RecordingFromZero", 0.5f, 4, true, 0.0f, 0.125f, 4, 0.5f},
        // (1.2345 + T) - 1.2345 falls short of T in floats: 2 sub-steps, not 3.
        PlanCase{"RecordingLosesOneSubStep", 0.03333333f, 3, true, 1.2345f,
                 (1.2345f + 0.03333333f - 1.2345f) / 2.0f, 2, 1.2345f + 0.03333333f},
        PlanCase{"RecordingTinySubSteps", 0.001f, 50, true, 0.0f, 3.33333e-4f, 50, 0.001f}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

TEST_F(Stepping, RecordingFollowsTheNextFrameOfAnAvatarVertexCache)
{
    // A point cache with frames every 0.01 s placed at 1.0: the next step
    // ends at its next frame, in controller time, in one sub-step.
    SkinController skin;
    const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint32_t i[3] = {0, 1, 2};
    skin.Initialize(3, p, 1, i);
    std::vector<Vector3*> frames;
    // The four frames repeat one pose, as the plan depends on their times and not on their points.
    for (int k = 0; k < 4; ++k) frames.push_back(new Vector3[3]{p[0], p[1], p[2]});
    AnimationController& motion = gLibrary.avatarMotion;
    motion.AddAnimation(new DeformableBodyAnimation("Cache", &skin, frames, 0.0f, 4, 3, 0.01f),
                        1.0f, true);
    motion.currentTime = 1.0f;
    motion.recording = true;
    gLibrary.simulationProperties.timeStep = 0.03333333f;
    gLibrary.simulationProperties.subStepCount = 1;

    float dt, end;
    uint32_t count;
    gLibrary.PlanSubSteps(dt, count, end);
    // The cache's frame at 0.01 lies at 1.0 + 0.01 in controller time; a full tick would have
    // ended at about 1.0333.
    EXPECT_FLOAT_EQ(end, 1.01f);
    EXPECT_EQ(count, 1u);
    // The difference is written out because 1.01f - 1.0f is about ten float steps away from 0.01f,
    // more than EXPECT_FLOAT_EQ accepts.
    EXPECT_FLOAT_EQ(dt, 1.01f - 1.0f);
    // The animation was given the address of the local skin, so it is removed before the skin goes
    // out of scope.
    motion.ClearAnimations();
}

TEST_F(Stepping, MotionAtItsEndPlansFullSubStepsAndReportsTheEnd)
{
    AnimationController& motion = gLibrary.avatarMotion;
    motion.AddAnimation(new LoggingMotion(log), 0.0f, true);
    motion.currentTime = 10.0f;
    motion.recording = true;
    gLibrary.simulationProperties.timeStep = 0.03333333f;
    gLibrary.simulationProperties.subStepCount = 2;

    float dt, end;
    uint32_t count;
    gLibrary.PlanSubSteps(dt, count, end);
    // No time is left up to the end at 10, so the plan falls back to the whole tick split in two
    // instead of sub-steps of length zero.
    EXPECT_EQ(count, 2u);
    EXPECT_FLOAT_EQ(dt, 0.03333333f / 2.0f);
    EXPECT_FLOAT_EQ(end, 10.0f);

    bool ended = false;
    gLibrary.StepControllers(count, dt, ended);
    EXPECT_TRUE(ended);
    // The time still stands at 10, so this shows that the end is reported for a running motion and
    // not from the time alone.
    motion.running = false;
    gLibrary.StepControllers(count, dt, ended);
    EXPECT_FALSE(ended); // a paused motion has not ended
}

// The pattern window's avatar outline follows the pose a motion ends in:
// asked for by the sub-step that reaches the end, not by every later tick.
TEST_F(Stepping, TheStepThatEndsTheMotionRedrawsTheAvatarOutlineOnce)
{
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    VstTest::RecordingFrame frame;
    VstTest::RecordingView2D view;
    frame.view2D = &view;
    MainFrameBase* keptFrame = gLibrary.mainFrame;
    gLibrary.mainFrame = &frame;
    AnimationController& motion = gLibrary.avatarMotion;
    motion.AddAnimation(new LoggingMotion(log), 0.0f, true);
    // The first step goes to 9.8; the second would reach 10.1 and is held at 10.
    motion.currentTime = 9.5f;

    bool ended = false;
    gLibrary.StepControllers(1, 0.3f, ended);
    EXPECT_EQ(view.requests, 0) << "still under way";
    gLibrary.StepControllers(1, 0.3f, ended);
    EXPECT_FLOAT_EQ(motion.currentTime, 10.0f);
    EXPECT_EQ(view.requests, 1) << "the end reached";
    // Two more sub-steps at the end still report it, but ask for no further redraw.
    gLibrary.StepControllers(2, 0.3f, ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(view.requests, 1) << "standing at the end";

    // The frame, view and editor are locals, so the library's pointer and the scene link go back
    // before they are destroyed.
    gLibrary.mainFrame = keptFrame;
    editor.DetachFromParent();
}

TEST_F(Stepping, RunningClothSubStepOrder)
{
    PlayMotion();
    auto* skin = new LoggingSkin(log);
    gLibrary.AddController(skin);
    gLibrary.AddController(new LoggingWind(log));
    AddCloth(true, true);

    // Starts as true, so the false expected below has to come from the library.
    bool ended = true;
    gLibrary.StepControllers(2, 0.01f, ended);
    // The pose comes before the skin that follows it, the colliders advance after the skin step,
    // and the wind precedes the cloth that receives its values.
    const Log subStep = {"clear", "motion", "save", "garment", "skin",
                         "advance", "wind", "cloth", "latch"};
    // The forced rebuild comes once per call, ahead of the sub-steps, and is not repeated for the
    // second one.
    Log expected = {"rebuild first"};
    expected.insert(expected.end(), subStep.begin(), subStep.end());
    expected.insert(expected.end(), subStep.begin(), subStep.end());
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(ended);
    EXPECT_EQ(skin->steps, (std::vector<float>{0.01f, 0.01f}));
    EXPECT_FLOAT_EQ(gLibrary.avatarMotion.currentTime, 1.02f);
    // The skin step was timed.
    EXPECT_EQ(gLibrary.tickCounterPrevious, gLibrary.tickCounterNow);
    EXPECT_GE(gLibrary.lastTickSeconds, 0.0);
}

TEST_F(Stepping, ReadyClothThatDoesNotRunOnlyClearsAndLatchesItsColliders)
{
    PlayMotion();
    gLibrary.AddController(new LoggingSkin(log));
    AddCloth(true, false);
    bool ended;
    gLibrary.StepControllers(1, 0.01f, ended);
    // There is no rebuild, save or advance here, yet the cloth itself is still stepped, and
    // motion, garment and skin go on as usual.
    EXPECT_EQ(log, (Log{"clear", "motion", "garment", "skin", "cloth", "latch"}));
}

TEST_F(Stepping, WithoutClothSkinsAndWindStillStep)
{
    PlayMotion();
    auto* skin = new SkinController; // not ready: its step does nothing
    skin->dirty = true;
    gLibrary.AddController(skin);
    gLibrary.AddController(new LoggingWind(log));
    bool ended;
    gLibrary.StepControllers(1, 0.01f, ended);
    // The collider words are missing because no cloth brings a collider; the plain skin writes
    // nothing to the log.
    EXPECT_EQ(log, (Log{"motion", "garment", "wind"}));
    EXPECT_FALSE(skin->moved); // nothing collides with it
    // The flag is cleared even though the skin was not ready, so it does not ask for another step
    // on the next tick.
    EXPECT_FALSE(skin->dirty);
}

TEST_F(Stepping, ChangedSkinsAreMarkedMovedWhenAClothExists)
{
    // Both rounds expect the same result: the presence of a cloth decides whether a changed skin
    // is marked, not its simulation data.
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "ready cloth" : "cloth without simulation data");
        auto* changed = new SkinController;
        auto* unchanged = new SkinController;
        changed->dirty = true;
        unchanged->dirty = false;
        gLibrary.AddController(changed);
        gLibrary.AddController(unchanged);
        AddCloth(ready, false);
        bool ended;
        gLibrary.StepControllers(1, 0.01f, ended);
        EXPECT_TRUE(changed->moved);
        EXPECT_FALSE(unchanged->moved);
        EXPECT_FALSE(changed->dirty);
        // Removes the first round's cloth and skins; otherwise the second would not test the ready
        // cloth alone.
        gLibrary.ClearAll();
        gLibrary.Initialize();
    }
}

TEST_F(Stepping, CountZeroOnlyPreparesTheRunningCloth)
{
    PlayMotion();
    gLibrary.AddController(new LoggingSkin(log));
    AddCloth(true, true);
    bool ended = true;
    gLibrary.StepControllers(0, 0.01f, ended);
    // Preparing the cloth happens outside the sub-step loop, so it is done even when no sub-step
    // follows; the motion time stays at 1.
    EXPECT_EQ(log, (Log{"rebuild first"}));
    EXPECT_FALSE(ended);
    EXPECT_FLOAT_EQ(gLibrary.avatarMotion.currentTime, 1.0f);
}

TEST_F(Stepping, GarmentAnimationsPlayAtTheMotionTimeSnappedOntoTheRange)
{
    AnimationController& motion = gLibrary.avatarMotion;
    motion.AddAnimation(new LoggingVertexAnimation(log), 0.0f, true);
    // Garment animations are applied even though the motion is paused, which lets each case set
    // the time itself.
    motion.running = false; // the motion does not move the time
    // 9.999995 is 0.000005 short of the end and is moved to 10, and 0.000005 goes to 0. 10.1 and
    // -0.1 are too far outside: they stay as they are and nothing is applied.
    struct Case {
        float time;
        float after;
        bool applied;
    } cases[] = {{9.999995f, 10.0f, true},
                 {0.000005f, 0.0f, true},
                 {5.0f, 5.0f, true},
                 {10.1f, 10.1f, false},
                 {-0.1f, -0.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        log.clear();
        motion.currentTime = c.time;
        bool ended;
        gLibrary.StepControllers(1, 0.01f, ended);
        // Compared exactly, because a snapped time has to be the range's end itself and not merely
        // close to it.
        EXPECT_EQ(motion.currentTime, c.after);
        EXPECT_EQ(!log.empty(), c.applied);
    }
}

TEST_F(Stepping, ClothRecordCarriesTheSettingsAndTheCurrentWind)
{
    // An unusual value, so that finding it in the record and then in the cloth shows the whole way
    // it took.
    gLibrary.simulationProperties.solver.airDamping = 7.0f;
    LoggingCloth* cloth = AddCloth(true, false);
    bool ended;
    gLibrary.StepControllers(1, 0.02f, ended);
    ASSERT_TRUE(cloth->hadRecord);
    EXPECT_FLOAT_EQ(cloth->received.airDamping, 7.0f);
    // No wind controller: the defaults.
    const WindProperties defaults;
    EXPECT_EQ(cloth->received.wind.active, defaults.active);
    EXPECT_EQ(cloth->received.wind.position, defaults.position);
    EXPECT_FLOAT_EQ(cloth->received.wind.strength, 1000.0f);
    // The record went into the solver; the step length too.
    EXPECT_FLOAT_EQ(cloth->airDamping, 7.0f);
    EXPECT_FLOAT_EQ(cloth->timeStep, 0.02f);

    auto* wind = new LoggingWind(log);
    wind->active = true;
    wind->strength = 123.0f;
    wind->position = Vector3(1, 2, 3);
    // The wind joins after the cloth, so the order of adding cannot be what lets it step first.
    gLibrary.AddController(wind);
    gLibrary.StepControllers(1, 0.02f, ended);
    EXPECT_TRUE(cloth->received.wind.active);
    EXPECT_FLOAT_EQ(cloth->received.wind.strength, 123.0f);
    EXPECT_EQ(cloth->received.wind.position, Vector3(1, 2, 3));
    // The wind stepped first: the cloth sees its current strength.
    EXPECT_FLOAT_EQ(cloth->received.wind.currentStrength, wind->currentStrength);
}

// A controller that adds another of its kind while it steps.
class SpawningWind : public WindController {
public:
    // The counter is shared by reference, so the steps of the first wind and of the one it adds
    // make one total.
    explicit SpawningWind(int& s) : steps(s) {}
    bool Step(float, DeforSartorProperties*) override
    {
        // Just the first step adds a controller; without this condition each new wind would add
        // another and the pass might not end.
        if (++steps == 1) gLibrary.AddController(new SpawningWind(steps));
        return true;
    }
    int& steps;
};

TEST_F(Stepping, ControllersAddedDuringAStepAreSteppedToo)
{
    int steps = 0;
    for (int k = 0; k < 8; ++k) gLibrary.AddController(new SkinController);
    gLibrary.controllers.elements.shrink_to_fit();
    gLibrary.AddController(new SpawningWind(steps));
    gLibrary.StepControllersOfKind(KindWindController, 0.01f);
    // One step for the wind that was there and one for the wind it added, both within the same
    // call; the eight skins are of another kind and do not count.
    EXPECT_EQ(steps, 2);
}

TEST_F(Stepping, ReskinOutsideTheSimulationStepsOnlyChangedSkins)
{
    EXPECT_FALSE(gLibrary.AnySkinNeedsReskin());
    auto* changed = new LoggingSkin(log);
    auto* unchanged = new LoggingSkin(log);
    // A new skin starts dirty, so this one has to be cleared by hand while the other already
    // counts as changed.
    unchanged->dirty = false;
    gLibrary.AddController(unchanged);
    gLibrary.AddController(changed);
    EXPECT_TRUE(gLibrary.AnySkinNeedsReskin());

    gLibrary.ReskinChangedSkins();
    // One step of length zero: the skin is brought up to date without moving time on.
    EXPECT_EQ(changed->steps, (std::vector<float>{0.0f}));
    EXPECT_TRUE(unchanged->steps.empty());
    EXPECT_FALSE(changed->dirty);
    EXPECT_FALSE(gLibrary.AnySkinNeedsReskin());
}

TEST_F(Stepping, InitializePutsTheGroundAtTheLiveSettings)
{
    gLibrary.ClearAll();
    gLibrary.simulationProperties.solver.groundHeight = 25.0f;
    gLibrary.simulationProperties.solver.groundCollision = false;
    // Puts the vertex out of place, so finding it at (0, 25, 0) shows that Initialize sets the
    // positions as well as the height.
    gLibrary.ground.SetVertexPosition(0, Vector3(9, 9, 9));
    gLibrary.Initialize();
    EXPECT_FLOAT_EQ(gLibrary.ground.height, 25.0f);
    EXPECT_FALSE(gLibrary.ground.enabled);
    EXPECT_EQ(gLibrary.ground.GetVertexPosition(0), Vector3(0, 25, 0));
    EXPECT_EQ(gLibrary.ground.GetVertexPosition(2), Vector3(0, 25, -1));
    // Restored before the second Initialize, which reads the live settings and so takes the ground
    // back to them.
    gLibrary.simulationProperties = savedProperties;
    gLibrary.ClearAll();
    gLibrary.Initialize();
}

} // namespace
