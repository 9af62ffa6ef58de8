// InteractiveMesh: the proximity search (near vertex-triangle and edge-edge
// pairs, edges through triangles) and the geometric tests it shares with the
// intersection re-check.
#include "cloth/solver/InteractiveMesh.h"

#include "cloth/solver/CollisionSearch.h"
#include "cloth/solver/MovingTriangle.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace Sartorine {

using CollisionSearch::BoxQuery;
using CollisionSearch::FirstAbove;
using CollisionSearch::ForEachGroupedOverlap;
using CollisionSearch::kCellsPerChunk;
using CollisionSearch::kGroupFloats;
using CollisionSearch::kQueriesPerChunk;
using CollisionSearch::LanesSharingNone;
using CollisionSearch::PackedBoxesOverlap;
using CollisionSearch::StoreGroupedBox;
using CollisionSearch::StoreGroupedNumbers;
using CollisionSearch::UnitOr;

// Finds where two segments come closest, but only when both points lie within the segments; it
// does not clamp to the ends, so a pair nearest at an end is refused. On success `separation` is
// the unit vector from the second segment to the first and `distance` its former length. The
// outputs are left alone on failure.
bool SegmentSegmentClosestPoints(const Vector3& p0, const Vector3& p1, const Vector3& q0,
                                 const Vector3& q1, float params[2], Vector3& separation,
                                 float& distance)
{
    Vector3 d1 = p1 - p0, d2 = q1 - q0;
    const float l1 = NormalizeVec3(d1);
    const float l2 = NormalizeVec3(d2);
    const float c = d1.Dot(d2);
    // Nearly parallel segments would make the divisor 1 - c * c almost zero, and segments shorter
    // than 0.1 give no dependable direction.
    if (std::fabs(c) > 0.99999f || l1 < 0.1f || l2 < 0.1f) return false;
    const Vector3 w = q0 - p0;
    const float a = w.Dot(d1);
    const float b = -w.Dot(d2);
    // With unit directions the closest points satisfy s - c * r = a and r - c * s = b; these two
    // lines are the solution. s and r are lengths along the segments, not fractions.
    const float s = (b * c + a) / (1.0f - c * c);
    const float r = (a * c + b) / (1.0f - c * c);
    // Written as a negated range, so that values that are not numbers are refused too.
    if (!(s >= 0.0f && s <= l1 && r >= 0.0f && r <= l2)) return false;
    separation = (p0 + d1 * s) - (q0 + d2 * r);
    distance = NormalizeVec3(separation);
    // Lengths become fractions from 0 to 1: s = 3 on a segment of length 12 gives 0.25.
    params[0] = s / l1;
    params[1] = r / l2;
    return true;
}

// Intersects the segment p to q with a triangle whose normal is n. The result packs three numbers:
// x and y are the weights of x1 and x2, the rest going to x0, and z is the place along the
// segment. It is written on success only.
bool SegmentTriangleIntersection(const Vector3& x0, const Vector3& x1, const Vector3& x2,
                                 const Vector3& n, const Vector3& p, const Vector3& q,
                                 Vector3& result)
{
    const float a = n.Dot(p - x0), b = n.Dot(q - x0);
    // Both ends strictly on one side of the plane cannot cross it. A difference under 1e-6 means
    // the segment runs along the plane, where the division below would blow up.
    if ((a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f) || std::fabs(b - a) < 1e-6f)
        return false;
    // The signed distances give the place: a = 2 and b = -6 give t = 0.25. An end lying on the
    // plane gives t of 0 or 1 and is refused by the next test, so touching with an end is no
    // crossing.
    const float t = -a / (b - a);
    if (std::fabs(t) < 1e-5f || std::fabs(t - 1.0f) < 1e-5f) return false;
    Vector3 g1 = x1 - x0, g2 = x2 - x0;
    const float l1 = g1.Length(), l2 = g2.Length();
    if (l1 < 0.1f || l2 < 0.1f) return false;
    g1 /= l1;
    g2 /= l2;
    // The in-plane position is solved along the two edges as unit vectors, with h as the
    // determinant. It nears zero when the edges are almost in line, and such a sliver is refused.
    const float k = g1.Dot(g2);
    const float h = 1.0f - k * k;
    if (std::fabs(h) < 1e-4f) return false;
    const Vector3 y = p + (q - p) * t - x0;
    const float r1 = g1.Dot(y), r2 = g2.Dot(y);
    // The division by the edge length turns a distance into a weight: at a right angle k is 0, so
    // r1 = 1 on an edge of length 4 gives u = 0.25.
    const float u = (r1 - r2 * k) / h / l1;
    if (!(u >= 0.0f)) return false;
    const float v = (r2 - r1 * k) / h / l2;
    if (!(v >= 0.0f && u + v <= 1.0f)) return false;
    result = Vector3(u, v, t);
    return true;
}

// Tells whether `direction`, pointing from this edge to the other one, leaves the surface instead
// of running into it. It fails for a triangle beside the edge when the direction leans to that
// triangle's side and lies within 30 degrees of its plane. With a normal component of 0.3 on that
// side the pair is refused, with 0.7 it passes. An edge without triangles passes.
bool InteractiveMesh::EdgeNormalConeTest(uint32_t edge, const Vector3& direction) const
{
    const InteractiveEdge& e = edgeRecords[edge];
    const Vector3 origin = positions[e.vertex0];
    const Vector3 d = UnitOr(positions[e.vertex1] - origin);
    for (uint32_t k : e.adjacentTriangles) {
        const uint32_t* c = &indices[3 * size_t(k)];
        // The corner that is not on the edge. The first corner is the fallback, so that apex names
        // a vertex even when the triangle has no third one.
        uint32_t apex = c[0];
        for (int j = 0; j < 3; ++j)
            if (c[j] != e.vertex0 && c[j] != e.vertex1) apex = c[j];
        const Vector3 y = positions[apex] - origin;
        // Taking off the part along the edge leaves the direction in the triangle square to the
        // edge, pointing to the apex.
        const Vector3 across = UnitOr(y - d * y.Dot(d));
        if (across.Dot(direction) > 0.0f && std::fabs(faceNormals[k].Dot(direction)) < 0.5f)
            return false;
    }
    return true;
}

// Tests edge e of one mesh against triangle g of the other and fills the record when they cross.
// The face normals of both meshes have to match the positions, as they stand in for the planes.
// TestCrossingAcross does the same in two steps with flat copies.
bool InteractiveMesh::CrossingRecord(const InteractiveMesh& edgeMesh, uint32_t e,
                                     const InteractiveMesh& triangleMesh, uint32_t g,
                                     bool checkPlane, TriangleEdgeIntersection& record)
{
    const InteractiveEdge& edge = edgeMesh.edgeRecords[e];
    const uint32_t* c = &triangleMesh.indices[3 * size_t(g)];
    const Vector3& ng = triangleMesh.faceNormals[g];
    const Vector3 p = edgeMesh.positions[edge.vertex0], q = edgeMesh.positions[edge.vertex1];
    Vector3 hit;
    if (!SegmentTriangleIntersection(triangleMesh.positions[c[0]], triangleMesh.positions[c[1]],
                                     triangleMesh.positions[c[2]], ng, p, q, hit))
        return false;
    return CrossingRecordOfHit(edgeMesh, e, ng, p, q, hit, checkPlane, record);
}

// Turns a hit from SegmentTriangleIntersection into a record: the weights on the triangle, the
// place on the edge, and a direction with a weight from the triangles beside the edge. Nothing is
// written when it returns false.
bool InteractiveMesh::CrossingRecordOfHit(const InteractiveMesh& edgeMesh, uint32_t e,
                                          const Vector3& ng, const Vector3& p, const Vector3& q,
                                          const Vector3& hit, bool checkPlane,
                                          TriangleEdgeIntersection& record)
{
    const InteractiveEdge& edge = edgeMesh.edgeRecords[e];
    const float t = hit.z;
    const Vector3 x = p + (q - p) * t;
    Vector3 d = q - p;
    const float length = NormalizeVec3(d);
    const float dn = d.Dot(ng);
    // dn is a divisor in the loop below and nears zero for an edge almost parallel to the
    // triangle. The caller chooses whether that is refused.
    if (checkPlane && std::fabs(dn) < 1e-6f) return false;
    if (edge.adjacentTriangles.empty()) return false;
    Vector3 sum;
    for (uint32_t k : edge.adjacentTriangles) {
        // The line along which the neighbouring triangle's plane cuts the crossed one. Its sign is
        // arbitrary, so it is turned to the side of the neighbour's apex below, and the cuts of
        // two neighbours can be added up.
        Vector3 cut = UnitOr(ng.Cross(edgeMesh.faceNormals[k]));
        const uint32_t* kc = &edgeMesh.indices[3 * size_t(k)];
        uint32_t apex = kc[0];
        for (int j = 0; j < 3; ++j)
            if (kc[j] != edge.vertex0 && kc[j] != edge.vertex1) apex = kc[j];
        const Vector3 y = edgeMesh.positions[apex] - x;
        const Vector3 across = y - d * y.Dot(d);
        if (across.Dot(cut) < 0.0f) cut = -cut;
        // The term along ng reverses the part of the cut that runs along the edge: dotted with d,
        // the result is -cut.Dot(d).
        sum += cut - ng * (2.0f * cut.Dot(d) / dn);
    }
    const float n = sum.Length();
    record.edge = e;
    record.weights[0] = 1.0f - hit.x - hit.y;
    record.weights[1] = hit.x;
    record.weights[2] = hit.y;
    record.edgeParameter = t;
    // Cuts that cancel out leave no direction. A fixed axis is given then, as the division by n
    // would not yield a usable vector.
    record.direction = n < 1e-5f ? Vector3(1.0f, 0.0f, 0.0f) : sum / n;
    // The factor rises from 0 towards 1 as the cuts agree: n = 2 gives 2 / 2.5 = 0.8, so an edge
    // of length 5 weighs 4. BuildIntersectionPaths replaces the weight of a record that gets onto
    // a path.
    record.weight = length * n / std::sqrt(n * n + 2.25f);
    record.visited = false;
    return true;
}

// A vertex is at distance zero from the triangles it is a corner of, so those are refused before
// the boxes are read.
inline bool InteractiveMesh::MayTouchVertexTriangle(uint32_t w, const uint32_t* c,
                                                    const Box& tb) const
{
    if (c[0] == w || c[1] == w || c[2] == w) return false;
    return PackedBoxesOverlap(&vertexBoxes_[w].lo.x, &tb.lo.x);
}

// Edges with a common end always touch there, so they are refused by their ends first. The ends
// come from the flat copy, not from the edge records.
inline bool InteractiveMesh::MayTouchEdgeEdge(uint32_t e, uint32_t f) const
{
    const uint32_t e0 = edgeEnds_[2 * size_t(e)], e1 = edgeEnds_[2 * size_t(e) + 1];
    const uint32_t f0 = edgeEnds_[2 * size_t(f)], f1 = edgeEnds_[2 * size_t(f) + 1];
    if (e0 == f0 || e0 == f1 || e1 == f0 || e1 == f1) return false;
    return PackedBoxesOverlap(&edgeBoxes_[e].lo.x, &edgeBoxes_[f].lo.x);
}

// As for near pairs, a shared corner rules the pair out. The listed neighbour tests have this
// settled at the build and go straight to CrossingBoxesMeet.
inline bool InteractiveMesh::MayCross(uint32_t e, uint32_t g, const uint32_t* c,
                                      const Box& tb) const
{
    const uint32_t e0 = edgeEnds_[2 * size_t(e)], e1 = edgeEnds_[2 * size_t(e) + 1];
    for (int j = 0; j < 3; ++j)
        if (c[j] == e0 || c[j] == e1) return false;
    return CrossingBoxesMeet(e, g, tb);
}

// Asks the boxes to overlap by at least s on each axis, a stricter test than plain overlap when s
// is positive. Half thicknesses of 0.1 and 0.1 give s = 0.12: a triangle box ending at 5 and an
// edge box starting at 4.9 are refused. Below a sum of 0.08 s turns negative, and a small gap is
// let through.
inline bool InteractiveMesh::CrossingBoxesMeet(uint32_t e, uint32_t g, const Box& tb) const
{
    const float s = edgeHalfThickness_[e] + triangleInfo_[g].halfThickness + 0.02f - 0.1f;
    const Box& eb = edgeBoxes_[e];
    for (int axis = 0; axis < 3; ++axis)
        if (eb.lo[axis] > tb.hi[axis] - s || tb.lo[axis] + s > eb.hi[axis]) return false;
    return true;
}

// Looks for the point of the triangle from which the vertex is reached along the interpolated
// vertex normals. The corners are moved by d times their normals, and the d at which the vertex
// lies in the moved triangle comes from a cubic. A hit within the reach a becomes a proximity
// filed under the vertex. It writes to `out` alone, so threads with their own buffers can run it
// side by side.
void InteractiveMesh::TestVertexTriangle(uint32_t w, uint32_t g, SearchBuffer& out) const
{
    const uint32_t* c = &indices[3 * size_t(g)];
    const float a = vertexHalfThickness_[w] + triangleInfo_[g].halfThickness + 0.04f;
    // The shift makes the whole search range positive. With a = 0.5 it is 2, and the search from 1
    // to 4a + 1 = 3 covers d from -1 to 1, that is, from -2a to 2a.
    const float shift = 2.0f * a + 1.0f;

    // Made for each test: there are fewer tests than triangles, and no
    // pass over all of them before the pair loop.
    float k[15];
    ProjectionCoefficients(positions[c[0]], positions[c[1]], positions[c[2]], vertexNormals[c[0]],
                           vertexNormals[c[1]], vertexNormals[c[2]], k);
    const Vector3 q = positions[w] - positions[c[0]];
    // k holds the parts that do not depend on the vertex in its first three places, then four
    // vectors to be dotted with q.
    const Vector3 e1m2(k[3], k[4], k[5]), e1e2(k[6], k[7], k[8]), m1m2(k[9], k[10], k[11]),
        m1e2(k[12], k[13], k[14]);
    const float c3 = k[0];
    const float c2 = q.Dot(m1m2) + k[1];
    const float c1 = q.Dot(e1m2 + m1e2) + k[2];
    // The constant term has no part of its own in k: it is zero when the vertex already lies in
    // the plane of the unmoved triangle.
    const float c0 = q.Dot(e1e2);
    // The cubic in s = d + D, so that the search runs over positive values.
    const double D = shift;
    // Putting s - D in place of d gives these four coefficients. For the plain square d * d with D
    // = 2 they become 1, -4 and 4, which is (s - 2) squared. Double precision is used since the
    // terms with powers of D largely cancel.
    const double s3 = c3;
    const double s2 = double(c2) - 3.0 * D * c3;
    const double s1 = 3.0 * D * D * c3 - 2.0 * D * c2 + c1;
    const double s0 = double(c0) - D * c1 + D * D * c2 - D * D * D * c3;

    MovingTriangle moving;
    moving.SetCoefficients(float(s3), float(s2), float(s1), float(s0));
    moving.tolerance = 0.1;
    moving.x0 = positions[c[0]];
    moving.x1 = positions[c[1]];
    moving.x2 = positions[c[2]];
    moving.p = positions[w];
    moving.dx0 = vertexNormals[c[0]];
    moving.dx1 = vertexNormals[c[1]];
    moving.dx2 = vertexNormals[c[2]];
    Vector3 found;
    // D is handed over as well, and the third number found is read below as d, without the shift.
    if (!moving.FindContact(1.0, 4.0 * double(a) + 1.0, D, found)) return;
    const float u = found.x, v = found.y, d = found.z;
    // The interpolated normal is usually shorter than 1, so d is not yet a distance: a length of
    // 0.8 and d = 0.5 make 0.4. This is why d is searched up to 2a and the product then held
    // against a.
    Vector3 n = moving.dx0 * (1.0f - u - v) + moving.dx1 * u + moving.dx2 * v;
    const float length = NormalizeVec3(n);
    const float signedDistance = length * d;
    if (std::fabs(signedDistance) > a) return;
    // The stored normal points from the triangle to the vertex, whichever side the vertex is on,
    // and the stored distance is never negative.
    if (signedDistance < 0.0f) n = -n;
    VertexTriangleProximity record;
    record.triangle = g;
    record.weights[0] = 1.0f - u - v;
    record.weights[1] = u;
    record.weights[2] = v;
    record.distance = std::fabs(signedDistance);
    record.normal = n;
    out.vertexProximities.emplace_back(w, record);
}

// Edge f takes the first place in the closest-point call, so the record is filed under f and names
// e, params[0] belongs to f, and the normal points from e to f. A pair is filed once, not under
// both edges.
void InteractiveMesh::TestEdgeEdge(const InteractiveMesh& other, uint32_t e, uint32_t f,
                                   SearchBuffer& out) const
{
    const uint32_t e0 = edgeEnds_[2 * size_t(e)], e1 = edgeEnds_[2 * size_t(e) + 1];
    const uint32_t f0 = edgeEnds_[2 * size_t(f)], f1 = edgeEnds_[2 * size_t(f) + 1];
    float params[2];
    Vector3 separation;
    float distance = 0.0f;
    if (!SegmentSegmentClosestPoints(other.positions[f0], other.positions[f1], positions[e0],
                                     positions[e1], params, separation, distance))
        return;
    // The distance first: the cone tests cost more and rarely decide.
    if (distance > edgeHalfThickness_[f] + edgeHalfThickness_[e] + 0.04f) return;
    // The direction has to point away from the edge being tested. The separation runs from e to f,
    // so f gets it reversed and e as it is.
    if (!EdgeNormalConeTest(f, -separation) || !EdgeNormalConeTest(e, separation)) return;
    EdgeEdgeProximity record;
    record.otherEdge = e;
    record.edgeParameter = params[0];
    record.otherParameter = params[1];
    record.normal = separation;
    record.distance = distance;
    out.edgeProximities.emplace_back(f, record);
}

inline void InteractiveMesh::TestCrossing(uint32_t e, uint32_t g, SearchBuffer& out) const
{
    // The side test the crossing starts with, on the flat edge ends: most
    // candidates lie on one side of the plane and need no more. Inline in
    // the pair loop: a call per candidate cost more than the test.
    const Vector3& n = faceNormals[g];
    const Vector3& x0 = positions[indices[3 * size_t(g)]];
    const Vector3 p = positions[edgeEnds_[2 * size_t(e)]];
    const Vector3 q = positions[edgeEnds_[2 * size_t(e) + 1]];
    const float a = n.Dot(p - x0);
    const float b = n.Dot(q - x0);
    // The same rule as at the start of SegmentTriangleIntersection, so a pair turned away here
    // would have been refused there as well. The two have to stay alike.
    if ((a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f) || std::fabs(b - a) < 1e-6f) return;
    TestCrossingAcross(e, g, p, q, out);
}

void InteractiveMesh::TestCrossingAcross(uint32_t e, uint32_t g, const Vector3& p,
                                         const Vector3& q, SearchBuffer& out) const
{
    // CrossingRecord's, the edge's record read only for a hit: most edges
    // across the plane pass beside the triangle, and the record is far
    // from the flat copies the search reads.
    const Vector3& n = faceNormals[g];
    const uint32_t* c = &indices[3 * size_t(g)];
    Vector3 hit;
    if (!SegmentTriangleIntersection(positions[c[0]], positions[c[1]], positions[c[2]], n, p, q,
                                     hit))
        return;
    TriangleEdgeIntersection record;
    // The plane check is on here. The crossing is filed under the triangle, and the edge is named
    // in the record.
    if (CrossingRecordOfHit(*this, e, n, p, q, hit, true, record))
        out.intersections.emplace_back(g, record);
}

// Lists, for each triangle, the higher-numbered triangles that share a corner with it, and for
// each such pair the tests left after dropping those between items with a common vertex. The lists
// depend on indices and ownership and not on positions, so they serve many searches and have to be
// built again when the connectivity changes.
void InteractiveMesh::BuildNeighbourPairs()
{
    const size_t n = std::min(triangleRecords.size(), indices.size() / 3);
    // (corner, triangle) sorted: the triangles at each corner, ascending;
    // sorted rather than counted, as a corner may name no vertex.
    std::vector<std::pair<uint32_t, uint32_t>> at(3 * n);
    for (size_t i = 0; i < 3 * n; ++i) at[i] = {indices[i], uint32_t(i / 3)};
    std::sort(at.begin(), at.end());
    // Compares the corner alone, so the range holds all triangles at v whatever their number; the
    // 0 in the key plays no part.
    const auto around = [&at](uint32_t v) {
        return std::equal_range(at.begin(), at.end(), std::make_pair(v, 0u),
                                [](const auto& x, const auto& y) { return x.first < y.first; });
    };

    // Two levels of offsets: neighbourBegin_ runs over the triangles, neighbourTestBegin_ over the
    // neighbours listed. Each starts with 0 and gets an end appended per entry, so the range of
    // entry i runs from its own value to the next.
    neighbourBegin_.assign(1, 0);
    neighbourTriangles_.clear();
    neighbourTestBegin_.assign(1, 0);
    neighbourTests_.clear();
    // Items past the packed range list no pairs: the grid walk meets them all.
    const uint32_t most = uint32_t(1) << kNeighbourItemBits;
    // The array is sorted by corner, so its last entry has the highest index. Numbers past the
    // range would run into the bits of the kind.
    if (n >= most || vertexCount >= most || edgeRecords.size() >= most ||
        (!at.empty() && at.back().first >= most)) {
        // Equal offsets give each triangle an empty range, so the search reads no neighbours and
        // needs no special case.
        neighbourBegin_.assign(triangleRecords.size() + 1, 0);
        return;
    }
    // The kind sits above the item's bits: 0 is a vertex near a triangle, 1 two near edges, 2 an
    // edge through a triangle. SearchCandidatePairs takes it apart with the same shift.
    const auto test = [this](uint32_t kind, uint32_t a, uint32_t b) {
        neighbourTests_.push_back({(kind << kNeighbourItemBits) | a, b});
    };
    std::vector<uint32_t> near;
    const auto ends = [this](uint32_t e) {
        return std::make_pair(edgeRecords[e].vertex0, edgeRecords[e].vertex1);
    };
    const auto corner = [](const uint32_t* c, uint32_t v) {
        return c[0] == v || c[1] == v || c[2] == v;
    };
    for (uint32_t h = 0; h < uint32_t(n); ++h) {
        const uint32_t* ch = &indices[3 * size_t(h)];
        near.clear();
        // Taking higher numbers only lists a pair once, under its lower triangle.
        for (int j = 0; j < 3; ++j) {
            const auto [first, last] = around(ch[j]);
            for (auto it = first; it != last; ++it)
                if (it->second > h) near.push_back(it->second);
        }
        // A triangle sharing an edge with h comes in from two corners. Sorting brings the copies
        // together for removal and leaves the neighbours ascending, which lets the search stop at
        // the first one past its range.
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        const InteractiveTriangle& rh = triangleRecords[h];
        for (uint32_t g : near) {
            const uint32_t* cg = &indices[3 * size_t(g)];
            const InteractiveTriangle& rg = triangleRecords[g];
            // In the order of the pair loop's tests.
            for (int j = 0; j < 3; ++j)
                if (rh.ownsVertex[j] && !corner(cg, ch[j])) test(0, ch[j], g);
            // The ownership flags pick which of the triangles around a vertex or edge speaks for
            // it, so that the item is not tested again from the others.
            for (int j = 0; j < 3; ++j)
                if (rg.ownsVertex[j] && !corner(ch, cg[j])) test(0, cg[j], h);
            for (int j = 0; j < 3; ++j) {
                if (!rh.ownsEdge[j]) continue;
                const auto [e0, e1] = ends(rh.edges[j]);
                for (int i = 0; i < 3; ++i) {
                    if (!rg.ownsEdge[i]) continue;
                    const auto [f0, f1] = ends(rg.edges[i]);
                    if (e0 != f0 && e0 != f1 && e1 != f0 && e1 != f1)
                        test(1, rh.edges[j], rg.edges[i]);
                }
            }
            for (int j = 0; j < 3; ++j) {
                if (!rh.ownsEdge[j]) continue;
                const auto [e0, e1] = ends(rh.edges[j]);
                // The edge must have neither end among the triangle's corners. That is the test of
                // MayCross, made here once for all searches.
                if (!corner(cg, e0) && !corner(cg, e1)) test(2, rh.edges[j], g);
            }
            for (int j = 0; j < 3; ++j) {
                if (!rg.ownsEdge[j]) continue;
                const auto [e0, e1] = ends(rg.edges[j]);
                if (!corner(ch, e0) && !corner(ch, e1)) test(2, rg.edges[j], h);
            }
            // Listed even when no tests are left: the search still has to know the pair, so as to
            // stamp it and keep the grid walk off it.
            neighbourTriangles_.push_back(g);
            neighbourTestBegin_.push_back(uint32_t(neighbourTests_.size()));
        }
        neighbourBegin_.push_back(uint32_t(neighbourTriangles_.size()));
    }
    // Triangles without corners in the index array have no neighbours.
    neighbourBegin_.resize(triangleRecords.size() + 1, neighbourBegin_.back());
    // Kept until the next build: no room beyond the lists.
    neighbourTriangles_.shrink_to_fit();
    neighbourTestBegin_.shrink_to_fit();
    neighbourTests_.shrink_to_fit();
}

// A search from scratch over the grid as it stands. The triangles have to be filed before the
// call, or it does nothing.
void InteractiveMesh::FindCandidatePairs(InteractiveMesh* other, bool vertexTriangle,
                                         bool edgeEdge, bool triangleEdge)
{
    SearchCandidatePairs(other, vertexTriangle, edgeEdge, triangleEdge, PairWalk::Fresh);
}

// Searches like FindCandidatePairs, but also keeps the pairs whose boxes meet after growing by
// `margin`. FindKeptCandidatePairs can then search again without the grid until a triangle leaves
// its grown box. This method fills the grid itself.
void InteractiveMesh::FindCandidatePairsKeeping(float margin, float extent, bool vertexTriangle,
                                                bool edgeEdge, bool triangleEdge)
{
    // Cleared first, so that an early return leaves no older pairs that could pass for current
    // ones.
    keptPairsValid_ = false;
    if (triangleGrid.CellCount() == 0) return;
    // The kept boxes need the flat copies the static box update leaves.
    const int64_t nt = std::min<int64_t>(triangleCount, int64_t(triangleRecords.size()));
    // A margin that is zero, negative or not finite gives nothing worth keeping. The search then
    // runs in the ordinary way, with its own cell size.
    const bool keeps = triangleFlat_ == Flat::Static && margin > 0.0f && std::isfinite(margin) &&
                       triangleBoxes_.size() >= size_t(nt);
    if (!keeps) {
        triangleGrid.cellSize = 3.0f * extent;
        FillTriangleGrid();
        FindCandidatePairs(this, vertexTriangle, edgeEdge, triangleEdge);
        return;
    }
    if (keptBoxes_.size() < size_t(nt)) keptBoxes_.resize(size_t(nt));
    const Vector3 grow(margin, margin, margin);
    // These boxes are also the yardstick for later: with a margin of 0.5, a box from 1 to 2 is
    // kept as 0.5 to 2.5 and may move anywhere within it.
    for (int64_t t = 0; t < nt; ++t)
        keptBoxes_[size_t(t)] = Box{triangleBoxes_[size_t(t)].lo - grow,
                                    triangleBoxes_[size_t(t)].hi + grow};
    // The grid files the grown boxes, so two triangles whose grown boxes
    // meet share a cell; in cells of twice their mean extent a cell holds
    // about as many entries as a search's (which the grid has room for).
    keptBoxes_.swap(triangleBoxes_);
    // Growing adds the margin on both sides, hence twice. An extent of 2 and a margin of 0.5 give
    // cells of 6, the same as 3 * 2 in the ordinary search.
    triangleGrid.cellSize = 2.0f * (extent + 2.0f * margin);
    FillTriangleGrid();
    // Swapped back before the search, which tests the true boxes and reads the grown ones from
    // keptBoxes_.
    keptBoxes_.swap(triangleBoxes_);
    SearchCandidatePairs(this, vertexTriangle, edgeEdge, triangleEdge, PairWalk::Keep);
}

// Tells whether the kept pairs still cover all that can touch. If each box is still within its
// grown box, two boxes that overlap now had grown boxes that overlapped at the keeping, so the
// pair is in the list. One box outside is enough to refuse the whole list.
bool InteractiveMesh::KeptCandidatePairsHold() const
{
    if (!keptPairsValid_ || triangleFlat_ != Flat::Static) return false;
    const uint32_t nt = std::min<uint32_t>(triangleCount, uint32_t(triangleRecords.size()));
    // The counts and the neighbour setting decided which pairs were kept and how they were split
    // into blocks, so a change in one of them makes the list unusable.
    if (nt != keptTriangles_ || uint32_t(std::max(clothTriangleCount, 0)) != keptClothTriangles_ ||
        keptWithNeighbours_ != listsNeighbourPairs ||
        keptBoxes_.size() < nt || triangleBoxes_.size() < nt)
        return false;
    // Written so that a box that is not a number does not hold.
    for (uint32_t t = 0; t < nt; ++t) {
        const Box& now = triangleBoxes_[t];
        const Box& grown = keptBoxes_[t];
        if (!(now.lo.x >= grown.lo.x && now.lo.y >= grown.lo.y && now.lo.z >= grown.lo.z &&
              now.hi.x <= grown.hi.x && now.hi.y <= grown.hi.y && now.hi.z <= grown.hi.z))
            return false;
    }
    return true;
}

// Does nothing when the kept pairs no longer hold, and leaves the old results in place. A caller
// who needs to know asks KeptCandidatePairsHold first and searches anew if it says no.
void InteractiveMesh::FindKeptCandidatePairs(bool vertexTriangle, bool edgeEdge,
                                             bool triangleEdge)
{
    if (!KeptCandidatePairsHold()) return;
    ++keptPairSearches;
    SearchCandidatePairs(this, vertexTriangle, edgeEdge, triangleEdge, PairWalk::Kept);
}

// The search behind the three entry points. Threads take blocks of triangles, then blocks of
// cells, and put what they find in buffers of their own; a block notes its thread and the stretch
// it filled. Afterwards one thread gathers the stretches into the records' lists, sorts them, and
// derives the paths and regions. `walk` chooses between the grid alone, the grid while keeping
// pairs, and the pairs kept before.
void InteractiveMesh::SearchCandidatePairs(InteractiveMesh* other, bool vertexTriangle,
                                           bool edgeEdge, bool triangleEdge, PairWalk walk)
{
    // The walk over kept pairs does not read the grid, so it alone may run without triangles filed
    // there. An early return leaves the former lists untouched.
    if (walk != PairWalk::Kept && !triangleGrid.Holds(Voxel::TriangleItems)) return;
    if (!vertexTriangle && !edgeEdge && !triangleEdge) return;
    if (!other) other = this;
    const int threads = SearchThreadCount();

    const int64_t nv = std::min<int64_t>(vertexCount, int64_t(vertexRecords.size()));
    const int64_t ne = std::min<int64_t>(edgeCount, int64_t(edgeRecords.size()));
    const int64_t nt = std::min<int64_t>(triangleCount, int64_t(triangleRecords.size()));
    // Rounded up, so that a last block that is not full still counts: ten triangles in blocks of
    // four would make three.
    const int64_t chunks = (nt + kQueriesPerChunk - 1) / kQueriesPerChunk;
    // A fresh search walks the grid cell by cell, in blocks after the
    // query items' (which then only run the listed pairs that share a
    // corner).
    const bool byCell = walk == PairWalk::Fresh;
    const int64_t cells = byCell ? int64_t(triangleGrid.CellCount()) : 0;
    const int64_t cellChunks = (cells + kCellsPerChunk - 1) / kCellsPerChunk;
    const int64_t blocks = chunks + cellChunks;
    // The array grows and does not shrink, so later loops go by `blocks` and not by its size.
    if (searchChunks_.size() < size_t(blocks)) searchChunks_.resize(size_t(blocks));
    // The cloth's triangles have the lowest numbers. A pair is searched when at least one of the
    // two is below this limit.
    const uint32_t clothTriangles = static_cast<uint32_t>(std::max(clothTriangleCount, 0));
    // The static box updates leave the copies the pair loop reads; they are
    // gathered here only when an update of a kind left none.
    const bool gatherVertices = vertexFlat_ != Flat::Static;
    const bool gatherEdges = edgeFlat_ != Flat::Static;
    const bool gatherTriangles = triangleFlat_ != Flat::Static;
    if (walk == PairWalk::Keep && keptPairs_.size() < size_t(threads))
        keptPairs_.resize(size_t(threads));
    const bool listed = listsNeighbourPairs;
    // Built before the threads start, as they all read the lists without a lock.
    if (listed && !NeighbourPairsBuilt()) BuildNeighbourPairs();

#pragma omp parallel num_threads(threads)
    {
        const int thread = omp_get_thread_num();
        SearchBuffer& buffer = searchBuffers_[thread];
        buffer.Clear();
        std::vector<uint32_t>* kept =
            walk == PairWalk::Keep ? &keptPairs_[size_t(thread)] : nullptr;
        if (kept) kept->clear();
        // stamps[g] holds the last triangle h that met g. As an h is handled by one thread in one
        // go, a stamp array per thread is enough.
        uint32_t* stamps = ClearedStamps(thread, triangleCount);
        if (gatherVertices) {
#pragma omp for schedule(static) nowait
            for (int64_t i = 0; i < nv; ++i) {
                GatherVertexBoxes(i, i + 1);
                vertexHalfThickness_[i] = vertexRecords[i].halfThickness;
            }
        }
        if (gatherEdges) {
#pragma omp for schedule(static) nowait
            for (int64_t i = 0; i < ne; ++i) {
                GatherEdgeBoxes(i, i + 1);
                edgeHalfThickness_[i] = edgeRecords[i].halfThickness;
            }
        }
        if (gatherTriangles) {
#pragma omp for schedule(static) nowait
            for (int64_t t = 0; t < nt; ++t) {
                GatherTriangleBoxes(t, t + 1);
                GatherTriangleInfo(t);
            }
        }
        // A gathered set-up is done before the pair loop reads it; without
        // one each thread starts on its blocks at once.
        if (gatherVertices || gatherEdges || gatherTriangles) {
#pragma omp barrier
        }
        // The tests of one pair, h below g.
        const auto pair = [&](uint32_t h, const Box& hb, uint32_t g, const Box& gb) {
            // The low three bits of `owns` stand for the triangle's vertices and the next three
            // for its edges, hence 1u and 8u: a value of 9 owns vertex 0 and edge 0.
            const TriangleInfo& ih = triangleInfo_[h];
            const TriangleInfo& ig = triangleInfo_[g];
            const uint32_t* ch = &indices[3 * size_t(h)];
            const uint32_t* cg = &indices[3 * size_t(g)];
            if (vertexTriangle) {
                for (int j = 0; j < 3; ++j)
                    if ((ih.owns & (1u << j)) && MayTouchVertexTriangle(ch[j], cg, gb))
                        TestVertexTriangle(ch[j], g, buffer);
                for (int j = 0; j < 3; ++j)
                    if ((ig.owns & (1u << j)) && MayTouchVertexTriangle(cg[j], ch, hb))
                        TestVertexTriangle(cg[j], h, buffer);
            }
            if (edgeEdge) {
                // The edges of h come first and those of g second, so TestEdgeEdge files the
                // record under the edge of g. The lists from BuildNeighbourPairs keep the same
                // order.
                for (int j = 0; j < 3; ++j) {
                    if (!(ih.owns & (8u << j))) continue;
                    for (int i = 0; i < 3; ++i)
                        if ((ig.owns & (8u << i)) && MayTouchEdgeEdge(ih.edges[j], ig.edges[i]))
                            TestEdgeEdge(*other, ih.edges[j], ig.edges[i], buffer);
                }
            }
            if (triangleEdge) {
                for (int j = 0; j < 3; ++j)
                    if ((ih.owns & (8u << j)) && MayCross(ih.edges[j], g, cg, gb))
                        TestCrossing(ih.edges[j], g, buffer);
                for (int j = 0; j < 3; ++j)
                    if ((ig.owns & (8u << j)) && MayCross(ig.edges[j], h, ch, hb))
                        TestCrossing(ig.edges[j], h, buffer);
            }
        };
        // The pairs of h that share a corner, whose tests were listed at the
        // build; stamped, so that the grid walk of h passes over them.
        const auto neighbours = [&](uint32_t h, const BoxQuery& query) {
            const uint32_t* t = neighbourTestBegin_.data();
            for (uint32_t k = neighbourBegin_[h], end = neighbourBegin_[h + 1]; k < end; ++k) {
                const uint32_t g = neighbourTriangles_[k];
                // The neighbours are ascending, so the ones after this are out of range too.
                if (g >= nt) break;
                // Stamped before the tests that may skip the pair; otherwise the grid walk would
                // take it up again.
                stamps[g] = h;
                if (t[k] == t[k + 1]) continue;
                if (h >= clothTriangles && g >= clothTriangles) continue;
                if (!query.Overlaps(&triangleBoxes_[g].lo.x)) continue;
                for (uint32_t i = t[k]; i < t[k + 1]; ++i) {
                    const NeighbourTest& test = neighbourTests_[i];
                    const uint32_t kind = test.kindAndA >> kNeighbourItemBits;
                    // The mask undoes the packing of BuildNeighbourPairs. Shared corners were
                    // ruled out there, so the boxes alone are compared below.
                    const uint32_t a = test.kindAndA & ((uint32_t(1) << kNeighbourItemBits) - 1);
                    if (kind == 0) {
                        if (vertexTriangle && PackedBoxesOverlap(&vertexBoxes_[a].lo.x,
                                                                 &triangleBoxes_[test.b].lo.x))
                            TestVertexTriangle(a, test.b, buffer);
                    } else if (kind == 1) {
                        if (edgeEdge &&
                            PackedBoxesOverlap(&edgeBoxes_[a].lo.x, &edgeBoxes_[test.b].lo.x))
                            TestEdgeEdge(*other, a, test.b, buffer);
                    } else if (triangleEdge &&
                               CrossingBoxesMeet(a, test.b, triangleBoxes_[test.b])) {
                        TestCrossing(a, test.b, buffer);
                    }
                }
            }
        };
#pragma omp for schedule(dynamic, 1)
        // The blocks are handed out as threads get free, so which thread has which block changes
        // from run to run. The begin and end values let the results be read back in block order
        // all the same.
        for (int64_t chunk = 0; chunk < chunks; ++chunk) {
            SearchChunk& block = searchChunks_[size_t(chunk)];
            block.thread = thread;
            block.begin[0] = buffer.vertexProximities.size();
            block.begin[1] = buffer.edgeProximities.size();
            block.begin[2] = buffer.intersections.size();
            const int64_t last = std::min(nt, (chunk + 1) * kQueriesPerChunk);
            if (walk == PairWalk::Kept) {
                // The pairs in the order kept; those whose boxes now overlap
                // are the pairs a walk of the grid would test.
                const std::vector<uint32_t>& list = keptPairs_[size_t(block.keptThread)];
                const uint32_t* k = list.data() + block.keptBegin;
                for (const uint32_t* e = list.data() + block.keptEnd; k != e; k += 2) {
                    const Box& hb = triangleBoxes_[k[0]];
                    const Box& gb = triangleBoxes_[k[1]];
                    if (BoxQuery(hb.lo, hb.hi).Overlaps(&gb.lo.x)) pair(k[0], hb, k[1], gb);
                }
            }
            if (kept) {
                block.keptThread = thread;
                block.keptBegin = kept->size();
            }
            for (int64_t hq = chunk * kQueriesPerChunk; hq < last; ++hq) {
                const uint32_t h = static_cast<uint32_t>(hq);
                const Box hb = triangleBoxes_[h];
                const BoxQuery query(hb.lo, hb.hi);
                // The listed pairs are run in all three walks. A fresh search is done with h after
                // that, as its other pairs come from the cells below; a kept one had them above.
                if (listed) neighbours(h, query);
                if (walk != PairWalk::Keep) continue;
                // The grid files the grown boxes; each pair once, even
                // when it shares several cells.
                const Box& grown = keptBoxes_[h];
                const BoxQuery grownQuery(grown.lo, grown.hi);
                triangleGrid.ForEachCell3D(
                    grown.lo, grown.hi, [&](const uint32_t* items, uint32_t count) {
                        // The items of a cell are ascending, so starting above h leaves each pair
                        // to its lower triangle.
                        const uint32_t* first = FirstAbove(items, count, h);
                        for (const uint32_t* it = first; it != items + count; ++it) {
                            const uint32_t g = *it;
                            if (g >= nt) break;
                            // Sharing a cell does not mean that the boxes meet, so the grown boxes
                            // are compared before the pair is kept.
                            if (!grownQuery.Overlaps(&keptBoxes_[g].lo.x)) continue;
                            if (h >= clothTriangles && g >= clothTriangles) continue;
                            if (stamps[g] == h) continue;
                            stamps[g] = h;
                            // Two entries per pair, lower triangle first, which is how the walk
                            // over kept pairs steps through them.
                            kept->push_back(h);
                            kept->push_back(g);
                            // Pairs whose true boxes are still apart are kept but not tested; they
                            // matter when the triangles have moved closer.
                            if (query.Overlaps(&triangleBoxes_[g].lo.x))
                                pair(h, hb, g, triangleBoxes_[g]);
                        }
                    });
            }
            block.end[0] = buffer.vertexProximities.size();
            block.end[1] = buffer.edgeProximities.size();
            block.end[2] = buffer.intersections.size();
            if (kept) block.keptEnd = kept->size();
        }
        // Cell by cell: each pair of a cell's items whose boxes meet, tested
        // in one cell only, the one holding the lowest corner of the pair's
        // shared cell range: the pairs the queries of every item's cells
        // meet, without hashing each item's cells again, and with the
        // cell's boxes read once into a row the pair tests run along.
        const Voxel& grid = triangleGrid;
        // The pairs that share a corner are listed (unless the mesh is past
        // the lists' range, which then lists none).
        const bool skipsNeighbours = listed && !neighbourTriangles_.empty();
        std::vector<uint32_t>& ids = buffer.cellItems;
        std::vector<float>& boxes = buffer.cellBoxes;
        std::vector<int32_t>& ranges = buffer.cellRanges;
        std::vector<uint32_t>& corners = buffer.cellCorners;
        // The packed fill's cell range of each item: the same as its box's
        // from CellCoordinate, without six divisions per row entry.
        const int32_t* packedRanges = grid.PackedItemCount() >= uint32_t(std::max<int64_t>(nt, 0))
                                          ? grid.PackedRanges()
                                          : nullptr;
        // The bucket a pair is tested in: the lowest corner of the shared
        // range, or, for boxes that are not numbers, whose ranges need not
        // meet, the lowest bucket both are filed in.
        const auto testedIn = [&grid](const int32_t* a, const int32_t* b) {
            // With cells 2 to 5 on an axis for one box and 4 to 7 for the other, the shared range
            // is 4 to 5 and the lowest cell 4. Both boxes are filed there, and both give the same
            // answer in whichever cell the pair is met.
            int32_t lo[3], hi[3];
            bool meet = true;
            for (int axis = 0; axis < 3; ++axis) {
                lo[axis] = std::max(a[axis], b[axis]);
                hi[axis] = std::min(a[3 + axis], b[3 + axis]);
                meet = meet && lo[axis] <= hi[axis];
            }
            if (meet) return grid.HashCoordinates3D(lo[0], lo[1], lo[2]);
            // When no common bucket turns up, the value stays at its maximum, matches no cell, and
            // the pair is not tested. The counters are 64 bits wide, so that a range ending at the
            // highest 32-bit number does not overflow.
            uint32_t lowest = UINT32_MAX;
            for (int64_t x = a[0]; x <= a[3]; ++x)
                for (int64_t y = a[1]; y <= a[4]; ++y)
                    for (int64_t z = a[2]; z <= a[5]; ++z) {
                        const uint32_t cell =
                            grid.HashCoordinates3D(int32_t(x), int32_t(y), int32_t(z));
                        // Only a bucket lower than the best so far can change the answer, which
                        // spares the inner search for the rest.
                        if (cell >= lowest) continue;
                        for (int64_t u = b[0]; u <= b[3]; ++u)
                            for (int64_t v = b[1]; v <= b[4]; ++v)
                                for (int64_t w = b[2]; w <= b[5]; ++w)
                                    if (grid.HashCoordinates3D(int32_t(u), int32_t(v),
                                                               int32_t(w)) == cell)
                                        lowest = cell;
                    }
            return lowest;
        };
#pragma omp for schedule(dynamic, 1)
        for (int64_t chunk = 0; chunk < cellChunks; ++chunk) {
            SearchChunk& block = searchChunks_[size_t(chunks + chunk)];
            block.thread = thread;
            block.begin[0] = buffer.vertexProximities.size();
            block.begin[1] = buffer.edgeProximities.size();
            block.begin[2] = buffer.intersections.size();
            const int64_t lastCell = std::min(cells, (chunk + 1) * kCellsPerChunk);
            for (int64_t cell = chunk * kCellsPerChunk; cell < lastCell; ++cell) {
                const uint32_t count = grid.Count(uint32_t(cell));
                // A single item forms no pair.
                if (count < 2) continue;
                const uint32_t* items = grid.Items(uint32_t(cell));
                // Distinct items (an item whose cells meet in the hash is
                // listed twice, next to itself), ascending: never more than
                // the searched triangles, for which the buffer has room.
                const size_t room = size_t(std::min<int64_t>(count, nt));
                // The buffers belong to the thread and grow to the fullest cell it has met; they
                // are not shrunk between cells.
                if (ids.size() < room) {
                    ids.resize(room);
                    ranges.resize(6 * room);
                }
                // Whole groups: the box tests read the last one through.
                const size_t groups = (room + 3) / 4;
                // Five items need two groups, so room is made for eight boxes and 24 corner
                // numbers.
                if (boxes.size() < kGroupFloats * groups) boxes.resize(kGroupFloats * groups);
                if (corners.size() < 12 * groups) corners.resize(12 * groups);
                uint32_t n = 0;
                for (uint32_t k = 0; k < count; ++k) {
                    const uint32_t g = items[k];
                    if (g >= nt) break;
                    if (n > 0 && ids[n - 1] == g) continue;
                    const Box& gb = triangleBoxes_[g];
                    StoreGroupedBox(boxes.data(), n, gb.lo, gb.hi);
                    StoreGroupedNumbers<3>(corners.data(), n, &indices[3 * size_t(g)]);
                    int32_t* range = &ranges[6 * size_t(n)];
                    if (packedRanges) {
                        const int32_t* r = packedRanges + 6 * size_t(g);
                        // The packed ranges alternate low and high for each axis, while testedIn
                        // expects the three lows and then the three highs.
                        for (int axis = 0; axis < 3; ++axis) {
                            range[axis] = r[2 * axis];
                            range[3 + axis] = r[2 * axis + 1];
                        }
                    } else {
                        for (int axis = 0; axis < 3; ++axis) {
                            range[axis] = grid.CellCoordinate(gb.lo[axis], axis);
                            range[3 + axis] = grid.CellCoordinate(gb.hi[axis], axis);
                        }
                    }
                    ids[n++] = g;
                }
                for (uint32_t i = 0; i + 1 < n; ++i) {
                    const uint32_t h = ids[i];
                    // The items above are higher still.
                    if (h >= clothTriangles) break;
                    const Box& hb = triangleBoxes_[h];
                    const uint32_t* ch = &indices[3 * size_t(h)];
                    // The box tests four at a time, with the shared-corner
                    // tests of the pairs listed apart; those that pass in
                    // row order.
                    const auto lanes = [&](uint32_t group) {
                        // One bit per lane of a group of four. The value 15 lets all four through
                        // when the pairs that share a corner are not listed apart.
                        return skipsNeighbours ? LanesSharingNone<3, 3>(corners.data(), group, ch)
                                               : 15u;
                    };
                    ForEachGroupedOverlap(
                        boxes.data(), i + 1, n, hb.lo, hb.hi, lanes, [&](uint32_t j) {
                            const uint32_t g = ids[j];
                            // Triangles that share several cells are met in each of them; the pair
                            // goes through in one and is passed over in the others.
                            if (testedIn(&ranges[6 * size_t(i)], &ranges[6 * size_t(j)]) !=
                                uint32_t(cell))
                                return;
                            pair(h, hb, g, triangleBoxes_[g]);
                        });
                }
            }
            block.end[0] = buffer.vertexProximities.size();
            block.end[1] = buffer.edgeProximities.size();
            block.end[2] = buffer.intersections.size();
        }
    }
    // Marked valid after the threads are done. The numbers noted here are those
    // KeptCandidatePairsHold compares.
    if (walk == PairWalk::Keep) {
        keptTriangles_ = uint32_t(nt);
        keptClothTriangles_ = clothTriangles;
        keptWithNeighbours_ = listed;
        keptPairsValid_ = true;
    }

    // Findings go to their lists block by block, then each list is sorted by
    // the other item: the order a pair is found in depends on the grid's
    // cells, the order of a list on nothing but the pairs it holds. Every
    // record's list is refilled.
    auto inBlockOrder = [this, blocks](auto found, int kind, auto&& visit) {
        // The blocks of triangles come first, then those of cells. `kind` picks the stretch, 0 to
        // 2 in the order in which begin and end were filled above.
        for (int64_t chunk = 0; chunk < blocks; ++chunk) {
            const SearchChunk& block = searchChunks_[size_t(chunk)];
            const auto& list = searchBuffers_[block.thread].*found;
            for (size_t i = block.begin[kind]; i < block.end[kind]; ++i)
                visit(list[i].first, list[i].second);
        }
    };
    vertexProximityLists_.Build(
        vertexRecords.size(),
        [&](auto&& visit) { inBlockOrder(&SearchBuffer::vertexProximities, 0, visit); },
        [this](size_t i) -> auto& { return vertexRecords[i].proximities; });
    edgeProximityLists_.Build(
        edgeRecords.size(),
        [&](auto&& visit) { inBlockOrder(&SearchBuffer::edgeProximities, 1, visit); },
        [this](size_t i) -> auto& { return edgeRecords[i].proximities; });
    intersectionLists_.Build(
        triangleRecords.size(),
        [&](auto&& visit) { inBlockOrder(&SearchBuffer::intersections, 2, visit); },
        [this](size_t i) -> auto& { return triangleRecords[i].intersections; });
    // Sorted by the item that the record names, so the result does not depend on the number of
    // threads or on which of them took a block.
    vertexProximityLists_.SortRuns(threads, [](const VertexTriangleProximity& a,
                                               const VertexTriangleProximity& b) {
        return a.triangle < b.triangle;
    });
    edgeProximityLists_.SortRuns(
        threads, [](const EdgeEdgeProximity& a, const EdgeEdgeProximity& b) {
            return a.otherEdge < b.otherEdge;
        });
    intersectionLists_.SortRuns(threads, [](const TriangleEdgeIntersection& a,
                                            const TriangleEdgeIntersection& b) {
        return a.edge < b.edge;
    });

    // The lists have to be final by now: a path holds places in the triangles' lists, and sorting
    // them later would leave it pointing at other crossings. The steps are those of
    // FindIntersections.
    BuildIntersectionPaths();
    SmoothPathDirections();
    MarkIntersectionRegions();
    DisableCrossingEdgeProximities();
}

} // namespace Sartorine
