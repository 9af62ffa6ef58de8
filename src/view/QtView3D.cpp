// The 3D scene: construction, the frame painting, the timer and the command
// slots that work on the scene, the view and the display flags.
#include <GL/glew.h>

#include "view/QtView3D.h"
#include "view/ViewShared.h"

#include "avatar/AnimationController.h"
#include "avatar/Avatar.h"
#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/VersionInfo.h"
#include "core/form/VestoriaClass.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"
#include "scene/WindController.h"
#include "view/ToolFactory.h"
#include "view/View3DWidget.h"
#include "view/ViewSession.h"

#include <QAction>
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPainter>
#include <QSettings>
#include <QTimer>

namespace Sartorine {

namespace {

// Used by the front, back, left, right and front-right views; the top and bottom views take no
// distance.
constexpr float kPresetDistance = 3000.0f;
// An interval of 15 ms allows at most about 66 ticks a second (1000 / 15); a slow frame lowers the
// rate, as the timer shares the GUI thread with the painting.
constexpr int kTickMilliseconds = 15;

} // namespace

// The two shader options are only stored here. They are used by the first drawBackground call,
// because no GL resource can be made before a context is current.
QtView3D::QtView3D(MainFrameBase* frame, Ui::VestoriaClass* formActions, View3DWidget* view,
                   int useShader, int viewShadow)
    : form(formActions), widget(view), useShaderOption(useShader), viewShadowOption(viewShadow)
{
    mainFrame = frame;
    if (ViewSession* session = Session()) session->SetMainFrame(frame);
}

// The sketch editors are refreshed while the session still holds its main frame, and only then is
// that pointer cleared. The timer needs no delete: as a child of this scene it goes with the
// QObject base.
QtView3D::~QtView3D()
{
    if (GarmentStore* store = DocumentStore()) store->RefreshSketchEditors();
    if (ViewSession* session = Session()) session->SetMainFrame(nullptr);
}

// The flag is ignored. update() only schedules a repaint, so several requests within one event are
// merged and a slot may ask freely.
void QtView3D::RequestRedraw(bool) { update(); }

// The cast to QWidget* comes before the pointer becomes void*, which loses its type. A caller must
// therefore cast it back to QWidget* and to no other class.
void* QtView3D::GetWidget() { return static_cast<QWidget*>(widget); }

void QtView3D::CreateTimer()
{
    // A second call keeps the existing timer; connecting again would run OnTimer twice per
    // timeout.
    if (timer) return;
    timer = new QTimer(this);
    timer->setInterval(kTickMilliseconds);
    connect(timer, &QTimer::timeout, this, &QtView3D::OnTimer);
    SetTimerRunning(true);
}

void QtView3D::SetTimerRunning(bool running)
{
    // Before CreateTimer there is nothing to start or stop, and the request is not remembered.
    // Calling start() on a running timer begins its interval again.
    if (!timer) return;
    if (running)
        timer->start();
    else
        timer->stop();
}

bool QtView3D::IsTimerActive() const { return timer && timer->isActive(); }

void QtView3D::OnTimer() { Tick(); }

// Paints one frame in two phases: the scene with raw GL between beginNativePainting and
// endNativePainting, then the optional size labels with QPainter. The GL resources are made on the
// first pass that finds a current context.
void QtView3D::drawBackground(QPainter* painter, const QRectF&)
{
    // Size and frame count are recorded before the context check, so they stay up to date even
    // when no scene can be drawn.
    paintedWidth = painter->device()->width();
    paintedHeight = painter->device()->height();
    ++paintedFrames;
    // A widget without a GL context (no driver) paints nothing of the scene.
    if (!QOpenGLContext::currentContext()) return;
    // From here to endNativePainting the GL state belongs to the scene code; QPainter calls in
    // between would mix with it. That is why the labels are drawn only after the end call.
    painter->beginNativePainting();
    // The flag is set before the work starts, so the resources are requested once only and later
    // frames do not try again, whatever the outcome.
    if (!renderResourcesReady) {
        renderResourcesReady = true;
        // The shadow map is made for the frame's size.
        frameWidth = paintedWidth;
        frameHeight = paintedHeight;
        InitRenderResources(useShaderOption != 0, viewShadowOption != 0);
    }
    EnsureShadowTarget();
    Draw(float(paintedWidth), float(paintedHeight));
    painter->endNativePainting();
    // The width stands at the middle of the bottom edge and the height at the middle of the right
    // edge. For an 800 by 600 picture the boxes start at (400, 580) and (760, 300), each 40 by 20.
    if (windowSizeShown) {
        painter->setPen(QColor(255, 0, 0, 255));
        painter->drawText(QRect(paintedWidth / 2, paintedHeight - 20, 40, 20), Qt::AlignCenter,
                          QString::number(paintedWidth));
        painter->drawText(QRect(paintedWidth - 40, paintedHeight / 2, 40, 20), Qt::AlignCenter,
                          QString::number(paintedHeight));
    }
}

// A null action counts as unchecked, so callers need to test only the form before they read one of
// its actions.
bool QtView3D::Checked(const QAction* action) const { return action && action->isChecked(); }

// One command with two meanings. Outside animation mode it makes the simulation follow its own
// action; in animation mode it flips the play action and runs that action's handler.
void QtView3D::OnPlaySimulationAndAnimation()
{
    if (!form) return;
    if (Drawing().workMode != ViewShared::kAnimationWorkMode) {
        SetSimulating(Checked(form->action_SimStop), false);
        return;
    }
    ViewSession* session = Session();
    // The play state must not be flipped from here while a recording runs.
    if (!session || session->MainAnimation().recording || !form->actionAnimation_Play) return;
    // setChecked emits toggled but not triggered, so the play handler is called directly on the
    // next line.
    form->actionAnimation_Play->setChecked(!form->actionAnimation_Play->isChecked());
    OnClickedPlayButton();
}

void QtView3D::OnClickedPlayButton()
{
    ViewSession* session = Session();
    if (!session || !form) return;
    AnimationController& motion = session->MainAnimation();
    // The action's state is the source and the controller follows it, so the action has to be set
    // before this slot runs. With real-time playback the clock is restarted on every call, when
    // pausing as well.
    motion.SetRunning(Checked(form->actionAnimation_Play));
    if (motion.realTimePlayback) motion.RestartPlayClock();
}

// Switches between the two work modes. Leaving animation mode only changes the mode; entering it
// also starts the motion, after the switch, and asks for a repaint.
void QtView3D::OnPlayAnimation()
{
    if (!mainFrame) return;
    if (Drawing().workMode == ViewShared::kAnimationWorkMode) {
        mainFrame->SetWorkMode(ViewShared::kSimulationWorkMode, false);
        return;
    }
    mainFrame->SetWorkMode(ViewShared::kAnimationWorkMode, false);
    if (ViewSession* session = Session()) session->MainAnimation().SetRunning(true);
    RequestRedraw(false);
}

namespace {
bool AskYesNo(const char* text)
{
    // exec() blocks until the user answers, while timers and other events still run. Closing the
    // box in any way other than OK counts as no.
    DialogMessageBox box(QCoreApplication::translate("QtView3D", text), 3, nullptr, QString());
    box.exec();
    return box.GetResultCode() == MessageResultOk;
}
} // namespace

// Starts or stops recording the garment and keeps the clocks of the avatar's motion and of the
// recorder in step. The order is: check for a garment, ask about the motion, switch the recording,
// then carry the time over.
void QtView3D::OnRecordAnimation()
{
    ViewSession* session = Session();
    if (!session || !form) return;
    const bool on = Checked(form->action_RecordAnimation);
    if (!session->CurrentCloth()) {
        // Nothing to record: the switch goes back off and says why.
        if (on) {
            form->action_RecordAnimation->setChecked(false);
            ShowMessageBox(tr("There is no garment in the 3D window to record."));
        }
        return;
    }
    AnimationController& motion = session->MainAnimation();
    AnimationController& recorder = session->RecordingAnimation();
    // Stays false when the recording stops or the avatar has no animation. The question appears
    // only when there is an animation but none is enabled, since the || skips it otherwise.
    bool motionRuns = false;
    if (on && motion.HasAvatarAnimation())
        motionRuns = motion.HasEnabledAvatarAnimation() ||
                     AskYesNo("Avatar's motion has been stopped. Do you want to start the motion?");
    // Comes after the question, so the recording does not begin while the box is still open.
    SetAnimationRecording(on);
    if (on) {
        // This test has to precede SetRunning, which may change what it reads. A motion that
        // stands still takes the recorder's time as its pause time.
        if (!motion.HasEnabledAvatarAnimation()) motion.pauseTime = recorder.currentTime;
        motion.SetRunning(motionRuns);
    } else if (!motion.HasEnabledAvatarAnimation()) {
        // A motion that stood still during the recording catches up: if the recorder stopped at 4,
        // the motion's time becomes 4 and the avatar is brought to that pose.
        motion.currentTime = recorder.currentTime;
        motion.ResyncAvatarMotion();
    }
    if (mainFrame) mainFrame->RefreshTimeline();
}

void QtView3D::OnToggleMotionPlay()
{
    ViewSession* session = Session();
    if (!session || !form) return;
    const bool on = Checked(form->action_MotionStart);
    AnimationController& motion = session->MainAnimation();
    // During a recording two clocks exist and the time is handed from one to the other. Starting
    // the motion takes the recorder's time; stopping it gives the motion's time back and keeps it
    // as the pause time. Both happen before SetRunning, so the motion starts from the right
    // moment.
    if (motion.recording) {
        if (on) {
            motion.currentTime = session->RecordingAnimation().currentTime;
            motion.ResyncAvatarMotion();
            if (mainFrame) mainFrame->RefreshTimeline();
        } else {
            session->RecordingAnimation().currentTime = motion.currentTime;
            motion.pauseTime = motion.currentTime;
        }
    }
    motion.SetRunning(on);
    // The question about the simulation makes sense only when the motion was just started in
    // simulation mode.
    if (!on || Drawing().workMode != ViewShared::kSimulationWorkMode) return;
    ClothController* cloth = session->CurrentCloth();
    if (!cloth || !cloth->running)
        SetSimulating(AskYesNo("The garment simulation is off. Do you want to Simulate?"), false);
}

void QtView3D::OnSyncOption()
{
    if (!mainFrame || !form || !form->action_SyncOption) return;
    View2DBase* view2D = mainFrame->GetView2D();
    // The cast gives null when the 2D view holds another kind of editor, and the command then does
    // nothing.
    auto* editor = view2D ? dynamic_cast<PatternEditor*>(view2D->editor) : nullptr;
    ViewSession* session = Session();
    if (!editor || !session) return;
    const bool checked = form->action_SyncOption->isChecked();
    // Acts only on a real difference, so a repeated call neither synchronises again nor adds a
    // second undo step.
    if (checked != editor->syncFlag) {
        if (checked) {
            session->StartSync(false, true, false);
        } else {
            // The undo step is built while syncFlag is still true; clearing the flag first would
            // show it the state after the change.
            editor->AddUndo(new UnReSyncOff(editor));
            editor->syncFlag = false;
        }
    }
    // The editor has the last word: if the synchronisation did not take place, the switch falls
    // back to unchecked.
    form->action_SyncOption->setChecked(editor->syncFlag);
}

void QtView3D::OnMotionRepeat()
{
    if (ViewSession* session = Session())
        session->MainAnimation().loop = form && Checked(form->actionRepeat);
}

void QtView3D::OnSimulationProperty()
{
    ViewSession* session = Session();
    if (!session) return;
    // Deselecting must come first, or it would take away the selection made just below.
    session->DeselectEverything();
    SimulationProperties& settings = session->SimulationSettings();
    settings.Select();
    if (mainFrame) mainFrame->ShowSceneTreeSelectionProperties(&settings);
}

void QtView3D::OnAvatarProperty()
{
    ViewSession* session = Session();
    if (!session) return;
    session->DeselectEverything();
    Transformer3D* root = session->SceneAvatar().root;
    if (root) root->Select();
    if (mainFrame) mainFrame->ShowSceneTreeSelectionProperties(root);
}

// A preset that is not found changes nothing; the properties show anyway.
void QtView3D::QualityPreset(const char* name)
{
    ViewSession* session = Session();
    if (!session) return;
    session->ApplyQualityPresetNamed(QLatin1String(name));
    if (mainFrame) mainFrame->ShowElementProperties(&session->SimulationSettings());
}
// The preset names are lookup keys and not text for the user, so they are not translated.
void QtView3D::OnFastSimulation() { QualityPreset("Fast"); }
void QtView3D::OnNormalSimulation() { QualityPreset("Normal"); }
void QtView3D::OnCompleteSimulation() { QualityPreset("Complete"); }
void QtView3D::OnBestSimulation() { QualityPreset("Best"); }

void QtView3D::OnCamFront()
{
    if (camera) camera->ResetToDefaultView(kPresetDistance);
    RequestRedraw(false);
}
void QtView3D::OnCamBack()
{
    if (camera) camera->SetBackView(kPresetDistance);
    RequestRedraw(false);
}
void QtView3D::OnCamLeft()
{
    if (camera) camera->SetLeftView(kPresetDistance);
    RequestRedraw(false);
}
void QtView3D::OnCamRight()
{
    if (camera) camera->SetRightView(kPresetDistance);
    RequestRedraw(false);
}
void QtView3D::OnCamTop()
{
    // The repaint is requested even without a camera; it then shows the same picture.
    if (camera) camera->SetTopView();
    RequestRedraw(false);
}
void QtView3D::OnCamBottom()
{
    if (camera) camera->SetBottomView();
    RequestRedraw(false);
}
void QtView3D::OnCamFrontRight()
{
    if (camera) camera->SetFrontRightView(kPresetDistance);
    RequestRedraw(false);
}

void QtView3D::OnShowShadow()
{
    // The flag is stored whether or not shadows can be drawn. A missing program is reported only
    // after the first frame has made the resources, because before that it merely has not been
    // built yet.
    viewShadow = form && Checked(form->action_ShowShadow);
    // A view drawn without its shader program casts no shadow: the switch
    // says so rather than tick over an unchanged picture.
    if (viewShadow && renderResourcesReady && !mainProgram)
        ShowMessageBox(tr("Shadows are drawn with the shaders, which are off: turn on "
                          "\"Use Shader\" in the Graphic Options at the next start."));
    RequestRedraw(false);
}

void QtView3D::OnClothHide()
{
    // The box and lasso modes keep the cloth as it is.
    const int mode = Drawing().actionMode3D;
    // These are the modes set by OnBoxSelection, OnLassoSelection, OnBoxPinning and
    // OnLassoPinning; 12 and 17 already pass.
    if (mode >= 13 && mode <= 16) return;
    ViewSession* session = Session();
    ClothController* cloth = session ? session->CurrentCloth() : nullptr;
    if (!cloth || !cloth->renderNode || !form) return;
    // Only the render node is hidden; this slot does not stop the simulation.
    cloth->renderNode->shown = Checked(form->action_ShowCloth);
    RequestRedraw(false);
}

void QtView3D::SetAvatarMode(const QAction* action, int mode)
{
    ViewSession* session = Session();
    // An action that was just unchecked is ignored, so in a group of choices only the newly chosen
    // one sets the mode.
    if (!session || !Checked(action)) return;
    session->SceneAvatar().SetDisplayMode(mode);
    RequestRedraw(false);
}
void QtView3D::OnAvatarFill() { SetAvatarMode(form ? form->action_AvatarFill : nullptr, 1); }
void QtView3D::OnAvatarOnlyFill() { SetAvatarMode(form ? form->action_AvatarOnlyFill : nullptr, 2); }
void QtView3D::OnAvatarWireframe() { SetAvatarMode(form ? form->action_AvatarWireFrame : nullptr, 3); }

void QtView3D::OnAvatarXRay()
{
    ViewSession* session = Session();
    if (!session || !form) return;
    session->SceneAvatar().SetXRay(Checked(form->actionX_Ray));
    RequestRedraw(false);
}

void QtView3D::OnShowPan()
{
    if (ViewSession* session = Session()) session->ShowPans(form && Checked(form->action_ShowPan));
    RequestRedraw(false);
}

void QtView3D::OnShowArrangement()
{
    if (ViewSession* session = Session())
        session->ShowArrangements(form && Checked(form->action_ShowArrangement));
    RequestRedraw(false);
}

void QtView3D::OnRenderStereo()
{
    stereo = form && Checked(form->actionRender_in_3D_Stereo);
    RequestRedraw(false);
}

void QtView3D::OnDoubleSidedRendering()
{
    doubleSidedLighting = form && Checked(form->actionDouble_Sided_Rendering);
    RequestRedraw(false);
}

void QtView3D::LightPreset(int preset)
{
    SetLightPreset(preset);
    RequestRedraw(false);
    if (mainFrame) mainFrame->RefreshObjectBrowser(nullptr);
}
void QtView3D::OnLightPreset0() { LightPreset(0); }
void QtView3D::OnLightPreset1() { LightPreset(1); }
void QtView3D::OnLightPreset2() { LightPreset(2); }
void QtView3D::OnLightPreset3() { LightPreset(3); }

void QtView3D::OnShowBackgroundTexture()
{
    const bool shown = form && Checked(form->actionShow_Background_Texture);
    // The two flags are kept equal here; change them together.
    backgroundShown = shown;
    showBackgroundTexture = shown;
    RequestRedraw(false);
}

void QtView3D::OnShowWindowSize()
{
    windowSizeShown = form && Checked(form->actionShow_3D_Cloth_Window_Size);
    RequestRedraw(false);
}

void QtView3D::OnShowLineLength()
{
    ViewSession* session = Session();
    if (session && session->CurrentCloth()) RequestRedraw(false);
}

// The thread colour shows with the next frame.
void QtView3D::OnSewingThreadRedColor()
{
    if (ViewSession* session = Session()) session->SetThreadsInSeamColour(false);
}
void QtView3D::OnSewingThreadSeamLineColor()
{
    if (ViewSession* session = Session()) session->SetThreadsInSeamColour(true);
}

void QtView3D::OnCancelGhostMeasure() { RequestRedraw(false); }

void QtView3D::OnCartoonRendering()
{
    // Flips its own flag and reads no action, so each call counts and two calls restore the first
    // state.
    cartoon = !cartoon;
    currentProgram = cartoon ? cartoonProgram : mainProgram;
    // The draw context has its own current shader, which must change together with the view's or
    // the two would disagree.
    if (DrawContext* drawing = InstalledDrawing()) drawing->currentShader = currentProgram;
    RequestRedraw(false);
}

void QtView3D::OnMovePattern() { SetActionMode(0); }

void QtView3D::OnEditTexture3D()
{
    QAction* action = form ? form->actionEdit_Texture_3D : nullptr;
    // Unchecking the action does not leave the texture mode; only another tool command does that.
    if (action && action->isEnabled() && action->isChecked()) SetActionMode(6);
}

void QtView3D::OnCreateBaseLine() { SetActionMode(25); }
void QtView3D::OnEditBaseLine() { SetActionMode(26); }

void QtView3D::SetClothToolMode(int mode)
{
    // The band tools work on particles: without a garment there is none.
    if (SessionCloth()) SetActionMode(mode);
}
// The two "multiple" commands share modes 13 and 15 with the box tools.
void QtView3D::OnMultipleSelection() { SetClothToolMode(13); }
void QtView3D::OnMultiplePinning() { SetClothToolMode(15); }
void QtView3D::OnBoxSelection() { SetClothToolMode(13); }
void QtView3D::OnLassoSelection() { SetClothToolMode(14); }
void QtView3D::OnBoxPinning() { SetClothToolMode(15); }
void QtView3D::OnLassoPinning() { SetClothToolMode(16); }
void QtView3D::OnPress() { SetActionMode(17); }
void QtView3D::OnCreatePiping() { SetClothToolMode(18); }
void QtView3D::OnCreateButton() { SetClothToolMode(23); }
void QtView3D::OnCreateButtonHole() { SetClothToolMode(24); }
void QtView3D::OnEditBasting() { SetActionMode(22); }
void QtView3D::OnTack() { SetActionMode(20); }
void QtView3D::OnTackOnAvatar() { SetActionMode(21); }

void QtView3D::SetGizmoModeOfTools(int mode)
{
    // The mode is the index into this table, so it must be 0 to 3 and the order must match the
    // four slots below: the local slot passes 2, which stores "Local".
    static const char* const kNames[] = {"World", "Screen", "Local", "Scale"};
    gizmoMode = mode;
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
    settings.setValue(QStringLiteral("Gizmo Option/GizmoType"), QLatin1String(kNames[mode]));
    ToolFactory* factory = GetToolFactory();
    // The mode is already stored and saved at this point, so it holds without a current tool too.
    // A repaint is needed only when the tool accepted the change.
    if (currentAction && factory && factory->SetGizmoMode(currentAction, mode))
        RequestRedraw(false);
}

void QtView3D::OnSetWorldGizmoMode() { SetGizmoModeOfTools(0); }
void QtView3D::OnSetScreenGizmoMode() { SetGizmoModeOfTools(1); }
void QtView3D::OnSetLocalGizmoMode() { SetGizmoModeOfTools(2); }
void QtView3D::OnSetScaleGizmoMode() { SetGizmoModeOfTools(3); }

// Brings the pattern editor and the 3D window into matching modes. Segment sewing, for example,
// gives the editor mode 5 and the 3D window mode 9. Unchecking the action does nothing.
void QtView3D::EnterEditorMode(const QAction* action, bool deselect, int editorMode, int mode3D)
{
    if (!action || !action->isEnabled() || !action->isChecked() || !mainFrame) return;
    View2DBase* view2D = mainFrame->GetView2D();
    auto* editor = view2D ? dynamic_cast<PatternEditor*>(view2D->editor) : nullptr;
    if (!editor) return;
    if (!editor->syncFlag)
        if (ViewSession* session = Session()) session->StartSync(false, true, false);
    // The flag is read again because StartSync may not have brought the editor into sync. In that
    // case both modes and the selection stay as they were.
    if (editor->syncFlag) {
        if (deselect) DeselectAllWithUndo();
        // Setting the mode the editor already has is avoided, so its tool is not started anew.
        if (editor->toolMode != editorMode) editor->SetToolMode(editorMode);
        SetActionMode(mode3D);
        view2D->RequestRedraw();
    }
    RequestRedraw(false);
}
void QtView3D::OnEditPatternIn3D()
{
    // Keeps the selection, unlike the three sewing and seam commands below, which clear it with an
    // undo step.
    EnterEditorMode(form ? form->actionEdit_Pattern_in_3D : nullptr, false, 7, 7);
}
void QtView3D::OnEditSeamLinesIn3D()
{
    EnterEditorMode(form ? form->actionEdit_Seam_Lines_in_3D : nullptr, true, 9, 11);
}
void QtView3D::OnFreeSewingIn3D()
{
    EnterEditorMode(form ? form->actionFree_Sewing_in_3D : nullptr, true, 6, 10);
}
void QtView3D::OnSegmentSewingIn3D()
{
    EnterEditorMode(form ? form->actionSegment_Sewing_in_3D : nullptr, true, 5, 9);
}

// The mode numbers are passed to the tool unchanged and are not consecutive: no command here uses
// 4.
void QtView3D::ClothStyle(int mode)
{
    if (currentAction) currentAction->SetClothRenderMode(mode);
}
void QtView3D::OnClothThick() { ClothStyle(0); }
void QtView3D::OnClothTexture() { ClothStyle(1); }
void QtView3D::OnClothFill() { ClothStyle(2); }
void QtView3D::OnClothWireframe() { ClothStyle(3); }
void QtView3D::OnClothPressure() { ClothStyle(5); }
void QtView3D::OnStrainMap() { ClothStyle(6); }
void QtView3D::OnFitMap() { ClothStyle(7); }

bool QtView3D::SenderChecked(const QAction* fallback) const
{
    // sender() is null when the slot is called as a plain function and not by a signal. The
    // fallback action then decides.
    if (const auto* action = qobject_cast<const QAction*>(sender())) return action->isChecked();
    return Checked(fallback);
}

// The member pointer names the flag to set, which lets the contact-point, seam-spring,
// fixed-point, memo and pattern-name slots share one body.
void QtView3D::SetClothFlag(bool ClothControllerDisplayState::*flag, const QAction* action)
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    static_cast<ClothControllerDisplayState&>(*cloth).*flag = SenderChecked(action);
    RequestRedraw(false);
}

void QtView3D::OnClothSeamline()
{
    ClothController* cloth = SessionCloth();
    if (!cloth || !form) return;
    cloth->seamLinesShown = Checked(form->action_ShowClothSeamLine);
    // Switching the lines off needs no new meshes, and neither does a garment whose render node
    // has no children.
    if (cloth->seamLinesShown && cloth->renderNode && !cloth->renderNode->children.empty())
        cloth->UpdateRenderMeshes();
    RequestRedraw(false);
}

void QtView3D::NotAvailableYet()
{
    // Qt flips a checkable action before it sends triggered, so a switch clicked on arrives
    // checked and is set back to unchecked here. Called without a sending action, the slot only
    // shows the message.
    auto* action = qobject_cast<QAction*>(sender());
    if (action && action->isCheckable() && !action->actionGroup())
        action->setChecked(!action->isChecked());
    ShowMessageBox(tr("This command is not available yet."));
}

void QtView3D::OnMeasureHide()
{
    if (!form) return;
    measuresShown = Checked(form->actionShow_Measure);
    // The switch is kept for the measures a file brings; without any, the
    // user is told why nothing shows (no tool draws a measure).
    ViewSession* session = Session();
    // Without a session the switch is still stored, but no message appears.
    if (measuresShown && session && session->SceneAvatar().measures.empty())
        ShowMessageBox(tr("The avatar has no measurements to show."));
    RequestRedraw(false);
}

void QtView3D::OnShowMeasure()
{
    if (ViewSession* session = Session()) session->SceneAvatar().SetSelectedMeasuresShown(true);
    RequestRedraw(false);
}

void QtView3D::OnHideMeasure()
{
    if (ViewSession* session = Session()) session->SceneAvatar().SetSelectedMeasuresShown(false);
    RequestRedraw(false);
}
// No measuring tool yet.
void QtView3D::OnMeasureEdit() { NotAvailableYet(); }
void QtView3D::OnCreateBasicTapeMeasure() { NotAvailableYet(); }
void QtView3D::OnCreateSurfaceTapeMeasure() { NotAvailableYet(); }
void QtView3D::OnCreateBasicCircumMeasure() { NotAvailableYet(); }
void QtView3D::OnCreateSurfaceCircumMeasure() { NotAvailableYet(); }
void QtView3D::OnCreateHeightMeasure() { NotAvailableYet(); }
// The measure tool bar's two drop-down buttons.
void QtView3D::OnCreateTapeMeasure() { NotAvailableYet(); }
void QtView3D::OnCreateCircumMeasure() { NotAvailableYet(); }

void QtView3D::OnAvatarHide()
{
    ViewSession* session = Session();
    Transformer3D* root = session ? session->SceneAvatar().root : nullptr;
    if (!root || !form) return;
    // Despite the action's name, checked means that the avatar is shown.
    root->shown = Checked(form->action_AvatarHide);
    RequestRedraw(false);
}

void QtView3D::OnShowContactPoint()
{
    SetClothFlag(&ClothControllerDisplayState::contactPointsShown,
                 form ? form->action_ShowContactPoint : nullptr);
}
void QtView3D::OnShowSeamlineSpring()
{
    SetClothFlag(&ClothControllerDisplayState::seamSpringsShown,
                 form ? form->actionShow_Seam_Spring : nullptr);
}
void QtView3D::OnClothFixedpoint()
{
    SetClothFlag(&ClothControllerDisplayState::fixedPointsShown,
                 form ? form->action_ShowClothFixedPoint : nullptr);
}
void QtView3D::OnShowMemo()
{
    SetClothFlag(&ClothControllerDisplayState::memosShown,
                 form ? form->action_3D_Show_Memo : nullptr);
}
void QtView3D::OnShowPatternName()
{
    SetClothFlag(&ClothControllerDisplayState::patternNamesShown,
                 form ? form->action_3D_Show_Pattern_Name : nullptr);
}

void QtView3D::OnShowLight()
{
    SetLightGizmosShown(form && Checked(form->actionShow_Light));
    RequestRedraw(false);
}

void QtView3D::OnSetWindProperty()
{
    ViewSession* session = Session();
    WindController* wind = SceneWind();
    // Nothing is deselected unless there is a wind source to select in its place.
    if (!session || !wind) return;
    session->DeselectEverything();
    wind->Select();
    if (mainFrame) mainFrame->ShowSceneTreeSelectionProperties(wind);
}

void QtView3D::OnHideAllPiping()
{
    GarmentStore* store = DocumentStore();
    if (!store || !store->DocumentEditor()) return;
    SetAllPipingHidden(form && Checked(form->action_ShowAllPiping));
}

void QtView3D::OnHideSelectedPiping() { HideSelectedPiping(); }

namespace {
// False, nothing done, without a garment.
bool RemoveAllPinsOf(QtView3D& scene, bool selectedPatternsOnly)
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return false;
    cloth->RemoveAllPins(selectedPatternsOnly);
    // The gizmo may stand on pins that have just been removed, so it is hidden before the repaint.
    if (scene.currentAction) scene.currentAction->ShowGizmo(false);
    scene.RequestRedraw(false);
    return true;
}
} // namespace

void QtView3D::OnRemoveAllPins()
{
    // The pattern window is repainted only when there was a garment to work on.
    if (RemoveAllPinsOf(*this, false)) Redraw2D();
}

void QtView3D::OnRemoveAllPinsOnSelectedPatterns() { RemoveAllPinsOf(*this, true); }

// Gives each name in the header's list an empty body, which the linker needs because the slots are
// declared. When a slot gets a real body, take its name out of that list, or it is defined twice.
#define VST_DEFINE_SLOT(name) \
    void QtView3D::name() {}
VST_VIEW3D_LATER_SLOTS(VST_DEFINE_SLOT)
#undef VST_DEFINE_SLOT

} // namespace Sartorine
