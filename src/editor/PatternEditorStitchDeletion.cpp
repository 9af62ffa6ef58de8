// PatternEditor: the stitch-line deletions of the pattern window's menus.
// Each is one step that keeps the lists it worked on, recorded also when
// they held nothing, so that the menu's two deletions are always two steps.
#include "editor/PatternEditor.h"

#include "core/SelectionSnapshot.h"
#include "editor/GarmentStore.h"
#include "editor/UnReDeleteStitch.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Sartorine {

namespace {

// Appends nothing when there is no document store, so callers pass a fresh vector and an empty
// result then stands for no recorded selection.
void TakeSelectionForStitchDeletion(std::vector<SelectionSnapshot>& out)
{
    if (GarmentStore* store = DocumentStore()) store->CollectSelection(out);
}

// Copies the list's pointers, not the stitches they point to, so the snapshot shares its entries
// with the live list and keeps their order. Later erasing from the live list leaves the snapshot
// as it was.
template <class List> List SnapshotOfStitchList(const List& live)
{
    List copy(false);
    copy.elements = live.elements;
    return copy;
}

// As the Delete key reads them: a stitch pair by its element flag.
bool IsStitchEntrySelected(ParametricLine* line) { return line && line->IsSelected(); }
// The overload is chosen by the list's entry type, so one drop template serves outer-line
// stitches, thick lines and stitch pairs. Null counts as unselected in both overloads.
bool IsStitchEntrySelected(const SeamLineStitchShape2DPair* pair) { return pair && pair->Element::selected; }

// Keeps the unselected entries in their order.
template <class List> void DropSelectedStitchEntries(List& live)
{
    auto& v = live.elements;
    // Erases pointers only and destroys no stitch, which the snapshot still refers to. Null
    // entries stay: from a, b (selected), null, c the list becomes a, null, c.
    v.erase(std::remove_if(v.begin(), v.end(), [](auto* item) { return IsStitchEntrySelected(item); }),
            v.end());
}

} // namespace

// Pairs come out in the order of seamLinePairs. One with both lines on the shape is listed once,
// since a single test covers both sides; a null shape gives an empty list.
void PatternEditor::CollectPairsOnShape(const Shape2D* shape, std::vector<SeamLinePair*>& out)
{
    out.clear();
    if (!shape) return;
    for (SeamLinePair* pair : seamLinePairs)
        if (pair && (pair->firstLine.OwnerShape == shape || pair->secondLine.OwnerShape == shape))
            out.push_back(pair);
}

namespace {

// The current shape's outer-line stitches and those of the pairs lying on
// it, kept for the record; `drop` then works on the live lists.
template <class Drop>
void DeleteStitchesOfCurrentShape(PatternEditor& editor, Drop drop,
                                  std::vector<SelectionSnapshot> before)
{
    // Must not be null: it is dereferenced below unchecked, so both callers test pickedShape
    // first.
    Shape2D* shape = editor.pickedShape;
    std::vector<Shape2D*> shapes{shape};
    std::vector<OuterLineStitchShape2DList> stitches;
    stitches.push_back(SnapshotOfStitchList(shape->OuterLineStitches));
    std::vector<SeamLinePair*> pairs;
    editor.CollectPairsOnShape(shape, pairs);
    std::vector<SeamLineStitchShape2DPairList> stitchPairs;
    stitchPairs.reserve(pairs.size());
    // One snapshot per pair in the same order, so stitchPairs[i] belongs to pairs[i]. All
    // snapshots must precede the drops below, or the record would hold the already shortened
    // lists.
    for (SeamLinePair* pair : pairs) stitchPairs.push_back(SnapshotOfStitchList(pair->stitchPairs));
    drop(shape->OuterLineStitches);
    // A pair's stitches are shared by its two lines, so a pair joining this shape to another loses
    // them on both.
    for (SeamLinePair* pair : pairs) drop(pair->stitchPairs);
    std::vector<SelectionSnapshot> after;
    TakeSelectionForStitchDeletion(after);
    editor.AddUndo(new UnReDeleteStitch(&editor, std::move(shapes), std::move(stitches), std::move(pairs),
                                        std::move(stitchPairs), std::move(before), std::move(after)));
}

} // namespace

void PatternEditor::DeleteShapeStitches()
{
    if (!pickedShape) return;
    std::vector<SelectionSnapshot> before;
    // The selection has to be read before the drop, while the stitches are still in their lists.
    TakeSelectionForStitchDeletion(before);
    DeleteStitchesOfCurrentShape(*this, [](auto& list) { list.elements.clear(); }, std::move(before));
}

void PatternEditor::DeleteSelectedStitches()
{
    std::vector<SelectionSnapshot> before;
    TakeSelectionForStitchDeletion(before);
    // A current shape limits the deletion to itself and its pairs, even if stitches elsewhere are
    // selected.
    if (pickedShape) {
        DeleteStitchesOfCurrentShape(*this, [](auto& list) { DropSelectedStitchEntries(list); },
                                     std::move(before));
        // The selection in before has been moved away by now, so control must not run on to the
        // code below.
        return;
    }
    std::vector<Shape2D*> shapes;
    std::vector<OuterLineStitchShape2DList> stitches;
    std::vector<SeamLinePair*> pairs;
    std::vector<SeamLineStitchShape2DPairList> stitchPairs;
    RemoveSelectedStitches(shapes, stitches, pairs, stitchPairs);
    std::vector<SelectionSnapshot> after;
    TakeSelectionForStitchDeletion(after);
    AddUndo(new UnReDeleteStitch(this, std::move(shapes), std::move(stitches), std::move(pairs),
                                 std::move(stitchPairs), std::move(before), std::move(after)));
}

namespace {

// Works on the shape's ThickLines alone and touches no seam pair. It reads the selection on both
// sides of the drop itself, so callers pass only the drop.
template <class Drop>
void DeleteDecorStitchesOfCurrentShape(PatternEditor& editor, Drop drop)
{
    Shape2D* shape = editor.pickedShape;
    std::vector<Shape2D*> shapes{shape};
    std::vector<ThickParametricLineList> lines;
    lines.push_back(SnapshotOfStitchList(shape->ThickLines));
    std::vector<SelectionSnapshot> before, after;
    TakeSelectionForStitchDeletion(before);
    drop(shape->ThickLines);
    TakeSelectionForStitchDeletion(after);
    editor.AddUndo(new UnReDeleteDecorStitch(&editor, std::move(shapes), std::move(lines), std::move(before),
                                             std::move(after)));
}

} // namespace

void PatternEditor::DeleteShapeDecorStitches()
{
    if (!pickedShape) return;
    DeleteDecorStitchesOfCurrentShape(*this, [](auto& list) { list.elements.clear(); });
}

void PatternEditor::DeleteSelectedDecorStitches()
{
    if (pickedShape) {
        DeleteDecorStitchesOfCurrentShape(*this, [](auto& list) { DropSelectedStitchEntries(list); });
        return;
    }
    std::vector<SelectionSnapshot> before, after;
    TakeSelectionForStitchDeletion(before);
    std::vector<Shape2D*> shapes;
    std::vector<ThickParametricLineList> lines;
    // Without a current shape the editor-wide removal fills shapes and lines, and the step is
    // recorded whatever they hold.
    RemoveSelectedDecorStitches(shapes, lines);
    TakeSelectionForStitchDeletion(after);
    AddUndo(new UnReDeleteDecorStitch(this, std::move(shapes), std::move(lines), std::move(before),
                                      std::move(after)));
}

} // namespace Sartorine
