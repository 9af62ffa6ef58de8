/*
 * Holds the part of the 2D editors that does not depend on the tool: the start and reset of the
 * interaction state, the undo list, the transform box refit and the length settings. The undo list
 * and currentUndoIndex work as one: records up to the index are applied, those above it are undone
 * and can be redone until AddUndo drops them. Lengths are stored in millimetres and converted to
 * the display unit only in the accessors.
 */
#include "editor/Editor2D.h"

#include "core/Failure.h"
#include "core/LengthUnit.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/SketchEditor.h"
#include "editor/UnReFunction.h"
#include "meshing/Mesh2D.h"
#include "scene/DrawContext.h"
#include "pattern/pieces/Pattern.h"

#include <QOpenGLContext>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

constexpr int kMillimetreUnit = 4;

} // namespace

Editor2D::SketchSession Editor2D::ReadSketchSession()
{
    constexpr int kSketchWorkMode = 2;
    SketchSession session;
    if (Drawing().workMode != kSketchWorkMode || !gLibrary.currentSketchEditor) return session;
    session.sketchMode = true;
    // A current layer of another type still counts as sketch mode; only leaderDrawing then stays
    // false.
    if (auto* sketch = dynamic_cast<SketchEditor*>(gLibrary.currentSketchEditor))
        session.leaderDrawing = sketch->leaderDrawing;
    return session;
}

bool Editor2D::HasCurrentGLContext() { return QOpenGLContext::currentContext() != nullptr; }

Editor2D::Editor2D() { Initialize(); }

Editor2D::~Editor2D() { ReleaseResources(); }

void Editor2D::Initialize()
{
    name = QStringLiteral("2D Editor");
    gridShown = true;
    snapToGrid = false;
    nudgeStep = 10.0f;
    gridSpacing = 10.0f;
    majorGridSpacing = 50.0f;
    RebuildGridDisplayList();
    previewShapes.ownsElements = false;
    currentPoint = Vector2();
    leftDrag = false;
    panning = false;
    contextButtonDown = false;
    curvePointKey = false;
    mirroredPaste = false;
    symmetricPaste = false;
    doubleClick = false;
    rubberBand = false;
    mouseDown = false;
    nudging = false;
    guideLines.clear();
    pickedPreviewIndex = -1;
    mainFrame = nullptr;
    pickedShape = nullptr;
    hoveredShape = nullptr;
    currentUndoIndex = -1;
    // The index is already -1 here, so the next AddUndo would take any leftover records for undone
    // ones and delete them all.
    if (!undoStack.empty()) stAssert(false, "Editor2D", 76);
}

void Editor2D::ReleaseResources()
{
    // A list id belongs to the context group it was made in; without a
    // current context it cannot be deleted, and goes with its context.
    if (gridList != 0 && HasCurrentGLContext()) DeleteGridList();
    gridList = 0;
    // With the id at zero and the list marked stale, the grid is compiled afresh if the editor is
    // drawn again.
    gridListStale = true;
    previewShapes.Clear(false);
    DropPreviewLiveShapes();
    ClearUndoStack();
}

// Takes ownership of the record; null is ignored. With five records and index 2, keep is 3:
// records 4 and 3 are discarded from the top, and the new one lands at position 3, which becomes
// the current index.
void Editor2D::AddUndo(UnReFunction* record)
{
    if (!record) return;
    const size_t keep = static_cast<size_t>(currentUndoIndex + 1);
    while (undoStack.size() > keep) {
        undoStack.back()->BeforeDiscard();
        delete undoStack.back();
        undoStack.pop_back();
    }
    undoStack.push_back(record);
    currentUndoIndex = static_cast<int>(undoStack.size()) - 1;
}

// Forgets what points at shapes or describes a running gesture. The undo records, the camera, the
// grid settings and the transform box with its pivots are left alone.
void Editor2D::ResetEditState()
{
    pickedShape = nullptr;
    hoveredShape = nullptr;
    rubberBand = false;
    mouseDown = false;
    nudging = false;
    drawnPoints.clear();
    previewShapes.Clear(false);
    DropPreviewLiveShapes();
    guideLines.clear();
    drawnPointKinds.clear();
    curvePointKey = false;
}

void Editor2D::ClearUndoStack()
{
    // Reset before the early return, so that the index is -1 even when the list was already empty.
    currentUndoIndex = -1;
    if (undoStack.empty()) return;
    const ListedItemsHold listed(*this);
    for (UnReFunction* r : undoStack) delete r;
    undoStack.clear();
}

void Editor2D::DumpUndoStack(FILE* file) const
{
    std::fprintf(file, "stack size: %d, curStackPos: %d\n", static_cast<int>(undoStack.size()),
                 currentUndoIndex);
    for (size_t i = 0; i < undoStack.size(); ++i) {
        std::fprintf(file, "[%d] ", static_cast<int>(i));
        undoStack[i]->Dump(file);
    }
}

// Deletes the records whose side equals avatarSide and closes the gaps in place. The two indices
// passed in point into the same list, so they have to be corrected together with the current one.
void Editor2D::DeleteUndoRecordsWhere(bool avatarSide, int& lastSyncIndex, int& savedIndex)
{
    if (undoStack.empty()) return;
    const ListedItemsHold listed(*this);
    // One pass: survivors slide down; every index at or above a removed
    // position (counted after the earlier removals) drops by one.
    size_t kept = 0;
    for (size_t i = 0; i < undoStack.size(); ++i) {
        UnReFunction* record = undoStack[i];
        const bool isAvatar = dynamic_cast<UnReFunctionAvatar*>(record) != nullptr;
        if (isAvatar != avatarSide) {
            undoStack[kept++] = record;
            continue;
        }
        delete record;
        const int position = static_cast<int>(kept);
        // Example with records P, A, P, A, the A ones being deleted, and an index of 3: the first
        // removal is at position 1 and gives 2, the second at position 2 gives 1, which is the
        // last surviving P. An index on a deleted record thus moves to the survivor before it, and
        // -1 never changes.
        for (int* index : {&currentUndoIndex, &lastSyncIndex, &savedIndex})
            if (*index >= position) --*index;
    }
    undoStack.resize(kept);
}

void Editor2D::DeleteNonAvatarUndoRecords(int& lastSyncIndex, int& savedIndex)
{
    DeleteUndoRecordsWhere(false, lastSyncIndex, savedIndex);
}

void Editor2D::DeleteAvatarUndoRecords(int& lastSyncIndex, int& savedIndex)
{
    DeleteUndoRecordsWhere(true, lastSyncIndex, savedIndex);
}

namespace {

// With geometryOnly, a record of level 5 is skipped and one of level 6 is replayed. Null records
// and sync-start markers are skipped in either case.
bool ReplaysInRange(UnReFunction* record, bool geometryOnly)
{
    constexpr int kHighestNonGeometryLevel = 5;
    if (!record || record->IsSyncStart()) return false;
    return !geometryOnly || record->GetUpdateLevel() > kHighestNonGeometryLevel;
}

} // namespace

// Runs from the newest record to the oldest, since each one expects the state that stood right
// after it was applied. Bounds outside the list are cut to it, so an empty list does nothing.
void Editor2D::UndoRange(int from, int to, bool geometryOnly)
{
    const int last = static_cast<int>(undoStack.size()) - 1;
    for (int i = std::min(from, last); i >= to && i >= 0; --i)
        if (UnReFunction* record = undoStack[static_cast<size_t>(i)];
            ReplaysInRange(record, geometryOnly))
            record->Undo(this);
}

// Runs oldest first, the reverse of UndoRange, so that each record finds the results of those
// before it.
void Editor2D::RedoRange(int from, int to, bool geometryOnly)
{
    const int last = static_cast<int>(undoStack.size()) - 1;
    for (int i = std::max(from, 0); i <= to && i <= last; ++i)
        if (UnReFunction* record = undoStack[static_cast<size_t>(i)];
            ReplaysInRange(record, geometryOnly))
            record->Redo(this);
}

int Editor2D::GetHoveredHandleKind() const
{
    return BoundingRectangle::ModeOfHandle(transformBox.HoverHandle);
}

void Editor2D::RefitBoxAfterSelectionChange(const std::vector<Shape2D*>& before,
                                            const std::vector<Shape2D*>& after)
{
    BoundingRectangle boxBefore, boxAfter;
    boxBefore.FitShapes(before);
    boxAfter.FitShapes(after);
    // Two screen pixels: four half-pixels of the camera.
    const float tolerance = 4.0f * camera.GetHalfPixelSize();
    const float minMove = (boxAfter.Min - boxBefore.Min).Length();
    const float maxMove = (boxAfter.Max - boxBefore.Max).Length();
    // Small shifts keep the box and a pivot the user has placed. Written as a negated
    // greater-than, the test also treats a NaN distance as no movement.
    if (!(minMove > tolerance) && !(maxMove > tolerance)) return;
    transformBox.FitShapes(after);
    customPivot = false;
    pivot = dragPivot = transformBox.Centre();
}

// Property accessors --------------------------------------------------------------

float Editor2D::GetGridSpacingInUnit() const
{
    return ConvertLengthUnit(gridSpacing, kMillimetreUnit, Drawing().displayUnit);
}

void Editor2D::SetGridSpacingInUnit(float value)
{
    // The floor is applied after the conversion, so it is 0.1 mm whatever the display unit. An
    // entry worth 10 mm gives major lines every 50 mm; one worth 0.02 mm is raised to 0.1 mm, with
    // major lines every 0.5 mm.
    gridSpacing =
        std::max(ConvertLengthUnit(value, Drawing().displayUnit, kMillimetreUnit), kMinimumSpacing);
    majorGridSpacing = 5.0f * gridSpacing;
    RebuildGridDisplayList();
}

void Editor2D::SetGridDistanceMillimetres(float value)
{
    gridSpacing = std::max(value, kMinimumSpacing);
    majorGridSpacing = 5.0f * gridSpacing;
    RebuildGridDisplayList();
}

void Editor2D::SetNudgeStepMillimetres(float value) { nudgeStep = std::max(value, kMinimumSpacing); }

float Editor2D::GetNudgeStepInUnit() const
{
    return ConvertLengthUnit(nudgeStep, kMillimetreUnit, Drawing().displayUnit);
}

void Editor2D::SetNudgeStepInUnit(float value)
{
    nudgeStep =
        std::max(ConvertLengthUnit(value, Drawing().displayUnit, kMillimetreUnit), kMinimumSpacing);
}

// The avatar's measures are asked only when nothing in the scene tree is selected, so a selected
// element there takes precedence.
Element* Editor2D::FirstSelectedElement()
{
    std::vector<Element*> selected;
    gLibrary.root.CollectSelected(selected);
    if (!selected.empty()) return selected.front();
    std::vector<Measure*> measures;
    gLibrary.avatar.CollectSelectedMeasures(measures);
    return measures.empty() ? nullptr : measures.front();
}

void Editor2D::AppendSelectedPatterns(std::vector<Pattern*>& out)
{
    for (Pattern* p : patterns)
        if (p && p->IsSelected()) out.push_back(p);
}

// Mesh2D's "Mesh Type" setter lives beside the selection it walks, so the
// mesh stays below the editor.
void Mesh2D::SetQuadModeOfSelected(int index)
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!editor) return;
    std::vector<Pattern*> selected;
    editor->AppendSelectedPatterns(selected);
    for (Pattern* p : selected) p->quadMode = index != 0;
}

} // namespace Sartorine
