// SeamLinePair: the fold a press gives the seam from the shape the cloth
// has taken along it.
#include "sewing/SeamLinePair.h"

#include "pattern/pieces/Pattern.h"

#include <cstdint>
#include <unordered_map>

namespace Sartorine {

namespace {

uint64_t EdgeKey(uint32_t a, uint32_t b)
{
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

// The first flat-mesh triangle at each undirected edge.
std::unordered_map<uint64_t, uint32_t> TrianglesByEdge(const Pattern& p)
{
    std::unordered_map<uint64_t, uint32_t> out;
    const size_t n = p.Mesh2D::triangles.size() / 3;
    out.reserve(3 * n);
    for (uint32_t t = 0; t < n; ++t) {
        const uint32_t* c = &p.Mesh2D::triangles[3 * size_t(t)];
        for (int k = 0; k < 3; ++k) out.emplace(EdgeKey(c[k], c[(k + 1) % 3]), t);
    }
    return out;
}

} // namespace

void SeamLinePair::SetFoldFromShape()
{
    Pattern* first = OwningPattern(firstLine);
    Pattern* second = OwningPattern(secondLine);
    const std::vector<uint32_t>& a = firstLine.MeshVertexIndices;
    const std::vector<uint32_t>& b = secondLine.MeshVertexIndices;
    if (!first || !second || !first->Mesh3D::vertices || !second->Mesh3D::vertices) return;
    const auto firstEdges = TrianglesByEdge(*first), secondEdges = TrianglesByEdge(*second);
    float sum = 0.0f;
    for (size_t k = 0; k + 1 < a.size() && k + 1 < b.size(); ++k) {
        const auto t1 = firstEdges.find(EdgeKey(a[k], a[k + 1]));
        const auto t2 = secondEdges.find(EdgeKey(b[k], b[k + 1]));
        if (t1 == firstEdges.end() || t2 == secondEdges.end()) continue;
        if (a[k + 1] >= first->Mesh3D::vertexCount || b[k + 1] >= second->Mesh3D::vertexCount) continue;
        // Each normal as if its triangle ran the edge from k to k + 1.
        Vector3 n1 = first->GetFaceNormal(t1->second), n2 = second->GetFaceNormal(t2->second);
        if (!first->TriangleHasEdge(t1->second, a[k], a[k + 1])) n1 = n1 * -1.0f;
        if (!second->TriangleHasEdge(t2->second, b[k], b[k + 1])) n2 = n2 * -1.0f;
        const Vector3 along = first->Mesh3D::vertices[a[k + 1]] - first->Mesh3D::vertices[a[k]];
        const float bend = n1.Cross(n2).Dot(along);
        sum += bend > 0.0f ? 1.0f : (bend < 0.0f ? -1.0f : 0.0f);
    }
    SetFoldAngle(sum >= 0.0f ? 1.0f : -1.0f);
}

} // namespace Sartorine
