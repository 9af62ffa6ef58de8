// PatternEditor: the stitch-line edit tool's pick of stitch lines and hems
// by one GL selection pass, its commit of a dragged stretch, and the summed
// lengths of a sewing in progress.
#include "editor/PatternEditor.h"

#include "editor/GarmentStore.h"
#include "editor/UnReTranslateParametricLine.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricLineForUndo.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SeamLineStitchShape2DPair.h"

#include <QOpenGLContext>

#include <algorithm>

namespace Sartorine {

namespace {

// The thick lines of one style of the pattern and its inner shapes, each
// under its own name.
void DrawThickLinesForStitchPick(Pattern& pattern, uint32_t style)
{
    auto draw = [style](Shape2D& shape) {
        for (ThickParametricLine* line : shape.ThickLines)
            if (line && line->Style == style) line->Draw(false, true);
    };
    draw(pattern);
    for (Shape2D* inner : pattern.innerShapes)
        if (inner) draw(*inner);
}

// The name of each complete hit record that lies within the buffer, in
// buffer order: records hold their name count, two depths and the names,
// the innermost last.
template <class Visit> void ForEachStitchPickName(const uint32_t* buffer, int count, Visit visit)
{
    constexpr int words = PatternEditor::kStitchPickNames;
    int at = 0;
    for (int r = 0; r < count && at + 3 <= words; ++r) {
        const int names = int(buffer[at]);
        if (names <= 0 || at + 3 + names > words) break;
        visit(buffer[at + 2 + names]);
        at += 3 + names;
    }
}

} // namespace

int PatternEditor::PickAt(int x, int y)
{
    if (!QOpenGLContext::currentContext()) return 0;
    std::fill(std::begin(stitchPickBuffer), std::end(stitchPickBuffer), 0u);
    camera.BeginSelectionPick(x, y, kStitchPickRegion, kStitchPickRegion, stitchPickBuffer);
    if (showStitchLines) {
        for (SeamLinePair* pair : seamLinePairs)
            if (pair)
                for (SeamLineStitchShape2DPair* stitch : pair->stitchPairs)
                    if (stitch) stitch->Draw2D(true, true, false);
        for (Pattern* p : patterns)
            if (p) DrawThickLinesForStitchPick(*p, ThickParametricLine::Stitch);
        for (Pattern* p : patterns)
            if (p) DrawThickLinesForStitchPick(*p, ThickParametricLine::Hem);
    }
    if (show2DSeamLines)
        for (SeamLinePair* pair : seamLinePairs) {
            if (!pair) continue;
            pair->firstLine.ThickParametricLine::Draw(false, true);
            pair->secondLine.ThickParametricLine::Draw(false, true);
        }
    const int hits = camera.EndSelectionPick();
    if (hits >= 0) return hits;
    // An overflow answers -1, yet the records that fit are in the buffer.
    int complete = 0;
    ForEachStitchPickName(stitchPickBuffer, kStitchPickNames, [&](uint32_t) { ++complete; });
    return complete;
}

bool PatternEditor::ResolvePickHits(int count, bool keepSelection)
{
    Shape2D* highlightedShape = nullptr;
    ThickParametricLine* highlighted = nullptr;
    Shape2D* plainShape = nullptr;
    ThickParametricLine* plain = nullptr;
    ForEachStitchPickName(stitchPickBuffer, count, [&](uint32_t name) {
        auto match = [&](Shape2D& shape) {
            for (ThickParametricLine* line : shape.ThickLines) {
                if (!line || uint32_t(line->GetId()) != name) continue;
                if (line->SelectedPart != 0) {
                    highlightedShape = &shape;
                    highlighted = line;
                } else {
                    plainShape = &shape;
                    plain = line;
                }
            }
        };
        for (Pattern* p : patterns) {
            if (!p) continue;
            match(*p);
            for (Shape2D* inner : p->innerShapes)
                if (inner) match(*inner);
        }
    });
    if (!keepSelection)
        if (GarmentStore* store = DocumentStore()) store->DeselectAll();
    Shape2D* shape = highlighted ? highlightedShape : plainShape;
    if (shape) {
        pickedShape = shape;
        shape->HoveredThickLine = highlighted ? highlighted : plain;
    }
    return (pickedShape && pickedShape->HoveredThickLine) || plain;
}

bool PatternEditor::CommitPickedLineMove(const Vector2& offset)
{
    // A release without a drag (a click) has no preview: nothing to commit.
    if (!stitchDragging) return false;
    ThickParametricLine* line = pickedShape ? pickedShape->HoveredThickLine : nullptr;
    if (!line || (offset.x == 0.0f && offset.y == 0.0f)) return false;
    const ParametricLine& preview = stitchDragPreview;
    // The undo step keeps the ends only: a stretch moved to another shape or
    // turned round could not be put back.
    if (!preview.OwnerShape || preview.OwnerShape != line->OwnerShape || preview.Forward != line->Forward)
        return false;
    const ParametricLineForUndo kept(line);
    line->StartLine = preview.StartLine;
    line->EndLine = preview.EndLine;
    line->StartT = preview.StartT;
    line->EndT = preview.EndT;
    line->NormalizeEnds();
    AddUndo(new UnReTranslateParametricLine(this, nullptr, kept));
    return true;
}

float PatternEditor::SumPendingSeamLengths(bool firstSide) const
{
    float sum = 0.0f;
    for (const SeamLinePair* pair : pendingSeamLinePairs) {
        if (!pair) continue;
        const SeamLine& side = firstSide ? pair->firstLine : pair->secondLine;
        // The length counts a whole closed outline whole.
        if (side.IsValid()) sum += side.GetLength();
    }
    return sum;
}

} // namespace Sartorine
