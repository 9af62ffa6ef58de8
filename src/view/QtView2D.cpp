// The 2D scene: construction with its editor, the background painting, the
// pixel-to-pattern conversion, the delete command, the tool slots, the
// cursor table and the inner-shape lock rule.
#include <GL/glew.h>

#include "view/QtView2D.h"
#include "view/ViewShared.h"

#include "core/Failure.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/form/VestoriaClass.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "editor/EditorRecords.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "scene/DrawContext.h"
#include "sewing/SeamLinePair.h"
#include "view/ValueDialogs.h"
#include "view/ViewSession.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QWidget>

#include <cmath>

namespace Sartorine {

namespace {

// These are toolMode values of the editor. The tool slots further down pass 7, 8 and 11 as bare
// numbers, so a renumbering has to reach both places.
constexpr int kEditTextureMode = 11;
constexpr int kEditPatternMode = 7;
constexpr int kEditSeamTapingMode = 41;
constexpr int kPointAddToolMode = 8;
// One bit of the editor's displayFlags, the one OnShowGrainLine sets and clears.
constexpr unsigned kGrainLineBit = 0x100;
// The transform kind of a mirror.
constexpr int kMirrorKind = 10;
// The path must keep its final slash, because CursorPicture joins the file name straight onto it.
const char* const kCursorFolder = ":/Vestoria/Resources/Cursors/";

// hotX and hotY are the pixel of the picture that does the pointing, counted from its top left
// corner.
struct CursorRow {
    int kind;
    const char* file;
    int hotX, hotY;
};

// The pictures of the cursor table; kinds 63 to 86 follow from the stems.
const CursorRow kCursorRows[] = {
    {1, "3D_Pan.png", 0, 0},
    {2, "3D_Zoom.png", 0, 0},
    {10, "2D_Move_Rotate.png", 10, 11},
    {11, "2D_Move_Point.png", 0, 0},
    {12, "2D_Move_Shape.png", 11, 11},
    // Named without its ".png" in the first table, which loads nothing.
    {14, "2D_Shape_Polygon.png", 8, 8},
    {15, "2D_InnerShape_Polygon.png", 8, 8},
    {16, "2D_Shape_Rectangle.png", 8, 8},
    {17, "2D_InnerShape_Rectangle.png", 8, 8},
    {18, "2D_Curve_Add.png", 0, 0},
    {19, "2D_Curve_Modi.png", 0, 0},
    {20, "Common_Sewing_Normal.png", 0, 0},
    {21, "Common_Sewing_Free.png", 0, 0},
    {22, "Common_Sewing_Sel.png", 0, 0},
    {23, "Common_Texture_Sel.png", 0, 0},
    {24, "2D_InnerShape_Dart.png", 8, 8},
    {25, "2D_Curve_Point.png", 0, 0},
    {26, "2D_Shape_Circle.png", 8, 8},
    {27, "2D_InnerShape_Circle.png", 8, 8},
    {28, "Common_Texture_Print.png", 0, 0},
    {29, "2D_Edit_Transform.png", 0, 0},
    {30, "Common_Stitch_Sel.png", 0, 0},
    {31, "Common_Stitch_Free.png", 0, 0},
    {32, "Common_Stitch_Normal.png", 0, 0},
    {33, "Common_Stitch_SewingLine.png", 0, 0},
    {34, "2D_InnerShape_Trace.png", 0, 0},
    {35, "Common_Selvage_Sel.png", 0, 0},
    {38, "3D_Point.png", 0, 0},
};
// Kinds from here on are numbered stem by stem, four variants to a stem, so the order of both
// arrays is part of the numbering: 63 is the plain selection box, 66 its "_PlusMinus" variant and
// 67 the plain lasso.
constexpr int kFirstStemKind = 63;
const char* const kStems[] = {"2d_Selection_Box", "2d_Selection_Lasso", "2d_Selection_Point",
                              "2d_Pinning_Box",   "2d_Pinning_Lasso",   "2d_Pinning_Point"};
const char* const kVariants[] = {"", "_Plus", "_Minus", "_PlusMinus"};
// The 6 and the 4 are the lengths of the two arrays written by hand, giving 63 + 24 - 1 = 86. A
// new stem or variant needs them raised too, or its kinds get no picture.
constexpr int kLastStemKind = kFirstStemKind + 6 * 4 - 1;

// Some inner shape of some pattern is locked.
bool AnyInnerShapeLocked(const PatternEditor& editor)
{
    // Null patterns and null inner shapes are passed over, and the first locked shape ends the
    // search. An editor without patterns answers false.
    for (const Pattern* p : editor.patterns)
        if (p)
            for (const Shape2D* inner : p->innerShapes)
                if (inner && inner->Locked) return true;
    return false;
}

// Null for a kind that has no row, which is the normal case for the kinds built from stems and for
// those CursorOf takes from Qt.
const CursorRow* FindCursorRow(int kind)
{
    for (const CursorRow& row : kCursorRows)
        if (row.kind == kind) return &row;
    return nullptr;
}

} // namespace

// The form is kept as a plain pointer and may be null: the slots then see a null action, which
// counts as unchecked.
QtView2D::QtView2D(QWidget* window, MainFrameBase* frame, Ui::VestoriaClass* formActions)
    : form(formActions)
{
    AttachEditor(window, frame);
}

QtView2D::~QtView2D()
{
    // The view owns the editor, but AttachEditor may have hung it into the session's scene tree,
    // so it is taken out of its parent before it is deleted.
    if (patternEditor) {
        patternEditor->DetachFromParent();
        delete patternEditor;
    }
    // Both members name the one object just deleted, so they are cleared together and only one of
    // them is ever passed to delete.
    patternEditor = nullptr;
    editor = nullptr;
}

void QtView2D::AttachEditor(QWidget* window, MainFrameBase* frame)
{
    mainFrame = frame;
    mainWindow = window;
    // Made with new and deleted by the destructor. The scene tree gets it as a child only when a
    // session exists; without one the editor works outside any tree.
    patternEditor = new PatternEditor(this);
    patternEditor->mainFrame = frame;
    editor = patternEditor;
    if (ViewSession* session = Session()) session->SceneRoot().AddChild(patternEditor);
}

// Only schedules a repaint and returns; the painting comes later through drawBackground, so
// several requests in one event cost little.
void QtView2D::RequestRedraw() { update(); }

void QtView2D::DeletePattern() { OnDeletePattern(); }

void QtView2D::SelectAll()
{
    if (!patternEditor) return;
    GarmentStore* store = DocumentStore();
    // The undo step needs the selection from both sides of the change, so the first snapshot has
    // to be taken before DeselectAll runs. Without a document store both lists stay empty.
    std::vector<SelectionSnapshot> before, after;
    if (store) store->CollectSelection(before);
    // The old selection goes first, otherwise seams picked earlier would stay selected beside the
    // patterns chosen below, and the other way round.
    if (store) store->DeselectAll();
    const int mode = patternEditor->toolMode;
    // Placement on fabric selects the patterns of the fabric its tool shows
    // (textured or not); without that tool nothing is selected.
    if (Drawing().workMode == ViewShared::kPlacementWorkMode) {
        if (PlacementOnFabricAction* tool = patternEditor->placementAction)
            if (Fabric* fabric = tool->CurrentFabric())
                for (Pattern* pattern : patternEditor->patterns)
                    if (pattern && pattern->GetFabric() == fabric) pattern->Select();
    } else if (mode == 5 || mode == 6 || mode == 9) {
        // Modes 5, 6 and 9 are those of the segment sewing, free sewing and seam modify slots,
        // where selecting all means the seam pairs and not the patterns.
        for (SeamLinePair* pair : patternEditor->seamLinePairs)
            if (pair) pair->Select();
    } else {
        for (Pattern* pattern : patternEditor->patterns) {
            if (!pattern) continue;
            // An unlocked pattern is selected as a whole and its inner shapes are left alone. A
            // locked one is skipped itself, but its unlocked inner shapes are selected in its
            // place.
            if (!pattern->Locked) {
                pattern->Select();
                continue;
            }
            for (Shape2D* inner : pattern->innerShapes)
                if (inner && !inner->Locked) inner->Select();
        }
    }
    if (store) store->CollectSelection(after);
    // A command that leaves the selection as it was records no step, so undo does not stop at it.
    // The record maker may also be null; the selection then changes without an undo step.
    if (!IsSameSelection(before, after))
        if (auto make = EditorRecords().selection) patternEditor->AddUndo(make(patternEditor, before, after));
    RedrawBothViews();
}

void QtView2D::OnDeletePattern()
{
    // Deleting works in the animation and simulation work modes; in any other mode the command
    // returns without touching the selection.
    const int mode = Drawing().workMode;
    if (mode != ViewShared::kAnimationWorkMode && mode != ViewShared::kSimulationWorkMode) return;
    if (!patternEditor) return;
    patternEditor->DeleteSelection();
    RequestRedraw();
}

void QtView2D::OnUnfold()
{
    if (!patternEditor) return;
    patternEditor->Unfold(nullptr, nullptr, true);
    RequestRedraw();
}

void QtView2D::OnSymmetricMerge()
{
    if (!patternEditor) return;
    if (ViewSession* session = Session()) session->StartSync(true, true, false);
    patternEditor->SymmetricMerge();
    RequestRedraw();
}

// The numbers are the command codes of PatternEditor::ChangeOrder: 0 and 2 move by one step, 1 and
// 3 go right to the front or the back.
void QtView2D::OnBringForward() { ChangeOrder(0); }
void QtView2D::OnBringToFront() { ChangeOrder(1); }
void QtView2D::OnSendBackward() { ChangeOrder(2); }
void QtView2D::OnSendToBack() { ChangeOrder(3); }

void QtView2D::ChangeOrder(int command)
{
    if (!patternEditor) return;
    patternEditor->ChangeOrder(command);
    RequestRedraw();
}

// Both conversions turn the point under the cursor into the other kind.
void QtView2D::OnConvertToCurvePoint() { ToggleCurvePoint(); }
void QtView2D::OnConvertToSegmentPoint() { ToggleCurvePoint(); }

void QtView2D::ToggleCurvePoint()
{
    if (!patternEditor) return;
    patternEditor->ToggleCurvePoint();
    RequestRedraw();
}

void QtView2D::OnRemoveSymmetryOnSelectedPattern()
{
    // Only the simulation work mode allows this; elsewhere the symmetry stays and nothing is
    // redrawn.
    if (Drawing().workMode != ViewShared::kSimulationWorkMode || !patternEditor) return;
    patternEditor->RemoveSymmetry();
    RequestRedraw();
}

void QtView2D::OnCopyAsInnerShapeFromShapeAndPattern()
{
    if (!patternEditor) return;
    patternEditor->CopyAsInnerShapes();
    RequestRedraw();
}

void QtView2D::OnCopyAsPatternFromShapeAndPattern()
{
    if (!patternEditor) return;
    patternEditor->CopyAsPatterns();
    RequestRedraw();
}

void QtView2D::OnConvertToHole()
{
    if (!patternEditor) return;
    patternEditor->ConvertInnerShapes(true);
    RequestRedraw();
}

void QtView2D::OnConvertToInternalShape()
{
    if (!patternEditor) return;
    patternEditor->ConvertInnerShapes(false);
    RequestRedraw();
}

void QtView2D::OnLayerPatternCloning()
{
    if (patternEditor) patternEditor->ClonePatternLayer();
}

void QtView2D::OnCreateTracePattern()
{
    if (patternEditor) patternEditor->CreateTraceShape(true);
}

void QtView2D::OnCreateTraceInnerShape()
{
    if (patternEditor) patternEditor->CreateTraceShape(false);
}

void QtView2D::OnSplitLineByPopupMenu()
{
    if (!patternEditor) return;
    PatternEditor& e = *patternEditor;
    Shape2D* shape = e.pickedShape;
    if (shape && shape->HoveredLine) {
        // Remembered because the next call overwrites toolMode; the user's own tool is put back
        // once the dialog is done.
        const int mode = e.toolMode;
        e.SetToolMode(kPointAddToolMode);
        // Entering the tool forgets the current shape; the dialog works on it.
        e.pickedShape = shape;
        float first = 0.0f, second = 0.0f;
        shape->GetHoverSplitLengths(first, second);
        // The view timer rests while the dialog is open and starts again whether it was accepted
        // or cancelled.
        StopTimer();
        // Only an accepted dialog inserts the point. The clean-up after it runs in both cases, so
        // a cancelled dialog leaves no pending positions behind.
        if (Dialogs().AskLineLength(DialogParent(), &e, first, second)) e.AddPointAtCursor();
        StartTimer();
        shape->PendingInsertPositions.clear();
        e.SetToolMode(mode);
    }
    // Also reached when no line was under the cursor, so the edit state is reset even if there was
    // nothing to split.
    e.ResetEditState();
    RequestRedraw();
}

void QtView2D::OnPatterneditorProperty()
{
    if (!patternEditor) return;
    // Everything else is deselected first, so the editor itself is the one thing selected when the
    // property view is filled from it.
    if (GarmentStore* store = DocumentStore()) store->DeselectAll();
    patternEditor->Select();
    if (mainFrame) mainFrame->ShowSceneTreeSelectionProperties(patternEditor);
}

void QtView2D::OnResetFabric()
{
    GarmentStore* store = DocumentStore();
    if (!store) return;
    std::vector<Fabric*> fabrics;
    store->CollectFabricsOfSelectedShapes(fabrics);
    // ResetFabric works on a whole library, so the fabrics found are put into a temporary one and
    // the document's other fabrics are not reset. If none was found it runs on an empty library.
    FabricLibrary reset(false);
    for (Fabric* fabric : fabrics) reset.push_back(fabric);
    reset.ResetFabric();
}

void QtView2D::drawBackground(QPainter* painter, const QRectF&)
{
    // Kept for PixelToPattern, which needs the height of the last painted picture to turn y
    // around. Stored before the editor test, so the size is current even without an editor.
    paintedWidth = painter->device()->width();
    paintedHeight = painter->device()->height();
    if (!patternEditor) return;
    // The editor draws with its own GL calls between these two, and Qt's painter has to set its
    // state aside and take it back around them. Each begin needs its end, so there must be no
    // return in between.
    painter->beginNativePainting();
    patternEditor->Draw(paintedWidth, paintedHeight);
    painter->endNativePainting();
}

void QtView2D::drawForeground(QPainter*, const QRectF&) {}

// Goes from scene pixel to viewport pixel, then to the range -1 to 1, then to pattern units. With
// a painted height of 600, a viewport of 0, 0, 800, 600, half sizes 40 and 30 and the camera at
// the origin, the point (600, 150) becomes (600, 450), then (0.5, 0.5), then (20, 15).
Vector2 QtView2D::PixelToPattern(const QPointF& scenePoint, bool wholePixels) const
{
    double x = scenePoint.x();
    // Scene y grows downwards and viewport y upwards, hence the subtraction from the painted
    // height.
    double y = double(paintedHeight) - scenePoint.y();
    // The cut comes after the turn of y, so a height of 600 and y = 150.4 give 449.6 and then 449,
    // not 450. trunc goes towards zero, also for points left of or below the picture.
    if (wholePixels) {
        x = std::trunc(x);
        y = std::trunc(y);
    }
    // Without an editor there is no camera, and the caller gets pixels with y turned, not pattern
    // units.
    if (!patternEditor) return Vector2(float(x), float(y));
    const Camera& camera = patternEditor->camera;
    const float w = float(camera.viewport[2]) * 0.5f;
    const float h = float(camera.viewport[3]) * 0.5f;
    // A viewport without width or height would divide by zero; that axis then counts as centred
    // and the result is the camera's own coordinate.
    const float nx = w > 0.0f ? (float(x) - (float(camera.viewport[0]) + w)) / w : 0.0f;
    const float ny = h > 0.0f ? (float(y) - (float(camera.viewport[1]) + h)) / h : 0.0f;
    // localMatrix takes the world into the camera, so the translation of its inverse is where the
    // camera stands. The short inverse holds for rotation and translation only; a scale in the
    // matrix would make it wrong.
    const Vector3 eye = InvertRigidMatrix4(camera.localMatrix).GetTranslation();
    return Vector2(nx * camera.halfWidth + eye.x, ny * camera.halfHeight + eye.y);
}

float QtView2D::PickTolerance() const
{
    if (!patternEditor) return 0.0f;
    const Camera& camera = patternEditor->camera;
    // The tolerance is in pattern units and shrinks with halfWidth, so it covers the same distance
    // on the screen at every zoom. The view is two half widths wide: with halfWidth 40 and 800
    // pixels, one pixel is 0.1 units and each unit of kPickPixels adds 0.05.
    return camera.viewport[2] > 0 ? camera.halfWidth * kPickPixels / float(camera.viewport[2])
                                  : 0.0f;
}

// ---- Tool slots ----

bool QtView2D::Checked(QAction* action) const { return action && action->isChecked(); }

void QtView2D::RedrawBothViews()
{
    RequestRedraw();
    // The 3D view is asked only if there is a main frame and it has one; the 2D view is redrawn in
    // any case.
    if (View3DBase* view = mainFrame ? mainFrame->GetView3D() : nullptr) view->RequestRedraw(false);
}

void QtView2D::EnterTool(QAction* action, int mode, bool only2D)
{
    // An action that has just been unchecked changes nothing, so a tool is left by entering
    // another one. A null action counts as unchecked too.
    if (!Checked(action) || !patternEditor) return;
    patternEditor->SetToolMode(mode);
    if (only2D)
        RequestRedraw();
    else
        RedrawBothViews();
}

// Turns a null form into a null action, so the slots need no test of their own. It ends after the
// display toggles; the stitch slots further down write the same test out.
#define VST_FORM_ACTION(name) (form ? form->name : nullptr)
// The numbers in these slots are compared elsewhere as well: SelectAll tests 5, 6 and 9,
// SyncInnerShapeLockWithTool tests 2, 3, 4, 11 and 16.
void QtView2D::OnPatternCreate() { EnterTool(VST_FORM_ACTION(action_PatternCreate), 0); }
void QtView2D::OnCreateRectanglePattern()
{
    EnterTool(VST_FORM_ACTION(action_CreateRectanglePattern), 1);
}
void QtView2D::OnCreateDart() { EnterTool(VST_FORM_ACTION(action_CreateDart), 2); }
void QtView2D::OnCreateInnerPolygon() { EnterTool(VST_FORM_ACTION(action_CreateInnerPolygon), 3); }
void QtView2D::OnCreateInnerRectangle()
{
    EnterTool(VST_FORM_ACTION(action_CreateInnerRectangle), 4);
}
void QtView2D::OnSegmentSewing() { EnterTool(VST_FORM_ACTION(action_SeamAdd), 5); }
void QtView2D::OnFreeSewing() { EnterTool(VST_FORM_ACTION(actionFree_Sewing), 6); }
void QtView2D::OnPatternEdit() { EnterTool(VST_FORM_ACTION(action_PatternEdit), 7); }
void QtView2D::OnPointAdd() { EnterTool(VST_FORM_ACTION(action_PointAdd), 8); }
void QtView2D::OnSeamModify() { EnterTool(VST_FORM_ACTION(action_SeamModify), 9); }
void QtView2D::OnChangeToCurve() { EnterTool(VST_FORM_ACTION(action_ChangeToCurve), 10); }
void QtView2D::OnEditTexture() { EnterTool(VST_FORM_ACTION(action_EditTexture), 11); }
void QtView2D::OnEditCurvePoint() { EnterTool(VST_FORM_ACTION(action_Edit_Curve_Point), 14); }
void QtView2D::OnCreateCirclePattern()
{
    EnterTool(VST_FORM_ACTION(actionCreate_Circle_Pattern), 15);
}
void QtView2D::OnCreateInnerCircle() { EnterTool(VST_FORM_ACTION(actionCreate_Inner_Circle), 16); }
void QtView2D::OnInsertMemo() { EnterTool(VST_FORM_ACTION(action_Insert_Memo), 18); }
void QtView2D::OnTransformShape() { EnterTool(VST_FORM_ACTION(action_TransformShape), 19); }
void QtView2D::OnEditSeamTaping()
{
    EnterTool(VST_FORM_ACTION(action_Edit_Seam_Taping), kEditSeamTapingMode, true);
}

// Reads no action, unlike the slots above: each call enters the mode.
void QtView2D::OnSetSubLayer()
{
    if (!patternEditor) return;
    patternEditor->SetToolMode(PatternEditor::SetSubLayerMode);
    RequestRedraw();
}

void QtView2D::OnEditGrainLine()
{
    QAction* action = VST_FORM_ACTION(action_EditGrainLine);
    if (!action) {
        stAssert(false, "Application/QtView2D", __LINE__);
        return;
    }
    // A click on the tool already in use unchecks its action. The check is put back and the
    // editor's mode is not set again.
    if (!action->isChecked()) {
        // The grain-line tool is left by picking another tool.
        action->setChecked(true);
        return;
    }
    if (!patternEditor) return;
    patternEditor->SetToolMode(PatternEditor::EditGrainLineMode);
    RequestRedraw();
}

void QtView2D::OnShowGrainLine()
{
    if (!patternEditor) return;
    QAction* action = VST_FORM_ACTION(actionShow_GrainLine);
    if (!action) {
        stAssert(false, "Application/QtView2D", __LINE__);
        return;
    }
    // While the grain line is edited displayFlags is left alone, and only the action is brought
    // back to checked.
    if (patternEditor->toolMode == PatternEditor::EditGrainLineMode) {
        // The grain line stays shown while it is edited.
        if (!action->isChecked()) action->setChecked(true);
        return;
    }
    if (action->isChecked())
        patternEditor->displayFlags |= kGrainLineBit;
    else
        patternEditor->displayFlags &= ~kGrainLineBit;
    RequestRedraw();
}

void QtView2D::OnEditPlacementOnFabric()
{
    if (!Checked(VST_FORM_ACTION(action_EditPlacementOnFabric)) || !patternEditor) return;
    // The slot is found by its name at run time, so the compiler does not notice a renamed slot or
    // another parameter type; the call then just fails. Being direct, it has finished before the
    // redraw is requested.
    if (mainWindow)
        QMetaObject::invokeMethod(mainWindow, "OnChangeToPlacementOnFabricMode",
                                  Qt::DirectConnection, Q_ARG(bool, true));
    RequestRedraw();
}

// ---- Display toggles ----

void QtView2D::StoreToggle(QAction* action, bool PatternEditor::*flag)
{
    // The flag is copied from the action and not flipped, so the two cannot drift apart through
    // repeated triggers. A null action stores false.
    if (patternEditor) patternEditor->*flag = Checked(action);
    RequestRedraw();
}

// Changes only the bits given and keeps the rest: flags 1 with bits 6 become 7 when checked and 1
// again when unchecked.
void QtView2D::StoreDisplayBits(QAction* action, int bits)
{
    if (patternEditor) {
        if (Checked(action))
            patternEditor->displayFlags |= bits;
        else
            patternEditor->displayFlags &= ~bits;
    }
    RequestRedraw();
}

void QtView2D::OnShowLineLength()
{
    StoreToggle(VST_FORM_ACTION(action_ShowLineLength), &PatternEditor::showLineLengths);
}
void QtView2D::OnShowSeamLineLength()
{
    StoreToggle(VST_FORM_ACTION(actionShow_Seam_Line_Length), &PatternEditor::showSeamLineLengths);
}
void QtView2D::OnShowMesh()
{
    StoreDisplayBits(VST_FORM_ACTION(action_ShowMesh), PatternEditor::ShowMesh);
}
void QtView2D::OnShowPatternTexture()
{
    StoreDisplayBits(VST_FORM_ACTION(action_ShowPatternTexture), PatternEditor::ShowPatternTexture);
}
void QtView2D::OnShow2dSeamline()
{
    StoreToggle(VST_FORM_ACTION(action_Show2DSeamLine), &PatternEditor::show2DSeamLines);
}
void QtView2D::OnShowStitchLines()
{
    StoreToggle(VST_FORM_ACTION(actionShow_Stitch_Lines), &PatternEditor::showStitchLines);
}
void QtView2D::OnShowPickedPoint()
{
    StoreDisplayBits(VST_FORM_ACTION(actionShow_PickedPoint), PatternEditor::ShowPickedPoint);
}
void QtView2D::OnShowSeamAllowance()
{
    StoreToggle(VST_FORM_ACTION(actionShow_SeamAllowance), &PatternEditor::showSeamAllowances);
}
// gridShown belongs to the base class Editor2D; its member pointer converts by itself to the
// PatternEditor one that StoreToggle takes.
void QtView2D::OnViewGrid() { StoreToggle(VST_FORM_ACTION(action_ViewGrid), &Editor2D::gridShown); }
void QtView2D::OnActivateGrid()
{
    // The grid is drawn darker while it snaps: its picture is made again on
    // every trigger.
    if (patternEditor) {
        // Must be stored before the rebuild, because the picture made there depends on whether the
        // grid snaps.
        patternEditor->snapToGrid = Checked(VST_FORM_ACTION(action_ActivateGrid));
        patternEditor->RebuildGridDisplayList();
    }
    RequestRedraw();
}
void QtView2D::OnActivateSnapping()
{
    if (patternEditor)
        patternEditor->SetSnapping(Checked(VST_FORM_ACTION(action_ActivateSnapping)));
    RequestRedraw();
}
void QtView2D::OnShowPatternName()
{
    StoreToggle(VST_FORM_ACTION(actionShow_Pattern_Name), &PatternEditor::showPatternNames);
}
void QtView2D::OnViewDummyShape()
{
    if (patternEditor)
        patternEditor->SetShowDummyShapes(Checked(VST_FORM_ACTION(actionShow_Base_Line)));
    RequestRedraw();
}
void QtView2D::OnShowMemo()
{
    StoreToggle(VST_FORM_ACTION(action_2D_Show_Memo), &PatternEditor::showMemos);
}
#undef VST_FORM_ACTION

// ---- View and editing commands ----

void QtView2D::OnPatternFitScreen()
{
    if (!patternEditor) return;
    patternEditor->FitAllInView();
    RequestRedraw();
}

void QtView2D::OnSelectedPatternFitScreen()
{
    if (!patternEditor) return;
    patternEditor->FitSelectionInView();
    RequestRedraw();
}

void QtView2D::OnZoomToSelected()
{
    if (patternEditor) patternEditor->FitSelectionInView();
}

// A factor of -1 mirrors along its axis and 1 leaves the axis as it is, so (-1, 1) swaps left and
// right and sizes stay the same.
void QtView2D::OnReflectLr() { ScaleSelection(Vector2(-1.0f, 1.0f)); }
void QtView2D::OnReflectUd() { ScaleSelection(Vector2(1.0f, -1.0f)); }
// Positive degrees turn to the left.
void QtView2D::OnTurnLeftIn90() { TurnSelection(90.0f); }
void QtView2D::OnTurnRightIn90() { TurnSelection(-90.0f); }

void QtView2D::ScaleSelection(const Vector2& factors)
{
    if (!patternEditor) return;
    patternEditor->ScaleSelectedShapes(kMirrorKind, factors);
    RequestRedraw();
}

void QtView2D::TurnSelection(float degrees)
{
    if (!patternEditor) return;
    patternEditor->TurnSelectedShapes(degrees);
    RequestRedraw();
}

void QtView2D::OnDeleteBaseLine()
{
    if (patternEditor) patternEditor->DeleteSelection();
}

void QtView2D::OnDeleteAllBaseLines()
{
    if (!patternEditor) return;
    bool any = false;
    // One pattern with a base line is enough to go on; null patterns do not count. With none at
    // all the user gets a message and the editor is not called.
    for (Pattern* p : patternEditor->patterns) any = any || (p && !p->dummyShapes.empty());
    if (!any) {
        ShowMessageBox(tr("There are no base lines to delete."));
        return;
    }
    patternEditor->DeleteAllBaseLines();
}

void QtView2D::OnDeleteTexture()
{
    if (!patternEditor) return;
    patternEditor->DeleteSelectedTextures();
    RedrawBothViews();
}

void QtView2D::OnFlipTextureHorizontally()
{
    if (!patternEditor) return;
    patternEditor->FlipFabricTexture(true);
    RequestRedraw();
}

void QtView2D::OnFlipTextureVertically()
{
    if (!patternEditor) return;
    patternEditor->FlipFabricTexture(false);
    RequestRedraw();
}

void QtView2D::OnPatternLock(bool locked)
{
    if (patternEditor) patternEditor->SetAllPatternsLocked(locked);
}

void QtView2D::OnInnerShapeLock(bool locked)
{
    if (patternEditor) patternEditor->SetAllInnerShapesLocked(locked);
}

void QtView2D::OnTraceShape() {}
void QtView2D::OnEditStitch()
{
    EnterTool(form ? form->actionEdit_Stitch : nullptr, PatternEditor::StitchEditMode, true);
}
void QtView2D::OnSegmentStitching()
{
    EnterTool(form ? form->actionSegment_Stitching : nullptr, PatternEditor::SegmentTopstitchMode, true);
}
void QtView2D::OnFreeStitching()
{
    EnterTool(form ? form->actionFree_Stitching : nullptr, PatternEditor::FreeTopstitchMode, true);
}
void QtView2D::OnSeamLineStitching() {}
void QtView2D::OnFreeHem() {}

QString QtView2D::ImageFileFilter()
{
    return QStringLiteral(
        "Image File (*.jpg *.jpeg *.png *.bmp *.wbmp *.psd *.ico *.tga *.tif *.tiff *.gif *.mng "
        "*.jng *.dds *.hdr *.koa *.lbm *.iff *.pbm *.pcd *.pcx *.pgm *.ppm *.ras *.cut *.xbm "
        "*.xpm *.sgi *.g3 *.exr *.j2k *.jp2 *.pfm *.pict *.pct)");
}

void QtView2D::OnInsertPrintTexture()
{
    if (!patternEditor) return;
    // The timer stands still while the file dialog is open. Every way out from here on has to
    // start it again, the cancelled one included.
    StopTimer();
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    QString folder = settings.value(QStringLiteral("LastImageFilePath")).toString();
    // Used until a picture has been chosen for the first time and its folder stored.
    if (folder.isEmpty()) folder = GetApplicationFolder();
    const QString path =
        Dialogs().AskOpenFile(DialogParent(), tr("Open File"), folder, ImageFileFilter());
    // An empty path means the dialog was cancelled: the remembered folder, the current print file
    // and the tool all stay as they were.
    if (path.isEmpty()) {
        StartTimer();
        return;
    }
    // Only the folder is remembered, with a slash at its end: choosing "/art/tile.png" stores
    // "/art/".
    settings.setValue(QStringLiteral("LastImageFilePath"),
                      QFileInfo(path).absolutePath() + QLatin1Char('/'));
    // Set before the mode is entered, so nothing that runs on entering can still see the previous
    // file.
    printTextureFile = path;
    patternEditor->SetToolMode(ViewShared::kPrintTextureMode);
    StartTimer();
    RequestRedraw();
}

// Brings tool and inner-shape locks into line, with the editor's innerShapesLocked as the user's
// wish. The texture tool wants the shapes locked, the tools that make inner shapes cannot run
// under the lock, and other tools drop locks the switch does not ask for.
void QtView2D::SyncInnerShapeLockWithTool()
{
    if (!patternEditor) return;
    const int mode = patternEditor->toolMode;
    const bool lockOn = patternEditor->innerShapesLocked;
    if (mode == kEditTextureMode) {
        // If the switch is on, or even one shape is locked already, the locks are left as they
        // are.
        if (!lockOn && !AnyInnerShapeLocked(*patternEditor))
            patternEditor->SetAllInnerShapesLocked(true);
        return;
    }
    if (lockOn) {
        // Modes 2, 3, 4 and 16 draw darts, inner polygons, inner rectangles and inner circles.
        // With the lock on they give way to the pattern edit tool; any other tool stays.
        if (mode == 2 || mode == 3 || mode == 4 || mode == 16)
            patternEditor->SetToolMode(kEditPatternMode);
        return;
    }
    // Here the switch is off and the tool is not the texture one, so a single locked shape is
    // enough to unlock them all.
    if (AnyInnerShapeLocked(*patternEditor)) patternEditor->SetAllInnerShapesLocked(false);
}

// ---- Cursors ----

QString QtView2D::CursorPicture(int kind)
{
    // The table goes first, then the kinds made of stem and variant. Kind 70 has no row: k is 7, 7
    // / 4 picks stem 1 and 7 % 4 variant 3, giving "2d_Selection_Lasso_PlusMinus.png".
    if (const CursorRow* row = FindCursorRow(kind))
        return QLatin1String(kCursorFolder) + QLatin1String(row->file);
    // The two bounds keep k within 0 to 23, and so both array indexes within their arrays.
    if (kind >= kFirstStemKind && kind <= kLastStemKind) {
        const int k = kind - kFirstStemKind;
        return QLatin1String(kCursorFolder) + QLatin1String(kStems[k / 4]) +
               QLatin1String(kVariants[k % 4]) + QStringLiteral(".png");
    }
    // An empty string says that the kind has no picture; CursorOf answers it with the arrow.
    return QString();
}

QCursor QtView2D::CursorOf(int kind)
{
    // Kinds 5 to 8 are Qt's own resize arrows and need no picture file.
    switch (kind) {
    case 5: return QCursor(Qt::SizeBDiagCursor);
    case 6: return QCursor(Qt::SizeVerCursor);
    case 7: return QCursor(Qt::SizeFDiagCursor);
    case 8: return QCursor(Qt::SizeHorCursor);
    default: break;
    }
    const QString picture = CursorPicture(kind);
    if (picture.isEmpty()) return QCursor(Qt::ArrowCursor);
    const CursorRow* row = FindCursorRow(kind);
    // Kinds made from stems have no row and point with the top left pixel. The zeros are passed on
    // purpose: left out, Qt would put the hot spot in the middle of the picture.
    return QCursor(QPixmap(picture), row ? row->hotX : 0, row ? row->hotY : 0);
}

void QtView2D::UpdateCursor()
{
    // Returns before appliedCursorKind is touched, so a kind chosen while there is no widget is
    // still applied at the first call that has one.
    if (!cursorWidget) return;
    // Every event asks; the cursor is only made again when the kind changed.
    if (cursorKind == appliedCursorKind) return;
    appliedCursorKind = cursorKind;
    cursorWidget->setCursor(CursorOf(cursorKind));
}

// ---- Dialog parent and timer ----

QWidget* QtView2D::DialogParent() const
{
    // Without a main window the dialogs get no parent.
    if (!mainWindow) return nullptr;
    // The dock is looked up by its object name on each call. If the window has none of that name,
    // the main window itself is the parent.
    if (auto* dock = mainWindow->findChild<QDockWidget*>(QStringLiteral("dockWidget_Pattern")))
        return dock;
    return mainWindow;
}

void QtView2D::StopTimer()
{
    // Does nothing without a main frame. Callers pair it with StartTimer around a dialog, on every
    // path out.
    if (mainFrame) mainFrame->StopViewTimer();
}

void QtView2D::StartTimer()
{
    if (mainFrame) mainFrame->StartViewTimer();
}

// The list macro hands each of its names to this one, which defines a slot that only shows the
// message. A slot that gets a body of its own has to leave the list, or it would be defined twice.
#define VST_DEFINE_SLOT(name)                                                                      \
    void QtView2D::name() { ShowMessageBox(tr("This command is not available yet.")); }
VST_VIEW2D_LATER_SLOTS(VST_DEFINE_SLOT)
#undef VST_DEFINE_SLOT

} // namespace Sartorine
