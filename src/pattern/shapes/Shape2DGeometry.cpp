// The geometry update chain of a shape, its bounding boxes, point moves, the
// twin mapping, the line directions at a point, and the operations on the
// outline as a whole: positions and selection from a twin of the same
// topology, graded sizes, list parameters and the lines' mesh data.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>

namespace Sartorine {

namespace {

// Widens Min and Max but leaves OutlineMin and OutlineMax alone, so the extent of the shape's own
// outline survives the merging of its children.
void MergeBox(BoundingRectangle& into, const BoundingRectangle& other)
{
    into.Min.x = std::min(into.Min.x, other.Min.x);
    into.Min.y = std::min(into.Min.y, other.Min.y);
    into.Max.x = std::max(into.Max.x, other.Max.x);
    into.Max.y = std::max(into.Max.y, other.Max.y);
}

// The box update of one shape: its outline, then (when asked) its children's
// boxes first, merged in.
void UpdateOwnBoxes(Shape2D& s, bool withChildren)
{
    // The box starts afresh, so points that moved inward can also shrink it.
    s.Box.Reset();
    const Matrix3 w = s.GetWorldMatrix();
    for (const Point* p : s.Points)
        if (p) s.Box.Extend(TransformPoint2D(w, p->position));
    // Straight lines are skipped: they lie inside the box of their end points, which the loop
    // above has covered.
    for (const Line* line : s.Lines) {
        if (!line) continue;
        if (line->type == Line::QUADRATIC_CURVE) {
            // The control point bounds the curve, conservatively.
            if (!line->controlPoints.empty() && line->controlPoints[0])
                s.Box.Extend(TransformPoint2D(w, line->controlPoints[0]->position));
        } else if (line->type != Line::STRAIGHT) {
            // The box is as good as the samples, so curves must be resampled before this runs.
            // UpdateGeometry keeps that order.
            for (const Point& sample : line->samples) s.Box.Extend(TransformPoint2D(w, sample.position));
        }
    }
    // Taken before the children are merged, so these two corners describe the shape's own outline
    // while Min and Max go on to include the children.
    s.Box.OutlineMin = s.Box.Min;
    s.Box.OutlineMax = s.Box.Max;
    if (withChildren)
        for (Transformer* child : s.children)
            if (auto* shape = dynamic_cast<Shape2D*>(child)) UpdateOwnBoxes(*shape, true);
    // Runs in both modes. Without withChildren the children's boxes are merged as they stand, so
    // they must already be current.
    for (Transformer* child : s.children)
        if (auto* shape = dynamic_cast<Shape2D*>(child)) MergeBox(s.Box, shape->Box);
}

// The pattern of a seam line's shape: the shape itself for a pattern.
Transformer* PatternOfSeamLine(const SeamLine* line)
{
    return line && line->OwnerShape ? line->OwnerShape->GetOwnerPattern() : nullptr;
}

} // namespace

// The order matters: curves are resampled first, the boxes read those samples, and the stitches,
// thick lines and seam regions that hang on the outline come last. Passing false stops after the
// boxes, for a moment when attached lines cannot be rebuilt yet, as in the middle of a point
// insertion.
void Shape2D::UpdateGeometry(bool withAttachments)
{
    Lines.UpdateCurvesAndParameters(GetWorldMatrix());
    UpdateBoundingBox(true);
    if (!withAttachments) return;
    EditingState* editor = Editing();
    // Without an editor, or while it is syncing, the curves and boxes are current on return but
    // the attachments are left as they were.
    if (!editor || editor->IsSyncing()) return;
    OuterLineStitches.RebuildAll();
    for (ThickParametricLine* line : ThickLines)
        if (line) line->RebuildRegions();
    Transformer* pattern = GetOwnerPattern();
    if (!pattern) return;
    for (SeamLinePair* pair : editor->EditedSeamPairs()) {
        if (!pair) continue;
        // The sides are tested one by one, so a pair joining two patterns gets just the side on
        // this pattern rebuilt. The test is by pattern and not by shape: a change to an inner
        // shape also rebuilds seam lines elsewhere on the same pattern.
        for (SeamLine* side : {&pair->firstLine, &pair->secondLine})
            if (side && PatternOfSeamLine(side) == pattern) side->RebuildRegions();
    }
}

void Shape2D::UpdateBoundingBox(bool withChildren)
{
    UpdateOwnBoxes(*this, withChildren);
    // An inner shape's change also shows in the boxes of the patterns above.
    for (Transformer* up = parent; up && up->kind == KindPattern; up = up->parent) {
        // The walk goes from the nearest pattern outward and ends at the first ancestor of another
        // kind. Each step merges the box refreshed in the step before, which is why the children
        // need no update of their own here.
        auto* shape = dynamic_cast<Shape2D*>(up);
        if (!shape) break;
        UpdateOwnBoxes(*shape, false);
    }
}

Vector2 Shape2D::GetBoxCentre()
{
    // Not a plain read: the boxes of this shape, its child shapes and the patterns above are
    // rewritten. The centre is that of the merged box, children included.
    UpdateBoundingBox(true);
    return Box.Centre();
}

void Shape2D::UpdateAll()
{
    UpdateGeometry(true);
    Transformer::UpdateAll();
}

Vector2 Shape2D::MapPointFromTwin(const Vector2& p)
{
    auto* twin = dynamic_cast<Shape2D*>(GetTwin());
    ST_ASSERT(twin);
    if (!twin) return p;
    // p is a world position on the twin. It is taken into the twin's local coordinates, and the
    // same local coordinates are then placed by this shape's world matrix. Without a twin p comes
    // back unchanged.
    return TransformPoint2D(GetWorldMatrix(), TransformPoint2D(twin->GetInverseWorldMatrix(), p));
}

namespace {

// The linear part of m applied to v.
Vector2 ApplyLinear(const Matrix3& m, const Vector2& v)
{
    // Meant for offsets, not positions: the matrix's translation is left out, since a displacement
    // must not be shifted by where the shape stands.
    return Vector2(v.x * m[0] + v.y * m[3], v.x * m[1] + v.y * m[4]);
}

// The line at the same place in the other outline, or null.
const Line* LineAtIndex(const Shape2D* shape, uint32_t index)
{
    if (!shape || index >= shape->Lines.size()) return nullptr;
    return shape->Lines[index];
}

bool IsSelectedLine(const Line* line) { return line && line->selected; }

bool HasSelectedEnd(const Line* line)
{
    return line && ((line->start && line->start->selected) || (line->end && line->end->selected));
}

bool IsBentCurve(const Line& line)
{
    // A range test on the enum values, so the order of the constants in Line matters: a type
    // inserted between these two counts as bent as well.
    return line.type >= Line::CUBIC_CURVE && line.type <= Line::CIRCULAR_ARC;
}

} // namespace

// The offset is in world coordinates, while positions are stored in the shape's own. Only
// positions change here: samples, parameters and boxes still describe the old outline until the
// geometry is updated.
void Shape2D::MovePoints(const Vector2& offset, int mode)
{
    const Vector2 local = ApplyLinear(GetInverseWorldMatrix(), offset);
    // Kept between calls: a drag moves the points on every mouse move.
    static thread_local PointList ends(false);
    static thread_local PointList controls(false);
    static thread_local std::vector<Vector2> offsets;
    // The lists outlive the call, so they must be emptied first, or points gathered for an earlier
    // move would be moved again.
    ends.elements.clear();
    controls.elements.clear();
    offsets.clear();
    switch (mode) {
    case MoveEndPoints:
        ends.CollectSelectedPoints(Lines);
        controls.CollectControlPoints(Lines, 0);
        break;
    case MoveCurveControls:
        controls.CollectControlPoints(Lines, 1);
        break;
    case MoveSelectedOnly:
        ends.CollectSelectedPoints(Lines);
        // Control points move in this mode only when no end point is selected. ComputeMoveOffsets
        // still appends offsets for selected control points, and with end points present those
        // stay unused at the tail.
        if (ends.empty()) controls.CollectControlPoints(Lines, 2);
        break;
    default:
        return;
    }
    ComputeMoveOffsets(ends, offsets, local, mode);
    // One offset per end point, then one per control point, in list order;
    // entries past the control points moved are not used.
    size_t k = 0;
    for (Point* p : ends) {
        // k runs on from this loop into the next, so the first control point takes the offset
        // after the last end point. A null entry still uses up its offset, which keeps later
        // points paired with their own.
        if (k >= offsets.size()) return;
        if (p) p->position = p->position + offsets[k];
        ++k;
    }
    for (Point* p : controls) {
        if (k >= offsets.size()) return;
        if (p) p->position = p->position + offsets[k];
        ++k;
    }
}

// Appends to offsets without clearing it, in the order in which MovePoints walks its two lists. A
// change to what is collected for a mode, or to its order, must be made on both sides, or points
// take each other's offsets.
void Shape2D::ComputeMoveOffsets(const PointList& points, std::vector<Vector2>& offsets,
                                 const Vector2& offset, int mode)
{
    if (mode < MoveEndPoints || mode > MoveSelectedOnly) return;
    // Points and lines of the linked shape are matched by index below, so both shapes are
    // renumbered first.
    RenumberChildren();
    Shape2D* linked = GetLinkedSource();
    if (linked) linked->RenumberChildren();
    const Vector2 d = offset;
    // The mouse offset reflected across the world's vertical axis, back here.
    const Vector2 w = ApplyLinear(GetWorldMatrix(), d);
    // With an identity world matrix (3, 2) becomes (-3, 2). With the shape turned by 90 degrees
    // the same local offset becomes (3, -2), which is why the reflection goes through world
    // coordinates.
    const Vector2 m = ApplyLinear(GetInverseWorldMatrix(), Vector2(-w.x, w.y));

    if (mode != MoveCurveControls) {
        // Points the linked shape moves too move by the direct offset.
        static thread_local std::vector<char> movesThere;
        movesThere.assign(Points.size(), 0);
        if (linked) {
            static thread_local PointList there(false);
            there.CollectSelectedPoints(linked->Lines);
            for (const Point* p : there)
                if (p && p->index < movesThere.size()) movesThere[p->index] = 1;
        }
        for (const Point* p : points) {
            // Without a linked shape the offset is direct. With one, a point whose counterpart is
            // not selected there, or whose index is out of range, takes the reflected offset.
            const bool direct = !linked || (p && p->index < movesThere.size() && movesThere[p->index]);
            offsets.push_back(direct ? d : m);
        }
    }

    // Control points line by line in outline order, as
    // PointList::CollectControlPoints lists them for the mode.
    for (const Line* line : Lines) {
        if (!line) continue;
        // Null when there is no linked shape or it has no line at this index. With a linked shape
        // present, a null twin counts as not selected and leads to the reflected offset.
        const Line* twin = linked ? LineAtIndex(linked, line->index) : nullptr;
        const PointList& cps = line->controlPoints;
        if (mode == MoveSelectedOnly) {
            for (size_t i = 0; i < cps.size(); ++i) {
                if (!cps[i] || !cps[i]->selected) continue;
                const Point* there = twin && i < twin->controlPoints.size() ? twin->controlPoints[i] : nullptr;
                offsets.push_back(!linked || (there && there->selected) ? d : m);
            }
            continue;
        }
        const Vector2 o = linked && !IsSelectedLine(twin) ? m : d;
        // A quadratic curve moves its first control point alone, with the full offset, and only
        // when the line itself is selected. A selected end does not drag it along.
        if (line->type == Line::QUADRATIC_CURVE) {
            if (line->selected && !cps.empty()) offsets.push_back(o);
            continue;
        }
        if (mode == MoveEndPoints && IsBentCurve(*line)) {
            if (line->selected) {
                // A selected curve shifts rigidly: each control point gets the full offset,
                // without the falloff used below.
                offsets.insert(offsets.end(), cps.size(), o);
            } else if (HasSelectedEnd(line)) {
                // The line itself is not selected here, so the choice between direct and reflected
                // goes by the twin's ends and not by o.
                const Vector2 bent = linked && !HasSelectedEnd(twin) ? m : d;
                AppendControlPointOffsets(*line, HoveredPosition, offsets, bent);
            }
        } else if (mode == MoveCurveControls && line->type == Line::CUBIC_CURVE && line->selected) {
            AppendControlPointOffsets(*line, HoveredPosition, offsets, o);
        }
    }
}

void Shape2D::AppendControlPointOffsets(const Line& line, const Vector2& pivotPoint,
                                        std::vector<Vector2>& offsets, const Vector2& offset) const
{
    // The weight is 1 at the pivot and falls linearly to 0 at both ends.
    float a = 0.0f;
    // A selected end is itself the pivot, and pivotPoint then plays no part. With the start
    // selected, a control point at 0.25 gets a weight of about 0.75; with the end selected, about
    // 0.25. If both are selected the start wins.
    if (line.start && line.start->selected) {
        a = 1e-5f;
    } else if (line.end && line.end->selected) {
        a = 0.99999f;
    } else {
        Vector2 nearest;
        line.FindNearestPoint(pivotPoint, nearest, a);
    }
    // For a pivot at 0.4, a control point at 0.2 gets 0.2 / 0.4 = 0.5 and one at 0.7 gets 1 - 0.3
    // / 0.6 = 0.5.
    for (unsigned i = 0; i < line.controlPoints.size(); ++i) {
        const float b = line.GetControlPointParameter(i);
        float weight;
        if (b < a) {
            weight = b / (a == 0.0f ? 1e-5f : a);
        } else {
            // A pivot exactly at the end would make the divisor 1 - top zero.
            const float top = a == 1.0f ? 1.0f - 1e-5f : a;
            weight = 1.0f - (b - top) / (1.0f - top);
        }
        offsets.push_back(Vector2(weight * offset.x, weight * offset.y));
    }
}

void Shape2D::CollectLineDirectionsAt(const Point* point, std::vector<Line*>& lines,
                                      std::vector<Vector2>& directions)
{
    ST_ASSERT(point);
    if (!point) return;
    for (Line* line : Lines)
        if (line && (line->start == point || line->end == point)) lines.push_back(line);
    const Matrix3 w = GetWorldMatrix();
    auto world = [&w](const Vector2& p) { return TransformPoint2D(w, p); };
    // Lines already in the list on entry are walked too. A line without both ends, or a curve with
    // fewer than two samples, adds no direction, so the two lists need not match index by index.
    for (const Line* line : lines) {
        if (!line || !line->start || !line->end) continue;
        if (line->type == Line::STRAIGHT) {
            // A straight line gives start to end, whichever end the point is; a curve gives the
            // step from the neighbouring sample to the point. A line from (0, 0) to (4, 0) yields
            // (4, 0) at both ends, while a curve starting (0, 0), (1, 1) yields (-1, -1) at its
            // start. The lengths are not normalised.
            directions.push_back(world(line->end->position) - world(line->start->position));
            continue;
        }
        const size_t n = line->samples.size();
        if (n < 2) continue;
        if (line->start == point) {
            directions.push_back(world(point->position) - world(line->samples[1].position));
        } else if (line->end == point) {
            directions.push_back(world(point->position) - world(line->samples[n - 2].position));
        }
    }
}

void Shape2D::CopyPointPositionsFrom(Shape2D& source)
{
    // Paired by index up to the shorter list. The copied positions are local, so this shape keeps
    // its own place in the world.
    for (size_t i = 0; i < source.Points.size() && i < Points.size(); ++i)
        if (Points[i] && source.Points[i]) Points[i]->position = source.Points[i]->position;
    for (size_t i = 0; i < source.Lines.size() && i < Lines.size(); ++i) {
        const Line* from = source.Lines[i];
        Line* to = Lines[i];
        if (!from || !to || from->type == Line::STRAIGHT) continue;
        for (size_t j = 0; j < from->controlPoints.size() && j < to->controlPoints.size(); ++j)
            if (from->controlPoints[j] && to->controlPoints[j])
                to->controlPoints[j]->position = from->controlPoints[j]->position;
    }
    // Curves are resampled before the parameters and boxes that depend on them. Stitches, thick
    // lines and seams are not rebuilt here.
    for (Line* line : Lines)
        if (line) line->UpdateCurve();
    Lines.UpdateParameters(GetWorldMatrix());
    UpdateBoundingBox(true);
}

void Shape2D::CopySelectionFrom(Shape2D* source, bool deselectFirst)
{
    if (!source) {
        stAssert(false, "Shape2D", 1694);
        return;
    }
    if (source->Points.size() != Points.size()) {
        stAssert(false, "Shape2D", 1695);
        return;
    }
    if (source->Lines.size() != Lines.size()) {
        stAssert(false, "Shape2D", 1696);
        return;
    }
    // Comes after the count checks, so a mismatch leaves the present selection untouched. Without
    // it the result is the union of both selections, since the loops below set flags but clear
    // none.
    if (deselectFirst) DeselectRecursive();
    for (size_t i = 0; i < Points.size(); ++i)
        if (Points[i] && source->Points[i] && source->Points[i]->selected) Points[i]->selected = true;
    for (size_t i = 0; i < Lines.size(); ++i) {
        const Line* from = source->Lines[i];
        Line* to = Lines[i];
        if (!from || !to) continue;
        if (from->selected) to->selected = true;
        // The line's own flag is already copied at this point; a mismatch skips just this line's
        // control points.
        if (from->controlPoints.size() != to->controlPoints.size()) {
            stAssert(false, "Shape2D", 1714);
            continue;
        }
        for (size_t j = 0; j < from->controlPoints.size(); ++j)
            if (from->controlPoints[j] && to->controlPoints[j] && from->controlPoints[j]->selected)
                to->controlPoints[j]->selected = true;
    }
}

void Shape2D::SetCurrentSize(int size)
{
    // A negative size switches nothing, but the geometry is still updated. End points and control
    // points must change size together before that update, or curves would be sampled from a
    // mixture of two sizes.
    if (size >= 0) {
        const unsigned k = static_cast<unsigned>(size);
        Points.SelectSize(k);
        for (Line* line : Lines)
            if (line) line->controlPoints.SelectSize(k);
    }
    UpdateGeometry(true);
}

void Shape2D::UpdateLineParameters(bool recursive)
{
    Lines.UpdateParameters(GetWorldMatrix());
    // Parameters alone are refreshed, from the samples as they stand. The descent continues
    // through inner shapes as long as they are patterns themselves.
    if (!recursive || kind != KindPattern) return;
    auto* pattern = dynamic_cast<Pattern*>(this);
    if (!pattern) return;
    for (Shape2D* inner : pattern->innerShapes)
        if (inner) inner->UpdateLineParameters(true);
}

void Shape2D::ClearLineMeshData()
{
    for (Line* line : Lines) {
        if (!line) continue;
        // The three lists are emptied together, so no flags or spring indices are left over for
        // vertices that are gone.
        line->meshVertices.clear();
        line->meshVertexFlags.clear();
        line->springIndices.clear();
    }
}

} // namespace Sartorine
