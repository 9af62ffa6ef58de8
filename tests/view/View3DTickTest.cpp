// The 3D view's tick without a widget: the frame handshake, the start-up
// calls, the speed and remaining-time lines, playback and the stall after a
// progress display, on a hand-stepped clock with a recording main window.
#include "avatar/Animation.h"
#include "cloth/ClothController.h"
#include "core/PerfCounter.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/frame/AvatarWindowAction.h"
#include "document/Library.h"
#include "scene/SimulationProperties.h"
#include "support/RecordingFrame.h"
#include "support/TickingView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Sartorine;

// Steps a TickingView by hand and checks what each Tick leaves behind. Time comes from this
// counter, which PerfCounter reads through FakeTicks and which moves only when a test sets or
// advances it. The ViewTick fixture puts its own recording main window, tool and settings into the
// global gLibrary and puts the old values back afterwards. A test sets the state, advances the
// clock, calls Tick and reads the recorded calls and texts; Paint or the frameDrawn flag stands
// for a painted frame, without which the next Tick does nothing.
int64_t gTicks = 0;
int64_t FakeTicks() { return gTicks; }

// Counts what the tick asks of the main window, in order.
class CallFrame : public VstTest::RecordingFrame {
public:
    // The start-up calls share one list because their order is checked; the refreshes below are
    // only counted.
    void OpenStartupProject() override { calls.push_back("OpenStartupProject"); }
    void LoadMenuPreferences() override { calls.push_back("LoadMenuPreferences"); }
    void ShowAvatarEditorAtStart() override { calls.push_back("ShowAvatarEditorAtStart"); }
    void AfterStartupTick() override { calls.push_back("AfterStartupTick"); }
    void RefreshTimeline() override { ++timelineRefreshes; }
    void UpdateToolBar() override { ++toolBarUpdates; }
    void Update3DIcon() override { ++iconUpdates; }
    bool IsCapturingVideo() override { return capturing; }
    void CaptureVideoFrame(float timeStep) override { videoFrames.push_back(timeStep); }

    std::vector<std::string> calls;
    int timelineRefreshes = 0;
    int toolBarUpdates = 0;
    int iconUpdates = 0;
    // On by default, so that a tick that steps leaves one entry in videoFrames and a blocked tick
    // leaves none.
    bool capturing = true;
    std::vector<float> videoFrames;
};

// A tool that animates while `moving` is set.
class MovingTool : public AvatarWindowAction {
public:
    bool NeedsRedraw() override { return moving; }
    bool moving = false;
};

// An avatar motion that plays over [0, 100] s and applies nothing.
class Motion : public Animation {
public:
    // The range is long enough that the playback tests, which start at 10 s, never reach its end.
    Motion()
    {
        startTime = 0.0f;
        endTime = 100.0f;
    }
    bool IsAvatarAnimation() const override { return true; }
};

// Tick reads much of its state from gLibrary, which outlives a test. Any further global a test
// changes has to be saved in SetUp and restored in TearDown, or it leaks into the tests that
// follow.
class ViewTick : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Replaced before the view is built, so that any time read from then on is the
        // hand-stepped one.
        previousSource = PerfCounter::SetSource(&FakeTicks);
        gTicks = 7 * PerfCounter::Frequency();
        kept.firstTick = gLibrary.firstTick;
        kept.afterStartup = gLibrary.afterStartup;
        kept.workMode = gLibrary.workMode;
        kept.frame = gLibrary.mainFrame;
        kept.cloth = gLibrary.currentClothController;
        kept.skinSeconds = gLibrary.lastTickSeconds;
        kept.timeStep = gLibrary.simulationProperties.timeStep;
        kept.progress = gLibrary.progress;
        // Both start-up flags are off, so that only the test that sets firstTick sees the start-up
        // calls.
        gLibrary.firstTick = false;
        gLibrary.afterStartup = false;
        // Any mode but 0 is outside animation mode; the playback and remaining-time tests switch
        // to 0 themselves.
        gLibrary.workMode = 1;
        gLibrary.mainFrame = &frame;
        gLibrary.currentClothController = nullptr;
        view = std::make_unique<VstTest::TickingView>();
        view->mainFrame = &frame;
        frame.view3D = view.get();
        // This plain pointer is valid only as long as the view that owns the tool. A test that
        // replaces the view must not use it afterwards.
        tool = new MovingTool;
        view->currentAction = tool; // the view owns it
        garment.running = false;
    }
    void TearDown() override
    {
        // The view goes first, while the fixture's main window and clock are still in place.
        view.reset();
        // The motion controller is global and not part of kept, so what PlayMotion and the tests
        // changed on it is undone by hand.
        AnimationController& motion = gLibrary.avatarMotion;
        motion.ClearAnimations();
        motion.Reset();
        motion.realTimePlayback = false;
        motion.playbackSpeed = 1.0f;
        gLibrary.firstTick = kept.firstTick;
        gLibrary.afterStartup = kept.afterStartup;
        gLibrary.workMode = kept.workMode;
        gLibrary.mainFrame = kept.frame;
        gLibrary.currentClothController = kept.cloth;
        gLibrary.lastTickSeconds = kept.skinSeconds;
        gLibrary.simulationProperties.timeStep = kept.timeStep;
        gLibrary.progress = kept.progress;
        // A failed ASSERT can leave a test while a progress display still has drawing off; the
        // next test would then start with drawing disabled.
        SetDrawingEnabled(true);
        PerfCounter::SetSource(previousSource);
    }
    // Takes seconds and adds whole counter ticks, dropping any fraction, so tests do not depend on
    // the counter's frequency.
    static void Advance(double seconds) { gTicks += int64_t(seconds * double(PerfCounter::Frequency())); }
    // An avatar motion on the main controller, playing from `start`.
    static AnimationController& PlayMotion(float start)
    {
        AnimationController& motion = gLibrary.avatarMotion;
        // The range and position are set after the motion is added, so they hold whatever adding
        // it did to them.
        motion.AddAnimation(new Motion, 0.0f, true);
        motion.startTime = 0.0f;
        motion.endTime = 100.0f;
        motion.currentTime = start;
        motion.running = true;
        return motion;
    }

    // The globals as they were before SetUp, written back by TearDown.
    struct {
        bool firstTick, afterStartup;
        int workMode;
        MainFrameBase* frame;
        ClothController* cloth;
        double skinSeconds;
        float timeStep;
        STProgressManager* progress;
    } kept{};
    PerfCounter::Source previousSource = nullptr;
    CallFrame frame;
    ClothController garment; // shown, never simulated
    std::unique_ptr<VstTest::TickingView> view;
    MovingTool* tool = nullptr;
};

TEST_F(ViewTick, ATickRunsOnlyOnAPaintedFrameAndAsksForOneOnlyWhenSomethingMoves)
{
    // The first three flags are set up and the last four are expected. A moving tool makes the
    // tick ask for a frame and clear frameDrawn, so the next tick waits for a paint. An idle tick
    // asks for nothing and leaves the flag set, so ticking goes on without one.
    struct Case {
        const char* name;
        bool painted, moving, withGarment;
        bool redraw, paintedAfter, stepped, speedLine;
    } cases[] = {
        {"unpainted, moving", false, true, true, false, false, false, false},
        {"unpainted, idle", false, false, true, false, false, false, false},
        {"painted, idle", true, false, false, false, true, true, false},
        {"painted, idle, garment", true, false, true, false, true, true, true},
        {"painted, moving, garment", true, true, true, true, false, true, true},
    };
    for (const Case& k : cases) {
        // All rows share one view and one main window, so every record is cleared before each
        // tick.
        view->frameDrawn = k.painted;
        view->redraws.clear();
        frame.videoFrames.clear();
        frame.toolBarUpdates = frame.iconUpdates = 0;
        // A marker text: it survives unless the tick writes the speed line, which happens only in
        // a stepped tick with a garment.
        std::strcpy(view->speedText, "old");
        view->rateCounter.frameCount = 0;
        tool->moving = k.moving;
        gLibrary.currentClothController = k.withGarment ? &garment : nullptr;

        view->Tick();
        // Comparing the whole list checks the number of requests and also their argument, true.
        EXPECT_EQ(view->redraws, k.redraw ? std::vector<bool>{true} : std::vector<bool>{}) << k.name;
        EXPECT_EQ(view->frameDrawn, k.paintedAfter) << k.name;
        EXPECT_EQ(frame.videoFrames.size(), k.stepped ? 1u : 0u) << k.name;
        EXPECT_EQ(view->rateCounter.frameCount, k.stepped ? 1 : 0) << k.name;
        EXPECT_EQ(frame.toolBarUpdates, k.stepped ? 1 : 0) << k.name;
        EXPECT_EQ(frame.iconUpdates, k.stepped ? 1 : 0) << k.name;
        EXPECT_EQ(std::string(view->speedText) != "old", k.speedLine) << k.name;
    }

    // An open capture that is no longer due is closed by the next tick.
    struct ClosingFrame : CallFrame {
        bool IsVideoCaptureOpen() override { return open; }
        void SetCapturingVideo(bool on) override { setTo.push_back(on); }
        void FinishVideoCapture() override { open = false, ++finished; }
        bool open = true;
        std::vector<bool> setTo;
        int finished = 0;
    } closing;
    closing.capturing = false;
    // Only the global pointer changes, while view->mainFrame still names the fixture's window; the
    // capture calls are reached through gLibrary.
    gLibrary.mainFrame = &closing;
    view->frameDrawn = true;
    view->Tick();
    view->Tick();
    EXPECT_EQ(closing.setTo, std::vector<bool>{false});
    EXPECT_EQ(closing.finished, 1);
    EXPECT_TRUE(closing.videoFrames.empty());
}

TEST_F(ViewTick, StartUpRunsOnTheFirstTickAndItsEndOnTheSecond)
{
    // The display lives on this test's stack, so the global pointer is put back at the end of the
    // test, before the object is gone.
    STProgressManager progress;
    gLibrary.progress = &progress;
    gLibrary.firstTick = true;
    view->Tick();
    const std::vector<std::string> startup = {"OpenStartupProject", "LoadMenuPreferences",
                                              "ShowAvatarEditorAtStart"};
    EXPECT_EQ(frame.calls, startup);
    EXPECT_FALSE(progress.IsActive()) << "the display the start-up opened is closed";
    EXPECT_TRUE(IsDrawingEnabled());
    view->Tick();
    std::vector<std::string> both = startup;
    both.push_back("AfterStartupTick");
    EXPECT_EQ(frame.calls, both);
    // Further ticks add nothing: both start-up stages run once.
    for (int k = 0; k < 3; ++k) view->Tick();
    EXPECT_EQ(frame.calls, both);
    gLibrary.progress = kept.progress;
}

// A tick that asked for a frame while a progress display had drawing off
// is woken by the end of that display.
TEST_F(ViewTick, AStalledTickIsWokenWhenDrawingComesBack)
{
    STProgressManager progress;
    gLibrary.progress = &progress;
    tool->moving = true;
    // Begin turns drawing off, so the frame the next tick asks for cannot be painted.
    progress.Begin(true);
    ASSERT_FALSE(IsDrawingEnabled());
    view->Tick();
    ASSERT_EQ(view->redraws.size(), 1u);
    view->Paint(); // drawing is off: nothing painted, nothing set
    EXPECT_FALSE(view->frameDrawn);
    // The first tick cleared frameDrawn and the paint did not set it again, so this one returns
    // without a second request.
    view->Tick();
    EXPECT_EQ(view->redraws.size(), 1u) << "blocked";

    // Without the request made here the view would stay stalled: a tick needs a painted frame, and
    // no other call would ask for one.
    progress.End();
    EXPECT_TRUE(IsDrawingEnabled());
    ASSERT_EQ(view->redraws.size(), 2u) << "the end of the display asks for a frame";
    view->Paint();
    view->Tick();
    EXPECT_EQ(view->redraws.size(), 3u);
    EXPECT_FALSE(view->frameDrawn);
    gLibrary.progress = kept.progress;
}

TEST_F(ViewTick, SpeedLineShowsTimesInTenthsOfMilliseconds)
{
    // R and T show the period in units of 0.1 ms: 0.015 s reads 150, and 0.1 s reads 1000, wider
    // than its three-character column. The rate is 0.00 on the first tick and one over the period
    // on the second, 1 / 0.015 = 66.67.
    struct Case {
        double period;
        const char* first;
        const char* second;
    } cases[] = {
        // A period of exactly 0 shows as 0.00001 s and divides nothing.
        {0.0, "Speed: 0.00 fps F   0 I   0 P   0 S   0 O   0 A  25 R   0 T   0",
         "Speed: 0.00 fps F   0 I   0 P   0 S   0 O   0 A  25 R   0 T   0"},
        {0.015, "Speed: 0.00 fps F   0 I   0 P   0 S   0 O   0 A  25 R 150 T 150",
         "Speed: 66.67 fps F   0 I   0 P   0 S   0 O   0 A  25 R 150 T 150"},
        {0.1, "Speed: 0.00 fps F   0 I   0 P   0 S   0 O   0 A  25 R 1000 T 1000",
         "Speed: 10.00 fps F   0 I   0 P   0 S   0 O   0 A  25 R 1000 T 1000"},
    };
    gLibrary.currentClothController = &garment;
    // Shown as A in the same unit: 0.0025 s reads 25 in every row.
    gLibrary.lastTickSeconds = 0.0025;
    for (const Case& k : cases) {
        // A new view for each row starts the frame rate afresh, which gives the 0.00 of the first
        // text.
        view = std::make_unique<VstTest::TickingView>();
        view->mainFrame = &frame;
        Advance(k.period);
        view->Tick();
        EXPECT_STREQ(view->speedText, k.first) << k.period;
        Advance(k.period);
        // No paint is needed in between, because nothing moves and the first tick leaves
        // frameDrawn set.
        view->Tick();
        EXPECT_STREQ(view->speedText, k.second) << k.period;
        EXPECT_EQ(view->remainingTimeText[0], '\0') << "only while recording in animation mode";
    }
}

TEST_F(ViewTick, RemainingTimeOfARecordingInAnimationMode)
{
    // The time left is the number of whole frames to the end at 100 s times the period, shown as
    // hours, minutes and seconds without padding. From 0 s at 2.5 s a frame that is 1600 x 2.5 =
    // 4000 s, or 1 : 6 : 40.
    struct Case {
        float current;
        double period;
        const char* text;
    } cases[] = {
        // Frames of 1/16 s left, each taking the period of this tick.
        {0.0f, 0.1, "remain time: 0 : 2 : 40"},   // 1600 frames
        {40.0f, 1.0, "remain time: 0 : 16 : 0"},  // 960 frames
        {0.0f, 2.5, "remain time: 1 : 6 : 40"},
        {0.03f, 1.0, "remain time: 0 : 26 : 39"}, // 1599.52 frames: whole ones
        {100.0f, 1.0, "remain time: 0 : 0 : 0"},
        {150.0f, 1.0, "remain time: 0 : 0 : 0"},  // past the end
    };
    gLibrary.currentClothController = &garment;
    gLibrary.workMode = 0;
    // 1/16 is exact in binary floating point, so the frame counts in the table do not suffer from
    // rounding.
    gLibrary.simulationProperties.timeStep = 0.0625f;
    AnimationController& motion = PlayMotion(0.0f);
    motion.running = false; // recorded, not played
    motion.recording = true;
    for (const Case& k : cases) {
        motion.currentTime = k.current;
        // Only the latest period counts, with no average over earlier ticks: the second row goes
        // from 0.1 s to 1 s and reads 960 s at once.
        Advance(k.period);
        view->Tick();
        EXPECT_STREQ(view->remainingTimeText, k.text) << k.current << " " << k.period;
    }
    // Out of animation mode the line keeps its last text.
    gLibrary.workMode = 1;
    // In animation mode these values would read 0 : 2 : 40 again, so an unwanted update would
    // show.
    motion.currentTime = 0.0f;
    Advance(0.1);
    view->Tick();
    EXPECT_STREQ(view->remainingTimeText, "remain time: 0 : 0 : 0");
    motion.recording = false;
}

TEST_F(ViewTick, PlaybackAdvancesByFramesOrByTheClock)
{
    gLibrary.workMode = 0;
    gLibrary.simulationProperties.timeStep = 0.04f;
    AnimationController& motion = PlayMotion(10.0f);
    motion.playbackSpeed = 2.0f;

    // Frame mode: speed x time step per painted frame, however long it took.
    for (double took : {0.001, 0.5}) {
        const float before = motion.currentTime;
        Advance(took);
        view->Tick();
        EXPECT_NEAR(motion.currentTime - before, 0.08f, 1e-5f) << took;
        EXPECT_FALSE(view->frameDrawn);
        // Playback asks for a frame and clears the flag, so each further step needs a paint first.
        view->Paint();
    }
    EXPECT_EQ(frame.timelineRefreshes, 2);
    const float stalled = motion.currentTime;
    view->frameDrawn = false;
    Advance(1.0);
    view->Tick();
    EXPECT_EQ(motion.currentTime, stalled) << "no frame painted, no step";

    // Real-time mode: the clock's elapsed time x speed, the clock restarted.
    motion.realTimePlayback = true;
    // Drops the time that passed in the frame-mode part, which would otherwise count towards the
    // first real-time step.
    motion.RestartPlayClock();
    view->Paint();
    // The steps are 0.5 s and 0.25 s. If the clock were not restarted at each step, the second
    // would cover 0.375 s and move by 0.75 s.
    for (double took : {0.25, 0.125}) {
        const float before = motion.currentTime;
        Advance(took);
        view->Tick();
        EXPECT_NEAR(motion.currentTime - before, float(took) * 2.0f, 1e-4f) << took;
        view->Paint();
    }
}

} // namespace
