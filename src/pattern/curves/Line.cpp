/*
 * Builds, copies and resets a line, and ranks other lines by how nearly parallel their chords run
 * to its own. Curves made from positions are reset first, then given their control points and
 * finally sampled. controlPoints and pins only hold the order, while ownedControlPoints and
 * ownedPins decide what the line deletes. A point the line creates must therefore enter both
 * lists.
 */
#include "pattern/curves/Line.h"

#include "core/Failure.h"
#include "pattern/curves/LineList.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace Sartorine {

Line::Line()
{
    // Reset does not touch the identity, so it is cleared separately.
    identity.Clear();
    Reset();
}

Line::Line(Point* start_, Point* end_, const ElementIdentity& identity_) : Line()
{
    SetEndPoints(start_, end_, STRAIGHT, identity_);
}

Line::Line(Point* start_, Point* end_, const std::vector<Vector2>& positions, int type_,
           const ElementIdentity& identity_, const ElementIdentity& second)
    : Line()
{
    SetFromPositions(start_, end_, positions, type_, identity_, second);
}

Line::Line(const PointList& points, unsigned startIndex, unsigned endIndex, int type_,
           const ElementIdentity& identity_, const ElementIdentity& second)
    : Line()
{
    const size_t count = points.size();
    // An index outside the list leaves the line as Line() made it: straight and without end
    // points.
    if (startIndex >= count || endIndex >= count) {
        ST_ASSERT(false);
        return;
    }
    if (type_ == STRAIGHT) {
        SetEndPoints(points[startIndex], points[endIndex], STRAIGHT, identity_);
        return;
    }
    // Of 6 points, start 3 and end 5 give point 4 as the control point. Start 3 and end 0 wrap:
    // points 4 and 5 are the control points and the line ends at point 0.
    size_t first = startIndex + 1;
    size_t last = endIndex; // one past the last control point
    Point* endPoint = points[endIndex];
    if (endIndex == 0 || endIndex < startIndex) {
        last = count;
        endPoint = points[0];
    }
    std::vector<Vector2> positions;
    std::vector<std::vector<Vector2>> sizes;
    for (size_t i = first; i < last; ++i) {
        positions.push_back(points[i]->position);
        sizes.push_back(points[i]->sizePositions);
    }
    SetFromPositions(points[startIndex], endPoint, positions, type_, identity_, second, &sizes);
}

Line::Line(const Matrix3& toWorld, const Matrix3& fromWorld, const Line& source, Point* start_,
           Point* end_, const Vector2& axisA, const Vector2& axisB)
    : Line()
{
    start = start_;
    end = end_;
    type = source.type;
    selected = false;
    identity = source.identity;
    identity.flag = true;
    elastic = source.elastic;
    ratio = source.ratio;
    strength = source.strength;
    seamTaping = source.seamTaping;
    if (type == STRAIGHT) return;

    Vector2 direction = axisA - axisB;
    NormalizeVector2D(direction);
    if (type == QUADRATIC_CURVE) {
        if (!source.controlPoints.empty() && source.controlPoints[0])
            controlPoints.AppendMirrored(*source.controlPoints[0], toWorld, fromWorld, direction,
                                         axisA, QUADRATIC_CURVE, false);
    } else {
        // Reversed, so that the copy runs from its own start to its own end.
        for (size_t i = source.controlPoints.size(); i-- > 0;)
            if (source.controlPoints[i])
                controlPoints.AppendMirrored(*source.controlPoints[i], toWorld, fromWorld,
                                             direction, axisA, CUBIC_CURVE, false);
    }
    controlPoints.UpdateIndices();
    controlPoints.ownsElements = false;
    AdoptControlPoints();
    UpdateCurve();
}

Line& Line::operator=(const Line& other)
{
    // Without this test, self-assignment would empty the control points and pins before they are
    // copied.
    if (this == &other) return *this;
    start = other.start;
    end = other.end;
    sampleParameters = other.sampleParameters;
    samples = other.samples;
    listStart = other.listStart;
    listEnd = other.listEnd;
    // Copies the whole LineValues part, so a field added to that struct is carried along here and
    // reset in Reset without further code.
    Values() = other;
    index = other.index;
    identity = other.identity;

    // Drops the old order without deleting the points; those the line owns stay in
    // ownedControlPoints.
    controlPoints.elements.clear();
    controlPoints.ownsElements = false;
    for (const Point* p : other.controlPoints)
        if (p) controlPoints.push_back(new Point(*p));
    AdoptControlPoints();

    attachedParameters.clear();
    // The copies must refer to this line, not to the one they were read from.
    for (const AttachedParameter& a : other.attachedParameters)
        attachedParameters.push_back(AttachedParameter{this, a.parameter});

    pins.elements.clear();
    for (const Pin* p : other.pins)
        if (p) pins.push_back(new Pin(*p));
    for (Pin* p : pins)
        if (!ownedPins.Contains(p)) ownedPins.push_back(p);
    ownedPins.ownsElements = true;
    return *this;
}

Line::~Line()
{
    // The order lists let go of their pointers before the owning lists are cleared, so they never
    // refer to deleted elements.
    controlPoints.elements.clear();
    pins.elements.clear();
    ownedControlPoints.Clear(false);
    ownedPins.Clear(false);
}

void Line::AdoptControlPoints()
{
    // A curve of a read pattern file holds hundreds of control points: past
    // a few, the owned ones are looked up by hash, not by a scan per point.
    constexpr size_t kScanned = 16;
    if (controlPoints.size() <= kScanned) {
        for (Point* p : controlPoints)
            if (p && !ownedControlPoints.Contains(p)) ownedControlPoints.push_back(p);
    } else {
        // The set starts with the points already owned, and insert refuses a repeated pointer.
        // Each point is thus owned once; a second entry would mean a second delete.
        std::unordered_set<const Point*> owned(ownedControlPoints.begin(),
                                               ownedControlPoints.end());
        for (Point* p : controlPoints)
            if (p && owned.insert(p).second) ownedControlPoints.push_back(p);
    }
    ownedControlPoints.ownsElements = true;
}

void Line::Reset()
{
    start = nullptr;
    end = nullptr;
    controlPoints.elements.clear();
    sampleParameters.clear();
    samples.clear();
    meshVertices.clear();
    // The flags follow the vertices they describe; the record writer
    // refuses a line whose two lists differ in length.
    meshVertexFlags.clear();
    pins.elements.clear();
    divisionParameters.clear();
    virtualSeamPointPairs.clear();
    Values() = LineValues();
    secondListStart = 0.0f;
    secondListEnd = 0.0f;
}

void Line::SetEndPoints(Point* start_, Point* end_, int type_, const ElementIdentity& identity_)
{
    Reset();
    start = start_;
    end = end_;
    type = type_;
    selected = false;
    identity = identity_;
}

void Line::SetFromPositions(Point* start_, Point* end_, const std::vector<Vector2>& positions,
                            int type_, const ElementIdentity& identity_,
                            const ElementIdentity& second,
                            const std::vector<std::vector<Vector2>>* sizePositions)
{
    // Has to come first, because it resets the line and would otherwise wipe the new control
    // points.
    SetEndPoints(start_, end_, type_, identity_);
    identity.first = second.first;
    // A curve type without control points becomes straight, though it has already taken its first
    // identity part from second.
    if (positions.empty()) {
        type = STRAIGHT;
        return;
    }
    // Size positions count only when there is one list for each position; otherwise the new points
    // get empty lists.
    const bool withSizes = sizePositions && sizePositions->size() == positions.size();
    controlPoints.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        std::vector<Vector2> sizes;
        if (withSizes) sizes = (*sizePositions)[i];
        controlPoints.push_back(new Point(positions[i], false, type, std::move(sizes)));
    }
    controlPoints.UpdateIndices();
    controlPoints.ownsElements = false;
    AdoptControlPoints();
    UpdateCurve();
}

void Line::ConvertToQuadratic(Point* controlPoint)
{
    controlPoints.ownsElements = false;
    controlPoints.elements.clear();
    samples.clear();
    sampleParameters.clear();
    type = QUADRATIC_CURVE;
    // Not passed to AdoptControlPoints, so this line will not delete the point; it must be in
    // place before UpdateCurve samples the curve.
    controlPoints.push_back(controlPoint);
    UpdateCurve();
}

void Line::SetCurveEditActive()
{
    curveEditActive = true;
    selected = false;
    if (type == QUADRATIC_CURVE && !controlPoints.empty() && controlPoints[0])
        controlPoints[0]->selected = true;
}

bool Line::HasSelection() const
{
    if (selected) return true;
    const unsigned n = static_cast<unsigned>(controlPoints.size());
    // Index 0 is the start and n + 1 the end, so a straight line with n = 0 still checks both end
    // points.
    for (unsigned i = 0; i <= n + 1; ++i) {
        const Point* p = GetPointByIndex(i);
        if (p && p->selected) return true;
    }
    return false;
}

// ---- The order of the trace's walks ----

namespace {

// Unit vector from the end to the start; (1, 0) for a piece of no length.
Vector2 TraceChord(const Line& line)
{
    if (!line.start || !line.end) return Vector2(1.0f, 0.0f);
    const Vector2 d = line.start->position - line.end->position;
    const float length = d.Length();
    // The threshold keeps the division away from zero for end points that practically coincide.
    return length > 1e-5f ? d * (1.0f / length) : Vector2(1.0f, 0.0f);
}

} // namespace

void SortByKeyDescending(std::vector<float>& keys, std::vector<uint32_t>& indices)
{
    const size_t n = std::min(keys.size(), indices.size());
    // Each pass moves the smallest remaining key to the back. Keys 0.2, 0.9, 0.9 with indices 5,
    // 7, 3 end as 0.9, 0.9, 0.2 with 7, 3, 5: the equal keys keep their order. Writing pass + 1 <
    // n avoids an unsigned underflow for empty lists.
    for (size_t pass = 0; pass + 1 < n; ++pass)
        for (size_t i = 0; i + 1 < n - pass; ++i)
            if (keys[i + 1] > keys[i]) {
                std::swap(keys[i], keys[i + 1]);
                std::swap(indices[i], indices[i + 1]);
            }
}

void Line::SortByChordAlignment(const LineList& lines, std::vector<uint32_t>& candidates) const
{
    const Vector2 own = TraceChord(*this);
    // A candidate that is null or past the end of lines keeps key 0. It ranks like a perpendicular
    // line and stays in the list.
    std::vector<float> keys(candidates.size(), 0.0f);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Line* other = candidates[i] < lines.size() ? lines[candidates[i]] : nullptr;
        if (!other) continue;
        const Vector2 chord = TraceChord(*other);
        // The absolute value ignores which way a line runs. With an own chord of (1, 0), a chord
        // of (-0.8, 0.6) gets 0.8 and (0, 1) gets 0.
        keys[i] = std::fabs(own.x * chord.x + own.y * chord.y);
    }
    SortByKeyDescending(keys, candidates);
}

} // namespace Sartorine
