// The steps the pattern window's commands share: which shapes a command may
// change, the pattern behind the pick, adding garment items as one
// whole-garment undo step, the seam and thick-line refresh and the preview
// clean-up.
#include "editor/PatternEditor.h"

#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "editor/GarmentStore.h"
#include "editor/UnReChangePatternAndRelatedToPattern.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "pattern/seams/ThickParametricLine.h"
#include "scene/HierarchyDeposit.h"
#include "sewing/Basting.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>

namespace Sartorine {

namespace {

// The bit of PickShape's flags that lets a press land on the transform box's handles before any
// shape is tried.
constexpr int kBoxHandleFlag = 8;

bool IsShapeSelected(Shape2D* shape) { return shape->IsSelected() || shape->HasSelection(false); }

// Appends unless the set already holds the shape; the set keeps the repeat
// test linear in the output.
// `listed` is sorted; the lists stay short, so an insertion is cheap.
void AppendOnce(Shape2D* shape, std::vector<Shape2D*>& out, std::vector<Shape2D*>& listed)
{
    // Null is accepted because the symmetry walk passes a twin's inner shape by index without
    // testing it first.
    if (!shape) return;
    // One search gives both the answer to the repeat test and the place that keeps `listed`
    // sorted; `out` keeps the order in which shapes were found.
    const auto at = std::lower_bound(listed.begin(), listed.end(), shape);
    if (at != listed.end() && *at == shape) return;
    listed.insert(at, shape);
    out.push_back(shape);
}

} // namespace

void PatternEditor::GetEditablePatterns(std::vector<Shape2D*>& out)
{
    for (Pattern* p : patterns) {
        if (!p) continue;
        if (IsShapeSelected(p) && !p->Locked) out.push_back(p);
        // A wholly selected pattern stands for its inner shapes and prints, so they are not listed
        // beside it. If it is also locked, nothing of it is listed.
        if (p->IsEntirelySelected(true)) continue;
        for (Shape2D* s : p->innerShapes)
            if (s && IsShapeSelected(s) && !s->Locked) out.push_back(s);
        if (p->printTextures)
            for (PrintTexture* t : *p->printTextures)
                if (t && IsShapeSelected(t)) out.push_back(t);
    }
}

void PatternEditor::GetEditablePatternsWithSymmetry(std::vector<Shape2D*>& out)
{
    // Seeded with what the caller already put in `out`, so those shapes are not appended again. It
    // must be sorted before the first AppendOnce, whose binary search relies on it. The buffer is
    // a member that each call overwrites.
    std::vector<Shape2D*>& held = listedScratch;
    held.assign(out.begin(), out.end());
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    // The twins by id, sorted once so that the walk stays n log n.
    auto& byId = patternsByIdScratch;
    byId.clear();
    for (Pattern* p : patterns)
        if (p) byId.emplace_back(p->GetId(), p);
    std::sort(byId.begin(), byId.end(),
              [](const std::pair<int, Pattern*>& a, const std::pair<int, Pattern*>& b) { return a.first < b.first; });
    auto twinOf = [&byId](Pattern* p) -> Pattern* {
        if (p->twinId == 0) return nullptr;
        // The search stops at the first id not below the wanted one, which need not be equal: with
        // ids 3, 7 and 9, a twinId of 5 lands on 7 and the next line turns that into null.
        const auto it = std::lower_bound(byId.begin(), byId.end(), p->twinId,
                                         [](const std::pair<int, Pattern*>& e, int id) { return e.first < id; });
        return it == byId.end() || it->first != p->twinId ? nullptr : it->second;
    };
    for (Pattern* p : patterns) {
        if (!p) continue;
        Pattern* twin = twinOf(p);
        if (IsShapeSelected(p) && !p->Locked) {
            AppendOnce(p, out, held);
            if (twin) AppendOnce(twin, out, held);
        }
        if (p->IsEntirelySelected(true)) continue;
        // Inner shapes are paired with the twin's by index alone, which means something only when
        // the counts agree. With 3 against 2, the pattern's own selected shapes are still listed
        // but none of the twin's.
        const bool twinMatches = twin && twin->innerShapes.size() == p->innerShapes.size();
        for (size_t i = 0; i < p->innerShapes.size(); ++i) {
            Shape2D* s = p->innerShapes[i];
            if (!s || !IsShapeSelected(s) || s->Locked) continue;
            AppendOnce(s, out, held);
            if (twinMatches) AppendOnce(twin->innerShapes[i], out, held);
        }
        if (p->printTextures)
            for (PrintTexture* t : *p->printTextures)
                if (t && IsShapeSelected(t)) out.push_back(t);
    }
}

void PatternEditor::GetSelectedPatterns(std::vector<Pattern*>& out) { AppendSelectedPatterns(out); }

// Takes the state before, appends the items to the live garment, takes the state after and hands
// both to one undo record. All the before copies have to precede the first push_back, or they
// would already hold the additions. Symmetry pairs alone do not make a step.
void PatternEditor::ChangePatternsWithUndo(const ClothItems& items, const FabricLibrary& fabrics,
                                           const SewingStylePropertyLibrary& sewingStyles,
                                           const SymmetricPairs& symmetryPairs)
{
    // Nothing to add: no level-7 step that would rebuild the whole cloth.
    if (items.patterns.empty() && items.seamLinePairs.empty() && items.subLayers.empty() &&
        items.pipings.empty() && items.bastings.empty() && items.basePolylines.empty() &&
        fabrics.empty() && sewingStyles.empty())
        return;
    GarmentStore* store = DocumentStore();
    std::vector<SelectionSnapshot> selectionBefore;
    if (store) {
        // Collected ahead of the deselection, so the record holds what the user had selected;
        // afterwards the added patterns, seams, bastings and base polylines are selected in its
        // place.
        store->CollectSelection(selectionBefore);
        store->DeselectAll();
    } else {
        DeselectRecursive();
    }
    ClothItems itemsBefore;
    itemsBefore.ShallowCopy(*this);
    FabricLibrary fabricsBefore;
    SewingStylePropertyLibrary stylesBefore;
    CopyShownLists(store, fabricsBefore, stylesBefore);
    auto* hierarchyBefore = new HierarchyDeposit(this);

    for (Pattern* p : items.patterns) {
        if (!p) continue;
        patterns.push_back(p);
        if (store) store->RegisterPattern(p);
        ++p->referenceCount;
        AddChild(p);
        p->UpdateAll();
        p->SelectWhole();
    }
    // Redo links them again, undo unlinks them.
    SymmetricElement::LinkPairs(symmetryPairs);
    for (SeamLinePair* pair : items.seamLinePairs) {
        if (!pair) continue;
        pair->Select();
        seamLinePairs.push_back(pair);
        if (store) store->RegisterSeamLinePair(pair);
        ++pair->referenceCount;
    }
    // A second pass, so that every new pair is already in the garment's list and registered when
    // the first one rebuilds its stitch shapes.
    for (SeamLinePair* pair : items.seamLinePairs)
        if (pair) pair->RebuildStitchShapes();
    subLayers.insert(subLayers.end(), items.subLayers.begin(), items.subLayers.end());
    pipings.insert(pipings.end(), items.pipings.begin(), items.pipings.end());
    for (Basting* b : items.bastings) {
        if (b) b->Select();
        bastings.push_back(b);
    }
    // Added without a step of their own because the record below carries the fabrics; otherwise
    // one command would take two undos.
    if (store)
        for (Fabric* f : fabrics)
            if (f) store->AddFabricWithoutUndo(f);
    if (store) {
        SewingStylePropertyLibrary& styleList = store->SewingStyleList();
        for (SewingStyleProperty* s : sewingStyles) {
            if (!s) continue;
            // With a linked library the style enters both lists, and its place in the library is
            // counted by one more reference. Without one, only the shown list receives it and the
            // count is left alone here.
            if (styleList.linkedLibrary) {
                styleList.linkedLibrary->push_back(s);
                ++s->referenceCount;
            }
            styleList.push_back(s);
        }
    }
    for (ParametricBasePolyline* line : items.basePolylines) {
        if (line) line->Select();
        basePolylines.push_back(line);
    }

    // Taken after the last addition, as is the selection below, so that together they describe the
    // finished garment.
    auto* hierarchyAfter = new HierarchyDeposit(this);
    std::vector<SelectionSnapshot> selectionAfter;
    if (store) store->CollectSelection(selectionAfter);
    AddUndo(new UnReChangePatternAndRelatedToPattern(
        this, {}, {}, hierarchyBefore, hierarchyAfter, std::move(selectionBefore),
        std::move(selectionAfter), itemsBefore, items, PatternList(), fabricsBefore, fabrics,
        stylesBefore, sewingStyles, {}, Shape2DList(), DummyShape2DList(), PrintTextureList(false),
        symmetryPairs, {}));

    RecentreTransformBox();
}

int RefreshSeamsAndThickLines(ClothItems& items)
{
    for (SeamLinePair* pair : items.seamLinePairs)
        if (pair) pair->ApplySewingStyle();
    for (Pattern* p : items.patterns) {
        if (!p) continue;
        for (ThickParametricLine* line : p->ThickLines)
            if (line) line->BuildRegions(true, true);
    }
    // The count includes null entries, which the loop above skips.
    return static_cast<int>(items.patterns.size());
}

Piping* FindEntryForObject(ClothItems& items, Pattern* pipingPattern)
{
    for (Piping* p : items.pipings)
        if (p && static_cast<Pattern*>(p->pattern) == pipingPattern) return p;
    return nullptr;
}

void PatternEditor::SelectionChanged()
{
    View3DBase* view = mainFrame ? mainFrame->GetView3D() : nullptr;
    if (view) view->RefreshPickedPattern();
}

Transformer* PatternEditor::PickShape(const Vector2& position, float tolerance, bool clearHover,
                                      int flags, Camera* pickCamera)
{
    // Cleared on every pick, so a handle from an earlier press cannot be taken for this one.
    transformBox.PressedHandle = BoundingRectangle::NoHandle;
    if (flags & kBoxHandleFlag) {
        const std::vector<Shape2D*>& editable = TransformBoxShapes();
        if (!editable.empty()) {
            // The box draws and picks the pivot the tools moved.
            transformBox.Pivot = pivot;
            const int handle =
                transformBox.HitTestHandle(position, pickCamera ? *pickCamera : camera);
            if (handle != BoundingRectangle::NoHandle) {
                // The handle is the real result, left in the box for the caller. The returned
                // shape merely stands for the whole editable set, and the general pick is not run,
                // so a handle wins over a shape beneath it.
                transformBox.PressedHandle = handle;
                return editable.front();
            }
        }
    }
    return Transformer::PickShape(position, tolerance, clearHover, flags, pickCamera);
}

namespace {

// The hovered place of the shape lies on the line's stretch.
bool HoverOnStretch(Shape2D* shape, const ParametricLine& line)
{
    if (!shape->HoveredLine) return false;
    // A stretch can run over several lines of the outline, so the place on the hovered line is
    // first turned into a parameter along the whole line list.
    const float listParameter = shape->HoveredLine->ToListParameter(shape->HoveredParameter);
    const Vector2 world = TransformPoint2D(shape->GetWorldMatrix(), shape->HoveredPosition);
    return line.HitTestEnds(world, listParameter, 0.0f) == 3;
}

} // namespace

SeamLinePair* PatternEditor::FindSeamLinePairAtHover()
{
    if (!pickedShape) return nullptr;
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        // Either side of the seam may be the hovered one. The owner is compared first because the
        // hover data belongs to the picked shape and says nothing about a line on another. Where
        // seams overlap, the earliest in the garment's list is returned.
        for (const SeamLine* line : {&pair->firstLine, &pair->secondLine})
            if (line->OwnerShape == pickedShape && HoverOnStretch(pickedShape, *line)) return pair;
    }
    return nullptr;
}

ThickParametricLine* PatternEditor::FindThickLineAtHover()
{
    if (!pickedShape) return nullptr;
    // No owner test is needed here, since these lines come from the picked shape itself.
    for (ThickParametricLine* line : pickedShape->ThickLines)
        if (line && HoverOnStretch(pickedShape, *line)) return line;
    return nullptr;
}

void PatternEditor::UpdateSegmentPointCounts()
{
    for (Pattern* p : patterns)
        if (p) p->ComputeSegmentPointCounts();
    // Runs after the patterns have computed their own counts, which are what the sets bring into
    // agreement.
    for (SegmentSet* set : segmentSets)
        if (set) set->UnifyPointCounts();
}

// DeleteCurvePoint ends its trial on a cubic line here, whether the deletion is refused, passed on
// as a whole removal or carried out.
void PatternEditor::ClearPreviewCopies()
{
    previewShapes.Clear(false);
    DropPreviewLiveShapes();
    previewPatterns.Clear(false);
    previewSources.clear();
}

// A picked pattern or inner shape gives the pattern, but a picked print texture gives the texture
// itself, so the result must not be assumed to be a Pattern. Null means nothing is picked or no
// pattern holds the pick.
Shape2D* Editor2D::GetPatternOfSelection()
{
    if (!pickedShape) return nullptr;
    for (Pattern* p : patterns) {
        if (!p) continue;
        if (p == pickedShape || p->innerShapes.Contains(pickedShape)) return p;
        if (p->printTextures)
            for (PrintTexture* t : *p->printTextures)
                if (t == pickedShape) return t;
    }
    return nullptr;
}

} // namespace Sartorine
