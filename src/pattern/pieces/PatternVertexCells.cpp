// Pattern: the cells that show selected and hovered particles as patches of
// cloth. The cell of a vertex is one quad per triangle around it (vertex,
// edge midpoint, centroid, edge midpoint), so the cells tile the mesh. Only
// GL vertices are emitted; the caller opens and closes the quads.
#include <GL/glew.h>

#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"

namespace Sartorine {

namespace {

void Emit(const Vector3& p) { glVertex3f(p.x, p.y, p.z); }
void Emit(const Vector2& p) { glVertex2f(p.x, p.y); }

// One vertex's quads, each in the winding of its triangle.
template <class Point>
void EmitCell(const std::vector<std::vector<uint32_t>>& lists, const int32_t* corners,
              uint32_t triangleCount, const Point* positions, unsigned v)
{
    if (v >= lists.size() || !corners || !positions) return;
    for (uint32_t t : lists[v]) {
        if (t >= triangleCount) {
            ST_ASSERT(false);
            continue;
        }
        const int32_t* c = corners + 3 * size_t(t);
        int j = -1, hits = 0;
        for (int k = 0; k < 3; ++k)
            if (uint32_t(c[k]) == v) {
                j = k;
                ++hits;
            }
        if (hits != 1) {
            ST_ASSERT(false);
            continue;
        }
        const uint32_t a = uint32_t(c[j == 0 ? 1 : 0]), b = uint32_t(c[j == 2 ? 1 : 2]);
        // The lists have one entry per position: a corner past them (or -1)
        // names no position.
        if (a >= lists.size() || b >= lists.size()) {
            ST_ASSERT(false);
            continue;
        }
        const Point& pv = positions[v];
        const Point& pa = positions[a];
        const Point& pb = positions[b];
        const Point centroid = (pa + pb + pv) * 0.33333334f;
        const Point ma = (pa + pv) * 0.5f, mb = (pv + pb) * 0.5f;
        Emit(pv);
        if (j == 1) {
            Emit(mb);
            Emit(centroid);
            Emit(ma);
        } else {
            Emit(ma);
            Emit(centroid);
            Emit(mb);
        }
    }
}

} // namespace

bool Pattern::CanDrawVertexCells(const std::set<uint32_t>& vertices)
{
    if (!IsInClothController()) return false;
    if (vertexTriangles.empty() || vertexTriangles.size() != Mesh3D::GetVertexCount()) {
        ST_ASSERT(false);
        return false;
    }
    // Beyond the lists is a caller's fault, checked before anything is drawn.
    if (!vertices.empty() && *vertices.rbegin() >= vertexTriangles.size()) {
        ST_ASSERT(false);
        return false;
    }
    return true;
}

void Pattern::DrawVertexCells3D(const Vector3* positions, const std::set<uint32_t>& vertices)
{
    if (!CanDrawVertexCells(vertices)) return;
    for (uint32_t v : vertices) DrawVertexCell3D(positions, v);
}

void Pattern::DrawVertexCell3D(const Vector3* positions, unsigned v)
{
    EmitCell(vertexTriangles, GetTriangleIndices(), GetTriangleCount(), positions, v);
}

void Pattern::DrawVertexCells2D(const Vector2* positions, const std::set<uint32_t>& vertices)
{
    if (!CanDrawVertexCells(vertices)) return;
    for (uint32_t v : vertices) DrawVertexCell2D(positions, v);
}

void Pattern::DrawVertexCell2D(const Vector2* positions, unsigned v)
{
    EmitCell(vertexTriangles, reinterpret_cast<const int32_t*>(triangles.data()),
             uint32_t(triangles.size() / 3), positions, v);
}

} // namespace Sartorine
