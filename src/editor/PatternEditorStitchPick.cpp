// PatternEditor: the stitch-line edit tool's pick of stitch lines and hems
// by one GL selection pass, its commit of a dragged stretch, and the summed
// lengths of a sewing in progress.
#include "editor/PatternEditor.h"

#include "core/Matrix3.h"
#include "core/ViewControlSettings.h"
#include "editor/GarmentStore.h"
#include "pattern/curves/Line.h"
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

namespace {

// The list parameter of the shape's outline point nearest to a world point;
// -1 without an outline.
float OutlineParameterForStitchDrag(Shape2D& shape, const Vector2& world)
{
    const Vector2 local = TransformPoint2D(shape.GetInverseWorldMatrix(), world);
    Vector2 nearest;
    float t = 0.0f;
    const Line* line = shape.Lines.FindNearestLine(local, nearest, t);
    return line ? line->ToListParameter(t) : -1.0f;
}

} // namespace

void PatternEditor::PressStitchEdit()
{
    stitchDragging = false;
    ThickParametricLine* before = pickedShape ? pickedShape->HoveredThickLine : nullptr;
    const Vector2 window = camera.WorldToWindow(Vector3(pressPoint.x, pressPoint.y, 0.0f));
    const int hits = PickAt(int(window.x), int(window.y));
    const bool keep = (HeldKeyState & ViewKeyShift) != 0;
    ThickParametricLine* picked = nullptr;
    if (hits > 0 && ResolvePickHits(hits, keep) && pickedShape) picked = pickedShape->HoveredThickLine;
    if (!picked) {
        if (!keep)
            if (GarmentStore* store = DocumentStore()) store->DeselectAll();
        if (pickedShape) pickedShape->HoveredThickLine = nullptr;
        pickedShape = nullptr;
    }
    if (before && before != picked) before->SelectedPart = 0;
    if (!picked) return;
    picked->SelectedPart = 3;
    stitchPressParameter = OutlineParameterForStitchDrag(*pickedShape, pressPoint);
}

bool PatternEditor::MoveStitchEdit(bool buttonDown)
{
    ThickParametricLine* line = pickedShape ? pickedShape->HoveredThickLine : nullptr;
    if (!buttonDown || !line || !line->OwnerShape || stitchPressParameter < 0.0f) return false;
    const float now = OutlineParameterForStitchDrag(*line->OwnerShape, currentPoint);
    if (now < 0.0f) return false;
    float along = now - stitchPressParameter;
    // Round a closed outline the shorter way.
    if (line->OwnerShape->Lines.IsClosed()) {
        if (along > 0.5f) along -= 1.0f;
        if (along < -0.5f) along += 1.0f;
    }
    stitchDragPreview.Reposition(line->OwnerShape, line->StartLine, line->EndLine, line->StartT, line->EndT,
                                 line->Forward);
    stitchDragPreview.WholeLoop = line->WholeLoop;
    stitchDragPreview.MoveEnds(true, true, along);
    stitchDragging = true;
    return true;
}

void PatternEditor::ReleaseStitchEdit(const Vector2& drag)
{
    CommitPickedLineMove(drag);
    stitchDragging = false;
    stitchPressParameter = -1.0f;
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
