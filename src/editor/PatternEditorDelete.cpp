// The pattern window's Delete and the commands that take garment items away
// whole (a pattern, an inner shape, tacks, base polylines, base lines), each
// as one whole-garment undo step.
#include "editor/PatternEditor.h"

#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/PatternWindowAction.h"
#include "editor/GarmentStore.h"
#include "editor/UnReAddSeamLinePair.h"
#include "editor/UnReChangePatternAndRelatedToPattern.h"
#include "editor/UnReDeleteStitch.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "pattern/seams/ThickParametricLine.h"
#include "scene/HierarchyDeposit.h"
#include "sewing/Basting.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace Sartorine {

namespace {

// The items of `before` that `after` no longer holds, in before's order.
template <typename T>
void AppendGone(std::vector<T*>& out, const std::vector<T*>& before, const std::vector<T*>& after)
{
    const std::unordered_set<T*> kept(after.begin(), after.end());
    for (T* item : before)
        if (item && !kept.count(item)) out.push_back(item);
}

template <typename List, typename T> bool OwnedBy(const List& list, const T* item)
{
    return list.ownsElements && list.Contains(item);
}

// The whole-garment state before a removal, and the step made from it once
// the removal is done.
class RemovalStep {
public:
    explicit RemovalStep(PatternEditor& editor, bool deselect = false) : editor_(editor)
    {
        store_ = DocumentStore();
        if (store_) {
            store_->CollectSelection(selectionBefore_);
            if (deselect) store_->DeselectAll();
            fabrics_.elements = store_->FabricList().elements;
            fabrics_.ownsElements = store_->FabricList().ownsElements;
            styles_.elements = store_->SewingStyleList().elements;
            styles_.ownsElements = store_->SewingStyleList().ownsElements;
            styles_.linkedLibrary = store_->SewingStyleList().linkedLibrary;
        } else if (deselect) {
            editor.DeselectRecursive();
        }
        itemsBefore_.ShallowCopy(editor);
        hierarchyBefore_ = new HierarchyDeposit(&editor);
    }
    RemovalStep(const RemovalStep&) = delete;
    RemovalStep& operator=(const RemovalStep&) = delete;
    ~RemovalStep()
    {
        delete hierarchyBefore_;
        fabrics_.ownsElements = false;
        styles_.ownsElements = false;
    }

    // The removed items are what the garment held before and holds no
    // more; the record keeps one reference of each pattern and pair, and
    // owns the shapes the snapshots took out.
    void Record(std::vector<UndoPatternAndShape> patternSnapshots,
                std::vector<ShapeGeometrySnapshot> geometrySnapshots)
    {
        editor_.AddUndo(Make(std::move(patternSnapshots), std::move(geometrySnapshots)));
    }

    // The step, not yet recorded.
    UnReChangePatternAndRelatedToPattern* Make(std::vector<UndoPatternAndShape> patternSnapshots,
                                               std::vector<ShapeGeometrySnapshot> geometrySnapshots)
    {
        ClothItems held;
        AppendGone(held.patterns.elements, itemsBefore_.patterns.elements, editor_.patterns.elements);
        AppendGone(held.seamLinePairs.elements, itemsBefore_.seamLinePairs.elements,
                   editor_.seamLinePairs.elements);
        AppendGone(held.pipings, itemsBefore_.pipings, editor_.pipings);
        AppendGone(held.bastings, itemsBefore_.bastings, editor_.bastings);
        AppendGone(held.basePolylines, itemsBefore_.basePolylines, editor_.basePolylines);
        for (Pattern* p : held.patterns) ++p->referenceCount;
        for (SeamLinePair* p : held.seamLinePairs) ++p->referenceCount;

        SymmetricPairs links;
        for (Pattern* p : held.patterns)
            if (SymmetricElement* twin = p->GetTwin()) links.emplace_back(p, twin);
        SymmetricElement::UnlinkPairs(links);

        Shape2DList shapes(false);
        DummyShape2DList dummies(false);
        PrintTextureList prints(false);
        // A pattern that owns every shape it ever had keeps owning the ones
        // taken out; the record owns the rest.
        for (const UndoPatternAndShape& s : patternSnapshots) {
            const Pattern* p = s.pattern;
            for (Shape2D* shape : s.innerShapesAfter)
                if (!p || !OwnedBy(p->ownedInnerShapes, shape)) shapes.push_back(shape);
            for (DummyShape2D* dummy : s.dummyShapesAfter)
                if (!p || !OwnedBy(p->ownedDummyShapes, dummy)) dummies.push_back(dummy);
            prints.elements.insert(prints.end(), s.printsAfter.begin(), s.printsAfter.end());
        }
        // What left the garment is selected no more: the cloth still lists a
        // removed pattern until the next sync, and the property panel and
        // the 3D view would show it as the selection. Undo selects it again.
        const auto deselect = [](const auto& taken) {
            for (auto* element : taken)
                if (element) element->Deselect();
        };
        deselect(held.patterns);
        deselect(held.seamLinePairs);
        deselect(held.pipings);
        for (const UndoPatternAndShape& s : patternSnapshots) {
            deselect(s.innerShapesAfter);
            deselect(s.dummyShapesAfter);
            deselect(s.printsAfter);
        }

        std::vector<SelectionSnapshot> selectionAfter;
        if (store_) store_->CollectSelection(selectionAfter);
        auto* hierarchyAfter = new HierarchyDeposit(&editor_);
        HierarchyDeposit* before = hierarchyBefore_;
        hierarchyBefore_ = nullptr;
        auto* record = new UnReChangePatternAndRelatedToPattern(
            &editor_, std::move(patternSnapshots), std::move(geometrySnapshots), before,
            hierarchyAfter, std::move(selectionBefore_), std::move(selectionAfter), itemsBefore_,
            held, PatternList(), fabrics_, FabricLibrary(), styles_, SewingStylePropertyLibrary(),
            {}, shapes, dummies, prints, {}, links);
        held.Reset(false);
        return record;
    }

    const std::vector<SelectionSnapshot>& SelectionBefore() const { return selectionBefore_; }

private:
    PatternEditor& editor_;
    GarmentStore* store_ = nullptr;
    std::vector<SelectionSnapshot> selectionBefore_;
    ClothItems itemsBefore_;
    HierarchyDeposit* hierarchyBefore_ = nullptr;
    FabricLibrary fabrics_;
    SewingStylePropertyLibrary styles_;
};

constexpr int kSeamTapingMode = 41;
constexpr int kPanKind = 40;
constexpr int kArrangementPointKind = 41;

bool IsDrawingMode(int mode)
{
    return mode == 0 || mode == 3 || mode == 22; // polygon, inner polygon, mode 22
}

// What one run of the garment's removal pass took out; the lists of
// patterns and pairs only name them.
struct SelectedRemoval {
    explicit SelectedRemoval(ClothItems& items)
    {
        items.RemoveSelectedItems(patterns, pairs, subLayers, patternSnapshots, shapeSnapshots);
    }
    ~SelectedRemoval()
    {
        patterns.Clear(false);
        pairs.Clear(false);
    }
    SelectedRemoval(const SelectedRemoval&) = delete;
    SelectedRemoval& operator=(const SelectedRemoval&) = delete;

    PatternList patterns{false};
    SeamLinePairList pairs;
    std::vector<SubLayer> subLayers;
    std::vector<UndoPatternAndShape> patternSnapshots;
    std::vector<ShapeGeometrySnapshot> shapeSnapshots;
};

// A pattern with notches always gets a snapshot; only one that loses an item,
// or an outline that lost points, makes the removal worth a step.
bool TakesSomething(const std::vector<UndoPatternAndShape>& patternSnapshots,
                    const std::vector<ShapeGeometrySnapshot>& shapeSnapshots)
{
    for (const UndoPatternAndShape& s : patternSnapshots)
        if (!s.innerShapesAfter.empty() || !s.printsAfter.empty() || !s.dummyShapesAfter.empty())
            return true;
    for (const ShapeGeometrySnapshot& s : shapeSnapshots)
        if (s.newLines) return true;
    return false;
}

// The list's pick no longer names a pair that left the garment.
void ForgetPickedPairs(SeamLinePairList& live, const SeamLinePairList& removed)
{
    if (live.pickedPair && removed.Contains(live.pickedPair)) {
        live.pickedPair = nullptr;
        live.pickedLine = nullptr;
    }
}

} // namespace

bool PatternEditor::DeleteSelection()
{
    // The sub-layer tool's Delete takes its selected links.
    if (toolMode == SetSubLayerMode) {
        if (action) action->OnDelete();
        return false;
    }
    // Seam taping's Delete untapes the selected lines; the lines stay.
    if (toolMode == kSeamTapingMode) {
        SetSeamTaping(false);
        return false;
    }
    if (IsDrawingMode(toolMode) && !drawnPoints.empty()) {
        drawnPoints.pop_back();
        if (!drawnPointKinds.empty()) drawnPointKinds.pop_back();
        return false;
    }

    GarmentStore* store = DocumentStore();
    // Selected fabrics go through the fabric list's own Delete.
    if (store && mainFrame) {
        std::vector<SelectionSnapshot> selection;
        store->CollectSelection(selection);
        for (const SelectionSnapshot& s : selection)
            if (dynamic_cast<Fabric*>(s.GetElement())) mainFrame->DeleteUnusedSelectedFabrics();
    }

    // The sewing tools: without a gesture the selected seams go; a Shift
    // sewing of several segments takes back its last one; any other
    // gesture is dropped.
    if (toolMode == SegmentSewingMode || toolMode == FreeSewingMode) {
        if (pendingSeamLinePairs.empty())
            DeleteSelectedSeamLinePairs();
        else if (pendingSeamLinePairs.size() >= 2 && (HeldKeyState & ViewKeyShift))
            TakeBackLastSegment();
        else
            ResetEditState();
        return false;
    }

    // The curve-point tool takes control points before anything else.
    if (toolMode == CurvePointMode && DeleteSelectedCurvePoints()) return false;

    // Selected seams go before anything else, then stitches, then thick
    // lines, each alone.
    // `take` takes them out; `make` builds the step from the selections.
    auto oneStep = [&](auto take, auto make) {
        std::vector<SelectionSnapshot> before, after;
        if (store) store->CollectSelection(before);
        take();
        if (store) store->CollectSelection(after);
        AddUndo(make(std::move(before), std::move(after)));
        return false;
    };
    if (HasSelectedSeamLinePair()) {
        DeleteSelectedSeamLinePairs();
        return false;
    }
    std::vector<Shape2D*> shapes;
    if (HasSelectedStitches()) {
        std::vector<OuterLineStitchShape2DList> stitchLists;
        std::vector<SeamLinePair*> pairs;
        std::vector<SeamLineStitchShape2DPairList> stitchPairLists;
        return oneStep([&] { RemoveSelectedStitches(shapes, stitchLists, pairs, stitchPairLists); },
                       [&](auto before, auto after) {
                           return new UnReDeleteStitch(this, std::move(shapes), std::move(stitchLists),
                                                       std::move(pairs), std::move(stitchPairLists),
                                                       std::move(before), std::move(after));
                       });
    }
    if (HasSelectedThickLines()) {
        std::vector<ThickParametricLineList> lists;
        return oneStep([&] { RemoveSelectedDecorStitches(shapes, lists); },
                       [&](auto before, auto after) {
                           return new UnReDeleteDecorStitch(this, std::move(shapes), std::move(lists),
                                                            std::move(before), std::move(after));
                       });
    }

    // A selected piping takes its strip pattern with it.
    std::vector<Piping*> pipingsGone;
    for (Piping* piping : pipings)
        if (piping && piping->IsSelected()) {
            if (piping->pattern) piping->pattern->SelectAllPointsAndLines();
            pipingsGone.push_back(piping);
        }
    RenumberChildren();

    RemovalStep step(*this);
    if (!pipingsGone.empty()) {
        const std::unordered_set<Piping*> gone(pipingsGone.begin(), pipingsGone.end());
        pipings.erase(std::remove_if(pipings.begin(), pipings.end(),
                                     [&](Piping* p) { return gone.count(p) != 0; }),
                      pipings.end());
    }
    // A removed pattern keeps its render shape: the cloth lists it, and
    // draws and picks it, until the next sync makes the cloth without it.
    SelectedRemoval removal(*this);
    const bool changed = !removal.patterns.empty() || !pipingsGone.empty() ||
                         TakesSomething(removal.patternSnapshots, removal.shapeSnapshots);
    ForgetPickedPairs(seamLinePairs, removal.pairs);
    // The placement tool's gesture must not outlive its piece.
    if (placementAction) placementAction->ForgetPatterns(removal.patterns);
    std::vector<UndoPatternAndShape>& patternSnapshots = removal.patternSnapshots;
    std::vector<ShapeGeometrySnapshot>& shapeSnapshots = removal.shapeSnapshots;
    if (!changed) {
        // Pans and arrangement points go through the object browser's Delete,
        // which records its own step; the first selected one decides.
        for (const SelectionSnapshot& s : step.SelectionBefore()) {
            const Element* e = s.GetElement();
            if (!e || (e->kind != kPanKind && e->kind != kArrangementPointKind)) continue;
            if (mainFrame) {
                if (e->kind == kPanKind)
                    mainFrame->DeleteSelectedBoundingVolume();
                else
                    mainFrame->DeleteSelectedArrangementPoint();
            }
            break;
        }
        return false;
    }
    // A shortened outline must still make a valid pattern; when one does
    // not, the check has shown why and the whole removal is taken back.
    std::unordered_set<Pattern*> shortened;
    for (const ShapeGeometrySnapshot& s : shapeSnapshots) {
        if (!s.newLines) continue;
        auto* p = dynamic_cast<Pattern*>(s.shape);
        if (!p && s.shape) p = dynamic_cast<Pattern*>(s.shape->parent);
        if (p) shortened.insert(p);
    }
    const bool valid = std::all_of(patterns.begin(), patterns.end(), [&](Pattern* p) {
        return !shortened.count(p) || p->CheckValidity(true);
    });
    if (valid) {
        step.Record(std::move(patternSnapshots), std::move(shapeSnapshots));
        return false;
    }
    std::unique_ptr<UnReChangePatternAndRelatedToPattern> takenBack(
        step.Make(std::move(patternSnapshots), std::move(shapeSnapshots)));
    takenBack->Undo(this);
    return false;
}

void PatternEditor::DeletePatternWithUndo(Pattern* pattern)
{
    if (!pattern || !patterns.Contains(pattern)) return;
    RemovalStep step(*this, true);
    auto& list = patterns.elements;
    list.erase(std::remove(list.begin(), list.end(), pattern), list.end());
    pattern->DetachFromParent();
    SeamLinePairList removedPairs;
    std::vector<SubLayer> removedSubLayers;
    ExtractIncompleteSeamLinePairs(removedPairs);
    ExtractOrphanSubLayers(removedSubLayers);
    RemoveOrphanBastings();
    RemoveOrphanBasePolylines();
    ForgetPickedPairs(seamLinePairs, removedPairs);
    removedPairs.Clear(false);
    if (placementAction) {
        PatternList gone;
        gone.push_back(pattern);
        placementAction->ForgetPatterns(gone);
    }
    step.Record({}, {});
}

void PatternEditor::DeleteInnerShapeWithUndo(Pattern* pattern, Shape2D* innerShape)
{
    if (!pattern || !innerShape || !pattern->innerShapes.Contains(innerShape)) return;
    UndoPatternAndShape snapshot(pattern);
    snapshot.innerShapesAfter.push_back(innerShape);
    RemovalStep step(*this, true);
    auto& list = pattern->innerShapes.elements;
    list.erase(std::remove(list.begin(), list.end(), innerShape), list.end());
    innerShape->DetachFromParent();
    SeamLinePairList removedPairs;
    ExtractIncompleteSeamLinePairs(removedPairs);
    ForgetPickedPairs(seamLinePairs, removedPairs);
    removedPairs.Clear(false);
    std::vector<UndoPatternAndShape> snapshots;
    snapshots.push_back(snapshot);
    step.Record(std::move(snapshots), {});
}

void PatternEditor::DeleteSelectedBastings()
{
    const bool any = std::any_of(bastings.begin(), bastings.end(),
                                 [](Basting* b) { return b && b->IsSelected(); });
    if (!any) return;
    RemovalStep step(*this);
    bastings.erase(std::remove_if(bastings.begin(), bastings.end(),
                                  [](Basting* b) { return b && b->IsSelected(); }),
                   bastings.end());
    step.Record({}, {});
}

bool PatternEditor::DeleteSelectedBasePolylines()
{
    // Nothing selected records nothing: an empty level-7 step would rebuild
    // the whole cloth at the next sync.
    const auto selected = [](ParametricBasePolyline* l) { return l && l->IsSelected(); };
    if (std::none_of(basePolylines.begin(), basePolylines.end(), selected)) return true;
    RemovalStep step(*this);
    basePolylines.erase(std::remove_if(basePolylines.begin(), basePolylines.end(), selected),
                        basePolylines.end());
    step.Record({}, {});
    return true;
}

void PatternEditor::DeleteAllBaseLines()
{
    RemovalStep step(*this, true);
    for (Pattern* p : patterns)
        if (p)
            for (DummyShape2D* dummy : p->dummyShapes)
                if (dummy) dummy->SelectAllPointsAndLines();
    SelectedRemoval removal(*this);
    if (TakesSomething(removal.patternSnapshots, {}))
        step.Record(std::move(removal.patternSnapshots), std::move(removal.shapeSnapshots));
}

namespace {

// The patterns and their inner shapes, in garment order.
template <typename Visit> void ForEachShape(PatternList& patterns, Visit visit)
{
    for (Pattern* p : patterns) {
        if (!p) continue;
        visit(p);
        for (Shape2D* s : p->innerShapes)
            if (s) visit(s);
    }
}

} // namespace

bool PatternEditor::HasSelectedStitches()
{
    bool any = false;
    ForEachShape(patterns, [&](Shape2D* s) { any = any || s->HasSelectedStitch(); });
    if (any) return true;
    std::vector<Element*> selected;
    for (SeamLinePair* pair : seamLinePairs)
        if (pair) pair->CollectSelectedStitchPairs(selected);
    return !selected.empty();
}

void PatternEditor::RemoveSelectedStitches(std::vector<Shape2D*>& shapes,
                                            std::vector<OuterLineStitchShape2DList>& stitchLists,
                                            std::vector<SeamLinePair*>& pairs,
                                            std::vector<SeamLineStitchShape2DPairList>& stitchPairLists)
{
    ForEachShape(patterns, [&](Shape2D* s) { s->ExtractSelectedStitches(shapes, stitchLists); });
    for (SeamLinePair* pair : seamLinePairs)
        if (pair) pair->RemoveSelectedStitchPairs(pairs, stitchPairLists);
}

bool PatternEditor::HasSelectedThickLines()
{
    bool any = false;
    ForEachShape(patterns, [&](Shape2D* s) { any = any || s->HasSelectedThickLine(); });
    return any;
}

void PatternEditor::RemoveSelectedDecorStitches(std::vector<Shape2D*>& shapes,
                                              std::vector<ThickParametricLineList>& thickLineLists)
{
    ForEachShape(patterns, [&](Shape2D* s) { s->ExtractSelectedThickLines(shapes, thickLineLists); });
}

Element* PatternEditor::FindById(int wanted)
{
    if (id == wanted) return this;
    for (SeamLinePair* pair : seamLinePairs)
        if (pair)
            if (Element* found = pair->FindById(wanted)) return found;
    for (Transformer* child : children)
        if (child)
            if (Element* found = child->FindById(wanted)) return found;
    return nullptr;
}

bool PatternEditor::HasSelectedSeamLinePair()
{
    for (SeamLinePair* pair : seamLinePairs)
        if (pair && pair->IsSelected()) return true;
    return false;
}

void PatternEditor::DeleteSelectedSeamLinePairs()
{
    if (!HasSelectedSeamLinePair()) return;
    GarmentStore* store = DocumentStore();
    std::vector<SelectionSnapshot> before, after;
    if (store) store->CollectSelection(before);
    SeamLinePairList pairsBefore;
    pairsBefore.CopyStateOf(seamLinePairs);
    seamLinePairs.RemoveSelected();
    seamLinePairs.pickedPair = nullptr;
    seamLinePairs.pickedLine = nullptr;
    if (store) store->CollectSelection(after);
    AddUndo(new UnReAddSeamLinePair(this, pairsBefore, std::move(before), std::move(after)));
    pairsBefore.elements.clear();
}

void PatternEditor::TakeBackLastSegment()
{
    SeamLinePairList& pending = pendingSeamLinePairs;
    const SeamLine& first = pending.elements.front()->firstLine;
    const SeamLine& last = pending.elements.back()->firstLine;
    joinedSide.Set(first.OwnerShape, first.StartLine, last.EndLine, first.StartT, last.EndT,
                   first.Forward);
    pending.DivideLineInProportion(seamLinePairs, &joinedSide, true, 0.0f);
    pending.RemoveAt(pending.size() - 1);
    sewingClicks = int(pending.size()) + 1;
    hoveredShape = nullptr;
    sewingLine = nullptr;
    if (toolMode == FreeSewingMode) drawnPoints.assign(2 * pending.size(), Vector2());
}

} // namespace Sartorine
