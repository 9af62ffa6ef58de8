// PatternEditor: the sewing-style direction and side of seams, the outline
// stitches and decorations around the selected shapes, the selection
// collectors that walk the garment, and seam taping; each change one undo
// step.
#include "editor/PatternEditor.h"

#include "editor/UnReAddOuterLineStitch.h"
#include "editor/UnReSeamTaping.h"
#include "editor/UnReSewingStyleRecords.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"

#include <utility>
#include <vector>

namespace Sartorine {

namespace {

// The stretch once around the outline from the first line's start; false
// for a shape without lines.
bool SetWholeOutline(ParametricLine& stretch, Shape2D& shape)
{
    // Both ends of the outline are checked because the stretch keeps pointers to them. A shape
    // with one line passes that line as first and last.
    if (shape.Lines.empty() || !shape.Lines[0] || !shape.Lines[shape.Lines.size() - 1]) return false;
    stretch.Set(&shape, shape.Lines[0], shape.Lines[shape.Lines.size() - 1], 0.0f, 1.0f, true);
    return true;
}

} // namespace

// ---- Sewing-style direction and side

void PatternEditor::ReverseSewingStyleDirection()
{
    std::vector<SeamLine*> changed;
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair || !pair->IsSelected()) continue;
        // The sides are judged one by one: a selected pair with just one selected side has only
        // that side reversed.
        for (SeamLine* line : {&pair->firstLine, &pair->secondLine}) {
            if (!line->IsSelected()) continue;
            // The change is made here, before the record exists; the record receives the lines
            // already inverted.
            UnReReverseSewingStyleDirection::Invert(*line);
            changed.push_back(line);
        }
    }
    // With no side changed there is no undo step.
    if (!changed.empty()) AddUndo(new UnReReverseSewingStyleDirection(this, std::move(changed)));
}

// The line picked last decides the side, 0 for the first line of its pair and 1 for the second,
// and all selected pairs then get that side.
void PatternEditor::SetSewingSideOfSelectedSeams()
{
    SeamLinePair* current = seamLinePairs.pickedPair;
    const SeamLine* line = seamLinePairs.pickedLine;
    if (!current || !line) return;
    int32_t side = 0;
    if (line == &current->firstLine)
        side = 0;
    else if (line == &current->secondLine)
        side = 1;
    else
        return;
    std::vector<SelectionSnapshot> selection;
    TakeSelectionSnapshot(selection);
    std::vector<SeamLinePair*> pairs;
    std::vector<int32_t> before, after;
    for (const SelectionSnapshot& entry : selection) {
        auto* pair = dynamic_cast<SeamLinePair*>(entry.GetElement());
        // The selection may hold other elements as well; they are passed over.
        if (!pair) continue;
        pairs.push_back(pair);
        // The old side has to be stored before ApplySide, or undo would have only the new value.
        before.push_back(pair->styleSide);
        after.push_back(side);
        UnReReverseSewingStyleForSeamLinePairList::ApplySide(*pair, side);
    }
    if (!pairs.empty())
        AddUndo(new UnReReverseSewingStyleForSeamLinePairList(this, std::move(pairs), std::move(before),
                                                              std::move(after)));
}

// ---- Outline stitches and decorations

void PatternEditor::CollectSelectedShapes(std::vector<Shape2D*>& out)
{
    std::vector<Element*> selected;
    CollectSelected(selected);
    for (Element* e : selected)
        if (auto* shape = dynamic_cast<Shape2D*>(e)) out.push_back(shape);
}

void PatternEditor::AddOuterLineStitchesToSelectedShapes()
{
    std::vector<Shape2D*> shapes;
    CollectSelectedShapes(shapes);
    AddOuterLineStitchesToShapes(shapes);
}

void PatternEditor::AddOuterLineDecorStitchesToSelectedShapes()
{
    std::vector<Shape2D*> shapes;
    CollectSelectedShapes(shapes);
    AddOuterLineDecorStitchesToShapes(shapes);
}

void PatternEditor::CreateStitchesOnSelectedShapes()
{
    std::vector<Shape2D*> shapes;
    // Collected once for both calls. The first call deselects everything and selects its new
    // stitches, so collecting again would no longer find these shapes. Each call adds its own undo
    // step.
    CollectSelectedShapes(shapes);
    AddOuterLineStitchesToShapes(shapes);
    AddOuterLineDecorStitchesToShapes(shapes);
}

void PatternEditor::AddOuterLineStitchesToShapes(const std::vector<Shape2D*>& shapes)
{
    if (shapes.empty()) return;
    std::vector<SelectionSnapshot> before, after;
    // Taken before any change, so undo can bring back the selection the user had.
    TakeSelectionSnapshot(before);
    std::vector<Shape2D*> changed;
    std::vector<OuterLineStitchShape2DList> stored, added;
    OuterLineStitchShape2D& look = StitchTemplate();
    for (Shape2D* shape : shapes) {
        if (!shape) continue;
        auto* stitch = new OuterLineStitchShape2D();
        // A shape without lines is skipped and its stitch deleted here, as nothing else holds it
        // yet.
        if (!SetWholeOutline(*stitch, *shape)) {
            delete stitch;
            continue;
        }
        stitch->StitchProperty::CopyFrom(look);
        // Needs both the stretch and the look, so it follows them.
        stitch->Regenerate();
        // The shape's list is stored before the new stitch joins it. The lists changed, stored and
        // added grow together, so entry i in each belongs to the same shape.
        stored.push_back(shape->OuterLineStitches);
        shape->OuterLineStitches.push_back(stitch);
        added.emplace_back();
        added.back().push_back(stitch);
        changed.push_back(shape);
    }
    // Returning before the deselection leaves the user's selection alone when no stitch could be
    // made.
    if (changed.empty()) return;
    DeselectEverything();
    for (OuterLineStitchShape2DList& list : added)
        for (OuterLineStitchShape2D* stitch : list) stitch->Select();
    TakeSelectionSnapshot(after);
    AddUndo(new UnReAddOuterLineStitch(this, std::move(changed), std::move(stored), std::move(added),
                                       std::move(before), std::move(after)));
}

void PatternEditor::AddOuterLineDecorStitchesToShapes(const std::vector<Shape2D*>& shapes)
{
    std::vector<std::pair<Shape2D*, ThickParametricLine*>> made;
    for (Shape2D* shape : shapes) {
        if (!shape) continue;
        // Kind 29, plain style, the library's default sewing style.
        auto* line = new ThickParametricLine();
        if (!SetWholeOutline(*line, *shape)) {
            delete line;
            continue;
        }
        // The regions are built from the stretch, so it has to be set first.
        line->BuildRegions(true, true);
        made.emplace_back(shape, line);
    }
    // An empty list is allowed: the called method returns without an undo step.
    AddThickLinesWithUndo(made);
}

// Attaches finished lines to their shapes and records them as one step. Neither pointer of an
// entry may be null, since both are used unchecked.
void PatternEditor::AddThickLinesWithUndo(const std::vector<std::pair<Shape2D*, ThickParametricLine*>>& made)
{
    if (made.empty()) return;
    std::vector<SelectionSnapshot> before, after;
    TakeSelectionSnapshot(before);
    std::vector<Shape2D*> changed;
    std::vector<ThickParametricLineList> stored, added;
    for (const auto& [shape, line] : made) {
        // Stored before the line is added, as the state that undo returns to.
        stored.push_back(shape->ThickLines);
        shape->ThickLines.push_back(line);
        added.emplace_back();
        added.back().push_back(line);
        changed.push_back(shape);
    }
    DeselectEverything();
    for (ThickParametricLineList& list : added)
        for (ThickParametricLine* line : list) line->Select();
    TakeSelectionSnapshot(after);
    AddUndo(new UnReAddOuterLineDecorStitch(this, std::move(changed), std::move(stored),
                                            std::move(added), std::move(before), std::move(after)));
}

// ---- Collectors

void PatternEditor::CollectSelected(std::vector<Element*>& out)
{
    for (DummyShape2D* shape : dummyShapes)
        if (shape) shape->CollectSelected(out);
    for (Pattern* pattern : patterns)
        if (pattern) pattern->CollectSelected(out);
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        for (DummyShape2D* shape : pattern->dummyShapes)
            if (shape) shape->CollectSelected(out);
    }
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        if (pair->IsSelected()) out.push_back(pair);
        // Stitches are tested on their own, so a selected stitch is found even if its pair is not
        // selected. The Element base is named to make clear which selection state is meant.
        for (SeamLineStitchShape2DPair* stitch : pair->stitchPairs)
            if (stitch && stitch->Element::IsSelected()) out.push_back(static_cast<Element*>(stitch));
    }
    for (Piping* piping : pipings)
        if (piping && piping->IsSelected()) out.push_back(piping);
}

// Walks only the stitches: those around patterns and their inner shapes, then those on seams.
// Unlike CollectSelected it never reports a shape or a seam.
void PatternEditor::CollectSelectedStitches(std::vector<Element*>& out)
{
    const auto stitchesOf = [&out](Shape2D* shape) {
        if (!shape) return;
        for (OuterLineStitchShape2D* stitch : shape->OuterLineStitches)
            if (stitch && stitch->IsSelected()) out.push_back(stitch);
    };
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        stitchesOf(pattern);
        for (Shape2D* inner : pattern->innerShapes) stitchesOf(inner);
    }
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        for (SeamLineStitchShape2DPair* stitch : pair->stitchPairs)
            if (stitch && stitch->Element::IsSelected()) out.push_back(static_cast<Element*>(stitch));
    }
}

// ---- Seam taping

void PatternEditor::SetSeamTaping(bool on)
{
    tapingChanges.clear();
    std::vector<SelectionSnapshot> selection;
    TakeSelectionSnapshot(selection);
    // An empty mesh for shapes that have no pattern. It is static so that the reference below
    // binds to a lasting object.
    static const std::vector<Vector2> noMesh;
    for (const SelectionSnapshot& entry : selection) {
        auto* shape = dynamic_cast<Shape2D*>(entry.GetElement());
        if (!shape) continue;
        Pattern* pattern = TapingPatternOf(*shape);
        TapingSprings* springs = CurrentTapingSprings(pattern);
        const std::vector<Vector2>& mesh = pattern ? pattern->Mesh2D::positions : noMesh;
        std::vector<Line*>* changed = nullptr;
        for (Line* line : shape->Lines) {
            // Lines already in the wanted state are skipped, so undo will not flip a line that
            // this call left alone.
            if (!line || !line->selected || line->seamTaping == on) continue;
            line->SetSeamTaping(mesh, on, springs);
            // The entry is made at the first changed line. Shapes without a change get none, which
            // is why an empty map means that there is nothing to undo.
            if (!changed) changed = &tapingChanges[shape];
            changed->push_back(line);
        }
        // Follows the loop so that the shape's lines all have their final state, and runs also
        // when none of them changed.
        PushTapingLineData(*shape, pattern, springs);
    }
    // All shapes share one step.
    if (!tapingChanges.empty()) AddUndo(new UnReSeamTaping(this, tapingChanges));
}

} // namespace Sartorine
