// InteractiveMesh: continuous self-collision detection, the earliest crossing
// of every vertex with a triangle and of every edge with an edge during the
// step. Parallel over the query items; the pairing of vertex-triangle
// crossings is applied afterwards in the order a one-thread run would.
#include "cloth/solver/InteractiveMesh.h"

#include "cloth/solver/CollisionSearch.h"
#include "cloth/solver/MovingTriangle.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace Sartorine {

using CollisionSearch::BoxQuery;
using CollisionSearch::FirstAbove;
using CollisionSearch::ForEachGroupedOverlap;
using CollisionSearch::ForEachOverlapping;
using CollisionSearch::GroupedBox;
using CollisionSearch::kCellsPerChunk;
using CollisionSearch::kGroupFloats;
using CollisionSearch::kQueriesPerChunk;
using CollisionSearch::LanesSharingNone;
using CollisionSearch::StoreGroupedBox;
using CollisionSearch::StoreGroupedNumbers;
using CollisionSearch::UnitOr;

namespace {

// A proof that two groups of points moving linearly over [0, T] never meet:
// along a fixed direction w one group stays beyond the other. The gap
// w . (p(t) - q(t)) of two such points is linear in t, so the groups' least
// gap over the step is the lesser of the gaps at 0 and at T. Kept apart
// only by more than a margin of a thousandth of a millimetre times |w|,
// against the rounding of these projections and of the tests they spare
// (a crossing found where the search's bounds hold a root lies within far
// less of the exact one).
class StepSide {
public:
    // Direction w, and the extent along w at 0 and at T of the group the
    // other is to lie beyond: pass points' start projections and motion
    // projections in turn.
    StepSide() = default;
    explicit StepSide(const Vector3& w) : w_(w), margin_(1e-3f * w.Length()) {}
    const Vector3& Direction() const { return w_; }
    // The highest projection of the points given, at 0 and at T.
    void Hold(float start, float motion, float T)
    {
        const float end = start + T * motion;
        // Points that are not numbers prove nothing: no point is beyond them.
        if (!(std::isfinite(start) && std::isfinite(end))) margin_ = NAN;
        high0_ = std::max(high0_, start);
        highT_ = std::max(highT_, end);
    }
    // Whether a point with these projections stays beyond by the margin
    // (one that is not a number is not).
    bool Beyond(float start, float motion, float T) const
    {
        const float gap0 = start - high0_, gapT = (start + T * motion) - highT_;
        return gap0 > margin_ && gapT > margin_ && gap0 < INFINITY && gapT < INFINITY;
    }

private:
    Vector3 w_;
    float margin_ = 0.0f;
    float high0_ = -INFINITY, highT_ = -INFINITY;
};

// Whether the edges x0-x1 and x2-p of a moving edge pair stay apart along one
// of four fixed directions for the whole step: beside the first edge toward
// the second's middle, beside the second toward the first's, or beyond an
// end along either. Lines that never cross within both edges never give the
// closest points inside both at a coplanar time, which the search's root
// would be turned away for. Relative to x0, to keep the projections small.
bool StayApart(const MovingEdge& m)
{
    const float T = kNoCollisionTime;
    const Vector3 at[4] = {Vector3(), m.x1 - m.x0, m.x2 - m.x0, m.p - m.x0};
    const Vector3 motion[4] = {m.dx0, m.dx1, m.dx2, m.dp};
    // Whether the points [first, first + 2) stay beyond the other two along w.
    const auto beyond = [&](const Vector3& w, int first) {
        StepSide side(w);
        const int held = 2 - first;
        side.Hold(w.Dot(at[held]), w.Dot(motion[held]), T);
        side.Hold(w.Dot(at[held + 1]), w.Dot(motion[held + 1]), T);
        return side.Beyond(w.Dot(at[first]), w.Dot(motion[first]), T) &&
               side.Beyond(w.Dot(at[first + 1]), w.Dot(motion[first + 1]), T);
    };
    const Vector3 a = at[1], b = at[3] - at[2];
    const Vector3 towardB = (at[2] + at[3]) * 0.5f, towardA = a * 0.5f - at[2];
    // Beside the second edge first: on a draping sheet it alone proves most
    // pairs apart.
    if (beyond(b.Cross(towardA.Cross(b)), 0)) return true;
    if (beyond(a.Cross(towardB.Cross(a)), 2)) return true;
    return beyond(a, 2) || beyond(a, 0) || beyond(b, 2) || beyond(b, 0);
}

} // namespace

void InteractiveMesh::FindContinuousCollisions(int kind)
{
    if (kind == 2)
        FindVertexTriangleCrossings();
    else if (kind == 1)
        FindEdgeEdgeCrossings();
}

void InteractiveMesh::FindVertexTriangleCrossings()
{
    if (!sweptGrid.Holds(Voxel::VertexItems)) return;
    const int threads = SearchThreadCount();

    const int64_t nv = std::min<int64_t>(vertexCount, int64_t(vertexRecords.size()));
    const int64_t nt = std::min<int64_t>(triangleCount, int64_t(triangleRecords.size()));
    const int64_t chunks = (nt + kQueriesPerChunk - 1) / kQueriesPerChunk;
    if (searchChunks_.size() < size_t(chunks)) searchChunks_.resize(size_t(chunks));
    const int64_t clothVertices = std::max(clothVertexCount, 0);
    const int64_t clothTriangles = std::max(clothTriangleCount, 0);
    const Vector3* now = positions.data();
    const Vector3* before = previousPositions.data();
    const bool gather = vertexFlat_ != Flat::Swept || triangleFlat_ != Flat::Swept;

#pragma omp parallel num_threads(threads)
    {
        const int thread = omp_get_thread_num();
        SearchBuffer& buffer = searchBuffers_[thread];
        buffer.crossings.clear();
        uint32_t* stamps = ClearedStamps(thread, vertexCount);
        // A triangle's motion and sides, made for its first candidate (about
        // half the triangles meet none past the box and shared-corner
        // tests): every field a test reads is set first, so they are made
        // once per thread and not cleared for every triangle.
        MovingTriangle moving;
        MovingTriangle::TriangleTerms terms;
        StepSide sides[3];
        // Only the pairing after the search reads the times.
#pragma omp for schedule(static) nowait
        for (int64_t i = 0; i < int64_t(vertexRecords.size()); ++i)
            vertexRecords[size_t(i)].earliestCollision.time = kNoCollisionTime;
#pragma omp for schedule(static) nowait
        for (int64_t i = 0; i < int64_t(triangleRecords.size()); ++i)
            triangleRecords[size_t(i)].earliestCollision.time = kNoCollisionTime;
        // The swept box updates for the grid leave the flat boxes; without
        // them the records' are gathered, and the pair loop waits for them.
        if (gather) {
#pragma omp for schedule(static) nowait
            for (int64_t i = 0; i < nv; ++i) GatherVertexBoxes(i, i + 1);
#pragma omp for schedule(static)
            for (int64_t i = 0; i < nt; ++i) GatherTriangleBoxes(i, i + 1);
        }
#pragma omp for schedule(dynamic, 1)
        for (int64_t chunk = 0; chunk < chunks; ++chunk) {
            SearchChunk& block = searchChunks_[size_t(chunk)];
            block.thread = thread;
            block.begin[3] = buffer.crossings.size();
            const int64_t last = std::min(nt, (chunk + 1) * kQueriesPerChunk);
            for (int64_t tq = chunk * kQueriesPerChunk; tq < last; ++tq) {
                const uint32_t t = static_cast<uint32_t>(tq);
                const uint32_t* c = &indices[3 * size_t(t)];
                const Box tb = triangleBoxes_[t];
                const BoxQuery query(tb.lo, tb.hi);
                bool ready = false, sided = false;
                // Out of line, so the test stays inline in the box loop.
                const auto prepare = [&]() __attribute__((noinline)) {
                    moving.tolerance = 1e-6;
                    moving.x0 = before[c[0]];
                    moving.x1 = before[c[1]];
                    moving.x2 = before[c[2]];
                    moving.dx0 = now[c[0]] - before[c[0]];
                    moving.dx1 = now[c[1]] - before[c[1]];
                    moving.dx2 = now[c[2]] - before[c[2]];
                    terms = moving.CoplanarityTerms();
                    ready = true;
                };
                // The outward side of each edge in the plane at the start,
                // from the first corner: a point beyond one for the whole
                // step never lies in the triangle, so a coplanar time would
                // be turned away after the root search. Made for the first
                // candidate whose cubic may hold a root: most triangles'
                // candidates all end at its bounds.
                const auto side = [&]() __attribute__((noinline)) {
                    const Vector3 corner[3] = {Vector3(), moving.x1 - moving.x0,
                                               moving.x2 - moving.x0};
                    const Vector3 cornerMotion[3] = {moving.dx0, moving.dx1, moving.dx2};
                    const Vector3 normal = corner[1].Cross(corner[2]);
                    sides[0] = StepSide(corner[1].Cross(normal));
                    sides[1] = StepSide((corner[2] - corner[1]).Cross(normal));
                    sides[2] = StepSide((-corner[2]).Cross(normal));
                    for (StepSide& s : sides)
                        for (int k = 0; k < 3; ++k)
                            s.Hold(s.Direction().Dot(corner[k]), s.Direction().Dot(cornerMotion[k]),
                                   kNoCollisionTime);
                    sided = true;
                };
                // Every test before the stamp holds for the pair in any
                // cell: only pairs that pass them all are stamped. Inline in
                // the box loop: a call per candidate cost a seventh of the
                // search.
                const auto test = [&](uint32_t p) __attribute__((always_inline)) {
                    if (tq >= clothTriangles && int64_t(p) >= clothVertices) return;
                    if (p == c[0] || p == c[1] || p == c[2]) return;
                    if (stamps[p] == t) return;
                    stamps[p] = t;
                    if (!ready) prepare();
                    // SetCoplanarityCubic(terms), in registers.
                    const Vector3 at = before[p], motion = now[p] - at;
                    double cubic[4];
                    MovingTriangle::TripleProductCoefficients(terms, at - moving.x0,
                                                              motion - moving.dx0, cubic);
                    if (!MovingTriangle::CubicMayHoldRoot(cubic, 0.0, double(kNoCollisionTime)))
                        return;
                    moving.p = at;
                    moving.dp = motion;
                    moving.SetCoefficients(cubic[0], cubic[1], cubic[2], cubic[3]);
                    if (!sided) side();
                    const Vector3 offset = moving.p - moving.x0;
                    for (const StepSide& s : sides)
                        if (s.Beyond(s.Direction().Dot(offset), s.Direction().Dot(moving.dp),
                                     kNoCollisionTime))
                            return;
                    Vector3 found;
                    if (!moving.FindContact(0.0, double(kNoCollisionTime), 0.0, found)) return;
                    const float u = found.x, v = found.y, time = found.z;
                    const Vector3 y0 = moving.x0 + moving.dx0 * time;
                    const Vector3 y1 = moving.x1 + moving.dx1 * time;
                    const Vector3 y2 = moving.x2 + moving.dx2 * time;
                    Vector3 n = UnitOr((y1 - y0).Cross(y2 - y0));
                    bool front = true;
                    const Vector3 relative =
                        moving.dp - (moving.dx0 * (1.0f - u - v) + moving.dx1 * u + moving.dx2 * v);
                    if (relative.Dot(n) > 0.0f) {
                        n = -n;
                        front = false;
                    }
                    buffer.crossings.push_back({t, p, u, v, time, n, front});
                };
                sweptGrid.ForEachCell3D(tb.lo, tb.hi, [&](const uint32_t* items, uint32_t count) {
                    // Ascending: items at or above nv are not searched (the
                    // grid seldom holds any).
                    const uint32_t* last = nv <= 0 ? items : items + count;
                    if (nv > 0 && count > 0 && items[count - 1] >= nv)
                        last = FirstAbove(items, count, uint32_t(nv - 1));
                    ForEachOverlapping(
                        items, last, query, [&](uint32_t p) { return &vertexBoxes_[p].lo.x; },
                        test);
                });
            }
            block.end[3] = buffer.crossings.size();
            // Each query's crossings by vertex, not in the order the cells
            // gave them: the pairing below depends on this order only.
            std::sort(buffer.crossings.begin() + ptrdiff_t(block.begin[3]), buffer.crossings.end(),
                      [](const SearchBuffer::Crossing& x, const SearchBuffer::Crossing& y) {
                          return x.triangle != y.triangle ? x.triangle < y.triangle
                                                          : x.vertex < y.vertex;
                      });
        }
    }

    // The one-to-one pairing, in query order: an earlier crossing takes the
    // pair from a later one, whose time goes back to none. Every record it
    // sets is listed, to be kept if it still holds a collision at the end;
    // lists with no room left give way to a walk of the records.
    collidedVertices_.clear();
    collidedTriangles_.clear();
    bool listed = true;
    for (int64_t chunk = 0; chunk < chunks; ++chunk) {
        const SearchChunk& block = searchChunks_[size_t(chunk)];
        const SearchBuffer& buffer = searchBuffers_[block.thread];
        for (size_t i = block.begin[3]; i < block.end[3]; ++i) {
            const SearchBuffer::Crossing& hit = buffer.crossings[i];
            TriangleVertexCollision& tc = triangleRecords[hit.triangle].earliestCollision;
            VertexTriangleCollision& vc = vertexRecords[hit.vertex].earliestCollision;
            if (!(hit.time < std::min(tc.time, vc.time))) continue;
            if (tc.time < kNoCollisionTime)
                vertexRecords[tc.vertex].earliestCollision.time = kNoCollisionTime;
            if (vc.time < kNoCollisionTime)
                triangleRecords[vc.triangle].earliestCollision.time = kNoCollisionTime;
            const float weights[3] = {1.0f - hit.u - hit.v, hit.u, hit.v};
            vc.triangle = hit.triangle;
            std::copy(weights, weights + 3, vc.weights);
            vc.time = hit.time;
            vc.normal = hit.normal;
            vc.handled = false;
            vc.frontSide = hit.frontSide;
            tc.vertex = hit.vertex;
            std::copy(weights, weights + 3, tc.weights);
            tc.time = hit.time;
            tc.normal = -hit.normal;
            if (collidedVertices_.size() == collidedVertices_.capacity() ||
                collidedTriangles_.size() == collidedTriangles_.capacity())
                listed = false;
            if (!listed) continue;
            collidedVertices_.push_back(hit.vertex);
            collidedTriangles_.push_back(hit.triangle);
        }
    }
    if (!listed) {
        ListCollisions();
        return;
    }
    const auto keep = [](std::vector<uint32_t>& list, auto&& lost) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        list.erase(std::remove_if(list.begin(), list.end(), lost), list.end());
    };
    keep(collidedVertices_,
         [this](uint32_t v) { return !(vertexRecords[v].earliestCollision.time <= 1.0f); });
    keep(collidedTriangles_,
         [this](uint32_t t) { return triangleRecords[t].earliestCollision.time > 1.0f; });
}

void InteractiveMesh::FindEdgeEdgeCrossings()
{
    if (!sweptEdgeGrid.Holds(Voxel::EdgeItems)) return;
    const int threads = SearchThreadCount();

    const int64_t ne = std::min<int64_t>(edgeCount, int64_t(edgeRecords.size()));
    const uint32_t clothVertices = static_cast<uint32_t>(std::max(clothVertexCount, 0));
    const Vector3* now = positions.data();
    const Vector3* before = previousPositions.data();
    const Voxel& grid = sweptEdgeGrid;
    const int64_t cells = grid.CellCount();

    const bool gather = edgeFlat_ != Flat::Swept;

    // The cell of a pair's lowest shared corner from its edges' lowest cells:
    // trunc(v / size) never falls as v grows when the size is not below 0,
    // so the larger of two is the cell of the larger corner, compared before
    // the origin wraps them. The packed fill leaves the items' cells.
    const int32_t* packedRanges = grid.PackedItemCount() >= uint32_t(std::max<int64_t>(ne, 0))
                                      ? grid.PackedRanges()
                                      : nullptr;
    const bool rising = !std::signbit(grid.cellSize) || std::isnan(grid.cellSize);
    const uint32_t origin[3] = {uint32_t(grid.Origin(0)), uint32_t(grid.Origin(1)),
                                uint32_t(grid.Origin(2))};

    // Cell by cell: every pair of a cell's edges, each pair tested in one
    // cell only, the one holding the lowest corner of the pair's shared
    // cell range, so no visit stamps are needed; the cells' entries are read
    // in storage order, not through the hash of every query's cells, and
    // each cell's distinct edges are gathered into a row the pair tests run
    // along. A pair is the lower edge's; its crossings are kept per thread
    // and each edge takes the earliest, of equal times the one with the
    // lower other edge, which no order of the cells or threads changes.
#pragma omp parallel num_threads(threads)
    {
        const int thread = omp_get_thread_num();
        SearchBuffer& buffer = searchBuffers_[thread];
        std::vector<std::pair<uint32_t, EdgeEdgeCollision>>& found = buffer.edgeCollisions;
        found.clear();
        std::vector<SearchBuffer::RowEdge>& row = buffer.cellEdges;
        std::vector<float>& rowBoxes = buffer.cellBoxes;
        std::vector<uint32_t>& rowEnds = buffer.cellCorners;
        std::vector<uint8_t>& rowCloth = buffer.cellLanes;
        // Set up per edge and cell before its first test: every field a
        // test reads is set first, so it is made once per thread.
        MovingEdge moving;
        moving.tolerance = 1e-6;
#pragma omp for schedule(static) nowait
        for (int64_t i = 0; i < int64_t(edgeRecords.size()); ++i)
            edgeRecords[size_t(i)].earliestCollision.time = kNoCollisionTime;
        if (gather) {
#pragma omp for schedule(static)
            for (int64_t i = 0; i < ne; ++i) GatherEdgeBoxes(i, i + 1);
        }
#pragma omp for schedule(dynamic, kCellsPerChunk)
        for (int64_t cell = 0; cell < cells; ++cell) {
            const uint32_t count = grid.Count(uint32_t(cell));
            if (count < 2) continue;
            const uint32_t* items = grid.Items(uint32_t(cell));
            // Items at or above ne are not searched; the list is ascending.
            const uint32_t searched =
                ne <= 0 ? 0u : uint32_t(FirstAbove(items, count, uint32_t(ne - 1)) - items);
            if (searched < 2) continue;
            if (row.size() < searched) row.resize(searched);
            // Whole groups: the box tests read the last one through.
            const size_t groups = (size_t(searched) + 3) / 4;
            if (rowBoxes.size() < kGroupFloats * groups) rowBoxes.resize(kGroupFloats * groups);
            if (rowEnds.size() < 8 * groups) rowEnds.resize(8 * groups);
            if (rowCloth.size() < groups) rowCloth.resize(groups);
            // An edge whose cells meet in the hash is listed twice, next to itself.
            uint32_t n = 0;
            for (uint32_t k = 0; k < searched; ++k) {
                const uint32_t e = items[k];
                if (n > 0 && row[n - 1].edge == e) continue;
                SearchBuffer::RowEdge& r = row[n];
                const Box& box = edgeBoxes_[e];
                r.edge = e;
                r.ends[0] = edgeEnds_[2 * size_t(e)];
                r.ends[1] = edgeEnds_[2 * size_t(e) + 1];
                for (int axis = 0; axis < 3; ++axis) {
                    const int32_t c = packedRanges ? packedRanges[6 * size_t(e) + 2 * size_t(axis)]
                                                   : grid.CellCoordinate(box.lo[axis], axis);
                    r.low[axis] = int32_t(uint32_t(c) + origin[axis]);
                }
                StoreGroupedBox(rowBoxes.data(), n, box.lo, box.hi);
                StoreGroupedNumbers<2>(rowEnds.data(), n, r.ends);
                const bool cloth = r.ends[0] < clothVertices && r.ends[1] < clothVertices;
                if (n % 4 == 0) rowCloth[n / 4] = 0;
                rowCloth[n / 4] |= uint8_t(uint32_t(cloth) << (n % 4));
                ++n;
            }
            for (uint32_t i = 0; i + 1 < n; ++i) {
                const SearchBuffer::RowEdge& ra = row[i];
                const uint32_t a = ra.edge;
                const uint32_t va = ra.ends[0], vb = ra.ends[1];
                const bool clothA = va < clothVertices && vb < clothVertices;
                const float* boxes = rowBoxes.data();
                Vector3 aLo, aHi;
                GroupedBox(boxes, i, aLo, aHi);
                bool ready = false, timed = false;
                float vertexTime = 0.0f;
                Vector3 e1, m1;
                // The box tests first, four at a time, with the tests of a
                // pair's ends: one of the cloth's, no corner shared (most
                // pairs whose boxes meet share one); those that pass in cell
                // order.
                const auto lanes = [&](uint32_t g) {
                    return (clothA ? 15u : uint32_t(rowCloth[g])) &
                           LanesSharingNone<2, 2>(rowEnds.data(), g, ra.ends);
                };
                // The pair's cell, of the pairs that pass those: about a
                // third are this one's, at random.
                const auto owned = [&](uint32_t j) {
                    const SearchBuffer::RowEdge& rb = row[j];
                    uint32_t first = 0;
                    if (rising) {
                        first = grid.HashCoordinates3D(
                            int32_t(uint32_t(std::max(ra.low[0], rb.low[0])) - origin[0]),
                            int32_t(uint32_t(std::max(ra.low[1], rb.low[1])) - origin[1]),
                            int32_t(uint32_t(std::max(ra.low[2], rb.low[2])) - origin[2]));
                    } else {
                        Vector3 bLo, bHi;
                        GroupedBox(boxes, j, bLo, bHi);
                        first =
                            grid.HashCoordinates3D(grid.CellCoordinate(std::max(aLo.x, bLo.x), 0),
                                                   grid.CellCoordinate(std::max(aLo.y, bLo.y), 1),
                                                   grid.CellCoordinate(std::max(aLo.z, bLo.z), 2));
                    }
                    return first == uint32_t(cell);
                };
                ForEachGroupedOverlap(boxes, i + 1, n, aLo, aHi, lanes, owned, [&](uint32_t j) {
                    const SearchBuffer::RowEdge& rb = row[j];
                    const uint32_t b = rb.edge;
                    const uint32_t vc = rb.ends[0], ve = rb.ends[1];
                    if (!ready) {
                        moving.x0 = before[va];
                        moving.x1 = before[vb];
                        moving.dx0 = now[va] - before[va];
                        moving.dx1 = now[vb] - before[vb];
                        e1 = moving.x1 - moving.x0;
                        m1 = moving.dx1 - moving.dx0;
                        ready = true;
                    }
                    // SetEdgeCoplanarityCubic's cubic, in registers: most
                    // pairs end at its bounds.
                    const Vector3 x2 = before[vc], p = before[ve];
                    const Vector3 dx2 = now[vc] - x2, dp = now[ve] - p;
                    double cubic[4];
                    MovingTriangle::TripleProductCoefficients(
                        MovingTriangle::TripleProductTerms(e1, p - x2, m1, dp - dx2),
                        x2 - moving.x0, dx2 - moving.dx0, cubic);
                    if (!MovingTriangle::CubicMayHoldRoot(cubic, 0.0, double(kNoCollisionTime)))
                        return;
                    moving.x2 = x2;
                    moving.p = p;
                    moving.dx2 = dx2;
                    moving.dp = dp;
                    moving.SetCoefficients(cubic[0], cubic[1], cubic[2], cubic[3]);
                    if (StayApart(moving)) return;
                    float time = 0.0f;
                    if (!moving.FindEarliestRoot(0.0, double(kNoCollisionTime), time)) return;
                    // The ends' records are read only for a root: most pairs have
                    // none, and the reads of those records miss the cache.
                    if (!timed) {
                        vertexTime = std::min(vertexRecords[va].earliestCollision.time,
                                              vertexRecords[vb].earliestCollision.time);
                        timed = true;
                    }
                    if (!(time < vertexTime)) return;
                    const Vector3 pa = moving.x0 + moving.dx0 * time;
                    const Vector3 pb = moving.x1 + moving.dx1 * time;
                    const Vector3 pc = moving.x2 + moving.dx2 * time;
                    const Vector3 pe = moving.p + moving.dp * time;
                    float s = 0.0f, r = 0.0f;
                    if (!Vector3::ClosestSegmentParameters(pa, pb, pc, pe, s, r)) return;
                    Vector3 n = UnitOr((pb - pa).Cross(pe - pc));
                    const Vector3 relative = (moving.dx0 * (1.0f - s) + moving.dx1 * s) -
                                             (moving.dx2 * (1.0f - r) + moving.dp * r);
                    if (n.Dot(relative) > 0.0f) n = -n;
                    EdgeEdgeCollision hit;
                    hit.otherEdge = b;
                    hit.edgeParameter = s;
                    hit.otherParameter = r;
                    hit.time = time;
                    hit.normal = n;
                    hit.handled = false;
                    found.emplace_back(a, hit);
                });
            }
        }
    }
    // The earliest crossing of each edge: a minimum, the same in any order.
    collidedEdges_.clear();
    for (int k = 0; k < threads; ++k) {
        for (const auto& [a, hit] : searchBuffers_[size_t(k)].edgeCollisions) {
            EdgeEdgeCollision& held = edgeRecords[a].earliestCollision;
            if (held.time > 1.0f && hit.time <= 1.0f) collidedEdges_.push_back(a);
            if (hit.time < held.time || (hit.time == held.time && hit.otherEdge < held.otherEdge))
                held = hit;
        }
    }
    std::sort(collidedEdges_.begin(), collidedEdges_.end());
}

} // namespace Sartorine
