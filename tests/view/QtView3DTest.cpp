// The 3D scene's command slots that need no GL: the display switches read
// from the form's actions, the property and quality-preset commands, and the
// rules that leave the document alone.
#include "avatar/DeformableBodyAnimation.h"
#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/form/VestoriaClass.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "scene/DrawContext.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"
#include "scene/WindController.h"
#include "support/RecordingFrame.h"
#include "view/QtView3D.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QActionGroup>
#include <QSignalSpy>
#include <QMainWindow>

#include <functional>
#include <memory>

using namespace Sartorine;

namespace {

// Records which property view the commands ask for.
class PropertyFrame : public VstTest::RecordingFrame {
public:
    // The flag tells the two frame calls apart: false for this plain one, true for the scene-tree
    // one below, so a test can tell which route a command took.
    void ShowElementProperties(Element* element) override { shown.push_back({false, element}); }
    void ShowSceneTreeSelectionProperties(Element* element) override
    {
        shown.push_back({true, element});
    }
    // One entry per call. The element is null when a command asks for a view of nothing, as the
    // avatar command does without an avatar.
    struct Shown {
        bool sceneTree;
        Element* element;
    };
    // Calls in the order they came. Each test gets a new fixture and so an empty list, which lets
    // the tests compare its size with exact counts.
    std::vector<Shown> shown;
};

// Records the recording locks and the timeline refreshes.
class RecordingLocksFrame : public PropertyFrame {
public:
    // Keeps the argument as it came: starting a recording passes false and stopping one passes
    // true.
    void SetRecordingLocks(bool enabled) override { locks.push_back(enabled); }
    void RefreshTimeline() override { ++timelineRefreshes; }
    // Only notes the request and leaves gLibrary.drawing.workMode alone, so a test that needs the
    // new mode must assign it itself.
    void SetWorkMode(int mode, bool) override { workModes.push_back(mode); }
    std::vector<bool> locks;
    std::vector<int> workModes;
    int timelineRefreshes = 0;
};

// Builds a real scene on a recording frame and a real form. The store, gLibrary, is global and
// outlives each test, so whatever a test changes there has to be put back by the test or by
// TearDown.
class QtView3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        form.setupUi(&formOwner);
        // Comes after setupUi, because the scene is handed the form whose actions its slots read.
        scene = std::make_unique<QtView3D>(&frame, &form, nullptr, 0, 0);
    }
    void TearDown() override
    {
        // The scene goes first, while the frame, the form and the store it works with still exist.
        // If the test has already destroyed it, this does nothing.
        scene.reset();
        // The store keeps its two animation controllers across a clear-out.
        for (AnimationController* c : {&gLibrary.avatarMotion, &gLibrary.clothAnimation}) {
            c->ClearAnimations();
            c->Reset();
        }
        gLibrary.ClearAll();
    }

    // Declared before the form and the scene, so it is destroyed after them; the form's widgets
    // and actions hang on this window.
    QMainWindow formOwner;
    Ui::VestoriaClass form;
    RecordingLocksFrame frame;
    std::unique_ptr<QtView3D> scene;
};

} // namespace

// Construction registers the frame with the store and destruction takes it out again, so no
// pointer to a dead frame stays behind in the global.
TEST_F(QtView3DTest, SetsTheProgramsMainFrameForItsLifetime)
{
    EXPECT_EQ(gLibrary.mainFrame, &frame);
    EXPECT_EQ(scene->mainFrame, &frame);
    // The lookup goes by the class name as a string, namespace included, and must return the
    // base-class part of this same object.
    EXPECT_EQ(scene->qt_metacast("Sartorine::View3DBase"), static_cast<View3DBase*>(scene.get()));
    scene.reset();
    EXPECT_EQ(gLibrary.mainFrame, nullptr);
}

// Runs each display slot against its own action and then reads the scene flag that the slot should
// have set.
TEST_F(QtView3DTest, DisplaySwitchesFollowTheirActions)
{
    const struct {
        const char* name;
        QAction* action;
        void (QtView3D::*slot)();
        // A function and not a value, so that the flag is read afresh after each slot call.
        std::function<bool()> flag;
    } cases[] = {
        {"stereo", form.actionRender_in_3D_Stereo, &QtView3D::OnRenderStereo,
         [&] { return scene->stereo; }},
        {"double sided", form.actionDouble_Sided_Rendering, &QtView3D::OnDoubleSidedRendering,
         [&] { return scene->doubleSidedLighting; }},
        {"shadow", form.action_ShowShadow, &QtView3D::OnShowShadow,
         [&] { return scene->viewShadow; }},
        {"window size", form.actionShow_3D_Cloth_Window_Size, &QtView3D::OnShowWindowSize,
         [&] { return scene->windowSizeShown; }},
        {"background", form.actionShow_Background_Texture, &QtView3D::OnShowBackgroundTexture,
         [&] { return scene->backgroundShown && scene->showBackgroundTexture; }},
        {"light gizmos", form.actionShow_Light, &QtView3D::OnShowLight,
         [&] { return scene->lightGizmosShown; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.action, nullptr);
        // Qt ignores setChecked on an action that is not checkable, so this has to come first.
        c.action->setCheckable(true);
        // On, off and on again shows that the slot copies the action's state: one that could only
        // switch on would fail at the second step.
        for (bool on : {true, false, true}) {
            c.action->setChecked(on);
            (scene.get()->*c.slot)();
            EXPECT_EQ(c.flag(), on);
        }
    }
    // Only both background flags together show the picture.
    form.actionShow_Background_Texture->setChecked(false);
    // The table's check joins the two flags with "and", so in the off case it would pass with just
    // one of them cleared. Here each flag is looked at alone.
    scene->OnShowBackgroundTexture();
    EXPECT_FALSE(scene->backgroundShown);
    EXPECT_FALSE(scene->showBackgroundTexture);
}

// These commands read no action. The two thread commands each set a fixed value, while the cartoon
// command turns its own flag over on each call.
TEST_F(QtView3DTest, SewingThreadColourAndCartoonSwitch)
{
    scene->OnSewingThreadRedColor();
    EXPECT_FALSE(gLibrary.threadsInSeamColour);
    scene->OnSewingThreadSeamLineColor();
    EXPECT_TRUE(gLibrary.threadsInSeamColour);

    scene->OnCartoonRendering();
    EXPECT_TRUE(scene->cartoon);
    // The flag and the current program have to change together, in both directions.
    EXPECT_EQ(scene->currentProgram, scene->cartoonProgram);
    scene->OnCartoonRendering();
    EXPECT_FALSE(scene->cartoon);
    EXPECT_EQ(scene->currentProgram, scene->mainProgram);
}

// A preset is looked up by its name in the store's list and its values go into the live
// properties.
TEST_F(QtView3DTest, QualityPresetsApplyWhenFoundAndAlwaysShowTheProperties)
{
    SimulationProperties fast;
    fast.presetName = QStringLiteral("Fast");
    gLibrary.simulationPresets.push_back(fast);
    // A reference to the store's own object, so the checks below see what the commands write
    // there.
    SimulationProperties& live = gLibrary.simulationProperties;
    live.presetName = QStringLiteral("Normal");

    scene->OnFastSimulation();
    EXPECT_EQ(live.presetName, QStringLiteral("Fast"));
    // "Best" is not listed: nothing changes, the properties still show.
    scene->OnBestSimulation();
    EXPECT_EQ(live.presetName, QStringLiteral("Fast"));
    // One entry for the preset that was found and one for the one that was not.
    ASSERT_EQ(frame.shown.size(), 2u);
    for (const auto& s : frame.shown) {
        EXPECT_FALSE(s.sceneTree);
        // The view is given the live properties, not the entry in the preset list.
        EXPECT_EQ(s.element, &live);
    }
}

// Both commands make the shown element the selected one, so the second has to take the selection
// away from the simulation properties.
TEST_F(QtView3DTest, SimulationAndAvatarPropertiesSelectWhatTheyShow)
{
    SimulationProperties& live = gLibrary.simulationProperties;
    scene->OnSimulationProperty();
    EXPECT_TRUE(live.selected);
    ASSERT_EQ(frame.shown.size(), 1u);
    EXPECT_TRUE(frame.shown[0].sceneTree);
    EXPECT_EQ(frame.shown[0].element, &live);

    // No avatar: the selection is cleared and nothing is shown.
    ASSERT_EQ(gLibrary.avatar.root, nullptr);
    scene->OnAvatarProperty();
    EXPECT_FALSE(live.selected);
    // The frame is still called, but with a null element, so the list grows to two entries.
    ASSERT_EQ(frame.shown.size(), 2u);
    EXPECT_EQ(frame.shown[1].element, nullptr);
}

TEST_F(QtView3DTest, WindPropertyShowsTheScenesWindSource)
{
    // No wind source: nothing selected away, nothing shown.
    SimulationProperties& live = gLibrary.simulationProperties;
    // Selected beforehand as a marker: if the command cleared the selection before looking for a
    // wind source, the check below would fail.
    live.Select();
    scene->OnSetWindProperty();
    EXPECT_TRUE(live.selected);
    EXPECT_TRUE(frame.shown.empty());

    WindController wind;
    scene->root->AddSceneObject(&wind);
    scene->OnSetWindProperty();
    // The wind lives on the stack, so it leaves the scene before the checks; a failing ASSERT
    // returns from the test at once and would otherwise skip this step.
    scene->root->RemoveSceneObject(&wind);
    EXPECT_FALSE(live.selected);
    EXPECT_TRUE(wind.selected);
    ASSERT_EQ(frame.shown.size(), 1u);
    EXPECT_TRUE(frame.shown[0].sceneTree);
    EXPECT_EQ(frame.shown[0].element, &wind);
}

// Both wind slots look for a wind source in the scene first and copy their action's state to it
// only when there is one.
TEST_F(QtView3DTest, WindSwitchesFollowTheirActionsOnlyWithAWindSource)
{
    form.actionActivate_Wind->setCheckable(true);
    form.actionShow_Wind->setCheckable(true);
    form.actionActivate_Wind->setChecked(true);
    form.actionShow_Wind->setChecked(true);
    // No wind source: nothing shown, whatever the actions say.
    scene->OnActivateWind();
    scene->OnShowWind();
    EXPECT_TRUE(frame.shown.empty());

    WindController wind;
    // Both states start as off, so that finding them on afterwards can only be the work of the two
    // slots.
    wind.SetActive(false);
    wind.shown = false;
    scene->root->AddSceneObject(&wind);
    scene->OnActivateWind();
    scene->OnShowWind();
    EXPECT_TRUE(wind.GetActive());
    EXPECT_TRUE(wind.shown);
    // The two commands together ask for the properties once, through the plain call and not the
    // scene-tree one.
    ASSERT_EQ(frame.shown.size(), 1u);
    EXPECT_FALSE(frame.shown[0].sceneTree);
    EXPECT_EQ(frame.shown[0].element, &wind);
    form.actionActivate_Wind->setChecked(false);
    form.actionShow_Wind->setChecked(false);
    scene->OnActivateWind();
    scene->OnShowWind();
    // Taken out before the local wind goes out of scope, so the scene keeps no pointer to it.
    scene->root->RemoveSceneObject(&wind);
    EXPECT_FALSE(wind.GetActive());
    EXPECT_FALSE(wind.shown);
}

// The style command acts only when its action is checked. An unchecked action does not mean "go
// back to another style"; the display mode just stays as it was.
TEST_F(QtView3DTest, AvatarStylesOnlyWhenChecked)
{
    Avatar& avatar = gLibrary.avatar;
    const int before = avatar.displayMode;
    form.action_AvatarWireFrame->setCheckable(true);
    form.action_AvatarWireFrame->setChecked(false);
    scene->OnAvatarWireframe();
    EXPECT_EQ(avatar.displayMode, before);
    form.action_AvatarWireFrame->setChecked(true);
    scene->OnAvatarWireframe();
    EXPECT_EQ(avatar.displayMode, 3);
}

// The repeat and play slots copy their action's state to the store's main motion controller.
TEST_F(QtView3DTest, MotionRepeatAndPlayButtonDriveTheMainAnimation)
{
    AnimationController& motion = gLibrary.avatarMotion;
    form.actionRepeat->setCheckable(true);
    form.actionRepeat->setChecked(true);
    scene->OnMotionRepeat();
    EXPECT_TRUE(motion.loop);
    form.actionAnimation_Play->setCheckable(true);
    form.actionAnimation_Play->setChecked(false);
    scene->OnClickedPlayButton();
    EXPECT_FALSE(motion.running);
    form.actionAnimation_Play->setChecked(true);
    scene->OnClickedPlayButton();
    EXPECT_TRUE(motion.running);

    // Simulate-or-play in animation mode turns the play action over.
    DrawContext& drawing = gLibrary.drawing;
    // The mode belongs to the global store, so it is saved here and put back at the end for the
    // tests that follow.
    const int savedMode = drawing.workMode;
    drawing.workMode = 0;
    // The play action was left checked above, so turning it over unchecks it, and the motion stops
    // with it.
    scene->OnPlaySimulationAndAnimation();
    EXPECT_FALSE(form.actionAnimation_Play->isChecked());
    EXPECT_FALSE(motion.running);
    // Not while a recording runs.
    motion.recording = true;
    // The action is unchecked at this point, so without the recording rule this call would check
    // it again.
    scene->OnPlaySimulationAndAnimation();
    EXPECT_FALSE(form.actionAnimation_Play->isChecked());
    motion.recording = false;
    drawing.workMode = savedMode;
}

// Recording the garment: only in animation mode; a recording that captured
// no time is dropped; one that did goes to the main controller at its time.
TEST_F(QtView3DTest, RecordingTheGarmentStartsAndStopsOnlyInAnimationMode)
{
    // Handed to the store on the next line; the raw pointer is kept only to watch its running
    // flag.
    auto* cloth = new ClothController;
    gLibrary.AddController(cloth);
    AnimationController& motion = gLibrary.avatarMotion;
    AnimationController& recorder = gLibrary.RecordingAnimation();
    DrawContext& drawing = gLibrary.drawing;
    const int savedMode = drawing.workMode;
    form.action_RecordAnimation->setCheckable(true);
    form.action_RecordAnimation->setChecked(true);

    // Mode 1 is simulation mode. The switch is checked and a garment is there, so the mode alone
    // is what holds the recording back.
    drawing.workMode = 1;
    scene->OnRecordAnimation();
    EXPECT_FALSE(motion.recording);
    EXPECT_TRUE(recorder.instances.empty());
    EXPECT_FALSE(cloth->running);

    drawing.workMode = 0;
    // The count is taken before recording, so the checks below hold whatever the controller
    // already has in it.
    const size_t before = motion.instances.size();
    scene->OnRecordAnimation();
    ASSERT_TRUE(motion.recording);
    // The garment is recorded into the separate recording controller; the main one receives it
    // only when the recording stops.
    ASSERT_EQ(recorder.instances.size(), 1u);
    EXPECT_EQ(recorder.instances[0].animation->name, QStringLiteral("Cloth"));
    EXPECT_TRUE(cloth->running);
    EXPECT_FALSE(motion.running) << "no avatar motion runs";
    EXPECT_EQ(frame.locks, std::vector<bool>{false});
    // A second start only rewrites the flag and the locks.
    scene->SetAnimationRecording(true);
    // Still one instance: starting twice must not add a second garment recording beside the first.
    EXPECT_EQ(recorder.instances.size(), 1u);
    EXPECT_EQ(frame.locks.size(), 2u);

    // Nothing recorded: dropped (the leak checker sees it otherwise).
    form.action_RecordAnimation->setChecked(false);
    scene->OnRecordAnimation();
    EXPECT_FALSE(motion.recording);
    EXPECT_TRUE(recorder.instances.empty());
    EXPECT_EQ(motion.instances.size(), before);
    EXPECT_FALSE(cloth->running);
    EXPECT_EQ(frame.locks.back(), true);

    form.action_RecordAnimation->setChecked(true);
    scene->OnRecordAnimation();
    // Frames are put in by hand, the last at 1.0, so this recording has captured time and must be
    // kept when it stops.
    recorder.RecordFrameAt(0.5f);
    recorder.RecordFrameAt(1.0f);
    form.action_RecordAnimation->setChecked(false);
    scene->OnRecordAnimation();
    ASSERT_EQ(motion.instances.size(), before + 1);
    EXPECT_EQ(motion.instances.back().animation->name, QStringLiteral("Cloth"));
    // The main controller ends up at the time of the last recorded frame.
    EXPECT_FLOAT_EQ(motion.currentTime, 1.0f);
    // The recording has moved over to the main controller, so the next start begins with an empty
    // recorder.
    EXPECT_TRUE(recorder.instances.empty());
    // One refresh for each change that got through: start, repeated start, stop, start, stop. The
    // attempt in simulation mode adds none.
    EXPECT_EQ(frame.timelineRefreshes, 5);
    drawing.workMode = savedMode;
}

// A stopped avatar motion is asked about; NO records with the avatar still.
TEST_F(QtView3DTest, RecordingWithAStoppedMotionAsksWhetherToStartIt)
{
    // Without a garment the command would stop at its "no garment" message and never reach the
    // question about the motion.
    gLibrary.AddController(new ClothController);
    AnimationController& motion = gLibrary.avatarMotion;
    auto* still = new DeformableBodyAnimation(QStringLiteral("idle"));
    // The motion is there but disabled, which is the case the command asks about.
    still->enabled = false;
    motion.AddAnimation(still, 0.0f, false);
    DrawContext& drawing = gLibrary.drawing;
    const int savedMode = drawing.workMode;
    drawing.workMode = 0;
    form.action_RecordAnimation->setCheckable(true);

    // NO comes first, because YES leaves the motion running.
    for (const bool yes : {false, true}) {
        QStringList asked;
        // SetPresenter returns the presenter it replaces, which is put back straight after the
        // call so that no later box reaches this lambda and its local list.
        const DialogMessageBox::Presenter kept =
            DialogMessageBox::SetPresenter([&](DialogMessageBox& box) {
                asked << box.GetText();
                // The button is found by its text, so this also fails if the box does not offer
                // that answer.
                EXPECT_TRUE(box.ClickButton(yes ? QStringLiteral("YES") : QStringLiteral("NO")));
            });
        form.action_RecordAnimation->setChecked(true);
        scene->OnRecordAnimation();
        DialogMessageBox::SetPresenter(kept);
        EXPECT_EQ(asked, QStringList{QStringLiteral(
                             "Avatar's motion has been stopped. Do you want to start the motion?")});
        EXPECT_EQ(motion.running, yes);
        // Whichever answer is given, the motion's pause time is lined up with the recorder's time.
        EXPECT_FLOAT_EQ(motion.pauseTime, gLibrary.RecordingAnimation().currentTime);
        form.action_RecordAnimation->setChecked(false);
        // Stops the recording in the same pass, so the second answer also begins with nothing
        // recording.
        scene->OnRecordAnimation();
        EXPECT_FALSE(motion.recording);
    }
    drawing.workMode = savedMode;
}

// Record with no garment in the 3D window turns its switch back off and
// says why; the switch turned off records nothing and says nothing.
TEST_F(QtView3DTest, RecordingWithoutAGarmentSaysSoAndLeavesTheSwitchOff)
{
    DrawContext& drawing = gLibrary.drawing;
    const int savedMode = drawing.workMode;
    drawing.workMode = 0;
    form.action_RecordAnimation->setCheckable(true);
    QStringList shown;
    const DialogMessageBox::Presenter kept = DialogMessageBox::SetPresenter(
        [&](DialogMessageBox& box) { shown << box.GetText(); });
    // The list is compared only after both passes, so a single entry proves that the first pass
    // spoke and the second stayed silent.
    for (const bool on : {true, false}) {
        form.action_RecordAnimation->setChecked(on);
        scene->OnRecordAnimation();
        EXPECT_FALSE(form.action_RecordAnimation->isChecked()) << on;
        EXPECT_FALSE(gLibrary.avatarMotion.recording) << on;
    }
    DialogMessageBox::SetPresenter(kept);
    EXPECT_EQ(shown, QStringList{QStringLiteral("There is no garment in the 3D window to record.")});
    // The locks are untouched, so the command gave up before it changed any recording state.
    EXPECT_TRUE(frame.locks.empty());
    drawing.workMode = savedMode;
}

// The avatar's motion reaching its end stops the recording and tells the
// user, once the tick is over; a stop by the user says nothing.
TEST_F(QtView3DTest, ARecordingStoppedByTheMotionsEndSaysSo)
{
    auto* cloth = new ClothController;
    gLibrary.AddController(cloth);
    AnimationController& motion = gLibrary.avatarMotion;
    motion.AddAnimation(new DeformableBodyAnimation(QStringLiteral("idle")), 0.0f, false);
    DrawContext& drawing = gLibrary.drawing;
    const int savedMode = drawing.workMode;
    drawing.workMode = 0;
    QStringList shown;
    const DialogMessageBox::Presenter kept = DialogMessageBox::SetPresenter(
        [&](DialogMessageBox& box) { shown << box.GetText(); });

    scene->SetAnimationRecording(true);
    ASSERT_TRUE(motion.recording);
    motion.SetRunning(true);
    float target = 0.0f;
    // This one step brings the motion to its end, and the recording and the garment's simulation
    // stop within it.
    scene->StepSimulation(&target);
    EXPECT_FALSE(motion.recording);
    EXPECT_FALSE(cloth->running);
    EXPECT_TRUE(shown.isEmpty()) << "not inside the tick";
    // The message waits in the event loop, so the box opens only after the step has returned.
    // Handling the events here delivers it.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList{QStringLiteral(
                         "The recording stopped at the end of the avatar's motion.")});

    shown.clear();
    scene->SetAnimationRecording(true);
    scene->SetAnimationRecording(false);
    // Gives a queued message its chance to appear; without this the empty list would prove
    // nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty());
    DialogMessageBox::SetPresenter(kept);
    drawing.workMode = savedMode;
}

// Play animation goes to animation mode and plays, or back to simulation
// mode; motion play with the simulation off asks whether to simulate, and
// NO leaves the motion playing alone.
TEST_F(QtView3DTest, PlayAnimationAndMotionPlaySwitchModesAndAskToSimulate)
{
    AnimationController& motion = gLibrary.avatarMotion;
    DrawContext& drawing = gLibrary.drawing;
    const int savedMode = drawing.workMode;
    drawing.workMode = 1;
    motion.SetRunning(false);
    // From simulation mode the command asks the frame for mode 0 and starts the motion in the same
    // call.
    scene->OnPlayAnimation();
    EXPECT_EQ(frame.workModes, std::vector<int>{0});
    EXPECT_TRUE(motion.running);
    // The recording frame did not really change the mode, so it is set by hand before the second
    // call, which then asks for mode 1.
    drawing.workMode = 0;
    scene->OnPlayAnimation();
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as one
    // between macro arguments.
    EXPECT_EQ(frame.workModes, (std::vector<int>{0, 1}));

    drawing.workMode = 1;
    form.action_MotionStart->setCheckable(true);
    form.action_MotionStart->setChecked(true);
    QStringList asked;
    const DialogMessageBox::Presenter kept =
        DialogMessageBox::SetPresenter([&](DialogMessageBox& box) {
            asked << box.GetText();
            EXPECT_TRUE(box.ClickButton(QStringLiteral("NO")));
        });
    scene->OnToggleMotionPlay();
    DialogMessageBox::SetPresenter(kept);
    EXPECT_EQ(asked, QStringList{QStringLiteral(
                         "The garment simulation is off. Do you want to Simulate?")});
    EXPECT_TRUE(motion.running);
    // Switched off, nothing is asked.
    form.action_MotionStart->setChecked(false);
    scene->OnToggleMotionPlay();
    EXPECT_FALSE(motion.running);
    // The count stays at one, from the question asked when the switch was on.
    EXPECT_EQ(asked.size(), 1);
    drawing.workMode = savedMode;
}

// The sync switch ends up checked exactly when the editor is in sync: off
// leaves an undo boundary, a failed start leaves it unchecked, and an editor
// already in the asked state only has the action checked again.
TEST_F(QtView3DTest, TheSyncSwitchFollowsTheEditor)
{
    PatternEditor editor;
    VstTest::RecordingView2D view2D;
    view2D.editor = &editor;
    // The scene reaches the pattern editor through the frame's 2D view, so the local editor is
    // wired in here.
    frame.view2D = &view2D;
    form.action_SyncOption->setCheckable(true);

    editor.syncFlag = true;
    form.action_SyncOption->setChecked(false);
    scene->OnSyncOption();
    EXPECT_FALSE(editor.syncFlag);
    // Leaving sync puts one entry on the undo stack.
    EXPECT_EQ(editor.undoStack.size(), 1u);
    EXPECT_FALSE(form.action_SyncOption->isChecked());

    // Editor and action both say off already, so this call must not add a second undo entry.
    scene->OnSyncOption();
    EXPECT_EQ(editor.undoStack.size(), 1u);

    // The store has no pattern editor of its own here: the start fails.
    form.action_SyncOption->setChecked(true);
    scene->OnSyncOption();
    EXPECT_FALSE(editor.syncFlag);
    EXPECT_FALSE(form.action_SyncOption->isChecked());
    // The view and the editor are locals of this test, so the frame lets go of them before they
    // are destroyed.
    frame.view2D = nullptr;
}

// Menu commands whose drawing or tool is still to come say so when chosen;
// a switch of their own is set back, so the menu does not claim it, and a
// member of a tool group keeps the group's choice.
TEST_F(QtView3DTest, CommandsStillToComeSaySoAndLeaveTheirSwitchOff)
{
    const struct {
        QAction* action;
        void (QtView3D::*slot)();
        // Also the expected final state: a grouped action stays checked, a lone one is set back.
        bool grouped;
    } cases[] = {
        {form.actionEdit_Measure_Line, &QtView3D::OnMeasureEdit, false},
        // The same command as a member of a tool group.
        {form.actionEdit_Measure_Line, &QtView3D::OnMeasureEdit, true},
        {form.actionBasic_Tape_Measure, &QtView3D::OnCreateBasicTapeMeasure, false},
        {form.actionSurface_Tape_Measure, &QtView3D::OnCreateSurfaceTapeMeasure, false},
        {form.actionBasic_Height_Measure, &QtView3D::OnCreateHeightMeasure, false},
        {form.actionBasic_Circumference_Measure, &QtView3D::OnCreateBasicCircumMeasure, false},
        {form.actionSurface_Circumference_Measure, &QtView3D::OnCreateSurfaceCircumMeasure,
         false},
    };
    QStringList said;
    const DialogMessageBox::Presenter kept =
        DialogMessageBox::SetPresenter([&](DialogMessageBox& box) { said << box.GetText(); });
    for (const auto& c : cases) {
        ASSERT_NE(c.action, nullptr);
        SCOPED_TRACE(c.action->objectName().toStdString());
        c.action->setCheckable(true);
        c.action->setChecked(false);
        QActionGroup group(nullptr);
        // Being created with the group as its parent makes this action a member, so the tested
        // action has a companion in its group.
        QAction other(&group);
        other.setCheckable(true);
        if (c.grouped) group.addAction(c.action);
        said.clear();
        const QMetaObject::Connection link =
            QObject::connect(c.action, &QAction::triggered, scene.get(), c.slot);
        // Triggering a checkable action checks it first and then emits the signal, so the slot
        // finds it already on. A lone action goes from off to on and back to off.
        c.action->trigger();
        // The measure-line action has two rows; a connection left over from the first would give
        // two messages in the second.
        QObject::disconnect(link);
        EXPECT_EQ(said, QStringList{"This command is not available yet."});
        EXPECT_EQ(c.action->isChecked(), c.grouped);
        // The action belongs to the form and outlives this pass, so it leaves the local group
        // before that is destroyed.
        if (c.grouped) group.removeAction(c.action);
    }
    DialogMessageBox::SetPresenter(kept);
}

TEST_F(QtView3DTest, SeamLinesAndAvatarFollowTheirActions)
{
    for (QAction* a : {form.action_ShowClothSeamLine, form.action_AvatarHide})
        a->setCheckable(true);
    // The graphics scene gathers its changes and reports them later from the event loop, so the
    // spy sees nothing until events are handled.
    QSignalSpy repaints(scene.get(), &QGraphicsScene::changed);
    // Tells whether a repaint was reported since the last call, and empties the spy so that each
    // call covers only what came after the one before.
    const auto repainted = [&] {
        QCoreApplication::processEvents();
        const bool any = !repaints.isEmpty();
        repaints.clear();
        return any;
    };
    // Uses up the changes still waiting from the scene's construction, which would otherwise count
    // as repaints below.
    repainted();

    // Without a garment or an avatar nothing changes and nothing repaints.
    Transformer3D* keptRoot = gLibrary.avatar.root;
    gLibrary.avatar.root = nullptr;
    form.action_ShowClothSeamLine->setChecked(false);
    scene->OnClothSeamline();
    form.action_AvatarHide->setChecked(false);
    scene->OnAvatarHide();
    EXPECT_FALSE(repainted());

    ClothController cloth;
    Transformer3D clothNode, body;
    cloth.renderNode = &clothNode;
    // The store is pointed at stack objects from here on, which is why both pointers are put back
    // at the end of the test.
    gLibrary.currentClothController = &cloth;
    gLibrary.avatar.root = &body;
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        form.action_ShowClothSeamLine->setChecked(on);
        scene->OnClothSeamline();
        EXPECT_EQ(cloth.seamLinesShown, on);
        EXPECT_TRUE(repainted());
        form.action_AvatarHide->setChecked(on);
        scene->OnAvatarHide();
        // Despite the action's name, checked means that the avatar is shown.
        EXPECT_EQ(body.shown, on);
        EXPECT_TRUE(repainted());
    }
    gLibrary.currentClothController = nullptr;
    gLibrary.avatar.root = keptRoot;
}
