/*
 * Builds the records that collision passes keep per vertex, edge and triangle of a mesh, then
 * refreshes their boxes, grids, normals and lists as the mesh moves. Setup fills the mesh and its
 * records at once; SetupDeferred leaves the records pending. A box update writes to the records,
 * to flat copies sized by SearchThreadCount, or to both, and tags the copies Static or Swept. The
 * grid fills read that tag to choose their source, so a fill must follow the box update of its own
 * kind. Functions ending in Shared split their loop among the threads of the caller's parallel
 * region.
 */
#include "cloth/solver/InteractiveMesh.h"

#include "core/ParallelLoops.h"

#include "cloth/solver/CollisionGridInserts.h"
#include "cloth/solver/CollisionSearch.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// The grid's cell size comes from the boxes' mean extent. A reduction's last
// bits follow the team, and a cell border that moves with them changes the
// order pairs are found in: the sum runs over fixed chunks, added in order.
constexpr int64_t kExtentChunk = 1024;
// Items per piece of a box update's loop. Handed out as threads come: the
// threads of a team neither start a loop together nor run it at one speed
// (the one that forked the region often starts first and ends last), and a
// static split by count made the slowest take up to five times the fastest.
constexpr int64_t kBoxPiece = 512;

// Rounds up, so a last partial chunk counts: 1024 items make one chunk, 1025 make two and none
// make zero.
int64_t ExtentChunks(int64_t n) { return (n + kExtentChunk - 1) / kExtentChunk; }

// Each chunk's sum of boxOf over its items, in item order, into sums: by
// the team of the enclosing region, or by the calling thread outside one.
template <class BoxOf>
void SumChunksShared(int64_t n, float* sums, BoxOf boxOf)
{
    // The loop below has no barrier at its end, so the sums are complete only once the enclosing
    // region has closed; callers total them after that.
    const int64_t chunks = ExtentChunks(n);
#pragma omp for schedule(dynamic, 1) nowait
    for (int64_t k = 0; k < chunks; ++k) {
        const int64_t end = std::min(n, (k + 1) * kExtentChunk);
        float sum = 0.0f;
        for (int64_t i = k * kExtentChunk; i < end; ++i) sum += boxOf(i);
        sums[k] = sum;
    }
}

// The chunks' sums, added in chunk order.
float ChunkTotal(int64_t n, const float* sums)
{
    float total = 0.0f;
    for (int64_t k = 0; k < ExtentChunks(n); ++k) total += sums[k];
    return total;
}

// The sum holds three side lengths per box, so dividing by three times the items gives the mean
// side. Boxes of 1 x 2 x 3 and 2 x 2 x 2 sum to 12 and give 2. Without items it answers 10, which
// spares the division by zero and leaves a usable cell size.
float MeanExtent(float sum, int64_t items)
{
    return items == 0 ? 10.0f : sum / (3.0f * static_cast<float>(items));
}

float Extent(const Vector3& lo, const Vector3& hi)
{
    return (hi.x - lo.x) + (hi.y - lo.y) + (hi.z - lo.z);
}

// Grows the array but never shrinks it, so entries past the asked count may be left from an
// earlier pass. Call it before a parallel region opens: growing moves the array the threads write
// to.
float* ChunkSums(std::vector<float>& sums, int64_t chunks)
{
    if (sums.size() < static_cast<size_t>(chunks)) sums.resize(static_cast<size_t>(chunks));
    return sums.data();
}

// A box update's box where its pass keeps it: in the record when asked, in
// the flat copy the searches read when there is one.
template <class Record, class FlatBox>
void KeepBox(bool records, Record* record, FlatBox* flat, int64_t i, const Vector3& lo,
             const Vector3& hi)
{
    if (records) {
        record[i].boxMin = lo;
        record[i].boxMax = hi;
    }
    if (flat) flat[i] = {lo, hi};
}

// The smaller id takes the high half, so (7, 3) and (3, 7) share one key and a side is recognised
// whichever way its triangle runs.
uint64_t PairKey(uint32_t a, uint32_t b)
{
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

using CollisionSearch::ExpandBox;
using CollisionSearch::GrowBox;

} // namespace

// The records are built from the mesh's positions, face normals and indices, so the mesh comes
// first.
void InteractiveMesh::Setup(uint32_t vertexCount_, const Vector3* positions_,
                            uint32_t triangleCount_, const uint32_t* indices_)
{
    SetupMesh(vertexCount_, positions_, triangleCount_, indices_);
    BuildCollisionData();
}

// Sets up the mesh but none of its records. The item counts used by the box updates are then zero,
// since they take the smaller of the mesh's count and the record count, until BuildCollisionData
// runs and clears the pending flag.
void InteractiveMesh::SetupDeferred(uint32_t vertexCount_, const Vector3* positions_,
                                    uint32_t triangleCount_, const uint32_t* indices_)
{
    // The records of the mesh before would not match the new one.
    if (!vertexRecords.empty() || !edgeRecords.empty() || !triangleRecords.empty())
        ReleaseCollisionData(false);
    SetupMesh(vertexCount_, positions_, triangleCount_, indices_);
    // The per-vertex arrays as the records' build leaves them.
    clothVertexCount = static_cast<int>(vertexCount);
    clothTriangleCount = static_cast<int>(triangleCount);
    // Starting from the present positions makes the first displacement of each vertex zero.
    previousPositions = positions;
    velocities.assign(vertexCount, Vector3());
    previousFaceNormals = faceNormals;
    collisionDataPending_ = true;
}

void InteractiveMesh::SetupMesh(uint32_t vertexCount_, const Vector3* positions_,
                                uint32_t triangleCount_, const uint32_t* indices_)
{
    movedLatched = moved = false;
    vertexAnimated = 0;
    animationSituation = 0;
    animationDistance = FLT_MAX;
    clothVertexCount = clothTriangleCount = 0;
    // A count below one makes SearchThreadCount rebuild the stamp arrays for the new mesh's size.
    threadBufferCount = -1;
    threadContactIds.clear();
    ClearPaths();
    Mesh::Setup(vertexCount_, positions_, triangleCount_, indices_);
}

// The order matters. The triangle records must exist before BuildEdges writes edge numbers into
// them, the edge and vertex records before BuildAdjacency fills their lists, and the edge numbers
// before AssignOwnership reads them.
void InteractiveMesh::BuildCollisionData()
{
    collisionDataPending_ = false;
    clothVertexCount = static_cast<int>(vertexCount);
    clothTriangleCount = static_cast<int>(triangleCount);
    previousPositions.assign(positions.begin(), positions.begin() + vertexCount);
    velocities.assign(vertexCount, Vector3());
    previousFaceNormals.assign(faceNormals.begin(), faceNormals.begin() + triangleCount);
    // Swapping in a new vector resets all fields to their defaults and frees the old records with
    // the lists they own.
    std::vector<InteractiveTriangle>(triangleCount).swap(triangleRecords);
    BuildEdges();
    std::vector<InteractiveVertex>(vertexCount).swap(vertexRecords);
    BuildAdjacency();
    for (InteractiveTriangle& t : triangleRecords) t.intersectionSteps = 1;
    AssignOwnership();
    neighbourBegin_.clear();
    // The flat copies are checked by size alone, so a new mesh with the same counts as the old one
    // would pass that check while the copies still held the old edge ends and half thicknesses.
    ForgetFlatCopies();
    // New records hold no collision.
    collidedVertices_.clear();
    collidedTriangles_.clear();
    collidedEdges_.clear();
    ReleaseCollisionBuffers();
}

namespace {

using InteractiveEdgeEnds = std::vector<std::pair<uint32_t, uint32_t>>;

// Sides numbered through an open-addressing table of vertex pairs (linear
// probing, at most half full): for corners that name no vertex of the mesh.
void NumberInteractiveEdgesByPair(const uint32_t* indices, uint32_t triangleCount,
                                  std::vector<InteractiveTriangle>& records, InteractiveEdgeEnds& ends)
{
    const size_t sides = 3 * static_cast<size_t>(triangleCount);
    // The capacity is a power of two and the shift keeps the top bits of the hash that index it.
    // Ten triangles have 30 sides, which gives 64 slots, a shift of 58 and six bits.
    size_t capacity = 16;
    while (capacity < 2 * sides) capacity *= 2;
    int shift = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift;
    constexpr uint64_t kEmpty = UINT64_MAX; // no pair of 32-bit ids has this key
    std::vector<uint64_t> keys(capacity, kEmpty);
    std::vector<uint32_t> numbers(capacity);
    for (uint32_t t = 0; t < triangleCount; ++t)
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = indices[3 * t + k], b = indices[3 * t + (k + 1) % 3];
            const uint64_t key = PairKey(a, b);
            // The product spreads nearby ids over the high bits. The probe below ends because at
            // least half of the slots stay empty.
            size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
            while (keys[slot] != kEmpty && keys[slot] != key) slot = (slot + 1) & (capacity - 1);
            if (keys[slot] == kEmpty) {
                keys[slot] = key;
                // An edge's number is its place in ends, so it must be read before the pair is
                // appended.
                numbers[slot] = static_cast<uint32_t>(ends.size());
                ends.emplace_back(std::min(a, b), std::max(a, b));
            }
            records[t].edges[k] = numbers[slot];
        }
}

// Each side looked up among the sides already seen at its lower vertex: a
// few entries in that vertex's bucket of one flat array laid out by a
// counting pass, so the lookups stay near each other in memory (a table of
// pairs misses the cache on nearly every side of a large body).
void NumberInteractiveEdgesByVertex(const uint32_t* indices, uint32_t triangleCount,
                                    uint32_t vertexCount,
                                    std::vector<InteractiveTriangle>& records, InteractiveEdgeEnds& ends)
{
    const size_t sides = 3 * static_cast<size_t>(triangleCount);
    // One entry longer than the vertices, with each count stored one place up, so that the running
    // sum turns counts into bucket starts. Counts of 2, 0 and 1 become 0, 2, 2, 3: vertex 0 has
    // places 0 and 1, vertex 2 has place 2.
    std::vector<uint32_t> start(size_t(vertexCount) + 1, 0);
    for (uint32_t t = 0; t < triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
            ++start[size_t(std::min(indices[3 * t + k], indices[3 * t + (k + 1) % 3])) + 1];
    for (size_t v = 0; v < vertexCount; ++v) start[v + 1] += start[v];
    // A bucket has room for each side counted at its lower vertex, repeats included, so it cannot
    // overflow. Repeated sides add no entry and leave places unused at its end; used holds how
    // many are filled.
    std::vector<uint32_t> used(vertexCount, 0), upper(sides), numbers(sides);
    for (uint32_t t = 0; t < triangleCount; ++t)
        for (int k = 0; k < 3; ++k) {
            const uint32_t c0 = indices[3 * t + k], c1 = indices[3 * t + (k + 1) % 3];
            const uint32_t a = std::min(c0, c1), b = std::max(c0, c1);
            const uint32_t first = start[a], last = first + used[a];
            uint32_t at = first;
            while (at < last && upper[at] != b) ++at;
            // Reaching the end of the filled part means the side is new. It takes that place and
            // the next number, exactly as in the version by pairs, so both give the same
            // numbering.
            if (at == last) {
                upper[at] = b;
                numbers[at] = static_cast<uint32_t>(ends.size());
                ++used[a];
                ends.emplace_back(a, b);
            }
            records[t].edges[k] = numbers[at];
        }
}

} // namespace

void InteractiveMesh::BuildEdges()
{
    // Edges are numbered in order of first appearance: triangles in index
    // order, sides 0-1, 1-2, 2-0 within each.
    const size_t sides = 3 * static_cast<size_t>(triangleCount);
    // The numbering by vertex indexes its arrays with the corners themselves, so one corner at or
    // beyond vertexCount sends the whole mesh to the slower table of pairs.
    const bool inRange = std::all_of(indices.begin(), indices.begin() + sides,
                                     [this](uint32_t i) { return i < vertexCount; });
    InteractiveEdgeEnds ends;
    // Where two triangles share each edge there are half as many edges as sides: a cube of 12
    // triangles has 36 sides and 18 edges. A mesh with many border edges makes the vector grow.
    ends.reserve(sides / 2 + 16);
    if (inRange)
        NumberInteractiveEdgesByVertex(indices.data(), triangleCount, vertexCount, triangleRecords,
                                       ends);
    else
        NumberInteractiveEdgesByPair(indices.data(), triangleCount, triangleRecords, ends);
    for (uint32_t t = 0; t < triangleCount; ++t) {
        InteractiveTriangle& record = triangleRecords[t];
        const uint32_t* c = &indices[3 * size_t(t)];
        // Degenerate here means a repeated corner index. A triangle with three different corners
        // on one line is not marked.
        record.degenerate = c[0] == c[1] || c[1] == c[2] || c[0] == c[2];
    }
    edgeCount = static_cast<uint32_t>(ends.size());
    std::vector<InteractiveEdge>(edgeCount).swap(edgeRecords);
    for (uint32_t e = 0; e < edgeCount; ++e) {
        // The ends were stored smaller id first, so vertex0 <= vertex1 holds for each edge and
        // says nothing of the direction in which a triangle runs along it.
        edgeRecords[e].vertex0 = ends[e].first;
        edgeRecords[e].vertex1 = ends[e].second;
    }
}

// Links edges and vertices back to what touches them. Degenerate triangles are left out of both
// triangle lists, but their sides still count as incident edges, so a vertex may have edges and no
// triangles. Lists come out in ascending order of triangle or edge number.
void InteractiveMesh::BuildAdjacency()
{
    for (InteractiveEdge& e : edgeRecords) {
        e.adjacentTriangles.clear();
        // An inner edge of a plain sheet has two triangles, and an inner vertex of a regular one
        // has six edges and six triangles. The reserves spare growth in these cases and are no
        // limit.
        e.adjacentTriangles.reserve(2);
    }
    for (InteractiveVertex& v : vertexRecords) {
        v.incidentEdges.clear();
        v.incidentEdges.reserve(7);
        v.incidentTriangles.clear();
        v.incidentTriangles.reserve(7);
    }
    for (uint32_t t = 0; t < triangleCount; ++t) {
        if (triangleRecords[t].degenerate) continue;
        for (uint32_t e : triangleRecords[t].edges) edgeRecords[e].adjacentTriangles.push_back(t);
    }
    // An edge whose two ends are the same vertex, from a repeated corner, is listed twice at that
    // vertex.
    for (uint32_t e = 0; e < edgeCount; ++e) {
        vertexRecords[edgeRecords[e].vertex0].incidentEdges.push_back(e);
        vertexRecords[edgeRecords[e].vertex1].incidentEdges.push_back(e);
    }
    for (uint32_t t = 0; t < triangleCount; ++t) {
        if (triangleRecords[t].degenerate) continue;
        for (int k = 0; k < 3; ++k) vertexRecords[indices[3 * t + k]].incidentTriangles.push_back(t);
    }
}

// Gives each vertex and edge named by a triangle to exactly one owner, the first triangle that
// names it. A pass over triangles can then handle each one once by looking at the flags. With (0,
// 1, 2) and (2, 1, 3), the second triangle owns vertex 3 and the sides 1-3 and 3-2.
void InteractiveMesh::AssignOwnership()
{
    std::vector<bool> vertexSeen(vertexCount, false), edgeSeen(edgeCount, false);
    for (uint32_t t = 0; t < triangleCount; ++t) {
        InteractiveTriangle& record = triangleRecords[t];
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = indices[3 * t + k];
            const uint32_t e = record.edges[k];
            record.ownsVertex[k] = !vertexSeen[v];
            record.ownsEdge[k] = !edgeSeen[e];
            // Marked inside the corner loop, so that a triangle naming the same vertex or edge
            // twice owns it once.
            vertexSeen[v] = true;
            edgeSeen[e] = true;
        }
    }
}

// Swapping with an empty vector gives the memory back, where clear would keep the capacity.
// Without all, the intersection paths and the grids survive, as when SetupDeferred makes way for
// another mesh.
void InteractiveMesh::ReleaseCollisionData(bool all)
{
    collisionDataPending_ = false;
    std::vector<Vector3>().swap(previousPositions);
    std::vector<Vector3>().swap(velocities);
    std::vector<InteractiveTriangle>().swap(triangleRecords);
    std::vector<InteractiveEdge>().swap(edgeRecords);
    std::vector<InteractiveVertex>().swap(vertexRecords);
    std::vector<Vector3>().swap(previousFaceNormals);
    std::vector<std::vector<uint32_t>>().swap(threadContactIds);
    std::vector<uint32_t>().swap(neighbourBegin_);
    std::vector<uint32_t>().swap(neighbourTriangles_);
    std::vector<uint32_t>().swap(neighbourTestBegin_);
    std::vector<NeighbourTest>().swap(neighbourTests_);
    vertexProximityLists_.Release();
    edgeProximityLists_.Release();
    intersectionLists_.Release();
    ForgetFlatCopies();
    ForgetKeptCandidatePairs();
    std::vector<std::vector<uint32_t>>().swap(keptPairs_);
    std::vector<Box>().swap(keptBoxes_);
    std::vector<uint32_t>().swap(collidedVertices_);
    std::vector<uint32_t>().swap(collidedTriangles_);
    std::vector<uint32_t>().swap(collidedEdges_);
    if (all) {
        std::vector<IntersectionPath>().swap(intersectionPaths);
        std::vector<PathItem>().swap(pathItems_);
        for (std::vector<PathItem>& traced : tracedItems_) std::vector<PathItem>().swap(traced);
        triangleGrid.Release();
        intersectionEdgeGrid.Release();
        sweptGrid.Release();
        sweptEdgeGrid.Release();
    }
}

// A vertex number beyond the records is ignored. The list storage gets access to the proximities
// of any record by number, not just to those of the vertex being assigned.
void InteractiveMesh::SetVertexProximities(uint32_t vertex,
                                           const std::vector<VertexTriangleProximity>& list)
{
    if (vertex >= vertexRecords.size()) return;
    vertexProximityLists_.Assign(vertexRecords.size(), vertex, list,
                                 [this](size_t i) -> auto& { return vertexRecords[i].proximities; });
}

void InteractiveMesh::SetEdgeProximities(uint32_t edge, const std::vector<EdgeEdgeProximity>& list)
{
    if (edge >= edgeRecords.size()) return;
    edgeProximityLists_.Assign(edgeRecords.size(), edge, list,
                               [this](size_t i) -> auto& { return edgeRecords[i].proximities; });
}

void InteractiveMesh::SetTriangleIntersections(uint32_t triangle,
                                               const std::vector<TriangleEdgeIntersection>& list)
{
    if (triangle >= triangleRecords.size()) return;
    intersectionLists_.Assign(
        triangleRecords.size(), triangle, list,
        [this](size_t i) -> auto& { return triangleRecords[i].intersections; });
}

// Reaches vertices and edges through the triangles, so those no triangle names keep their value.
// While the records are pending the loop does nothing.
void InteractiveMesh::SetUniformHalfThickness(float h)
{
    // Box updates may read half thicknesses from the flat copies instead of the records, so a
    // change to the records must drop the copies or the boxes would keep the old size.
    ForgetFlatCopies();
    for (uint32_t t = 0; t < triangleCount && t < triangleRecords.size(); ++t) {
        InteractiveTriangle& record = triangleRecords[t];
        record.halfThickness = h;
        for (int k = 0; k < 3; ++k) {
            edgeRecords[record.edges[k]].halfThickness = h;
            vertexRecords[indices[3 * t + k]].halfThickness = h;
        }
    }
}

// Replaces the stamp arrays with new ones, one for each thread OpenMP may use now. Triangle and
// edge passes share them, so the length is the largest of the three counts.
void InteractiveMesh::ReleaseCollisionBuffers()
{
    threadBufferCount = omp_get_max_threads();
    const size_t length = std::max<size_t>({vertexCount, edgeCount, triangleCount});
    std::vector<std::vector<uint32_t>> buffers(static_cast<size_t>(threadBufferCount));
    for (std::vector<uint32_t>& b : buffers) b.resize(length);
    // The new arrays hold zeros, which is not the unused mark UINT32_MAX. ResetIds or
    // ClearedStamps must write that mark before a search relies on it.
    threadContactIds.swap(buffers);
}

namespace {

// Every record's id and every thread's stamps back to unused, in one region:
// the stamps of all threads are several times the records in bytes.
template <class Record>
void ResetIds(std::vector<Record>& records, std::vector<std::vector<uint32_t>>& stamps,
              size_t length)
{
    const int64_t n = int64_t(records.size());
    const int64_t buffers = int64_t(stamps.size());
#pragma omp parallel num_threads(SimulationTeam()) if (n >= ParallelLightLoopCount)
    {
#pragma omp for schedule(static) nowait
        // The loops touch different arrays, so a thread goes on to the stamps without waiting
        // here.
        for (int64_t i = 0; i < n; ++i) records[size_t(i)].contactId = -1;
#pragma omp for schedule(static)
        for (int64_t k = 0; k < buffers; ++k) {
            std::vector<uint32_t>& b = stamps[size_t(k)];
            // The arrays are sized for the largest kind of item, so just the part that ids of this
            // kind can reach is reset.
            std::fill(b.begin(), b.begin() + std::min(length, b.size()), UINT32_MAX);
        }
    }
}

} // namespace

void InteractiveMesh::ResetContactIds()
{
    ResetIds(triangleRecords, threadContactIds, triangleCount);
}

// The stamps are the same arrays that ResetContactIds clears, so resetting for edges also wipes
// the stamps of a triangle search. The two searches cannot be interleaved.
void InteractiveMesh::ResetEdgeContactIds()
{
    ResetIds(edgeRecords, threadContactIds, edgeCount);
}

Vector3 InteractiveMesh::GetVertexDisplacement(uint32_t i) const
{
    return positions[i] - previousPositions[i];
}

// t is not clamped, so values outside 0 to 1 extrapolate. At t = 0 the result is a; at t = 1
// rounding may leave it a last bit away from b.
void InteractiveMesh::SetVertexLerp(uint32_t i, const Vector3& a, const Vector3& b, float t)
{
    positions[i] = Vector3((b.x - a.x) * t + a.x, (b.y - a.y) * t + a.y, (b.z - a.z) * t + a.z);
}

void InteractiveMesh::UpdateSweptVertexBoxesForGrid(float margin)
{
    SweptVertexBoxesForGrid(margin, true);
}

void InteractiveMesh::SweptVertexBoxesForGrid(float margin, bool records)
{
#pragma omp parallel num_threads(SimulationTeam()) if (VertexItems() >= ParallelLightLoopCount)
    SweptVertexBoxesForGridShared(margin, records);
    // Set by one thread after the region. The kept half thicknesses stay valid, since this pass
    // neither reads nor writes them.
    vertexFlat_ = VertexFlatCopy() ? Flat::Swept : Flat::None;
}

// Run it from all threads of a region, which then split the loop, or from a single thread outside
// one. The loop has no closing barrier, so the boxes are complete when the region ends.
void InteractiveMesh::SweptVertexBoxesForGridShared(float margin, bool records)
{
    const int64_t n = VertexItems();
    const Vector3* p = positions.data();
    const Vector3* q = previousPositions.data();
    InteractiveVertex* record = vertexRecords.data();
    Box* flat = VertexFlatCopy();
    // Without a flat copy the record is the one place left for the box, so it is written even if
    // the caller did not ask.
    records = records || !flat;
#pragma omp for schedule(dynamic, kBoxPiece) nowait
    for (int64_t i = 0; i < n; ++i) {
        Vector3 lo = p[i], hi = p[i];
        // The box spans the whole move of the step. A vertex going from x = 5 to x = 2 with a
        // margin of 0.1 gets 1.9 to 5.1. The half thickness is not added here, unlike in
        // UpdateSweptVertexBoxes.
        GrowBox(lo, hi, q[i]);
        ExpandBox(lo, hi, margin);
        KeepBox(records, record, flat, i, lo, hi);
    }
}

float InteractiveMesh::UpdateSweptTriangleBoxesForGrid(float margin)
{
    return SweptTriangleBoxesForGrid(margin, true);
}

float InteractiveMesh::SweptTriangleBoxesForGrid(float margin, bool records)
{
    const int64_t n = TriangleItems();
    // Taken before the region opens, since every thread writes its chunks through this pointer.
    float* sums = ChunkSums(extentSums_, ExtentChunks(n));
#pragma omp parallel num_threads(SimulationTeam()) if (n >= ParallelLightLoopCount)
    SweptTriangleBoxesForGridShared(margin, records, sums);
    triangleFlat_ = TriangleFlatCopy() ? Flat::Swept : Flat::None;
    // Adding the chunk sums in a fixed order gives the same mean, and so the same cell size, for
    // any number of threads.
    return MeanExtent(ChunkTotal(n, sums), n);
}

void InteractiveMesh::SweptTriangleBoxesForGridShared(float margin, bool records, float* sums)
{
    const int64_t n = TriangleItems();
    const Vector3* p = positions.data();
    const Vector3* q = previousPositions.data();
    const uint32_t* c = indices.data();
    InteractiveTriangle* record = triangleRecords.data();
    Box* flat = TriangleFlatCopy();
    records = records || !flat;
    SumChunksShared(n, sums, [&](int64_t t) {
        Vector3 lo = p[c[3 * t]], hi = lo;
        // Six points go into the box: the three corners now and the same three at the previous
        // positions.
        for (int k = 0; k < 3; ++k) {
            GrowBox(lo, hi, p[c[3 * t + k]]);
            GrowBox(lo, hi, q[c[3 * t + k]]);
        }
        ExpandBox(lo, hi, margin);
        KeepBox(records, record, flat, t, lo, hi);
        return Extent(lo, hi);
    });
}

// k must be below the number of incident edges; it is not checked. For an edge with the same
// vertex at both ends the answer is that vertex.
uint32_t InteractiveMesh::OtherEndOfIncidentEdge(uint32_t vertex, uint32_t k) const
{
    const InteractiveEdge& e = edgeRecords[vertexRecords[vertex].incidentEdges[k]];
    return e.vertex0 == vertex ? e.vertex1 : e.vertex0;
}

// Edges and corners shared between triangles take the value written last. If one triangle is set
// to a thickness of 2 and its neighbour later to 4, the shared edge ends with a half thickness of
// 2 while the first triangle keeps 1. The triangle numbers must be within the records.
void InteractiveMesh::SetThickness(uint32_t count, const uint32_t* triangles, float thickness)
{
    ForgetFlatCopies();
    const float h = thickness * 0.5f;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t t = triangles[k];
        InteractiveTriangle& record = triangleRecords[t];
        record.halfThickness = h;
        for (int j = 0; j < 3; ++j) {
            edgeRecords[record.edges[j]].halfThickness = h;
            vertexRecords[indices[3 * size_t(t) + j]].halfThickness = h;
        }
    }
}

// As with the thickness, shared corners and edges end with the layer set last. The flat copies
// need not be forgotten, because GatherTriangleInfo copies no layer.
void InteractiveMesh::SetTriangleLayer(uint32_t triangle, int layer)
{
    InteractiveTriangle& record = triangleRecords[triangle];
    record.layer = layer;
    for (int j = 0; j < 3; ++j) {
        vertexRecords[indices[3 * size_t(triangle) + j]].layer = layer;
        edgeRecords[record.edges[j]].layer = layer;
    }
}

void InteractiveMesh::UpdateNormalsAroundVertex(uint32_t vertex)
{
    if (vertex >= vertexCount || vertex >= vertexRecords.size()) return;
    // At most a few dozen corners: a small sorted list serves as the set.
    uint32_t corners[64];
    size_t cornerCount = 0;
    std::vector<uint32_t> more;
    // Moving one vertex turns all its faces, and each face feeds the normals of its three corners,
    // so the neighbours must be refreshed as well. Inside a regular sheet that is six faces and
    // seven corners.
    for (uint32_t t : vertexRecords[vertex].incidentTriangles) {
        const uint32_t* c = &indices[3 * size_t(t)];
        const Vector3 x0 = GetVertexPosition(c[0]);
        Vector3 n = (GetVertexPosition(c[1]) - x0).Cross(GetVertexPosition(c[2]) - x0);
        NormalizeVec3(n);
        faceNormals[t] = n;
        for (int j = 0; j < 3; ++j) {
            if (std::find(corners, corners + cornerCount, c[j]) != corners + cornerCount ||
                std::find(more.begin(), more.end(), c[j]) != more.end())
                continue;
            // The array on the stack holds the first 64 corners; a fuller fan spills into the
            // vector, which allocates only then.
            if (cornerCount < 64)
                corners[cornerCount++] = c[j];
            else
                more.push_back(c[j]);
        }
    }
    // Each corner's normal reads only face normals, all set above, so the
    // order does not matter and the common case allocates nothing.
    const auto refresh = [this](uint32_t v) {
        const std::vector<uint32_t>& around = vertexRecords[v].incidentTriangles;
        // Without a face there is nothing to sum, and the vertex keeps the normal it had.
        if (around.empty()) return;
        Vector3 sum;
        // The face normals are already normalised, so a small triangle weighs as much as a large
        // one.
        for (uint32_t t : around) sum += faceNormals[t];
        NormalizeVec3(sum);
        vertexNormals[v] = sum;
    };
    for (size_t i = 0; i < cornerCount; ++i) refresh(corners[i]);
    for (uint32_t v : more) refresh(v);
}

void InteractiveMesh::UpdateNormalsAroundVertices(const int32_t* vertices, size_t count)
{
    // Each call in turn recomputes the faces around its vertex, then every
    // corner of them from the face normals as they then are; a face is the
    // same whenever it is recomputed and each corner is refreshed after the
    // last face it reads, so once each in the same order gives the same.
    normalFaces_.clear();
    normalCorners_.clear();
    // The mark arrays hold zeros between calls, because each pass clears the marks it used. They
    // therefore need to grow with the mesh but never to be wiped as a whole.
    if (normalFaceMarks_.size() < faceNormals.size()) normalFaceMarks_.resize(faceNormals.size(), 0);
    if (normalCornerMarks_.size() < vertexRecords.size()) normalCornerMarks_.resize(vertexRecords.size(), 0);
    if (int64_t(count) >= ParallelLightLoopCount) {
        UpdateNormalsAroundManyVertices(vertices, count);
        return;
    }
    for (size_t k = 0; k < count; ++k) {
        // Negative entries and numbers beyond the mesh are skipped, and a vertex listed twice adds
        // no face twice thanks to the marks.
        if (vertices[k] < 0) continue;
        const uint32_t vertex = uint32_t(vertices[k]);
        if (vertex >= vertexCount || vertex >= vertexRecords.size()) continue;
        for (uint32_t t : vertexRecords[vertex].incidentTriangles) {
            if (normalFaceMarks_[t]) continue;
            normalFaceMarks_[t] = 1;
            normalFaces_.push_back(t);
        }
    }
    for (uint32_t t : normalFaces_) {
        const uint32_t* c = &indices[3 * size_t(t)];
        const Vector3 x0 = GetVertexPosition(c[0]);
        Vector3 n = (GetVertexPosition(c[1]) - x0).Cross(GetVertexPosition(c[2]) - x0);
        NormalizeVec3(n);
        faceNormals[t] = n;
        // The face is already in the list, so its mark can be cleared in the same walk.
        normalFaceMarks_[t] = 0;
        for (int j = 0; j < 3; ++j) {
            if (normalCornerMarks_[c[j]]) continue;
            normalCornerMarks_[c[j]] = 1;
            normalCorners_.push_back(c[j]);
        }
    }
    // Runs after the loop over the faces has ended, since a corner may also read faces that come
    // late in that list.
    for (uint32_t v : normalCorners_) {
        normalCornerMarks_[v] = 0;
        const std::vector<uint32_t>& around = vertexRecords[v].incidentTriangles;
        if (around.empty()) continue;
        Vector3 sum;
        for (uint32_t t : around) sum += faceNormals[t];
        NormalizeVec3(sum);
        vertexNormals[v] = sum;
    }
}

void InteractiveMesh::UpdateNormalsAroundManyVertices(const int32_t* vertices, size_t count)
{
    // A whole pattern moved: the lists would be walked by one thread through
    // a vertex record per listed vertex and per corner. Marks instead, and
    // the marked faces and corners refreshed in passes over the mark arrays;
    // the faces read only positions and the corners run after every face,
    // as in the walk.
    const int64_t listed = int64_t(count);
    const int64_t faces = int64_t(std::min<size_t>(faceNormals.size(), normalFaceMarks_.size()));
    const int64_t records = int64_t(std::min(vertexRecords.size(), normalCornerMarks_.size()));
    uint8_t* faceMarks = normalFaceMarks_.data();
    uint8_t* cornerMarks = normalCornerMarks_.data();
#pragma omp parallel num_threads(SimulationTeam())
    {
#pragma omp for schedule(static)
        // Each of the three loops ends with a barrier, and the next one depends on it: all faces
        // must be marked before they are recomputed, and all face normals written before a corner
        // sums them.
        for (int64_t k = 0; k < listed; ++k) {
            if (vertices[k] < 0) continue;
            const uint32_t vertex = uint32_t(vertices[k]);
            if (vertex >= vertexCount || int64_t(vertex) >= records) continue;
            // Listed vertices share faces, so two threads may mark the same face at once. Both
            // write 1, and the atomic write keeps this from being a data race.
            for (uint32_t t : vertexRecords[vertex].incidentTriangles) {
#pragma omp atomic write
                faceMarks[t] = 1;
            }
        }
#pragma omp for schedule(static)
        for (int64_t t = 0; t < faces; ++t) {
            if (!faceMarks[t]) continue;
            // Each thread clears the marks of its own share, which leaves the array all zero for
            // the next call.
            faceMarks[t] = 0;
            const uint32_t* c = &indices[3 * size_t(t)];
            const Vector3 x0 = GetVertexPosition(c[0]);
            Vector3 n = (GetVertexPosition(c[1]) - x0).Cross(GetVertexPosition(c[2]) - x0);
            NormalizeVec3(n);
            faceNormals[size_t(t)] = n;
            // Neighbouring faces handled by different threads share corners, hence the atomic
            // write here too.
            for (int j = 0; j < 3; ++j) {
#pragma omp atomic write
                cornerMarks[c[j]] = 1;
            }
        }
#pragma omp for schedule(static)
        for (int64_t v = 0; v < records; ++v) {
            if (!cornerMarks[v]) continue;
            cornerMarks[v] = 0;
            const std::vector<uint32_t>& around = vertexRecords[size_t(v)].incidentTriangles;
            if (around.empty()) continue;
            Vector3 sum;
            for (uint32_t t : around) sum += faceNormals[t];
            NormalizeVec3(sum);
            vertexNormals[size_t(v)] = sum;
        }
    }
}

// Builds axes from the vertex normal and the first incident edge, so the vertex needs at least one
// edge. The tangent follows that edge and turns with it as the mesh deforms.
void InteractiveMesh::GetVertexFrame(uint32_t i, Vector3& tangent, Vector3& normal,
                                     Vector3& binormal) const
{
    normal = vertexNormals[i];
    const Vector3 along = positions[OtherEndOfIncidentEdge(i, 0)] - positions[i];
    // Takes out the part of the edge that runs along the normal. With normal (0, 1, 0) and edge
    // (3, 4, 0), (3, 0, 0) remains, so the tangent is (1, 0, 0) and the binormal (0, 0, 1).
    tangent = along - normal * along.Dot(normal);
    NormalizeVec3(tangent);
    binormal = tangent.Cross(normal);
}

// Switches off the first entry naming that edge and stops. The entry stays in the list, so the
// places of the others do not shift.
void InteractiveEdge::DisableProximityWith(uint32_t otherEdge)
{
    for (EdgeEdgeProximity& p : proximities)
        if (p.otherEdge == otherEdge) {
            p.active = false;
            return;
        }
}

// Moves each corner a distance t along its normal and expands the cross product of the two edges,
// (e1 + t m1) x (e2 + t m2), in powers of t. The first three coefficients are those of t squared,
// t and 1 in minus n0 dotted with that product. The other twelve are the four partial cross
// products themselves.
void ProjectionCoefficients(const Vector3& x0, const Vector3& x1, const Vector3& x2,
                            const Vector3& n0, const Vector3& n1, const Vector3& n2, float c[15])
{
    const Vector3 e1 = x1 - x0, e2 = x2 - x0, m1 = n1 - n0, m2 = n2 - n0;
    const Vector3 e1m2 = e1.Cross(m2), e1e2 = e1.Cross(e2), m1m2 = m1.Cross(m2),
                  m1e2 = m1.Cross(e2);
    // With equal normals at the corners m1 and m2 vanish, so c[0] and c[1] are zero. A right
    // triangle with unit legs and n0 along e1 x e2 then gives c[2] = -1.
    c[0] = -n0.Dot(m1m2);
    c[1] = -n0.Dot(m1e2) - n0.Dot(e1m2);
    c[2] = -n0.Dot(e1e2);
    // This order fixes the layout: e1 x m2 from c[3], e1 x e2 from c[6], m1 x m2 from c[9] and m1
    // x e2 from c[12].
    const Vector3* vectors[4] = {&e1m2, &e1e2, &m1m2, &m1e2};
    for (int k = 0; k < 4; ++k) {
        c[3 + 3 * k] = vectors[k]->x;
        c[4 + 3 * k] = vectors[k]->y;
        c[5 + 3 * k] = vectors[k]->z;
    }
}

// Box updates: one parallel loop each, every iteration writing its own record.

void InteractiveMesh::UpdateVertexBoxes(float margin)
{
    VertexBoxes(margin, true);
}

void InteractiveMesh::VertexBoxes(float margin, bool records)
{
#pragma omp parallel num_threads(SimulationTeam()) if (VertexItems() >= ParallelLightLoopCount)
    VertexBoxesShared(margin, records);
    // Both flags change after the region has closed, because the threads read vertexHalvesKept_ as
    // they enter the pass. From the next static update on, the half thickness comes from the copy.
    vertexFlat_ = VertexFlatCopy() ? Flat::Static : Flat::None;
    vertexHalvesKept_ = vertexFlat_ == Flat::Static;
}

void InteractiveMesh::VertexBoxesShared(float margin, bool records)
{
    const int64_t n = VertexItems();
    const Vector3* p = positions.data();
    InteractiveVertex* record = vertexRecords.data();
    Box* flat = VertexFlatCopy();
    float* half = vertexHalfThickness_.data();
    // The first pass over fresh copies reads the half thickness from the records and stores it.
    // Later passes find it beside the boxes and need not touch the much larger records.
    const bool kept = flat && vertexHalvesKept_;
    records = records || !flat;
#pragma omp for schedule(dynamic, kBoxPiece) nowait
    for (int64_t i = 0; i < n; ++i) {
        Vector3 lo = p[i], hi = p[i];
        const float h = kept ? half[i] : record[i].halfThickness;
        ExpandBox(lo, hi, margin + h);
        KeepBox(records, record, flat, i, lo, hi);
        if (flat && !kept) half[i] = h;
    }
}

void InteractiveMesh::UpdateEdgeBoxes(float margin)
{
    EdgeBoxes(margin, true);
}

void InteractiveMesh::EdgeBoxes(float margin, bool records)
{
#pragma omp parallel num_threads(SimulationTeam()) if (EdgeItems() >= ParallelLightLoopCount)
    EdgeBoxesShared(margin, records);
    edgeFlat_ = EdgeFlatCopy() ? Flat::Static : Flat::None;
    // This flag covers the ends and the half thicknesses together, since the static pass has just
    // stored both.
    edgeEndsKept_ = edgeFlat_ == Flat::Static;
}

void InteractiveMesh::EdgeBoxesShared(float margin, bool records)
{
    const int64_t n = EdgeItems();
    const Vector3* p = positions.data();
    InteractiveEdge* record = edgeRecords.data();
    Box* flat = EdgeFlatCopy();
    uint32_t* ends = edgeEnds_.data();
    float* half = edgeHalfThickness_.data();
    // When kept is set and records is not, the loop reads the positions and the flat arrays alone.
    // Otherwise it takes the ends and the half thickness from the record and, with a flat copy,
    // stores them for next time.
    const bool kept = flat && edgeEndsKept_;
    records = records || !flat;
#pragma omp for schedule(dynamic, kBoxPiece) nowait
    for (int64_t i = 0; i < n; ++i) {
        const uint32_t a = kept ? ends[2 * i] : record[i].vertex0;
        const uint32_t b = kept ? ends[2 * i + 1] : record[i].vertex1;
        const float h = kept ? half[i] : record[i].halfThickness;
        Vector3 lo = p[a], hi = lo;
        GrowBox(lo, hi, p[b]);
        ExpandBox(lo, hi, margin + h);
        KeepBox(records, record, flat, i, lo, hi);
        if (flat && !kept) {
            ends[2 * i] = a;
            ends[2 * i + 1] = b;
            half[i] = h;
        }
    }
}

namespace {

// Packs a grid from the flat boxes when the last box update of their kind
// left them (flat), else files the records.
template <class Box, class FileRecords>
void PackFlatBoxesOr(Voxel& grid, Voxel::ItemKind kind, uint32_t n, bool flat,
                     const std::vector<Box>& boxes, const uint8_t* include, FileRecords fileRecords)
{
    // Taking the address of the first box needs at least one item, so an empty kind goes to the
    // record path.
    if (flat && n > 0)
        grid.PackStridedBoxes3D(kind, n, &boxes[0].lo, &boxes[0].hi, sizeof(Box), include);
    else
        fileRecords();
}

} // namespace

float InteractiveMesh::UpdateTriangleBoxes(float margin)
{
    return TriangleBoxes(margin, true);
}

// The returned mean side length is meant for a grid's cell size, as ReserveStepStorage uses it.
// Unlike the swept update for the grid, this one adds each triangle's half thickness to the
// margin.
float InteractiveMesh::TriangleBoxes(float margin, bool records)
{
    const int64_t n = TriangleItems();
    float* sums = ChunkSums(extentSums_, ExtentChunks(n));
#pragma omp parallel num_threads(SimulationTeam()) if (n >= ParallelLightLoopCount)
    TriangleBoxesShared(margin, records, sums);
    triangleFlat_ = TriangleFlatCopy() ? Flat::Static : Flat::None;
    triangleInfoKept_ = triangleFlat_ == Flat::Static;
    return MeanExtent(ChunkTotal(n, sums), n);
}

void InteractiveMesh::TriangleBoxesShared(float margin, bool records, float* sums)
{
    const int64_t n = TriangleItems();
    const Vector3* p = positions.data();
    const uint32_t* c = indices.data();
    InteractiveTriangle* record = triangleRecords.data();
    Box* flat = TriangleFlatCopy();
    const bool kept = flat && triangleInfoKept_;
    const TriangleInfo* info = triangleInfo_.data();
    records = records || !flat;
    SumChunksShared(n, sums, [&](int64_t t) {
        Vector3 lo = p[c[3 * t]], hi = lo;
        GrowBox(lo, hi, p[c[3 * t + 1]]);
        GrowBox(lo, hi, p[c[3 * t + 2]]);
        ExpandBox(lo, hi, margin + (kept ? info[t].halfThickness : record[t].halfThickness));
        KeepBox(records, record, flat, t, lo, hi);
        // The edges, ownership bits and half thickness are gathered on the first pass over new
        // copies, while the record is being read anyway.
        if (flat && !kept) GatherTriangleInfo(t);
        return Extent(lo, hi);
    });
}

float InteractiveMesh::UpdateSweptEdgeBoxes(float margin, uint8_t* included)
{
    return SweptEdgeBoxes(margin, included, true);
}

float InteractiveMesh::SweptEdgeBoxes(float margin, uint8_t* included, bool records)
{
    const int64_t n = EdgeItems();
    float* sums = ChunkSums(extentSums_, ExtentChunks(n));
#pragma omp parallel num_threads(SimulationTeam()) if (n >= ParallelLightLoopCount)
    SweptEdgeBoxesShared(margin, included, records, sums);
    // edgeEndsKept_ is not raised here. This pass stores the ends but no half thicknesses, and the
    // static pass would take both from the copies if the flag were set.
    edgeFlat_ = EdgeFlatCopy() ? Flat::Swept : Flat::None;
    return MeanExtent(ChunkTotal(n, sums), n);
}

void InteractiveMesh::SweptEdgeBoxesShared(float margin, uint8_t* included, bool records,
                                           float* sums)
{
    const int64_t n = EdgeItems();
    const Vector3* p = positions.data();
    const Vector3* q = previousPositions.data();
    InteractiveEdge* record = edgeRecords.data();
    Box* flat = EdgeFlatCopy();
    uint32_t* ends = edgeEnds_.data();
    records = records || !flat;
    // The ends change only with the records, which forget the copies: once
    // an update left them, a pass that keeps to the copies reads no record.
    const bool endsKept = !records && edgeFlat_ != Flat::None;
    SumChunksShared(n, sums, [&](int64_t i) {
        const uint32_t a = endsKept ? ends[2 * i] : record[i].vertex0;
        const uint32_t b = endsKept ? ends[2 * i + 1] : record[i].vertex1;
        Vector3 lo = p[a], hi = lo;
        GrowBox(lo, hi, p[b]);
        GrowBox(lo, hi, q[a]);
        GrowBox(lo, hi, q[b]);
        ExpandBox(lo, hi, margin);
        KeepBox(records, record, flat, i, lo, hi);
        if (flat) {
            ends[2 * i] = a;
            ends[2 * i + 1] = b;
        }
        // Marks edges at least 1e-5 long at their present positions; shorter ones have hardly any
        // direction. The previous positions play no part in it. A null pointer leaves the marks
        // out.
        if (included) included[i] = (p[b] - p[a]).Length() >= 1e-5f;
        return Extent(lo, hi);
    });
}

void InteractiveMesh::UpdateSweptVertexBoxes(uint32_t count, float margin)
{
    // The boxes go to the records alone, so the flat copy is marked as holding none. Otherwise a
    // later grid fill could pack boxes from an earlier update.
    vertexFlat_ = Flat::None;
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(vertexRecords.size()));
    const Vector3* p = positions.data();
    const Vector3* q = previousPositions.data();
    InteractiveVertex* records = vertexRecords.data();
#pragma omp parallel for schedule(static) num_threads(SimulationTeam()) if (n >= ParallelLightLoopCount)
    for (int64_t i = 0; i < n; ++i) {
        Vector3 lo = p[i], hi = p[i];
        GrowBox(lo, hi, q[i]);
        // Adds the half thickness, which the swept update made for the grid leaves out.
        ExpandBox(lo, hi, margin + records[i].halfThickness);
        records[i].boxMin = lo;
        records[i].boxMax = hi;
    }
}

void InteractiveMesh::UpdateSweptTriangleBoxes(uint32_t count, float margin)
{
    // As for the vertices, a Static or Swept tag left from before would send the next fill to
    // outdated flat boxes.
    triangleFlat_ = Flat::None;
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(triangleRecords.size()));
    const Vector3* p = positions.data();
    const Vector3* q = previousPositions.data();
    const uint32_t* c = indices.data();
    InteractiveTriangle* records = triangleRecords.data();
#pragma omp parallel for schedule(static) num_threads(SimulationTeam()) if (n >= ParallelLightLoopCount)
    for (int64_t t = 0; t < n; ++t) {
        Vector3 lo = p[c[3 * t]], hi = lo;
        for (int k = 0; k < 3; ++k) {
            GrowBox(lo, hi, p[c[3 * t + k]]);
            GrowBox(lo, hi, q[c[3 * t + k]]);
        }
        ExpandBox(lo, hi, margin + records[t].halfThickness);
        records[t].boxMin = lo;
        records[t].boxMax = hi;
    }
}

void InteractiveMesh::FillSweptEdgeGrid()
{
    FillSweptEdgeGrid(true);
}

// Without records the boxes may exist in the flat copy alone, which is enough for the packing.
// ReserveStepStorage asks for records because it files them again from there.
void InteractiveMesh::FillSweptEdgeGrid(bool records)
{
    // One pass over the edges for the boxes and the marks.
    edgeIncluded_.resize(edgeCount);
    // The marks must have their full size before this call, since the threads write them through
    // the plain pointer.
    PackSweptEdgeGrid(SweptEdgeBoxes(0.1f, edgeIncluded_.data(), records));
}

void InteractiveMesh::PackSweptEdgeGrid(float extent)
{
    // Three mean extents: the cell-by-cell pair loop tests more pairs per
    // cell in larger cells but files and walks fewer entries; on a draped
    // sheet three cost least.
    sweptEdgeGrid.cellSize = 3.0f * extent;
    const uint32_t n = std::min<uint32_t>(edgeCount, uint32_t(edgeRecords.size()));
    // The packing from flat boxes requires the Swept tag. Static edge boxes cover the present
    // positions alone and would miss contacts made along the way.
    PackFlatBoxesOr(sweptEdgeGrid, Voxel::EdgeItems, n, edgeFlat_ == Flat::Swept, edgeBoxes_,
                    edgeIncluded_.data(), [&] {
                        InsertCollisionEdges(sweptEdgeGrid, n, edgeRecords.data(),
                                             edgeIncluded_.data());
                    });
}

float InteractiveMesh::UpdateProximityBoxes(float margin)
{
    // One region: a thread done with its pieces of one kind goes on to the
    // next, the coarse triangle chunks first and the vertices last.
    const int64_t nt = TriangleItems();
    float* sums = ChunkSums(extentSums_, ExtentChunks(nt));
#pragma omp parallel num_threads(SimulationTeam()) \
    if (std::max({VertexItems(), EdgeItems(), nt}) >= ParallelLightLoopCount)
    {
        // None of the three loops waits at its end. That works because each kind writes its own
        // boxes and copies and reads nothing the other two produce.
        TriangleBoxesShared(margin, false, sums);
        EdgeBoxesShared(margin, false);
        VertexBoxesShared(margin, false);
    }
    // The tags and flags are set once the region is over. Threads reach the edge and vertex passes
    // at different times, and each must find the flags as they were at the start.
    vertexFlat_ = VertexFlatCopy() ? Flat::Static : Flat::None;
    edgeFlat_ = EdgeFlatCopy() ? Flat::Static : Flat::None;
    triangleFlat_ = TriangleFlatCopy() ? Flat::Static : Flat::None;
    vertexHalvesKept_ = vertexFlat_ == Flat::Static;
    edgeEndsKept_ = edgeFlat_ == Flat::Static;
    triangleInfoKept_ = triangleFlat_ == Flat::Static;
    return MeanExtent(ChunkTotal(nt, sums), nt);
}

// Passing null for edgeExtent leaves the edges out: their boxes, marks and tag stay as they were,
// and the edge count no longer matters for going parallel.
float InteractiveMesh::UpdateSweptGridBoxes(float margin, float* edgeExtent)
{
    const int64_t nt = TriangleItems(), ne = EdgeItems();
    if (edgeExtent) edgeIncluded_.resize(edgeCount);
    // The edges' sums after the triangles'.
    float* sums = ChunkSums(extentSums_, ExtentChunks(nt) + (edgeExtent ? ExtentChunks(ne) : 0));
    // With 2500 triangles the first three sums belong to them and those of the edges start at
    // index 3. Separate ranges let both loops run in one region.
    float* edgeSums = sums + ExtentChunks(nt);
    uint8_t* included = edgeIncluded_.data();
    const int64_t most = std::max({VertexItems(), edgeExtent ? ne : 0, nt});
#pragma omp parallel num_threads(SimulationTeam()) if (most >= ParallelLightLoopCount)
    {
        SweptTriangleBoxesForGridShared(margin, false, sums);
        if (edgeExtent) SweptEdgeBoxesShared(margin, included, false, edgeSums);
        SweptVertexBoxesForGridShared(margin, false);
    }
    vertexFlat_ = VertexFlatCopy() ? Flat::Swept : Flat::None;
    triangleFlat_ = TriangleFlatCopy() ? Flat::Swept : Flat::None;
    if (edgeExtent) {
        edgeFlat_ = EdgeFlatCopy() ? Flat::Swept : Flat::None;
        *edgeExtent = MeanExtent(ChunkTotal(ne, edgeSums), ne);
    }
    return MeanExtent(ChunkTotal(nt, sums), nt);
}

// Takes flat boxes only when a static update wrote them last. After a swept one it files the boxes
// in the records, which must then be the static ones.
void InteractiveMesh::FillTriangleGrid()
{
    const uint32_t n = std::min<uint32_t>(triangleCount, uint32_t(triangleRecords.size()));
    PackFlatBoxesOr(triangleGrid, Voxel::TriangleItems, n, triangleFlat_ == Flat::Static,
                    triangleBoxes_, nullptr,
                    [&] { InsertCollisionTriangles(triangleGrid, n, triangleRecords.data()); });
}

// The reverse of the triangle grid: here the flat boxes must come from a swept update.
void InteractiveMesh::FillSweptVertexGrid()
{
    const uint32_t n = std::min<uint32_t>(vertexCount, uint32_t(vertexRecords.size()));
    PackFlatBoxesOr(sweptGrid, Voxel::VertexItems, n, vertexFlat_ == Flat::Swept, vertexBoxes_,
                    nullptr, [&] { InsertCollisionVertices(sweptGrid, n, vertexRecords.data()); });
}

// Applies the same length test as the swept edge update, for callers that need the marks without
// making swept boxes.
void InteractiveMesh::MarkIncludedEdges(uint32_t count)
{
    edgeIncluded_.resize(count);
    const int64_t n = std::min<int64_t>(count, int64_t(edgeRecords.size()));
    const Vector3* p = positions.data();
    const InteractiveEdge* records = edgeRecords.data();
    uint8_t* included = edgeIncluded_.data();
#pragma omp parallel for schedule(static) num_threads(SimulationTeam()) if (n >= ParallelLightLoopCount)
    for (int64_t e = 0; e < n; ++e)
        included[e] = (p[records[e].vertex1] - p[records[e].vertex0]).Length() >= 1e-5f;
}

// Collects the vertices and edges that have a proximity and belong to at least one triangle that
// is not degenerate. Loose ones are left out even if a list names them.
void InteractiveMesh::ListPairedRecords()
{
    listedVertices_.clear();
    listedEdges_.clear();
    // The records decide: the lists may have been filled for older records.
    vertexProximityLists_.ForEachFilled([this](size_t i) {
        if (i >= vertexCount || i >= vertexRecords.size()) return;
        const InteractiveVertex& record = vertexRecords[i];
        if (!record.incidentTriangles.empty() && !record.proximities.empty())
            listedVertices_.push_back(uint32_t(i));
    });
    edgeProximityLists_.ForEachFilled([this](size_t i) {
        if (i >= edgeCount || i >= edgeRecords.size()) return;
        const InteractiveEdge& record = edgeRecords[i];
        if (!record.adjacentTriangles.empty() && !record.proximities.empty())
            listedEdges_.push_back(uint32_t(i));
    });
}

// The smaller of the two counts, so that loops stay inside the records while these are pending or
// released, when the answer is zero.
int64_t InteractiveMesh::VertexItems() const
{
    return std::min<int64_t>(vertexCount, static_cast<int64_t>(vertexRecords.size()));
}

int64_t InteractiveMesh::EdgeItems() const
{
    return std::min<int64_t>(edgeCount, static_cast<int64_t>(edgeRecords.size()));
}

int64_t InteractiveMesh::TriangleItems() const
{
    return std::min<int64_t>(triangleCount, static_cast<int64_t>(triangleRecords.size()));
}

// Null means that the copies do not match the records in size. The box updates then fall back to
// writing the records.
InteractiveMesh::Box* InteractiveMesh::VertexFlatCopy()
{
    return VertexCopiesSized() ? vertexBoxes_.data() : nullptr;
}

InteractiveMesh::Box* InteractiveMesh::EdgeFlatCopy()
{
    return EdgeCopiesSized() ? edgeBoxes_.data() : nullptr;
}

InteractiveMesh::Box* InteractiveMesh::TriangleFlatCopy()
{
    return TriangleCopiesSized() ? triangleBoxes_.data() : nullptr;
}

// Both arrays must match, since an update with a flat copy may write the half thickness along with
// the box. Matching sizes say nothing about the contents; that is what the tag and the flag are
// for.
bool InteractiveMesh::VertexCopiesSized() const
{
    const size_t n = vertexRecords.size();
    return vertexBoxes_.size() == n && vertexHalfThickness_.size() == n;
}

bool InteractiveMesh::EdgeCopiesSized() const
{
    const size_t n = edgeRecords.size();
    // Each edge has two ends, stored side by side, so edge 5 has its ends at 10 and 11.
    return edgeBoxes_.size() == n && edgeEnds_.size() == 2 * n && edgeHalfThickness_.size() == n;
}

bool InteractiveMesh::TriangleCopiesSized() const
{
    const size_t n = triangleRecords.size();
    return triangleBoxes_.size() == n && triangleInfo_.size() == n;
}

void InteractiveMesh::ListCollisions()
{
    using CollisionSearch::ListItems;
    // Collision times are fractions of the step, so a time above 1 means no hit within it. Lists
    // are made from the records as they stand, after the search has written its times.
    ListItems(
        int64_t(vertexRecords.size()),
        [this](int64_t v) { return vertexRecords[size_t(v)].earliestCollision.time <= 1.0f; },
        collidedVertices_, listChunks_);
    // Written as a negation, the test also lists a time that is not a number, which the vertex
    // test above leaves out.
    ListItems(
        int64_t(triangleRecords.size()),
        [this](int64_t t) { return !(triangleRecords[size_t(t)].earliestCollision.time > 1.0f); },
        collidedTriangles_, listChunks_);
    ListItems(
        int64_t(edgeRecords.size()),
        [this](int64_t e) { return !(edgeRecords[size_t(e)].earliestCollision.time > 1.0f); },
        collidedEdges_, listChunks_);
}

// Prepares everything a search writes to and answers how many threads may take part. It must run
// before the box updates can use the flat copies, since it gives them their size.
int InteractiveMesh::SearchThreadCount()
{
    const size_t length = std::max<size_t>({vertexCount, edgeCount, triangleCount});
    bool ready = threadBufferCount >= 1 &&
                 threadContactIds.size() >= static_cast<size_t>(threadBufferCount);
    // One array that is too short is enough to rebuild them all, as happens when a mesh has grown.
    for (size_t k = 0; ready && k < threadContactIds.size(); ++k)
        ready = threadContactIds[k].size() >= length;
    if (!ready) InteractiveMesh::ReleaseCollisionBuffers();
    // Each thread needs its own stamp array. If arrays exist for 8 threads and OpenMP now allows
    // 12, the answer is 8; if it allows 4, the answer is 4.
    const int threads = std::max(1, std::min(omp_get_max_threads(), threadBufferCount));
    if (searchBuffers_.size() < static_cast<size_t>(threads)) searchBuffers_.resize(threads);
    // Room for a finding per item in every thread's buffer, whatever the
    // team: a team that shrinks hands each thread a larger share of the
    // search, and growing a buffer then would allocate in the step. Pages
    // are touched only as findings come.
    for (SearchBuffer& buffer : searchBuffers_) buffer.Reserve(length + 64);
    vertexProximityLists_.Reserve(vertexRecords.size());
    edgeProximityLists_.Reserve(edgeRecords.size());
    intersectionLists_.Reserve(triangleRecords.size());
    // Copies that change size hold nothing yet.
    if (!VertexCopiesSized()) vertexFlat_ = Flat::None, vertexHalvesKept_ = false;
    if (!EdgeCopiesSized()) edgeFlat_ = Flat::None, edgeEndsKept_ = false;
    if (!TriangleCopiesSized()) triangleFlat_ = Flat::None, triangleInfoKept_ = false;
    // The resizes come after the size tests above. Done first, they would make all sizes agree,
    // and copies with new, unset entries would still count as filled.
    vertexBoxes_.resize(vertexRecords.size());
    edgeBoxes_.resize(edgeRecords.size());
    edgeEnds_.resize(2 * edgeRecords.size());
    triangleBoxes_.resize(triangleRecords.size());
    vertexHalfThickness_.resize(vertexRecords.size());
    edgeHalfThickness_.resize(edgeRecords.size());
    triangleInfo_.resize(triangleRecords.size());
    return threads;
}

// Resets one thread's stamps, so each thread can clear its own array at the start of its work. The
// pointer holds until the arrays are rebuilt.
uint32_t* InteractiveMesh::ClearedStamps(int thread, size_t length)
{
    std::vector<uint32_t>& stamps = threadContactIds[size_t(thread)];
    std::fill(stamps.begin(), stamps.begin() + std::min(length, stamps.size()), UINT32_MAX);
    return stamps.data();
}

// Copies boxes from the records for a range of vertices, so that threads can divide the work. It
// sets no tag, and the flat array must already have its size.
void InteractiveMesh::GatherVertexBoxes(int64_t begin, int64_t end)
{
    for (int64_t i = begin; i < end; ++i)
        vertexBoxes_[i] = {vertexRecords[i].boxMin, vertexRecords[i].boxMax};
}

// Fetches the ends along with the boxes but not the half thicknesses, so it does not replace a
// static update for edgeEndsKept_.
void InteractiveMesh::GatherEdgeBoxes(int64_t begin, int64_t end)
{
    for (int64_t i = begin; i < end; ++i) {
        const InteractiveEdge& e = edgeRecords[i];
        edgeBoxes_[i] = {e.boxMin, e.boxMax};
        edgeEnds_[2 * i] = e.vertex0;
        edgeEnds_[2 * i + 1] = e.vertex1;
    }
}

void InteractiveMesh::GatherTriangleBoxes(int64_t begin, int64_t end)
{
    for (int64_t i = begin; i < end; ++i)
        triangleBoxes_[i] = {triangleRecords[i].boxMin, triangleRecords[i].boxMax};
}

// Packs the ownership flags into one number: bits 0 to 2 for the corners, bits 3 to 5 for the
// sides. A triangle that owns its last corner and its last two sides gets 4 + 16 + 32 = 52.
void InteractiveMesh::GatherTriangleInfo(int64_t t)
{
    const InteractiveTriangle& record = triangleRecords[t];
    TriangleInfo& info = triangleInfo_[t];
    // Branches rather than shifted flags: gcc 12 with the sanitizers
    // dropped the shifted corner flags of this loop.
    uint32_t owns = 0;
    for (int k = 0; k < 3; ++k) {
        info.edges[k] = record.edges[k];
        if (record.ownsVertex[k]) owns |= 1u << k;
        if (record.ownsEdge[k]) owns |= 8u << k;
    }
    info.owns = owns;
    info.halfThickness = record.halfThickness;
}

// The reference holds until the vector grows. Making two paths and using both requires room
// reserved beforehand, or the second call may move the first path.
IntersectionPath& InteractiveMesh::NewPath()
{
    intersectionPaths.emplace_back();
    return intersectionPaths.back();
}

// Both go together, since the paths refer to ranges of pathItems_. The capacity stays for the next
// search.
void InteractiveMesh::ClearPaths()
{
    intersectionPaths.clear();
    pathItems_.clear();
}

// Each path stores an offset and a pointer into the shared item array. When that array moves the
// pointers go stale but the offsets stay right, so the pointers are made again from them.
void InteractiveMesh::RepointPaths()
{
    for (IntersectionPath& path : intersectionPaths)
        path.items.first_ = pathItems_.data() + path.items.offset_;
}

// Makes room for two paths per record, matching the pair that StorePathItems fills. Growth at
// least doubles the capacity: with room for 100 paths and 60 records, 120 are needed and 200
// reserved.
void InteractiveMesh::ReservePaths(size_t records)
{
    if (intersectionPaths.capacity() < 2 * records)
        intersectionPaths.reserve(std::max(2 * records, 2 * intersectionPaths.capacity()));
    if (pathItems_.capacity() < records) {
        pathItems_.reserve(std::max(records, 2 * pathItems_.capacity()));
        // Reserving has moved the items, so paths already stored must be pointed at the new place.
        RepointPaths();
    }
    for (std::vector<PathItem>& traced : tracedItems_)
        if (traced.capacity() < records) traced.reserve(std::max(records, 2 * traced.capacity()));
}

// Appends the two traced lists to the shared array, the first to a and the second to b. It records
// offsets and counts alone, so RepointPaths must run before the items are read through the paths.
void InteractiveMesh::StorePathItems(IntersectionPath& a, IntersectionPath& b)
{
    for (int k = 0; k < 2; ++k) {
        PathItems& items = (k == 0 ? a : b).items;
        std::vector<PathItem>& traced = tracedItems_[k];
        items.offset_ = uint32_t(pathItems_.size());
        items.count_ = uint32_t(traced.size());
        pathItems_.insert(pathItems_.end(), traced.begin(), traced.end());
        // Emptied for the next trace, with the capacity kept.
        traced.clear();
    }
}

// The new items go to the end of the shared array, and the range the path had before stays there
// unused until ClearPaths. Appending may move the array, so all paths are pointed anew, not just
// this one.
void InteractiveMesh::SetPathItems(size_t path, const std::vector<PathItem>& items)
{
    if (path >= intersectionPaths.size()) return;
    PathItems& view = intersectionPaths[path].items;
    view.offset_ = uint32_t(pathItems_.size());
    view.count_ = uint32_t(items.size());
    pathItems_.insert(pathItems_.end(), items.begin(), items.end());
    RepointPaths();
}

// Does the allocating ahead of the steps. Each flag covers the storage of one search, and sizes
// are raised to what is needed but not cut back.
void InteractiveMesh::ReserveStepStorage(bool proximity, bool sweptVertices, bool sweptEdges,
                                         bool intersectionEdges)
{
    // Each grid is filled once here with cells half the size a step gives
    // them: the boxes then cover more cells than a step's do, so the grid's
    // filings have room for a cloth that has since crumpled.
    const uint32_t nt = std::min<uint32_t>(triangleCount, uint32_t(triangleRecords.size()));
    const uint32_t nv = std::min<uint32_t>(vertexCount, uint32_t(vertexRecords.size()));
    if (proximity || sweptVertices || sweptEdges) {
        // The chunk sums of the swept update that makes the triangles' and
        // the edges' boxes together.
        ChunkSums(extentSums_, ExtentChunks(TriangleItems()) + ExtentChunks(EdgeItems()));
        listedVertices_.reserve(vertexRecords.size());
        listedEdges_.reserve(edgeRecords.size());
        collidedVertices_.reserve(vertexRecords.size());
        collidedTriangles_.reserve(triangleRecords.size());
        collidedEdges_.reserve(edgeRecords.size());
        listChunks_.reserve(
            std::max({vertexRecords.size(), triangleRecords.size(), edgeRecords.size()}) / 1024 + 1);
    }
    if (proximity) {
        ForgetKeptCandidatePairs();
        if (!NeighbourPairsBuilt()) BuildNeighbourPairs();
        // Comes before the box update and the kept pairs below: it sizes the flat copies the
        // update fills and the search buffers whose number is read further down.
        SearchThreadCount();
        SizeRegionWork();
        if (triangleGrid.CellCount() == 0) triangleGrid.Allocate(2 * triangleCount, 20);
        // The update writes the records as well as the flat copy, because the filing on the next
        // line reads its boxes from the records.
        triangleGrid.cellSize = UpdateTriangleBoxes(0.02f);
        InsertCollisionTriangles(triangleGrid, nt, triangleRecords.data());
        // A fresh search's blocks of cells come after those of its queries.
        const size_t queryChunks = (size_t(nt) + CollisionSearch::kQueriesPerChunk - 1) /
                                   size_t(CollisionSearch::kQueriesPerChunk);
        const size_t cellChunks = (size_t(triangleGrid.CellCount()) +
                                   CollisionSearch::kCellsPerChunk - 1) /
                                  size_t(CollisionSearch::kCellsPerChunk);
        if (searchChunks_.size() < queryChunks + cellChunks)
            searchChunks_.resize(queryChunks + cellChunks);
        // Room for the kept pairs of a folded cloth in every thread's array,
        // whatever the team: a triangle's grown box meets about eight later
        // ones on a flat sheet and some twenty on the mean where a landing
        // crumples it. Pages are touched only as pairs come.
        const size_t keepers =
            std::max<size_t>(searchBuffers_.size(), size_t(std::max(threadBufferCount, 1)));
        if (keptPairs_.size() < keepers) keptPairs_.resize(keepers);
        // Room for 32 pairs per triangle at two numbers each: 1000 triangles reserve 64000 numbers
        // in each thread's array.
        for (std::vector<uint32_t>& kept : keptPairs_) kept.reserve(2 * 32 * size_t(nt));
        // As many crossings as the intersection lists have room for.
        ReservePaths(triangleRecords.size());
    }
    if (sweptVertices) {
        // The cell table is allocated once; later calls find cells and keep it.
        if (sweptGrid.CellCount() == 0) sweptGrid.Allocate(2 * vertexCount, 40);
        // A vertex's box is far smaller than a step's cell and lies in one to
        // eight of them; in cells of its own size at rest (twice the margin)
        // it lies in eight.
        UpdateSweptVertexBoxesForGrid(0.1f);
        sweptGrid.cellSize = 0.2f;
        InsertCollisionVertices(sweptGrid, nv, vertexRecords.data());
        const size_t chunks = (size_t(nt) + CollisionSearch::kQueriesPerChunk - 1) /
                              size_t(CollisionSearch::kQueriesPerChunk);
        if (searchChunks_.size() < chunks) searchChunks_.resize(chunks);
    }
    if (sweptEdges) {
        if (sweptEdgeGrid.CellCount() == 0) sweptEdgeGrid.Allocate(2 * edgeCount, 40);
        // Measures the boxes, sets the marks and the cell size, and files the edges once. The cell
        // size of three mean extents is then halved to one and a half, and the edges are filed
        // again from their records.
        FillSweptEdgeGrid();
        sweptEdgeGrid.cellSize *= 0.5f;
        InsertCollisionEdges(sweptEdgeGrid,
                             std::min<uint32_t>(edgeCount, uint32_t(edgeRecords.size())),
                             edgeRecords.data(), edgeIncluded_.data());
    }
    if (intersectionEdges) {
        // The same two fillings for the intersection grid: the first provides the cell size to
        // halve, the second files the edges in the smaller cells.
        FillIntersectionEdgeGrid();
        intersectionEdgeGrid.cellSize *= 0.5f;
        InsertCollisionEdges(intersectionEdgeGrid,
                             std::min<uint32_t>(edgeCount, uint32_t(edgeRecords.size())),
                             edgeRecords.data(), edgeIncluded_.data());
    }
}

} // namespace Sartorine
