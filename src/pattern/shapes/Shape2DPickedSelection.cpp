// Selecting what a pick of the 2D editors found on a shape, and the
// selection snapshots that carry the selected points and lines.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "scene/DrawContext.h"
#include "sewing/OuterLineStitchShape2D.h"

namespace Sartorine {

namespace {

constexpr int kPatternEditMode = 7;
constexpr int kTransformMode = 19;

// Some inner shape of the edited garment is locked.
bool HasLockedInnerShape()
{
    EditingState* editor = Editing();
    if (!editor) return false;
    for (Pattern* pattern : editor->EditedPatterns()) {
        if (!pattern) continue;
        for (Shape2D* inner : pattern->innerShapes)
            if (inner && inner->Locked) return true;
    }
    return false;
}

// In the two modes named above children follow the pick regardless of locks. In any other mode one
// locked inner shape, in whichever edited pattern, holds back the children of every picked shape.
bool ChildrenStayUnpicked()
{
    EditingState* editor = Editing();
    if (!editor) return false;
    const int mode = editor->EditingToolMode();
    return mode != kPatternEditMode && mode != kTransformMode && HasLockedInnerShape();
}

// The callback is optional; without it only the given shape loses its selection.
void DeselectDocument(Shape2D& fallback)
{
    if (Drawing().deselectAll)
        Drawing().deselectAll();
    else
        fallback.Deselect();
}

// Bits are matched to points and lines by position. If the shape has changed size since the
// snapshot, the loops stop at the shorter side and the surplus elements keep the flags they have.
void RestoreShapeSelection(Element* element, const SelectionSnapshot& snapshot)
{
    auto* shape = dynamic_cast<Shape2D*>(element);
    // An element that is no Shape2D has no point or line bits to restore, only its own selection.
    if (!shape) {
        element->Select();
        return;
    }
    for (size_t i = 0; i < shape->Points.size() && i < snapshot.pointBits.size(); ++i)
        if (shape->Points[i]) shape->Points[i]->selected = snapshot.pointBits[i];
    for (size_t i = 0; i < shape->Lines.size(); ++i) {
        Line* line = shape->Lines[i];
        if (!line) continue;
        if (i < snapshot.lineBits.size()) line->selected = snapshot.lineBits[i];
        if (i >= snapshot.controlPointBits.size()) continue;
        const std::vector<bool>& bits = snapshot.controlPointBits[i];
        for (size_t j = 0; j < line->controlPoints.size() && j < bits.size(); ++j)
            if (line->controlPoints[j]) line->controlPoints[j]->selected = bits[j];
    }
    shape->RestoreParticleSelection(snapshot);
    // The qualified call bypasses virtual dispatch, so no override of Select runs over the flags
    // just restored.
    shape->Element::Select();
}

// The value is of no interest: initialising it registers the one restorer for all four kinds
// during static initialisation.
const bool restorersInstalled = [] {
    for (int kind : {int(KindPattern), int(KindShape2D), int(KindPrintTexture),
                     int(KindDummyShape2D)})
        SetSelectionRestorer(kind, &RestoreShapeSelection);
    return true;
}();

} // namespace

// The shape's own flag follows from its parts, so this has to run after the selected flags of
// points or lines change.
void Shape2D::SyncSelectedFlag()
{
    if (HasSelection(false))
        Element::Select();
    else
        Element::Deselect();
}

// Works on the hover fields left by an earlier pick. With a hovered point or line only that item
// is selected; with neither, all points and lines of the shape and then its child shapes.
void Shape2D::SelectPicked(bool toggle, bool whole)
{
    std::vector<Point*> points;
    std::vector<Line*> lines;
    if (HoveredPoint) points.push_back(HoveredPoint);
    if (HoveredLine) lines.push_back(HoveredLine);
    const bool onItem = !points.empty() || !lines.empty();
    if (!onItem) {
        points.assign(Points.begin(), Points.end());
        lines.assign(Lines.begin(), Lines.end());
    }
    SelectItems(points, lines, toggle, whole);
    if (onItem) return;
    const bool skipChildren = ChildrenStayUnpicked();
    for (Transformer* child : children) {
        auto* shape = dynamic_cast<Shape2D*>(child);
        if (!shape) continue;
        // Done even when the children are skipped below, so a plain pick leaves no old selection
        // on them.
        if (!toggle) shape->Deselect();
        if (skipChildren) continue;
        // Toggling is passed on even for a plain pick. The child was just cleared, so flipping its
        // flags selects it, whereas false could make its SelectItems deselect the document and
        // with it the parent selected a moment ago.
        shape->SelectPicked(true, whole);
    }
}

// With whole set, the lists only have to be non-empty: all points and lines get selected,
// whichever were given. Otherwise only the given items change.
void Shape2D::SelectItems(const std::vector<Point*>& points, const std::vector<Line*>& lines,
                          bool toggle, bool whole)
{
    if (points.empty() && lines.empty()) {
        stAssert(false, "Shape2D", 2687);
        return;
    }
    if (whole) {
        if (!toggle) DeselectDocument(*this);
        SelectAllPointsAndLines();
        SyncSelectedFlag();
        return;
    }
    if (!toggle) {
        // Pressing on an item already selected keeps a multiple selection
        // for dragging.
        for (Point* p : points)
            if (p && !p->selected) {
                DeselectDocument(*this);
                break;
            }
        for (Line* line : lines)
            if (line && !line->selected) {
                DeselectDocument(*this);
                break;
            }
    }
    // Comes after any clearing above, so the given items end up selected even if the whole
    // document was just deselected.
    for (Point* p : points)
        if (p) p->selected = toggle ? !p->selected : true;
    if (!lines.empty()) {
        Lines.UpdateIndices();
        for (Line* line : lines) {
            if (!line) continue;
            if (!toggle || !line->selected) {
                line->selected = true;
                continue;
            }
            line->selected = false;
            // A line that is toggled off also leaves curve editing and takes its control points
            // along, which would otherwise stay selected without it.
            line->curveEditActive = false;
            for (Point* control : line->controlPoints)
                if (control) control->selected = false;
        }
    }
    SyncSelectedFlag();
}

// The hovered line enters curve editing instead of being selected. For a quadratic curve its first
// control point is selected in its place.
void Shape2D::SelectHoveredForCurveEdit()
{
    if (HoveredPoint) HoveredPoint->selected = true;
    if (HoveredLine) {
        HoveredLine->curveEditActive = true;
        HoveredLine->selected = false;
        if (HoveredLine->type == Line::QUADRATIC_CURVE && !HoveredLine->controlPoints.empty() &&
            HoveredLine->controlPoints[0])
            HoveredLine->controlPoints[0]->selected = true;
        // A later SelectPicked would otherwise still find the line hovered and select it.
        HoveredLine = nullptr;
    }
    SyncSelectedFlag();
}

namespace {

template <class F> void ForChildShapes(Shape2D& shape, F&& f)
{
    for (Transformer* child : shape.children)
        if (auto* s = dynamic_cast<Shape2D*>(child)) f(*s);
}

// Writes every flag in both directions and descends through all child shapes, so clearing undoes
// exactly what marking set.
void SetMarks(Shape2D& shape, bool on)
{
    shape.HoverHighlight = on;
    for (Point* p : shape.Points)
        if (p) p->highlighted = on;
    for (Line* line : shape.Lines) {
        if (!line) continue;
        line->marked = line->controlPointMarked = on;
        for (Point* c : line->controlPoints)
            if (c) c->highlighted = on;
    }
    ForChildShapes(shape, [on](Shape2D& child) { SetMarks(child, on); });
}

} // namespace

void Shape2D::MarkAllPointsAndLines() { SetMarks(*this, true); }

void Shape2D::ClearPointAndLineMarks() { SetMarks(*this, false); }

// Only adds marks and leaves existing ones alone; ClearPointAndLineMarks is what removes them.
void Shape2D::MarkSelectedPointsAndLines()
{
    for (Point* p : Points)
        if (p && p->selected) p->highlighted = true;
    for (Line* line : Lines)
        if (line && line->selected) line->marked = true;
    ForChildShapes(*this, [](Shape2D& child) { child.MarkSelectedPointsAndLines(); });
}

void Shape2D::MarkHovered()
{
    if (!HoveredPoint && !HoveredLine) {
        MarkAllPointsAndLines();
        return;
    }
    if (HoveredLine) {
        // PickPoint sets this when the hit was a control point, and HoveredPoint then is that
        // control point. The line is marked by its control points and not as a whole.
        if (HoveredLine->controlPointPicked) {
            if (HoveredPoint) HoveredPoint->highlighted = true;
            HoveredLine->controlPointMarked = true;
        } else {
            HoveredLine->marked = true;
        }
        return;
    }
    // Not null here: with both fields null the method returned at the top, and a hovered line
    // returned just above.
    HoveredPoint->highlighted = true;
}

// A selected shape stands for its stitches and thick lines, which are listed one by one only when
// the shape itself is not. Children are visited in both cases.
void Shape2D::CollectSelected(std::vector<Element*>& out)
{
    if (IsSelected() || HasSelection(false)) {
        out.push_back(this);
    } else {
        for (OuterLineStitchShape2D* stitch : OuterLineStitches)
            if (stitch && stitch->IsSelected()) out.push_back(stitch);
        for (ThickParametricLine* line : ThickLines)
            if (line && line->IsSelected()) out.push_back(line);
    }
    for (Transformer* child : children)
        if (child) child->CollectSelected(out);
}

// Covers this shape alone, without its children. RestoreShapeSelection reads the bits back by
// position, so null points and lines get a false bit to keep the places aligned.
void Shape2D::CollectSelectionSnapshots(std::vector<SelectionSnapshot>& out)
{
    if (!IsSelected() && !HasSelection(false)) return;
    out.emplace_back(this);
    // The reference stays valid because nothing more is added to the list below.
    SelectionSnapshot& s = out.back();
    s.pointBits.reserve(Points.size());
    for (Point* p : Points) s.pointBits.push_back(p && p->selected);
    s.lineBits.reserve(Lines.size());
    // One row for each line, sized in advance, so a null line leaves an empty row and later rows
    // keep their index.
    s.controlPointBits.resize(Lines.size());
    for (size_t i = 0; i < Lines.size(); ++i) {
        Line* line = Lines[i];
        s.lineBits.push_back(line && line->selected);
        if (!line) continue;
        for (Point* c : line->controlPoints) s.controlPointBits[i].push_back(c && c->selected);
    }
}

} // namespace Sartorine
