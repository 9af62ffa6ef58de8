// StitchShape2D: the stitch path of a stretch: the outline as edges in the
// shape's world frame, its offset copy toward the fabric and the clean-up of
// that copy (corner joins, short edges, self-crossing loops, blocked ends,
// rounded corners, gaps).
#include "sewing/StitchShape2D.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/StitchPathWork.h"
#include "sewing/StitchProperty.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// Points closer than this count as one point, both in the point index and in the crossing tests.
constexpr float kSame = 1e-5f;
constexpr float kIndexCell = 1e-4f; // larger than kSame: a match lies in a neighbouring cell
constexpr float kShortEdge = 0.1f;
constexpr float kGap = 1.0f;
// Grows each edge's box on every side, so edges within kSame of each other share a grid cell in
// SplitAtSelfCrossings. It also gives a level or upright edge a box with some area.
constexpr float kBoxMargin = 0.50001f;

// Computed in single precision, as the corner tests compare against it.
const float kCos90 = std::cos(1.57079637f);
// About -0.985. RoundCorners leaves corners at least this flat alone.
const float kCos170 = std::cos(170.0f * 3.14159265f / 180.0f);

Vector2 UnitOf(Vector2 v)
{
    NormalizeVector2D(v);
    return v;
}

// Takes a position along a segment, 0 at its start and 1 at its end, with a little slack so that a
// hit exactly on an end survives rounding.
bool InUnitRange(float a) { return a >= -1e-5f && a <= 1.00001f; }

bool IsFinite(const Vector2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Rounds down rather than toward zero, so the cells on both sides of zero are equally wide:
// 0.00005 falls in cell 0 and -0.00005 in cell -1.
int64_t CellOf(float v) { return static_cast<int64_t>(std::floor(double(v) / double(kIndexCell))); }

// Returns the number of a point within kSame of p, or appends p. List and index must describe the
// same points, as the new number is the list's old size. A point that is not finite is never found
// again, so it is appended each time.
uint32_t FindOrAddIn(std::vector<StitchPathPoint>& list, PathPointIndex& index, const Vector2& p)
{
    const int32_t found = index.Find(list, p);
    if (found >= 0) return static_cast<uint32_t>(found);
    StitchPathPoint q;
    q.x = p.x;
    q.y = p.y;
    q.index = static_cast<uint32_t>(list.size());
    list.push_back(q);
    index.Add(list, q.index);
    return q.index;
}

// The right-hand unit perpendicular of a to b; (1, 0) for a length of 1e-5 or less.
Vector2 RightNormal(const Vector2& a, const Vector2& b)
{
    // From (0,0) to (2,0), d is (2,0) and the result is (0,-1).
    const Vector2 d = b - a;
    const float len = d.Length();
    if (len <= kSame) return {1.0f, 0.0f};
    return Vector2(d.y, -d.x) / len;
}

} // namespace

// Empties the table by moving to a new stamp, which makes every filled slot count as free without
// touching it. When the stamp wraps to 0 the slots are really reset, or old ones could match a
// reused stamp.
void PathPointIndex::Clear()
{
    ++stamp_;
    if (stamp_ == 0) {
        for (Slot& s : slots_) s.stamp = 0;
        stamp_ = 1;
    }
    used_ = 0;
    next_.clear();
}

// Returns the slot that holds the cell or, failing that, the free slot where it belongs, stepping
// on by one at each clash. The mask needs a table size that is a power of two, and the search ends
// only because Add keeps free slots in the table. An empty table must not get here.
size_t PathPointIndex::SlotOf(int64_t cx, int64_t cy) const
{
    uint64_t h = uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ (uint64_t(cy) * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 29;
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(h) & mask;
    while (slots_[i].stamp == stamp_ && (slots_[i].cx != cx || slots_[i].cy != cy)) i = (i + 1) & mask;
    return i;
}

// A match lies less than kSame away and a cell is ten times as wide, so the point's own cell and
// its eight neighbours are enough. Of several matches the lowest number wins, which makes the
// answer independent of the order inside a slot.
int32_t PathPointIndex::Find(const std::vector<StitchPathPoint>& points, const Vector2& p) const
{
    if (slots_.empty() || !IsFinite(p)) return -1;
    const int64_t cx = CellOf(p.x), cy = CellOf(p.y);
    int32_t best = -1;
    for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy) {
            const Slot& s = slots_[SlotOf(cx + dx, cy + dy)];
            if (s.stamp != stamp_) continue;
            for (int32_t i = s.head; i >= 0 && size_t(i) < next_.size(); i = next_[size_t(i)]) {
                if (size_t(i) >= points.size()) continue; // the list was emptied behind the index
                const StitchPathPoint& q = points[size_t(i)];
                if ((Vector2(q.x, q.y) - p).Length() < kSame && (best < 0 || i < best)) best = i;
            }
        }
    return best;
}

// Puts point i at the head of its cell's chain. Add must already have made room in next_ and kept
// a free slot. Points that are not finite stay out, since they have no cell.
void PathPointIndex::Insert(const std::vector<StitchPathPoint>& points, uint32_t i)
{
    const StitchPathPoint& q = points[i];
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
    const int64_t cx = CellOf(q.x), cy = CellOf(q.y);
    Slot& s = slots_[SlotOf(cx, cy)];
    if (s.stamp != stamp_) {
        s.stamp = stamp_;
        s.cx = cx;
        s.cy = cy;
        s.head = -1;
        ++used_;
    }
    next_[i] = s.head;
    s.head = int32_t(i);
}

// At least doubles the table and enters the first count points again, because a point's slot
// depends on the table size. The chains are rebuilt along the way, as Insert overwrites each link.
void PathPointIndex::Grow(const std::vector<StitchPathPoint>& points, uint32_t count)
{
    size_t size = slots_.empty() ? 64 : slots_.size() * 2;
    while (size < 2 * (size_t(used_) + 1)) size *= 2;
    slots_.assign(size, Slot());
    ++stamp_;
    if (stamp_ == 0) stamp_ = 1;
    used_ = 0;
    for (uint32_t i = 0; i < count; ++i) Insert(points, i);
}

// Keeps the table at most half full: with 64 slots, the call that finds 32 in use doubles it to
// 128 first. Points must be added in rising order, because growing puts back exactly those before
// i.
void PathPointIndex::Add(const std::vector<StitchPathPoint>& points, uint32_t i)
{
    if (next_.size() <= i) next_.resize(size_t(i) + 1, -1);
    // The points before i are put back; i itself follows.
    if (slots_.empty() || 2 * (size_t(used_) + 1) > slots_.size()) Grow(points, i);
    Insert(points, i);
}

// Gives edges that meet in a place the same point number, which RemoveShortEdges relies on to tell
// whether neighbours are attached. It can enlarge pathPoints, so no reference into that list may
// be held across a call.
uint32_t StitchShape2D::FindOrAddPathPoint(const Vector2& p)
{
    return FindOrAddIn(pathPoints, Work().pathIndex, p);
}

// Sets the edge's normal to its unit perpendicular on the side of d. An edge from (0,0) to (2,0)
// with d = (0,-1) first gets (0,1), which is then flipped to (0,-1). Call it again whenever an end
// point moves, since the normal is stored and not derived on use.
void StitchShape2D::OrientEdgeNormal(StitchPathEdge& edge, Vector2 d) const
{
    if (d.x == 0.0f && d.y == 0.0f) {
        ST_ASSERT(false);
        d = Vector2(1.0f, 0.0f);
    }
    NormalizeVector2D(d);
    const Vector2 a = PathPoint(edge.start), b = PathPoint(edge.end);
    const Vector2 ab = b - a;
    const float len = ab.Length();
    Vector2 n = len <= kSame ? Vector2(1.0f, 0.0f) : Vector2(a.y - b.y, b.x - a.x) / len;
    if (n.Dot(d) < 0.0f) n = -n;
    edge.normal = n;
}

// Returns m unless the angle at m is below 90 degrees. In that case it takes the circle with a-b
// as diameter, from whose points a and b are seen at a right angle, and returns the one above the
// middle of a-b that is nearer to m. For a = (-1,0), b = (1,0), m = (0,5) the radius is 1 and the
// result (0,1).
Vector2 StitchShape2D::CornerApexPoint(const Vector2& m, const Vector2& a, const Vector2& b)
{
    if (UnitOf(b - m).Dot(UnitOf(a - m)) > kCos90) {
        const float len = (b - a).Length();
        const Vector2 n = len <= kSame ? Vector2(1.0f, 0.0f) : Vector2(b.y - a.y, a.x - b.x) / len;
        const Vector2 h = (a + b) * 0.5f;
        const float r = len * 0.5f;
        const Vector2 c1 = h + n * r, c2 = h - n * r;
        return (c1 - m).Length() < (c2 - m).Length() ? c1 : c2;
    }
    return m;
}

// Walks the outline from StartLine at StartT to EndLine at EndT in the direction of Forward, and
// collects the edges in the shape's frame. The closing loop moves every point in the list to the
// world frame, so points already there on entry must be in the shape's frame too.
void StitchShape2D::BuildOutlinePath(std::vector<StitchPathEdge>& edges,
                                     std::vector<StitchPathPoint>& points)
{
    edges.clear();
    if (!OwnerShape || !StartLine || !EndLine) return;
    const LineList& lines = OwnerShape->Lines;
    const int count = static_cast<int>(lines.size());
    int k = lines.IndexOf(StartLine);
    if (k < 0 || lines.IndexOf(EndLine) < 0) return;
    // The index answers for the points the list already holds.
    PathPointIndex& index = Work().outlineIndex;
    index.Clear();
    for (uint32_t i = 0; i < points.size(); ++i) index.Add(points, i);
    auto addEdge = [&](const Vector2& a, const Vector2& b) {
        const uint32_t i = FindOrAddIn(points, index, a);
        const uint32_t j = FindOrAddIn(points, index, b);
        edges.emplace_back(i, j);
    };
    // Adds the part of one line between t and u. A curve gives a partial piece, whole sample
    // segments and another partial piece; other lines give one edge.
    auto lineEdges = [&](const Line& line, float t, float u) {
        if (!line.IsCurved() || line.samples.size() < 2) {
            addEdge(line.GetPointAt(t), line.GetPointAt(u));
            return;
        }
        const auto& s = line.samples;
        const unsigned n = static_cast<unsigned>(s.size() - 1);
        // A parameter at the very end may name a segment past the last one; the limit keeps s[a +
        // 1] inside the samples.
        const unsigned a = std::min(line.FindSampleSegment(t), n - 1);
        const unsigned b = std::min(line.FindSampleSegment(u), n - 1);
        if (a == b) {
            addEdge(line.GetPointAt(t), line.GetPointAt(u));
        } else if (Forward) {
            // Parameters that run against the walking direction are bridged by one straight edge,
            // so the path stays connected.
            if (a > b) {
                ST_ASSERT(false);
                addEdge(line.GetPointAt(t), line.GetPointAt(u));
                return;
            }
            // With t in segment 2 and u in segment 5 this adds t to sample 3, then 3-4 and 4-5,
            // then sample 5 to u.
            addEdge(line.GetPointAt(t), s[a + 1].position);
            for (unsigned i = a + 1; i < b; ++i) addEdge(s[i].position, s[i + 1].position);
            addEdge(s[b].position, line.GetPointAt(u));
        } else {
            if (b > a) {
                ST_ASSERT(false);
                addEdge(line.GetPointAt(t), line.GetPointAt(u));
                return;
            }
            addEdge(line.GetPointAt(t), s[a].position);
            // The count runs down, mirroring the forward case: from segment 5 to segment 2 it adds
            // 5-4 and 4-3, and the last piece starts at sample 3.
            for (unsigned i = a; i-- > b + 1;) addEdge(s[i + 1].position, s[i].position);
            addEdge(s[b + 1].position, line.GetPointAt(u));
        }
    };

    const bool whole = IsWholeOutline(false);
    const Line* line = StartLine;
    float t = StartT;
    // A walk reaches its end line within one round of the outline and one step.
    for (int step = 0; step <= count + 1; ++step) {
        // The end line stops the walk only if EndT still lies ahead. Going forward on a single
        // line from 0.8 to 0.2, the walk first runs to 1, passes the other lines and stops at 0.2
        // on its return.
        const bool reaches = line == EndLine && (Forward ? t <= EndT : t >= EndT);
        // A whole outline may start on its end line, so the first step must not end the walk.
        const bool ends = reaches && !(whole && step == 0);
        const float u = ends ? EndT : (Forward ? 1.0f : 0.0f);
        lineEdges(*line, t, u);
        if (ends) break;
        if (Forward) {
            k = (k + 1) % count;
            t = 0.0f;
        } else {
            k = k == 0 ? count - 1 : k - 1;
            t = 1.0f;
        }
        line = lines[static_cast<size_t>(k)];
        if (!line) break;
    }
    // The transform waits until now because the samples and the merging of points above work in
    // the shape's frame.
    const Matrix3 w = OwnerShape->GetWorldMatrix();
    for (StitchPathPoint& p : points) {
        const Vector2 q = TransformPoint2D(w, Vector2(p.x, p.y));
        p.x = q.x;
        p.y = q.y;
    }
}

// Tells whether the shape lies to the right of the edges. Each edge is probed 0.1 to both sides of
// its middle, and the first one with exactly one probe inside decides for the whole path. If both
// probes agree, as in a very thin part, the next edge is asked; with no decision the answer is
// left.
bool StitchShape2D::FindInsideSide(const std::vector<StitchPathEdge>& edges,
                                   const std::vector<StitchPathPoint>& points) const
{
    if (!OwnerShape) {
        ST_ASSERT(false);
        return false;
    }
    const Matrix3 inv = OwnerShape->GetInverseWorldMatrix();
    for (const StitchPathEdge& e : edges) {
        const Vector2 a(points[e.start].x, points[e.start].y), b(points[e.end].x, points[e.end].y);
        const Vector2 n = RightNormal(a, b);
        const Vector2 m = (a + b) * 0.5f;
        const bool r = OwnerShape->ContainsPoint(TransformPoint2D(inv, m + n * 0.1f));
        const bool q = OwnerShape->ContainsPoint(TransformPoint2D(inv, m - n * 0.1f));
        if (r != q) return r;
    }
    return false;
}

// Fills pathEdges and pathPoints with the outline moved by offset. The edges passed in are changed
// as well: they receive normals, and those too short for the offset are removed. Both inputs must
// be in the world frame, as left by BuildOutlinePath.
void StitchShape2D::BuildOffsetPath(std::vector<StitchPathEdge>& edges,
                                    std::vector<StitchPathPoint>& points, float offset)
{
    StitchPathWork& work = Work();
    pathEdges.clear();
    pathPoints.clear();
    // Must go together with the clearing of pathPoints, or lookups would return numbers of points
    // that are gone.
    work.pathIndex.Clear();
    // Makes the next distance test collect the outline's segments afresh.
    work.segmentsReady = false;
    if (edges.empty() || !OwnerShape) return;
    const bool whole = IsWholeOutline(false);
    auto at = [&](uint32_t i) { return Vector2(points[i].x, points[i].y); };

    // Normals toward the fabric: into the shape, out of a hole.
    const bool right = FindInsideSide(edges, points);
    // The side found for one edge serves for all of them, since the edges follow the outline in
    // one direction. A hole turns the result round once more.
    for (StitchPathEdge& e : edges) {
        Vector2 n = RightNormal(at(e.start), at(e.end));
        if (!right) n = -n;
        if (OwnerShape->IsHole) n = -n;
        e.normal = n;
    }

    // Edges too short for the offset: their end rays cross.
    const size_t m = edges.size();
    if (m >= 2) {
        std::vector<uint8_t>& drop = work.dead;
        drop.assign(m, 0);
        for (size_t i = 0; i < m; ++i) {
            const Vector2 zero(0.0f, 0.0f);
            // An open path has no neighbour beyond its ends; the zero vector then leaves the
            // edge's own normal as the direction of the ray.
            const Vector2 p = i > 0 ? edges[i - 1].normal : (whole ? edges[m - 1].normal : zero);
            const Vector2 q = i + 1 < m ? edges[i + 1].normal : (whole ? edges[0].normal : zero);
            const Vector2 a = at(edges[i].start), b = at(edges[i].end);
            // Each end moves along the mean of the two normals that meet there. For an edge from
            // (0,0) to (1,0) with normal (0,1), neighbours' normals (1,0) and (-1,0) and offset 5,
            // the rays cross at (0.5,0.5), so the edge has shrunk to nothing before the offset is
            // reached.
            const Vector2 a2 = a + UnitOf(edges[i].normal + p) * offset;
            const Vector2 b2 = b + UnitOf(edges[i].normal + q) * offset;
            float s = 0.0f, u = 0.0f;
            if (IntersectLines2D(a, a2, b, b2, s, u) && InUnitRange(s) && InUnitRange(u)) drop[i] = 1;
        }
        // Edges are removed only after all were tested, so that each test sees its original
        // neighbours.
        size_t kept = 0;
        for (size_t i = 0; i < m; ++i)
            if (!drop[i]) edges[kept++] = edges[i];
        edges.resize(kept);
    }

    pathEdges.reserve(edges.size());
    for (const StitchPathEdge& e : edges) {
        // Every edge moves along its own normal, so neighbours at a corner no longer share a
        // point; JoinCorners connects them again.
        const uint32_t a = FindOrAddPathPoint(at(e.start) + e.normal * offset);
        const uint32_t b = FindOrAddPathPoint(at(e.end) + e.normal * offset);
        StitchPathEdge copy(a, b);
        copy.normal = e.normal;
        pathEdges.push_back(copy);
    }
    if (pathEdges.empty()) return;

    // The order matters: joining gives neighbours common points, short edges are then merged
    // through these, and the splitting comes last because it sets the crossing flags for
    // MarkKeptEdges.
    JoinCorners(whole);
    RemoveShortEdges(whole);
    SplitAtSelfCrossings();

    MarkKeptEdges(whole);
    RemoveDroppedEdges();

    const StitchProperty* look = ownerProperty;
    if (!pathEdges.empty() && look && look->curvedCorner) {
        // Rounding runs on the cleaned path, so it also treats corners where a loop was cut out.
        // Edges that were dropped can leave holes in the path, which BridgeGaps closes at the end.
        RoundCorners(whole, look->stitchThickness);
        RemoveDroppedEdges();
        BridgeGaps(whole);
    }
}

// Decides which edges survive, using the crossing flags of SplitAtSelfCrossings. A whole outline
// tests its first point to learn whether it begins on a good stretch; an open path starts out as
// kept.
void StitchShape2D::MarkKeptEdges(bool whole)
{
    if (pathEdges.empty()) return;
    // Keep flags alternate at every crossing point.
    pathEdges[0].keep = whole ? IsPointClearOfOutline(PathPoint(pathEdges[0].start)) : true;
    // An edge that starts at a crossing takes the opposite flag of the one before it. If edges 2
    // and 5 start at crossings and edge 0 is kept, then 0 and 1 stay, 2 to 4 go as the loop, and 5
    // stays again.
    for (size_t i = 1; i < pathEdges.size(); ++i)
        pathEdges[i].keep = pathEdges[i - 1].keep != pathPoints[pathEdges[i].start].crossing;

    // The ends of an open stitch on a closed outline lose the edges that
    // run too close to the outline.
    if (!whole && OwnerShape && !OwnerShape->Lines.empty() && OwnerShape->Lines.IsClosed()) {
        // Trims from the front up to the first edge that is not blocked; blocked edges further in
        // are left alone.
        for (StitchPathEdge& e : pathEdges) {
            if (!IsEdgeBlocked(e)) break;
            e.keep = false;
        }
        // If the last edge is already dropped, the back is not trimmed.
        if (pathEdges.back().keep)
            for (size_t i = pathEdges.size(); i-- > 0;) {
                if (!IsEdgeBlocked(pathEdges[i])) break;
                pathEdges[i].keep = false;
            }
    }
}

// Closes up the list in place and keeps its order. The points stay where they are, so the numbers
// in the remaining edges hold, though some points may no longer be used.
void StitchShape2D::RemoveDroppedEdges()
{
    size_t kept = 0;
    for (size_t i = 0; i < pathEdges.size(); ++i)
        if (pathEdges[i].keep) pathEdges[kept++] = pathEdges[i];
    pathEdges.resize(kept);
}

// Connects each edge with the next, and the last with the first if whole is set. The path must
// hold at least one edge. The result is built in the shared scratch list and swapped in at the
// end.
void StitchShape2D::JoinCorners(bool whole)
{
    StitchPathWork& work = Work();
    std::vector<StitchPathEdge>& out = work.scratch;
    std::vector<StitchPathEdge>& ins = work.inserted;
    out.clear();
    // Changes the end of u and the start of t, or leaves both and puts the connecting edges into
    // ins. The caller writes u out afterwards, followed by ins.
    auto join = [&](StitchPathEdge& u, StitchPathEdge& t) {
        ins.clear();
        const Vector2 s = PathPoint(u.start), r = PathPoint(u.end);
        const Vector2 q = PathPoint(t.start), p = PathPoint(t.end);
        float a = 0.0f, b = 0.0f;
        if (IntersectLines2D(s, r, q, p, a, b) && InUnitRange(a) && InUnitRange(b)) {
            // Inner corner: both edges end at their crossing.
            const uint32_t x = FindOrAddPathPoint(s + (r - s) * a);
            u.end = x;
            t.start = x;
            return;
        }
        const Vector2 e = UnitOf(r - s), f = UnitOf(q - p);
        // The sine of the angle between the two directions. Near zero the lines are almost
        // parallel and would meet very far away or not at all.
        const float c = e.x * f.y - f.x * e.y;
        float sr = 0.0f, rq = 0.0f;
        if (std::fabs(c) > 0.001f && IntersectLines2D(r, r + e, q, q + f, sr, rq) && sr > 0.0f &&
            rq > 0.0f) {
            const Vector2 m = r + e * sr;
            if (UnitOf(r - m).Dot(UnitOf(q - m)) < kCos90) {
                const uint32_t mi = FindOrAddPathPoint(m);
                u.end = mi;
                t.start = mi;
            } else {
                // Too sharp to mitre: two edges meet at a right angle at the apex.
                const uint32_t k = FindOrAddPathPoint(CornerApexPoint(m, r, q));
                // The two offset edges keep their ends here, and the new pair runs from one to the
                // other by way of the apex.
                StitchPathEdge rk(u.end, k), kq(k, t.start);
                OrientEdgeNormal(rk, u.normal);
                OrientEdgeNormal(kq, t.normal);
                ins.push_back(rk);
                ins.push_back(kq);
            }
            return;
        }
        // The remaining cases get a straight connection that faces the mean of both normals. If
        // the two ends nearly coincide this edge is tiny, and RemoveShortEdges deals with it.
        StitchPathEdge bridge(u.end, t.start);
        OrientEdgeNormal(bridge, UnitOf(u.normal + t.normal));
        ins.push_back(bridge);
    };
    const size_t n = pathEdges.size();
    StitchPathEdge u = pathEdges[0];
    for (size_t i = 1; i < n; ++i) {
        StitchPathEdge t = pathEdges[i];
        join(u, t);
        out.push_back(u);
        out.insert(out.end(), ins.begin(), ins.end());
        // Carries the changed start of t into the next round, where its end is joined.
        u = t;
    }
    if (whole && n >= 2) {
        // The first edge was already written out, so it is changed in place. The connecting edges
        // go to the front of the list, which in a closed path lies between the last edge and the
        // first.
        join(u, out[0]);
        out.push_back(u);
        out.insert(out.begin(), ins.begin(), ins.end());
    } else {
        out.push_back(u);
    }
    pathEdges.swap(out);
}

// Takes out edges shorter than 0.1 and hands their end points to the neighbours, so that the path
// stays connected. Removed edges are only flagged during the pass; j follows the last surviving
// edge before the current one and starts at the list's end for a closed path.
void StitchShape2D::RemoveShortEdges(bool whole)
{
    const size_t m = pathEdges.size();
    if (m < 2) return;
    std::vector<uint8_t>& dead = Work().dead;
    dead.assign(m, 0);
    auto length = [&](const StitchPathEdge& e) { return (PathPoint(e.end) - PathPoint(e.start)).Length(); };
    auto firstAlive = [&]() {
        size_t i = 0;
        while (i < m && dead[i]) ++i;
        return i;
    };
    size_t j = m - 1;
    bool anyBefore = false; // an edge before M is still in the list
    for (size_t mi = 0; mi < m; ++mi) {
        if (!whole && mi + 1 >= m) break; // the last edge of an open path stays
        // After the last edge comes the first one not yet removed, since the true first may be
        // gone.
        const size_t li = mi + 1 < m ? mi + 1 : firstAlive();
        // Stops when the edge has no other edge left as its neighbour.
        if (li == mi || j == mi) break;
        StitchPathEdge& me = pathEdges[mi];
        StitchPathEdge& le = pathEdges[li];
        StitchPathEdge& je = pathEdges[j];
        bool removed = false;
        // Measured with the ends as they are now: a neighbour removed just before may have
        // lengthened this edge past the limit.
        if (length(me) < kShortEdge) {
            removed = true;
            if (!anyBefore && !whole) {
                // The start of an open path must not move, so the next edge takes over the removed
                // edge's start.
                le.start = me.start;
                OrientEdgeNormal(le, le.normal);
            } else if (je.end == me.start && le.start == me.end) {
                // Attached on both sides, the neighbours meet halfway: for an edge 0.06 long, each
                // of them moves its end by 0.03.
                const uint32_t x = FindOrAddPathPoint((PathPoint(me.start) + PathPoint(me.end)) * 0.5f);
                je.end = x;
                le.start = x;
                OrientEdgeNormal(je, je.normal);
                OrientEdgeNormal(le, le.normal);
            } else if (je.end == me.start) {
                je.end = me.end;
                OrientEdgeNormal(je, je.normal);
            } else if (le.start == me.end) {
                le.start = me.start;
                OrientEdgeNormal(le, le.normal);
            } else {
                // Attached to neither neighbour: left as it is.
                ST_ASSERT(false);
                removed = false;
            }
        }
        if (removed) {
            dead[mi] = 1;
        } else {
            j = mi;
            anyBefore = true;
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < m; ++i)
        if (!dead[i]) pathEdges[kept++] = pathEdges[i];
    pathEdges.resize(kept);
}

// Writes one grown box per edge, in the order of pathEdges, and returns the mean length of their
// diagonals, or 0 without edges. SplitAtSelfCrossings uses that mean as its cell size.
float StitchShape2D::ComputeEdgeBoxes(std::vector<Vector2>& mins, std::vector<Vector2>& maxs,
                                      float margin) const
{
    mins.clear();
    maxs.clear();
    double sum = 0.0;
    for (const StitchPathEdge& e : pathEdges) {
        const Vector2 a = PathPoint(e.start), b = PathPoint(e.end);
        const Vector2 lo(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin);
        const Vector2 hi(std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin);
        mins.push_back(lo);
        maxs.push_back(hi);
        sum += double((hi - lo).Length());
    }
    return pathEdges.empty() ? 0.0f : float(sum / double(pathEdges.size()));
}

// Cuts edges where the path meets itself and flags those points. All edges are first sorted into a
// hashed grid, then edges sharing a bucket are tested in pairs, and only then is anything cut, so
// the edge numbers in the buckets and splits stay valid throughout.
void StitchShape2D::SplitAtSelfCrossings()
{
    StitchPathWork& work = Work();
    const size_t n = pathEdges.size();
    // With fewer than three edges there are only direct neighbours, which are not tested.
    if (n < 3) return;
    const float h = ComputeEdgeBoxes(work.boxMin, work.boxMax, kBoxMargin);
    if (work.boxMin.size() != n) {
        ST_ASSERT(false);
        return;
    }
    if (!(h > 0.0f) || !std::isfinite(h)) return;
    Vector2 lo = work.boxMin[0];
    for (const Vector2& b : work.boxMin) {
        lo.x = std::min(lo.x, b.x);
        lo.y = std::min(lo.y, b.y);
    }
    // Shifts the numbering so that the smallest box corner falls in cell 1; cell numbers are
    // therefore positive when they are turned into a key.
    const int64_t ix0 = int64_t(std::trunc(lo.x / h)) - 1, iy0 = int64_t(std::trunc(lo.y / h)) - 1;
    const uint32_t buckets = uint32_t(2 * n);
    auto cellX = [&](float x) { return int64_t(std::trunc(x / h)) - ix0; };
    auto cellY = [&](float y) { return int64_t(std::trunc(y / h)) - iy0; };
    // Different cells may land in the same bucket. This only costs additional pair tests, because
    // the geometry decides each pair.
    auto bucket = [&](int64_t ix, int64_t iy) {
        const uint32_t key = uint32_t(ix) * 33u + uint32_t(iy) + 5859909u;
        return key % buckets;
    };
    work.bucketHead.assign(buckets, -1);
    work.bucketTail.assign(buckets, -1);
    work.entryNext.clear();
    work.entryEdge.clear();
    for (size_t i = 0; i < n; ++i)
        for (int64_t ix = cellX(work.boxMin[i].x); ix <= cellX(work.boxMax[i].x); ++ix)
            for (int64_t iy = cellY(work.boxMin[i].y); iy <= cellY(work.boxMax[i].y); ++iy) {
                const uint32_t b = bucket(ix, iy);
                const int32_t entry = int32_t(work.entryEdge.size());
                work.entryEdge.push_back(uint32_t(i));
                work.entryNext.push_back(-1);
                if (work.bucketTail[b] >= 0)
                    work.entryNext[size_t(work.bucketTail[b])] = entry;
                else
                    work.bucketHead[b] = entry;
                // Adding at the tail keeps every bucket in rising edge order, so the splits are
                // found in a repeatable order.
                work.bucketTail[b] = entry;
            }

    work.splits.clear();
    auto addSplit = [&](size_t edge, const Vector2& p) {
        StitchPathWork::Split s;
        s.edge = uint32_t(edge);
        s.order = uint32_t(work.splits.size());
        s.distance = (p - PathPoint(pathEdges[edge].start)).Length();
        s.point = p;
        work.splits.push_back(s);
    };
    for (size_t i = 0; i < n; ++i) {
        const StitchPathEdge pe = pathEdges[i];
        const Vector2 d = PathPoint(pe.start), e = PathPoint(pe.end);
        for (int64_t ix = cellX(work.boxMin[i].x); ix <= cellX(work.boxMax[i].x); ++ix)
            for (int64_t iy = cellY(work.boxMin[i].y); iy <= cellY(work.boxMax[i].y); ++iy)
                for (int32_t k = work.bucketHead[bucket(ix, iy)]; k >= 0; k = work.entryNext[size_t(k)]) {
                    const size_t j = work.entryEdge[size_t(k)];
                    // Direct neighbours meet at their joint by design. The first and last edge of
                    // a closed path do get tested and their joint is flagged, but MarkKeptEdges
                    // begins reading flags at the second edge.
                    if ((i > j ? i - j : j - i) <= 1) continue;
                    const StitchPathEdge oe = pathEdges[j];
                    const Vector2 f = PathPoint(oe.start), g = PathPoint(oe.end);
                    auto mark = [&](uint32_t a, uint32_t b) {
                        pathPoints[a].crossing = true;
                        pathPoints[b].crossing = true;
                    };
                    // Shared ends are checked first: such a point also lies on the other edge, and
                    // the later tests would ask for a cut right at its end.
                    if ((d - f).Length() < kSame) {
                        mark(pe.start, oe.start);
                    } else if ((d - g).Length() < kSame) {
                        mark(pe.start, oe.end);
                    } else if ((e - f).Length() < kSame) {
                        mark(pe.end, oe.start);
                    } else if ((e - g).Length() < kSame) {
                        mark(pe.end, oe.end);
                    } else if (DistancePointToSegment2D(f, g, d) < kSame) {
                        // An end that touches the inside of the other edge cuts only that other
                        // edge.
                        addSplit(j, d);
                        pathPoints[pe.start].crossing = true;
                    } else if (DistancePointToSegment2D(f, g, e) < kSame) {
                        addSplit(j, e);
                        pathPoints[pe.end].crossing = true;
                    } else if (DistancePointToSegment2D(d, e, f) < kSame) {
                        addSplit(i, f);
                        pathPoints[oe.start].crossing = true;
                    } else if (DistancePointToSegment2D(d, e, g) < kSame) {
                        addSplit(i, g);
                        pathPoints[oe.end].crossing = true;
                    } else {
                        Vector2 x;
                        // Only edge i is cut, because the pair comes up again with the roles
                        // exchanged and then cuts the other edge.
                        if (d.IntersectSegments(e, f, g, x)) addSplit(i, x);
                    }
                }
    }
    if (work.splits.empty()) return;
    // Puts the cuts of each edge in order from its start. The order of discovery settles ties,
    // since std::sort does not keep equal elements in place.
    std::sort(work.splits.begin(), work.splits.end(),
              [](const StitchPathWork::Split& a, const StitchPathWork::Split& b) {
                  if (a.edge != b.edge) return a.edge < b.edge;
                  if (a.distance != b.distance) return a.distance < b.distance;
                  return a.order < b.order;
              });
    std::vector<StitchPathEdge>& out = work.scratch;
    out.clear();
    size_t s = 0;
    for (size_t i = 0; i < n; ++i) {
        const StitchPathEdge e = pathEdges[i];
        if (s >= work.splits.size() || work.splits[s].edge != i) {
            out.push_back(e);
            continue;
        }
        uint32_t cur = e.start;
        for (; s < work.splits.size() && work.splits[s].edge == i; ++s) {
            const uint32_t k = FindOrAddPathPoint(work.splits[s].point);
            // Drops a cut that coincides with the previous one or with the edge's start. This also
            // absorbs repeats, which arise when a pair shares several grid cells.
            if (k == cur || (PathPoint(k) - PathPoint(cur)).Length() < kSame) continue;
            pathPoints[k].crossing = true;
            StitchPathEdge piece(cur, k);
            // A piece runs in the direction of its edge, so the normal carries over unchanged.
            piece.normal = e.normal;
            out.push_back(piece);
            cur = k;
        }
        // Nothing remains if the last cut fell on the edge's end point.
        if (cur != e.end) {
            StitchPathEdge piece(cur, e.end);
            piece.normal = e.normal;
            out.push_back(piece);
        }
    }
    pathEdges.swap(out);
}

// Collects the stretch of outline that IsPointClearOfOutline measures against, in the world frame.
// The start and end line go in at full length, regardless of StartT and EndT.
void StitchShape2D::CollectStretchSegments()
{
    StitchPathWork& work = Work();
    work.segmentA.clear();
    work.segmentB.clear();
    // Set before the early exits, so an empty result counts as collected and is not tried again
    // for every point.
    work.segmentsReady = true;
    if (!OwnerShape || !StartLine || !EndLine) return;
    const LineList& lines = OwnerShape->Lines;
    const int count = int(lines.size());
    const Matrix3 w = OwnerShape->GetWorldMatrix();
    auto add = [&](const Line* line) {
        if (!line) return;
        if (line->IsCurved() && line->samples.size() >= 2) {
            for (size_t i = 0; i + 1 < line->samples.size(); ++i) {
                work.segmentA.push_back(TransformPoint2D(w, line->samples[i].position));
                work.segmentB.push_back(TransformPoint2D(w, line->samples[i + 1].position));
            }
        } else if (line->start && line->end) {
            work.segmentA.push_back(TransformPoint2D(w, line->start->position));
            work.segmentB.push_back(TransformPoint2D(w, line->end->position));
        }
    };
    if (IsWholeOutline(false)) {
        for (const Line* line : lines) add(line);
        return;
    }
    int k = lines.IndexOf(StartLine);
    if (k < 0) return;
    for (int step = 0; step < count; ++step) {
        const Line* line = lines[size_t(k)];
        add(line);
        if (line == EndLine) break;
        k = Forward ? (k + 1) % count : (k == 0 ? count - 1 : k - 1);
    }
}

// True if x, in world coordinates, lies inside the pattern and keeps its distance from the
// collected stretch. Without a pattern or an owner shape the answer is false.
bool StitchShape2D::IsPointClearOfOutline(const Vector2& x)
{
    Pattern* pattern = GetPattern();
    if (!pattern) return false;
    if (!pattern->ContainsPoint(TransformPoint2D(pattern->GetInverseWorldMatrix(), x))) return false;
    if (!OwnerShape) return false;
    StitchPathWork& work = Work();
    if (!work.segmentsReady) CollectStretchSegments();
    // Points of the offset path lie at about the offset itself, so the slack of 0.1 keeps rounding
    // from rejecting them. An offset of 5 gives a limit of 4.9.
    const float limit = (ownerProperty ? ownerProperty->offset : 5.0f) - 0.1f;
    for (size_t i = 0; i < work.segmentA.size(); ++i)
        if (DistancePointToSegment2D(work.segmentA[i], work.segmentB[i], x) < limit) return false;
    return true;
}

// Tests 21 evenly spaced points, both ends included. A single clear one is enough for the edge to
// count as not blocked.
bool StitchShape2D::IsEdgeBlocked(const StitchPathEdge& edge)
{
    const Vector2 a = PathPoint(edge.start), b = PathPoint(edge.end);
    for (int i = 0; i <= 20; ++i)
        if (IsPointClearOfOutline(a + (b - a) * (0.05f * float(i)))) return false;
    return true;
}

// Replaces each corner by eight short edges along an arc and shortens the two edges beside it. It
// works on neighbours in the list, and a closed path also gets its last corner rounded.
void StitchShape2D::RoundCorners(bool whole, float thickness)
{
    const size_t n = pathEdges.size();
    if (n < 2 || !(thickness > 0.0f) || !std::isfinite(thickness)) return;
    StitchPathWork& work = Work();
    std::vector<StitchPathEdge>& out = work.scratch;
    std::vector<StitchPathEdge>& ins = work.inserted;
    out.clear();
    auto round = [&](StitchPathEdge& x, StitchPathEdge& w) {
        ins.clear();
        const Vector2 xa = PathPoint(x.start), xb = PathPoint(x.end);
        const Vector2 wa = PathPoint(w.start), wb = PathPoint(w.end);
        const Vector2 d1 = UnitOf(xb - xa), d2 = UnitOf(wb - wa);
        // The cosine of the angle enclosed at the corner: -1 for a straight run, 0 for a right
        // angle. Written as a negated test, the next line also turns away a value that is not a
        // number.
        const float c = -d1.Dot(d2);
        if (!(c > kCos170)) return;
        // The root is the tangent of half the enclosed angle, so k is how far from the corner a
        // circle of radius thickness touches the edges. At 90 degrees k equals thickness; at 60
        // degrees it is about 1.73 times that.
        float k = thickness / std::sqrt((1.0f - c) / (1.0f + c));
        // Limits the cut to nine tenths of the shorter edge, so that something of both is left. An
        // edge already shortened at its other corner counts with its remaining length.
        k = std::min(k, 0.9f * std::min((xb - xa).Length(), (wb - wa).Length()));
        const Vector2 p1 = xb - d1 * k, p2 = wa + d2 * k;
        const Vector2 nx = x.normal, nw = w.normal;
        float s = 0.0f, r = 0.0f;
        // A corner that folds straight back has no centre: it stays as it is.
        if (!IntersectLines2D(p1, p1 + nx, p2, p2 + nw, s, r)) return;
        // The normals at both touching points meet in the centre of the arc.
        const Vector2 centre = p1 + nx * s;
        const float radius = std::max((p1 - centre).Length(), (p2 - centre).Length());
        Vector2 m = nx + nw;
        // The arc's middle must lie on the corner's side of the centre. When the centre lies in
        // the direction of both normals, that side is opposite to them.
        if (std::fabs(nx.Cross(nw)) > 0.001f && s > 0.0f && r > 0.0f) m = -m;
        NormalizeVector2D(m);
        const Vector2 g1 = UnitOf(p1 - centre), g2 = UnitOf(p2 - centre);
        const Vector2 q1 = UnitOf(g1 + m), q2 = UnitOf(g2 + m);
        // Halving the directions twice on each side of m gives nine evenly spaced points. A
        // right-angled corner turns by 90 degrees, so each of the eight edges covers 11.25.
        const Vector2 arc[9] = {p1,
                                centre + UnitOf(g1 + q1) * radius,
                                centre + q1 * radius,
                                centre + UnitOf(q1 + m) * radius,
                                centre + m * radius,
                                centre + UnitOf(q2 + m) * radius,
                                centre + q2 * radius,
                                centre + UnitOf(q2 + g2) * radius,
                                p2};
        uint32_t idx[9];
        for (int i = 0; i < 9; ++i) idx[i] = FindOrAddPathPoint(arc[i]);
        // Taking the arc's first and last point numbers keeps the shortened edges attached to it.
        x.end = idx[0];
        w.start = idx[8];
        for (int i = 0; i < 8; ++i) {
            StitchPathEdge e(idx[i], idx[i + 1]);
            OrientEdgeNormal(e, nx + nw);
            ins.push_back(e);
        }
    };
    StitchPathEdge x = pathEdges[0];
    for (size_t i = 1; i < n; ++i) {
        StitchPathEdge w = pathEdges[i];
        round(x, w);
        out.push_back(x);
        out.insert(out.end(), ins.begin(), ins.end());
        x = w;
    }
    if (whole) {
        round(x, out[0]);
        out.push_back(x);
        out.insert(out.begin(), ins.begin(), ins.end());
    } else {
        out.push_back(x);
    }
    pathEdges.swap(out);
}

// Puts a straight edge into every gap longer than 1 between consecutive edges; smaller gaps stay
// open. The edges themselves are not moved.
void StitchShape2D::BridgeGaps(bool whole)
{
    const size_t n = pathEdges.size();
    if (n == 0) return;
    StitchPathWork& work = Work();
    std::vector<StitchPathEdge>& out = work.scratch;
    out.clear();
    auto bridge = [&](const StitchPathEdge& a, const StitchPathEdge& b, bool& made, StitchPathEdge& e) {
        made = (PathPoint(b.start) - PathPoint(a.end)).Length() > kGap;
        if (!made) return;
        e = StitchPathEdge(a.end, b.start);
        const Vector2 sum = a.normal + b.normal;
        // Opposite normals have no mean side: the first edge's is taken.
        OrientEdgeNormal(e, sum.x == 0.0f && sum.y == 0.0f ? a.normal : sum);
    };
    for (size_t i = 0; i < n; ++i) {
        out.push_back(pathEdges[i]);
        if (i + 1 < n) {
            bool made = false;
            StitchPathEdge e;
            bridge(pathEdges[i], pathEdges[i + 1], made, e);
            if (made) out.push_back(e);
        }
    }
    // A single edge is not closed onto itself.
    if (whole && n >= 2) {
        bool made = false;
        StitchPathEdge e;
        bridge(pathEdges[n - 1], pathEdges[0], made, e);
        if (made) out.insert(out.begin(), e);
    }
    pathEdges.swap(out);
}

// Takes the path points and cell corners from the world frame back to the shape's, the frame in
// which MapToPatternMesh expects the cells. It must run once per build, as a second call would
// transform them again. Edge normals are not converted, and the point index still describes the
// old positions until BuildOffsetPath clears it.
void StitchShape2D::PathToLocal()
{
    if (!OwnerShape || !GetPattern()) return;
    const Matrix3 v = OwnerShape->GetInverseWorldMatrix();
    for (StitchPathPoint& p : pathPoints) {
        const Vector2 q = TransformPoint2D(v, Vector2(p.x, p.y));
        p.x = q.x;
        p.y = q.y;
    }
    for (StitchCell& c : cells)
        for (Vector2& corner : c.corners) corner = TransformPoint2D(v, corner);
}

} // namespace Sartorine
