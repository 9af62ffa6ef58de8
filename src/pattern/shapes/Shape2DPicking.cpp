// Picking a shape under the pointer (children first, then its outline, then
// its area) and the partial-delete snapshot of the delete command.
#include "pattern/shapes/Shape2D.h"

#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

#include <cfloat>

namespace Sartorine {

namespace {

// The tools that draw inside a pattern: dart, inner polygon, inner rectangle
// and inner circle. Only they may pick a locked pattern by its area.
bool ToolDrawsInsidePattern()
{
    const EditingState* editor = Editing();
    if (!editor) return false;
    const int mode = editor->EditingToolMode();
    return mode == 2 || mode == 3 || mode == 4 || mode == 16;
}

} // namespace

// The hover result is reset before the bounding box test. A rejected pick therefore leaves a
// distance of FLT_MAX, which PickNearestShape compares with that of the child.
bool Shape2D::PickLine(const Vector2& position, float tolerance, Camera* camera)
{
    HoveredLine = nullptr;
    HoverDistance = FLT_MAX;
    if (!camera || !IsNearBoundingBox(position, *camera)) return false;
    return PickNearestLine(position, tolerance);
}

bool Shape2D::PickLineUnbounded(const Vector2& position, float tolerance)
{
    HoveredLine = nullptr;
    HoverDistance = FLT_MAX;
    return PickNearestLine(position, tolerance);
}

// The nearest line is sought in local coordinates, but the tolerance is tested in world units.
// With a world scale of 2, a local gap of 3 counts as 6 and misses a tolerance of 5.
bool Shape2D::PickNearestLine(const Vector2& position, float tolerance)
{
    const Matrix3 world = GetWorldMatrix();
    const Vector2 local = TransformPoint2D(GetInverseWorldMatrix(), position);
    Vector2 nearest;
    float parameter = 0.0f;
    HoveredLine = Lines.FindNearestLine(local, nearest, parameter);
    if (!HoveredLine) return false;
    const float d = (TransformPoint2D(world, nearest) - position).Length();
    // A distance equal to the tolerance is a miss, and so is NaN.
    if (!(d < tolerance)) {
        HoveredLine = nullptr;
        return false;
    }
    // Written on a hit only; both callers have set FLT_MAX beforehand. The distance is in world
    // units, while the position stored next to it is local.
    HoverDistance = d;
    HoveredPosition = nearest;
    HoveredParameter = parameter;
    return true;
}

// Outline points come before control points, which are tried only when asked for and when no
// outline point is near enough. As with lines, candidates are ranked locally and the tolerance is
// tested in world units.
bool Shape2D::PickPoint(const Matrix3& world, const Vector2& position, const Vector2& local,
                        float tolerance, bool withControlPoints)
{
    // The nearest outline point, the first of equally near ones.
    HoveredPoint = nullptr;
    float best = FLT_MAX;
    for (Point* p : Points) {
        if (!p) continue;
        const float d = (p->position - local).Length();
        if (d < best) {
            best = d;
            HoveredPoint = p;
        }
    }
    if (HoveredPoint &&
        (TransformPoint2D(world, HoveredPoint->position) - position).Length() < tolerance) {
        HoveredPosition = HoveredPoint->position;
        return true;
    }
    HoveredPoint = nullptr;
    if (!withControlPoints) return false;

    HoveredLine = Lines.FindNearestControlPointLine(local);
    // Straight lines offer no control points to pick.
    if (!HoveredLine || HoveredLine->type == Line::STRAIGHT) {
        HoveredLine = nullptr;
        return false;
    }
    // Takes the first control point within the tolerance in list order, not the nearest one.
    for (Point* p : HoveredLine->controlPoints) {
        if (!p || !((TransformPoint2D(world, p->position) - position).Length() < tolerance))
            continue;
        // Tells MarkHovered that the point belongs to this line's control points.
        HoveredLine->controlPointPicked = true;
        HoveredPoint = p;
        HoveredPosition = p->position;
        return true;
    }
    HoveredPoint = nullptr;
    HoveredLine = nullptr;
    return false;
}

// Bit 1 asks for outline points, bit 2 for outline and control points, bit 4 for lines. With flags
// 5 points are tried before lines; the other way round a line would hide its own end points, as it
// passes through them.
bool Shape2D::PickOutline(const Vector2& position, float tolerance, int flags, Camera* camera)
{
    HoveredPoint = nullptr;
    HoveredLine = nullptr;
    if (!camera || !IsNearBoundingBox(position, *camera)) return false;
    if (flags & 3) {
        const Vector2 local = TransformPoint2D(GetInverseWorldMatrix(), position);
        if (PickPoint(GetWorldMatrix(), position, local, tolerance, (flags & 2) != 0)) return true;
    }
    if (flags & 4) return PickLine(position, tolerance, camera);
    return false;
}

Transformer* Shape2D::PickShape(const Vector2& position, float tolerance, bool wholeShape,
                                int flags, Camera* camera)
{
    HoveredPoint = nullptr;
    HoveredLine = nullptr;
    Box.HoverHandle = -1;
    if (!camera || !IsNearBoundingBox(position, *camera)) return nullptr;

    const bool isPattern = kind == KindPattern;
    // A locked pattern still hands out its children. For any other locked shape the child hit is
    // dropped and the search goes on with the shape itself.
    if (Transformer* child = Transformer::PickShape(position, tolerance, wholeShape, flags, camera))
        if (!Locked || isPattern) return child;

    if (kind != KindPrintTexture && PickOutline(position, tolerance, flags, camera)) {
        // Without hovered items SelectPicked takes the shape as a whole. A locked shape must not
        // keep them either, and goes on to the area test.
        if (wholeShape || Locked) {
            HoveredLine = nullptr;
            HoveredPoint = nullptr;
        }
        if (!Locked) return this;
    }

    // Bit 0x10 allows a pick by area; without it only children and the outline count.
    if (!(flags & 0x10) || !ContainsPoint(TransformPoint2D(GetInverseWorldMatrix(), position)))
        return nullptr;
    if (!Locked) return this;
    return isPattern && ToolDrawsInsidePattern() ? this : nullptr;
}

// For an unlocked shape near the pointer the result is not null even if no line is within the
// tolerance, so the distance tells whether there was a hit. The distance pointer may be null.
Transformer* Shape2D::PickNearestShape(const Vector2& position, float tolerance, float* distance,
                                       Camera* camera)
{
    if (distance) *distance = FLT_MAX;
    if (!camera || !IsNearBoundingBox(position, *camera)) return nullptr;
    float childDistance = FLT_MAX;
    Transformer* child = Transformer::PickNearestShape(position, tolerance, &childDistance, camera);
    // A locked shape does not offer itself; only a locked pattern passes on what its children
    // found.
    if (Locked) {
        if (!child || kind != KindPattern) return nullptr;
        if (distance) *distance = childDistance;
        return child;
    }
    PickLine(position, tolerance, camera);
    // Strictly greater, so at equal distances this shape wins over its child.
    if (child && HoverDistance > childDistance) {
        if (distance) *distance = childDistance;
        return child;
    }
    // FLT_MAX when neither is near: no caller takes it for a hit.
    if (distance) *distance = HoverDistance;
    return this;
}

// Follows PickNearestShape but has no bounding box test, so the camera only matters to the
// children. What is compared for this shape is the distance to its nearest line, not to a point.
Transformer* Shape2D::PickNearestPoint(const Vector2& position, float tolerance, float* distance,
                                       Camera* camera)
{
    if (distance) *distance = FLT_MAX;
    float childDistance = FLT_MAX;
    Transformer* child = Transformer::PickNearestPoint(position, tolerance, &childDistance, camera);
    if (Locked) {
        if (!child || kind != KindPattern) return nullptr;
        if (distance) *distance = childDistance;
        return child;
    }
    PickLineUnbounded(position, tolerance);
    if (child && HoverDistance > childDistance) {
        if (distance) *distance = childDistance;
        return child;
    }
    if (distance) *distance = HoverDistance;
    return this;
}

// While a line is held the answer is true wherever the pointer is, so the search below starts
// again only once HoveredThickLine has been reset elsewhere.
bool Shape2D::PickThickLine(const Vector2& position, float tolerance)
{
    if (ThickParametricLine* held = HoveredThickLine) {
        // The hovered line stays hovered when the pointer leaves it; only
        // the part under the pointer changes.
        const Vector2 local = TransformPoint2D(GetInverseWorldMatrix(), position);
        const Vector2 s = held->StartLine ? held->StartLine->GetPointAt(held->StartT) : Vector2();
        const Vector2 e = held->EndLine ? held->EndLine->GetPointAt(held->EndT) : Vector2();
        const int h = held->HitTestRegionEnds(position, tolerance);
        // Part 1 is the start, 2 the end and 3 the rest. The start is tested first and wins where
        // both ends are within reach.
        if ((local - s).Length() < tolerance || h == 1)
            HoveredThickLinePart = 1;
        else if ((local - e).Length() < tolerance || h == 2)
            HoveredThickLinePart = 2;
        else
            HoveredThickLinePart = 3;
        return true;
    }
    for (ThickParametricLine* line : ThickLines) {
        if (!line) continue;
        for (const ThickRegion* region : line->CurrentRegions) {
            // Only stitch line regions can be picked; the first one hit in list order wins, not
            // the nearest.
            if (!region || region->SourceKind != ThickRegion::StitchLine) continue;
            float parameter = 0.0f;
            Line* hit = nullptr;
            const int h = region->HitTest(position, tolerance, parameter, hit);
            if (h == 0) continue;
            HoveredThickLinePart = h;
            HoveredThickLine = line;
            // A region may report a hit without a line; HoveredLine then keeps its earlier value.
            if (hit) {
                HoveredLine = hit;
                HoveredParameter = parameter;
            }
            return true;
        }
    }
    return false;
}

// Leaves control points, children and the shape's own flag alone, which is why SelectItems calls
// SyncSelectedFlag afterwards.
void Shape2D::SelectAllPointsAndLines()
{
    for (Point* p : Points)
        if (p) p->selected = true;
    for (Line* line : Lines)
        if (line) line->selected = true;
}

// Has to run before the deletion, while the lists passed to the snapshot are still complete.
void Shape2D::PushSnapshotForPartialDelete(std::vector<ShapeGeometrySnapshot>& snapshots)
{
    // A shape that goes whole needs no partial snapshot.
    if (HasSelection(true) && MarkSelectedForDeletion()) return;

    auto* twin = dynamic_cast<Shape2D*>(GetTwin());
    bool partlySelected = false;
    for (size_t i = 0; i < Points.size() && !partlySelected; ++i) {
        // Points and lines of the twin correspond by index. If only point 2 of the twin is
        // selected, this shape counts as partly selected too and gets its snapshot.
        const Point* mirrored = twin && i < twin->Points.size() ? twin->Points[i] : nullptr;
        partlySelected = (Points[i] && Points[i]->selected) || (mirrored && mirrored->selected);
    }
    for (size_t i = 0; i < Lines.size() && !partlySelected; ++i) {
        const Line* mirrored = twin && i < twin->Lines.size() ? twin->Lines[i] : nullptr;
        partlySelected = (Lines[i] && Lines[i]->selected) || (mirrored && mirrored->selected);
    }
    if (!partlySelected || (Points.empty() && Lines.empty())) return;
    snapshots.emplace_back(this, Points, Lines, OuterLineStitches, ThickLines);
}

} // namespace Sartorine
