// The geometry update chain of a shape, its bounding boxes, point moves, the
// twin mapping and the line directions at a point.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>

namespace Sartorine {

namespace {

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
    s.Box.Reset();
    const Matrix3 w = s.GetWorldMatrix();
    for (const Point* p : s.Points)
        if (p) s.Box.Extend(TransformPoint2D(w, p->position));
    for (const Line* line : s.Lines) {
        if (!line) continue;
        if (line->type == Line::QUADRATIC_CURVE) {
            // The control point bounds the curve, conservatively.
            if (!line->controlPoints.empty() && line->controlPoints[0])
                s.Box.Extend(TransformPoint2D(w, line->controlPoints[0]->position));
        } else if (line->type != Line::STRAIGHT) {
            for (const Point& sample : line->samples) s.Box.Extend(TransformPoint2D(w, sample.position));
        }
    }
    s.Box.OutlineMin = s.Box.Min;
    s.Box.OutlineMax = s.Box.Max;
    if (withChildren)
        for (Transformer* child : s.children)
            if (auto* shape = dynamic_cast<Shape2D*>(child)) UpdateOwnBoxes(*shape, true);
    for (Transformer* child : s.children)
        if (auto* shape = dynamic_cast<Shape2D*>(child)) MergeBox(s.Box, shape->Box);
}

// The pattern of a seam line's shape: the shape itself for a pattern.
Transformer* PatternOfSeamLine(const SeamLine* line)
{
    return line && line->OwnerShape ? line->OwnerShape->GetOwnerPattern() : nullptr;
}

} // namespace

void Shape2D::UpdateGeometry(bool withAttachments)
{
    Lines.UpdateCurves();
    Lines.UpdateParameters(GetWorldMatrix());
    UpdateBoundingBox(true);
    if (!withAttachments) return;
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!editor || editor->syncFlag) return;
    OuterLineStitches.RebuildAll();
    for (ThickParametricLine* line : ThickLines)
        if (line) line->RebuildRegions();
    Transformer* pattern = GetOwnerPattern();
    if (!pattern) return;
    for (SeamLinePair* pair : editor->seamLinePairs) {
        if (!pair) continue;
        for (SeamLine* side : {pair->first.get(), pair->second.get()})
            if (side && PatternOfSeamLine(side) == pattern) side->RebuildRegions();
    }
}

void Shape2D::UpdateBoundingBox(bool withChildren)
{
    UpdateOwnBoxes(*this, withChildren);
    // An inner shape's change also shows in the boxes of the patterns above.
    for (Transformer* up = parent; up && up->kind == KindPattern; up = up->parent) {
        auto* shape = dynamic_cast<Shape2D*>(up);
        if (!shape) break;
        UpdateOwnBoxes(*shape, false);
    }
}

Vector2 Shape2D::GetBoxCentre()
{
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
    return TransformPoint2D(GetWorldMatrix(), TransformPoint2D(twin->GetInverseWorldMatrix(), p));
}

void Shape2D::MovePoints(const Vector2& offset, int mode)
{
    const Matrix3 inverse = GetInverseWorldMatrix();
    const Vector2 local(offset.x * inverse[0] + offset.y * inverse[3],
                        offset.x * inverse[1] + offset.y * inverse[4]);
    PointList ends(false);
    PointList controls(false);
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
        if (ends.empty()) controls.CollectControlPoints(Lines, 2);
        break;
    default:
        return;
    }
    // One offset per end point, then one per control point, in list order;
    // a plain move gives every point the same local offset.
    for (Point* p : ends) p->position = p->position + local;
    for (Point* p : controls)
        if (p) p->position = p->position + local;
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
    for (const Line* line : lines) {
        if (!line || !line->start || !line->end) continue;
        if (line->type == Line::STRAIGHT) {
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

} // namespace Sartorine
