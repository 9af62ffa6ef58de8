// New garment items and child shapes handed to the garment as one undo step.
#include "editor/PatternEditor.h"

#include "editor/GarmentStore.h"
#include "editor/UnReShapeListRecords.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "scene/HierarchyDeposit.h"
#include "sewing/Basting.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

namespace {

// A child shape of the pattern: listed, in the tree under it, updated.
template <typename List, typename Shape>
void AdoptShape(Pattern* pattern, List& list, Shape* shape)
{
    // The shape enters the list, the tree and its owner link first, so UpdateAll runs last on a
    // shape that is already fully attached.
    list.push_back(shape);
    pattern->AddChild(shape);
    shape->owner = pattern;
    shape->UpdateAll();
}

// Gives null both when there is no twin and when the twin is not a Pattern, so callers must test
// the result.
Pattern* TwinPattern(Pattern* pattern)
{
    return dynamic_cast<Pattern*>(pattern->GetTwin());
}

} // namespace

// The box has to be fitted before Centre is read; the box's own pivot, the editor pivot and the
// drag pivot then all share that one point.
void Editor2D::RecentreTransformBox()
{
    std::vector<Shape2D*> editable;
    GetEditablePatternsWithSymmetry(editable);
    transformBox.FitShapes(editable);
    const Vector2 centre = transformBox.Centre();
    transformBox.Pivot = centre;
    pivot = dragPivot = centre;
}

void PatternEditor::AddPatternsWithUndo(const PatternList& newPatterns)
{
    // Null entries are dropped here, so the change step receives real patterns only. The libraries
    // are passed empty because this step brings only patterns.
    ClothItems additions;
    for (Pattern* p : newPatterns)
        if (p) additions.patterns.push_back(p);
    ChangePatternsWithUndo(additions, FabricLibrary(), SewingStylePropertyLibrary(), {});
}

void PatternEditor::AddPatternWithUndo(Pattern* pattern)
{
    PatternList one;
    one.push_back(pattern);
    AddPatternsWithUndo(one);
}

void PatternEditor::AddBastingWithUndo(Basting* basting)
{
    ClothItems additions;
    if (basting) additions.bastings.push_back(basting);
    ChangePatternsWithUndo(additions, FabricLibrary(), SewingStylePropertyLibrary(), {});
}

// Empties the caller's vector once the lines are handed over, so a caller that still needs the
// pointers must copy them first.
void PatternEditor::AddBasePolylinesWithUndo(std::vector<ParametricBasePolyline*>& polylines)
{
    ClothItems additions;
    for (ParametricBasePolyline* line : polylines)
        if (line) additions.basePolylines.push_back(line);
    ChangePatternsWithUndo(additions, FabricLibrary(), SewingStylePropertyLibrary(), {});
    polylines.clear();
}

bool PatternEditor::AddSeamLinePairsWithUndo(const SeamLinePairList& pairs)
{
    // The overlap test runs on a trial list of the present pairs plus the new ones. With 4 pairs
    // present and 2 passed in, it checks 6. On overlap the method returns false before the
    // editor's own list, picked pair or counter has changed.
    SeamLinePairList trial;
    trial.elements = seamLinePairs.elements;
    trial.pickedPair = seamLinePairs.pickedPair;
    trial.pickedLine = seamLinePairs.pickedLine;
    trial.elements.insert(trial.elements.end(), pairs.begin(), pairs.end());
    if (CheckSewingOverlap(trial)) return false;
    // The last new pair becomes the picked one, with its second line as the picked line. That
    // pointer leads into the pair itself, so it is valid only while the pair lives.
    if (!pairs.empty() && pairs.elements.back()) {
        seamLinePairs.pickedPair = pairs.elements.back();
        seamLinePairs.pickedLine = &pairs.elements.back()->secondLine;
    }
    seamCounter += static_cast<uint32_t>(pairs.size());
    ClothItems additions;
    for (SeamLinePair* pair : pairs)
        if (pair) additions.seamLinePairs.push_back(pair);
    ChangePatternsWithUndo(additions, FabricLibrary(), SewingStylePropertyLibrary(), {});
    return true;
}

void PatternEditor::AddInnerShapesAndSeamsWithUndo(Pattern* pattern, const Shape2DList& shapes,
                                                   const SeamLinePairList& pairs)
{
    if (!pattern) return;
    // The selection must be captured before DeselectEverything, or the undo record would hold an
    // empty selection as its earlier state.
    std::vector<SelectionSnapshot> selectionBefore;
    TakeSelectionSnapshot(selectionBefore);
    DeselectEverything();

    // touched and innerShapesBefore run in parallel: index 0 is the pattern, index 1 its twin if
    // there is one. Both lists and the hierarchy are captured before any shape is adopted.
    PatternList touched;
    std::vector<Shape2DList> innerShapesBefore;
    touched.push_back(pattern);
    innerShapesBefore.emplace_back();
    innerShapesBefore.back().elements = pattern->innerShapes.elements;
    SeamLinePairList seamPairsBefore;
    seamPairsBefore.CopyStateOf(seamLinePairs);
    seamPairsBefore.ownsElements = seamLinePairs.ownsElements;
    auto* hierarchyBefore = new HierarchyDeposit(this);

    // Slot 0 takes the shapes passed in, slot 1 the twin's copies. Three shapes with one null give
    // two entries in slot 0, and two in slot 1 if a twin exists; without a twin slot 1 stays
    // empty.
    std::vector<Shape2DList> added(2);
    for (Shape2D* s : shapes) {
        if (!s) continue;
        AdoptShape(pattern, pattern->innerShapes, s);
        s->SelectWhole();
        added[0].push_back(s);
    }
    // A mirrored pair keeps its inner shapes in step.
    if (Pattern* twin = TwinPattern(pattern)) {
        touched.push_back(twin);
        innerShapesBefore.emplace_back();
        innerShapesBefore.back().elements = twin->innerShapes.elements;
        // Walks added[0] rather than shapes, since nulls are already filtered out there.
        for (Shape2D* s : added[0]) {
            auto* copy = new Shape2D;
            copy->CopyFrom(*s, false, Vector2(), nullptr, false);
            AdoptShape(twin, twin->innerShapes, copy);
            // The source was selected before it was copied, so the copy is explicitly deselected;
            // only the shapes on the edited pattern are meant to be selected.
            copy->Deselect();
            added[1].push_back(copy);
        }
    }

    GarmentStore* store = DocumentStore();
    for (SeamLinePair* pair : pairs) {
        if (!pair) continue;
        seamLinePairs.push_back(pair);
        if (store) store->RegisterSeamLinePair(pair);
        ++pair->referenceCount;
    }
    // A separate pass, so that stitch shapes are rebuilt only once every new pair is in the list
    // and the inner shapes are in place.
    for (SeamLinePair* pair : pairs)
        if (pair) pair->RebuildStitchShapes();

    // The later state is captured after shapes, twin copies and seams are all in; anything changed
    // below this point would be absent from the undo record.
    auto* hierarchyAfter = new HierarchyDeposit(this);
    std::vector<SelectionSnapshot> selectionAfter;
    TakeSelectionSnapshot(selectionAfter);
    AddUndo(new UnReChangeInnerShapeAndSeamList(this, hierarchyBefore, hierarchyAfter, touched,
                                                std::move(innerShapesBefore), seamPairsBefore,
                                                std::move(added), pairs, std::move(selectionBefore),
                                                std::move(selectionAfter)));
    RecentreTransformBox();
}

void PatternEditor::AddInnerShapesWithUndo(Pattern* pattern, const Shape2DList& shapes)
{
    // With no pairs both seam loops do nothing, but the seam list's earlier state still goes into
    // the undo step.
    AddInnerShapesAndSeamsWithUndo(pattern, shapes, SeamLinePairList());
}

void PatternEditor::AddInnerShapeWithUndo(Pattern* pattern, Shape2D* shape)
{
    Shape2DList one;
    one.push_back(shape);
    AddInnerShapesWithUndo(pattern, one);
}

void PatternEditor::AddPrintTextureWithUndo(Pattern* pattern, PrintTexture* print)
{
    PrintTextureList one(false);
    one.push_back(print);
    AddPrintTexturesWithUndo(pattern, one);
}

void PatternEditor::AddTextureShapeWithUndo(Pattern* pattern, TextureShape* shape)
{
    if (!pattern || !shape) return;
    // Takes over the live list's ownership flag along with its pointers, which is why it has to be
    // emptied at the end.
    TextureShapeList listBefore(pattern->textureShapes.ownsElements);
    listBefore.elements = pattern->textureShapes.elements;
    auto* added = new TextureShapeList(true);
    added->push_back(shape);
    auto* hierarchyBefore = new HierarchyDeposit(this);
    AdoptShape(pattern, pattern->textureShapes, shape);
    auto* hierarchyAfter = new HierarchyDeposit(this);
    AddUndo(new UnReAddTextureShape(this, hierarchyBefore, hierarchyAfter, &pattern->textureShapes,
                                    listBefore, added));
    // These pointers also sit in the pattern's live list. Clearing them keeps the local list from
    // acting on those shapes when it goes out of scope, and must follow the building of the undo
    // step, which reads the list.
    listBefore.elements.clear();
}

void Editor2D::AddPrintTexturesWithUndo(Pattern* pattern, const PrintTextureList& prints)
{
    if (!pattern) return;
    std::vector<SelectionSnapshot> selectionBefore;
    TakeSelectionSnapshot(selectionBefore);
    DeselectEverything();

    // The list is created on first use, before the earlier state is copied, so a pattern without
    // prints records an empty list.
    if (!pattern->printTextures) pattern->printTextures = std::make_unique<PrintTextureList>(true);
    PrintTextureList& live = *pattern->printTextures;
    // Non-owning, like added below: the prints belong to the live list, and these locals must not
    // delete them on leaving scope.
    PrintTextureList printsBefore(false);
    printsBefore.elements = live.elements;
    PrintTextureList added(false);
    auto* hierarchyBefore = new HierarchyDeposit(this);
    for (PrintTexture* print : prints) {
        if (!print) continue;
        AdoptShape(pattern, live, print);
        print->Select();
        added.push_back(print);
    }

    auto* hierarchyAfter = new HierarchyDeposit(this);
    std::vector<SelectionSnapshot> selectionAfter;
    TakeSelectionSnapshot(selectionAfter);
    AddUndo(new UnReChangePrintTextureList(this, hierarchyBefore, hierarchyAfter, pattern,
                                           printsBefore, added, std::move(selectionBefore),
                                           std::move(selectionAfter)));
    // Comes last, when the new prints are adopted and selected, so the box is fitted to the
    // finished state.
    RecentreTransformBox();
}

} // namespace Sartorine
