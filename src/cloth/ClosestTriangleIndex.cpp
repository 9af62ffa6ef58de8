/*
 * Finds the triangle of a mesh nearest to a point by walking a tree of bounding boxes. Build
 * computes a box per triangle, and Fill splits the index list order_ recursively, so that each
 * leaf owns a contiguous range of it. Nearest measures against the mesh itself through the kept
 * pointer, so the mesh must outlive the index, and Build must run again once its surface moves.
 */
#include "cloth/ClosestTriangleIndex.h"

#include "core/Mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Sartorine {

namespace {

constexpr uint32_t kLeafSize = 4;

// Zero inside the box, and never more than the distance to anything within it. For a box from 0 to
// 1 on each axis, the point (4, 5, 0.5) gives 3, 4 and 0, hence 5.
float BoxDistance(const Vector3& lo, const Vector3& hi, const Vector3& p)
{
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
    const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

void ClosestTriangleIndex::Build(const Mesh& body)
{
    body_ = &body;
    const uint32_t n = body.triangleCount;
    order_.resize(n);
    lows_.assign(n, Vector3());
    highs_.assign(n, Vector3());
    std::vector<Vector3> centres(n);
    for (uint32_t t = 0; t < n; ++t) {
        order_[t] = t;
        // The corners of the surface the distance is measured to.
        const Vector3 c[3] = {body.PointOnTriangle(t, 1, 0, 0, 0), body.PointOnTriangle(t, 0, 1, 0, 0),
                              body.PointOnTriangle(t, 0, 0, 1, 0)};
        Vector3 lo = c[0], hi = c[0];
        for (const Vector3& x : c) {
            lo = Vector3(std::min(lo.x, x.x), std::min(lo.y, x.y), std::min(lo.z, x.z));
            hi = Vector3(std::max(hi.x, x.x), std::max(hi.y, x.y), std::max(hi.z, x.z));
        }
        lows_[t] = lo;
        highs_[t] = hi;
        centres[t] = (lo + hi) * 0.5f;
    }
    nodes_.clear();
    // An estimate, not a limit: ten triangles make 7 nodes where 6 are reserved. Fill therefore
    // addresses nodes by index, which survives a reallocation.
    nodes_.reserve(2 * size_t(n / kLeafSize + 1));
    nodes_.emplace_back();
    if (n > 0) Fill(0, 0, n, centres);
}

void ClosestTriangleIndex::Fill(uint32_t node, uint32_t first, uint32_t count, const std::vector<Vector3>& centres)
{
    // Needs count of at least 1; Build checks this for the root, and a split leaves two or more on
    // either side.
    Vector3 lo = lows_[order_[first]], hi = highs_[order_[first]];
    for (uint32_t k = first; k < first + count; ++k) {
        const Vector3 &a = lows_[order_[k]], &b = highs_[order_[k]];
        lo = Vector3(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
        hi = Vector3(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
    }
    nodes_[node].lo = lo;
    nodes_[node].hi = hi;
    if (count <= kLeafSize) {
        nodes_[node].first = first;
        nodes_[node].count = count;
        return;
    }
    const Vector3 size = hi - lo;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    auto key = [&](uint32_t t) { return axis == 0 ? centres[t].x : (axis == 1 ? centres[t].y : centres[t].z); };
    const uint32_t half = count / 2;
    // Halving by position keeps the tree balanced even when all centres coincide; the index breaks
    // ties, so equal keys still have a definite order.
    std::nth_element(order_.begin() + first, order_.begin() + first + half, order_.begin() + first + count,
                     [&](uint32_t a, uint32_t b) { return key(a) < key(b) || (key(a) == key(b) && a < b); });
    const uint32_t left = uint32_t(nodes_.size());
    nodes_.emplace_back();
    nodes_.emplace_back();
    // The children are adjacent, so the left index is enough; count 0 marks an inner node.
    nodes_[node].first = left;
    nodes_[node].count = 0;
    Fill(left, first, half, centres);
    Fill(left + 1, first + half, count - half, centres);
}

float ClosestTriangleIndex::Nearest(const Vector3& point, uint32_t& triangle, float& wB, float& wC) const
{
    float best = FLT_MAX;
    uint32_t bestTriangle = UINT32_MAX;
    if (!body_ || order_.empty()) return best;
    // A box is passed over only when it lies clearly farther than the best:
    // the margin covers the rounding of the two distances, so that every
    // triangle the scan could prefer is measured.
    auto farther = [&](float boxDistance) { return boxDistance > best + 1e-4f * (1.0f + best); };
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        // Tested when popped, as best may have shrunk since the push. With best at 1, a box is
        // skipped only beyond 1.0002.
        if (best < FLT_MAX && farther(BoxDistance(node.lo, node.hi, point))) continue;
        if (node.count > 0) {
            for (uint32_t k = node.first; k < node.first + node.count; ++k) {
                const uint32_t t = order_[k];
                float b = 0.0f, c = 0.0f;
                const float d = body_->ClosestPointOnTriangle(t, point, b, c);
                // On equal distances the lower triangle index wins, so the result does not depend
                // on the order of the walk.
                if (d < best || (d == best && d < FLT_MAX && t < bestTriangle)) {
                    best = d;
                    bestTriangle = t;
                    wB = b;
                    wC = c;
                }
            }
            continue;
        }
        const Node &l = nodes_[node.first], &r = nodes_[node.first + 1];
        const bool leftFirst = BoxDistance(l.lo, l.hi, point) <= BoxDistance(r.lo, r.hi, point);
        if (top + 2 > 64) continue; // deeper than any tree of 2^60 triangles
        // The nearer child is pushed last and popped first, which lowers best early and lets more
        // boxes be skipped.
        stack[top++] = leftFirst ? node.first + 1 : node.first;
        stack[top++] = leftFirst ? node.first : node.first + 1;
    }
    // Without a hit the caller's triangle and weights stay untouched and FLT_MAX is returned.
    if (bestTriangle != UINT32_MAX) triangle = bestTriangle;
    return best;
}

} // namespace Sartorine
