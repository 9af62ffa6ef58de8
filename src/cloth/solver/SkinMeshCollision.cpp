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

namespace {

constexpr int64_t kTrianglesPerChunk = 64;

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

// Previous corners and their motion to the current ones, the point likewise.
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
    if (allowResting && endHeight >= -0.1f && endHeight < h + 0.3f) {
        const int where = frame.Project(P1, u, v);
        if (where == 0) return false;
        if (where == 1) {
            result = Vector3(u, v, 1e-6f);
            return true;
        }
    }
    if (FindCrossing(q0, previousSurfacePositions[c[1]], previousSurfacePositions[c[2]], s0,
                     surfacePositions[c[1]], surfacePositions[c[2]], P0, P1, result))
        return true;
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

void SkinMesh::CollideCloth(DeforSartor* cloth, bool testClothVertices, bool testSkinVertices,
                            bool initialTest)
{
    if (!cloth || cloth->vertexCount == 0 || cloth->triangleCount == 0 || vertexCount == 0 ||
        triangleCount == 0 || sweptGrid.CellCount() == 0)
        return;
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

#pragma omp parallel num_threads(threads) if (parallel)
    {
        // Each thread clears the stamps it is about to use, in its own cache,
        // instead of one thread clearing every thread's.
        uint32_t* stamps = threadContactIds[size_t(omp_get_thread_num())].data();
        std::fill(stamps, stamps + triangleCount, UINT32_MAX);
#pragma omp for schedule(dynamic, 1) nowait
        for (int64_t chunk = 0; chunk < chunks; ++chunk) {
            const int64_t last = std::min(T, (chunk + 1) * kTrianglesPerChunk);
            for (int64_t tq = chunk * kTrianglesPerChunk; tq < last; ++tq) {
                const uint32_t t = uint32_t(tq);
                const InteractiveTriangle& clothTriangle = cloth->triangleRecords[t];
                const Vector3 lo = clothTriangle.boxMin, hi = clothTriangle.boxMax;
                // The cloth hanging beside the skin, or above it, meets no
                // filed box: no cells to look up.
                if (filed && !BoxesOverlap(filedMin_, filedMax_, lo, hi)) continue;
                if (sweptGrid.CellCoordinate(hi.x, 0) < 0 || sweptGrid.CellCoordinate(hi.y, 1) < 0 ||
                    sweptGrid.CellCoordinate(hi.z, 2) < 0)
                    continue;
                const uint32_t* cc = &cloth->indices[3 * size_t(t)];
                const BoxQuery query(lo, hi);
                sweptGrid.ForEachCell3D(lo, hi, [&](const uint32_t* items, uint32_t count) {
                    for (uint32_t k = 0; k < count; ++k) {
                        const uint32_t s = items[k];
                        if (s >= triangleCount) continue;
                        const InteractiveTriangle& skin = triangleRecords[s];
                        // Most candidates fail the box test: it goes before
                        // the stamp, which then only keeps a triangle filed
                        // in several cells from being tested twice.
                        if (filed ? !query.Overlaps(filed + 6 * size_t(s))
                                  : !BoxesOverlap(skin.boxMin, skin.boxMax, lo, hi))
                            continue;
                        if (stamps[s] == t) continue;
                        stamps[s] = t;
                        if (testClothVertices) {
                            for (int j = 0; j < 3; ++j) {
                                if (!clothTriangle.ownsVertex[j]) continue;
                                const uint32_t v = cc[j];
                                const int32_t kind = cloth->constraintKinds[v];
                                if (kind & DeforSartor::HeldConstraintBit) continue;
                                const InteractiveVertex& vr = cloth->vertexRecords[v];
                                if (!BoxesOverlap(vr.boxMin, vr.boxMax, skin.boxMin, skin.boxMax))
                                    continue;
                                Vector3 r;
                                if (!SweptVertexTest(s, cloth->positions[v],
                                                     cloth->previousPositions[v],
                                                     initialTest || kind != 0, vr.halfThickness, r))
                                    continue;
                                InsertEarliestFirst(cloth->vertexRecords[v].solidContacts,
                                                    SweptVertexHit(s, r));
                            }
                        }
                        if (testSkinVertices) {
                            const uint32_t* sc = &indices[3 * size_t(s)];
                            const bool resting =
                                initialTest || cloth->triangles[t].touchesCollider;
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
                                TriangleSolidVertexCollision hit;
                                hit.vertex = q;
                                hit.weights[0] = 1.0f - r.x - r.y;
                                hit.weights[1] = r.x;
                                hit.weights[2] = r.y;
                                hit.time = r.z;
                                hit.normal = vertexNormals[q];
                                hit.collider = this;
                                InsertEarliestFirst(
                                    cloth->triangleRecords[t].solidContacts, hit);
                            }
                        }
                    }
                });
            }
        }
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
