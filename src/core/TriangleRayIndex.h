// TriangleRayIndex: a bounding-volume tree over the triangles of a 3D mesh,
// for the ray queries of picking: the nearest triangle hit, the nearest
// corner close to the ray, the edge nearest to the ray. Each query answers
// exactly as a scan of every triangle in index order would (the first of
// equal candidates wins), but visits only the boxes near the ray. It keeps
// pointers to the caller's positions and indices, which must outlive it
// unchanged; whoever moves them builds again. Built on one thread; a built
// index may be queried from many at once, without allocating.
#pragma once

#include "core/Vector3.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class TriangleRayIndex {
public:
    // Triangle t has the corners indices[3t], [3t + 1], [3t + 2]; a triangle
    // with a corner outside the vertex count is left out of every query.
    void Build(const Vector3* positions, uint32_t vertexCount, const int32_t* indices,
               uint32_t triangleCount);
    // The same triangles after their corners moved in place: every box
    // again, the tree kept. False when a triangle's corners turned finite or
    // not, which takes a Build.
    bool Refit();
    void Clear();
    bool IsBuilt() const { return positions_ != nullptr; }
    uint32_t TriangleCount() const { return triangleCount_; }

    // The triangle the ray origin + t dir (t >= 0) hits first
    // (Vector3::IntersectRayTriangle), the lowest index among equal depths;
    // -1 for none. u, v weigh corners 1 and 2.
    int32_t NearestHit(const Vector3& origin, const Vector3& dir, float& u, float& v,
                       float& depth) const;
    // Of the corners lying closer than radius to the line, the one with the
    // smallest depth; the first in (triangle, corner) order among equals.
    bool NearestCorner(const Vector3& origin, const Vector3& dir, float radius, int32_t& triangle,
                       int& corner, float& depth) const;
    // Of the edges (corner i to corner i + 1, corner 2 back to 0), the one
    // closest to the line; the first in (triangle, edge) order among equals.
    // s runs from 0 at the edge's first corner.
    bool NearestEdge(const Vector3& origin, const Vector3& dir, int32_t& triangle, int& edge,
                     float& s, float& depth) const;
    // Appends to out every triangle whose box meets the convex volume of the
    // planes (a x + b y + c z + d >= 0 inside, four floats each), and every
    // triangle with corners that are not finite. A superset of the
    // triangles that reach into the volume; out is not cleared, and keeps
    // its capacity.
    void CollectInVolume(const float (*planes)[4], int planeCount,
                         std::vector<uint32_t>& out) const;

    // The lowest-numbered triangle that has the vertex as a corner, -1 for
    // none; corner receives its place in that triangle.
    int32_t FirstTriangleOf(uint32_t vertex, int& corner) const;

    // Distance of a point from the line: the length of (x - origin) less its
    // part along dir.
    static float LineDistance(const Vector3& origin, const Vector3& dir, const Vector3& x);
    // The point of segment a-b nearest to the line: its parameter s (0 at a)
    // and its distance.
    static float SegmentLineDistance(const Vector3& origin, const Vector3& dir, const Vector3& a,
                                     const Vector3& b, float& s);

private:
    struct Node {
        Vector3 lo;
        Vector3 hi;
        uint32_t first = 0; // first triangle slot of a leaf, left child of an inner node
        uint32_t count = 0; // triangles of a leaf, 0 for an inner node
    };
    bool Corners(uint32_t t, Vector3& a, Vector3& b, Vector3& c) const;
    void CollectSubtree(const Node& node, std::vector<uint32_t>& out) const;
    // The triangle's box, grown by the ray test's reach; false for corners
    // that are missing or not finite.
    bool TriangleBox(uint32_t t, Vector3& lo, Vector3& hi) const;
    void Fill(uint32_t index, uint32_t first, uint32_t count, const std::vector<Vector3>& centres,
              const std::vector<Vector3>& lows, const std::vector<Vector3>& highs);

    const Vector3* positions_ = nullptr;
    const int32_t* indices_ = nullptr;
    uint32_t vertexCount_ = 0;
    uint32_t triangleCount_ = 0;
    std::vector<Node> nodes_;
    std::vector<uint32_t> order_; // triangle numbers, leaf by leaf
    // Triangles whose corners are not all finite: no box holds them, so
    // every query tests them one by one.
    std::vector<uint32_t> loose_;
    std::vector<int32_t> firstTriangle_; // per vertex
    std::vector<uint8_t> firstCorner_;
};

} // namespace Sartorine
