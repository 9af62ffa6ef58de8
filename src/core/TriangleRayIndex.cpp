/*
 * Answers ray and volume queries over a mesh by walking a binary tree of boxes. Build computes a
 * box per triangle and Fill splits the triangle numbers in order_ at the median until the leaves
 * are small; triangles that cannot be boxed go to loose_, which the queries handle apart from the
 * tree. The three nearest queries test loose_ first, then walk the tree with a local stack and
 * offer candidates to a Best. Best settles ties by key, so the order of the walk does not change
 * the answer. Refit renews the boxes in place and keeps the tree's shape.
 */
#include "core/TriangleRayIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Sartorine {

namespace {

// Fill splits anything larger, so 5 triangles become leaves of 2 and 3.
constexpr uint32_t kLeafSize = 4;
// Deeper than any median-split tree over 2^32 triangles.
constexpr int kStackSize = 96;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// TriangleBox lets only finite corners through: with a NaN, the result of std::min and std::max
// depends on the argument order, and such a box could not be relied on to hold its triangle.
bool Finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

Vector3 Min(const Vector3& a, const Vector3& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Max(const Vector3& a, const Vector3& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The ray's parameters [t0, t1] inside the box, narrowed from the range
// given; false when they leave nothing.
bool ClipToBox(const Vector3& lo, const Vector3& hi, const Vector3& origin, const Vector3& dir,
               float& t0, float& t1)
{
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis], d = dir[axis];
        // A ray parallel to these two faces never crosses them, so it is inside for its whole
        // length or not at all. Dividing would give 0 / 0 for an origin lying on a face.
        if (d == 0.0f) {
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        // The parameters where the ray crosses the two faces: from origin 0 with direction 2,
        // faces at 4 and 8 are met at t = 2 and t = 4. A negative direction meets the far face
        // first, hence the swap.
        float a = (lo[axis] - o) / d, b = (hi[axis] - o) / d;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (!(t0 <= t1)) return false;
    }
    return true;
}

// Orders candidates as a scan in index order would meet them: a smaller
// value wins, and among equal values the earlier key.
struct Best {
    float value = kInfinity;
    uint64_t key = ~uint64_t(0);
    bool found = false;
    bool Offer(float candidate, uint64_t candidateKey)
    {
        // A NaN fails both comparisons and is never taken, and neither is infinity, since value
        // starts there and found is still false. Offered 2.0 with key 7 and then 2.0 with key 4,
        // it ends with key 4.
        if (candidate < value || (found && candidate == value && candidateKey < key)) {
            value = candidate;
            key = candidateKey;
            found = true;
            return true;
        }
        return false;
    }
};

} // namespace

// Lets go of the caller's arrays without freeing them. Afterwards IsBuilt is false, the queries
// find nothing and FirstTriangleOf answers -1.
void TriangleRayIndex::Clear()
{
    positions_ = nullptr;
    indices_ = nullptr;
    vertexCount_ = 0;
    triangleCount_ = 0;
    nodes_.clear();
    order_.clear();
    loose_.clear();
    firstTriangle_.clear();
    firstCorner_.clear();
}

bool TriangleRayIndex::Corners(uint32_t t, Vector3& a, Vector3& b, Vector3& c) const
{
    // Widened before the multiplication, so that three times a large triangle number does not wrap
    // in 32 bits.
    const int32_t* v = indices_ + size_t(t) * 3;
    for (int k = 0; k < 3; ++k)
        if (v[k] < 0 || uint32_t(v[k]) >= vertexCount_) return false;
    a = positions_[v[0]];
    b = positions_[v[1]];
    c = positions_[v[2]];
    return true;
}

bool TriangleRayIndex::TriangleBox(uint32_t t, Vector3& lo, Vector3& hi) const
{
    Vector3 a, b, c;
    if (!Corners(t, a, b, c) || !Finite(a) || !Finite(b) || !Finite(c)) return false;
    lo = Min(Min(a, b), c);
    hi = Max(Max(a, b), c);
    // The ray test widens every edge by 0.01 in the weights, so a hit may
    // lie up to 2 % of the triangle's size outside it.
    const Vector3 extent = hi - lo;
    const float size = std::max({extent.x, extent.y, extent.z});
    const float reach = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x),
                                  std::fabs(hi.y), std::fabs(hi.z)});
    // A tenth of the longest side leaves ample room over that 2 %, the constant gives flat and
    // tiny triangles some thickness, and the last term covers float rounding far from the origin.
    // A triangle 10 wide with coordinates up to 100 gets 1 + 0.001 + 0.001 = 1.002.
    const float margin = 0.1f * size + 1e-3f + 1e-5f * reach;
    lo -= Vector3(margin, margin, margin);
    hi += Vector3(margin, margin, margin);
    return true;
}

// Reads the positions through the pointer given to Build, so they must have been changed in that
// same array. When it returns false some boxes may already be new and others old; the tree must
// not be queried again before a Build.
bool TriangleRayIndex::Refit()
{
    if (!positions_) return false;
    for (uint32_t t : loose_) {
        Vector3 lo, hi;
        // This triangle now has a box but no place in the tree.
        if (TriangleBox(t, lo, hi)) return false;
    }
    // Children always follow their parent, so a backward walk meets them first.
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& node = nodes_[i];
        if (node.count == 0) {
            node.lo = Min(nodes_[node.first].lo, nodes_[node.first + 1].lo);
            node.hi = Max(nodes_[node.first].hi, nodes_[node.first + 1].hi);
            continue;
        }
        for (uint32_t k = node.first; k < node.first + node.count; ++k) {
            Vector3 lo, hi;
            if (!TriangleBox(order_[k], lo, hi)) return false;
            // The leaf's first triangle replaces the old box instead of widening it, so boxes can
            // shrink as well as grow.
            node.lo = k == node.first ? lo : Min(node.lo, lo);
            node.hi = k == node.first ? hi : Max(node.hi, hi);
        }
    }
    return true;
}

void TriangleRayIndex::Build(const Vector3* positions, uint32_t vertexCount, const int32_t* indices,
                             uint32_t triangleCount)
{
    Clear();
    // Null arrays leave the index cleared. Valid arrays with no triangles still count as built,
    // with an empty tree.
    if (!positions || !indices) return;
    positions_ = positions;
    indices_ = indices;
    vertexCount_ = vertexCount;
    triangleCount_ = triangleCount;

    firstTriangle_.assign(vertexCount, -1);
    firstCorner_.assign(vertexCount, 0);
    std::vector<Vector3> lows(triangleCount), highs(triangleCount), centres(triangleCount);
    order_.reserve(triangleCount);
    for (uint32_t t = 0; t < triangleCount; ++t) {
        Vector3 a, b, c;
        // A triangle with a bad vertex number enters neither order_ nor loose_, which keeps it out
        // of the queries.
        if (!Corners(t, a, b, c)) continue;
        const int32_t* v = indices + size_t(t) * 3;
        for (int k = 0; k < 3; ++k)
            if (firstTriangle_[v[k]] < 0) {
                // Triangles come in ascending order and only an unset entry is written, so the
                // lowest number stays. This happens before the box test, so loose triangles count
                // here too.
                firstTriangle_[v[k]] = int32_t(t);
                firstCorner_[v[k]] = uint8_t(k);
            }
        if (!TriangleBox(t, lows[t], highs[t])) {
            loose_.push_back(t);
            continue;
        }
        centres[t] = (lows[t] + highs[t]) * 0.5f;
        order_.push_back(t);
    }
    if (order_.empty()) return;
    // A guess, not a bound: 10 triangles reserve 6 nodes but split into 5 and 5, then 2 and 3
    // each, which makes 7.
    nodes_.reserve(size_t(order_.size() / kLeafSize + 1) * 2);
    // The root must exist before Fill, which writes into a node already made.
    nodes_.emplace_back();
    Fill(0, 0, uint32_t(order_.size()), centres, lows, highs);
}

// Fills node index for the slots first to first + count - 1 of order_; count must be at least 1.
// The node is reached by its number at each use, because adding the children can move the nodes_
// array and would leave a reference dangling.
void TriangleRayIndex::Fill(uint32_t index, uint32_t first, uint32_t count,
                            const std::vector<Vector3>& centres, const std::vector<Vector3>& lows,
                            const std::vector<Vector3>& highs)
{
    Vector3 lo = lows[order_[first]], hi = highs[order_[first]];
    // The centres get bounds of their own: the split axis follows how the triangles are spread,
    // not how large single ones are.
    Vector3 clo = centres[order_[first]], chi = clo;
    for (uint32_t i = first + 1; i < first + count; ++i) {
        const uint32_t t = order_[i];
        lo = Min(lo, lows[t]);
        hi = Max(hi, highs[t]);
        clo = Min(clo, centres[t]);
        chi = Max(chi, centres[t]);
    }
    nodes_[index].lo = lo;
    nodes_[index].hi = hi;
    if (count <= kLeafSize) {
        nodes_[index].first = first;
        nodes_[index].count = count;
        return;
    }
    // The two children sit side by side.
    const uint32_t left = uint32_t(nodes_.size());
    // Both slots are taken before either child is filled. That keeps the siblings adjacent and
    // gives them higher numbers than their parent, which Refit's backward walk needs.
    nodes_.emplace_back();
    nodes_.emplace_back();
    nodes_[index].first = left;
    nodes_[index].count = 0;
    const Vector3 spread = chi - clo;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    const uint32_t half = count / 2;
    auto begin = order_.begin() + first;
    // Puts the lower half by centre in front without sorting fully. Splitting by count, with the
    // triangle number deciding equal centres, leaves both halves filled and the depth logarithmic
    // even when all centres coincide.
    std::nth_element(begin, begin + half, begin + count, [&](uint32_t a, uint32_t b) {
        const float ca = centres[a][axis], cb = centres[b][axis];
        return ca < cb || (ca == cb && a < b);
    });
    Fill(left, first, half, centres, lows, highs);
    Fill(left + 1, first + half, count - half, centres, lows, highs);
}

// dir must have length 1, or the part removed is not the part along the line. With dir (0, 0, 1)
// and the origin at zero, the point (3, 4, 9) loses its 9 and leaves (3, 4, 0), a distance of 5.
float TriangleRayIndex::LineDistance(const Vector3& origin, const Vector3& dir, const Vector3& x)
{
    const Vector3 w = x - origin;
    return (w - dir * w.Dot(dir)).Length();
}

float TriangleRayIndex::SegmentLineDistance(const Vector3& origin, const Vector3& dir,
                                            const Vector3& a, const Vector3& b, float& s)
{
    const Vector3 e = b - a, w = a - origin;
    // With the parts along dir removed, the line becomes a point and the segment is searched for
    // its nearest place to it. For dir (0, 0, 1) through zero, a = (-1, 2, 0) and b = (3, 2, 5)
    // give s = 4 / 16 = 0.25 and a distance of 2.
    const Vector3 ep = e - dir * e.Dot(dir), wp = w - dir * w.Dot(dir);
    const float denominator = ep.Dot(ep);
    s = 0.0f;
    // A segment parallel to the line, or of no length, is equally far everywhere; s then stays 0
    // and nothing is divided by zero.
    if (denominator > 1e-12f) s = std::min(1.0f, std::max(0.0f, -wp.Dot(ep) / denominator));
    return LineDistance(origin, dir, a + e * s);
}

int32_t TriangleRayIndex::FirstTriangleOf(uint32_t vertex, int& corner) const
{
    if (vertex >= firstTriangle_.size()) return -1;
    // For a vertex that no triangle uses this sets corner to 0 while the result is -1, so corner
    // means something only with a result of 0 or more.
    corner = firstCorner_[vertex];
    return firstTriangle_[vertex];
}

int32_t TriangleRayIndex::NearestHit(const Vector3& origin, const Vector3& dir, float& u, float& v,
                                     float& depth) const
{
    Best best;
    float bestU = 0.0f, bestV = 0.0f;
    auto test = [&](uint32_t t) {
        Vector3 a, b, c;
        if (!Corners(t, a, b, c)) return;
        float tu = 0.0f, tv = 0.0f, tt = 0.0f;
        if (!a.IntersectRayTriangle(b, c, origin, dir, tu, tv, tt)) return;
        if (best.Offer(tt, t)) {
            bestU = tu;
            bestV = tv;
        }
    };
    for (uint32_t t : loose_) test(t);
    if (!nodes_.empty()) {
        uint32_t stack[kStackSize];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = nodes_[stack[--top]];
            // Starting at 0 drops boxes behind the origin, and ending at the best depth so far
            // drops those beyond it. A box that begins exactly at that depth is still visited, as
            // it may hold a lower triangle number at equal depth.
            float t0 = 0.0f, t1 = best.value;
            if (!ClipToBox(node.lo, node.hi, origin, dir, t0, t1)) continue;
            if (node.count) {
                for (uint32_t i = node.first; i < node.first + node.count; ++i) test(order_[i]);
                continue;
            }
            if (top + 2 > kStackSize) continue;
            stack[top++] = node.first + 1;
            stack[top++] = node.first;
        }
    }
    // Without a hit u, v and depth keep the caller's values.
    if (!best.found) return -1;
    u = bestU;
    v = bestV;
    depth = best.value;
    return int32_t(best.key);
}

void TriangleRayIndex::CollectInVolume(const float (*planes)[4], int planeCount,
                                       std::vector<uint32_t>& out) const
{
    // These have no box to compare with the planes, so they are passed on untested.
    out.insert(out.end(), loose_.begin(), loose_.end());
    if (nodes_.empty()) return;
    // A box is out when its corner farthest along a plane's normal lies
    // outside; the slack keeps boxes that touch a plane within rounding.
    auto outside = [&](const Node& node) {
        for (int k = 0; k < planeCount; ++k) {
            const float* q = planes[k];
            // Picks the box corner farthest along the normal. For the plane x - 5 >= 0 and a box
            // from x = 1 to 4 that is x = 4, so d = -1 and the box is out.
            const float x = q[0] >= 0.0f ? node.hi.x : node.lo.x;
            const float y = q[1] >= 0.0f ? node.hi.y : node.lo.y;
            const float z = q[2] >= 0.0f ? node.hi.z : node.lo.z;
            const float d = q[0] * x + q[1] * y + q[2] * z + q[3];
            const float scale = std::fabs(q[0] * x) + std::fabs(q[1] * y) + std::fabs(q[2] * z) +
                                std::fabs(q[3]);
            // Being outside one plane is enough to reject. A box outside the volume but not wholly
            // beyond any single plane is kept, which is one reason the result is a superset.
            if (d < -1e-4f * scale) return true;
        }
        return false;
    };
    uint32_t stack[kStackSize];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        if (outside(node)) continue;
        if (node.count) {
            out.insert(out.end(), order_.begin() + node.first,
                       order_.begin() + node.first + node.count);
            continue;
        }
        if (top + 2 > kStackSize) {
            // Deeper than the stack: every triangle below, unculled.
            CollectSubtree(node, out);
            continue;
        }
        stack[top++] = node.first + 1;
        stack[top++] = node.first;
    }
}

void TriangleRayIndex::CollectSubtree(const Node& node, std::vector<uint32_t>& out) const
{
    if (node.count) {
        out.insert(out.end(), order_.begin() + node.first, order_.begin() + node.first + node.count);
        return;
    }
    CollectSubtree(nodes_[node.first], out);
    CollectSubtree(nodes_[node.first + 1], out);
}

// The radius only decides which corners qualify; among those the smallest depth wins, not the
// smallest distance from the line. The comparison is strict, so a radius of 0 finds nothing. dir
// must have length 1, as LineDistance needs.
bool TriangleRayIndex::NearestCorner(const Vector3& origin, const Vector3& dir, float radius,
                                     int32_t& triangle, int& corner, float& depth) const
{
    Best best;
    auto test = [&](uint32_t t) {
        Vector3 p[3];
        if (!Corners(t, p[0], p[1], p[2])) return;
        for (int k = 0; k < 3; ++k)
            if (LineDistance(origin, dir, p[k]) < radius)
                best.Offer((p[k] - origin).Dot(dir), uint64_t(t) * 3 + uint64_t(k));
    };
    for (uint32_t t : loose_) test(t);
    if (!nodes_.empty()) {
        // A corner within the radius can lie in a box that the line itself misses, so each box is
        // grown by the radius on every side.
        const Vector3 grow(radius, radius, radius);
        uint32_t stack[kStackSize];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = nodes_[stack[--top]];
            // The whole line counts, also behind the origin, so depth can be negative.
            float t0 = -kInfinity, t1 = kInfinity;
            if (!ClipToBox(node.lo - grow, node.hi + grow, origin, dir, t0, t1)) continue;
            if (node.count) {
                for (uint32_t i = node.first; i < node.first + node.count; ++i) test(order_[i]);
                continue;
            }
            if (top + 2 > kStackSize) continue;
            stack[top++] = node.first + 1;
            stack[top++] = node.first;
        }
    }
    if (!best.found) return false;
    // Takes the key apart again: triangle 7, corner 2 was stored as 7 * 3 + 2 = 23, and 23 / 3 = 7
    // with remainder 2.
    triangle = int32_t(best.key / 3);
    corner = int(best.key % 3);
    depth = best.value;
    return true;
}

bool TriangleRayIndex::NearestEdge(const Vector3& origin, const Vector3& dir, int32_t& triangle,
                                   int& edge, float& s, float& depth) const
{
    Best best;
    float bestS = 0.0f, bestDepth = 0.0f;
    auto test = [&](uint32_t t) {
        Vector3 p[3];
        if (!Corners(t, p[0], p[1], p[2])) return;
        for (int k = 0; k < 3; ++k) {
            const Vector3& a = p[k];
            const Vector3& b = p[(k + 1) % 3];
            float ks = 0.0f;
            const float distance = SegmentLineDistance(origin, dir, a, b, ks);
            // Best ranks by distance from the line here, so the depth and s of the winning edge
            // are kept beside it and change only when an offer is taken.
            if (best.Offer(distance, uint64_t(t) * 3 + uint64_t(k))) {
                bestS = ks;
                bestDepth = (a + (b - a) * ks - origin).Dot(dir);
            }
        }
    };
    for (uint32_t t : loose_) test(t);
    // A node can hold nothing nearer than its bounding sphere allows.
    auto bound = [&](const Node& node) {
        const Vector3 centre = (node.lo + node.hi) * 0.5f;
        // Half the box's diagonal is the radius of the sphere around it. With the centre 10 from
        // the line and a radius of 3, nothing inside is nearer than about 7; the factor just above
        // 1 allows for rounding.
        const float reach = (node.hi - node.lo).Length() * 0.5f;
        return std::max(0.0f, LineDistance(origin, dir, centre) - reach * 1.0001f);
    };
    if (!nodes_.empty()) {
        uint32_t stack[kStackSize];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = nodes_[stack[--top]];
            // Strictly greater, so a box that could only equal the best distance is still searched
            // for an earlier key.
            if (bound(node) > best.value) continue;
            if (node.count) {
                for (uint32_t i = node.first; i < node.first + node.count; ++i) test(order_[i]);
                continue;
            }
            if (top + 2 > kStackSize) continue;
            // The nearer child goes on top, so it narrows the bound first.
            const uint32_t left = node.first, right = node.first + 1;
            const bool leftFirst = bound(nodes_[left]) <= bound(nodes_[right]);
            stack[top++] = leftFirst ? right : left;
            stack[top++] = leftFirst ? left : right;
        }
    }
    if (!best.found) return false;
    triangle = int32_t(best.key / 3);
    edge = int(best.key % 3);
    s = bestS;
    depth = bestDepth;
    return true;
}

} // namespace Sartorine
