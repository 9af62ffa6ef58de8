#include "cloth/solver/InteractiveMesh.h"

#include <omp.h>

#include <algorithm>
#include <unordered_map>

namespace Sartorine {

namespace {

uint64_t PairKey(uint32_t a, uint32_t b)
{
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

void GrowBox(Vector3& lo, Vector3& hi, const Vector3& p)
{
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
    hi.z = std::max(hi.z, p.z);
}

void Expand(Vector3& lo, Vector3& hi, float r)
{
    lo -= Vector3(r, r, r);
    hi += Vector3(r, r, r);
}

} // namespace

void InteractiveMesh::Setup(uint32_t vertexCount_, const Vector3* positions_,
                            uint32_t triangleCount_, const uint32_t* indices_)
{
    movedLatched = moved = false;
    vertexAnimated = 0;
    animationSituation = 0;
    animationDistance = FLT_MAX;
    clothVertexCount = clothTriangleCount = 0;
    threadBufferCount = -1;
    threadContactIds.clear();
    Mesh::Setup(vertexCount_, positions_, triangleCount_, indices_);
    BuildCollisionData();
}

void InteractiveMesh::BuildCollisionData()
{
    clothVertexCount = static_cast<int>(vertexCount);
    clothTriangleCount = static_cast<int>(triangleCount);
    previousPositions.assign(positions.begin(), positions.begin() + vertexCount);
    velocities.assign(vertexCount, Vector3());
    previousFaceNormals.assign(faceNormals.begin(), faceNormals.begin() + triangleCount);
    std::vector<InteractiveTriangle>(triangleCount).swap(triangleRecords);
    BuildEdges();
    std::vector<InteractiveVertex>(vertexCount).swap(vertexRecords);
    BuildAdjacency();
    for (InteractiveTriangle& t : triangleRecords) t.intersectionSteps = 1;
    AssignOwnership();
    ReleaseCollisionBuffers();
}

void InteractiveMesh::BuildEdges()
{
    // Edges are numbered in order of first appearance: triangles in index
    // order, sides 0-1, 1-2, 2-0 within each.
    std::unordered_map<uint64_t, uint32_t> numbers;
    numbers.reserve(3 * static_cast<size_t>(triangleCount));
    std::vector<std::pair<uint32_t, uint32_t>> ends;
    ends.reserve(3 * static_cast<size_t>(triangleCount));
    for (uint32_t t = 0; t < triangleCount; ++t) {
        const uint32_t c[3] = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        InteractiveTriangle& record = triangleRecords[t];
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = c[k], b = c[(k + 1) % 3];
            auto inserted = numbers.emplace(PairKey(a, b), static_cast<uint32_t>(ends.size()));
            if (inserted.second) ends.emplace_back(std::min(a, b), std::max(a, b));
            record.edges[k] = inserted.first->second;
        }
        record.degenerate = c[0] == c[1] || c[1] == c[2] || c[0] == c[2];
    }
    edgeCount = static_cast<uint32_t>(ends.size());
    std::vector<InteractiveEdge>(edgeCount).swap(edgeRecords);
    for (uint32_t e = 0; e < edgeCount; ++e) {
        edgeRecords[e].vertex0 = ends[e].first;
        edgeRecords[e].vertex1 = ends[e].second;
    }
}

void InteractiveMesh::BuildAdjacency()
{
    for (InteractiveEdge& e : edgeRecords) {
        e.adjacentTriangles.clear();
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
    for (uint32_t e = 0; e < edgeCount; ++e) {
        vertexRecords[edgeRecords[e].vertex0].incidentEdges.push_back(e);
        vertexRecords[edgeRecords[e].vertex1].incidentEdges.push_back(e);
    }
    for (uint32_t t = 0; t < triangleCount; ++t) {
        if (triangleRecords[t].degenerate) continue;
        for (int k = 0; k < 3; ++k) vertexRecords[indices[3 * t + k]].incidentTriangles.push_back(t);
    }
}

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
            vertexSeen[v] = true;
            edgeSeen[e] = true;
        }
    }
}

void InteractiveMesh::ReleaseCollisionData(bool all)
{
    std::vector<Vector3>().swap(previousPositions);
    std::vector<Vector3>().swap(velocities);
    std::vector<InteractiveTriangle>().swap(triangleRecords);
    std::vector<InteractiveEdge>().swap(edgeRecords);
    std::vector<InteractiveVertex>().swap(vertexRecords);
    std::vector<Vector3>().swap(previousFaceNormals);
    std::vector<std::vector<uint32_t>>().swap(threadContactIds);
    if (all) {
        triangleGrid.Release();
        intersectionEdgeGrid.Release();
        sweptGrid.Release();
        sweptEdgeGrid.Release();
    }
}

void InteractiveMesh::SetUniformHalfThickness(float h)
{
    for (uint32_t t = 0; t < triangleCount && t < triangleRecords.size(); ++t) {
        InteractiveTriangle& record = triangleRecords[t];
        record.halfThickness = h;
        for (int k = 0; k < 3; ++k) {
            edgeRecords[record.edges[k]].halfThickness = h;
            vertexRecords[indices[3 * t + k]].halfThickness = h;
        }
    }
}

void InteractiveMesh::ReleaseCollisionBuffers()
{
    threadBufferCount = omp_get_max_threads();
    const size_t length = std::max<size_t>({vertexCount, edgeCount, triangleCount});
    std::vector<std::vector<uint32_t>> buffers(static_cast<size_t>(threadBufferCount));
    for (std::vector<uint32_t>& b : buffers) b.resize(length);
    threadContactIds.swap(buffers);
}

void InteractiveMesh::ResetContactIds()
{
    for (InteractiveTriangle& t : triangleRecords) t.contactId = -1;
    for (std::vector<uint32_t>& b : threadContactIds)
        std::fill(b.begin(), b.begin() + std::min<size_t>(triangleCount, b.size()), UINT32_MAX);
}

void InteractiveMesh::ResetEdgeContactIds()
{
    for (InteractiveEdge& e : edgeRecords) e.contactId = -1;
    for (std::vector<uint32_t>& b : threadContactIds)
        std::fill(b.begin(), b.begin() + std::min<size_t>(edgeCount, b.size()), UINT32_MAX);
}

void InteractiveMesh::ResetVertexContactIds()
{
    for (InteractiveVertex& v : vertexRecords) v.contactId = -1;
    for (std::vector<uint32_t>& b : threadContactIds)
        std::fill(b.begin(), b.begin() + std::min<size_t>(vertexCount, b.size()), UINT32_MAX);
}

Vector3 InteractiveMesh::GetVertexDisplacement(uint32_t i) const
{
    return positions[i] - previousPositions[i];
}

void InteractiveMesh::SetVertexLerp(uint32_t i, const Vector3& a, const Vector3& b, float t)
{
    positions[i] = Vector3((b.x - a.x) * t + a.x, (b.y - a.y) * t + a.y, (b.z - a.z) * t + a.z);
}

void InteractiveMesh::UpdateSweptVertexBoxesForGrid(float margin)
{
    const int64_t n = std::min<int64_t>(vertexCount, static_cast<int64_t>(vertexRecords.size()));
    const Vector3* p = positions.data();
    const Vector3* q = previousPositions.data();
    InteractiveVertex* records = vertexRecords.data();
#pragma omp parallel for schedule(static) if (n >= 4096)
    for (int64_t i = 0; i < n; ++i) {
        Vector3 lo = p[i], hi = p[i];
        GrowBox(lo, hi, q[i]);
        Expand(lo, hi, margin);
        records[i].boxMin = lo;
        records[i].boxMax = hi;
    }
}

float InteractiveMesh::UpdateSweptTriangleBoxesForGrid(float margin)
{
    const int64_t n =
        std::min<int64_t>(triangleCount, static_cast<int64_t>(triangleRecords.size()));
    const Vector3* p = positions.data();
    const Vector3* q = previousPositions.data();
    const uint32_t* c = indices.data();
    InteractiveTriangle* records = triangleRecords.data();
    float extent = 0.0f;
    int64_t counted = 0;
#pragma omp parallel for schedule(static) reduction(+ : extent, counted) if (n >= 4096)
    for (int64_t t = 0; t < n; ++t) {
        Vector3 lo = p[c[3 * t]], hi = lo;
        for (int k = 0; k < 3; ++k) {
            GrowBox(lo, hi, p[c[3 * t + k]]);
            GrowBox(lo, hi, q[c[3 * t + k]]);
        }
        Expand(lo, hi, margin);
        records[t].boxMin = lo;
        records[t].boxMax = hi;
        extent += (hi.x - lo.x) + (hi.y - lo.y) + (hi.z - lo.z);
        ++counted;
    }
    return counted == 0 ? 10.0f : extent / (3.0f * static_cast<float>(counted));
}

uint32_t InteractiveMesh::OtherEndOfIncidentEdge(uint32_t vertex, uint32_t k) const
{
    const InteractiveEdge& e = edgeRecords[vertexRecords[vertex].incidentEdges[k]];
    return e.vertex0 == vertex ? e.vertex1 : e.vertex0;
}

} // namespace Sartorine
