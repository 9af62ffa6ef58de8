// Vestoria: the four work modes. SetWorkMode sets the mode with its selection
// and undo step; each switch around it keeps the leaving mode's layout and
// brings the entered mode's docks, tool bars, quality, Repeat flag, menus and
// 3D background. Every switch asks about a running recording before it
// changes anything.
#include "app/mainwindow/Vestoria.h"

#include "app/browsers/AnimationEditor.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/browsers/SketchWidget.h"
#include "app/properties/PropertyEditorUtil.h"
#include "app/widgets/PlacementOnFabricTabBar.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "scene/SimulationProperties.h"
#include "undo/UnReModeRecords.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

#include <algorithm>

namespace Sartorine {

namespace {

// These are the values held in gLibrary.workMode, and the layout and tool bar helpers are called
// with them too. SetWorkMode takes kAnimation and kPlacement as the ends of the valid range, so a
// mode added at either end must move that check.
constexpr int kAnimation = 0;
constexpr int kSimulation = 1;
constexpr int kSketch = 2;
constexpr int kPlacement = 3;
constexpr int kGeneralPage = 6;

// Docks and tool bars may be missing, and a ToolBar lookup is passed straight in, so a null widget
// is skipped here instead of at each call.
void SetVisible(QWidget* widget, bool visible)
{
    if (widget) widget->setVisible(visible);
}

// Brings a menu tick in line with its dock. isVisible is also false while a parent is hidden, so
// the tick tells what is really showing, not what was last asked for. Call it after the dock has
// been shown or hidden.
void CheckAfter(QAction* action, const QWidget* widget)
{
    if (action && widget) action->setChecked(widget->isVisible());
}

} // namespace

// The preset is found by its name at each call, so the index follows whatever preset the
// simulation properties name at that moment.
int Vestoria::CurrentQualityIndex()
{
    return gLibrary.FindPresetIndexByName(gLibrary.simulationProperties.presetName);
}

void Vestoria::SetWorkMode(int mode, bool recordUndo)
{
    const int oldMode = gLibrary.workMode;
    // The current mode, or a number outside 0 to 3 such as -1 or 4, returns here with the
    // selection untouched and no undo step.
    if (mode == oldMode || mode < kAnimation || mode > kPlacement) return;
    std::vector<SelectionSnapshot> before;
    // Has to come before DeselectAll, or the undo record would hold an empty selection for the
    // mode being left.
    if (recordUndo) CollectSelectedElements(before);
    gLibrary.DeselectAll();
    gLibrary.workMode = mode;
    if (mode == kPlacement) {
        if (placementOnFabricTabBar) {
            placementOnFabricTabBar->Refresh(0);
            if (placementOnFabricTabBar->count() > 0) {
                // Tab 0 is read after Refresh has rebuilt the bar, and its fabric becomes the
                // selection of the entered mode. With no tabs the mode starts with nothing
                // selected.
                Fabric* fabric = placementOnFabricTabBar->FabricAt(0);
                ST_ASSERT(fabric);
                if (fabric) fabric->Select();
            }
        }
    } else if (placementOnFabricDock) {
        placementOnFabricDock->hide();
    }
    View2DBase* view2D = GetView2D();
    auto* editor = view2D ? dynamic_cast<PatternEditor*>(view2D->editor) : nullptr;
    // The record is made by way of the pattern editor. Without a 2D view or with another kind of
    // editor the mode still changes, but no undo step is added.
    if (recordUndo && editor) {
        std::vector<SelectionSnapshot> after;
        // Collected after the placement branch, so the first tab's fabric is part of the selection
        // that the record keeps for the new mode.
        CollectSelectedElements(after);
        editor->AddUndo(new UnReChangeMode(editor, oldMode, before, after));
    }
    if (gLibrary.mainFrame) gLibrary.mainFrame->RefreshFabricList();
}

void Vestoria::ShowModeMenus()
{
    // Reads the mode from the library, so it must run after SetWorkMode. Simulation and placement
    // show neither menu. The menu's action is what carries its title in the menu bar, so that is
    // hidden, not the QMenu itself.
    const int mode = gLibrary.workMode;
    if (menuAnimation) menuAnimation->menuAction()->setVisible(mode == kAnimation);
    if (menuSketch) menuSketch->menuAction()->setVisible(mode == kSketch);
}

void Vestoria::FinishModeSwitch()
{
    // The sketch switch does not come through here: it ends with a plain redraw request.
    gLibrary.RefreshAll();
    if (View3DBase* view = GetView3D()) view->RequestRedraw(false);
}

namespace {

// The sketch look's white clear colour and hidden picture, and the way back.
void KeepBackgroundAndSetWhite(QtView3D& scene)
{
    // The colour and the shown flag are copied away before they are overwritten. A second call
    // without a restore between would save white as the colour to return to; the early return for
    // a mode that is already sketch prevents that.
    std::copy(scene.clearColor, scene.clearColor + 4, scene.secondColor);
    std::fill(scene.clearColor, scene.clearColor + 4, 1.0f);
    scene.secondDisplayFlag = scene.backgroundShown;
    scene.backgroundShown = false;
    scene.showBackgroundTexture = false;
}

void RestoreBackground(QtView3D& scene)
{
    std::copy(scene.secondColor, scene.secondColor + 4, scene.clearColor);
    scene.backgroundShown = scene.secondDisplayFlag;
    scene.showBackgroundTexture = scene.secondDisplayFlag;
}

} // namespace

// Simulation and placement on fabric share every step but their mode's own:
// placement shows the pattern window when it has no layout of its own and
// hides the default-layout command.
void Vestoria::EnterEditingMode(int mode, bool recordUndo)
{
    const int oldMode = gLibrary.workMode;
    if (oldMode == mode || !StopActivitiesForModeChange()) return;
    savedRepeat = gLibrary.avatarMotion.loop;
    qualityInAnimation = CurrentQualityIndex();
    // Layout and dock states are stored under the old mode's number while its docks still stand as
    // the user left them. Any show, hide or restore placed above these two calls would be saved as
    // part of the old mode.
    SaveLayoutForMode(oldMode);
    RememberDockStatesForMode(oldMode);
    if (QtView3D* scene = view3D ? view3D->Scene() : nullptr) RestoreBackground(*scene);
    // The open sketch is completed while workMode is still kSketch, ahead of the deselection and
    // the undo record in SetWorkMode.
    if (oldMode == kSketch && sketchWidget) sketchWidget->CompleteCurrentSketch();
    SetWorkMode(mode, recordUndo);
    // Must follow SetWorkMode, whose DeselectAll would clear whatever the tool selects.
    if (mode == kPlacement)
        if (PlacementOnFabricAction* tool = PlacementTool()) tool->SelectFirstTexturedFabric();
    gLibrary.ApplyQualityPreset(unsigned(qualityOutsideAnimation));
    SetPageElements(kGeneralPage, CurrentPropertyElements());
    SetVisible(ToolBar(QStringLiteral("Measure ToolBar")), false);
    // A saved layout wins. Without one, placement brings up the pattern window, while simulation
    // keeps the docks as they are.
    if (HasSavedLayoutForMode(mode)) {
        RestoreLayoutForMode(mode);
    } else if (mode == kPlacement) {
        SetVisible(dockWidget2D, true);
        CheckAfter(action_WindowPattern, dockWidget2D);
    }
    gLibrary.avatar.ResetSkinCollisionState();
    CollapseDocksForMode(mode);
    ShowToolBarsForMode(mode);
    gLibrary.avatarMotion.loop = false;
    SetEditingActionsEnabled(true);
    if (animationEditor) animationEditor->close();
    // Hidden after the layout is restored, since a restored layout can bring the dock back. The
    // tick is then read from the final state.
    SetVisible(sketchListDock, false);
    CheckAfter(action_Window_SketchList, sketchListDock);
    ShowModeMenus();
    if (action_Window_Default_Layout) action_Window_Default_Layout->setVisible(mode == kSimulation);
    FinishModeSwitch();
}

void Vestoria::OnChangeToSimulationMode(bool recordUndo)
{
    EnterEditingMode(kSimulation, recordUndo);
}

void Vestoria::OnChangeToPlacementOnFabricMode(bool recordUndo)
{
    EnterEditingMode(kPlacement, recordUndo);
}

void Vestoria::OnChangeToSketchMode(bool recordUndo)
{
    const int oldMode = gLibrary.workMode;
    if (oldMode == kSketch || !StopActivitiesForModeChange()) return;
    SaveLayoutForMode(oldMode);
    RememberDockStatesForMode(oldMode);
    gLibrary.avatar.ResetSkinCollisionState();
    savedRepeat = gLibrary.avatarMotion.loop;
    qualityInAnimation = CurrentQualityIndex();
    gLibrary.avatarMotion.loop = false;
    SetWorkMode(kSketch, recordUndo);
    QAction* const sketchTools[] = {actionPoly_Pen, actionFree_Pen, actionComment,
                                    action_SketchEdit};
    // Turns the tool number into an index of the array above: 22 gives 0 and 25 gives 3. With 23
    // the index is 1, so actionFree_Pen is checked and the other three are unchecked. A number
    // outside 22 to 25 leaves all four as they were.
    const int tool = gLibrary.sketchToolMode - 22;
    if (tool >= 0 && tool < 4)
        for (int i = 0; i < 4; ++i)
            if (sketchTools[i]) sketchTools[i]->setChecked(i == tool);
    if (HasSavedLayoutForMode(kSketch)) {
        RestoreLayoutForMode(kSketch);
    } else {
        SetVisible(objectBrowser, true);
        SetVisible(propertyDock, true);
        SetVisible(libraryDock, false);
        SetVisible(dockWidget2D, false);
        CheckAfter(action_WindowPattern, dockWidget2D);
    }
    CollapseDocksForMode(kSketch);
    if (animationEditor) animationEditor->close();
    SetEditingActionsEnabled(true);
    ShowModeMenus();
    if (action_Window_Default_Layout) action_Window_Default_Layout->setVisible(false);
    // The counterpart of the other switches' hiding: the list is shown after the layout step, so
    // it appears whatever the restored layout held.
    SetVisible(sketchListDock, true);
    CheckAfter(action_Window_SketchList, sketchListDock);
    ShowToolBarsForMode(kSketch);
    if (QtView3D* scene = view3D ? view3D->Scene() : nullptr) KeepBackgroundAndSetWhite(*scene);
    // The current layer is made current again through its item, which
    // brings back its camera.
    if (sketchWidget && gLibrary.currentSketchEditor) {
        const QList<QListWidgetItem*> selected = sketchWidget->List()->selectedItems();
        if (!selected.isEmpty()) sketchWidget->List()->ActivateSketch(selected.first());
    }
    if (View3DBase* view = GetView3D()) view->RequestRedraw(false);
}

// Asks about a running recording first, as the other switches do: on a
// refusal nothing has changed.
void Vestoria::OnChangeToAnimationMode(bool recordUndo)
{
    const int oldMode = gLibrary.workMode;
    if (oldMode == kAnimation || !StopActivitiesForModeChange()) return;
    // Read before the animation preset is applied further down. EnterEditingMode applies this
    // index when an editing mode is entered.
    qualityOutsideAnimation = CurrentQualityIndex();
    SaveLayoutForMode(oldMode);
    RememberDockStatesForMode(oldMode);
    if (QtView3D* scene = view3D ? view3D->Scene() : nullptr) RestoreBackground(*scene);
    if (oldMode == kSketch && sketchWidget) sketchWidget->CompleteCurrentSketch();
    SetWorkMode(kAnimation, recordUndo);
    if (HasSavedLayoutForMode(kAnimation)) {
        RestoreLayoutForMode(kAnimation);
    } else {
        SetVisible(objectBrowser, true);
        SetVisible(propertyDock, true);
        SetVisible(libraryDock, true);
        SetVisible(dockWidget2D, false);
        CheckAfter(action_WindowPattern, dockWidget2D);
    }
    CollapseDocksForMode(kAnimation);
    ShowToolBarsForMode(kAnimation);
    // Animation is the one mode that turns the editing actions off; the switches to the other
    // three turn them on again.
    SetEditingActionsEnabled(false);
    gLibrary.ApplyQualityPreset(unsigned(qualityInAnimation));
    gLibrary.avatarMotion.loop = savedRepeat;
    SetPageElements(kGeneralPage, CurrentPropertyElements());
    if (firstAnimation) {
        const QString text =
            tr("Simulation Quality changed to \"Complete\" for high quality animation.");
        DialogMessageBox message(text, 1, this, QStringLiteral("SimulationQuality"));
        // The box is built even if it is not shown, because its check box tells whether the
        // message is still wanted. Without a check box the message is shown.
        const QCheckBox* ticked = message.GetDoNotShowAgainCheckBox();
        if (!ticked || !ticked->isChecked()) message.exec();
        // Runs on the first entry whether or not the message was shown, and after
        // ApplyQualityPreset, so "Complete" replaces the preset applied above. Later entries skip
        // this block and keep the preset of qualityInAnimation.
        if (animationEditor) animationEditor->OnChangeSimulationProperty(QStringLiteral("Complete"));
        firstAnimation = false;
    }
    SetVisible(sketchListDock, false);
    CheckAfter(action_Window_SketchList, sketchListDock);
    ShowAnimationEdit(true);
    ShowModeMenus();
    if (action_Window_Default_Layout) action_Window_Default_Layout->setVisible(false);
    // Restarted after the message box, which can hold up the switch for as long as the user leaves
    // it open.
    gLibrary.avatarMotion.RestartPlayClock();
    RefreshTimeline();
    FinishModeSwitch();
}

void Vestoria::ShowAnimationEdit(bool show)
{
    if (!animationEditor) return;
    if (!show) {
        animationEditor->close();
        return;
    }
    // Runs after the layout step of the animation switch, so the editor is put in the bottom area
    // even if a restored layout had it elsewhere.
    addDockWidget(Qt::BottomDockWidgetArea, animationEditor);
    animationEditor->show();
    animationEditor->setEnabled(true);
}

} // namespace Sartorine
