// SkinMesh: the swept tests of the cloth against the moving skin surface and
// the skin's answers about points and velocities on it. The cloth test runs
// in parallel over the cloth triangles; a cloth vertex is tested only with
// the one triangle that owns it and a triangle's list takes only its own
// findings, so every list is filled by one thread in the order of a
// one-thread run and no result depends on the thread count.
#include "cloth/solver/SkinMesh.h"

#include "core/ParallelLoops.h"

#include "cloth/solver/CollisionSearch.h"
#include "cloth/solver/DeforSartor.h"
#include "cloth/solver/MovingTriangle.h"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Sartorine {

using CollisionSearch::BoxesOverlap;
using CollisionSearch::BoxQuery;
using CollisionSearch::ExpandBox;
using CollisionSearch::GrowBox;

namespace {

constexpr int64_t kTrianglesPerChunk = 64;
// How far ahead the cloth test fetches a triangle's records.
constexpr int64_t kRecordsAhead = 16;
// A resting contact's time on a triangle the vertex lies beside, past one
// of its edges, rather than over: after every other contact's, so that a
// triangle the vertex lies over, or has reached, comes first (beside a
// concave edge the vertex may be under the next triangle).
constexpr float kRestingBesideTime = 1.000002f;

// Unit edges of a triangle from its first corner.
struct TriangleFrame {
    Vector3 origin, e1, e2;
    float L1 = 0.0f, L2 = 0.0f;

    TriangleFrame(const Vector3& s0, const Vector3& s1, const Vector3& s2) : origin(s0)
    {
        e1 = s1 - s0;
        L1 = NormalizeVec3(e1);
        e2 = s2 - s0;
        L2 = NormalizeVec3(e2);
    }
    // 0 rejected (sliver), 1 inside (with tolerance 0.01), 2 outside.
    int Project(const Vector3& p, float& u, float& v) const
    {
        const float c = e1.Dot(e2);
        const float D = 1.0f - c * c;
        if (std::fabs(D) < 1e-4f || L1 < 1e-6f || L2 < 1e-6f) return 0;
        const Vector3 d = p - origin;
        const float a = d.Dot(e1), b = d.Dot(e2);
        u = (a - b * c) / D / L1;
        v = (b - a * c) / D / L2;
        return u >= -0.01f && v >= -0.01f && u + v <= 1.01f ? 1 : 2;
    }
};

} // namespace

bool FindCrossing(const Vector3& a0, const Vector3& b0, const Vector3& c0, const Vector3& a1,
                  const Vector3& b1, const Vector3& c1, const Vector3& p0, const Vector3& p1,
                  Vector3& result)
{
    MovingTriangle moving;
    moving.tolerance = 1e-6;
    moving.x0 = a0;
    moving.x1 = b0;
    moving.x2 = c0;
    moving.dx0 = a1 - a0;
    moving.dx1 = b1 - b0;
    moving.dx2 = c1 - c0;
    moving.p = p0;
    moving.dp = p1 - p0;
    moving.SetCoplanarityCubic();
    return moving.FindContact(0.0, 1.0, 0.0, result);
}

namespace {

template <class Record, class List> void InsertEarliestFirst(List& list, const Record& r)
{
    if (list.empty())
        list.push_back(r);
    else if (r.time < list.front().time)
        list.insert(list.begin(), r);
}

} // namespace

bool SkinMesh::SweptVertexTest(uint32_t s, const Vector3& P1, const Vector3& P0,
                               bool allowResting, float h, Vector3& result) const
{
    const uint32_t* c = &indices[3 * size_t(s)];
    const Vector3& s0 = surfacePositions[c[0]];
    const Vector3& q0 = previousSurfacePositions[c[0]];
    const float startHeight = (P0 - q0).Dot(previousFaceNormals[s]);
    const float endHeight = (P1 - s0).Dot(faceNormals[s]);
    // Most pairs end here, before any frame or cubic is built.
    if (startHeight > h + 0.3f && endHeight > h + 0.3f) return false;
    const TriangleFrame frame(s0, surfacePositions[c[1]], surfacePositions[c[2]]);
    float u = 0.0f, v = 0.0f;
    bool mayRestBeside = false;
    if (allowResting && endHeight >= -0.1f && endHeight < h + 0.3f) {
        const int where = frame.Project(P1, u, v);
        if (where == 0) return false;
        if (where == 1) {
            result = Vector3(u, v, 1e-6f);
            return true;
        }
        // Over a convex edge of the skin a vertex sliding on one triangle's
        // face passes its edge before it lies over the next triangle: there
        // it lies over neither, though no farther from the skin. Within the
        // triangle's own resting band it rests on the face's plane where it
        // lies; let go, it sank onto the next face, was put back past the
        // edge and let go again, tick after tick. Measured only if the
        // step crosses nothing.
        mayRestBeside = true;
    }
    // A skin at rest keeps its triangles where they were: most vertices near
    // them stay on one side, and the crossing test is answered without it.
    const Vector3 &q1 = previousSurfacePositions[c[1]], &q2 = previousSurfacePositions[c[2]];
    const bool fixed = q0 == s0 && q1 == surfacePositions[c[1]] && q2 == surfacePositions[c[2]];
    if (!(fixed && FixedTriangleMissed(q0, q1, q2, P0, P1)) &&
        FindCrossing(q0, q1, q2, s0, surfacePositions[c[1]], surfacePositions[c[2]], P0, P1, result))
        return true;
    if (mayRestBeside) {
        float wB = 0.0f, wC = 0.0f;
        if (ClosestPointOnTriangle(s, P1, wB, wC) < h + 0.3f) {
            result = Vector3(u, v, kRestingBesideTime);
            return true;
        }
    }
    if (endHeight >= -5.0f && endHeight <= h - 0.1f) {
        const int where = frame.Project(P1, u, v);
        if (where != 1) return false;
        result = Vector3(u, v, startHeight < 0.0f ? 1.000001f : 1.0f);
        return true;
    }
    return false;
}

VertexSolidTriangleCollision SkinMesh::SweptVertexHit(uint32_t s, const Vector3& r)
{
    VertexSolidTriangleCollision hit;
    hit.triangle = s;
    hit.weights[0] = 1.0f - r.x - r.y;
    hit.weights[1] = r.x;
    hit.weights[2] = r.y;
    hit.time = r.z;
    hit.normal = faceNormals[s];
    hit.handled = false;
    hit.frontSide = true;
    hit.collider = this;
    return hit;
}

TriangleSolidVertexCollision SkinMesh::SkinVertexHit(uint32_t q, const Vector3& r)
{
    TriangleSolidVertexCollision hit;
    hit.vertex = q;
    hit.weights[0] = 1.0f - r.x - r.y;
    hit.weights[1] = r.x;
    hit.weights[2] = r.y;
    hit.time = r.z;
    hit.normal = vertexNormals[q];
    hit.collider = this;
    return hit;
}

bool FixedTriangleMissed(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p0,
                         const Vector3& p1)
{
    // With the corners fixed the crossing cubic's t^3 and t^2 terms are
    // zeros, and its t and 1 terms are the products below in the crossing
    // test's precisions and order. Its root search starts from the cubic's
    // bounds over the step, then a0 and a0 + a1, and ends at once when they
    // do not hold 0. Finite values only: anything else takes its course.
    const Vector3 ee = (b - a).Cross(c - a);
    const double a0 = double(ee.Dot(p0 - a));
    const double a1 = double(ee.Dot(p1 - p0));
    if (!std::isfinite(a0) || !std::isfinite(a1)) return false;
    const bool rising = !std::signbit(a1);
    const double upper = rising ? a1 + a0 : a0, lower = rising ? a0 : a1 + a0;
    return upper < 0.0 || lower > 0.0;
}

bool SweptPointTriangleTest(const Vector3& Q1, const Vector3& Q0, const Vector3& nq,
                            const Vector3& a1, const Vector3& b1, const Vector3& c1,
                            const Vector3& a0, const Vector3& b0, const Vector3& c0,
                            bool allowResting, float h, Vector3& result)
{
    const TriangleFrame frame(a1, b1, c1);
    Vector3 m = frame.e1.Cross(frame.e2);
    NormalizeVec3(m);
    const float E = (Q1 - a1).Dot(m);
    // Positive while the cloth lies outside the skin vertex.
    const float F = (m * E).Dot(nq) < 0.0f ? std::fabs(E) : -std::fabs(E);
    float u = 0.0f, v = 0.0f;
    if (allowResting && F >= -0.1f && F < h + 0.3f) {
        const int where = frame.Project(Q1, u, v);
        if (where == 0) return false;
        if (where == 1) {
            result = Vector3(u, v, 1e-7f);
            return true;
        }
    }
    if (FindCrossing(a0, b0, c0, a1, b1, c1, Q0, Q1, result)) return true;
    if (F >= -5.0f && F <= h - 0.1f) {
        if (frame.Project(Q1, u, v) != 1) return false;
        result = Vector3(u, v, 1.0f);
        return true;
    }
    return false;
}

namespace {

// Most cells a kept list's grown box may span: one bit each of an entry.
constexpr int64_t kMostListCells = 8;
constexpr uint32_t kEntryCellBits = 8;
// A block's pool, in entries, set at its first use and never grown, so that
// keeping lists allocates nothing per step: a list that does not fit is not
// kept.
constexpr size_t kListEntriesReserved = 32 * kTrianglesPerChunk;

// The cells of [lo, hi] along each axis, as the grid's walk takes them.
void CellRange(const Voxel& grid, const Vector3& lo, const Vector3& hi, int64_t first[3],
               int64_t last[3])
{
    first[0] = grid.CellCoordinate(lo.x, 0), last[0] = grid.CellCoordinate(hi.x, 0);
    first[1] = grid.CellCoordinate(lo.y, 1), last[1] = grid.CellCoordinate(hi.y, 1);
    first[2] = grid.CellCoordinate(lo.z, 2), last[2] = grid.CellCoordinate(hi.z, 2);
}

bool Inside(const float grown[6], const Vector3& lo, const Vector3& hi)
{
    return grown[0] <= lo.x && grown[1] <= lo.y && grown[2] <= lo.z && hi.x <= grown[3] &&
           hi.y <= grown[4] && hi.z <= grown[5];
}

int LowestBit(uint32_t m) { return __builtin_ctz(m); }

bool IsNumber(const Vector3& p) { return (p.x == p.x) & (p.y == p.y) & (p.z == p.z); }

// A cloth vertex a cloth triangle tests against its candidates.
struct TestedVertex {
    BoxQuery box;
    Vector3 lo, hi;
    uint32_t vertex;
    bool resting;
    float halfThickness;
};

} // namespace

int SkinMesh::MakeCandidateList(uint32_t t, const Vector3& lo, const Vector3& hi,
                                const int64_t b0[3], const int64_t b1[3], const Vector3* testedLo,
                                const Vector3* testedHi, const float* filed, uint32_t* stamps,
                                CandidateScratch& scratch, CandidatePool& pool, uint32_t first,
                                uint32_t last)
{
    CandidateList& list = candidateLists_[t];
    const float m = candidateMargin;
    const Vector3 glo = lo - Vector3(m, m, m), ghi = hi + Vector3(m, m, m);
    int64_t g0[3], g1[3];
    CellRange(sweptGrid, glo, ghi, g0, g1);
    int64_t cells = 1;
    for (int a = 0; a < 3; ++a) {
        const int64_t span = g1[a] - g0[a] + 1;
        if (span < 1 || span > kMostListCells || b0[a] < g0[a] || b1[a] > g1[a]) return 0;
        cells *= span;
    }
    if (cells > kMostListCells) return 0;
    const bool held = list.room > 0;
    CandidateEntry* made = scratch.entries.data();
    uint32_t count = 0;
    // The walk covers the triangle's grown box; a tested list keeps only the
    // triangles that meet its own box.
    const bool tested = testedLo != nullptr;
    const Vector3 klo = tested ? *testedLo - Vector3(m, m, m) : glo;
    const Vector3 khi = tested ? *testedHi + Vector3(m, m, m) : ghi;
    const BoxQuery grown(klo, khi);
    uint32_t cell = 0;
    // The grid's walk over the grown box: each triangle where the walk first
    // meets it, with every cell of the range that holds it.
    sweptGrid.ForEachCell3D(glo, ghi, [&](const uint32_t* items, uint32_t n) {
        const uint32_t bit = 1u << cell++;
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t s = items[k];
            if (s >= triangleCount || !grown.Overlaps(filed + 6 * size_t(s))) continue;
            if (stamps[s] == t) {
                made[scratch.place[s]] |= bit;
                continue;
            }
            stamps[s] = t;
            scratch.place[s] = count;
            made[count++] = s << kEntryCellBits | bit;
        }
    });
    scratch.count = count;
    list.count = uint16_t(count);
    list.tested = tested;
    list.grown[0] = klo.x, list.grown[1] = klo.y, list.grown[2] = klo.z;
    list.grown[3] = khi.x, list.grown[4] = khi.y, list.grown[5] = khi.z;
    for (int a = 0; a < 3; ++a) {
        list.first[a] = int32_t(g0[a]);
        list.span[a] = uint8_t(g1[a] - g0[a] + 1);
    }
    std::vector<CandidateEntry>& entries = pool.entries;
    if (!held || count > list.room) {
        // A longer list goes to the pool's end, with room to grow, once the
        // pool has dropped the room left behind. The pool does not grow: a
        // list it cannot hold is answered from the scratch and not kept.
        if (held) pool.live -= list.room;
        list.room = 0;
        const uint32_t room = count + count / 2 + 2;
        if (room > UINT16_MAX) return 2;
        if (entries.size() + room > entries.capacity()) CompactCandidatePool(pool, first, last);
        if (entries.size() + room > entries.capacity()) return 2;
        list.begin = uint32_t(entries.size());
        list.room = uint16_t(room);
        entries.resize(entries.size() + room);
        pool.live += room;
    }
    std::copy(made, made + count, entries.begin() + ptrdiff_t(list.begin));
    return 1;
}

void SkinMesh::CompactCandidatePool(CandidatePool& pool, uint32_t first, uint32_t last)
{
    // The block's lists in pool order, moved down over the room left behind.
    uint32_t held[kTrianglesPerChunk];
    uint32_t n = 0;
    for (uint32_t t = first; t < last; ++t)
        if (candidateLists_[t].room > 0) held[n++] = t;
    std::sort(held, held + n, [this](uint32_t a, uint32_t b) {
        return candidateLists_[a].begin < candidateLists_[b].begin;
    });
    std::vector<CandidateEntry>& entries = pool.entries;
    size_t end = 0;
    for (uint32_t k = 0; k < n; ++k) {
        CandidateList& list = candidateLists_[held[k]];
        std::copy(entries.begin() + ptrdiff_t(list.begin),
                  entries.begin() + ptrdiff_t(list.begin + list.count),
                  entries.begin() + ptrdiff_t(end));
        list.begin = uint32_t(end);
        end += list.room;
    }
    entries.resize(end);
}

void SkinMesh::CollideCloth(DeforSartor* cloth, bool testClothVertices, bool testSkinVertices,
                            bool initialTest)
{
    if (!cloth || cloth->vertexCount == 0 || cloth->triangleCount == 0 || vertexCount == 0 ||
        triangleCount == 0 || sweptGrid.CellCount() == 0)
        return;
    if (testSkinVertices) cloth->triangleSolidContactsMayHold = true;
    // Buffers sized for a smaller team (a collider that first met the cloth
    // while the team was shrunk) would keep this search on that many
    // threads for good: they grow with the team, once.
    bool sized = threadBufferCount >= std::max(1, omp_get_max_threads()) &&
                 threadContactIds.size() >= size_t(threadBufferCount);
    for (size_t k = 0; sized && k < threadContactIds.size(); ++k)
        sized = threadContactIds[k].size() >= triangleCount;
    if (!sized) InteractiveMesh::ReleaseCollisionBuffers();
    const int threads = std::max(1, std::min(omp_get_max_threads(), threadBufferCount));
    const int64_t T = cloth->clothTriangleCount;
    const int64_t chunks = (T + kTrianglesPerChunk - 1) / kTrianglesPerChunk;
    const bool parallel = T >= ParallelCollisionTriangleCount;
    // The filed boxes are the records' from the last filing of the grid.
    const float* filed = filedBoxes_.size() == 6 * size_t(triangleCount) ? filedBoxes_.data() : nullptr;

    // The kept lists start over when the grid was filed again or another
    // cloth asks, and are made from the next call on: a skin filed every
    // step searches the grid as it did.
    const bool unchanged =
        filing_ == filingSeen_ && cloth == clothSeen_ && T == clothTrianglesSeen_;
    if (!unchanged) {
        ++candidateEpoch_;
        filingSeen_ = filing_;
        clothSeen_ = cloth;
        clothTrianglesSeen_ = T;
    }
    const bool keep = keepsCandidates && unchanged && filed && candidateMargin > 0.0f &&
                      triangleCount < (1u << (32 - kEntryCellBits));
    if (keep) {
        if (candidateLists_.size() < size_t(T)) candidateLists_.resize(size_t(T));
        if (candidatePools_.size() < size_t(chunks)) candidatePools_.resize(size_t(chunks));
        if (candidateScratch_.size() < size_t(threads)) candidateScratch_.resize(size_t(threads));
        for (CandidateScratch& scratch : candidateScratch_) {
            if (scratch.place.size() < triangleCount) scratch.place.resize(triangleCount);
            if (scratch.order.size() < triangleCount) scratch.order.resize(triangleCount);
            if (scratch.entries.size() < triangleCount) scratch.entries.resize(triangleCount);
        }
    }
    const uint64_t epoch = candidateEpoch_;
    uint64_t kept = 0, made = 0, searched = 0;
    const Vector3* P = cloth->positions.data();
    const Vector3* Q = cloth->previousPositions.data();
    const float margin = clothBoxMargin;

#pragma omp parallel num_threads(threads) if (parallel) reduction(+ : kept, made, searched)
    {
        const size_t thread = size_t(omp_get_thread_num());
        // Each thread clears the stamps it is about to use, in its own cache,
        // instead of one thread clearing every thread's.
        uint32_t* stamps = threadContactIds[thread].data();
        std::fill(stamps, stamps + triangleCount, UINT32_MAX);
        CandidateScratch* scratch = keep ? &candidateScratch_[thread] : nullptr;
#pragma omp for schedule(dynamic, 1) nowait
        for (int64_t chunk = 0; chunk < chunks; ++chunk) {
            const int64_t last = std::min(T, (chunk + 1) * kTrianglesPerChunk);
            CandidatePool* pool = keep ? &candidatePools_[size_t(chunk)] : nullptr;
            if (pool && pool->epoch != epoch) {
                pool->entries.clear();
                pool->entries.reserve(kListEntriesReserved);
                pool->live = 0;
                pool->epoch = epoch;
                for (int64_t t = chunk * kTrianglesPerChunk; t < last; ++t)
                    candidateLists_[size_t(t)].room = 0;
            }
            for (int64_t tq = chunk * kTrianglesPerChunk; tq < last; ++tq) {
                const uint32_t t = uint32_t(tq);
                // Most triangles are done with after a look at their own and
                // their corners' records, which lie far apart: those of a
                // triangle a few ahead, and its kept list, are fetched while
                // this one is tried.
                if (tq + kRecordsAhead < T) {
                    const size_t ahead = size_t(tq + kRecordsAhead);
                    __builtin_prefetch(&cloth->triangleRecords[ahead].ownsVertex);
                    const uint32_t* corners = &cloth->indices[3 * ahead];
                    for (int j = 0; j < 3; ++j)
                        __builtin_prefetch(&cloth->vertexRecords[corners[j]].halfThickness);
                    if (keep) __builtin_prefetch(&candidateLists_[ahead]);
                }
                const InteractiveTriangle& clothTriangle = cloth->triangleRecords[t];
                const uint32_t* cc = &cloth->indices[3 * size_t(t)];
                // The cloth vertices the triangle tests: those it owns that
                // are not held.
                uint32_t owned[3];
                int testedCount = 0;
                if (testClothVertices)
                    for (int j = 0; j < 3; ++j) {
                        const uint32_t v = cc[j];
                        owned[testedCount] = v;
                        testedCount += int(clothTriangle.ownsVertex[j] &&
                                            !(cloth->constraintKinds[v] &
                                              DeforSartor::HeldConstraintBit));
                    }
                // Half the triangles own no vertex: without skin vertices to
                // test they have nothing to find.
                if (!testSkinVertices && testedCount == 0) continue;
                Vector3 lo = P[cc[0]], hi = lo;
                for (int k = 0; k < 3; ++k) {
                    GrowBox(lo, hi, P[cc[k]]);
                    GrowBox(lo, hi, Q[cc[k]]);
                }
                ExpandBox(lo, hi, margin + clothTriangle.halfThickness);
                // The cloth hanging beside the skin, or above it, meets no
                // filed box: no cells to look up, nor vertex records to read.
                if (filed && !BoxesOverlap(filedMin_, filedMax_, lo, hi)) continue;
                // What the tested vertices' tests read, once for all the
                // triangle's candidates.
                TestedVertex tested[3];
                for (int j = 0; j < testedCount; ++j) {
                    const uint32_t v = owned[j];
                    TestedVertex& tv = tested[j];
                    tv.halfThickness = cloth->vertexRecords[v].halfThickness;
                    Vector3 vlo = P[v], vhi = P[v];
                    GrowBox(vlo, vhi, Q[v]);
                    ExpandBox(vlo, vhi, margin + tv.halfThickness);
                    tv.box = BoxQuery(vlo, vhi);
                    tv.lo = vlo, tv.hi = vhi;
                    tv.vertex = v;
                    tv.resting = initialTest || cloth->constraintKinds[v] != 0;
                }
                // The box's highest cells, and its lowest once a list needs them.
                int64_t b0[3], b1[3];
                b1[0] = sweptGrid.CellCoordinate(hi.x, 0);
                b1[1] = sweptGrid.CellCoordinate(hi.y, 1);
                b1[2] = sweptGrid.CellCoordinate(hi.z, 2);
                if (b1[0] < 0 || b1[1] < 0 || b1[2] < 0) continue;
                const BoxQuery query(lo, hi);
                float recordBox[6];
                auto boxOf = [&](uint32_t s) -> const float* {
                    if (filed) return filed + 6 * size_t(s);
                    const InteractiveTriangle& record = triangleRecords[s];
                    recordBox[0] = record.boxMin.x, recordBox[1] = record.boxMin.y;
                    recordBox[2] = record.boxMin.z, recordBox[3] = record.boxMax.x;
                    recordBox[4] = record.boxMax.y, recordBox[5] = record.boxMax.z;
                    return recordBox;
                };
                // A candidate that meets none of the tested vertices' boxes
                // is tried in vain when no skin vertex is tested: it is left
                // out of the walk, which keeps the others' order.
                auto wanted = [&](const float* box) {
                    bool met = testSkinVertices;
                    for (int j = 0; j < testedCount; ++j) met |= tested[j].box.Overlaps(box);
                    return met;
                };
                // Skin triangle s of box skinBox, past the box tests and met
                // for the first time in the walk.
                auto tryPair = [&](uint32_t s, const float* skinBox) {
                    for (int j = 0; j < testedCount; ++j) {
                        const TestedVertex& tv = tested[j];
                        if (!tv.box.Overlaps(skinBox)) continue;
                        Vector3 r;
                        if (!SweptVertexTest(s, cloth->positions[tv.vertex],
                                             cloth->previousPositions[tv.vertex], tv.resting,
                                             tv.halfThickness, r))
                            continue;
                        InsertEarliestFirst(cloth->vertexRecords[tv.vertex].solidContacts,
                                            SweptVertexHit(s, r));
                    }
                    if (testSkinVertices) {
                        const InteractiveTriangle& skin = triangleRecords[s];
                        const uint32_t* sc = &indices[3 * size_t(s)];
                        const bool resting = initialTest || cloth->triangles[t].touchesCollider;
                        for (int j = 0; j < 3; ++j) {
                            if (!skin.ownsVertex[j]) continue;
                            const uint32_t q = sc[j];
                            const InteractiveVertex& qr = vertexRecords[q];
                            if (!BoxesOverlap(qr.boxMin, qr.boxMax, lo, hi)) continue;
                            Vector3 r;
                            if (!SweptPointTriangleTest(
                                    surfacePositions[q], previousSurfacePositions[q],
                                    vertexNormals[q], cloth->positions[cc[0]],
                                    cloth->positions[cc[1]], cloth->positions[cc[2]],
                                    cloth->previousPositions[cc[0]],
                                    cloth->previousPositions[cc[1]],
                                    cloth->previousPositions[cc[2]], resting,
                                    clothTriangle.halfThickness, r))
                                continue;
                            InsertEarliestFirst(cloth->triangleRecords[t].solidContacts,
                                                SkinVertexHit(q, r));
                        }
                    }
                };
                // The kept list's triangles in the order the walk over this
                // box would meet them: by the first of its cells that holds
                // each, then by index, as a cell holds them. False when the
                // box's cells leave the list's.
                auto fromList = [&](const CandidateList& list, const CandidateEntry* entry,
                                    uint32_t count) {
                    int64_t g0[3];
                    for (int a = 0; a < 3; ++a) {
                        g0[a] = list.first[a];
                        if (b0[a] < g0[a] || b1[a] >= g0[a] + list.span[a]) return false;
                    }
                    const int64_t ny = list.span[1], nz = list.span[2];
                    uint32_t walked = 0;
                    for (int64_t cx = b0[0]; cx <= b1[0]; ++cx)
                        for (int64_t cy = b0[1]; cy <= b1[1]; ++cy)
                            for (int64_t cz = b0[2]; cz <= b1[2]; ++cz)
                                walked |=
                                    1u << (((cx - g0[0]) * ny + (cy - g0[1])) * nz + (cz - g0[2]));
                    uint32_t* order = scratch->order.data();
                    uint32_t n = 0;
                    uint32_t previous = 0;
                    bool sorted = true;
                    // Without a branch per entry: which pass is irregular.
                    for (uint32_t k = 0; k < count; ++k) {
                        const uint32_t cells = entry[k] & walked;
                        const uint32_t s = entry[k] >> kEntryCellBits;
                        const float* box = filed + 6 * size_t(s);
                        const bool pass = (cells != 0) & query.Overlaps(box) & wanted(box);
                        // The first cell of the walk that holds s (0 to 8, in
                        // four bits) above s (below 2^24).
                        const uint32_t key =
                            uint32_t(LowestBit(cells | (1u << kEntryCellBits))) << (32 - 4) | s;
                        sorted &= !pass | (key >= previous);
                        previous = pass ? key : previous;
                        order[n] = key;
                        n += uint32_t(pass);
                    }
                    // Mostly in order already, and few.
                    if (!sorted)
                        for (uint32_t k = 1; k < n; ++k) {
                            const uint32_t key = order[k];
                            uint32_t j = k;
                            for (; j > 0 && order[j - 1] > key; --j) order[j] = order[j - 1];
                            order[j] = key;
                        }
                    for (uint32_t k = 0; k < n; ++k) {
                        const uint32_t s = order[k] & ((1u << (32 - 4)) - 1);
                        tryPair(s, filed + 6 * size_t(s));
                    }
                    return true;
                };
                if (keep) {
                    b0[0] = sweptGrid.CellCoordinate(lo.x, 0);
                    b0[1] = sweptGrid.CellCoordinate(lo.y, 1);
                    b0[2] = sweptGrid.CellCoordinate(lo.z, 2);
                    const CandidateList& list = candidateLists_[t];
                    // The next lists' entries are far from this one's cache
                    // lines: fetched while this one is tried. Two ahead, as
                    // every other triangle owns no vertex and has no list.
                    for (int64_t ahead = tq + 1; ahead < std::min(last, tq + 3); ++ahead)
                        if (candidateLists_[size_t(ahead)].room > 0)
                            __builtin_prefetch(pool->entries.data() +
                                               candidateLists_[size_t(ahead)].begin);
                    // Without skin vertices only the candidates that meet a
                    // tested vertex's box are tried: a list made then holds
                    // no others, and serves while each such box stays inside
                    // its grown one.
                    bool fits = list.tested ? !testSkinVertices : Inside(list.grown, lo, hi);
                    for (int j = 0; fits && list.tested && j < testedCount; ++j)
                        fits = Inside(list.grown, tested[j].lo, tested[j].hi);
                    if (list.room > 0 && fits &&
                        fromList(list, pool->entries.data() + list.begin, list.count)) {
                        ++kept;
                        continue;
                    }
                    // The box around the tested vertices' boxes (without
                    // skin vertices there is one at least); one that is not
                    // a number would meet every candidate, and then the list
                    // keeps them all.
                    bool testedList = !testSkinVertices;
                    Vector3 testedLo, testedHi;
                    if (testedList) testedLo = tested[0].lo, testedHi = tested[0].hi;
                    for (int j = 0; testedList && j < testedCount; ++j) {
                        GrowBox(testedLo, testedHi, tested[j].lo);
                        GrowBox(testedLo, testedHi, tested[j].hi);
                        testedList = IsNumber(tested[j].lo) && IsNumber(tested[j].hi);
                    }
                    const int found = MakeCandidateList(
                        t, lo, hi, b0, b1, testedList ? &testedLo : nullptr,
                        testedList ? &testedHi : nullptr, filed, stamps, *scratch, *pool,
                        uint32_t(chunk * kTrianglesPerChunk), uint32_t(last));
                    if (found != 0) {
                        if (found == 1)
                            fromList(list, pool->entries.data() + list.begin, list.count);
                        else
                            fromList(list, scratch->entries.data(), scratch->count);
                        ++made;
                        continue;
                    }
                }
                ++searched;
                sweptGrid.ForEachCell3D(lo, hi, [&](const uint32_t* items, uint32_t count) {
                    for (uint32_t k = 0; k < count; ++k) {
                        const uint32_t s = items[k];
                        if (s >= triangleCount) continue;
                        // Most candidates fail the box tests: they go before
                        // the stamp, which then only keeps a triangle filed
                        // in several cells from being tested twice.
                        const float* box = boxOf(s);
                        if (!query.Overlaps(box) || !wanted(box)) continue;
                        if (stamps[s] == t) continue;
                        stamps[s] = t;
                        tryPair(s, box);
                    }
                });
            }
        }
    }
    keptCandidateQueries += kept;
    madeCandidateLists += made;
    gridCandidateQueries += searched;
    if (surfaceJumped_ && testClothVertices) {
        surfaceJumped_ = false;
        FindBuriedVertices(cloth, threads, parallel);
    }
}

void SkinMesh::FindBuriedVertices(DeforSartor* cloth, int threads, bool parallel)
{
    // A surface put somewhere new without a sweep (a body resized or posed)
    // can leave cloth vertices under it deeper than the swept test's close
    // band, and beyond its boxes: each vertex left without a contact is
    // tried once against the skin triangle nearest to it, and taken as
    // inside only when it lies under that triangle, within its prism.
    const int64_t n = std::min<int64_t>(std::max(cloth->clothVertexCount, 0),
                                        int64_t(cloth->vertexRecords.size()));
    const float reach = buriedReach;
    if (!(reach > 0.0f)) return;
    const Vector3* P = cloth->positions.data();
    const Vector3* Q = cloth->previousPositions.data();
    const Vector3 r(reach, reach, reach);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 256) if (parallel)
    for (int64_t i = 0; i < n; ++i) {
        const uint32_t v = uint32_t(i);
        if (cloth->constraintKinds[v] & DeforSartor::HeldConstraintBit) continue;
        InteractiveVertex& record = cloth->vertexRecords[v];
        if (!record.solidContacts.empty() || record.incidentTriangles.empty()) continue;
        const Vector3& p = P[v];
        const Vector3 lo = p - r, hi = p + r;
        if (!BoxesOverlap(filedMin_, filedMax_, lo, hi)) continue;
        if (sweptGrid.CellCoordinate(hi.x, 0) < 0 || sweptGrid.CellCoordinate(hi.y, 1) < 0 ||
            sweptGrid.CellCoordinate(hi.z, 2) < 0)
            continue;
        float best = reach, height = 0.0f;
        uint32_t nearest = UINT32_MAX;
        sweptGrid.ForEachCell3D(lo, hi, [&](const uint32_t* items, uint32_t count) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t s = items[k];
                if (s >= triangleCount || s == nearest) continue;
                // The plane's distance bounds the triangle's from below.
                const float h = (p - surfacePositions[indices[3 * size_t(s)]]).Dot(faceNormals[s]);
                if (!(std::fabs(h) < best)) continue;
                float wB = 0.0f, wC = 0.0f;
                const float d = ClosestPointOnTriangle(s, p, wB, wC);
                if (!(d < best)) continue;
                best = d, height = h, nearest = s;
            }
        });
        if (nearest == UINT32_MAX || !(height < 0.0f)) continue;
        const uint32_t* c = &indices[3 * size_t(nearest)];
        const TriangleFrame frame(surfacePositions[c[0]], surfacePositions[c[1]],
                                  surfacePositions[c[2]]);
        float u = 0.0f, w = 0.0f;
        if (frame.Project(p, u, w) != 1) continue;
        const float startHeight =
            (Q[v] - previousSurfacePositions[c[0]]).Dot(previousFaceNormals[nearest]);
        record.solidContacts.push_back(
            SweptVertexHit(nearest, Vector3(u, w, startHeight < 0.0f ? 1.000001f : 1.0f)));
    }
}

void SkinMesh::TestVertexAgainstSolid(uint32_t queryStamp, const Vector3& P1, const Vector3& P0,
                                      bool allowResting, float h,
                                      std::vector<VertexSolidTriangleCollision>& contacts)
{
    if (sweptGrid.CellCount() == 0) return;
    Vector3 lo(std::min(P0.x, P1.x) - h, std::min(P0.y, P1.y) - h, std::min(P0.z, P1.z) - h);
    Vector3 hi(std::max(P0.x, P1.x) + h, std::max(P0.y, P1.y) + h, std::max(P0.z, P1.z) + h);
    if (sweptGrid.CellCoordinate(hi.x, 0) < 0 || sweptGrid.CellCoordinate(hi.y, 1) < 0 ||
        sweptGrid.CellCoordinate(hi.z, 2) < 0)
        return;
    float best = contacts.empty() ? FLT_MAX : contacts.front().time;
    const int stamp = int(queryStamp);
    sweptGrid.ForEachCell3D(lo, hi, [&](const uint32_t* items, uint32_t count) {
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t s = items[k];
            if (s >= triangleCount) continue;
            InteractiveTriangle& skin = triangleRecords[s];
            if (skin.contactId >= stamp) continue;
            skin.contactId = stamp;
            if (!BoxesOverlap(skin.boxMin, skin.boxMax, lo, hi)) continue;
            Vector3 r;
            if (!SweptVertexTest(s, P1, P0, allowResting, h, r)) continue;
            const VertexSolidTriangleCollision hit = SweptVertexHit(s, r);
            if (hit.time < best) {
                contacts.insert(contacts.begin(), hit);
                best = hit.time;
            } else {
                contacts.push_back(hit);
            }
        }
    });
}

float SkinMesh::ClosestPointOnTriangle(uint32_t i, const Vector3& p, float& wB, float& wC) const
{
    const uint32_t* c = &indices[3 * size_t(i)];
    return Mesh::ClosestPointOnTriangle(surfacePositions[c[0]], surfacePositions[c[1]],
                                        surfacePositions[c[2]], p, wB, wC);
}

Vector3 SkinMesh::PointOnTriangle(uint32_t i, float w0, float w1, float w2, float d) const
{
    const uint32_t* c = &indices[3 * size_t(i)];
    return surfacePositions[c[0]] * w0 + surfacePositions[c[1]] * w1 +
           surfacePositions[c[2]] * w2 + faceNormals[i] * d;
}

Vector3 SkinMesh::InterpolateTriangleVelocity(uint32_t i, float w0, float w1, float w2) const
{
    const uint32_t* c = &indices[3 * size_t(i)];
    return velocities[c[0]] * w0 + velocities[c[1]] * w1 + velocities[c[2]] * w2;
}

void SkinMesh::ProjectOntoTrianglePlane(Vector3& v, uint32_t i, float w0, float w1,
                                        float w2) const
{
    const Vector3 vs = InterpolateTriangleVelocity(i, w0, w1, w2);
    const Vector3& n = faceNormals[i];
    v = vs + n * (v - vs).Dot(n);
}

void SkinMesh::ProjectOntoVertexPlane(Vector3& v, uint32_t i) const
{
    const Vector3& vs = velocities[i];
    const Vector3& n = vertexNormals[i];
    v = vs + n * (v - vs).Dot(n);
}

} // namespace Sartorine
