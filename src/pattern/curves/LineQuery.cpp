// Picking, containment and overlap queries of lines, their control-point
// edits and proximity tests, and the thinning of imported polylines.
#include "pattern/curves/Line.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "core/Matrix3.h"

#include <algorithm>
#include <limits>

namespace Sartorine {

namespace {

// The proximity tests compare it with distances taken after the transform, while MarkShortSteps
// compares it with lengths of the points as given.
constexpr float kPickTolerance = 0.55f;

// A line flattened to transformed points together with their bounding box, so that IntersectsLine
// can treat curves and chords alike.
struct Polyline2D {
    std::vector<Vector2> points;
    Vector2 min, max;

    void Fill(const Line& line, bool useSamples, const Matrix3& transform)
    {
        // Clearing keeps the allocated storage, which matters because IntersectsLine reuses the
        // same two objects from call to call.
        points.clear();
        if (useSamples) {
            points.reserve(line.samples.size());
            for (const Point& s : line.samples) points.push_back(TransformPoint2D(transform, s.position));
        } else {
            points.push_back(TransformPoint2D(transform, line.start->position));
            points.push_back(TransformPoint2D(transform, line.end->position));
        }
        // The box starts from the first point, so there must be one: the sample branch needs a
        // line with samples, and the chord branch needs both ends set.
        min = max = points[0];
        for (const Vector2& p : points) {
            min.x = std::min(min.x, p.x);
            min.y = std::min(min.y, p.y);
            max.x = std::max(max.x, p.x);
            max.y = std::max(max.y, p.y);
        }
    }
};

// Boxes further apart than this cannot hold pieces that touch (1e-5) or
// cross; the margin is far above the rounding of the distance tests.
constexpr float kBoxMargin = 0.01f;

bool BoxesApart(const Vector2& aMin, const Vector2& aMax, const Vector2& bMin, const Vector2& bMax)
{
    return aMin.x > bMax.x + kBoxMargin || bMin.x > aMax.x + kBoxMargin ||
           aMin.y > bMax.y + kBoxMargin || bMin.y > aMax.y + kBoxMargin;
}

// Tests for touching first, by the distance of each of the four ends to the other piece, and then
// for a true crossing. The crossing test alone would miss an end that just rests on the other
// piece, since its product is about zero there.
bool PiecesMeet(const Vector2& p1, const Vector2& p2, const Vector2& q1, const Vector2& q2)
{
    if (BoxesApart(Vector2(std::min(p1.x, p2.x), std::min(p1.y, p2.y)),
                   Vector2(std::max(p1.x, p2.x), std::max(p1.y, p2.y)),
                   Vector2(std::min(q1.x, q2.x), std::min(q1.y, q2.y)),
                   Vector2(std::max(q1.x, q2.x), std::max(q1.y, q2.y))))
        return false;
    const float touch = std::min(
        std::min(DistancePointToSegment2D(q1, q2, p1), DistancePointToSegment2D(q1, q2, p2)),
        std::min(DistancePointToSegment2D(p1, p2, q1), DistancePointToSegment2D(p1, p2, q2)));
    if (touch < 1e-5f) return true;
    // With unit directions the cross products are distances from the carrying line, so the
    // threshold does not depend on how long the pieces are.
    Vector2 dP = p2 - p1;
    Vector2 dQ = q2 - q1;
    NormalizeVector2D(dP);
    NormalizeVector2D(dQ);
    // Opposite signs put the two ends on different sides. For (0,0)-(10,0) and (5,-1)-(5,2) the
    // products are -2 and -25, so they cross. Both are needed, because one alone only shows that a
    // piece crosses the endless line through the other.
    return dP.Cross(q1 - p1) * dP.Cross(q2 - p1) < -1e-5f &&
           dQ.Cross(p1 - q1) * dQ.Cross(p2 - q1) < -1e-5f;
}

} // namespace

// Projects the point onto each piece and keeps the closest. Without ends, or with a single sample
// on a curve, nearest and t are not written, so callers set t beforehand.
void Line::FindNearestPoint(const Vector2& point, Vector2& nearest, float& t) const
{
    if (type == STRAIGHT || samples.empty()) {
        // A curved line without samples is its chord.
        if (HasEnds()) nearest = ClosestPointOnSegment2D(start->position, end->position, point, t);
        return;
    }
    const size_t n = samples.size();
    if (n < 2) return;
    if (sampleParameters.size() != n) {
        ST_ASSERT(false);
        return;
    }
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < n; ++i) {
        float u = 0.0f;
        const Vector2 q = ClosestPointOnSegment2D(samples[i].position, samples[i + 1].position, point, u);
        const float d = (point - q).Length();
        if (d < best) {
            best = d;
            nearest = q;
            // Turns the fraction within the piece into a parameter of the whole line: between 0.2
            // and 0.4 a u of 0.25 gives 0.25.
            t = (1.0f - u) * sampleParameters[i] + u * sampleParameters[i + 1];
        }
    }
}

// Control points store no parameter, so it is recovered by projecting the point onto the sampled
// curve. A control point off the curve gets the parameter of the place closest to it.
float Line::GetControlPointParameter(unsigned i) const
{
    if (i >= controlPoints.size() || !controlPoints[i] || samples.empty()) {
        ST_ASSERT(false);
        return 0.0f;
    }
    Vector2 nearest;
    float t = 0.0f;
    FindNearestPoint(controlPoints[i]->position, nearest, t);
    return t;
}

// Numbers the start 0 and control point i as i + 1, and returns the number of the last one before
// the projected point. Control points at 0.3 and 0.7 with t = 0.5 give 1.
unsigned Line::FindCurvePointIndex(const Vector2& point) const
{
    if (controlPoints.empty() || sampleParameters.empty()) {
        ST_ASSERT(false);
        return 0;
    }
    Vector2 q;
    float t = 0.0f;
    FindNearestPoint(point, q, t);
    // Walking L = 0, the control parameters, 1: the last entry below t.
    unsigned result = 0;
    // The loop does not stop at the first parameter past t: if the parameters do not rise in
    // order, the last one below t still decides. An empty entry counts as parameter 0.
    for (size_t i = 0; i < controlPoints.size(); ++i) {
        float c = 0.0f;
        if (controlPoints[i]) FindNearestPoint(controlPoints[i]->position, q, c);
        if (c < t) result = static_cast<unsigned>(i + 1);
    }
    if (1.0f < t) result = static_cast<unsigned>(controlPoints.size() + 1);
    return result;
}

// Gives the count for this line alone. For a closed outline the counts of its lines are to be
// added up, and an odd sum means that the point is inside.
unsigned Line::CountRayCrossings(const Vector2& point) const
{
    if (type == STRAIGHT || samples.empty()) {
        if (!HasEnds()) return 0;
        return CrossesToTheLeft2D(start->position, end->position, point) ? 1u : 0u;
    }
    unsigned count = 0;
    for (size_t i = 0; i + 1 < samples.size(); ++i)
        if (CrossesToTheLeft2D(samples[i].position, samples[i + 1].position, point)) ++count;
    return count;
}

bool Line::IntersectsLine(const Line& other, const Matrix3& thisTransform,
                          const Matrix3& otherTransform) const
{
    if (!HasEnds() || !other.HasEnds()) return false;
    // Ends are shared when they are the same Point object; two separate points at equal positions
    // do not count as shared.
    const bool s0 = start == other.start;
    const bool s1 = end == other.start;
    const bool s2 = end == other.end;
    const bool s3 = start == other.end;
    const bool thisCurved = UsesSamples();
    const bool otherCurved = other.UsesSamples();
    // Two straight lines with a common end are reported as not intersecting, whatever the angle
    // between them.
    if (!thisCurved && !otherCurved && (s0 || s1 || s2 || s3)) return false;

    // Kept per thread, so repeated calls reuse the point storage without threads writing to each
    // other's buffers.
    thread_local Polyline2D a, b;
    a.Fill(*this, thisCurved, thisTransform);
    b.Fill(other, otherCurved, otherTransform);
    if (BoxesApart(a.min, a.max, b.min, b.max)) return false;

    // Number of the last piece: five points make pieces 0 to 3. Each polyline needs at least two
    // points, or the unsigned subtraction wraps.
    const size_t iL = a.points.size() - 2;
    const size_t jL = b.points.size() - 2;
    for (size_t i = 0; i <= iL; ++i) {
        // A curve meets a straight line at their common end, so the curve's piece there is left
        // out; otherwise each such pair would be reported as crossing.
        if (thisCurved && !otherCurved &&
            ((i == 0 && (s0 || s3)) || (i == iL && (s1 || s2))))
            continue;
        for (size_t j = 0; j <= jL; ++j) {
            // For two curves only the pair of end pieces that meet at the common point is left
            // out. Each of those pieces is still tested against the rest of the other curve.
            if (thisCurved && otherCurved &&
                ((i == 0 && j == 0 && s0) || (i == 0 && j == jL && s3) ||
                 (i == iL && j == 0 && s1) || (i == iL && j == jL && s2)))
                continue;
            if (!thisCurved && otherCurved &&
                ((j == 0 && (s0 || s1)) || (j == jL && (s2 || s3))))
                continue;
            if (PiecesMeet(a.points[i], a.points[i + 1], b.points[j], b.points[j + 1])) return true;
        }
    }
    return false;
}

// Sets f[i] for the points to drop, where s is the path length since the last kept point. Points
// along a straight line at 0, 0.3, 0.6 and 1.2 lose only the second: 0.3 is below the tolerance,
// then the sum reaches 0.6 and starts again from zero.
void MarkShortSteps(const std::vector<Vector2>& p, std::vector<bool>& f)
{
    f.clear();
    const size_t n = p.size();
    if (n == 0) return;
    f.assign(n, false);
    if (n == 1) return;
    float s = 0.0f;
    // Highest kept index below i, 0 when there is none.
    size_t lastKept = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        // Only the flag of i - 1 is new in each round, so the highest kept index is carried along
        // rather than searched for again.
        if (i >= 1 && !f[i - 1]) lastKept = i - 1;
        s += (p[i + 1] - p[i]).Length();
        if (s < kPickTolerance) {
            f[i + 1] = true;
            continue;
        }
        const size_t j = i >= 1 ? lastKept : 0;
        const float back = (p[j] - p[i]).Length();
        if (j != 0 && back < kPickTolerance) {
            s += back;
            f[i + 1] = true;
        } else {
            s = 0.0f;
            f[i + 1] = false;
        }
    }
    if (f[n - 1]) {
        // The last point stays; the short run before it goes instead.
        f[n - 1] = false;
        float t = 0.0f;
        // Walks back from the end until the tolerance is covered. Points at 0, 1 and 1.3 first
        // lose the last one; here it is restored and the point at 1 goes instead. If the whole
        // polyline is shorter than the tolerance, the walk reaches index 0 and only the last point
        // remains.
        for (size_t b = n - 1; b >= 1; --b) {
            t += (p[b] - p[b - 1]).Length();
            if (t >= kPickTolerance) break;
            f[b - 1] = true;
        }
    }
}

// Appends to out without clearing it. Fewer than three points add nothing.
void ThinPolyline(const std::vector<Vector2>& points, std::vector<Vector2>& out)
{
    if (points.size() < 3) {
        ST_ASSERT(false);
        return;
    }
    std::vector<bool> flags;
    MarkShortSteps(points, flags);
    for (size_t i = 0; i < points.size(); ++i)
        if (!flags[i]) out.push_back(points[i]);
}

bool Line::GetMeshSegment(unsigned i, uint32_t& first, uint32_t& second) const
{
    // The size is tested first because size() - 1 would wrap for an empty list. On false, first
    // and second are not written.
    if (meshVertices.size() < 2 || i >= meshVertices.size() - 1) {
        ST_ASSERT(false);
        return false;
    }
    first = meshVertices[i];
    second = meshVertices[i + 1];
    return true;
}

// Samples are not cleared here; the queries look at type first and so ignore them. Points the line
// owns stay in ownedControlPoints.
void Line::BecomeStraight()
{
    type = STRAIGHT;
    controlPoints.elements.clear();
    controlPointPicked = false;
    controlPointMarked = false;
    selected = false;
    curveEditActive = false;
}

// Removes the first selected control point only, and a line left without any turns straight.
void Line::DeleteSelectedControlPoint()
{
    auto it = std::find_if(controlPoints.begin(), controlPoints.end(),
                           [](const Point* p) { return p && p->selected; });
    if (it == controlPoints.end()) return;
    // Not deleted: a point the line made stays in ownedControlPoints (an
    // undo step may give it back).
    controlPoints.erase(it);
    curveEditActive = false;
    if (controlPoints.empty()) BecomeStraight();
}

// The numbers refer to the order before the call, so the indices are refreshed first and the
// doomed ones are flagged before anything moves. Duplicates and numbers out of range do no harm:
// with five points, {1, 3, 3, 9} keeps points 0, 2 and 4.
void Line::DeleteControlPoints(const std::vector<unsigned>& numbers)
{
    controlPoints.UpdateIndices();
    std::vector<bool> doomed(controlPoints.size(), false);
    for (unsigned k : numbers)
        if (k < doomed.size()) doomed[k] = true;
    size_t out = 0;
    for (size_t i = 0; i < controlPoints.size(); ++i) {
        Point* p = controlPoints[i];
        if (p && p->index < doomed.size() && doomed[p->index]) continue;
        // Closes the gaps in place; out never passes i, so no entry is overwritten before it has
        // been read.
        controlPoints[out++] = p;
    }
    controlPoints.elements.resize(out);
    if (controlPoints.empty()) BecomeStraight();
}

float Line::GetParameterOfControlPoint(unsigned i) const
{
    if (controlPoints.empty() || sampleParameters.empty() || i >= controlPoints.size() ||
        !controlPoints[i]) {
        ST_ASSERT(false);
        return 0.0f;
    }
    Vector2 q;
    float t = 0.0f;
    FindNearestPoint(controlPoints[i]->position, q, t);
    return t;
}

// Judges a curve by its shape: it counts as straight when each sample lies within 0.1 of the
// chord.
bool Line::IsStraight() const
{
    if (type == STRAIGHT || samples.empty() || !HasEnds()) return true;
    const Vector2 S = start->position;
    const Vector2 E = end->position;
    const float L = (E - S).Length();
    // Ends that coincide give no direction and would divide by about zero. Any unit vector will do
    // then, since the clamping below reduces the test to the distance from the ends, and a closed
    // loop is not taken for straight.
    const Vector2 d = L > 1e-5f ? (E - S) / L : Vector2(1.0f, 0.0f);
    for (const Point& sample : samples) {
        const Vector2& P = sample.position;
        const float s = (P - S).Dot(d);
        // Clamps to the chord so that an overshoot counts. With ends at (0,0) and (10,0), a sample
        // at (10.5,0) is 0.5 away from the end and makes the line not straight.
        const Vector2 q = s < 0.0f ? S : (s > L ? E : S + d * s);
        if ((P - q).Length() > 0.1f) return false;
    }
    return true;
}

// Both points are transformed before they are compared, so the tolerance holds in the target space
// whatever the scale of the transform.
bool Line::IsParameterNearEnd(const Matrix3& transform, float t) const
{
    if (!HasEnds()) return false;
    const Vector2 p = TransformPoint2D(transform, GetPointAt(t));
    if ((p - TransformPoint2D(transform, start->position)).Length() < kPickTolerance) return true;
    return (p - TransformPoint2D(transform, end->position)).Length() < kPickTolerance;
}

bool Line::IsParameterNearAnyPoint(const Matrix3& transform, float t) const
{
    const Vector2 p = TransformPoint2D(transform, GetPointAt(t));
    // Indices run over the control points and the two ends, hence size() + 1 as the last one;
    // three control points give 0 to 4. Empty entries are skipped in the loop.
    const unsigned last = static_cast<unsigned>(controlPoints.size()) + 1;
    for (unsigned i = 0; i <= last; ++i) {
        const Point* q = GetPointByIndex(i);
        if (q && (p - TransformPoint2D(transform, q->position)).Length() < kPickTolerance)
            return true;
    }
    return false;
}

// Covers the ends and control points, not the samples. If the line has none of these points, min
// stays above max, which marks the box as empty.
void Line::GetBounds(const Matrix3& transform, Vector2& min, Vector2& max) const
{
    min = Vector2(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    // lowest() is needed because min() of a float is the smallest positive value and would spoil a
    // box with negative coordinates.
    max = Vector2(std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest());
    auto widen = [&](const Point* p) {
        if (!p) return;
        const Vector2 q = TransformPoint2D(transform, p->position);
        min.x = std::min(min.x, q.x);
        min.y = std::min(min.y, q.y);
        max.x = std::max(max.x, q.x);
        max.y = std::max(max.y, q.y);
    };
    widen(start);
    widen(end);
    for (const Point* p : controlPoints) widen(p);
}

bool Line::HasSelectedControlPoint() const
{
    if (type == STRAIGHT) return false;
    for (const Point* p : controlPoints)
        if (p && p->selected) return true;
    return false;
}

bool Line::HasSelectedPoint() const
{
    const unsigned last = static_cast<unsigned>(controlPoints.size()) + 1;
    for (unsigned i = 0; i <= last; ++i) {
        const Point* p = GetPointByIndex(i);
        if (p && p->selected) return true;
    }
    return false;
}

void Line::AdoptControlPoint(Point* p)
{
    // Listing a point twice would free it twice, hence the check.
    if (p && !ownedControlPoints.Contains(p)) ownedControlPoints.push_back(p);
    ownedControlPoints.ownsElements = true;
}

// Appends the control points of a cubic curve, and for other types three points at the quarters of
// the line.
void Line::CollectGuidePoints(std::vector<Vector2>& out) const
{
    if (type == CUBIC_CURVE) {
        for (const Point* p : controlPoints)
            if (p) out.push_back(p->position);
        return;
    }
    out.push_back(GetPointAt(0.25f));
    out.push_back(GetPointAt(0.5f));
    out.push_back(GetPointAt(0.75f));
}

Vector2 Line::GetReferencePointAt(float t) const
{
    if (type == STRAIGHT || samples.empty()) {
        // A curved line without samples points along its chord.
        if (!HasEnds()) return Vector2();
        return t <= 0.0f ? end->position : start->position;
    }
    if (sampleParameters.size() != samples.size()) {
        ST_ASSERT(false);
        return samples.back().position;
    }
    if (t <= 0.0f) return samples.front().position;
    if (t >= 1.0f) return samples.back().position;
    // Finds the first sample strictly past t, so the result differs from a sample lying exactly at
    // t. With parameters 0, 0.25, 0.5, 1 a t of 0.25 gives the sample at 0.5.
    const auto it = std::upper_bound(sampleParameters.begin(), sampleParameters.end(), t);
    if (it == sampleParameters.end()) return samples.back().position;
    return samples[static_cast<size_t>(it - sampleParameters.begin())].position;
}

// Adds one point per entry, with the origin standing in for an entry without a line, so that the
// added points keep the order and number of attachedParameters.
void Line::EvaluateAttachedPoints(std::vector<Vector2>& out) const
{
    for (const AttachedParameter& a : attachedParameters)
        out.push_back(a.line ? a.line->GetPointAt(a.parameter) : Vector2(0.0f, 0.0f));
}

// Rebuilds the line from scratch. The new points go either into the caller's list or, without one,
// into the line's own keeping; controlPoints itself does not own them.
void Line::SetCubicFromPositions(Point* start_, Point* end_, const std::vector<Vector2>& positions,
                                 const Matrix3& transform, PointList* list)
{
    start = start_;
    end = end_;
    controlPoints.ownsElements = false;
    controlPoints.elements.clear();
    samples.clear();
    sampleParameters.clear();
    for (const Vector2& position : positions) {
        Point* p = new Point(TransformPoint2D(transform, position), false, CUBIC_CURVE);
        controlPoints.push_back(p);
        if (list) list->push_back(p);
    }
    if (positions.empty()) {
        type = STRAIGHT;
    } else {
        type = CUBIC_CURVE;
        controlPoints.UpdateIndices();
        controlPoints.ownsElements = false;
        if (!list) AdoptControlPoints();
    }
    // Comes last because the samples were cleared above and the new type and control points must
    // be in place first.
    UpdateCurve();
}

} // namespace Sartorine
