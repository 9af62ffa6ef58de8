// Vestoria: the menus' and tool bars' checked, enabled and visible states and
// a few texts, kept after the document, the views and the work mode. Nothing
// here changes the document. UpdateToolBar and Update3DIcon run on every
// 15 ms tick: they write a state only when it differs, reach the actions
// through the form's members (no lookup by name), and work out what needs a
// scan of the garment (topstitches, locks, sizes) only when the editor's undo
// position, the garment or the mode moved.
#include "app/mainwindow/Vestoria.h"

#include "app/avatareditor/DialogAvatarEditor.h"
#include "app/avatareditor/DialogAvatarSizingLoader.h"
#include "app/browsers/AnimationEditor.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/mainwindow/DummyMainFrame.h"
#include "app/preferences/DialogStretchingRatioDisplay.h"
#include "app/startup/STTitleBar.h"
#include "app/startup/TitleFrame.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "avatar/Avatar.h"
#include "avatar/Pan.h"
#include "cloth/ClothController.h"
#include "core/SelectionSnapshot.h"
#include "core/frame/AvatarWindowAction.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "scene/WindController.h"
#include "sewing/Pin.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"
#include "tools/AvatarWindowPickingBase.h"
#include "view/OverlayIcons.h"
#include "view/QtView2D.h"
#include "view/QtView3D.h"
#include "view/View2DWidget.h"
#include "view/View3DWidget.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace Sartorine {

namespace {

// Each writes only a change, so an unchanged tick emits no QAction::changed.
void Check(QAction* action, bool on)
{
    if (action && action->isCheckable() && action->isChecked() != on) action->setChecked(on);
}
// A hidden action reads disabled whatever it was given; the value it keeps
// for when it is shown again is set (Qt sends nothing when it is the same).
void Enable(QAction* action, bool on)
{
    if (action && (action->isEnabled() != on || !action->isVisible())) action->setEnabled(on);
}
void Show(QAction* action, bool on)
{
    if (action && action->isVisible() != on) action->setVisible(on);
}
void SetText(QAction* action, const QString& text)
{
    if (action && action->text() != text) action->setText(text);
}

// Gives null both for a missing view and for a view whose editor is not a PatternEditor, so
// callers need only one test.
PatternEditor* EditorOf(View2DBase* view)
{
    return view ? dynamic_cast<PatternEditor*>(view->editor) : nullptr;
}

// Display mode 9 stands for the one before it.
int EffectiveDisplayMode(const ClothController& cloth)
{
    return cloth.displayMode == 9 ? cloth.rememberedDisplayMode : cloth.displayMode;
}

// The display menu's action of a cloth display mode; none for modes 4, 8
// and 9.
QAction* DisplayModeAction(const Ui::VestoriaClass& form, int mode)
{
    switch (mode) {
    case 0: return form.action_ClothThick;
    case 1: return form.action_ClothTexture;
    case 2: return form.action_ClothFill;
    case 3: return form.action_ClothWireFrame;
    case 5: return form.action_ClothPressure;
    case 6: return form.actionStrain_Map;
    case 7: return form.actionFit_Map;
    default: return nullptr;
    }
}

// The pattern under the 3D window's picking tool, a picked piping standing
// for its strip; without a picking tool the first selected pattern.
Pattern* PickedPattern(View3DBase* view, const std::vector<Pattern*>& selected)
{
    auto* picking = view ? dynamic_cast<AvatarWindowPickingBase*>(view->currentAction) : nullptr;
    if (!picking) return selected.empty() ? nullptr : selected.front();
    Element* element = picking->GetPickedElement();
    if (auto* piping = dynamic_cast<Piping*>(element)) return piping->pattern;
    return dynamic_cast<Pattern*>(element);
}

} // namespace

// ---- Per-tick refresh ----

void Vestoria::RefreshDerivedState()
{
    PatternEditor* editor = EditorOf(GetView2D());
    DerivedToolBarState key;
    key.editor = editor;
    key.cloth = gLibrary.currentClothController;
    key.workMode = gLibrary.workMode;
    // Without an editor the index is -2 and both counts are 0, so the key stays the same from tick
    // to tick and the early return still works.
    key.undoIndex = editor ? editor->currentUndoIndex : -2;
    key.patternCount = editor ? editor->patterns.size() : 0;
    key.sizeCount = editor ? editor->patterns.sizeNames.size() : 0;
    DerivedToolBarState& d = derivedState;
    if (d.editor == key.editor && d.cloth == key.cloth && d.workMode == key.workMode &&
        d.undoIndex == key.undoIndex && d.patternCount == key.patternCount &&
        d.sizeCount == key.sizeCount)
        return;
    // A size list alone is not enough: at least one pattern must exist, otherwise the size box
    // reads None.
    key.hasSizes = editor && key.sizeCount > 0 && key.patternCount > 0;
    // The topstitch tools make stitch-style thick lines; a hem shows with them.
    const auto holdsTopstitch = [](const Shape2D& shape) {
        if (!shape.OuterLineStitches.empty()) return true;
        for (const ThickParametricLine* line : shape.ThickLines)
            if (line && (line->Style == ThickParametricLine::Stitch || line->Style == ThickParametricLine::Hem))
                return true;
        return false;
    };
    if (editor)
        for (Pattern* pattern : editor->patterns) {
            if (!pattern) continue;
            key.patternLocked = key.patternLocked || pattern->Locked;
            // Once a flag is true the || skips further calls to holdsTopstitch, but the loop goes
            // on because a later pattern may still set one of the lock flags.
            key.topstitch = key.topstitch || holdsTopstitch(*pattern);
            for (Shape2D* inner : pattern->innerShapes) {
                if (!inner) continue;
                key.innerShapeLocked = key.innerShapeLocked || inner->Locked;
                key.topstitch = key.topstitch || holdsTopstitch(*inner);
            }
        }
    // Stored last and as a whole, so the keys and the flags in derivedState belong to the same
    // scan.
    d = key;
}

// Compares both title bar buttons with the look they should have and switches the bar only when
// one differs. Only work modes 0 (animation) and 1 (simulation) are handled; in other modes the
// bar stays as it is.
void Vestoria::UpdateTitleBarMode()
{
    STTitleBar* bar = titleFrame ? titleFrame->GetTitleBar() : nullptr;
    const int mode = gLibrary.workMode;
    if (!bar || (mode != 0 && mode != 1)) return;
    // The looks are made once; a tick that finds them in place sets nothing.
    static const QString kLooks[2][2] = {
        {STTitleBar::DisplayLook(STTitleBar::ModeSimulation, false),
         STTitleBar::DisplayLook(STTitleBar::ModeSimulation, true)},
        {STTitleBar::DisplayLook(STTitleBar::ModeAnimation, false),
         STTitleBar::DisplayLook(STTitleBar::ModeAnimation, true)}};
    const bool simulation = mode == 1;
    // A missing action or button counts as matching, so an incomplete title bar does not cause a
    // switch on every tick.
    auto shows = [](QAction* action, QToolButton* button, bool active, const QString& look) {
        return (!action || action->isChecked() == active) &&
               (!button || button->styleSheet() == look);
    };
    if (shows(bar->simulationAction, bar->simulationButton, simulation, kLooks[0][simulation]) &&
        shows(bar->animationAction, bar->animationButton, !simulation, kLooks[1][!simulation]))
        return;
    if (simulation)
        bar->ShowSimulationMode();
    else
        bar->ShowAnimationMode();
}

// Called from UpdateToolBar on each tick. Without the measure tool bar none of the measure actions
// is touched.
void Vestoria::UpdateMeasureActions()
{
    if (!ToolBar(QStringLiteral("Measure ToolBar"))) return;
    Check(actionEdit_Measure_Line, gLibrary.actionMode3D == 2);
    // The 3D window has no measure tool yet: none is current.
    for (QAction* action :
         {actionBasic_Tape_Measure, actionSurface_Tape_Measure, actionBasic_Circumference_Measure,
          actionSurface_Circumference_Measure, actionBasic_Height_Measure,
          actionCreate_Tape_Measure, actionCreate_Circumference_Measure})
        Check(action, false);
}

// Enables the drawing and sewing actions from the lock flags in derivedState, so
// RefreshDerivedState has to run first. Creating patterns depends on the pattern lock, creating
// inner shapes on the inner shape lock, and editing and sewing are off only when both apply. With
// just a pattern locked, action_PatternCreate is off while action_CreateDart and
// action_PatternEdit stay enabled.
void Vestoria::ApplyLockRules()
{
    PatternEditor* editor = EditorOf(GetView2D());
    if (!editor) return;
    // Tool mode 11, the one UpdateToolBar ties to action_EditTexture, ignores both locks, so the
    // actions are treated as if nothing were locked.
    const bool exempt = editor->toolMode == 11;
    const bool pattern = derivedState.patternLocked && !exempt;
    const bool inner = derivedState.innerShapeLocked && !exempt;
    const bool both = pattern && inner;
    QAction* const edit[] = {action_PatternEdit, action_TransformShape, action_ChangeToCurve,
                             action_Edit_Curve_Point, action_PointAdd};
    QAction* const create[] = {action_PatternCreate, action_CreateRectanglePattern,
                               actionCreate_Circle_Pattern};
    QAction* const internal[] = {action_CreateInnerPolygon, action_CreateInnerRectangle,
                                 actionCreate_Inner_Circle, action_CreateDart};
    QAction* const sewing[] = {action_Trace_Shape,      action_SeamModify,      action_SeamAdd,
                               actionFree_Sewing,       action_Show2DSeamLine,  actionEdit_Stitch,
                               actionSegment_Stitching, actionFree_Stitching,   actionShow_Stitch_Lines};
    for (QAction* a : edit) Enable(a, !both);
    // The topstitch display also needs a topstitch to show (written once, so
    // an unchanged tick does not flip it twice).
    // The trace tool has no effect in the 2D window: it stays off.
    for (QAction* a : sewing)
        Enable(a, !both && a != action_Trace_Shape &&
                      (a != actionShow_Stitch_Lines || derivedState.topstitch));
    for (QAction* a : create) Enable(a, !pattern);
    for (QAction* a : internal) Enable(a, !inner);
}

// Brings the actions in line with the document in numbered steps. The 2D part is skipped when the
// 2D view has no pattern editor, while the 3D, playback and tool bar parts still run.
void Vestoria::UpdateToolBar()
{
    // Has to come first: the size box and the lock rules further down read derivedState.
    RefreshDerivedState();
    const int mode = gLibrary.workMode;
    // 1.
    UpdateTitleBarMode();
    // 2.
    ClothController* cloth = gLibrary.currentClothController;
    // Without a cloth the stop action is unchecked, while the display options below keep the marks
    // they had.
    Check(action_SimStop, cloth && cloth->IsSimulating());
    if (cloth) {
        // A cloth that has no render node yet counts as shown.
        Check(action_ShowCloth, !cloth->renderNode || cloth->renderNode->shown);
        Check(action_ShowClothSeamLine, cloth->seamLinesShown);
        Check(action_ShowClothFixedPoint, cloth->fixedPointsShown);
        Check(actionShow_Seam_Spring, cloth->seamSpringsShown);
        Check(action_ShowContactPoint, cloth->contactPointsShown);
        Check(action_3D_Show_Pattern_Name, cloth->patternNamesShown);
        Check(action_3D_Show_Memo, cloth->memosShown);
    }
    // 3.
    AnimationController& motion = gLibrary.avatarMotion;
    const bool hasMotion = motion.HasAvatarAnimation();
    // The playing state is copied to the action only when the avatar has a motion; otherwise the
    // action is just disabled and its check mark stays as it is.
    Enable(action_MotionStart, hasMotion);
    if (hasMotion) Check(action_MotionStart, motion.IsPlaying());
    Check(action_AvatarHide, gLibrary.avatar.root && gLibrary.avatar.root->shown);
    // Pans and arrangements are represented by their first entry; an empty list or a null first
    // entry reads as not shown.
    Check(action_ShowPan, !gLibrary.pans.empty() && gLibrary.pans[0] && gLibrary.pans[0]->shown);
    Check(action_ShowArrangement, !gLibrary.arrangements.empty() && gLibrary.arrangements[0] &&
                                      gLibrary.arrangements[0]->shown);
    // 4.
    const int tool3D = gLibrary.actionMode3D;
    // Pairs each action with its 3D tool number. The numbers are distinct, so at most one row
    // matches: tool 17 checks actionPress and unchecks the other rows. A new tool needs a row
    // here, or its action is not kept up to date.
    const struct {
        QAction* action;
        int mode;
    } tools3D[] = {{actionMove_Pattern, 0},
                   {actionPress, 17},
                   {actionEdit_Basting, 22},
                   {actionTack, 20},
                   {actionTack_on_Avatar, 21},
                   {actionEdit_Pattern_in_3D, 7},
                   {actionEdit_Seam_Lines_in_3D, 11},
                   {actionSegment_Sewing_in_3D, 9},
                   {actionFree_Sewing_in_3D, 10},
                   {actionEdit_Texture_3D, 6},
                   {actionCreate_Print_Overlay_3D, 12}};
    for (const auto& t : tools3D) Check(t.action, tool3D == t.mode);
    // These actions are refreshed only when their tool bar exists.
    if (ToolBar(QStringLiteral("3D Trim ToolBar"))) {
        Check(actionCreate_Piping_3D, tool3D == 18);
        Check(actionCreate_Button, tool3D == 23);
        Check(actionCreate_ButtonHole, tool3D == 24);
    }
    if (ToolBar(QStringLiteral("3D BaseLine ToolBar"))) {
        Check(actionCreate_Base_Line, tool3D == 25);
        Check(actionEdit_Base_Line, tool3D == 26);
    }
    // 5.
    if (tool3D == 13 || tool3D == 14) {
        QAction* picked = tool3D == 13 ? actionBox_Selecting_Tool : actionLasso_Selecting_Tool;
        if (multipleSelectionButton && multipleSelectionButton->defaultAction() != picked)
            multipleSelectionButton->setDefaultAction(picked);
        Check(picked, true);
    } else {
        for (QAction* a : {actionMultiple_Selection, actionBox_Selecting_Tool,
                           actionLasso_Selecting_Tool, actionPoint_Selecting_Tool})
            Check(a, false);
    }
    // Works as the selection button above, with 15 for box pinning and 16 for lasso pinning.
    if (tool3D == 15 || tool3D == 16) {
        QAction* picked = tool3D == 15 ? actionBox_Pinning_Tool : actionLasso_Pinning_Tool;
        if (multiplePinningButton && multiplePinningButton->defaultAction() != picked)
            multiplePinningButton->setDefaultAction(picked);
        Check(picked, true);
    } else {
        for (QAction* a :
             {actionMultiple_Pinning, actionBox_Pinning_Tool, actionLasso_Pinning_Tool})
            Check(a, false);
    }
    // 6.
    UpdateMeasureActions();
    // 7.-10.
    PatternEditor* editor = EditorOf(GetView2D());
    if (editor) {
        Check(action_SyncOption, editor->syncFlag);
        const int tool2D = editor->toolMode;
        // The 2D counterpart of the 3D table, matched against the editor's toolMode. The last
        // three rows take their numbers from PatternEditor's own constants.
        const struct {
            QAction* action;
            int mode;
        } tools2D[] = {{action_PatternEdit, 7},
                       {action_TransformShape, 19},
                       {action_Edit_Curve_Point, 14},
                       {action_PatternCreate, 0},
                       {action_CreateRectanglePattern, 1},
                       {actionCreate_Circle_Pattern, 15},
                       {action_CreateInnerPolygon, 3},
                       {action_CreateInnerRectangle, 4},
                       {actionCreate_Inner_Circle, 16},
                       {action_CreateDart, 2},
                       {action_Trace_Shape, 20},
                       {action_PointAdd, 8},
                       {action_ChangeToCurve, 10},
                       {action_Edit_Seam_Taping, 41},
                       {action_SeamModify, 9},
                       {action_SeamAdd, 5},
                       {actionFree_Sewing, 6},
                       {action_EditGrainLine, 37},
                       {action_EditTexture, 11},
                       {action_InsertPrintTexture, 13},
                       {actionSet_Sublayer, 32},
                       {actionSegment_Stitching, PatternEditor::SegmentTopstitchMode},
                       {actionFree_Stitching, PatternEditor::FreeTopstitchMode},
                       {actionEdit_Stitch, PatternEditor::StitchEditMode}};
        for (const auto& t : tools2D) Check(t.action, tool2D == t.mode);
        Check(action_Show2DSeamLine, editor->show2DSeamLines);
        Check(actionShow_Stitch_Lines, editor->showStitchLines);
        // Bits of displayFlags are tested one by one: 257 is 256 + 1 and checks both the grain
        // line and the texture action. The grain line action is also checked while its editing
        // tool, mode 37, is active, whatever the flag says.
        Check(actionShow_GrainLine, (editor->displayFlags & 256) != 0 || tool2D == 37);
        Check(action_ShowPatternTexture, (editor->displayFlags & 1) != 0);
        // 9. The size box, with its change kept from the size handler.
        if (changeSizeCombo) {
            const bool none = !derivedState.hasSizes;
            // Recognises the placeholder, a single entry with the text None, so that it is not
            // rebuilt on each tick.
            const bool readsNone = changeSizeCombo->count() == 1 &&
                                   changeSizeCombo->itemText(0) == QLatin1String("None");
            const int size = editor->patterns.currentSize;
            if ((none && !readsNone) || (!none && changeSizeCombo->currentIndex() != size)) {
                // The handler is detached while the box changes, since OnChangeSize would
                // otherwise take this refresh for a choice by the user. SetSizeList does the same
                // when it fills in the names.
                disconnect(changeSizeCombo, SIGNAL(currentIndexChanged(int)), this,
                           SLOT(OnChangeSize(int)));
                if (none) {
                    changeSizeCombo->clear();
                    changeSizeCombo->addItem(QStringLiteral("None"));
                } else {
                    changeSizeCombo->setCurrentIndex(size);
                }
                connect(changeSizeCombo, SIGNAL(currentIndexChanged(int)), this,
                        SLOT(OnChangeSize(int)));
            }
        }
        // 10. with the lock rules, below.
    }
    // 11.
    Check(actionAnimation_Play, motion.IsPlaying());
    Check(action_RecordAnimation, gLibrary.animationRecording);
    Check(actionRepeat, motion.loop);
    // 12. Program changes: the bars keep the user's own choice.
    STToolBar* sync = ToolBar(QStringLiteral("Pattern Sync ToolBar"));
    STToolBar* sync2 = ToolBar(QStringLiteral("Pattern Sync ToolBar 2"));
    const bool showSync2 = mode == 3;
    // The second half is true when the second bar is in the wrong state: hidden in mode 3, or
    // shown in another mode. isHidden() is used instead of isVisible() because a bar inside a
    // hidden parent is not visible although nobody hid it, and that would start this change again
    // and again.
    if ((sync && showSync2 && !sync->isHidden()) || (sync2 && sync2->isHidden() == showSync2)) {
        // Tracking is off only around the two changes, so they are not recorded as the user's
        // choice, and it must be switched on again afterwards.
        SetToolBarVisibilityTracking(false);
        if (sync && showSync2) sync->hide();
        if (sync2) sync2->setVisible(showSync2);
        SetToolBarVisibilityTracking(true);
    }
    // 13.
    ApplyLockRules();
    // 14.
    if (view2D && editor)
        if (QtView2D* scene = view2D->Scene()) scene->SyncInnerShapeLockWithTool();
}

// Keeps the icon panels over the 3D view in step with the cloth's display mode and folds the ones
// left open.
void Vestoria::Update3DIcon()
{
    // Runs every tick: it changes a state only when it differs.
    QtView3D* scene = view3D ? view3D->Scene() : nullptr;
    if (!scene) return;
    // If any panel is gone the whole refresh is skipped, which lets the code below use the panels
    // without testing each one again.
    for (const QPointer<BasePanel>& panel : scene->overlayPanels)
        if (!panel) return;
    if (const ClothController* cloth = gLibrary.currentClothController) {
        // Uses displayMode itself and not the effective one, so in mode 9 there is no action to
        // look up and the selected icon stays as it is.
        QAction* modeAction = DisplayModeAction(*this, cloth->displayMode);
        // The cast is unchecked, so the panel at index 2 has to remain the GroupIconPanel that
        // holds the display styles. Reordering overlayPanels means changing this index too.
        auto* styles = static_cast<GroupIconPanel*>(scene->overlayPanels[2].data());
        BaseIcon* icon = modeAction ? styles->FindIcon(modeAction) : nullptr;
        // An icon that is already the head of its group is not selected again, which keeps an
        // unchanged tick free of work.
        if (icon && !icon->head) styles->SelectIcon(icon);
    }
    // An open panel folds once the pointer is off it or it is no longer
    // available (another tool, the object hidden).
    for (const QPointer<BasePanel>& panel : scene->overlayPanels) {
        // Availability is refreshed before it is asked for in the condition below, so folding is
        // decided on the current state.
        panel->RefreshAvailability();
        if (panel->IsExpanded() &&
            (!panel->isUnderMouse() || !panel->IsAvailableFor(panel->GetKind()))) {
            panel->ApplyExpanded(false);
            panel->UpdateScene();
        }
    }
}

// ---- Menus, refreshed as they open ----

void Vestoria::UpdateMenu()
{
    const int mode = gLibrary.workMode;
    QtView3D* scene = view3D ? view3D->Scene() : nullptr;
    PatternEditor* editor = EditorOf(GetView2D());
    // 1. The editor has one page so far: shown, it is on its first.
    Check(actionAvatar_Sizing_Loader, avatarSizingLoader && avatarSizingLoader->isVisible());
    const bool avatarEditorShown = avatarEditor && avatarEditor->isVisible();
    Check(action_AvatarStyle, avatarEditorShown);
    Check(actionAvatar_Sizing_Controller, false);
    // 2.
    QAction* const sketchTools[] = {actionPoly_Pen, actionFree_Pen, actionComment,
                                    action_SketchEdit};
    // Each written once, so the checked tool does not toggle off and on.
    if (mode != 2 || gLibrary.currentSketchEditor) {
        // Sketch tool modes start at 22, so toolMode 24 gives 2 and checks actionComment. Outside
        // mode 2 the value is -1, which matches no entry and unchecks all four. The order of
        // sketchTools must follow the tool numbers.
        const int tool = mode == 2 ? gLibrary.currentSketchEditor->toolMode - 22 : -1;
        for (int i = 0; i < 4; ++i) Check(sketchTools[i], i == tool);
    }
    // 3.
    if (WindController* wind = gLibrary.currentWindController) {
        Check(actionActivate_Wind, wind->GetActive());
        Check(actionShow_Wind, wind->shown);
    }
    // 4.
    if (scene) {
        Check(actionShow_Background_Texture, scene->backgroundShown);
        Check(action_ShowShadow, scene->viewShadow);
        Check(actionShow_Light, scene->lightGizmosShown);
        Check(actionDouble_Sided_Rendering, scene->doubleSidedLighting);
        Check(actionCartoon_Rendering, scene->cartoon);
        Check(actionRender_in_3D_Stereo, scene->stereo);
    }
    if (editor) {
        Check(actionShow_Pattern_Name, editor->showPatternNames);
        Check(actionShow_Base_Line, editor->showDummyShapes);
        Check(action_ShowLineLength, editor->showLineLengths);
        Check(actionShow_Seam_Line_Length, editor->showSeamLineLengths);
        Check(action_ShowMesh, (editor->displayFlags & 2) != 0);
        Check(actionShow_PickedPoint, (editor->displayFlags & 16) != 0);
        Check(action_ViewGrid, editor->gridShown);
        Check(action_ActivateGrid, editor->snapToGrid);
        Check(action_ActivateSnapping, editor->GetSnapping());
    }
    // The root is tested first, so IsXRay is not asked when no avatar is loaded.
    Check(actionX_Ray, gLibrary.avatar.root && gLibrary.avatar.IsXRay());
    Check(actionStretching_Ratio_Display_Option,
          stretchingRatioDialog && stretchingRatioDialog->isVisible());
    // 5.
    const int avatarMode = gLibrary.avatar.displayMode;
    // Any avatar display mode other than 1 and 2 is shown as wire frame.
    Check(avatarMode == 1   ? action_AvatarFill
          : avatarMode == 2 ? action_AvatarOnlyFill
                            : action_AvatarWireFrame,
          true);
    // 6.
    ClothController* cloth = gLibrary.currentClothController;
    if (cloth) {
        // Unlike the icons in Update3DIcon, the menu resolves mode 9: with 1 remembered,
        // action_ClothTexture is checked. Modes that have no action of their own, such as 4 and 8,
        // check the fit map entry.
        QAction* shown = DisplayModeAction(*this, EffectiveDisplayMode(*cloth));
        Check(shown ? shown : actionFit_Map, true);
    }
    // 7.
    Check(action_WindowPattern, dockWidget2D && dockWidget2D->isVisible());
    Check(action_WindowCloth, dockWidget3D && dockWidget3D->isVisible());
    const struct {
        QAction* action;
        STDockWidget* dock;
    } docks[] = {{action_Object_Browser, objectBrowser},
                 {action_Property_Editor, propertyDock},
                 {action_Library, libraryDock},
                 {action_Window_SketchList, sketchListDock}};
    for (const auto& d : docks)
        Check(d.action, d.dock && (d.dock->isVisible() || d.dock->IsHiddenInMode(mode)));
    Check(action_Animation_Editor, animationEditor && animationEditor->isVisible());
    Show(action_Animation_Editor, mode == 0);
    Show(action_Window_SketchList, mode == 2);
    // 8.
    if (scene) {
        const int gizmo = scene->gizmoMode;
        // Gizmo modes 0, 1 and 2 have their own entries; any other value is shown as the scale
        // gizmo.
        Check(gizmo == 0   ? action_World_Coordinate_Gizmo
              : gizmo == 1 ? action_Screen_Coordinate_Gizmo
              : gizmo == 2 ? action_Local_Coordinate_Gizmo
                           : actionScale_Gizmo,
              true);
    }
    // 9.
    UpdateCopyPasteMenu();
    // 10.
    std::vector<Pattern*> selected;
    // Without a cloth the list stays empty, so the entries below get the texts for no selection.
    if (cloth) cloth->CollectSelectedPatterns(selected);
    Pattern* picked = PickedPattern(GetView3D(), selected);
    // Decides between Deactivate and Activate. With nothing selected it is true; with a selection
    // it follows the picked pattern, and a selection without a picked pattern gives Activate.
    const bool activeText = selected.empty() || (picked && picked->active);
    if (!selected.empty()) {
        SetText(actionArrange_to_Plane,
                picked && picked->arrangement.type == Arrangement::ArrangementFlat
                    ? tr("    Flat")
                    : tr("    Curved"));
        SetText(actionActivate_Pattern_with_Seam_Lines,
                activeText ? tr("    Deactivate") : tr("    Activate"));
        // Only the entry that fits the state gets its text. Outside mode 0, step 11 shows that
        // same entry and hides the other.
        if (picked && picked->frozen)
            SetText(actionUnFreeze_Only_Pattern, tr("    Unfreeze"));
        else
            SetText(actionFreeze_Only_Pattern, tr("    Freeze"));
        SetText(actionPattern_Strengthen, picked && picked->strengthened ? tr("    Unstrengthen")
                                                                         : tr("    Strengthen"));
        SetText(action_Quadrangulate_Selected, tr("    Quadrangulate"));
        SetText(action_Triangulate_Selected, tr("    Triangulate"));
    } else {
        SetText(actionArrange_to_Plane, tr("    Flat"));
        SetText(actionActivate_Pattern_with_Seam_Lines, tr("    Deactivate"));
        SetText(actionPattern_Strengthen, tr("    Strengthen"));
    }
    // 11.
    const bool frozen = picked && picked->frozen;
    if (mode != 0) {
        Show(actionUnFreeze_Only_Pattern, frozen);
        Show(actionFreeze_Only_Pattern, !frozen);
    }
    // 12.
    bool meshPoints = false;
    // Rolling up works on selected mesh points, so it is offered only with the box or lasso
    // selection tool (13 or 14) and at least one selected particle in the cloth.
    if (gLibrary.actionMode3D == 13 || gLibrary.actionMode3D == 14)
        meshPoints = cloth && cloth->HasSelectedParticles();
    Enable(actionRoll_Up_Horizontally, meshPoints);
    Enable(actionRoll_Up_Vertically, meshPoints);
    // 13.
    std::vector<SelectionSnapshot> elements;
    CollectSelectedElements(elements);
    // Only the first selected element decides about the pin and piping entries; the type of the
    // others is not looked at.
    Element* first = elements.empty() ? nullptr : elements.front().GetElement();
    // Attach and Detach are complementary: exactly one of them is shown for a pin. If the first
    // element is not a pin, or there is no avatar, both keep the visibility they had.
    if (auto* pin = dynamic_cast<Pin*>(first); pin && gLibrary.avatar.root) {
        Show(actionAttach_to_Avatar, !pin->attached);
        Show(actionDetach_from_Avatar, pin->attached);
    }
    // 14. A piping's own menu reads its entries without the indentation.
    if (dynamic_cast<Piping*>(first)) {
        SetText(actionActivate_Pattern_with_Seam_Lines,
                activeText ? tr("Deactivate") : tr("Activate"));
        if (frozen)
            SetText(actionUnFreeze_Only_Pattern, tr("Unfreeze"));
        else
            SetText(actionFreeze_Only_Pattern, tr("Freeze"));
        SetText(action_Quadrangulate_Selected, tr("Quadrangulate"));
        SetText(action_Triangulate_Selected, tr("Triangulate"));
    }
}

// Goes through all seam line pairs once and gathers two sets of flags, one for the selected pairs
// and one for all of them. The flags start true and a single pair that is off makes them false, so
// with no pairs at all both "all" actions end up disabled.
void Vestoria::UpdateSewingMenu()
{
    PatternEditor* editor = EditorOf(GetView2D());
    bool anySelected = false;
    bool selectedActive = true;
    bool selectedShown = true;
    bool allActive = true;
    bool allShown = true;
    if (editor)
        for (SeamLinePair* pair : editor->seamLinePairs) {
            if (!pair) continue;
            allActive = allActive && pair->activate;
            allShown = allShown && pair->show;
            // As the seam commands read it: a click picks one line's part.
            if (!pair->IsSelected()) continue;
            anySelected = true;
            selectedActive = selectedActive && pair->activate;
            selectedShown = selectedShown && pair->show;
        }
    // The four single-seam entries work only with the seam modify tool (mode 9) and at least one
    // selected pair.
    const bool seamModify = editor && editor->toolMode == 9 && anySelected;
    for (QAction* a : {actionActivate_Seam_Line, actionDeactivate_Seam_Line, actionShow_Seam_Line,
                       actionHide_Seam_Line})
        Enable(a, seamModify);
    if (seamModify) {
        // A mixed selection offers the switching-on entry: with one active and one inactive pair
        // selectedActive is false, so Activate is shown and Deactivate hidden. Show and Hide
        // follow the same rule.
        Show(actionActivate_Seam_Line, !selectedActive);
        Show(actionDeactivate_Seam_Line, selectedActive);
        Show(actionShow_Seam_Line, !selectedShown);
        Show(actionHide_Seam_Line, selectedShown);
    } else {
        // With no usable selection the menu still lists Deactivate and Hide, which were disabled
        // above, so it keeps its layout.
        Show(actionActivate_Seam_Line, false);
        Show(actionDeactivate_Seam_Line, true);
        Show(actionShow_Seam_Line, false);
        Show(actionHide_Seam_Line, true);
    }
    Enable(actionActivate_All_Seam_Line2D, !allActive);
    Enable(actionShow_All_Seam_Lines, !allShown);
}

void Vestoria::UpdateToolBarMenu()
{
    // Maps each bar's name to its menu entry. The table is built on each call because the sync row
    // depends on the work mode: in mode 3 the entry stands for the second sync bar, the one
    // UpdateToolBar shows in that mode.
    const struct {
        const char* bar;
        QAction* action;
    } rows[] = {{"Simulation ToolBar", action_ToolBarSimulation},
                {"Pattern Select ToolBar", action_ToolBar3DPatternSelect},
                {"Basting ToolBar", action_ToolBarBasting},
                {"Cloth ToolBar", action_ToolBar3DCloth},
                {"Avatar ToolBar", action_ToolBarAvatar},
                {"Measure ToolBar", action_ToolBarMeasure},
                {"3D Pattern Edit ToolBar", action_ToolBar3DPatternEdit},
                {"Seam Line Edit ToolBar", action_ToolBar3DSeam},
                {"3D Trim ToolBar", action_ToolBar3DTrim},
                {"Fabric Edit ToolBar", action_ToolBar3DFabric},
                {"Capture ToolBar", action_ToolBarCapture},
                {"Sketch ToolBar", action_ToolBarSketch},
                {gLibrary.workMode == 3 ? "Pattern Sync ToolBar 2" : "Pattern Sync ToolBar",
                 action_ToolBarSync},
                {"Pattern Edit ToolBar", action_ToolBar2DPatternEdit},
                {"Seam Line ToolBar", action_ToolBar2DSeam},
                {"Fabric ToolBar", action_ToolBar2DFabric},
                {"Stitch ToolBar", action_ToolBar2DStitch},
                {"Sublayer ToolBar", action_Toolbar2D_SubLayer}};
    // A toggle action shows and hides its bar: checking it after the bar
    // must not count as the user's choice.
    SetToolBarVisibilityTracking(false);
    for (const auto& row : rows)
        // Shown, not visible: a hidden view host must not hide its bars.
        if (STToolBar* bar = ToolBar(QLatin1String(row.bar))) Check(row.action, !bar->isHidden());
    // Must be reached after the loop, since otherwise later changes by the user would no longer be
    // recorded.
    SetToolBarVisibilityTracking(true);
    Show(action_ToolBarSketch, gLibrary.workMode == 2);
}

// Enables the paste entries from what the editor holds as copied. It is run by UpdateMenu, and
// without an editor the entries stay as they are.
void Vestoria::UpdateCopyPasteMenu()
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!editor) return;
    const bool any = !editor->copiedPatterns.empty() || !editor->copiedShapes.empty() ||
                     !editor->copiedPrintTextures.empty();
    Enable(action_EditPaste, any);
    Enable(action_EditMirrorPaste, any);
    // The symmetric paste needs copied patterns. With only an inner shape copied, the plain and
    // mirror pastes are enabled and this one is off.
    Enable(action_EditSymmetricPaste, !editor->copiedPatterns.empty());
}

} // namespace Sartorine
