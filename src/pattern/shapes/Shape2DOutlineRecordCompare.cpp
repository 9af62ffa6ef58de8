// Shape2D: whether the shape still is what a flattened outline record (and
// its line identities) describes, and the record's end-point runs.
#include "pattern/shapes/Shape2D.h"

#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"

#include <cmath>

namespace Sartorine {

namespace {

// Compared with x and y separately, so the accepted region is a square and not a circle: an offset
// of (0.09, 0.09) passes although its length is about 0.127.
constexpr float kRecordTolerance = 0.1f; // local units, per coordinate

bool WithinRecordBox(const Vector2& recorded, const Vector2& actual)
{
    return std::fabs(recorded.x - actual.x) <= kRecordTolerance &&
           std::fabs(recorded.y - actual.y) <= kRecordTolerance;
}

bool AnyMatches(const std::vector<ElementIdentity>& list, const ElementIdentity& identity)
{
    for (const ElementIdentity& entry : list)
        if (entry.Matches(identity)) return true;
    return false;
}

} // namespace

// A zero flag marks an end point, any other value a control point. Flags 0 1 1 0 1 0 give the
// positions 0, 3, 5 and the runs 2, 1, 0: one run for the control points after each end point.
// Both vectors are appended to, so they have to come in empty.
void Shape2D::SplitCurveFlags(const std::vector<int>& flags, std::vector<unsigned>& endPointPositions,
                              std::vector<unsigned>& runs)
{
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i] == 0) endPointPositions.push_back(unsigned(i));
    unsigned n = 0;
    size_t next = 0;
    // The record's first entry is an end point: runs count from the second.
    while (next < endPointPositions.size() && endPointPositions[next] < 1) ++next;
    for (size_t i = 1; i < flags.size(); ++i) {
        ++n;
        if (next < endPointPositions.size() && endPointPositions[next] == i) {
            // The count already includes the end point just reached, hence the minus one.
            runs.push_back(n - 1);
            n = 0;
            ++next;
        }
    }
    // The last run has no end point after it to close it. On a closed outline it belongs to the
    // line that leads back to the first point; it is pushed even when it is 0.
    runs.push_back(n);
}

// Returns true at the first mismatch. Identities are compared first, then end points, then control
// points.
bool Shape2D::DiffersFromOutlineRecord(std::vector<Vector2> positions, std::vector<int> flags,
                                       const std::vector<ElementIdentity>& identitiesA,
                                       const std::vector<ElementIdentity>& identitiesB) const
{
    for (const Line* line : Lines)
        if (!line || (!AnyMatches(identitiesA, line->identity) && !AnyMatches(identitiesB, line->identity)))
            return true;
    // The other direction: an identity from either list that no line carries any more is a
    // difference too.
    for (const std::vector<ElementIdentity>* list : {&identitiesA, &identitiesB})
        for (const ElementIdentity& identity : *list) {
            bool carried = false;
            for (const Line* line : Lines) carried = carried || (line && line->identity.Matches(identity));
            if (!carried) return true;
        }

    std::vector<unsigned> ends, runs;
    SplitCurveFlags(flags, ends, runs);
    // Every entry of ends is below flags.size(), so this check keeps positions[ends[k]] in range.
    if (ends.size() != Points.size() || positions.size() < flags.size()) return true;
    for (size_t k = 0; k < Points.size(); ++k)
        if (!Points[k] || !WithinRecordBox(positions[ends[k]], Points[k]->position)) return true;
    // Line l belongs to end point l and run l. Null lines have already returned in the first loop.
    for (size_t l = 0; l < Lines.size(); ++l) {
        const Line* line = Lines[l];
        if (l >= ends.size() || l >= runs.size() || line->controlPoints.size() != runs[l]) return true;
        for (size_t m = 0; m < line->controlPoints.size(); ++m) {
            const size_t at = ends[l] + 1 + m;
            if (at >= positions.size() || !line->controlPoints[m] ||
                !WithinRecordBox(positions[at], line->controlPoints[m]->position))
                return true;
        }
    }
    return false;
}

} // namespace Sartorine
