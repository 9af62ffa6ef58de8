// The folding and draping pre-stages: their order and solver steps on a
// recording garment; and a real garment through the view's simulation step,
// switch, recording and end snapshot, one tick at a time.
#include "cloth/ClothControllerFixture.h"
#include "core/STProgressManager.h"
#include "avatar/Animation.h"
#include "avatar/AnimationController.h"
#include "avatar/Avatar.h"
#include "avatar/DeformableBodyAnimation.h"
#include "avatar/SkinController.h"
#include "scene/Transformer3D.h"
#include "document/Library.h"
#include "scene/Joint.h"
#include "scene/SimulationProperties.h"
#include "support/RecordingFrame.h"
#include "support/SkinnedBody.h"
#include "support/TickingView.h"
#include "view/PreStages.h"
#include "view/ToolFactory.h"
#include "core/frame/AvatarWindowAction.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Sartorine;

// Answers the pre-stage predicates as told and records every call.
struct FakeGarment {
    struct StepCall {
        int mode;
        uint32_t count;
        float dt;
        float airDamping;
    };
    bool HasUndrapedFoldedPattern() const { return foldToApply; }
    bool HasFoldedInnerShape(uint32_t i) const { return i == 1 && keepsFoldAngle; }
    bool HasSimulationData() const { return built; }
    void BuildSimulationData() { built = true, calls.push_back("Build"); }
    // As the garment's own: the folded patterns keep their angle from now on.
    void BeginFolding() { keepsFoldAngle = true, calls.push_back("BeginFolding"); }
    void RestoreSavedActivation() { calls.push_back("RestoreSavedActivation"); }
    void ReenableSeams() { calls.push_back("ReenableSeams"); }
    void StepN(int mode, uint32_t count, float dt, const DeforSartorProperties* p)
    {
        steps.push_back({mode, count, dt, p->airDamping});
    }

    std::vector<int> patterns = {0, 0, 0};
    bool foldToApply = false;
    bool keepsFoldAngle = false;
    bool built = false;
    std::vector<std::string> calls;
    std::vector<StepCall> steps;
};

struct Sink {
    void Progress(const char* text, unsigned percent)
    {
        texts.push_back(text);
        percents.push_back(percent);
    }
    void Ended() { ++ended; }
    std::vector<std::string> texts;
    std::vector<unsigned> percents;
    int ended = 0;
};

TEST(PreStages, FoldThenDrapeOneStageATick)
{
    struct Case {
        const char* name;
        bool foldToApply, keepsFoldAngle;
        unsigned folding;
    } cases[] = {
        {"nothing folded", false, false, 0},
        {"a fold to apply", true, false, 10},
        {"a fold angle kept", false, true, 10},
    };
    DeforSartorProperties solver;
    solver.airDamping = 1.0f;
    for (const Case& k : cases) {
        FakeGarment g;
        g.foldToApply = k.foldToApply;
        g.keepsFoldAngle = k.keepsFoldAngle;
        Sink sink;
        PreStages stages;
        stages.active = true;
        int ticks = 0;
        while (stages.active && ticks < 100) {
            stages.Step(g, 0.04f, 4, solver, sink);
            ++ticks;
        }
        const unsigned total = k.folding + 40;
        ASSERT_EQ(g.steps.size(), total) << k.name;
        EXPECT_EQ(ticks, int(total) + 1) << k.name << ": one more tick ends them";
        for (unsigned n = 0; n < total; ++n) {
            const bool folding = n < k.folding;
            const FakeGarment::StepCall& s = g.steps[n];
            EXPECT_EQ(s.mode, folding ? 0 : 2) << k.name << " " << n;
            EXPECT_EQ(s.count, 4u) << k.name << " " << n;
            EXPECT_FLOAT_EQ(s.dt, folding ? 0.01f : 0.0025f) << k.name << " " << n;
            EXPECT_FLOAT_EQ(s.airDamping, folding ? 1.0f : 10.0f) << k.name << " " << n;
            EXPECT_EQ(sink.texts[n], folding ? "Folding" : "Draping") << k.name << " " << n;
            EXPECT_EQ(sink.percents[n], n * 100 / total) << k.name << " " << n;
        }
        std::vector<std::string> calls = {"Build"};
        if (k.foldToApply) calls.insert(calls.begin(), "BeginFolding");
        if (k.folding) calls.push_back("RestoreSavedActivation");
        calls.push_back("ReenableSeams");
        EXPECT_EQ(g.calls, calls) << k.name;
        EXPECT_EQ(sink.ended, 1) << k.name;
        EXPECT_FLOAT_EQ(solver.airDamping, 1.0f) << "the settings' own properties stay";
    }
    // The percents of the plain drape, by integer division.
    FakeGarment g;
    Sink sink;
    PreStages stages;
    stages.active = true;
    for (int k = 0; k < 4; ++k) stages.Step(g, 0.04f, 1, solver, sink);
    EXPECT_EQ(sink.percents, (std::vector<unsigned>{0, 2, 5, 7}));
}

// A progress service installed for one test.
struct ProgressGuard {
    STProgressManager manager;
    STProgressManager* previous = gLibrary.progress;
    ProgressGuard() { gLibrary.progress = &manager; }
    ~ProgressGuard()
    {
        if (manager.IsActive()) manager.End();
        gLibrary.progress = previous;
    }
};

class ViewGarment : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        a = Grid(1, 1, 10, {0, 0});
        b = Grid(1, 1, 10, {10, 0});
        kept.workMode = gLibrary.workMode;
        kept.firstTick = gLibrary.firstTick;
        kept.afterStartup = gLibrary.afterStartup;
        kept.frame = gLibrary.mainFrame;
        gLibrary.workMode = 1;
        gLibrary.firstTick = gLibrary.afterStartup = false;
    }
    void TearDown() override
    {
        gLibrary.avatarMotion.Reset();
        gLibrary.clothAnimation.Reset();
        gLibrary.avatarTransition = false;
        gLibrary.workMode = kept.workMode;
        gLibrary.firstTick = kept.firstTick;
        gLibrary.afterStartup = kept.afterStartup;
        gLibrary.mainFrame = kept.frame;
        auto& listed = gLibrary.controllers.elements;
        listed.erase(std::remove(listed.begin(), listed.end(), cloth.get()), listed.end());
        gLibrary.currentClothController = nullptr;
        ClothGarment::TearDown();
    }
    ClothController& Current()
    {
        NewController();
        gLibrary.currentClothController = cloth.get();
        gLibrary.controllers.push_back(cloth.get());
        return *cloth;
    }
    // The current garment, built and simulating.
    ClothController& Simulating()
    {
        ClothController& c = Current();
        c.BuildSimulationData();
        c.SetSimulating(true);
        return c;
    }

    struct {
        int workMode;
        bool firstTick, afterStartup;
        MainFrameBase* frame;
    } kept{};
    Pattern* a = nullptr;
    Pattern* b = nullptr;
};

struct SnapshotFrame : VstTest::RecordingFrame {
    void RefreshTimeline() override { ++timelineRefreshes; }
    void SaveSnapshotImages(QString path, int width, int height, float angle, bool all,
                            QString stem, int distance, int heightOffset) override
    {
        snapshots.push_back(path + " " + QString::number(width) + " " + QString::number(height) +
                            " " + QString::number(angle) + " " + (all ? "all" : "one") + " " +
                            stem + " " + QString::number(distance) + " " +
                            QString::number(heightOffset));
    }
    int timelineRefreshes = 0;
    QStringList snapshots;
};

TEST_F(ViewGarment, SwitchingOffClosesTheDisplayAndSwitchingOnRestarts)
{
    ProgressGuard progress;
    SeamLinePair* seam = Sew(a, {1, 3}, b, {0, 2}, false);
    ClothController& c = Current();
    c.SetSimulating(true);
    VstTest::ViewSteps steps(c);
    for (int k = 0; k < 5; ++k) steps.Tick();
    ASSERT_TRUE(steps.Running());
    EXPECT_EQ(steps.Stage(), 5u);
    EXPECT_TRUE(progress.manager.IsActive()) << "the stages show their progress";

    steps.view.SetSimulating(false, false);
    EXPECT_FALSE(progress.manager.IsActive());
    EXPECT_FALSE(steps.Running());
    EXPECT_FALSE(c.running);
    EXPECT_FALSE(c.HasSeamsToReenable());
    EXPECT_TRUE(seam->sewn) << "the seams were re-enabled";

    // A seam sewn anew needs the stages again, from their start.
    seam->sewn = false;
    steps.view.SetSimulating(true, false);
    EXPECT_TRUE(c.running);
    steps.view.progress.clear();
    steps.Tick();
    ASSERT_TRUE(steps.Running());
    EXPECT_EQ(steps.Stage(), 1u) << "the stages start again at 0";
    ASSERT_EQ(steps.Progress().size(), 1u);
    EXPECT_EQ(steps.Progress()[0].percent, 0u);
}

// A recording stopped while the draping stages run closes their progress
// display as the simulate switch does, and the seams are sewn again.
TEST_F(ViewGarment, StoppingARecordingDuringTheStagesClosesTheirDisplay)
{
    ProgressGuard progress;
    SeamLinePair* seam = Sew(a, {1, 3}, b, {0, 2}, false);
    ClothController& c = Current();
    gLibrary.workMode = 0;
    VstTest::ViewSteps steps(c);
    steps.view.SetAnimationRecording(true);
    ASSERT_TRUE(gLibrary.avatarMotion.recording);
    ASSERT_TRUE(c.running);
    for (int k = 0; k < 5; ++k) steps.Tick();
    ASSERT_TRUE(steps.Running());
    ASSERT_TRUE(progress.manager.IsActive());

    steps.view.SetAnimationRecording(false);
    EXPECT_FALSE(gLibrary.avatarMotion.recording);
    EXPECT_FALSE(progress.manager.IsActive()) << "the draping display goes with the stop";
    EXPECT_FALSE(steps.Running());
    EXPECT_FALSE(c.running);
    EXPECT_TRUE(seam->sewn);
}

// A recording keeps a frame of the garment at its start and at every tick
// after, and its stop hands it to the time line: one animation there, from
// the start to the last tick's time, that plays.
TEST_F(ViewGarment, ARecordingKeepsAFramePerTickAndHandsItToTheTimeLine)
{
    ProgressGuard progress;
    Simulating();
    SnapshotFrame frame;
    gLibrary.mainFrame = &frame;
    gLibrary.workMode = 0;
    VstTest::TickingView view;
    view.mainFrame = &frame;
    view.SetAnimationRecording(true);
    ASSERT_TRUE(gLibrary.avatarMotion.recording);
    const int ticks = 4;
    for (int k = 0; k < ticks; ++k) {
        view.Paint();
        view.Tick();
    }
    const float recordedTo = gLibrary.clothAnimation.currentTime;
    view.SetAnimationRecording(false);
    AnimationController& timeLine = gLibrary.avatarMotion;
    ASSERT_EQ(timeLine.instances.size(), 1u);
    auto* recorded = dynamic_cast<DeformableBodyAnimation*>(timeLine.instances[0].animation);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->frameTimes.size(), size_t(ticks + 1)) << "the start and every tick";
    EXPECT_EQ(recorded->startTime, 0.0f);
    EXPECT_GT(recorded->endTime, recorded->startTime);
    EXPECT_EQ(recorded->endTime, recordedTo);
    EXPECT_TRUE(gLibrary.clothAnimation.instances.empty());
    timeLine.ClearAnimations();
}

// A factory whose one tool notes where the cloth stood each time the view
// asks it to recompute its pick centre.
struct CentreNotingTools : ToolFactory {
    AvatarWindowAction* CreateTool(int, View3D&) override { return new AvatarWindowAction; }
    void UpdatePickCenter(AvatarWindowAction* tool) override
    {
        EXPECT_EQ(tool, expected);
        heights.push_back(*height);
    }
    AvatarWindowAction* expected = nullptr;
    const float* height = nullptr;
    std::vector<float> heights;
};

// Every step, a pre-stage or a plain one, moves the cloth under the picking
// tool: the tool recomputes its centre after the step, and once more when
// the simulation stops; starting it asks nothing.
TEST_F(ViewGarment, ThePickingToolsCentreFollowsEveryStepAndTheStop)
{
    ProgressGuard progress;
    SeamLinePair* seam = Sew(a, {1, 3}, b, {0, 2}, false);
    ClothController& c = Current();
    VstTest::ViewSteps steps(c);
    CentreNotingTools tools;
    tools.height = &a->vertices[0].y;
    steps.view.SetToolFactory(&tools);
    tools.expected = steps.view.currentAction;
    ASSERT_NE(tools.expected, nullptr);
    steps.view.SetSimulating(true, false);
    EXPECT_TRUE(tools.heights.empty());

    const float start = a->vertices[0].y;
    std::vector<float> after;
    for (int k = 0; k < 3; ++k) {
        steps.Tick();
        after.push_back(a->vertices[0].y);
    }
    ASSERT_TRUE(steps.Running()) << "the ticks so far were pre-stages";
    steps.RunPreStages();
    ASSERT_FALSE(steps.Running());
    EXPECT_TRUE(seam->sewn);
    steps.Tick();
    after.push_back(a->vertices[0].y);
    ASSERT_GE(tools.heights.size(), after.size());
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(tools.heights[k], after[k]) << k;
    EXPECT_EQ(tools.heights.back(), after.back()) << "the plain step";
    EXPECT_NE(after.front(), start) << "a pre-stage moves the cloth";
    EXPECT_LT(after.back(), after.front()) << "the cloth moved";

    const size_t stepped = tools.heights.size();
    steps.view.SetSimulating(false, false);
    EXPECT_EQ(tools.heights.size(), stepped + 1);
    steps.view.SetToolFactory(nullptr);
}

// The tick steps the garment once per painted frame.
TEST_F(ViewGarment, TheTickStepsTheSimulatingGarmentOncePerPaintedFrame)
{
    ClothController& c = Simulating();
    VstTest::TickingView view;
    const auto height = [&] { return a->vertices[0].y; };
    float last = height();
    for (int k = 0; k < 3; ++k) {
        view.Tick();
        EXPECT_LT(height(), last) << "a tick falls " << k;
        EXPECT_FALSE(view.frameDrawn);
        last = height();
        view.Tick();
        EXPECT_EQ(height(), last) << "no frame painted, no step " << k;
        view.Paint();
    }
    EXPECT_EQ(view.redraws, std::vector<bool>(3, true));
    EXPECT_GE(view.simulationTime, 0.0f);
    EXPECT_NE(std::string(view.speedText).find("Speed: "), std::string::npos);
}

// Out of simulation mode a recording steps the garment and moves the
// recording's clock one time step per painted frame.
TEST_F(ViewGarment, ARecordingAdvancesTheRecordingClockPerPaintedFrame)
{
    ClothController& c = Simulating();
    SnapshotFrame frame;
    gLibrary.mainFrame = &frame;
    gLibrary.workMode = 0;
    gLibrary.avatarMotion.recording = true;
    AnimationController& recording = gLibrary.clothAnimation;
    recording.currentTime = 2.0f;
    const float step = gLibrary.simulationProperties.timeStep;
    VstTest::TickingView view;
    view.mainFrame = &frame;
    const float height = a->vertices[0].y;
    view.Tick();
    EXPECT_FLOAT_EQ(recording.currentTime, 2.0f + step);
    EXPECT_LT(a->vertices[0].y, height);
    view.Tick();
    EXPECT_FLOAT_EQ(recording.currentTime, 2.0f + step) << "no frame painted";
    view.Paint();
    view.Tick();
    EXPECT_FLOAT_EQ(recording.currentTime, 2.0f + 2 * step);
    EXPECT_EQ(frame.timelineRefreshes, 2);
}

// A pending snapshot waits for the end of the animation, then stops the
// simulation and is taken once.
TEST_F(ViewGarment, ASnapshotIsTakenWhenTheAnimationEnds)
{
    ClothController& c = Simulating();
    SnapshotFrame frame;
    gLibrary.mainFrame = &frame;
    AnimationController& motion = gLibrary.avatarMotion;
    motion.currentTime = 1.0f;
    motion.endTime = 2.0f;
    VstTest::TickingView view;
    view.mainFrame = &frame;
    view.ScheduleEndSnapshot("shots", 640, 480, 22.5f, true, "look", 3, 4);
    view.Tick();
    view.Paint();
    EXPECT_TRUE(frame.snapshots.isEmpty());
    EXPECT_TRUE(c.running);
    motion.currentTime = 2.0f;
    view.Tick();
    EXPECT_EQ(frame.snapshots, QStringList{"shots 640 480 22.5 all look 3 4"});
    EXPECT_FALSE(c.running);
    view.Paint();
    view.Tick();
    EXPECT_EQ(frame.snapshots.size(), 1);
}

// An avatar size transition that runs with the simulation steps once per
// simulated tick, and holds back the end snapshot until its last step.
TEST_F(ViewGarment, TheAvatarsSizeTransitionStepsWithTheSimulationAndHoldsTheSnapshot)
{
    ClothController& c = Simulating();
    SnapshotFrame frame;
    gLibrary.mainFrame = &frame;
    AnimationController& motion = gLibrary.avatarMotion;
    motion.currentTime = motion.endTime = 2.0f;
    motion.AddAnimation(new Animation, 0.0f, false);
    motion.running = false; // switched on once the avatar has its size
    Avatar& avatar = gLibrary.avatar;
    const Body keptBody = avatar.currentBody;
    Transformer3D* keptRoot = avatar.root;
    Transformer3D standIn; // an avatar is loaded
    avatar.root = &standIn;
    std::vector<float> present, target;
    for (size_t i = 0; i < Body::SizeValueCount; ++i) {
        present.push_back(100.0f);
        target.push_back(200.0f);
    }
    avatar.ApplySizeData(present);
    avatar.BeginSizeTransition(target, 3.0f);
    gLibrary.avatarTransitionSteps = 3.0f;
    gLibrary.avatarTransition = true;

    VstTest::TickingView view;
    view.mainFrame = &frame;
    view.ScheduleEndSnapshot("shots", 64, 48, 0.0f, false, "size", 0, 0);
    // Factors 0, 1/3 and 2/3, one per painted frame; the fourth step ends it.
    const float expected[] = {100.0f, 100.0f + 100.0f / 3.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        view.Tick();
        view.Tick(); // no frame painted: no step
        view.Paint();
        if (k < 2) EXPECT_NEAR(avatar.currentSizeValues[0], expected[k], 1e-3f) << k;
        EXPECT_TRUE(gLibrary.avatarTransition) << k;
        EXPECT_FALSE(motion.running) << k;
        EXPECT_TRUE(frame.snapshots.isEmpty()) << k;
    }
    const float last = avatar.currentSizeValues[0];
    EXPECT_GT(last, expected[1]);
    EXPECT_LT(last, 200.0f);
    view.Tick();
    EXPECT_FALSE(gLibrary.avatarTransition);
    EXPECT_FALSE(avatar.morphing);
    EXPECT_TRUE(motion.running);
    EXPECT_EQ(avatar.currentSizeValues[0], last);
    EXPECT_EQ(frame.snapshots, QStringList{"shots 64 48 0 one size 0 0"});
    EXPECT_FALSE(c.running);

    motion.ClearAnimations();
    avatar.root = keptRoot;
    avatar.currentBody = keptBody;
    avatar.currentSizeValues.clear();
    avatar.targetSizeValues.clear();
    avatar.morphProgress = 0.0f;
}

// The command line's sizing: the avatar's size morph moves one step per
// simulation tick, and a pending snapshot waits for its end.
TEST_F(ViewGarment, TheSizeMorphStepsPerTickAndTheSnapshotWaitsForIt)
{
    ClothController& c = Current();
    c.BuildSimulationData();
    c.SetSimulating(true);
    SnapshotFrame frame;
    gLibrary.mainFrame = &frame;
    // The garment is the fixture's: the avatar's clearing must not purge it.
    struct Held {
        explicit Held(ClothController& c) : c(c) { ++c.referenceCount; }
        ~Held() { --c.referenceCount; }
        ClothController& c;
    } held(c);
    VstTest::SkinnedBody body;
    body.LoadIntoAvatar();
    Avatar& avatar = gLibrary.avatar;
    avatar.bodyMatrix = body.MakeBodyGrid();
    avatar.bodyLengths[Body::ToNeck].jointIndices = {0, 1, 2, 3, 4};
    avatar.BuildBodySegments(body.skin);
    for (BodySegment& segment : avatar.bodySegments)
        for (uint32_t j = 0; j < body.skin->jointCount; ++j)
            if (body.skin->jointNodes[j]->name == segment.name) segment.jointIndex0 = int32_t(j);
    avatar.currentBody = avatar.bodyMatrix[0][0];
    // Total heights 1555 and 1755: 1655 mm is To Neck 1400, from 1300.
    ASSERT_TRUE(avatar.ApplySizeMeasurements({1655, 400}, 3));
    gLibrary.avatarTransition = true;
    gLibrary.avatarTransitionSteps = 3;
    const float neckBefore = body.joints[VstTest::SkinnedBody::Neck]->worldMatrix[13];
    VstTest::TickingView view;
    view.mainFrame = &frame;
    view.ScheduleEndSnapshot("shots", 64, 48, 0, false, "sized", 0, 0);
    // Steps by 0, 1/3 and 2/3 of the way left: 1300, 1333.3, 1377.8.
    const float toNeck[3] = {1300.0f, 1300.0f + 100.0f / 3, 1300.0f + 100.0f / 3 + 400.0f / 9};
    for (float want : toNeck) {
        view.Tick();
        view.Paint();
        EXPECT_NEAR(avatar.currentBody.lengthValues[Body::ToNeck], want, 0.01f);
        EXPECT_TRUE(frame.snapshots.isEmpty());
    }
    EXPECT_GT(body.joints[VstTest::SkinnedBody::Neck]->worldMatrix[13], neckBefore);
    view.Tick();
    EXPECT_FALSE(avatar.morphing);
    EXPECT_FALSE(gLibrary.avatarTransition);
    EXPECT_EQ(frame.snapshots, QStringList{"shots 64 48 0 one sized 0 0"});
    gLibrary.mainFrame = nullptr;
    // Clearing the avatar keeps its current body; the next test starts anew.
    avatar.currentBody = Body();
    avatar.currentSizeValues.clear();
    avatar.targetSizeValues.clear();
}

} // namespace
