// The pattern editor's life cycle and tool modes: construction, the start
// state, the edit-state reset, ClearAll, the mode changes and Escape, the
// view fits, the sync mark and the GL state.
#include "editor/PatternEditor.h"

#include "avatar/Avatar.h"
#include "avatar/AvatarLookup.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/PatternWindowAction.h"
#include "core/frame/View2DBase.h"
#include "editor/GarmentStore.h"
#include "editor/EditorRecords.h"
#include "editor/UnReFunction.h"
#include "editor/UnReTransformTextureAndGrainLine.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "sewing/Basting.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/Piping.h"
#include "sewing/SeamLineStitchShape2DPair.h"

#include <GL/glew.h>

#include <QOpenGLContext>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace Sartorine {

namespace {

PatternEditor::ToolActionFactory gToolActionFactory = nullptr;

constexpr float kStartHalfWidth = 1500.0f; // mm
const Vector3 kStartEye(0.0f, 1000.0f, 1000.0f);

bool IsDrawingMode(int mode) { return (mode >= 0 && mode <= 4) || (mode >= 14 && mode <= 16); }
bool IsSewingMode(int mode)
{
    return mode == PatternEditor::SegmentSewingMode || mode == PatternEditor::FreeSewingMode ||
           mode == PatternEditor::EditSewingMode;
}
bool HasToolAction(int mode)
{
    return mode >= PatternEditor::SetSubLayerMode && mode <= PatternEditor::ClothLassoPinMode;
}

} // namespace

void PatternEditor::SetToolActionFactory(ToolActionFactory factory)
{
    gToolActionFactory = factory;
}

PatternEditor::PatternEditor(View2DBase* view)
{
    Initialize();
    view2D = view;
    camera.projectionMode = ProjectionOrthoKeepWidth;
    camera.halfWidth = kStartHalfWidth;
    const int width = camera.viewport[2] > 0 ? camera.viewport[2] : 1;
    camera.halfHeight = float(camera.viewport[3]) * kStartHalfWidth / float(width);
    camera.SetEyePosition(kStartEye);
    SetupGLState();
}

PatternEditor::~PatternEditor() { ReleaseResources(); }

OuterLineStitchShape2D& PatternEditor::StitchTemplate()
{
    if (!stitchTemplate) stitchTemplate = std::make_unique<OuterLineStitchShape2D>();
    return *stitchTemplate;
}

SeamLineStitchShape2DPair& PatternEditor::SeamStitchTemplate()
{
    if (!seamStitchTemplate) seamStitchTemplate = std::make_unique<SeamLineStitchShape2DPair>();
    return *seamStitchTemplate;
}

void PatternEditor::Initialize()
{
    Editor2D::Initialize();
    view2D = nullptr;
    name = QStringLiteral("2D Pattern Design");
    kind = KindPatternEditor;
    show2DSeamLines = true;
    showLineLengths = showSeamLineLengths = showStitchLines = false;
    lockOption = false;
    displayFlags = kInitialDisplayFlags;
    avatarList = 0;
    pasteOffset = Vector2();
    showPatternNames = false;
    showDummyShapes = true;
    showSeamAllowances = false;
    showMemos = true;
    copiedPatterns.ownsElements = copiedShapes.ownsElements = true;
    copiedSeamLinePairs.ownsElements = copiedPrintTextures.ownsElements = true;
    previewPatterns.ownsElements = pendingSeamLinePairs.ownsElements = true;
    textureGizmo.Initialize(this);
    textureGizmo.Visible = true;
    referenceGizmo.Initialize(this);
    snapping = true;
    ResetSnapState();
    // New templates: made at their first use.
    stitchTemplate.reset();
    seamStitchTemplate.reset();
    delete action;
    action = nullptr;
    lastSyncUndoIndex = savedUndoIndex = -1;
    rememberedMode = EditPatternMode;
    // Its edit-state reset makes the working thick line and clears the seam
    // stitch state.
    ClearAll();
}

void PatternEditor::ReleaseResources()
{
    Editor2D::ReleaseResources();
    ReleaseGarmentLibraries();
    if (avatarList != 0 && QOpenGLContext::currentContext()) glDeleteLists(avatarList, 1);
    avatarList = 0;
    previewShapes.Clear(false);
    DropPreviewLiveShapes();
    pendingSeamLinePairs.Clear(true);
    spareSeamLinePair.reset();
    // The clipboard and preview lists keep their own ownership: emptied here
    // without deleting, their copies go with the lists.
    segmentSets.Clear(true);
    stitchTemplate.reset();
    seamStitchTemplate.reset();
    workingThickLine.reset();
    delete action;
    action = nullptr;
    delete placementAction;
    placementAction = nullptr;
}

void PatternEditor::ResetPlacementOnFabricAction()
{
    delete placementAction;
    placementAction = new PlacementOnFabricAction(this);
}

void PatternEditor::AddSelectionStep(const std::vector<SelectionSnapshot>& before,
                                     const std::vector<SelectionSnapshot>& after)
{
    if (EditorRecords().selection) AddUndo(EditorRecords().selection(this, before, after));
}

void PatternEditor::AddTextureTransformStep(std::vector<FabricShape2D*> shapes,
                                            std::vector<Vector2> offsets,
                                            std::vector<Vector2> sizes, std::vector<float> angles,
                                            std::vector<int> faces)
{
    AddUndo(new UnReTransformTextureAndGrainLine(this, std::move(shapes), std::move(offsets),
                                                 std::move(sizes), std::move(angles),
                                                 std::move(faces)));
}

GarmentStore* PatternEditor::OwnStore()
{
    GarmentStore* store = DocumentStore();
    return store && store->DocumentEditor() == this ? store : nullptr;
}

void PatternEditor::ResetEditState()
{
    Editor2D::ResetEditState();
    if (placementAction) {
        placementAction->DropGesture();
        // An undo or redo may have moved the selected pieces on the fabric.
        placementAction->FitSelectionBox();
    }
    seamLinePairs.pickedPair = nullptr;
    seamLinePairs.pickedLine = nullptr;
    sewingClicks = 0;
    seamDragStart = 0.0f;
    seamStitchStep = 0;
    seamStitchPairs[0] = seamStitchPairs[1] = nullptr;
    seamStitchLines[0] = seamStitchLines[1] = nullptr;
    pendingSeamLinePairs.Clear(true);
    DropRegions(workingSeamLine);
    workingSeamLine.SetWithColor(nullptr, Vector3(), nullptr, nullptr, 0.0f, 0.0f, true);
    workingSeamLine.ReleaseSewingStyle();
    NewWorkingThickLine();
    topstitchStarted = false;
    directionDecided = false;
    sewingLine = nullptr;
    ClearPreviewCopies();
    for (Pattern* p : patterns) {
        if (!p) continue;
        p->ClearPointAndLineMarks();
        // The insert places a length dialog left on the lines.
        p->PendingInsertPositions.clear();
        for (Shape2D* inner : p->innerShapes)
            if (inner) inner->PendingInsertPositions.clear();
    }
    if (pivotDragged) {
        pivot = dragPivot = savedPivot;
        pivotDragged = false;
    }
    // The grid's arrays serve the next gesture's press.
    ResetSnapState(true);
}

namespace {

// Takes out of list what own also holds.
template <class T> void DropShared(std::vector<T*>& list, const std::vector<T*>& own)
{
    if (list.empty() || own.empty()) return;
    const std::unordered_set<const T*> owned(own.begin(), own.end());
    list.erase(std::remove_if(list.begin(), list.end(), [&owned](T* item) { return owned.count(item) > 0; }),
               list.end());
}

} // namespace

void PatternEditor::ReleaseGarmentLibraries()
{
    GarmentStore* store = OwnStore();
    // The snapshot may share the garment's pipings, bastings and polylines,
    // which the garment deletes itself; the rest are the snapshot's own.
    DropShared(spareGarment.pipings, pipings);
    DropShared(spareGarment.bastings, bastings);
    DropShared(spareGarment.basePolylines, basePolylines);
    spareGarment.subLayers.clear();
    // An empty container has nothing to release; Clear would still purge
    // the store.
    if (!spareGarment.patterns.empty() || !spareGarment.seamLinePairs.empty() ||
        !spareGarment.pipings.empty() || !spareGarment.bastings.empty() ||
        !spareGarment.basePolylines.empty())
        spareGarment.Clear();
    const bool hadFabrics = !garmentFabrics.empty();
    for (Fabric* f : garmentFabrics)
        if (f) f->MinusRefer();
    garmentFabrics.Clear(false);
    if (hadFabrics && store) store->DeleteUnreferencedFabrics();
    const bool hadStyles = !garmentSewingStyles.empty();
    for (SewingStyleProperty* s : garmentSewingStyles)
        if (s) s->MinusRefer();
    garmentSewingStyles.Clear(false);
    if (hadStyles && store) store->DeleteUnreferencedSewingStyles();
}

void PatternEditor::DropRegions(ThickParametricLine& line)
{
    line.CurrentRegions.Clear(true);
    line.RetiredRegions.Clear(true);
}

void PatternEditor::NewWorkingThickLine()
{
    workingThickLine = std::make_unique<ThickParametricLine>();
    workingThickLine->ReleaseSewingStyle();
}

void PatternEditor::ReleaseWorkLines()
{
    workingSeamLine.ReleaseSewingStyle();
    DropRegions(workingSeamLine);
    if (workingThickLine) {
        workingThickLine->ReleaseSewingStyle();
        DropRegions(*workingThickLine);
    }
    // Free sewing's scratch sides keep the style of their last gesture.
    freeSideScratch.ReleaseSewingStyle();
    joinedSide.ReleaseSewingStyle();
    if (mainFrame) mainFrame->RebuildSewingStyleList();
    workingSeamLine.Reset();
    workingSeamLine.ReleaseSewingStyle();
    if (workingThickLine) {
        workingThickLine->InitDefaults();
        workingThickLine->ReleaseSewingStyle();
    }
}

void PatternEditor::ClearAll()
{
    {
        // The records and the spare garment release the garment's patterns
        // and pairs; held here, none is freed while the lists below still
        // name it.
        const ListedItemsHold listed(*this);
        DeleteNonAvatarUndoRecords(lastSyncUndoIndex, savedUndoIndex);
        ReleaseGarmentLibraries();
        // Patterns and pairs belong to the store: emptied, not deleted; the
        // purge below takes what nobody references. The pipings, bastings
        // and base polylines are the garment's own, which no record frees
        // while the garment lists them.
        for (Piping* p : pipings) delete p;
        for (Basting* b : bastings) delete b;
        for (ParametricBasePolyline* p : basePolylines) delete p;
        children.Clear(false);
        ClothItems::Reset(false);
    }
    copiedPrintTextures.Clear(true);
    segmentSets.Clear(true);
    dummyShapes.Clear(true);
    syncFlag = false;
    seamCounter = 0;
    copiedPatterns.Clear(true);
    copiedShapes.Clear(true);
    copiedSeamLinePairs.Clear(true);
    copiedSubLayers.clear();
    editorSetting = 0;
    editorFileValue = 0;
    ResetEditState();
    if (toolMode != EditPatternMode) {
        delete action;
        action = nullptr;
        ResetEditState();
        toolMode = EditPatternMode;
        if (mainFrame) mainFrame->ShowFabricTab();
        ApplyModeDisplay(EditPatternMode);
    }
    // The seams show as at the start, whatever tool the last garment was
    // left in: a garment opened after sewing draws them as it does in a
    // fresh window.
    show2DSeamLines = true;
    showStitchLines = false;
    if (GarmentStore* store = OwnStore()) {
        store->DetachCurrentCloth();
        ReleaseWorkLines();
        store->DeleteUnreferencedElements();
        // The emptied garment's fabrics leave the list with it (the next one
        // brings its own); a reader holds those it read until it takes them.
        store->DeleteFabricsOfEmptiedGarment();
    } else {
        ReleaseWorkLines();
    }
    if (mainFrame) mainFrame->RefreshPlacementTabs(false);
}

void PatternEditor::ApplyModeDisplay(int mode)
{
    if (IsDrawingMode(mode)) {
        displayFlags |= ToolFlagA | ToolFlagB;
    } else if (mode == EditTextureMode || mode == EditGrainLineMode) {
        displayFlags &= ~(ToolFlagA | ToolFlagB);
    } else {
        displayFlags &= ~ToolFlagB;
        displayFlags |= ToolFlagA;
    }
    if (mode == EditGrainLineMode) displayFlags |= ShowGrainLine;
}

void PatternEditor::SetToolMode(int mode)
{
    if (mode == toolMode) return;
    delete action;
    action = nullptr;
    if (mode == PasteMode) rememberedMode = toolMode;
    ResetEditState();
    toolMode = mode;
    const bool sewing = IsSewingMode(mode);
    // The topstitch modes show what they make and edit, and the seams.
    show2DSeamLines = showStitchLines = sewing || (mode >= SegmentTopstitchMode && mode <= 31);
    if (HasToolAction(mode) && gToolActionFactory) action = gToolActionFactory(*this, mode);
    if (mainFrame) {
        if (sewing)
            mainFrame->ShowSewingStyleTab();
        else
            mainFrame->ShowFabricTab();
    }
    ApplyModeDisplay(mode);
}

bool PatternEditor::CancelCurrentTool()
{
    if (toolMode == SetSubLayerMode) {
        if (action) action->Cancel();
    } else if (toolMode == PasteMode) {
        SetToolMode(rememberedMode);
    } else {
        ResetEditState();
    }
    View2DBase* view = mainFrame ? mainFrame->GetView2D() : nullptr;
    if (!view) return false;
    view->RequestRedraw();
    return true;
}

void PatternEditor::SetSnapping(bool on)
{
    snapping = on;
    if (on && pickedShape && staticEdges.empty()) BuildSnapGrid(OwningPattern(pickedShape), false);
}

void PatternEditor::SetShowDummyShapes(bool on)
{
    showDummyShapes = on;
    if (on)
        displayFlags |= ShowDummyShapesA | ShowDummyShapesB;
    else
        displayFlags &= ~(ShowDummyShapesA | ShowDummyShapesB);
}

void PatternEditor::SnapOffset(Shape2D* shape, const Vector2& point, Vector2& offset)
{
    Pattern* pattern = OwningPattern(shape);
    if (snapping && pattern) offset = offset + SnapPointOffset(pattern, point);
}

void PatternEditor::FitShapesInView(const std::vector<Shape2D*>& shapes)
{
    BoundingRectangle box;
    box.FitShapes(shapes);
    if (box.IsEmpty()) return;
    FitBoxInView(box.Min, box.Max, kFitMargin);
}

void PatternEditor::FitAvatarInView()
{
    Avatar* avatar = CurrentAvatar();
    Vector3 low, high;
    if (!avatar || !avatar->root || !avatar->GetBoundingBox(low, high)) return;
    if (!std::isfinite(low.x) || !std::isfinite(low.y) || !std::isfinite(high.x) ||
        !std::isfinite(high.y))
        return;
    // A margin of its size: a body read in too small a unit is a few
    // millimetres tall and must still fill the window.
    const float span = std::max(high.x - low.x, high.y - low.y);
    FitBoxInView(Vector2(low.x, low.y), Vector2(high.x, high.y),
                 span > 0.0f ? 0.05f * span : kFitMargin);
    RequestView2DRedraw();
}

void PatternEditor::FitBoxInView(const Vector2& low, const Vector2& high, float margin)
{
    const Vector2 centre((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f);
    camera.SetEyePosition(Vector3(centre.x, centre.y, 0.0f));
    const float spanX = high.x - low.x;
    const float spanY = high.y - low.y;
    // The window's own shape where it has been drawn: the frame keeps the
    // width and takes the height from it.
    const int* v = camera.viewport;
    const float aspect = v[2] > 0 && v[3] > 0       ? float(v[3]) / float(v[2])
                         : camera.halfWidth > 0.0f ? camera.halfHeight / camera.halfWidth
                                                   : 1.0f;
    // A zero-width box counts as taller than any aspect only when it has
    // height; a point gives the bare margin.
    const bool taller = spanX > 0.0f ? spanY / spanX > aspect : spanY > 0.0f;
    camera.halfWidth = taller ? spanY / 2.0f / aspect + margin : spanX / 2.0f + margin;
    camera.halfHeight = aspect * camera.halfWidth;
}

void PatternEditor::FitAllInView()
{
    std::vector<Shape2D*> shapes(patterns.begin(), patterns.end());
    FitShapesInView(shapes);
}

bool PatternEditor::FitSelectionInView()
{
    std::vector<Element*> selected;
    CollectSelected(selected);
    std::vector<Shape2D*> shapes;
    for (Element* e : selected)
        if (auto* s = dynamic_cast<Shape2D*>(e)) shapes.push_back(s);
    FitShapesInView(shapes);
    return !shapes.empty();
}

void PatternEditor::MarkSynchronised()
{
    lastSyncUndoIndex = currentUndoIndex;
    for (Pattern* p : patterns) {
        if (!p) continue;
        p->UpdateLevel = 0;
        for (Shape2D* s : p->innerShapes)
            if (s) s->UpdateLevel = 0;
        if (p->printTextures)
            for (PrintTexture* t : *p->printTextures)
                if (t) t->UpdateLevel = 0;
    }
}

void PatternEditor::NotifyMainWindow(const std::vector<QString>& sizeNames)
{
    if (!mainFrame) return;
    QStringList names;
    for (const QString& n : sizeNames) names << n;
    mainFrame->SetSizeList(names);
}

} // namespace Sartorine
