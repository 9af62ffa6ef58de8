// ShapePointLine: the per-shape record of a transform command and its replay.
#include "pattern/shapes/ShapePointLine.h"

#include "core/Element.h"
#include "core/Failure.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

namespace Sartorine {

// wholeShape is fixed here from the selection at recording time, so a later change of selection
// does not alter which branch Apply takes. A null shape gives false.
ShapePointLine::ShapePointLine(Shape2D* shape_, const PointList& points_,
                               const PointList& controlPoints_, const LineList& lines_,
                               const std::vector<Vector2>& offsets_, const Vector2& value_,
                               const Vector2& centre_)
    : shape(shape_), offsets(offsets_), value(value_), centre(centre_),
      wholeShape(shape_ && shape_->IsEntirelySelected(true))
{
    CopyWithOwningFlag(points, points_);
    CopyWithOwningFlag(controlPoints, controlPoints_);
    CopyLineListWithOwningFlag(lines, lines_);
}

ShapePointLine::ShapePointLine(const ShapePointLine& other)
    : shape(other.shape), offsets(other.offsets), value(other.value), centre(other.centre),
      wholeShape(other.wholeShape)
{
    CopyWithOwningFlag(points, other.points);
    CopyWithOwningFlag(controlPoints, other.controlPoints);
    CopyLineListWithOwningFlag(lines, other.lines);
}

ShapePointLine& ShapePointLine::operator=(const ShapePointLine& other)
{
    if (this == &other) return *this;
    shape = other.shape;
    CopyWithOwningFlag(points, other.points);
    CopyWithOwningFlag(controlPoints, other.controlPoints);
    CopyLineListWithOwningFlag(lines, other.lines);
    offsets = other.offsets;
    value = other.value;
    centre = other.centre;
    wholeShape = other.wholeShape;
    return *this;
}

ShapePointLine::~ShapePointLine() = default;

// Undo differs from redo only in the sign. The whole-shape branch ignores the recorded offsets and
// returns early, as TranslateLinked does its own box update.
void ShapePointLine::Apply(bool undo)
{
    const float sign = undo ? -1.0f : 1.0f;
    if (wholeShape) {
        ST_ASSERT(shape);
        if (!shape) return;
        // TranslateLinked looks at the source's selection at replay time. Undoing (10, 5) passes
        // (-10, -5), which a mirrored inner shape with an unselected source turns into (10, -5).
        const Vector2 offset(sign * value.x, sign * value.y);
        // The shape moves as a whole, a linked copy with its source's rules.
        shape->TranslateLinked(offset);
        return;
    }
    ST_ASSERT(shape);
    if (!shape || shape->kind == KindPrintTexture) return;

    // Offsets carry no translation: only the linear part applies.
    const Matrix3 m = shape->GetInverseWorldMatrix();
    const size_t pointCount = points.size();
    auto move = [&](Point* p, size_t k) {
        // A missing offset ends the replay: later points stay put, those already moved keep their
        // new place, and the geometry is still updated. A null point is skipped but still uses up
        // its offset.
        if (k >= offsets.size()) {
            ST_ASSERT(false);
            return false;
        }
        const Vector2 d(sign * offsets[k].x, sign * offsets[k].y);
        if (p) {
            // With a world scale of 2 and no turn, m[0] and m[4] are 0.5, so a world offset of
            // (10, 4) moves the stored position by (5, 2).
            p->position.x += m.m[0] * d.x + m.m[3] * d.y;
            p->position.y += m.m[1] * d.x + m.m[4] * d.y;
        }
        return true;
    };
    bool complete = true;
    for (size_t i = 0; i < pointCount && complete; ++i) complete = move(points[i], i);
    // Control point offsets follow those of the points: after 3 points, control point 1 reads
    // offsets[4].
    for (size_t j = 0; j < controlPoints.size() && complete; ++j)
        complete = move(controlPoints[j], pointCount + j);
    shape->UpdateGeometry(true);
}

// Reads the shape's current outline, not the recorded points, and only ever widens the box, so the
// caller supplies its starting corners. A missing or empty shape leaves them as they are.
void ShapePointLine::ExtendBoundingBox(Vector2& minimum, Vector2& maximum) const
{
    if (!shape || shape->Points.empty()) return;
    const Matrix3 world = shape->GetWorldMatrix();
    for (const Point* p : shape->Points) {
        if (!p) continue;
        const Vector2 w = TransformPoint2D(world, p->position);
        // The four tests are independent because the first point may have to set both corners of a
        // box that starts inverted.
        if (w.x < minimum.x) minimum.x = w.x;
        if (w.y < minimum.y) minimum.y = w.y;
        if (w.x > maximum.x) maximum.x = w.x;
        if (w.y > maximum.y) maximum.y = w.y;
    }
}

} // namespace Sartorine
