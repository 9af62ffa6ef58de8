// The crease split: along a folded internal shape the render triangles on
// the left of the outline (the side the counter-clockwise triangle holding a
// segment's start then end lies on) take the fold duplicates of the outline's
// vertices, so each side's normals are computed on their own.
#include "cloth/ClothController.h"
#include "cloth/FoldDuplicates.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "graphics/ClothShape.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/CurvedPattern.h"

namespace Sartorine {

namespace {

float Sweep(Vector2 from, Vector2 to) { return GetAngleBetween2D(from, to); }

// One segment of an internal shape's outline, in walk order.
struct OutlineSegment {
    uint32_t s, e;
    bool flagged;
    bool lineStart; // first segment of its line
};

struct CreaseInput {
    const std::vector<Vector2>& P;
    const uint32_t* triangles;
    uint32_t triangleCount;
    std::vector<uint32_t> aroundStart, around; // triangles per vertex, ascending
};

bool Has(const uint32_t* t, uint32_t v) { return t[0] == v || t[1] == v || t[2] == v; }

bool HasDirectedEdge(const uint32_t* t, uint32_t s, uint32_t e)
{
    for (int c = 0; c < 3; ++c)
        if (t[c] == s && t[(c + 1) % 3] == e) return true;
    return false;
}

// The corners of one shape's segments to re-point, as (triangle, corner)
// marks; every choice comes from the triangle list and the positions alone.
void MarkShape(const Shape2D& shape, const CreaseInput& in, std::vector<uint8_t>& marks)
{
    std::vector<OutlineSegment> segments;
    for (const Line* line : shape.Lines) {
        if (!line) continue;
        const std::vector<uint32_t>& v = line->meshVertices;
        for (size_t t = 0; t + 1 < v.size(); ++t) {
            const bool flagged = t + 1 < line->meshVertexFlags.size() && line->meshVertexFlags[t + 1];
            segments.push_back({v[t], v[t + 1], flagged, t == 0});
        }
    }
    if (segments.empty()) return;
    const bool closed = shape.Lines.IsClosed();
    const size_t n = segments.size();
    const uint32_t V = uint32_t(in.P.size());
    auto mark = [&](uint32_t triangle, uint32_t vertex) {
        const uint32_t* t = &in.triangles[3 * size_t(triangle)];
        for (int c = 0; c < 3; ++c)
            if (t[c] == vertex) marks[3 * size_t(triangle) + size_t(c)] = 1;
    };
    auto forAround = [&](uint32_t v, auto&& visit) {
        for (uint32_t k = in.aroundStart[v]; k < in.aroundStart[v + 1]; ++k) visit(in.around[k]);
    };

    for (size_t i = 0; i < n; ++i) {
        const OutlineSegment& seg = segments[i];
        if (!seg.flagged || seg.s >= V || seg.e >= V) continue;
        const uint32_t s = seg.s, e = seg.e;
        const bool previousFlagged = (i > 0 || closed) && segments[(i + n - 1) % n].flagged;
        // Edge rule: the triangle running s then e.
        forAround(s, [&](uint32_t tri) {
            if (HasDirectedEdge(&in.triangles[3 * size_t(tri)], s, e)) {
                mark(tri, s);
                mark(tri, e);
            }
        });
        // Fan rule at s: the sweep from the segment back to the outline's
        // previous direction (the vertex before s, across line ends and
        // around a closed outline; the reversed segment at an open start).
        const Vector2 next = in.P[e] - in.P[s];
        Vector2 prev;
        uint32_t before = UINT32_MAX;
        if (i == 0 && !closed) {
            prev = in.P[s] - in.P[e];
        } else {
            for (size_t back = 1; back <= n; ++back) {
                const OutlineSegment& p = segments[(i + n - back) % n];
                const uint32_t candidate = p.e == s ? p.s : p.e;
                if (candidate != s && candidate < V) {
                    before = candidate;
                    break;
                }
                if (!closed && (i + n - back) % n == 0) break;
            }
            prev = before != UINT32_MAX ? in.P[before] - in.P[s] : in.P[s] - in.P[e];
        }
        const float limit = Sweep(next, prev);
        forAround(s, [&](uint32_t tri) {
            const uint32_t* t = &in.triangles[3 * size_t(tri)];
            if (Has(t, e) || (previousFlagged && before != UINT32_MAX && Has(t, before))) return;
            for (int c = 0; c < 3; ++c) {
                if (t[c] != s) continue;
                const uint32_t after = t[(c + 1) % 3];
                if (after < V && limit > Sweep(next, in.P[after] - in.P[s])) marks[3 * size_t(tri) + size_t(c)] = 1;
            }
        });
        // The end of a run: the triangles around e on the segment's left.
        const bool runEnds = (i + 1 == n && !closed) || !segments[(i + 1) % n].flagged;
        if (!runEnds) continue;
        forAround(e, [&](uint32_t tri) {
            const uint32_t* t = &in.triangles[3 * size_t(tri)];
            if (Has(t, s)) return;
            for (int c = 0; c < 3; ++c) {
                if (t[c] != e) continue;
                const uint32_t a = t[(c + 1) % 3], b = t[(c + 2) % 3];
                if (a >= V || b >= V) continue;
                const Vector2 first = in.P[a] - in.P[e], second = in.P[b] - in.P[e];
                const bool left = Sweep(next, first) < 180.0f ||
                                  (Sweep(next, second) < 180.0f && Sweep(first, next) < Sweep(next, second));
                if (left) marks[3 * size_t(tri) + size_t(c)] = 1;
            }
        });
    }
}

} // namespace

void ClothController::RefreshPatternRenderMeshes()
{
    for (Pattern* pattern : patterns) {
        if (!pattern || dynamic_cast<CurvedPattern*>(pattern)) continue;
        auto* render = dynamic_cast<MatShape*>(FindElementById(uint32_t(pattern->renderShapeId)));
        stAssert(render != nullptr, "ClothController", 3520);
        if (!render) continue;
        auto* shape = dynamic_cast<ClothShape*>(render->shape);
        stAssert(shape != nullptr, "ClothController", 3522);
        if (!shape || shape->meshes.empty()) continue;

        const uint32_t V = pattern->GetVertexCount();
        const bool thick = shape->meshes.size() >= 3;
        // The triangle list the builder took for the front group.
        const uint32_t* triangles = thick ? pattern->Mesh2D::triangles.data()
                                          : reinterpret_cast<const uint32_t*>(pattern->GetTriangleIndices());
        const uint32_t T = thick ? pattern->HeldTriangleCount() : pattern->GetTriangleCount();
        IndexedMesh* front = shape->meshes[0];
        IndexedMesh* back = thick ? shape->meshes[1] : nullptr;
        if (!triangles || T == 0 || !front || front->cornerCount != 3 * T || !front->positionIndices ||
            (back && (back->cornerCount != 3 * T || !back->positionIndices)) || pattern->Mesh2D::positions.size() < V)
            continue;

        std::vector<int64_t> duplicate(V, -1);
        uint32_t A = V;
        ForEachFoldDuplicate(*pattern, [&](uint32_t v) {
            if (v < V) duplicate[v] = A;
            ++A;
        });

        CreaseInput in{pattern->Mesh2D::positions, triangles, T, {}, {}};
        in.aroundStart.assign(size_t(V) + 1, 0);
        for (size_t c = 0; c < 3 * size_t(T); ++c)
            if (triangles[c] < V) ++in.aroundStart[triangles[c] + 1];
        for (uint32_t v = 0; v < V; ++v) in.aroundStart[v + 1] += in.aroundStart[v];
        in.around.resize(in.aroundStart[V]);
        std::vector<uint32_t> fill(in.aroundStart.begin(), in.aroundStart.end() - 1);
        for (uint32_t t = 0; t < T; ++t)
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = triangles[3 * size_t(t) + size_t(c)];
                // A triangle twice at a vertex it names twice is harmless.
                if (v < V) in.around[fill[v]++] = t;
            }

        std::vector<uint8_t> marks(3 * size_t(T));
        bool changed = false;
        for (const Shape2D* inner : pattern->innerShapes) {
            if (!inner || inner->IsHole) continue;
            std::fill(marks.begin(), marks.end(), 0);
            MarkShape(*inner, in, marks);
            for (size_t k = 0; k < marks.size(); ++k) {
                if (!marks[k]) continue;
                const uint32_t v = triangles[k];
                const int64_t x = inner->FoldRendering ? duplicate[v] : int64_t(v);
                if (x < 0) continue;
                front->positionIndices[k] = uint32_t(x);
                if (back) {
                    static constexpr int swapped[3] = {0, 2, 1};
                    back->positionIndices[3 * (k / 3) + size_t(swapped[k % 3])] = uint32_t(x) + A;
                }
                changed = true;
            }
        }
        if (changed) shape->RebuildNormalAdjacency();
    }
}

} // namespace Sartorine
