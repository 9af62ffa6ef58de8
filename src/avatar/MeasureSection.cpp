// Measure: the mesh cut by a plane, the chain of its pieces, and the points
// a taut tape or a hull keeps of a path.
#include "avatar/Measure.h"

#include "core/Matrix3.h"
#include "core/Mesh.h"
#include "core/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

constexpr float kJoin = 0.5f;      // mm within which chain ends meet
constexpr float kFarAway = 3.4028235e38f;
// A little over 1/kJoin: ends within kJoin of a point lie at most one cell
// away from its cell, whatever the rounding of their difference.
constexpr float kCellsPerMm = 1.99f;

// Flat coordinates in the plane across an axis: the rotation that turns the axis onto the vertical
// supplies them, and its rows 0 and 2 give the two coordinates while the part along the axis drops
// out. The axis must have unit length, since its dot product goes straight into acos.
struct Plane2D {
    Vector3 row0, row2;
    explicit Plane2D(const Vector3& axis)
    {
        const Vector3 up(0.0f, 1.0f, 0.0f);
        const Vector3 c = axis.Cross(up);
        const float cLength = c.Length();
        // A vertical axis has no cross product with up to turn about, and dividing by its length
        // would fail; x and z already are the plane's coordinates.
        if (cLength == 0.0f) {
            row0 = Vector3(1.0f, 0.0f, 0.0f);
            row2 = Vector3(0.0f, 0.0f, 1.0f);
            return;
        }
        const float angle = std::acos(axis.Dot(up));
        const float s = std::sin(angle * 0.5f) / cLength;
        const Matrix3 r = Quaternion(c.x * s, c.y * s, c.z * s, std::cos(angle * 0.5f)).ToMatrix3();
        row0 = Vector3(r(0, 0), r(0, 1), r(0, 2));
        row2 = Vector3(r(2, 0), r(2, 1), r(2, 2));
    }
    void Project(const Vector3& v, float& x, float& y) const
    {
        x = row0.Dot(v);
        y = row2.Dot(v);
    }
};

struct P2 {
    float x = 0.0f, y = 0.0f;
};
P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
// Positive when v turns counterclockwise from u: (1, 0) with (0, 1) gives 1. Both selections below
// rest on this sign.
float Cross2(P2 u, P2 v) { return u.x * v.y - u.y * v.x; }

// The cell of a coordinate, held within 2^40 cells (and a NaN at the
// lowest) so that the conversion is defined for any float: cells wrap in
// the key anyway, and the chain checks the distance of what a cell holds.
int64_t MeasureCell(float v)
{
    constexpr float kFarthest = float(int64_t(1) << 40);
    // One cell is about 0.503 mm wide, just over kJoin, so two coordinates 0.5 mm apart differ by
    // 0.995 cells and land in the same or neighbouring cells.
    float c = std::floor(v * kCellsPerMm);
    if (!(c > -kFarthest)) c = -kFarthest;
    if (c > kFarthest) c = kFarthest;
    return int64_t(c);
}

// Packs three cell numbers of 21 bits each into one key. The offset of 2^20 makes negative cells
// positive, so cell -1 becomes 1048575. Cells a multiple of 2^21 apart share a key, which costs
// the chain a distance test but cannot join them.
uint64_t CellKey(const Vector3& p)
{
    const auto axis = [](float v) { return uint64_t(MeasureCell(v) + (int64_t(1) << 20)) & 0x1FFFFF; };
    return axis(p.x) << 42 | axis(p.y) << 21 | axis(p.z);
}

// Records where on triangle t the end lies; the caller sets the position itself.
void SetEnd(MeasurePoint& end, uint32_t t, const uint32_t* corners, float w0, float w1, float w2,
            const Vector3& normal)
{
    end.normal = normal;
    SurfacePoint& sp = end.surfacePoint;
    SetSurfaceTriangle(sp, t);
    sp.hostCorners[0] = corners[0];
    sp.hostCorners[1] = corners[1];
    sp.hostCorners[2] = corners[2];
    sp.weights[0] = w0;
    sp.weights[1] = w1;
    sp.weights[2] = w2;
}

} // namespace

// Cuts every triangle with the plane through p across n and lists the pieces as consecutive pairs
// of ends, 2k and 2k+1, in triangle order. The pieces are not yet joined; ChainSegments relies on
// the pairing.
void Measure::SectionMesh(const Mesh* mesh, const Vector3& firstPosition, const SurfacePoint& first,
                          const Vector3& secondPosition, const SurfacePoint& second,
                          const Vector3& n, const Vector3& p, MeasurePointList& out)
{
    out.points.clear();
    if (!mesh) return;
    const float d = -n.Dot(p);
    const Vector3* P = mesh->positions.data();
    const uint32_t vertices = uint32_t(std::min<size_t>(mesh->vertexCount, mesh->positions.size()));
    vertexDistances.resize(vertices);
    // Distances are worked out once per vertex, so all triangles round a vertex agree on its side
    // of the plane and on whether it is exactly on it.
    for (uint32_t v = 0; v < vertices; ++v) vertexDistances[v] = n.Dot(P[v]) + d;
    const float* s = vertexDistances.data();
    const uint32_t firstTriangle = SurfaceTriangle(first);
    const uint32_t secondTriangle = SurfaceTriangle(second);

    MeasurePoint e0, e1;
    for (uint32_t t = 0; t < mesh->triangleCount; ++t) {
        const uint32_t* v = &mesh->indices[size_t(t) * 3];
        const uint32_t a = v[0], b = v[1], c = v[2];
        if (a >= vertices || b >= vertices || c >= vertices) continue;
        const float sA = s[a], sB = s[b], sC = s[c];
        const int zeros = (sA == 0.0f) + (sB == 0.0f) + (sC == 0.0f);
        float w0[3] = {0, 0, 0}, w1[3] = {0, 0, 0};
        // A triangle lying in the plane has no single cut line. A neighbour that leaves the plane
        // supplies the shared edge through the case below.
        if (zeros == 3) continue;
        // The edge between the two corners on the plane is the piece. i is the first such corner
        // and j the last: with B and C on the plane, i is 1 and j is 2.
        if (zeros == 2) {
            const int i = sA == 0.0f ? 0 : 1;
            const int j = sC == 0.0f ? 2 : 1;
            w0[i] = 1.0f;
            w1[j] = 1.0f;
            e0.position = P[v[i]];
            e1.position = P[v[j]];
        } else if (zeros == 1) {
            const int i = sA == 0.0f ? 0 : (sB == 0.0f ? 1 : 2);
            w0[i] = w1[i] = 1.0f;
            e0.position = e1.position = P[v[i]];
        } else {
            float u = 0.0f;
            // With no corner on the plane, the plane crosses two edges or none. Distances 2, -1,
            // -3 cross AB and AC; AB is met at u = 2/3, giving the weights 1/3, 2/3, 0. If AB is
            // crossed and AC is not, the other crossing is on BC.
            const bool ab = sA * sB <= 0.0f, ac = sA * sC <= 0.0f;
            if (!ab && !ac) continue;
            if (ab) {
                IntersectEdgeWithPlane(n, d, P[a], P[b], e0.position, u);
                u = std::clamp(u, 0.0f, 1.0f);
                // The position is rebuilt from the clamped u so that it stays on the edge and
                // agrees with the weights stored for it.
                e0.position = P[a] * (1.0f - u) + P[b] * u;
                w0[0] = 1.0f - u, w0[1] = u;
                if (ac) {
                    if (!IntersectEdgeWithPlane(n, d, P[a], P[c], e1.position, u)) continue;
                    w1[0] = 1.0f - u, w1[2] = u;
                } else {
                    if (!IntersectEdgeWithPlane(n, d, P[b], P[c], e1.position, u)) continue;
                    w1[1] = 1.0f - u, w1[2] = u;
                }
            } else {
                IntersectEdgeWithPlane(n, d, P[a], P[c], e0.position, u);
                u = std::clamp(u, 0.0f, 1.0f);
                e0.position = P[a] * (1.0f - u) + P[c] * u;
                w0[0] = 1.0f - u, w0[2] = u;
                if (!IntersectEdgeWithPlane(n, d, P[b], P[c], e1.position, u)) continue;
                w1[1] = 1.0f - u, w1[2] = u;
            }
        }
        // One normal serves the whole triangle, so both ends of a piece carry the same one until
        // the chain blends them at the joints.
        Vector3 normal = mesh->vertexNormals[a] + mesh->vertexNormals[b] + mesh->vertexNormals[c];
        NormalizeVec3(normal);
        SetEnd(e0, t, v, w0[0], w0[1], w0[2], normal);
        SetEnd(e1, t, v, w1[0], w1[1], w1[2], normal);
        out.points.push_back(e0);
        // The triangle holding a given point has its piece split there: e0, point, point, e1,
        // which is two pairs. That lets a chain start or end exactly at the point. When both
        // points share a triangle, it is split at the first.
        if (t == firstTriangle || t == secondTriangle) {
            MeasurePoint split;
            const bool atFirst = t == firstTriangle;
            split.position = atFirst ? firstPosition : secondPosition;
            split.normal = normal;
            split.surfacePoint = atFirst ? first : second;
            out.points.push_back(split);
            out.points.push_back(split);
        }
        out.points.push_back(e1);
    }
}

// Walks from start through pieces whose ends meet, always on to the nearest unused end, and writes
// one point per joint. Used pieces leave the list, so a second call from the same start can follow
// the other direction. If no end lies within kJoin of start, out stays empty and the list is
// untouched.
void Measure::ChainSegments(MeasurePointList& segments, MeasurePointList& out, const Vector3& start)
{
    out.points.clear();
    std::vector<MeasurePoint>& ends = segments.points;
    const uint32_t count = uint32_t(ends.size() / 2);
    if (count == 0) return;

    float best = kJoin;
    int found = -1, entry = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const float d0 = (ends[2 * k].position - start).Length();
        if (d0 < kJoin) {
            // The comparison is strict, so the earlier piece wins a tie. Of the pieces e0-point
            // and point-e1 made by a split, the first call takes the one listed first and heads
            // for e0, if e0 is further than kJoin away.
            if (best > d0) found = int(k), entry = 0, best = d0;
        } else {
            const float d1 = (ends[2 * k + 1].position - start).Length();
            if (d1 < kJoin && best > d1) found = int(k), entry = 1, best = d1;
        }
    }
    if (found < 0) return;

    segmentUsed.assign(count, 0);
    endCells.clear();
    for (uint32_t e = 0; e < 2 * count; ++e) endCells.push_back({CellKey(ends[e].position), e});
    // Sorting by key, then by end number, puts the ends of one cell side by side, so that
    // lower_bound with end 0 finds the start of the run.
    std::sort(endCells.begin(), endCells.end());

    const auto take = [&](uint32_t k, int enteredAt) {
        segmentUsed[k] = 1;
        // A piece entered at end 0 adds end 1 and the other way round; the entered end is not
        // added, since it coincides with the last point.
        out.points.push_back(ends[2 * k + uint32_t(1 - enteredAt)]);
    };
    out.points.push_back(ends[2 * uint32_t(found) + uint32_t(entry)]);
    take(uint32_t(found), entry);
    uint32_t left = count - 1;

    while (left > 0) {
        const Vector3 last = out.points.back().position;
        // The first nearest end in list order, as a scan of the whole list
        // would find it; only ends within kJoin can continue the chain.
        float nearest = kFarAway;
        uint32_t nearestEnd = UINT32_MAX;
        const int64_t cx = MeasureCell(last.x);
        const int64_t cy = MeasureCell(last.y);
        const int64_t cz = MeasureCell(last.z);
        // The last point's cell and its 26 neighbours cover everything within kJoin.
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    const auto axis = [](int64_t c) {
                        return uint64_t(c + (int64_t(1) << 20)) & 0x1FFFFF;
                    };
                    const uint64_t key = axis(cx + dx) << 42 | axis(cy + dy) << 21 | axis(cz + dz);
                    auto it = std::lower_bound(endCells.begin(), endCells.end(),
                                               std::pair<uint64_t, uint32_t>{key, 0});
                    for (; it != endCells.end() && it->first == key; ++it) {
                        const uint32_t e = it->second;
                        if (segmentUsed[e / 2]) continue;
                        const float dist = (ends[e].position - last).Length();
                        // Cells are not visited in list order, so equal distances are settled by
                        // the lower end number to keep the result the same as a full scan's.
                        if (dist < nearest || (dist == nearest && e < nearestEnd))
                            nearest = dist, nearestEnd = e;
                    }
                }
        if (nearestEnd == UINT32_MAX || nearest > kJoin) break;
        // The joint keeps the position of the piece that arrived, but its normal becomes the mean
        // direction of both pieces.
        Vector3& joined = out.points.back().normal;
        joined = joined + ends[nearestEnd].normal;
        NormalizeVec3(joined);
        take(nearestEnd / 2, int(nearestEnd & 1));
        --left;
    }

    // The segments left stay in their order for a chain the other way.
    uint32_t kept = 0;
    // kept never passes k, so the pieces can be moved down in place without overwriting one still
    // to be read.
    for (uint32_t k = 0; k < count; ++k)
        if (!segmentUsed[k]) {
            ends[2 * kept] = ends[2 * k];
            ends[2 * kept + 1] = ends[2 * k + 1];
            ++kept;
        }
    ends.resize(2 * size_t(kept));
}

// Fills out with ascending indices of the points a taut tape would touch, dropping those in
// hollows it would bridge. The first and last points always stay. Fewer than three points are all
// kept.
void Measure::SelectTapePoints(const MeasurePointList& path, const Vector3& axis,
                               std::vector<int>& out)
{
    const int n = int(path.points.size());
    out.resize(size_t(n));
    for (int i = 0; i < n; ++i) out[size_t(i)] = i;
    if (n < 3) return;
    const Plane2D plane(axis);
    const auto at = [&](int i) {
        P2 q;
        plane.Project(path.points[size_t(i)].position, q.x, q.y);
        return q;
    };
    const Vector3& n0 = path.points[0].normal;
    P2 m0;
    plane.Project(n0 - axis * n0.Dot(axis), m0.x, m0.y);
    // Finds which sign of the cross product means away from the body. For a path (0,0), (1,-1),
    // (2,0) whose first normal is (0,1), r is (0,1) and the product is 1, so outside is true.
    const P2 q0 = at(0), q1 = at(1);
    const P2 r{q0.x + m0.x, q0.y + m0.y};
    const bool outside = Cross2(q0 - r, q1 - r) >= 0.0f;

    for (int j = 1;; ++j) {
        const int k = j - 1;
        // Seen from the anchor, a point goes when some later point lies further out than the line
        // through it. In the same path (1,-1) against (2,0) gives 2 and is dropped; a bump at
        // (1,1) gives -2 and stays.
        for (int l = j; l < int(out.size());) {
            const P2 anchor = at(out[size_t(k)]);
            const P2 through = at(out[size_t(l)]) - anchor;
            bool removed = false;
            for (int m = l + 1; m < int(out.size()); ++m)
                if ((Cross2(through, at(out[size_t(m)]) - anchor) >= 0.0f) == outside) {
                    out.erase(out.begin() + l);
                    removed = true;
                    break;
                }
            // After a removal the next point has moved into slot l, so l advances only when
            // nothing was erased.
            if (!removed) ++l;
        }
        // The next anchor can drop a point only if at least two points follow it.
        if (!(j < int(out.size()) - 2)) break;
    }
}

// Fills out with the convex hull of the path seen along the axis, as a closed loop: the lowest
// point comes first and again last. Fewer than three points are returned as they are, without
// closing.
void Measure::SelectHullLoop(const MeasurePointList& path, const Vector3& axis,
                             std::vector<int>& out)
{
    const int n = int(path.points.size());
    out.clear();
    if (n < 3) {
        for (int i = 0; i < n; ++i) out.push_back(i);
        return;
    }
    const Plane2D plane(axis);
    const auto at = [&](int i) {
        P2 q;
        plane.Project(path.points[size_t(i)].position, q.x, q.y);
        return q;
    };
    int lowest = 0;
    float lowestY = kFarAway;
    for (int i = 0; i < n; ++i) {
        const float y = at(i).y;
        // The lowest point is surely on the hull, which is what the scan needs to start from; of
        // equally low ones the first in the path is taken.
        if (y < lowestY) lowestY = y, lowest = i;
    }
    const P2 qs = at(lowest);
    hullAngles.clear();
    for (int i = 0; i < n; ++i) {
        if (i == lowest) continue;
        const P2 q = at(i);
        float angle = std::atan2(q.y - qs.y, q.x - qs.x);
        if (angle < 0.0f) angle += 6.2831855f;
        hullAngles.push_back({angle, i});
    }
    // Ordered by angle. Of equal angles the farthest point stays (the first
    // entered of equally far ones): keeping a nearer one would cut the
    // corner the farther one makes.
    const auto farther = [&](int i, int j) {
        const P2 a = at(i) - qs, b = at(j) - qs;
        return a.x * a.x + a.y * a.y > b.x * b.x + b.y * b.y;
    };
    std::stable_sort(hullAngles.begin(), hullAngles.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return farther(a.second, b.second);
    });
    // unique keeps the first of each run of equal angles, which the sort has made the farthest.
    hullAngles.erase(std::unique(hullAngles.begin(), hullAngles.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     hullAngles.end());

    out.push_back(lowest);
    // Each new point first removes those that would make the hull turn inward. With (4,0) and
    // (3,1) kept and (4,4) arriving, the product is -4, so (3,1) goes and the edge runs straight
    // from (4,0) to (4,4).
    for (const auto& entry : hullAngles) {
        const int m = entry.second;
        while (out.size() >= 2) {
            const P2 a = at(out[out.size() - 2]);
            const P2 u = at(out.back()) - a, v = at(m) - a;
            // Within rounding of a straight line the point lies on the hull
            // edge and stays; a strict test drops hull corners whose
            // neighbours on one side are almost in line with them.
            const float slack = 1e-6f * (std::fabs(u.x * v.y) + std::fabs(u.y * v.x));
            if (Cross2(u, v) >= -slack) break;
            out.pop_back();
        }
        out.push_back(m);
    }
    out.push_back(lowest);
}

} // namespace Sartorine
