// DxfPiece: joining fragments, marking curve points, choosing and finishing
// the outline, collecting and cleaning the other lines, and the refresh
// segments.
#include "exchange/DxfPiece.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "core/SmallHelpers.h"
#include "pattern/curves/Line.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace Sartorine {

namespace {

// Drawing units. One distance decides whether ends meet, a ring counts as closed, a spur folds
// back and a notch line touches an outline, so changing it moves all of these together.
constexpr float kJoinTolerance = 0.1f;
// Tight enough to stand for equality: it pairs a vertex with its curve marker and spots a first
// point repeated at the end of the outline.
constexpr float kCurvePointTolerance = 1e-5f;
// Must stay above the join tolerance: legs up to this length are left to the merging step, longer
// ones to the spur test.
constexpr float kMergeSpacing = 0.55f;
constexpr float kCurveSegmentLength = 20.0f;
constexpr float kCurveBend = 30.0f;

float Distance(const Vector2& a, const Vector2& b) { return (a - b).Length(); }

// Kinds restart at 0 because curve marks are set after joining. The closed flag is taken from the
// geometry, so a ring whose ends merely coincide carries the flag from here on.
DxfPolyline CopyOf(const DxfPolyline& p)
{
    DxfPolyline copy;
    copy.points = p.points;
    copy.kinds.assign(p.points.size(), 0);
    copy.closed = p.IsClosed() ? 1 : 0;
    copy.layer = p.layer;
    copy.role = p.role;
    return copy;
}

void AppendReversed(std::vector<Vector2>& target, const std::vector<Vector2>& points)
{
    target.insert(target.end(), points.rbegin(), points.rend());
}

// Failed leaves both fragments untouched; Chained leaves the combined line in b; Looped has pushed
// a finished ring to the joined list and used up both.
enum class JoinResult { Failed, Chained, Looped };

// Both polylines need at least one point, since their front and back are read at once; the caller
// lets in only those with two or more.
JoinResult JoinOpenPolylines(const DxfPolyline& a, DxfPolyline& b, std::vector<DxfPolyline>& joined,
                             int layer, int role)
{
    const Vector2 a0 = a.points.front(), a1 = a.points.back();
    const Vector2 b0 = b.points.front(), b1 = b.points.back();
    const auto meet = [](const Vector2& p, const Vector2& q) { return Distance(p, q) < kJoinTolerance; };
    const auto loop = [&](bool reverseB) {
        DxfPolyline result;
        result.points = a.points;
        if (reverseB) AppendReversed(result.points, b.points);
        else result.points.insert(result.points.end(), b.points.begin(), b.points.end());
        result.kinds.assign(result.points.size(), 0);
        result.closed = 1;
        result.layer = layer;
        result.role = role;
        joined.push_back(std::move(result));
        return JoinResult::Looped;
    };
    // The loop tests come first, because a pair that meets at both ends would also pass one of the
    // chain tests below and be left as an open chain.
    if (meet(a1, b0) && meet(a0, b1)) return loop(false);
    if (meet(a0, b0) && meet(a1, b1)) return loop(true);
    std::vector<Vector2> chain;
    if (meet(a1, b0)) {
        chain = a.points;
        chain.insert(chain.end(), b.points.begin(), b.points.end());
    } else if (meet(a0, b0)) {
        // Both fragments start at the meeting point, so a is turned round: a = P,Q and b = P,R
        // give Q,P,P,R. The doubled P stays in the chain.
        AppendReversed(chain, a.points);
        chain.insert(chain.end(), b.points.begin(), b.points.end());
    } else if (meet(a1, b1)) {
        // Both end at the meeting point, so b is the one turned round: a = P,Q and b = R,Q give
        // P,Q,Q,R.
        chain = a.points;
        AppendReversed(chain, b.points);
    } else {
        return JoinResult::Failed;
    }
    // The chain is carried on in the place of its last fragment.
    b.points = std::move(chain);
    b.kinds.assign(b.points.size(), 0);
    b.layer = layer;
    b.role = role;
    return JoinResult::Chained;
}

// Two turns (degrees) apart, each brought into [0, 360), folded into [0, 180].
float TurnDifference(float a, float b)
{
    // fmod keeps the sign of its first argument, so -10 stays -10 and needs the added 360 to
    // become 350.
    const auto wrap = [](float v) {
        v = std::fmod(v, 360.0f);
        return v < 0.0f ? v + 360.0f : v;
    };
    // Turns of 350 and 10 differ by 340 here and fold to 20.
    const float d = std::fabs(wrap(a) - wrap(b));
    return d > 180.0f ? 360.0f - d : d;
}

float TurnAt(Vector2 incoming, Vector2 outgoing) { return GetAngleBetween2D(incoming, outgoing); }

// The segments of some polylines, bucketed by grid cell: each segment is
// sampled at half-cell steps and filed under the cells of its samples, so
// a point within the tolerance of a segment finds it among the 3 x 3 cells
// round its own. The cell is at least the mean segment length, which bounds
// the samples by three per segment.
class SegmentIndex {
public:
    SegmentIndex(const std::vector<const DxfPolyline*>& lines, float tolerance) : tol(tolerance)
    {
        double total = 0.0;
        for (const DxfPolyline* line : lines) {
            const size_t n = line->points.size();
            // A closed line has one more segment, from its last point back to the first; the
            // modulo below supplies that end point.
            const size_t count = line->IsClosed() ? n : (n > 0 ? n - 1 : 0);
            for (size_t i = 0; i < count; ++i) {
                const Vector2& a = line->points[i];
                const Vector2& b = line->points[(i + 1) % n];
                segments.push_back({a, b});
                total += std::hypot(double(b.x) - a.x, double(b.y) - a.y);
            }
        }
        if (segments.empty()) return;
        // Samples lie at most half a cell apart, so the foot of a perpendicular is within a
        // quarter cell of one. Twice the tolerance as least cell size puts the query point within
        // half a cell of that foot. Together that is three quarters of a cell, which the
        // neighbouring cells cover.
        cell = std::max(2.0 * tol, total / double(segments.size()));
        for (uint32_t s = 0; s < segments.size(); ++s) {
            const Vector2& a = segments[s].first;
            const Vector2& b = segments[s].second;
            const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
            const int steps = int(std::ceil(length / (cell / 2.0)));
            for (int k = 0; k <= steps; ++k) {
                // A segment of zero length has zero steps; it is filed once at its start instead
                // of dividing by zero.
                const double t = steps ? double(k) / steps : 0.0;
                entries.push_back(
                    {Key(a.x + (double(b.x) - a.x) * t, a.y + (double(b.y) - a.y) * t), s});
            }
        }
        // Near searches by cell with lower_bound, so the order is required. Neighbouring samples
        // of one segment often share a cell, and the repeats are dropped to test it once per cell.
        std::sort(entries.begin(), entries.end());
        entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    }

    bool Near(const Vector2& p) const
    {
        if (segments.empty()) return false;
        const std::pair<int64_t, int64_t> at = Key(p.x, p.y);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                // Segment 0 is the smallest possible, so the search lands on the first entry of
                // the cell, if it has one.
                const Entry first{{at.first + dx, at.second + dy}, 0};
                for (auto it = std::lower_bound(entries.begin(), entries.end(), first);
                     it != entries.end() && it->cell == first.cell; ++it) {
                    const auto& s = segments[it->segment];
                    // The grid only proposes candidates; the exact distance decides, with the
                    // tolerance itself still counting as near.
                    if (DistancePointToSegment2D(s.first, s.second, p) <= tol) return true;
                }
            }
        return false;
    }

private:
    struct Entry {
        std::pair<int64_t, int64_t> cell;
        uint32_t segment;
        // Ordering by cell first keeps the entries of one cell together, which the scan in Near
        // relies on.
        bool operator<(const Entry& o) const
        {
            return cell != o.cell ? cell < o.cell : segment < o.segment;
        }
        bool operator==(const Entry& o) const { return cell == o.cell && segment == o.segment; }
    };

    // Far out, floats are coarser than a cell anyway: the cell numbers are
    // clamped into 64 bits there.
    std::pair<int64_t, int64_t> Key(double x, double y) const
    {
        // Below the 64-bit limit of about 9.2e18, so the conversion is defined and the step of one
        // cell either way in Near cannot overflow.
        constexpr double kLimit = 4.0e18;
        const auto number = [&](double v) {
            return int64_t(std::max(-kLimit, std::min(kLimit, std::floor(v / cell))));
        };
        return {number(x), number(y)};
    }

    float tol;
    // Stays at 1 when there are no segments, where Near answers before it computes a key.
    double cell = 1.0;
    std::vector<std::pair<Vector2, Vector2>> segments;
    std::vector<Entry> entries;
};

} // namespace

// Fewer than three points are never closed, even with the flag set. A line closed by its ends
// alone still holds the repeated first point, which later steps take off.
bool DxfPolyline::IsClosed() const
{
    return points.size() >= 3 && (closed || Distance(points.front(), points.back()) < kJoinTolerance);
}

// The way back from the last point to the first is counted for open lines too: two points 10 apart
// give 20. ChooseOutline therefore compares open sew lines as if they were rings.
float PolylinePerimeter(const std::vector<Vector2>& points)
{
    if (points.size() < 2) return 0.0f;
    float sum = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) sum += Distance(points[i], points[(i + 1) % points.size()]);
    return sum;
}

// The vectors are taken by value because they are normalised in place. Headings of 170 and -170
// are 340 apart and fold to 20, so the result does not depend on where the headings wrap.
float AngleBetweenDirections(Vector2 a, Vector2 b)
{
    NormalizeVector2D(a);
    NormalizeVector2D(b);
    const float d = std::fabs(GetAngleDegrees2D(b.x, b.y) - GetAngleDegrees2D(a.x, a.y));
    return d > 180.0f ? 360.0f - d : d;
}

// Walks the list once, comparing each line with its successor, so fragments are joined only when
// they are neighbours in list order. A merged line takes the layer and role of the first entry; a
// line copied unmerged keeps its own. A list of fewer than two lines is left as it is.
void JoinPolylineList(DxfPiece& piece, std::vector<DxfPolyline>& list)
{
    const size_t n = list.size();
    if (n < 2) return;
    const int layer = list[0].layer;
    const int role = list[0].role;
    std::vector<DxfPolyline> joined;
    size_t c = 0;
    for (size_t step = 0; step < n; ++step) {
        const size_t d = (c + 1) % n;
        DxfPolyline& a = list[c];
        DxfPolyline& b = list[d];
        const bool aClosed = a.IsClosed();
        const bool bClosed = b.IsClosed();
        if (!aClosed && !bClosed && a.points.size() >= 2 && b.points.size() >= 2) {
            // The step that wraps round meets the first fragment, which was
            // already emitted or merged into this chain: the chain stays as it is.
            const JoinResult r = d == 0 ? JoinResult::Failed : JoinOpenPolylines(a, b, joined, layer, role);
            // Copied, not moved: the last step wraps round and looks at the first entry again,
            // whose points must still be there.
            if (r == JoinResult::Failed) joined.push_back(CopyOf(a));
            // A loop has used up both lines, so the walk jumps past d: with four lines and a loop
            // of 0 and 1 it goes on at 2. After a chain it goes on at d, which now holds the
            // combined points.
            c = r == JoinResult::Looped ? (d + 1) % n : d;
        } else if (aClosed) {
            joined.push_back(CopyOf(a));
            c = d;
        } else if (!bClosed) {
            // Reached when both lines are open and at least one has fewer than two points. The
            // current line then leaves this list and becomes an internal line on layer 1.
            DxfPolyline line;
            line.points = a.points;
            line.kinds.assign(a.points.size(), 0);
            line.layer = 1;
            line.role = role;
            piece.internalLines.push_back(std::move(line));
            c = d;
        } else {
            // An open polyline before a closed one is kept unchanged, as an
            // open one that cannot be joined is.
            joined.push_back(CopyOf(a));
            c = d;
        }
        // Back at the first entry, every line has been handled; a loop of the last two gets here
        // as well.
        if (c == 0) break;
    }
    list.swap(joined);
}

// Gives kind 2 to each vertex that coincides with a curve point and leaves other kinds as they
// are; vertices without a kind become turn points, kind 0.
void MarkCurvePoints(std::vector<DxfPolyline>& lines, const std::vector<Vector2>& curvePoints)
{
    if (lines.empty() || curvePoints.empty()) return;
    // Sorted by x, so each vertex looks only at the curve points in its band.
    std::vector<Vector2> sorted = curvePoints;
    std::sort(sorted.begin(), sorted.end(), [](const Vector2& p, const Vector2& q) { return p.x < q.x; });
    for (DxfPolyline& line : lines) {
        line.kinds.resize(line.points.size(), 0);
        for (size_t i = 0; i < line.points.size(); ++i) {
            const Vector2& v = line.points[i];
            // Starts at the left edge of the vertex's x band; the loop ends at its right edge, so
            // only points in between get the full distance test.
            auto it = std::lower_bound(sorted.begin(), sorted.end(), v.x - kCurvePointTolerance,
                                       [](const Vector2& p, float x) { return p.x < x; });
            for (; it != sorted.end() && it->x <= v.x + kCurvePointTolerance; ++it)
                if (Distance(*it, v) < kCurvePointTolerance) {
                    line.kinds[i] = 2;
                    break;
                }
        }
    }
}

// Scans with a stack of kept indices and returns the number of tips taken out. For (0,0), (10,0),
// (10,5), (10.05,0), (20,0) the fourth point lies 0.05 from the leg up to (10,5), so that tip
// goes, and the fourth point with it as a duplicate of the second.
int RemoveReturningSpurs(std::vector<Vector2>& points, std::vector<int>& kinds, float tolerance)
{
    const size_t n = points.size();
    // Too few points or a kind missing: nothing is changed, and 0 is returned just as when no spur
    // is found.
    if (n < 3 || kinds.size() != n) return 0;
    // Legs no longer than the merge spacing are near-duplicates, which the
    // merging step takes; a longer leg whose end lies within the tolerance
    // of the other leg turns back by a few degrees at most.
    const auto isSpur = [&](size_t a, size_t tip, size_t c) {
        const Vector2& pa = points[a];
        const Vector2& pt = points[tip];
        const Vector2& pc = points[c];
        if (Distance(pa, pt) <= kMergeSpacing || Distance(pt, pc) <= kMergeSpacing) return false;
        // Both directions are tested because the legs may differ in length. From (0,0) to (10,0)
        // and back to (4,0.05), the short return leg ends near the long one, while (0,0) is 4 away
        // from the return leg.
        return DistancePointToSegment2D(pa, pt, pc) < tolerance ||
               DistancePointToSegment2D(pt, pc, pa) < tolerance;
    };
    int removed = 0;
    std::deque<size_t> kept;
    for (size_t i = 0; i < n; ++i) {
        kept.push_back(i);
        // Taking a tip out joins its neighbours, which may make the spur
        // below it (a spur of several vertices folds up from its tip).
        while (kept.size() >= 3 &&
               isSpur(kept[kept.size() - 3], kept[kept.size() - 2], kept.back())) {
            const size_t back = kept.back();
            kept.pop_back();
            kept.pop_back();
            ++removed;
            // The return point stays if it lies elsewhere on the leg; if it falls on the point now
            // on top, keeping it would leave a duplicate.
            if (Distance(points[kept.back()], points[back]) >= tolerance) kept.push_back(back);
        }
    }
    // Round the join of the ring: a tip at the last or the first point.
    for (bool changed = true; changed && kept.size() >= 3;) {
        // Removing a tip at the join exposes a new pair of ends, so both tests are repeated until
        // neither finds a spur or fewer than three points remain.
        changed = false;
        const size_t m = kept.size();
        if (isSpur(kept[m - 2], kept[m - 1], kept[0])) {
            kept.pop_back();
            if (kept.size() >= 2 && Distance(points[kept.back()], points[kept.front()]) < tolerance)
                kept.pop_back();
        } else if (isSpur(kept[m - 1], kept[0], kept[1])) {
            kept.pop_front();
            if (kept.size() >= 2 && Distance(points[kept.back()], points[kept.front()]) < tolerance)
                kept.pop_front();
        } else {
            break;
        }
        ++removed;
        changed = true;
    }
    if (removed == 0) return 0;
    std::vector<Vector2> keptPoints;
    std::vector<int> keptKinds;
    keptPoints.reserve(kept.size());
    keptKinds.reserve(kept.size());
    // The kept indices are still in ascending order, so points and kinds keep their sequence and
    // stay paired.
    for (size_t i : kept) {
        keptPoints.push_back(points[i]);
        keptKinds.push_back(kinds[i]);
    }
    points.swap(keptPoints);
    kinds.swap(keptKinds);
    return removed;
}

// Turns raw points into the form the segments are built from: turn points of kind 0 with thinned
// curve points of kind 2 between them. Each failure returns before the outputs are cleared, so
// after false they still hold what they held before.
bool NormalizePolylinePoints(const std::vector<Vector2>& points, const std::vector<int>& kinds,
                             std::vector<Vector2>& outPoints, std::vector<int>& outKinds,
                             bool outlineMode)
{
    const size_t n = points.size();
    if (n == 0 || kinds.size() != n) return false;

    // 1. Merge near-duplicate turn points, run by run.
    std::vector<bool> drop(n, false);
    std::vector<Vector2> run;
    std::vector<bool> flags;
    for (size_t i = 0; i < n;) {
        // Curve points end a run and are never merged away here.
        if (kinds[i] != 0) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < n && kinds[j + 1] == 0) ++j;
        run.assign(points.begin() + i, points.begin() + j + 1);
        // Adding the first point lets the last step of the run, across the join, be judged too.
        // Its flag is not copied back below, since the first point is decided by the run it
        // starts.
        if (j == n - 1 && kinds[0] == 0) run.push_back(points[0]); // closed with the first point
        MarkShortSteps(run, flags);
        ST_ASSERT(flags.size() == run.size());
        if (flags.size() != run.size()) return false;
        for (size_t k = i; k <= j; ++k) drop[k] = flags[k - i];
        i = j + 1;
    }
    std::vector<Vector2> p;
    std::vector<int> kind;
    p.reserve(n);
    kind.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (!drop[i]) {
            p.push_back(points[i]);
            kind.push_back(kinds[i] != 0 ? 2 : 0);
        }

    // 2. Enough points, and at least one turn point.
    const size_t m = p.size();
    // Curve runs need a turn point to hang on; a line of curve points alone has no place to start
    // or end a segment.
    if (std::count(kind.begin(), kind.end(), 0) == 0) return false;
    if (m < (outlineMode ? 3u : 2u)) return false;

    // 3. Turn points inside a smooth run of short segments become curve points.
    std::vector<int> found(m, 0);
    bool growing = false;
    float previousTurn = 0.0f;
    for (size_t k = 1; k < m; ++k) {
        if (kind[k] != 0) {
            found[k] = 2;
            growing = false;
            continue;
        }
        const size_t h = k - 1, next = (k + 1) % m, after = (k + 2) % m;
        bool curve = false;
        // Asks for the kinds before this step, not for the results in found, so a neighbour
        // already turned into a curve point does not stop the run.
        if (kind[h] == 0 && kind[next] == 0) {
            const Vector2 incoming = p[k] - p[h];
            const Vector2 outgoing = p[next] - p[k];
            // Both legs must be shorter than 20 and the bend below 30 degrees; a long leg or a
            // sharp corner keeps its turn point.
            if (incoming.Length() < kCurveSegmentLength && outgoing.Length() < kCurveSegmentLength &&
                AngleBetweenDirections(incoming, outgoing) < kCurveBend) {
                const float turn = TurnAt(incoming, outgoing);
                // Inside a run the turn is compared with the one before. The first point of a run
                // has none, so it looks ahead to the next vertex. With legs of 10 and equal bends
                // of 15 degrees, the first vertex opens the run by lookahead and the following
                // ones extend it.
                if (growing) {
                    curve = TurnDifference(turn, previousTurn) < kCurveBend;
                } else if (k + 2 <= m && kind[after] == 0) {
                    curve = TurnDifference(TurnAt(outgoing, p[after] - p[next]), turn) < kCurveBend;
                }
                if (curve) previousTurn = turn;
            }
        }
        found[k] = curve ? 2 : 0;
        growing = curve;
    }

    // 4. Rebuild: each curve run, closed by its turn points, thinned.
    outPoints.clear();
    outKinds.clear();
    std::vector<Vector2> thinned;
    // The run holds a turn point followed by curve points; a single entry means there was no
    // curve. The end is added so that thinning sees the whole arc, then both ends are skipped
    // because the turn points are emitted by the loop below.
    const auto flush = [&](const Vector2& end) {
        if (run.size() < 2) return;
        run.push_back(end);
        thinned.clear();
        ThinPolyline(run, thinned);
        for (size_t i = 1; i + 1 < thinned.size(); ++i) {
            outPoints.push_back(thinned[i]);
            outKinds.push_back(2);
        }
    };
    // The buffer is shared with the merging step and must be empty, or its old points would be
    // flushed before the first turn point.
    run.clear();
    for (size_t i = 0; i < m; ++i) {
        if (found[i] != 0) {
            run.push_back(p[i]);
            continue;
        }
        flush(p[i]);
        outPoints.push_back(p[i]);
        outKinds.push_back(0);
        run.assign(1, p[i]);
    }
    // Curve points after the last turn point run on to the first point, which was emitted at the
    // start and is not repeated.
    flush(p[0]);

    // 5. The ends.
    outKinds.front() = 0;
    // A line whose ends lie apart has to end in a turn point, as no closing segment follows to
    // take up a last curve point.
    if (!outlineMode && Distance(outPoints.front(), outPoints.back()) >= kJoinTolerance)
        outKinds.back() = 0;
    return true;
}

// Joining goes first because it resets the kinds to 0 and would wipe the marks. It can also add
// lines to the internal ones, which are marked after it.
void DxfPiece::PrepareLines()
{
    JoinPolylineList(*this, sewLines);
    JoinPolylineList(*this, boundaryLines);
    MarkCurvePoints(boundaryLines, boundaryCurvePoints);
    MarkCurvePoints(internalLines, internalCurvePoints);
    MarkCurvePoints(sewLines, sewCurvePoints);
}

// Layer 84 lines stand in only when there is no boundary, and are then relabelled as layer 1. Run
// it before PrepareLines, or the adopted lines are neither joined nor marked. The validation data
// is emptied in either case.
void DxfPiece::TakeValidationBoundary()
{
    if (boundaryLines.empty()) {
        for (DxfPolyline& line : validationLines)
            if (line.layer == 84) {
                line.layer = 1;
                boundaryLines.push_back(std::move(line));
            }
        if (!boundaryLines.empty())
            boundaryCurvePoints.insert(boundaryCurvePoints.end(), validationCurvePoints.begin(),
                                       validationCurvePoints.end());
    }
    validationLines.clear();
    validationCurvePoints.clear();
}

// Needs the outlines still in the boundary and sew lists, so it belongs before ChooseOutline,
// which takes the chosen one out. A notch line touching an outline becomes a notch, and its
// internal line is removed; one that touches none stays an internal line.
void DxfPiece::ResolveNotchLines()
{
    if (notchLines.empty()) return;
    std::vector<const DxfPolyline*> outlines;
    for (const std::vector<DxfPolyline>* list : {&boundaryLines, &sewLines})
        for (const DxfPolyline& line : *list) outlines.push_back(&line);
    const SegmentIndex index(outlines, kJoinTolerance);
    std::vector<bool> taken(internalLines.size(), false);
    for (const DxfNotchLine& line : notchLines) {
        // The start wins when both ends touch an outline.
        const bool atStart = index.Near(line.start);
        if (!atStart && !index.Near(line.end)) continue;
        const Vector2 at = atStart ? line.start : line.end;
        // Points from the outline end to the other end: a line from (0,0) on the outline to (5,0)
        // gives (5,0), and from (5,0) to (0,0) the same, as its end is then the one touching.
        const Vector2 inward = atStart ? line.end - line.start : line.start - line.end;
        notches.push_back({at.x, at.y, GetAngleDegrees2D(inward.x, inward.y)});
        // The index refers to the internal lines as they stand, so lines are only marked here and
        // taken out after the loop; removing one now would shift the rest.
        if (line.internalIndex < taken.size()) taken[line.internalIndex] = true;
    }
    size_t kept = 0;
    for (size_t i = 0; i < internalLines.size(); ++i)
        if (!taken[i]) {
            // Moves survivors forward in order, skipping the move of a line onto itself.
            if (kept != i) internalLines[kept] = std::move(internalLines[i]);
            ++kept;
        }
    internalLines.resize(kept);
    notchLines.clear();
}

// Picks the longest sew line and the longest closed boundary line, the later one on a tie, then
// decides between the two. Only boundary lines have to be closed. The lines not chosen stay in
// their lists for CollectLines.
bool DxfPiece::ChooseOutline(bool keepLargerOutline)
{
    if (sewLines.empty() && boundaryLines.empty()) return false;
    int sew = -1, boundary = -1;
    float s = 0.0f, b = 0.0f;
    for (size_t i = 0; i < sewLines.size(); ++i) {
        const float perimeter = PolylinePerimeter(sewLines[i].points);
        if (sew < 0 || perimeter >= s) {
            sew = static_cast<int>(i);
            s = perimeter;
        }
    }
    for (size_t i = 0; i < boundaryLines.size(); ++i) {
        if (!boundaryLines[i].IsClosed()) continue;
        const float perimeter = PolylinePerimeter(boundaryLines[i].points);
        if (boundary < 0 || perimeter >= b) {
            boundary = static_cast<int>(i);
            b = perimeter;
        }
    }
    bool fromBoundary;
    if (sew >= 0 && boundary >= 0 && s > 0.0f && b > 0.0f) {
        // Set, the option keeps the larger outline (the cut line); clear, the smaller.
        fromBoundary = keepLargerOutline ? b > s : !(b > s);
    } else if (sew < 0 && boundary >= 0 && b > 0.0f) {
        fromBoundary = true;
    } else if (boundary < 0 && sew >= 0 && s > 0.0f) {
        fromBoundary = false;
    } else {
        return false;
    }
    std::vector<DxfPolyline>& source = fromBoundary ? boundaryLines : sewLines;
    DxfPolyline& taken = source[fromBoundary ? boundary : sew];
    taken.usedAsOutline = 1;
    if (taken.points.size() < 2) return false;
    outline.points = taken.points;
    outline.kinds = taken.kinds;
    outline.kinds.resize(outline.points.size(), 0);
    outline.closed = taken.closed;
    outline.layer = taken.layer;
    outline.role = taken.role;
    // Erased only after its data has been copied, since the reference to the chosen line is no
    // longer valid afterwards.
    source.erase(std::remove_if(source.begin(), source.end(),
                                [](const DxfPolyline& p) { return p.usedAsOutline != 0; }),
                 source.end());
    return true;
}

// Works on the outline in place, so after false it may already have lost its repeated end point or
// some spurs, and the spur count is set.
bool DxfPiece::FinishOutline()
{
    ST_ASSERT(outline.kinds.size() == outline.points.size());
    if (outline.kinds.size() != outline.points.size()) return false;
    std::vector<Vector2>& p = outline.points;
    // A repeated first point must go before the spur scan and the check below, which treat the
    // points as a ring without a doubled end.
    if (p.size() >= 2 && Distance(p.back(), p.front()) < kCurvePointTolerance) {
        p.pop_back();
        outline.kinds.pop_back();
    }
    // A run that comes back along itself (a slit notch drawn into the cut
    // line) encloses nothing and would fail the pattern's outline check.
    spursRemoved = RemoveReturningSpurs(p, outline.kinds, kJoinTolerance);
    if (p.size() < 3 || std::count(outline.kinds.begin(), outline.kinds.end(), 0) == 0) return false;
    // The last point may not come within the join tolerance of another one, the first excepted; an
    // outline touching itself there is refused.
    for (size_t i = 1; i + 1 < p.size(); ++i)
        if (Distance(p[i], p.back()) < kJoinTolerance) return false;
    std::vector<Vector2> points;
    std::vector<int> kinds;
    if (!NormalizePolylinePoints(p, outline.kinds, points, kinds, true) || points.size() < 3 ||
        kinds.size() != points.size())
        return false;
    outline.points = std::move(points);
    outline.kinds = std::move(kinds);
    outline.kinds.back() = 0;
    // Taken after all the cleaning, so the copy starts out identical to the finished outline.
    outlineCopy = outline;
    return true;
}

// Moves the remaining lines into the target, adds drill holes as circles, then normalises every
// line in the target, including those it held on entry.
void DxfPiece::CollectLines(std::vector<DxfPolyline>& target)
{
    for (std::vector<DxfPolyline>* list : {&sewLines, &boundaryLines, &internalLines, &otherLines})
        for (DxfPolyline& line : *list) target.push_back(std::move(line));
    for (const DxfDrillHole& hole : drillHoles) {
        DxfPolyline circle;
        BuildCirclePoints(hole.x, hole.y, hole.radius, circle.points, circle.kinds);
        if (circle.points.size() < 3) continue;
        circle.closed = 1;
        circle.layer = 8;
        circle.role = 1;
        target.push_back(std::move(circle));
    }
    std::vector<Vector2> points;
    std::vector<int> kinds;
    for (DxfPolyline& line : target) {
        line.kinds.resize(line.points.size(), 0);
        bool closedNoted = false;
        // Uses the wider merge spacing: ends 0.5 apart count as closed here, though IsClosed would
        // not join them. The doubled end is taken off, and the closure is remembered for the steps
        // below.
        if (line.points.size() >= 2 && Distance(line.points.front(), line.points.back()) <= kMergeSpacing) {
            line.points.pop_back();
            line.kinds.pop_back();
            closedNoted = true;
        }
        // The buffers are swapped in only on success; a line that cannot be normalised keeps its
        // points.
        if (NormalizePolylinePoints(line.points, line.kinds, points, kinds, false)) {
            line.points.swap(points);
            line.kinds.swap(kinds);
            line.closed = closedNoted ? 1 : 0;
        }
        // An open line must end in a turn point, because BuildRefreshSegments drops curve points
        // that no turn point follows.
        if (!closedNoted && !line.kinds.empty()) line.kinds.back() = 0;
    }
    // What is left in these lists has been moved from, so they are emptied before anyone reads
    // them again.
    sewLines.clear();
    boundaryLines.clear();
    internalLines.clear();
    otherLines.clear();
}

// Cuts each line at its turn points; the curve points in between go to the segment they lie on.
// Closed turn points A, B, C with one curve point after A give A-B with that point, B-C and C-A,
// numbered 1 to 3.
void DxfPiece::BuildRefreshSegments(std::vector<std::vector<DxfSegment>>& out) const
{
    std::vector<std::pair<const DxfPolyline*, bool>> lines;
    // Lines with too few points or without a kind for each point are passed over.
    const auto whole = [](const DxfPolyline& p, size_t least) {
        return p.points.size() >= least && p.kinds.size() == p.points.size();
    };
    if (whole(outline, 3)) lines.emplace_back(&outline, true);
    for (const std::vector<DxfPolyline>* list : {&pieceLines, &looseLines})
        for (const DxfPolyline& line : *list)
            if (whole(line, 2)) lines.emplace_back(&line, line.IsClosed());
    if (whole(outlineCopy, 3)) lines.emplace_back(&outlineCopy, true);

    // Runs on through all lines instead of restarting, so the order above, outline first and its
    // copy last, fixes the numbers.
    int number = 1;
    for (const auto& entry : lines) {
        const DxfPolyline& line = *entry.first;
        std::vector<DxfSegment> segments;
        std::vector<Vector2> curve;
        bool haveTurn = false;
        Vector2 turn;
        const auto segment = [&](const Vector2& from, const Vector2& to) {
            DxfSegment s;
            s.start = from;
            s.end = to;
            s.number = number++;
            // The swap hands over the collected curve points and leaves the buffer ready for the
            // next segment.
            s.curvePoints.swap(curve);
            segments.push_back(std::move(s));
            curve.clear();
        };
        for (size_t i = 0; i < line.points.size(); ++i) {
            if (line.kinds[i] != 0) {
                curve.push_back(line.points[i]);
                continue;
            }
            if (haveTurn) segment(turn, line.points[i]);
            turn = line.points[i];
            haveTurn = true;
        }
        // The closing segment takes the curve points after the last turn point. It ends at the
        // first point, which is a turn point in a normalised line.
        if (entry.second && haveTurn) segment(turn, line.points.front());
        if (!segments.empty()) out.push_back(std::move(segments));
    }
}

bool DxfPiece::HasLines() const
{
    if (outline.points.size() >= 2) return true;
    for (const std::vector<DxfPolyline>* list : {&pieceLines, &looseLines})
        for (const DxfPolyline& line : *list)
            if (line.points.size() >= 2) return true;
    return false;
}

} // namespace Sartorine
