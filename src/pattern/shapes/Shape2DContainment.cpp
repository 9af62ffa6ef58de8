// Shape2D: point-in-outline parity, outline crossings, polylines touching a
// shape, boundary-point paths outside it, and the cheap box test that picking
// runs first. Read-only; nothing allocates per query.
#include "pattern/shapes/Shape2D.h"

#include "core/Geometry2D.h"
#include "core/Matrix3.h"
#include "pattern/curves/Segment.h"
#include "scene/Camera.h"

namespace Sartorine {

namespace {

// Distance below which a polyline point touches a line's chord (mm).
constexpr float kChordTouchDistance = 0.1f;
// Margins of the box test, in box units: the handles stand 40 outside the
// box with a 12-unit hit tolerance, the rotation handle 60 above the top.
constexpr float kHandleMargin = 52.0f;
constexpr float kRotationHandleMargin = 60.0f;

float DistanceToChord(const Vector2& start, const Vector2& end, const Vector2& p)
{
    const Vector2 d = end - start;
    const float h = d.Length();
    const Vector2 u = h > 1e-5f ? d * (1.0f / h) : Vector2(1.0f, 0.0f);
    const float s = (p - start).Dot(u);
    const Vector2 nearest = s < 0.0f ? start : (s > h ? end : start + u * s);
    return (p - nearest).Length();
}

} // namespace

bool Shape2D::ContainsPoint(const Vector2& p) const
{
    // An outline without lines is no outline: nothing lies inside it.
    if (Lines.empty() || !Lines.IsClosed()) return false;
    unsigned crossings = 0;
    for (const Line* line : Lines)
        if (line) crossings += line->CountRayCrossings(p);
    return (crossings & 1u) != 0;
}

bool Shape2D::IntersectsShape(const Shape2D& other) const
{
    const Matrix3 mine = GetWorldMatrix();
    const Matrix3 theirs = other.GetWorldMatrix();
    for (const Line* a : Lines) {
        if (!a) continue;
        for (const Line* b : other.Lines)
            if (b && a->IntersectsLine(*b, mine, theirs)) return true;
    }
    return false;
}

bool Shape2D::IsShapeOutside(const Shape2D& other) const
{
    // A shape without points has nothing that could lie inside.
    if (other.Points.empty() || !other.Points[0]) return true;
    const Vector2 world = TransformPoint2D(other.GetWorldMatrix(), other.Points[0]->position);
    const Vector2 local = TransformPoint2D(GetInverseWorldMatrix(), world);
    return !ContainsPoint(local) && !IntersectsShape(other);
}

bool Shape2D::TouchesPolyline(const std::vector<Vector2>& points) const
{
    const Matrix3 inverse = GetInverseWorldMatrix();
    const auto local = [&](size_t i) { return TransformPoint2D(inverse, points[i]); };
    for (size_t i = 0; i < points.size(); ++i)
        if (ContainsPoint(local(i))) return true;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (ContainsPoint((local(i) + local(i + 1)) * 0.5f)) return true;
    for (const Line* line : Lines) {
        if (!line || !line->start || !line->end) continue;
        for (size_t i = 0; i < points.size(); ++i)
            if (DistanceToChord(line->start->position, line->end->position, local(i)) <
                kChordTouchDistance)
                return true;
    }
    return false;
}

bool Shape2D::IsInsideSegments(const Vector2& p) const
{
    const Matrix3 inverse = GetInverseWorldMatrix();
    unsigned crossings = 0;
    for (const Segment* s : Segments) {
        if (!s) continue;
        const UBPOnSegmentList& e = s->Entries;
        for (size_t k = 0; k + 1 < e.size(); ++k) {
            const UBP* a = e[k]->GetRoot();
            const UBP* b = e[k + 1]->GetRoot();
            if (!a || !b) continue;
            if (CrossesToTheLeft2D(TransformPoint2D(inverse, a->Position),
                                   TransformPoint2D(inverse, b->Position), p))
                ++crossings;
        }
    }
    return (crossings & 1u) != 0;
}

bool Shape2D::IsPathOutside(const Segment& segment) const
{
    const UBPOnSegmentList& e = segment.Entries;
    if (e.size() < 2) return true;
    const UBP* first = e[0]->GetRoot();
    const UBP* last = e[e.size() - 1]->GetRoot();
    if (!first || !last) return true;
    const Matrix3 inverse = GetInverseWorldMatrix();
    const Vector2 a = TransformPoint2D(inverse, first->Position);
    const Vector2 b = TransformPoint2D(inverse, last->Position);
    if (!first->OnPatternOrHole || !last->OnPatternOrHole) {
        if (!first->OnPatternOrHole && IsInsideSegments(a)) return false;
        if (!last->OnPatternOrHole && IsInsideSegments(b)) return false;
        return true;
    }
    if (e.size() >= 3) {
        const UBP* second = e[1]->GetRoot();
        return !second || !IsInsideSegments(TransformPoint2D(inverse, second->Position));
    }
    // Both ends on an outline: a path along this shape's own boundary is
    // outside without looking at its middle.
    for (const Segment* own : Segments) {
        if (!own || own->Entries.size() != 2) continue;
        const UBP* r0 = own->Entries[0]->GetRoot();
        const UBP* r1 = own->Entries[1]->GetRoot();
        if ((r0 == first && r1 == last) || (r0 == last && r1 == first)) return true;
    }
    return !IsInsideSegments((a + b) * 0.5f);
}

bool Shape2D::IsNearBoundingBox(const Vector2& p, const Camera& camera) const
{
    const float unit = camera.GetHalfPixelSize();
    const float d = kHandleMargin * unit;
    const float e = kRotationHandleMargin * unit;
    return Box.Min.x - d <= p.x && p.x <= Box.Max.x + d && Box.Min.y - d <= p.y &&
           p.y <= Box.Max.y + d + e;
}

} // namespace Sartorine
