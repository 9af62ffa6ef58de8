// The 3D view's current tool: replacing it by mode number, handing it the
// mouse, the wheel, delete and select all, and the view operations the tools
// and commands share (the cloth's render mode, the picked pattern,
// deselection with undo).
#include "view/View3D.h"
#include "view/ViewShared.h"

#include "cloth/ClothController.h"
#include "core/Element.h"
#include "core/SelectionSnapshot.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/Vector2.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/PrintTexture.h"
#include "editor/GarmentStore.h"
#include "editor/SketchEditor.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "undo/UnReSelection.h"
#include "view/ToolFactory.h"
#include "view/ViewSession.h"

#include <vector>

namespace Sartorine {

namespace {

// While this mode is recorded, a used mouse move redraws the 3D view alone; its presses and
// releases still redraw both views.
constexpr int kTextureEditMode = 6;
constexpr int kZoomCursor = 2;
constexpr int kEditorEditPatternMode = 7;
// Added to the 3D mode number: mode 14 asks for editor mode 34.
constexpr int kEditorClothModeOffset = 20; // 3D modes 13 to 16 pair with 33 to 36

// The modes whose tools work on the cloth as the 2D patterns make it.
bool IsSyncMode(int mode) { return mode == 18 || (mode >= 20 && mode <= 22); }
// The box and lasso modes, whose 2D companion lives in editor modes 33 to 36.
bool IsEditClothWindowMode(int mode) { return mode >= 13 && mode <= 16; }

} // namespace

// Builds the tool for the recorded mode when none exists yet. The early return in SetActionMode
// does not stop this, since it needs a current tool as well as an equal mode. A tool that is
// already there stays.
void View3D::SetToolFactory(ToolFactory* factory)
{
    toolFactory = factory;
    if (!currentAction) SetActionMode(Drawing().actionMode3D);
}

// Replaces the tool in a fixed order: the pick is read while the old tool still lives, a sync mode
// brings the cloth up to date before the new tool is built, and the mode is recorded even when no
// tool came out. In that last case a repeated call with the same mode tries again.
void View3D::SetActionMode(int mode)
{
    // 1.
    if (mode == Drawing().actionMode3D && currentAction) return;
    // 2.
    int pickedId = 0;
    // An id of 0 stands for no pick, so whatever a failed query left in the variable is reset.
    if (currentAction && toolFactory && !toolFactory->PickedId(currentAction, pickedId))
        pickedId = 0;
    // 3.
    if (IsSyncMode(mode))
        if (ViewSession* session = Session()) session->StartSync(false, true, true);
    delete currentAction;
    // Without a factory nothing replaces the deleted tool, and the input handlers rely on null to
    // skip it.
    currentAction = nullptr;
    if (toolFactory) currentAction = toolFactory->CreateTool(mode, *this);
    if (currentAction && toolFactory) {
        // 4. and 5.
        if (pickedId != 0) toolFactory->SetPickedId(currentAction, pickedId);
        toolFactory->SetGizmoMode(currentAction, gizmoMode);
    }
    // 6.
    if (DrawContext* drawing = InstalledDrawing()) drawing->actionMode3D = mode;
    // 7.
    View2DBase* view2D = mainFrame ? mainFrame->GetView2D() : nullptr;
    auto* editor = view2D ? dynamic_cast<PatternEditor*>(view2D->editor) : nullptr;
    // Leaving modes 13 to 16 resets the editor only from its companion modes 33 to 36, so any
    // other editor mode survives a 3D tool change. Entering mode 15 asks for 35, unless the editor
    // is there already.
    if (!IsEditClothWindowMode(mode)) {
        if (editor && editor->toolMode >= 33 && editor->toolMode <= 36)
            editor->SetToolMode(kEditorEditPatternMode);
    } else if (editor && editor->toolMode != mode + kEditorClothModeOffset) {
        // The pattern window's companion band tool of the same kind.
        editor->SetToolMode(mode + kEditorClothModeOffset);
    }
    // 8.
    UpdateCursor();
    ClearMouseButtons();
    RequestRedraw(false);
    if (view2D) view2D->RequestRedraw();
}

// Redraws the 3D view after each input the tool used. The 2D view follows on presses and releases,
// and on moves that can change what it shows.
void View3D::RedrawAfterTool(bool move)
{
    RequestRedraw(false);
    if (move && Drawing().actionMode3D == kTextureEditMode) return;
    // Turning, panning or zooming the 3D camera changes nothing in 2D.
    if (move && currentAction && currentAction->cameraOnlyMove) return;
    if (View2DBase* view2D = mainFrame ? mainFrame->GetView2D() : nullptr) view2D->RequestRedraw();
}

// Answers false when there is no tool or the tool had no use for the press, and then nothing is
// redrawn. Shift and Ctrl are read from HeldKeyState, not from an argument, so that state must be
// captured before the event is handed on.
bool View3D::MousePress(const Vector2& pos, const AvatarWindowAction::Points& points)
{
    if (!currentAction) return false;
    const bool used = AvatarWindowAction::DispatchMousePress(
        currentAction, pos, points, doubleClicked, (HeldKeyState & ViewKeyShift) != 0,
        (HeldKeyState & ViewKeyCtrl) != 0, cursorKind);
    if (used) RedrawAfterTool(false);
    return used;
}

bool View3D::MouseMove(const Vector2& pos)
{
    if (!currentAction) return false;
    const bool used = AvatarWindowAction::DispatchMouseMove(
        currentAction, pos, (HeldKeyState & ViewKeyShift) != 0,
        (HeldKeyState & ViewKeyCtrl) != 0, cursorKind);
    if (used) RedrawAfterTool(true);
    return used;
}

bool View3D::MouseRelease(const Vector2& pos, const AvatarWindowAction::Points& points)
{
    if (!currentAction) return false;
    const bool used =
        AvatarWindowAction::DispatchMouseRelease(currentAction, pos, points, cursorKind);
    if (used) RedrawAfterTool(false);
    return used;
}

// Scales the step by the document's zoom settings: a delta of 2 with an increment of 0.5 and a
// non-zero direction dollies by -1. Without a store or its settings the delta passes unchanged.
void View3D::Wheel(float delta)
{
    if (camera) {
        GarmentStore* store = DocumentStore();
        const ViewControlSettings* bindings = store ? store->ViewControl() : nullptr;
        float d = delta;
        float speed = 1.0f;
        if (bindings) {
            speed = bindings->zoomIncrement;
            if (bindings->zoomDirection != 0) d = -d;
        }
        camera->Dolly(d * speed);
        // Set before UpdateCursor, so that the refresh already finds the zoom cursor.
        cursorKind = kZoomCursor;
    }
    UpdateCursor();
    RequestRedraw(false);
}

bool View3D::DeleteSelected()
{
    if (!currentAction) return false;
    const bool deleted = currentAction->OnDelete();
    if (deleted) RequestRedraw(false);
    return deleted;
}

void View3D::SelectAll()
{
    if (Drawing().workMode != ViewShared::kSketchWorkMode) {
        if (currentAction) currentAction->SelectAll();
        return;
    }
    // In sketch mode the current layer's shapes, one step; without a layer
    // the selection is cleared.
    GarmentStore* store = DocumentStore();
    if (!store) return;
    // The cast gives null both for no current editor and for one of another type, and both end in
    // the deselection below.
    if (auto* layer = dynamic_cast<SketchEditor*>(store->CurrentSketchEditor())) {
        layer->SelectAllShapes();
        RequestRedraw(false);
        return;
    }
    store->DeselectAll();
}

// Syncs first if the editor's flag is not set, and fetches the cloth only afterwards, so that the
// mode and the pointer in out belong to the cloth current after the sync. When out is given it is
// written even if there is no cloth, and is then null.
void View3D::SetClothRenderMode(int mode, ClothController** out)
{
    ViewSession* session = Session();
    PatternEditor* editor = DocumentEditorOfStore();
    if (session && editor && !editor->syncFlag) session->StartSync(false, true, true);
    ClearMouseButtons();
    ClothController* cloth = session ? session->CurrentCloth() : nullptr;
    if (out) *out = cloth;
    if (!cloth) return;
    cloth->displayMode = mode;
    Transformer3D* node = cloth->RebuildRenderShapes(true);
    // Only a node without a parent is hung under the root; one already in the tree keeps its
    // place.
    if (node && !node->parent && root) root->AddChild(node);
    if (mainFrame) mainFrame->RefreshSceneTreeFromSelection();
}

// Keeps the tool's pick in step with the cloth's patterns. A pick that is still among them stays;
// otherwise the first selected pattern in list order takes over.
void View3D::RefreshPickedPattern()
{
    ClothController* cloth = SessionCloth();
    int id = 0;
    if (!cloth || !currentAction || !toolFactory || !toolFactory->PickedId(currentAction, id))
        return;
    Element* picked = id != 0 ? FindElementById(unsigned(id)) : nullptr;
    for (Pattern* pattern : cloth->patterns)
        if (pattern == picked) return;
    for (Pattern* pattern : cloth->patterns)
        if (pattern->IsSelected()) {
            toolFactory->SetPickedId(currentAction, int(pattern->id));
            toolFactory->UpdatePickCenter(currentAction);
            return;
        }
    // With no pattern selected, only a picked Pattern is cleared. Picks of other kinds stay, and
    // an empty pick fails the cast too.
    if (dynamic_cast<Pattern*>(picked)) currentAction->ClearPick();
}

void View3D::UpdatePickCenter()
{
    if (currentAction && toolFactory) toolFactory->UpdatePickCenter(currentAction);
}

// Selects what lies under the point and answers the pattern or print that takes the drop. Null
// does not mean the selection is unchanged: a hit that is neither is still selected.
Element* View3D::PickDropTarget(float x, float y)
{
    Element* picked =
        currentAction && toolFactory
            ? toolFactory->PickElement(currentAction, Vector2(x, y), ViewShared::kPickCloth)
            : nullptr;
    ClothController* cloth = SessionCloth();
    GarmentStore* store = DocumentStore();
    if (!picked || !cloth || !store) return nullptr;
    auto* pattern = dynamic_cast<Pattern*>(picked);
    // A hit on a render mesh counts as its pattern. A mesh with no pattern leaves null here and
    // goes on to the print branch.
    if (auto* mesh = dynamic_cast<PatternMatMesh*>(picked)) pattern = cloth->FindPatternByMatMesh(mesh);
    std::vector<SelectionSnapshot> before;
    store->CollectSelection(before);
    if (pattern) {
        // A pattern that is already selected keeps the whole selection, so several selected
        // patterns stay together.
        if (!pattern->IsSelected()) {
            store->DeselectAll();
            pattern->Select();
        }
        AddSelectionUndoIfChanged(before);
        return pattern;
    }
    picked->Select();
    AddSelectionUndoIfChanged(before);
    // A print on a pattern stands for itself.
    auto* mesh = dynamic_cast<MatMesh*>(picked);
    // A mesh leads to its owner shape, while a picked shape stands for itself.
    MatShape* shape = mesh ? mesh->owner : dynamic_cast<MatShape*>(picked);
    return shape ? cloth->FindPatternItemByShape(shape, shape) : nullptr;
}

void View3D::DeselectAllWithUndo()
{
    GarmentStore* store = DocumentStore();
    if (!store) return;
    std::vector<SelectionSnapshot> before;
    // Taken before the deselection; afterwards there would be nothing left to put back.
    store->CollectSelection(before);
    store->DeselectAll();
    AddSelectionUndoIfChanged(before);
}

} // namespace Sartorine
