/*
 * Holds an indexed triangle mesh, keeps its normals in step with its triangle list, and answers
 * closest-point, projection and ray queries on it. Whatever replaces the triangles ends in
 * AllocateNormals, which marks the vertex-to-triangle list as outdated and recomputes the normals.
 * That list is rebuilt on one thread before the parallel part, where face normals come first and
 * each vertex then gathers from its own triangles. Moving the vertices alone keeps the list valid
 * but leaves the normals old until ComputeNormals runs again. Loading parses into local arrays and
 * touches the mesh only once the whole record has passed its checks.
 */
#include "core/Mesh.h"

#include "core/Failure.h"
#include "core/Geometry3D.h"
#include "core/ParallelLoops.h"
#include "core/RecordStream.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Sartorine {

namespace {

// Read loads 12 bytes per vertex straight into the Vector3 array and checks it as a plain run of
// floats; padding would break both.
static_assert(sizeof(Vector3) == 12, "mesh records store positions as three packed floats");

// The signed test also refuses values from 2^31 up, whatever the vertex count: 0xFFFFFFFF counts
// as -1, not as a large index.
bool IsIndexBelow(uint32_t raw, uint32_t vertexCount)
{
    return static_cast<int32_t>(raw) >= 0 && raw < vertexCount;
}

// Closest point of p on the segment from + h unit, 0 <= h <= length.
struct EdgeHit {
    float distance;
    float parameter; // 0 at from, 1 at to
};

// unit must be the direction from from to to, scaled to length 1, and length their distance, so
// that h is a distance along the edge. For an edge from (0, 0, 0) to (10, 0, 0), p = (4, 3, 0)
// gives h = 4, distance 3 and parameter 0.4. The division by length is reached only when 0 < h <
// length, so an edge of no length never divides by zero.
EdgeHit ClosestOnEdge(const Vector3& from, const Vector3& to, const Vector3& unit, float length,
                      const Vector3& p)
{
    const Vector3 d = p - from;
    const float h = d.Dot(unit);
    if (h <= 0.0f) return {d.Length(), 0.0f};
    if (h < length) return {(d - unit * h).Length(), h / length};
    return {(p - to).Length(), 1.0f};
}

} // namespace

Mesh::Mesh(uint32_t vertexCount_, const Vector3* positions_, uint32_t triangleCount_,
           const uint32_t* indices_)
    : vertexCount(vertexCount_),
      positions(positions_, positions_ + vertexCount_),
      triangleCount(triangleCount_),
      indices(indices_, indices_ + 3 * static_cast<size_t>(triangleCount_))
{
    AllocateNormals();
}

Mesh::~Mesh()
{
    Release();
}

// Swapping with an empty temporary gives the memory back, which clear() would not have to do. The
// adjacency flag drops first because the lists it vouches for are going away.
void Mesh::Release()
{
    adjacencyCurrent_ = false;
    std::vector<Vector3>().swap(faceCrosses_);
    std::vector<uint32_t>().swap(vertexTriangleStart_);
    std::vector<uint32_t>().swap(vertexTriangles_);
    std::vector<Vector3>().swap(positions);
    std::vector<Vector3>().swap(vertexNormals);
    std::vector<uint32_t>().swap(indices);
    std::vector<Vector3>().swap(faceNormals);
}

// The pointers must not point into this mesh's own arrays, since assign overwrites them while it
// copies.
void Mesh::Setup(uint32_t vertexCount_, const Vector3* positions_, uint32_t triangleCount_,
                 const uint32_t* indices_)
{
    vertexCount = vertexCount_;
    triangleCount = triangleCount_;
    positions.assign(positions_, positions_ + vertexCount_);
    indices.assign(indices_, indices_ + 3 * static_cast<size_t>(triangleCount_));
    AllocateNormals();
}

void Mesh::AllocateNormals()
{
    // Every path that replaces the triangle list ends here.
    adjacencyCurrent_ = false;
    // Fresh vectors replace the old ones, so a small mesh loaded after a large one does not hold
    // on to the larger storage.
    std::vector<Vector3>(vertexCount).swap(vertexNormals);
    std::vector<Vector3>(triangleCount).swap(faceNormals);
    ComputeNormals();
}

void Mesh::RebuildTriangleAdjacency()
{
    // Counting sort by corner vertex: filling in triangle order keeps each
    // vertex's list increasing.
    vertexTriangleStart_.assign(size_t(vertexCount) + 1, 0);
    // Each corner is counted one slot past its vertex, so the running sum turns counts into start
    // offsets. Triangles (0, 1, 2) and (2, 1, 3) on four vertices count to 0 1 2 2 1 and sum to 0
    // 1 3 5 6; vertex 1 then owns entries 1 and 2.
    for (uint32_t t = 0; t < triangleCount; ++t) {
        const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        // The filling loop below must skip exactly the same triangles, or its entries would run
        // past the slots counted here. A repeated corner would also list one triangle twice at the
        // same vertex.
        if (a == b || b == c || a == c) continue;
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        ++vertexTriangleStart_[a + 1];
        ++vertexTriangleStart_[b + 1];
        ++vertexTriangleStart_[c + 1];
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
        vertexTriangleStart_[v + 1] += vertexTriangleStart_[v];
    vertexTriangles_.resize(vertexTriangleStart_[vertexCount]);
    // These are write cursors that advance as entries go in; the start offsets themselves must
    // stay as they are. The last offset is left out because it marks the end of the list and
    // belongs to no vertex.
    std::vector<uint32_t> fill(vertexTriangleStart_.begin(), vertexTriangleStart_.end() - 1);
    for (uint32_t t = 0; t < triangleCount; ++t) {
        const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a == b || b == c || a == c) continue;
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        vertexTriangles_[fill[a]++] = t;
        vertexTriangles_[fill[b]++] = t;
        vertexTriangles_[fill[c]++] = t;
    }
    // Sized here, on one thread, so that the parallel loops only write into existing storage.
    faceCrosses_.resize(triangleCount);
    // The counts are public and can change without a call into this class; comparing them with
    // these copies exposes a list that no longer fits.
    adjacencyVertexCount_ = vertexCount;
    adjacencyTriangleCount_ = triangleCount;
    adjacencyCurrent_ = true;
}

// A vertex without triangles gives count 0 but possibly a non-null pointer, so count is what tells
// whether there is anything to read. The pointer holds until the list is next rebuilt or released.
const uint32_t* Mesh::TrianglesAroundVertex(uint32_t v, size_t& count) const
{
    count = 0;
    if (!adjacencyCurrent_ || adjacencyVertexCount_ != vertexCount ||
        adjacencyTriangleCount_ != triangleCount || v >= adjacencyVertexCount_)
        return nullptr;
    count = vertexTriangleStart_[v + 1] - vertexTriangleStart_[v];
    return vertexTriangles_.data() + vertexTriangleStart_[v];
}

void Mesh::ComputeNormals()
{
    // The rebuild resizes shared arrays, so it has to finish before the threads start.
    if (!PrepareNormals()) return;
    // Small meshes (the ground) are not worth waking the thread team for.
#pragma omp parallel num_threads(SimulationTeam()) if (int64_t(triangleCount) >= ParallelLightLoopCount || \
                         int64_t(vertexCount) >= ParallelLightLoopCount)
    ComputeNormalsShared();
}

bool Mesh::PrepareNormals()
{
    // Arrays longer than the counts are accepted; only shorter ones would let the loops run past
    // the end.
    if (positions.size() < vertexCount || vertexNormals.size() < vertexCount ||
        indices.size() < 3 * static_cast<size_t>(triangleCount) ||
        faceNormals.size() < triangleCount) {
        ST_ASSERT(false);
        return false;
    }
    // While only positions move, the list still holds and this costs a few comparisons.
    if (!adjacencyCurrent_ || adjacencyVertexCount_ != vertexCount ||
        adjacencyTriangleCount_ != triangleCount)
        RebuildTriangleAdjacency();
    return true;
}

// The loops divide their work among the threads of the enclosing parallel region, so every thread
// of it must make this call. PrepareNormals must have returned true beforehand.
void Mesh::ComputeNormalsShared()
{
    const uint32_t vertices = vertexCount;
    const Vector3* p = positions.data();
    const uint32_t* corners = indices.data();
    Vector3* crosses = faceCrosses_.data();
    Vector3* faces = faceNormals.data();
    const int64_t triangles = triangleCount;
    // The vertex sums read the crosses of every thread: the barrier of this
    // loop stays.
#pragma omp for schedule(static)
    for (int64_t t = 0; t < triangles; ++t) {
        const uint32_t a = corners[3 * t], b = corners[3 * t + 1], c = corners[3 * t + 2];
        // These are the same triangles the adjacency leaves out. They get a fixed unit normal, and
        // their entry in crosses stays unwritten, which does no harm because no vertex list refers
        // to it.
        if (a == b || b == c || a == c || a >= vertices || b >= vertices || c >= vertices) {
            faces[t] = Vector3(0.0f, 0.0f, 1.0f);
            continue;
        }
        // Unnormalised, so larger triangles weigh more at their corners.
        Vector3 n = ComputeTriangleCross(p[a], p[b], p[c]);
        // Must be stored before the next line, which scales n in place and loses the area weight.
        crosses[t] = n;
        NormalizeVec3(n);
        faces[t] = n;
    }

    const uint32_t* start = vertexTriangleStart_.data();
    const uint32_t* around = vertexTriangles_.data();
    Vector3* normals = vertexNormals.data();
    const int64_t count = vertexCount;
#pragma omp for schedule(static) nowait
    // Each vertex gathers from its own triangles and writes only its own normal, so no locking is
    // needed. The fixed order of the sum keeps the rounding the same for any number of threads.
    // With no barrier at the end, a caller must wait for the other threads before reading vertex
    // normals.
    for (int64_t v = 0; v < count; ++v) {
        // From zero, as the serial scatter starts from cleared normals.
        Vector3 sum;
        for (uint32_t k = start[v]; k < start[v + 1]; ++k) sum += crosses[around[k]];
        NormalizeVec3(sum);
        normals[v] = sum;
    }
}

float Mesh::ClosestPointOnTriangle(uint32_t i, const Vector3& p, float& wB, float& wC) const
{
    return ClosestPointOnTriangle(positions[indices[3 * i]], positions[indices[3 * i + 1]],
                                  positions[indices[3 * i + 2]], p, wB, wC);
}

float Mesh::ClosestPointOnTriangle(const Vector3& a, const Vector3& b, const Vector3& c,
                                   const Vector3& p, float& wB, float& wC)
{
    Vector3 u1 = b - a;
    const float l1 = NormalizeVec3(u1);
    Vector3 u2 = c - a;
    const float l2 = NormalizeVec3(u2);
    const float k = u1.Dot(u2);
    const float flat = 1.0f - k * k;
    // k is the cosine of the angle at a, so flat is its squared sine, and 1e-4 means within about
    // 0.6 degrees of 0 or 180. The test has to come before the divisions by flat, l1 and l2.
    if (l1 < 1e-6f || l2 < 1e-6f || std::fabs(flat) < 1e-4f) return FLT_MAX;

    const Vector3 d = p - a;
    const float h1 = d.Dot(u1);
    const float h2 = d.Dot(u2);
    const float s = (h1 - h2 * k) / flat / l1;
    const float t = (h2 - h1 * k) / flat / l2;
    // The strict comparisons send points over the border itself to the edge search below.
    if (s > 0.0f && t > 0.0f && s + t < 1.0f) {
        Vector3 n = (b - a).Cross(c - a);
        NormalizeVec3(n);
        wB = s;
        wC = t;
        // The distance has no sign: both sides of the triangle count alike.
        return std::fabs(d.Dot(n));
    }

    // Outside: the plane weights only say which edge to try first; beyond an
    // obtuse corner the nearest point can lie on another edge, so all three
    // are measured and a later one wins only when strictly nearer.
    Vector3 u3 = c - b;
    const float l3 = NormalizeVec3(u3);
    enum { AB, AC, BC };
    const EdgeHit hits[3] = {ClosestOnEdge(a, b, u1, l1, p), ClosestOnEdge(a, c, u2, l2, p),
                             ClosestOnEdge(b, c, u3, l3, p)};
    // s <= 0 puts p across the line of AC, t <= 0 across that of AB; what remains has s + t >= 1
    // and lies across BC.
    const int first = s <= 0.0f ? AC : (t <= 0.0f ? AB : BC);
    int best = first;
    for (int e = AB; e <= BC; ++e)
        if (e != first && hits[e].distance < hits[best].distance) best = e;
    const float q = hits[best].parameter;
    // The parameter runs from the first named corner to the second. On BC the weight of a is zero,
    // so q = 0.25 becomes wB = 0.75 and wC = 0.25.
    switch (best) {
    case AB: wB = q; wC = 0.0f; break;
    case AC: wB = 0.0f; wC = q; break;
    default: wB = 1.0f - q; wC = q; break;
    }
    return hits[best].distance;
}

// The weights are used as given; the point lies in the triangle's plane only when they add up to
// 1.
Vector3 Mesh::GetPointOnTriangle(uint32_t i, float w0, float w1, float w2) const
{
    return positions[indices[3 * i]] * w0 + positions[indices[3 * i + 1]] * w1 +
           positions[indices[3 * i + 2]] * w2;
}

// Uses the stored face normal, so the offset follows the positions as they were at the last
// ComputeNormals. A positive d goes to the side the normal points to.
Vector3 Mesh::PointOnTriangle(uint32_t i, float w0, float w1, float w2, float d) const
{
    return GetPointOnTriangle(i, w0, w1, w2) + faceNormals[i] * d;
}

// Subtracting n (v . n) removes exactly the normal part only because n has unit length: with n =
// (0, 0, 1), (3, 0, 4) becomes (3, 0, 0).
void Mesh::ProjectOntoTrianglePlane(Vector3& v, uint32_t i) const
{
    const Vector3& n = faceNormals[i];
    v -= n * v.Dot(n);
}

void Mesh::ProjectOntoVertexPlane(Vector3& v, uint32_t i) const
{
    const Vector3& n = vertexNormals[i];
    v -= n * v.Dot(n);
}

// Tries every triangle, so the cost grows with triangleCount. The outputs are written only after a
// hit; on a miss the caller's u, v and t keep their values.
int Mesh::IntersectRay(const Vector3& origin, const Vector3& dir, float& u, float& v,
                       float& t) const
{
    int best = -1;
    float bestT = FLT_MAX, bestU = 0.0f, bestV = 0.0f;
    for (uint32_t i = 0; i < triangleCount; ++i) {
        float hu, hv, ht;
        const Vector3& a = positions[indices[3 * i]];
        if (a.IntersectRayTriangle(positions[indices[3 * i + 1]], positions[indices[3 * i + 2]],
                                   origin, dir, hu, hv, ht) &&
            ht < bestT) {
            best = static_cast<int>(i);
            bestT = ht;
            bestU = hu;
            bestV = hv;
        }
    }
    if (best >= 0) {
        u = bestU;
        v = bestV;
        t = bestT;
    }
    return best;
}

// A false return leaves the mesh alone but not the stream, which stays wherever reading stopped.
bool Mesh::Read(FILE* f, int version)
{
    uint32_t newVertexCount = 0, newTriangleCount = 0;
    std::vector<Vector3> newPositions;
    std::vector<uint32_t> newIndices;
    if (version >= 50) {
        if (std::fread(&newVertexCount, 4, 1, f) != 1) return false;
        // Checked before the resize, so a damaged count cannot ask for a huge allocation. The
        // 64-bit product matters: 0x40000000 * 12 would wrap to 0 in 32 bits and pass.
        if (uint64_t(newVertexCount) * 12 > StreamBytesLeft(f)) return false;
        newPositions.resize(newVertexCount);
        if (std::fread(newPositions.data(), 12, newVertexCount, f) != newVertexCount ||
            !AllFinite(reinterpret_cast<const float*>(newPositions.data()),
                       size_t(newVertexCount) * 3))
            return false;
        if (std::fread(&newTriangleCount, 4, 1, f) != 1) return false;
        if (uint64_t(newTriangleCount) * 12 > StreamBytesLeft(f)) return false;
        newIndices.resize(3 * size_t(newTriangleCount));
        if (std::fread(newIndices.data(), 4, newIndices.size(), f) != newIndices.size())
            return false;
        // The other methods index positions without a range check, so a bad index has to be
        // refused here.
        for (uint32_t index : newIndices)
            if (!IsIndexBelow(index, newVertexCount)) return false;
    } else {
        // Every number takes at least one byte, which bounds the counts.
        int count = 0;
        if (std::fscanf(f, "VertexCount: %d\n", &count) != 1 || count < 0) return false;
        if (uint64_t(count) * 3 > StreamBytesLeft(f)) return false;
        newVertexCount = static_cast<uint32_t>(count);
        newPositions.resize(newVertexCount);
        for (Vector3& p : newPositions)
            if (std::fscanf(f, "%f %f %f ", &p.x, &p.y, &p.z) != 3 || !AllFinite({p.x, p.y, p.z}))
                return false;
        std::fscanf(f, "\n");
        if (std::fscanf(f, "TriangleCount: %d\n", &count) != 1 || count < 0) return false;
        if (uint64_t(count) * 3 > StreamBytesLeft(f)) return false;
        newTriangleCount = static_cast<uint32_t>(count);
        newIndices.resize(3 * size_t(newTriangleCount));
        for (uint32_t& index : newIndices) {
            int value = 0;
            if (std::fscanf(f, "%d ", &value) != 1 || value < 0 ||
                static_cast<uint32_t>(value) >= newVertexCount)
                return false;
            index = static_cast<uint32_t>(value);
        }
        std::fscanf(f, "\n");
    }
    // Nothing past this point returns false, which is what keeps the old mesh whole on a bad
    // record.
    Release();
    vertexCount = newVertexCount;
    positions = std::move(newPositions);
    triangleCount = newTriangleCount;
    indices = std::move(newIndices);
    // Collision structures belonged to the old triangles. The record holds no friction values, so
    // both return to their defaults.
    built = false;
    staticFriction = 0.8f;
    kineticFriction = 0.05f;
    // Comes last because it sizes the normals from the new counts and reads the new arrays.
    AllocateNormals();
    return true;
}

} // namespace Sartorine
