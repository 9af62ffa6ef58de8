// The 3D view's tick, its simulation step with the pre-stages, and the
// simulation switch.
#include "view/View3D.h"
#include "view/ViewShared.h"

#include "avatar/AnimationController.h"
#include "avatar/Avatar.h"
#include "avatar/DeformableBodyAnimation.h"
#include "cloth/ClothController.h"
#include "cloth/solver/SolverThreads.h"
#include "core/Failure.h"
#include "core/PerfCounter.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/frame/AvatarWindowAction.h"
#include "core/frame/MainFrameBase.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "scene/SimulationProperties.h"
#include "view/ToolFactory.h"
#include "view/ViewSession.h"

#include <QCoreApplication>
#include <QTimer>

#include <climits>
#include <cmath>
#include <cstdio>

namespace Sartorine {

namespace {

constexpr int kSkinControllerKind = 7;
// The re-skin step of frame-stepped playback, whatever the time step.
constexpr float kPlaybackSkinStep = 0.0333333f;

// Converts a difference of PerfCounter ticks, not an absolute time.
double Seconds(int64_t ticks) { return double(ticks) / double(PerfCounter::Frequency()); }

} // namespace

// Hands the pre-stages' reports to the view's progress display.
struct View3D::StageSink {
    // A reference is enough: the sink lives on the stack of one StepSimulation call.
    View3D& view;
    void Progress(const char* text, unsigned percent) { view.ShowStageProgress(text, percent); }
    void Ended() { view.EndStageProgress(); }
};

View3D::View3D()
{
    // Real-time playback measures its step from this clock, so time that passed before the view
    // existed must not count. A view may be built without a session.
    if (ViewSession* session = Session()) session->MainAnimation().RestartPlayClock();
}

View3D::~View3D()
{
    // The pointer is inherited, and the base destructors still run after this one, so it must not
    // be left dangling.
    delete currentAction;
    currentAction = nullptr;
}

void View3D::ShowStageProgress(const char* text, unsigned percent)
{
    // Texts arrive as untranslated keys and are looked up here in the "View3D" context. Without a
    // progress manager the report is dropped.
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(QCoreApplication::translate("View3D", text), int(percent));
}

void View3D::EndStageProgress()
{
    if (STProgressManager* progress = StoreProgress()) progress->End();
}

void View3D::OnFramePainted()
{
    // While drawing is disabled the flag keeps its value; if a step had cleared it, Tick stays
    // blocked until a real frame is painted.
    if (IsDrawingEnabled()) frameDrawn = true;
}

void View3D::ScheduleEndSnapshot(const QString& folder, int width, int height, float angle,
                                 bool allAround, const QString& name, int extra1, int extra2)
{
    // Only notes the request, and a second call before it is served replaces the first. Tick
    // serves it in simulation mode, once the motion has reached its end and no avatar transition
    // is under way.
    snapshotFolder = folder;
    snapshotWidth = width;
    snapshotHeight = height;
    snapshotAngle = angle;
    snapshotAllAround = allAround;
    snapshotName = name;
    snapshotExtra[0] = extra1;
    snapshotExtra[1] = extra2;
    snapshotPending = true;
}

void View3D::SetAnimationRecording(bool on)
{
    ViewSession* session = Session();
    if (!session || Drawing().workMode != ViewShared::kAnimationWorkMode) return;
    AnimationController& motion = session->MainAnimation();
    AnimationController& recorder = session->RecordingAnimation();
    // motion.recording still holds the old state here, so a repeated start or stop skips both
    // branches and just sets the locks and the flag again.
    if (on && !motion.recording) {
        // Comes before the cloth is fetched, because the sync may build a new garment and an
        // earlier pointer would be stale.
        session->SyncWithUndoMarker(false);
        ClothController* cloth = session->CurrentCloth();
        if (!cloth) {
            stAssert(false, "SceneGraph", 1598);
            return;
        }
        // Switched on the cloth itself: the view's SetSimulating(true) would run the undo sync a
        // second time.
        cloth->SetSimulating(true);
        // The recorder starts at the main controller's time, so a motion standing at 2.5 s gives a
        // recording that begins at 2.5 s; with no animation loaded it begins at 0.
        recordingStartTime = motion.instances.empty() ? 0.0f : motion.currentTime;
        recorder.AddAnimation(new DeformableBodyAnimation(QStringLiteral("Cloth"),
                                                          cloth->AnimatedMesh()),
                              0.0f, true);
        recorder.currentTime = recordingStartTime;
        recorder.ApplyTime(recordingStartTime);
        // The garment as it stands is the recording's first frame.
        recorder.RecordFrameAt(recordingStartTime);
    } else if (!on && motion.recording) {
        // What recorded something moves to the main controller; an animation
        // that captured no time is dropped (nothing else would own it).
        for (AnimationInstance& instance : recorder.instances) {
            // An animation that runs from 2.5 to 4 s is handed over; one that starts and ends at
            // 2.5 s is deleted. A null entry falls to the delete, which does nothing.
            Animation* animation = instance.animation;
            if (animation && animation->endTime > animation->startTime)
                motion.AddAnimation(animation, 0.0f, true);
            else
                delete animation;
        }
        motion.currentTime = recorder.currentTime;
        // The pointers now belong to the main controller or are deleted, so the recorder must
        // forget them before it is used again.
        recorder.instances.clear();
        // The view's own switch: a draping stage under way ends with its
        // progress display.
        SetSimulating(false, false);
        motion.SetRunning(false);
    }
    if (MainFrameBase* frame = MainFrame()) frame->SetRecordingLocks(!on);
    // Set last, since the branches above test the old value. A start that finds no cloth returns
    // earlier and leaves both flag and locks as they were.
    motion.recording = on;
}

void View3D::Tick()
{
    // The steps below clear this flag and a painted frame sets it, so a slow display slows the
    // simulation instead of queueing steps. An idle view leaves it set and keeps ticking.
    if (!frameDrawn) return;
    ViewSession* session = Session();
    if (!session) return;
    // Cleared on each tick, so the speed line shows zeros when no simulation step ran.
    simulationTime = 0.0f;
    for (float& t : phaseTimes) t = 0.0f;

    // Tested before firstTick, which sets it further down, so AfterStartupTick runs one tick after
    // the start-up project was opened, not in the same one.
    if (session->afterStartup) {
        session->afterStartup = false;
        if (mainFrame) mainFrame->AfterStartupTick();
    }
    if (session->firstTick) {
        // Cleared before the calls below, so a tick that re-enters from one of them does not open
        // the project twice.
        session->firstTick = false;
        STProgressManager* progress = StoreProgress();
        if (progress && !progress->GetNotice()) progress->Begin(true);
        if (mainFrame) {
            mainFrame->OpenStartupProject();
            mainFrame->LoadMenuPreferences();
            mainFrame->ShowAvatarEditorAtStart();
        }
        progress = StoreProgress();
        if (progress && !progress->GetNotice()) progress->End();
        session->afterStartup = true;
    }

    // Fetched after the start-up steps, so the first tick already works on the garment of the
    // project just opened.
    AnimationController& motion = session->MainAnimation();
    SimulationProperties& settings = session->SimulationSettings();
    ClothController* cloth = session->CurrentCloth();
    const bool simulating = cloth && cloth->running;
    if (Drawing().workMode == ViewShared::kSimulationWorkMode) {
        if (simulating) {
            const int64_t start = PerfCounter::Now();
            const float before = motion.currentTime;
            float target = 0.0f;
            StepSimulation(&target);
            ++simulationSteps;
            if (motion.currentTime != before && mainFrame) mainFrame->RefreshTimeline();
            simulationTime = float(Seconds(PerfCounter::Now() - start));
            // The controller is asked for again after the step instead of trusting the pointer
            // taken before it.
            if (ClothController* stepped = session->CurrentCloth())
                for (int i = 0; i < 5; ++i) phaseTimes[i] = float(stepped->phaseTimes[i]);

            Avatar& avatar = session->SceneAvatar();
            // The transition advances only while its flag is set. A false return means it is over:
            // the flags drop if the avatar has a root, and a loaded motion starts running.
            if (session->avatarTransition && !avatar.StepSizeTransition(session->avatarTransitionSteps)) {
                if (avatar.root) session->avatarTransition = avatar.morphing = false;
                if (!motion.instances.empty()) motion.SetRunning(true);
            }
            if (snapshotPending && motion.currentTime >= motion.endTime && !session->avatarTransition) {
                // Stopped before the images are taken, so the garment stands still in all of them.
                SetSimulating(false, true);
                // Cleared here too, so a main window that does not clear it
                // is not asked again on every tick.
                snapshotPending = false;
                if (mainFrame)
                    mainFrame->SaveSnapshotImages(snapshotFolder, snapshotWidth, snapshotHeight,
                                                  snapshotAngle, snapshotAllAround, snapshotName,
                                                  snapshotExtra[0], snapshotExtra[1]);
            }
            // Cleared before the redraw is requested: a request that painted at once would set the
            // flag, and clearing it afterwards would lose that frame and stall the tick.
            frameDrawn = false;
            RequestRedraw(true);
        } else if (session->AnySkinNeedsReskin()) {
            // With the simulation off, changed skins still have to be brought up to date, and a
            // frame is asked for only then.
            session->ReskinChangedSkins();
            frameDrawn = false;
            RequestRedraw(true);
        }
    } else if (simulating && motion.recording) {
        float target = 0.0f;
        StepSimulation(&target);
        AnimationController& recording = session->RecordingAnimation();
        // With an avatar motion the frame is stamped with the time the step aimed at. Without one
        // the recorder advances by itself: from 1.0 s with a time step of 0.5 s to 1.5 s.
        const float at = motion.HasAvatarAnimation() ? target : recording.currentTime + settings.timeStep;
        recording.ApplyTime(at);
        // Applying does not keep the cloth (it simulates): each tick records its frame.
        recording.RecordFrameAt(at);
        if (mainFrame) mainFrame->RefreshTimeline();
        frameDrawn = false;
        RequestRedraw(true);
    } else if (motion.IsPlaying()) {
        const float before = motion.currentTime;
        if (motion.realTimePlayback) {
            // The step follows the wall clock: 40 ms since the last restart at speed 0.5 gives
            // 0.02 s. The restart below makes the next step count from here.
            const float dt = float(motion.PlayClockMilliseconds()) / 1000.0f * motion.playbackSpeed;
            motion.RestartPlayClock();
            if (motion.Step(dt, nullptr)) session->StepControllersOfKind(kSkinControllerKind, dt);
        } else {
            // Here the step is fixed per tick, however long the tick took: speed 2 with a time
            // step of 0.01 s moves the motion by 0.02 s, while the skin controllers get 2 x
            // 0.0333333 s.
            const float dt = motion.playbackSpeed * settings.timeStep;
            if (motion.Step(dt, nullptr))
                session->StepControllersOfKind(kSkinControllerKind,
                                               motion.playbackSpeed * kPlaybackSkinStep);
        }
        if (motion.currentTime != before && mainFrame) mainFrame->RefreshTimeline();
        frameDrawn = false;
        RequestRedraw(true);
    }

    // A gliding camera or a tool that asks for it keeps frames coming even when nothing was
    // stepped above.
    if ((camera && camera->IsInTransition()) || (currentAction && currentAction->NeedsRedraw())) {
        frameDrawn = false;
        RequestRedraw(true);
    }

    if (MainFrameBase* frame = MainFrame()) {
        if (frame->IsCapturingVideo()) {
            frame->CaptureVideoFrame(settings.timeStep);
        } else if (frame->IsVideoCaptureOpen()) {
            frame->SetCapturingVideo(false);
            frame->FinishVideoCapture();
        }
    }

    rateCounter.Tick();
    frameStopwatch.current = PerfCounter::Now();
    // The time between two ticks that passed the frame check, so it includes the drawing and
    // waiting in between, not just the work done here.
    double period = double(frameStopwatch.current - frameStopwatch.start) /
                    double(frameStopwatch.frequency);
    frameStopwatch.start = frameStopwatch.current;
    // Two ticks can fall on the same counter value; the period then counts as 10 microseconds, so
    // the texts never work with zero.
    if (period == 0.0) period = 0.00001;
    if (session->CurrentCloth()) WriteStatusTexts(period);

    if (mainFrame) {
        mainFrame->UpdateToolBar();
        mainFrame->Update3DIcon();
    }
}

void View3D::WriteStatusTexts(double period)
{
    ViewSession& session = *Session();
    // Times are shown in tenths of a millisecond: a phase of 0.0123 s reads 123. R is what the
    // period leaves beside the simulation step, so 0.04 s with a step of 0.01 s gives R 300 and T
    // 400.
    std::snprintf(speedText, sizeof speedText,
                  "Speed: %2.2f fps F %3.0f I %3.0f P %3.0f S %3.0f O %3.0f A %3.0f R %3.0f T %3.0f",
                  double(rateCounter.framesPerSecond), phaseTimes[0] * 10000.0,
                  phaseTimes[1] * 10000.0, phaseTimes[2] * 10000.0, phaseTimes[3] * 10000.0,
                  phaseTimes[4] * 10000.0, session.LastSkinStepSeconds() * 10000.0,
                  (period - double(simulationTime)) * 10000.0, period * 10000.0);

    const AnimationController& motion = session.MainAnimation();
    if (Drawing().workMode != ViewShared::kAnimationWorkMode || !motion.recording ||
        !motion.HasAvatarAnimation())
        return;
    // The frames left, at the time this tick took per frame. A time past the
    // end, or beyond the int range, shows as 0 rather than wrapping.
    const float frames = (motion.endTime - motion.currentTime) /
                         session.SimulationSettings().timeStep;
    // 10 s left at a time step of 0.03125 s are 320 frames; at 0.25 s a tick that makes 80 s. A
    // zero time step gives infinity or NaN, which fails the comparisons and counts as 0.
    const int whole = frames > 0.0f && frames < float(INT_MAX) ? int(frames) : 0;
    const double seconds = double(float(whole)) * period;
    // Converting a double outside the unsigned range is undefined, hence the cap. 3725 s prints as
    // "1 : 2 : 5".
    const unsigned s = seconds < double(UINT_MAX) ? unsigned(seconds) : UINT_MAX;
    std::snprintf(remainingTimeText, sizeof remainingTimeText, "remain time: %d : %d : %d",
                  int(s / 3600), int(s % 3600 / 60), int(s % 60));
}

void View3D::StepSimulation(float* targetTime)
{
    ViewSession* session = Session();
    ClothController* cloth = session ? session->CurrentCloth() : nullptr;
    // The caller's targetTime is not written on this path, so callers initialise it.
    if (!cloth) {
        stAssert(false, "View3DBase", 182);
        return;
    }
    // The active flag stays set between ticks, so the counter is reset and the progress display
    // opened once per run of pre-stages, not at each step.
    if (!preStages.active && cloth->NeedsPreStages()) {
        preStages.active = true;
        preStages.counter = 0;
        if (STProgressManager* progress = StoreProgress()) progress->Begin(false);
    }
    float dt = 0.0f;
    uint32_t count = 0;
    float target = 0.0f;
    // Planned before the branch, so the caller gets a target time from a pre-stage tick too.
    session->PlanSubSteps(dt, count, target);
    if (targetTime) *targetTime = target;

    const SimulationProperties& settings = session->SimulationSettings();
    if (preStages.active) {
        StageSink sink{*this};
        // A pre-stage takes the place of the normal step: the session's controllers are not
        // stepped in this tick.
        preStages.Step(*cloth, settings.timeStep, settings.subStepCount, settings.solver, sink);
    } else {
        // Seams come back before the simulation data is built, so the build finds them enabled.
        if (cloth->HasSeamsToReenable()) cloth->ReenableSeams();
        if (!cloth->HasSimulationData()) cloth->BuildSimulationData();
        bool animationEnded = false;
        session->StepControllers(count, dt, animationEnded);
        if (animationEnded && session->MainAnimation().recording) {
            // This also stops the cloth through SetSimulating(false, false), in the middle of the
            // tick that called this step.
            SetAnimationRecording(false);
            // The record switch turns off by itself: the user is told why,
            // after the tick (a box inside it would step it again).
            QTimer::singleShot(0, [] {
                ShowMessageBox(QCoreApplication::translate(
                    "View3D", "The recording stopped at the end of the avatar's motion."));
            });
        }
    }
    // The picked cloth moved under the picking tool.
    UpdatePickCenter();
    // The tick's steps are done: the solver's threads would otherwise spin
    // on through the frame's drawing.
    ReleaseSolverThreads();
}

void View3D::SetSimulating(bool on, bool mark)
{
    ViewSession* session = Session();
    if (!session) return;
    ClothController* cloth = session->CurrentCloth();
    STProgressManager* progress = StoreProgress();
    // Any switch during a running pre-stage closes its progress display first, while the cloth
    // still reports itself as running.
    if (cloth && cloth->running && preStages.active && progress && progress->IsActive())
        progress->End();
    // Only a start syncs, and it must do so before the cloth is switched on; mark is passed on
    // unchanged.
    if (on) session->SyncWithUndoMarker(mark);
    // The sync may have built a new garment.
    cloth = session->CurrentCloth();
    if (cloth) cloth->SetSimulating(on);
    if (on && currentAction && toolFactory) toolFactory->DropGizmoHandle(currentAction);
    if (!on) {
        UpdatePickCenter();
        // Stopped in the middle of the pre-stages, the garment would miss the normal step that
        // re-enables its seams, so it is done here. The flag is tested first and cleared after,
        // and the next start then asks NeedsPreStages afresh.
        if (preStages.active && cloth) cloth->ReenableSeams();
        preStages.active = false;
    }
}

} // namespace Sartorine
