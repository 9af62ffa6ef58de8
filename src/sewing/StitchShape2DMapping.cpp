// StitchShape2D: the cells clipped against the pattern's 2D triangles, every
// piece bound to its triangle by barycentric weights.
#include "sewing/StitchShape2D.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "core/Matrix3.h"
#include "core/Polygon2D.h"
#include "core/Voxel.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// Cell corners past the eighth are not read, so the fixed buffers in MapToPatternMesh cannot
// overflow. With eight corners a clip needs room for 3 + 8 + 24 = 35 points.
constexpr size_t kMaxCorners = 8;
// Three triangle corners, the cell's corners and every edge crossing.
constexpr size_t kMaxPieces = 3 + kMaxCorners + 3 * kMaxCorners;

} // namespace

// Builds a new mesh cell by cell: the grid proposes triangles near the cell, a box test thins them
// out, and each overlap is added as separate triangles. The grid's items must be indices into
// records. A buffer passed as seen is only scratch space and its old content is overwritten.
void StitchShape2D::MapToPatternMesh(const Vector2* patternPositions, uint32_t patternVertexCount,
                                     uint32_t patternTriangleCount,
                                     const uint32_t* patternTriangles,
                                     const std::vector<MeshTriangleRecord>& records, const Voxel& grid,
                                     std::vector<uint8_t>* seen)
{
    (void)patternTriangles; // the records carry each triangle's corners
    // Leaving here keeps the present mesh and the caller's buffer as they were.
    if (!OwnerShape || !GetPattern() || patternTriangleCount == 0 || !patternPositions) return;
    std::vector<uint8_t> own;
    std::vector<uint8_t>& marks = seen ? *seen : own;
    // One flag per record, because the grid can report the same triangle from several of its
    // cells.
    marks.assign(records.size(), 0);

    const Matrix3 w = OwnerShape->GetWorldMatrix();
    std::vector<Vector2> newPositions;
    std::vector<MeshBinding> newBindings;
    std::vector<int32_t> newCells;
    std::vector<uint32_t> candidates;
    newPositions.reserve(cells.size() * 6);
    newBindings.reserve(cells.size() * 6);
    newCells.reserve(cells.size() * 6);
    candidates.reserve(32);

    Vector2 c[kMaxCorners];
    OverlapPoint pieces[kMaxPieces];
    // Appends one vertex, so three calls in a row make one triangle. With unit set, p is the host
    // triangle's own corner and its weight is exactly 1, with nothing to solve.
    auto emit = [&](const Vector2& p, const Vector2 t[3], const uint32_t tv[3], int position,
                    int32_t cellIndex, bool unit) {
        MeshBinding b;
        b.hostVertex = int32_t(tv[position]);
        for (int k = 0; k < 3; ++k) b.hostCorners[k] = tv[k];
        if (unit) {
            b.weights[position] = 1.0f;
        } else if (!t[0].GetBarycentric(t[1], t[2], p, b.weights[0], b.weights[1], b.weights[2])) {
            b.weights[0] = b.weights[1] = b.weights[2] = 0.0f;
        }
        newPositions.push_back(p);
        newBindings.push_back(b);
        newCells.push_back(cellIndex);
    };

    for (size_t ci = 0; ci < cells.size(); ++ci) {
        const StitchCell& cell = cells[ci];
        const size_t corners = std::min(cell.corners.size(), kMaxCorners);
        if (corners == 0) continue;
        Vector2 lo(0.0f, 0.0f), hi(0.0f, 0.0f);
        for (size_t k = 0; k < corners; ++k) {
            // Cell corners are held in the shape's frame and must reach the world frame before
            // they are compared with the pattern's positions.
            c[k] = TransformPoint2D(w, cell.corners[k]);
            // The first corner replaces the initial box; otherwise the origin would be part of
            // every box.
            lo = k == 0 ? c[k] : Vector2(std::min(lo.x, c[k].x), std::min(lo.y, c[k].y));
            hi = k == 0 ? c[k] : Vector2(std::max(hi.x, c[k].x), std::max(hi.y, c[k].y));
        }

        candidates.clear();
        grid.ForEachCell2D(lo, hi, [&](const uint32_t* items, uint32_t count) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t r = items[k];
                if (r >= records.size() || marks[r] != 0) continue;
                marks[r] = 1;
                candidates.push_back(r);
            }
        });
        // A triangle whose grown box misses the cell's box shares no point
        // with it (the 1 mm margin covers the containment tolerance).
        size_t near = 0;
        for (uint32_t r : candidates) {
            const MeshTriangleRecord& t = records[r];
            if (t.boxMax.x < lo.x || t.boxMin.x > hi.x || t.boxMax.y < lo.y || t.boxMin.y > hi.y) {
                // The clean-up after the clipping sees only the candidates kept here, so a
                // rejected one must give back its flag now.
                marks[r] = 0;
                continue;
            }
            candidates[near++] = r;
        }
        candidates.resize(near);

        for (uint32_t r : candidates) {
            const MeshTriangleRecord& record = records[r];
            const uint32_t* tv = record.vertices;
            if (tv[0] >= patternVertexCount || tv[1] >= patternVertexCount ||
                tv[2] >= patternVertexCount)
                continue;
            const Vector2 t[3] = {patternPositions[tv[0]], patternPositions[tv[1]],
                                  patternPositions[tv[2]]};
            size_t count = 0;
            if (CollectTriangleOverlap(c, corners, t, pieces, count)) {
                // The whole triangle is taken over with its own corners, and no fan is needed.
                for (int k = 0; k < 3; ++k) emit(t[k], t, tv, k, int32_t(ci), true);
                continue;
            }
            const size_t m = OrderOverlapByAngle(pieces, count);
            // Cuts the ordered outline into a fan around its first point: five points give
            // (0,1,2), (0,2,3) and (0,3,4). Fewer than three points enclose no area and add
            // nothing.
            for (size_t k = 1; m >= 3 && k + 1 < m; ++k) {
                emit(pieces[0].p, t, tv, 0, int32_t(ci), false);
                emit(pieces[k].p, t, tv, 1, int32_t(ci), false);
                emit(pieces[k + 1].p, t, tv, 2, int32_t(ci), false);
            }
        }
        // Resetting just the flags that were set spares a pass over all records for each cell.
        for (uint32_t r : candidates) marks[r] = 0;
    }

    if (newCells.size() != newPositions.size()) {
        ST_ASSERT(false);
        return;
    }
    const uint32_t n = uint32_t(newPositions.size());
    // The old mesh is replaced only once the new arrays are complete and agree in length.
    positions.swap(newPositions);
    bindings.swap(newBindings);
    vertexCells.swap(newCells);
    textureCoordinates.clear();
    triangles.resize(n);
    // No vertex is shared yet, so the index list simply counts up, three to a triangle.
    for (uint32_t i = 0; i < n; ++i) triangles[i] = i;
    triangleCount = n / 3;
    vertexCount = n;
    quadCount = 0;
    quads.clear();
    quadSides.clear();
    quadTriangles.clear();
    quadTriangleCount = 0;

    UpdateTextureCoordinates();
    if (n > 0) WeldCoincidentVertices(&vertexCells);
}

} // namespace Sartorine
