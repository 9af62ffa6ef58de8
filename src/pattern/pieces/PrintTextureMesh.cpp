// PrintTexture: the print mesh cut out of its pattern's 2D mesh, each vertex
// bound to the pattern triangle under it by barycentric weights.
#include "pattern/pieces/PrintTexture.h"

#include "core/Matrix3.h"
#include "core/Polygon2D.h"
#include "core/Voxel.h"
#include "pattern/curves/Point.h"

#include <algorithm>
#include <limits>

namespace Sartorine {

namespace {

// Three triangle corners, the four quad corners and every edge crossing.
constexpr size_t kPrintOverlayRoom = 3 + 4 + 3 * 4;

void AppendPrintVertex(std::vector<Vector2>& positions, std::vector<MeshBinding>& bindings,
                       const Vector2& p, const Vector2 t[3], const uint32_t tv[3], int corner,
                       bool unit)
{
    MeshBinding b;
    b.hostVertex = int32_t(tv[corner]);
    for (int k = 0; k < 3; ++k) b.hostCorners[k] = tv[k];
    if (unit) {
        b.weights[corner] = 1.0f;
    } else if (!t[0].GetBarycentric(t[1], t[2], p, b.weights[0], b.weights[1], b.weights[2])) {
        b.weights[0] = b.weights[1] = b.weights[2] = 0.0f;
    }
    positions.push_back(p);
    bindings.push_back(b);
}

} // namespace

void PrintTexture::BuildPrintMesh(const Vector2* patternPositions, uint32_t patternVertexCount,
                                  uint32_t patternTriangleCount, const uint32_t* patternTriangles,
                                  std::vector<MeshTriangleRecord>& records, const Voxel& grid)
{
    (void)patternTriangles; // the records carry each triangle's corners
    if (patternTriangleCount == 0) return;

    // The arrays are emptied, not freed: a print is rebuilt after every
    // remesh with about as many vertices as before.
    std::vector<Vector2>& outPositions = Mesh2D::positions;
    std::vector<MeshBinding>& outBindings = bindings;
    outPositions.clear();
    outBindings.clear();
    Mesh2D::triangles.clear();
    Mesh2D::textureCoordinates.clear();
    Mesh2D::vertexCount = 0;
    Mesh2D::triangleCount = 0;
    UpdateBoundingBox(false);

    Vector2 quad[4];
    size_t corners = 0;
    const Matrix3 world = GetWorldMatrix();
    for (const Point* point : Points) {
        if (!point || corners == 4) continue;
        quad[corners++] = TransformPoint2D(world, point->position);
    }
    if (corners < 3 || !patternPositions) return;

    Vector2 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vector2 hi(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
    for (size_t k = 0; k < corners; ++k) {
        lo = Vector2(std::min(lo.x, quad[k].x), std::min(lo.y, quad[k].y));
        hi = Vector2(std::max(hi.x, quad[k].x), std::max(hi.y, quad[k].y));
    }

    // A triangle is a candidate when its grown box overlaps the print's box:
    // a large triangle whose box starts far from the print can still hold it.
    candidateScratch.clear();
    if (grid.Holds(Voxel::TriangleItems))
        grid.ForEachCell2D(lo, hi, [&](const uint32_t* items, uint32_t count) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t r = items[k];
                if (r >= records.size() || records[r].visitMark == 1) continue;
                const MeshTriangleRecord& t = records[r];
                if (t.boxMax.x < lo.x || t.boxMin.x > hi.x || t.boxMax.y < lo.y || t.boxMin.y > hi.y)
                    continue;
                records[r].visitMark = 1;
                candidateScratch.push_back(r);
            }
        });

    OverlapPoint pieces[kPrintOverlayRoom];
    for (uint32_t r : candidateScratch) {
        const uint32_t* tv = records[r].vertices;
        if (tv[0] >= patternVertexCount || tv[1] >= patternVertexCount || tv[2] >= patternVertexCount)
            continue;
        const Vector2 t[3] = {patternPositions[tv[0]], patternPositions[tv[1]], patternPositions[tv[2]]};
        size_t count = 0;
        if (CollectTriangleOverlap(quad, corners, t, pieces, count)) {
            for (int k = 0; k < 3; ++k) AppendPrintVertex(outPositions, outBindings, t[k], t, tv, k, true);
            continue;
        }
        const size_t m = OrderOverlapByAngle(pieces, count);
        for (size_t k = 1; m >= 3 && k + 1 < m; ++k) {
            AppendPrintVertex(outPositions, outBindings, pieces[0].p, t, tv, 0, false);
            AppendPrintVertex(outPositions, outBindings, pieces[k].p, t, tv, 1, false);
            AppendPrintVertex(outPositions, outBindings, pieces[k + 1].p, t, tv, 2, false);
        }
    }
    for (uint32_t r : candidateScratch) records[r].visitMark = 0;

    const uint32_t n = uint32_t(outPositions.size());
    Mesh2D::triangles.resize(n);
    for (uint32_t i = 0; i < n; ++i) Mesh2D::triangles[i] = i;
    Mesh2D::triangleCount = n / 3;
    Mesh2D::vertexCount = n;
    UpdateTextureCoordinates();
    if (n > 0) WeldCoincidentVertices();
}

} // namespace Sartorine
