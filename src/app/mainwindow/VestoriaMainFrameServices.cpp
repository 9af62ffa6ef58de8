// Vestoria: window switching, the pose-type question, recording and editing
// locks, stopping what must not run across a mode change, tooltips with their
// shortcuts, unlocking shapes and the size list.
#include "app/mainwindow/Vestoria.h"

#include "app/avatareditor/DialogAccFileMaker.h"
#include "app/avatareditor/DialogPosFileLoad2.h"
#include "app/browsers/AnimationEditor.h"
#include "app/dialogs/DialogCreateBTNPreset.h"
#include "app/properties/PatternPropertyWidget.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/frame/View3DBase.h"
#include "document/AvatarLoadingSupport.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "view/QtView2D.h"
#include "view/View3D.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QToolButton>

namespace Sartorine {

// Returns the load type chosen in the dialog, or 2 when the dialog is closed without being
// accepted. A caller therefore cannot tell a cancel from a chosen type of 2 by the return value
// alone.
int Vestoria::AskPoseType(const QString& title)
{
    DialogPosFileLoad2 dialog(this, title);
    // Auto-accept has to be set before exec(), because exec() blocks until the dialog is closed.
    dialog.SetAutoAccept(automatedTest);
    if (dialog.exec() != QDialog::Accepted) return 2;
    return dialog.m_LoadType;
}

// Returns 1 when the pose file was taken with the given type. Otherwise it asks the user and
// returns the answer of AskPoseType. It does not load the file a second time, so acting on the
// answer is left to the caller.
int Vestoria::LoadPoseOfType(const QString& path, int type)
{
    // Starts false, so a load that never writes through the pointer counts as not taken and leads
    // to the question.
    bool taken = false;
    gLibrary.avatar.LoadPoseFile(path, false, false, type, false, &taken);
    return taken ? 1 : AskPoseType(tr("Load Pose Type"));
}

// Needs exactly one avatar under the root: no root and two or more children each end in a message.
// Both checks come before the view timer is stopped, so an early return leaves the timer as it
// was.
void Vestoria::OpenAccessoryFileMaker()
{
    const Transformer3D* avatar = gLibrary.avatar.root;
    if (!avatar) {
        ShowMessageBox(tr("Failed to open - No Avatar"));
        return;
    }
    if (avatar->children.size() >= 2) {
        ShowMessageBox(
            tr("Failed to open - two or more Avatars are not allowed for making ACC file."));
        return;
    }
    ResetAndStopViewTimer();
    {
        // The inner block destroys the dialog before the view timer starts again, so no tick
        // started by that call runs while the maker still exists.
        DialogAccFileMaker maker(this);
        maker.exec();
    }
    ResetAndStartViewTimer();
}

void Vestoria::OpenButtonPresetMaker()
{
    DialogCreateBTNPreset dialog(this);
    dialog.exec();
}

bool Vestoria::Is3DViewFocused() const
{
    // The scene lives in the view, which does not exist yet; then nothing has
    // the 3D focus.
    return const_cast<Vestoria*>(this)->GetView3D() && widget3d && widget3d->hasFocus();
}

// Switches the playback actions and the animation editor's speed button together. Actions that
// FormAction does not find are skipped, as is the button when there is no editor.
void Vestoria::SetRecordingLocks(bool enabled)
{
    for (const char* name :
         {"actionGo_to_Start", "actionAnimation_Play", "actionGo_to_End", "actionRepeat"})
        if (QAction* action = FormAction(name)) action->setEnabled(enabled);
    if (animationEditor && animationEditor->SpeedButton())
        animationEditor->SpeedButton()->setEnabled(enabled);
}

// Enables or disables the editing actions as one group. The first six names keep their visibility
// and are only greyed out; the later ones are shown or hidden as well.
void Vestoria::SetEditingActionsEnabled(bool on)
{
    static const char* const names[] = {
        "action_EditCopy",
        "actionDelete",
        "action_RemoveSymmetry",
        "action_EditPaste",
        "action_EditMirrorPaste",
        "action_EditSymmetricPaste",
        // From here on the actions are also shown or hidden.
        "actionReverse_Horizontally",
        "actionReverse_Vertically",
        "actionFlip_Normal",
        "actionReset_To_2D_Arrangement",
        "actionInitialize_Selected_Pattern_Arrangement",
        "actionFlip_Wrap_Direction",
        "actionSuperimpose_Over",
        "actionSuperimpose_Under",
        "actionArrange_to_Plane",
        "actionReverse_arrange_Horizontally",
        "actionReverse_arrange_Vertically",
        "actionActivate_Pattern_with_Seam_Lines",
        "actionFreeze_Only_Pattern",
        "actionUnFreeze_Only_Pattern",
        "actionPattern_Strengthen",
    };
    // Must equal the number of names above the dividing comment in the list. An entry added to
    // that first group needs this raised by one, or the last of the group would start to be hidden
    // too.
    constexpr int kKeepVisibility = 6;
    int index = 0;
    for (const char* name : names) {
        if (QAction* action = FormAction(name)) {
            action->setEnabled(on);
            if (index >= kKeepVisibility) action->setVisible(on);
        }
        // Counts names, not found actions, so a missing action does not shift the boundary. If the
        // third name is not found, actionReverse_Horizontally still has index 6 and is still shown
        // or hidden.
        ++index;
    }
    if (auto* page = dynamic_cast<PatternPropertyWidget*>(PropertyPage(1)))
        page->SetParticleDistanceVisible(on);
}

// Ends recording, avatar motion and simulation, in that order. It returns false only when the user
// answers No to the recording question, and then nothing has been stopped, so the caller should
// not go on with the mode change.
bool Vestoria::StopActivitiesForModeChange()
{
    if (gLibrary.animationRecording) {
        DialogMessageBox question(
            tr("Animation is currently being recorded. The recording will be stopped when "
               "turning into Selected mode. Do you want to continue?"),
            3, this, QString());
        question.exec();
        if (question.GetResultCode() == MessageResultNo) return false;
        // The scene ends the recording: what it recorded joins the motion
        // and the playback actions are given back.
        if (auto* scene = dynamic_cast<View3D*>(GetView3D())) scene->SetAnimationRecording(false);
        // Cleared here as well, so the flag is down even when the 3D view is missing or is not a
        // View3D.
        gLibrary.animationRecording = false;
    }
    if (gLibrary.avatarMotion.IsPlaying()) {
        gLibrary.avatarMotion.SetRunning(false);
        // Stopped part-way: the outline shows the pose it stopped in.
        AvatarLoadingSupport::RebuildAvatarOutline();
    }
    ClothController* cloth = gLibrary.CurrentCloth();
    if (cloth && cloth->IsSimulating()) {
        // The view is preferred because it also ends its own simulation state; the cloth is told
        // directly only when there is no view.
        if (View3DBase* view = GetView3D())
            view->SetSimulating(false, false);
        else
            cloth->SetSimulating(false);
    }
    return true;
}

// Can run repeatedly: a tip that already ends with its shortcut is left alone. A tip "Save" with
// the shortcut Ctrl+S becomes "Save ( Ctrl+S )", and a second run finds that ending and adds
// nothing.
void Vestoria::AppendShortcutsToToolTips()
{
    for (QAction* action : CollectEnabledActions()) {
        const QString shortcut = action->shortcut().toString(QKeySequence::PortableText);
        const QString tip = action->toolTip();
        if (tip.isEmpty() || shortcut.isEmpty()) continue;
        const QString suffix = QStringLiteral(" ( ") + shortcut + QStringLiteral(" )");
        if (!tip.endsWith(suffix)) action->setToolTip(tip + suffix);
    }
}

namespace {

// One flag cleared on every pattern of the editor and on its inner shapes.
void ClearShapeFlag(bool Shape2D::*flag)
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!editor) return;
    for (Pattern* pattern : editor->patterns) {
        if (!pattern) continue;
        pattern->*flag = false;
        for (Shape2D* inner : pattern->innerShapes)
            if (inner) inner->*flag = false;
    }
}

} // namespace

void Vestoria::UnlockAllShapes() { ClearShapeFlag(&Shape2D::Locked); }

void Vestoria::ClearPatternHighlights() { ClearShapeFlag(&Shape2D::HoverHighlight); }

// Gives the screen position of the 3D widget's top left corner. Without the widget x and y are not
// written, so callers should set them beforehand.
void Vestoria::GetView3DGlobalOrigin(int& x, int& y)
{
    if (!widget3d) return;
    const QPoint origin = widget3d->mapToGlobal(QPoint(0, 0));
    x = origin.x();
    y = origin.y();
}

void Vestoria::SetSizeList(const QStringList& names)
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!changeSizeCombo || !editor || editor->patterns.sizeNames.empty()) return;
    // Clearing and refilling the box changes its index, which would reach OnChangeSize as if the
    // user had picked a size. The handler is therefore detached until the editor's current size is
    // selected again.
    disconnect(changeSizeCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeSize(int)));
    changeSizeCombo->clear();
    changeSizeCombo->addItems(names);
    changeSizeCombo->setCurrentIndex(editor->patterns.currentSize);
    connect(changeSizeCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeSize(int)));
}

// Toggles between the two windows, judged by whether the 2D dock is visible. Going to 3D swaps the
// docks and tool bars and returns early; going to 2D selects the pattern edit tool and stops a
// running simulation.
void Vestoria::OnSwichingWindow()
{
    auto show = [this](const char* name, bool visible) {
        if (STToolBar* bar = ToolBar(QLatin1String(name))) bar->setVisible(visible);
    };
    if (dockWidget2D && dockWidget2D->isVisible()) {
        dockWidget2D->hide();
        if (dockWidget3D) dockWidget3D->show();
        for (const char* name :
             {"Simulation ToolBar", "Pattern Select ToolBar", "Basting ToolBar", "Cloth ToolBar",
              "Avatar ToolBar", "3D Pattern Edit ToolBar", "Seam Line Edit ToolBar",
              "3D Trim ToolBar", "3D BaseLine ToolBar"})
            show(name, true);
        for (const char* name :
             {"Measure ToolBar", "Pattern Sync ToolBar", "Pattern Sync ToolBar 2",
              "Pattern Edit ToolBar", "Seam Line ToolBar", "Stitch ToolBar", "Fabric ToolBar"})
            show(name, false);
        return;
    }
    if (dockWidget3D) dockWidget3D->hide();
    if (dockWidget2D) dockWidget2D->show();
    if (QAction* edit = FormAction("action_PatternEdit")) edit->setChecked(true);
    if (auto* scene2D = dynamic_cast<QtView2D*>(GetView2D())) scene2D->OnPatternEdit();
    ClothController* cloth = gLibrary.CurrentCloth();
    if (!cloth || !cloth->IsSimulating()) return;
    // The 3D view ends its progress display and gives the seams back.
    if (View3DBase* view = GetView3D()) {
        view->SetSimulating(false, false);
        view->UpdatePickCenter();
    } else {
        cloth->SetSimulating(false);
    }
}

} // namespace Sartorine
