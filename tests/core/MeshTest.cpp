/*
 * Builds small and random meshes and compares what Mesh computes with hand-worked values or with
 * independent calculations kept here. The normals tests go from plain area weighting to bit
 * equality with a serial loop, repeated after each way of changing the mesh. The query tests cover
 * closest point, ray hits and plane projections, with output variables preset to -7 so that an
 * untouched output can be told from a written one. The reading tests feed in-memory binary and
 * text records to Read and check both the loaded mesh and, after a failed read, the kept one.
 */
#include "core/Mesh.h"

#include "core/Geometry3D.h"

#include "support/MemoryFile.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Sartorine;
using VstTest::MemoryFile;

namespace {

using VstTest::ExpectNear;

// Corners become vertices 0, 1 and 2 in argument order, so a weight wB returned by a query belongs
// to b and wC to c. The face normal points along (b - a) x (c - a).
Mesh MakeTriangle(const Vector3& a, const Vector3& b, const Vector3& c)
{
    const Vector3 p[3] = {a, b, c};
    const uint32_t i[3] = {0, 1, 2};
    return Mesh(3, p, 1, i);
}

// Reference distance from p to triangle abc by the region method, in double.
double ReferenceDistance(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p)
{
    // Works in double so that rounding in the reference stays far below that of the float code
    // under test.
    struct D { double x, y, z; };
    auto sub = [](D u, D v) { return D{u.x - v.x, u.y - v.y, u.z - v.z}; };
    auto dot = [](D u, D v) { return u.x * v.x + u.y * v.y + u.z * v.z; };
    auto len = [&](D u) { return std::sqrt(dot(u, u)); };
    const D A{a.x, a.y, a.z}, B{b.x, b.y, b.z}, C{c.x, c.y, c.z}, P{p.x, p.y, p.z};
    const D ab = sub(B, A), ac = sub(C, A), ap = sub(P, A);
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    // Behind a along both edges, so corner a itself is nearest. The corner and edge tests run
    // before the interior case, which may then assume that p projects inside the triangle.
    if (d1 <= 0 && d2 <= 0) return len(ap);
    const D bp = sub(P, B);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return len(bp);
    // vc is the unscaled plane weight of c, and a value of zero or less puts p on or beyond the
    // line through a and b. For a (0,0,0), b (4,0,0), c (0,4,0) and p (2,-1,0), d1 = 8, d2 = -4,
    // d3 = -8 and d4 = -4 give vc = -64. The foot is then at 8 / 16 = 0.5 along the edge, at
    // distance 1.
    const double vc = d1 * d4 - d3 * d2;
    auto at = [&](D o, D e, double t) {
        return len(sub(P, D{o.x + e.x * t, o.y + e.y * t, o.z + e.z * t}));
    };
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return at(A, ab, d1 / (d1 - d3));
    const D cp = sub(P, C);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return len(cp);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return at(A, ac, d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    // d4 - d3 is the projection of p - b on the edge from b to c, and d5 - d6 that of p - c on the
    // reverse edge. Both being non-negative keeps the foot between the two corners.
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return at(B, sub(C, B), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The three weights add up to the squared length of ab x ac, which is zero for a triangle
    // without area. The random test therefore skips triangles that the mesh gives up on before it
    // calls this function.
    const double denom = 1.0 / (va + vb + vc);
    const double v = vb * denom, w = vc * denom;
    return len(sub(P, D{A.x + ab.x * v + ac.x * w, A.y + ab.y * v + ac.y * w,
                        A.z + ab.z * v + ac.z * w}));
}

} // namespace

TEST(MeshComputeNormals, AreaWeightedWithDegenerateAndUnusedVertices)
{
    const Vector3 p[5] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 1}, {9, 9, 9}};
    // A large triangle in the xy plane, a small one in the xz plane sharing
    // vertex 0, a triangle with a repeated index, and vertex 4 used by none.
    const uint32_t idx[9] = {0, 1, 2, 0, 3, 1, 1, 1, 2};
    Mesh mesh(5, p, 3, idx);
    ExpectNear(mesh.faceNormals[0], {0, 0, 1}, 1e-5f);
    ExpectNear(mesh.faceNormals[1], {0, 1, 0}, 1e-5f);
    // A triangle with a repeated index has no direction of its own and gets the fixed normal (0,
    // 0, 1) instead of a zero vector.
    EXPECT_EQ(mesh.faceNormals[2], Vector3(0, 0, 1));
    // Cross products 16 (0, 0, 1) and 4 (0, 1, 0): the larger one weighs more.
    Vector3 shared(0, 4, 16);
    // The length is about 16.49, so the shared normal is about (0, 0.243, 0.970). Equal weights
    // for the two faces would give (0, 0.707, 0.707) and fail.
    shared /= shared.Length();
    ExpectNear(mesh.vertexNormals[0], shared, 1e-5f);
    ExpectNear(mesh.vertexNormals[1], shared, 1e-5f);
    ExpectNear(mesh.vertexNormals[2], {0, 0, 1}, 1e-5f); // the repeated-index triangle adds nothing
    ExpectNear(mesh.vertexNormals[3], {0, 1, 0}, 1e-5f);
    EXPECT_EQ(mesh.vertexNormals[4], Vector3(1, 0, 0));

    // Moving a vertex and recomputing follows the new shape.
    mesh.SetVertexPosition(2, {0, 0, -4});
    // The new edges (4, 0, 0) and (0, 0, -4) have the cross product (0, 16, 0), which turns the
    // face from +z to +y.
    mesh.ComputeNormals();
    ExpectNear(mesh.faceNormals[0], {0, 1, 0}, 1e-5f);
}

TEST(MeshComputeNormals, LargeMeshMatchesPerVertexSums)
{
    // Large enough for the parallel normalisation.
    const int w = 90, h = 80;
    // 90 by 80 points give 7200 vertices and 89 * 79 * 2 = 14062 triangles.
    std::vector<Vector3> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.emplace_back(float(x), float(y), std::sin(0.3f * x) * std::cos(0.2f * y) * 3.0f);
    std::vector<uint32_t> idx;
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            const uint32_t v = uint32_t(y * w + x);
            const uint32_t up = v + uint32_t(w);
            // Both halves of a cell wind the same way, with normals towards +z. The first cell
            // gives 0, 1, 90 and 1, 91, 90. Mixed windings would make neighbouring faces cancel in
            // the vertex sums.
            idx.insert(idx.end(), {v, v + 1, up, v + 1, up + 1, up});
        }
    Mesh mesh(uint32_t(p.size()), p.data(), uint32_t(idx.size() / 3), idx.data());
    std::vector<Vector3> sums(p.size());
    for (size_t t = 0; t < idx.size(); t += 3) {
        // The cross product is left unnormalised because its length, twice the triangle's area, is
        // the weight. Its z part is 1 for each triangle of this grid, so no vertex sum can come
        // out as zero before the division below.
        const Vector3 n = (p[idx[t + 1]] - p[idx[t]]).Cross(p[idx[t + 2]] - p[idx[t]]);
        for (int k = 0; k < 3; ++k)
            sums[idx[t + k]] += n;
    }
    for (size_t i = 0; i < p.size(); ++i) {
        // With the length pinned to 1 first, the dot product below measures direction alone.
        ASSERT_NEAR(mesh.vertexNormals[i].Length(), 1.0f, 1e-5f) << i;
        const Vector3 want = sums[i] / sums[i].Length();
        ASSERT_NEAR(mesh.vertexNormals[i].Dot(want), 1.0f, 1e-5f) << i;
    }
}

namespace {

// The serial scatter the gathered normals must reproduce bit for bit.
void SerialNormals(const Mesh& mesh, std::vector<Vector3>& vertexNormals,
                   std::vector<Vector3>& faceNormals)
{
    // Starts from zero sums and visits triangles in ascending order. Float addition is not
    // associative, so a gather has to add the faces of a vertex in this same order to match in the
    // last bit.
    vertexNormals.assign(mesh.vertexCount, Vector3());
    faceNormals.assign(mesh.triangleCount, Vector3());
    for (uint32_t t = 0; t < mesh.triangleCount; ++t) {
        const uint32_t a = mesh.indices[3 * t], b = mesh.indices[3 * t + 1],
                       c = mesh.indices[3 * t + 2];
        // Compares indices, not positions, and leaves before the sums are touched, so such a
        // triangle gets a face normal but no say in its vertices' normals.
        if (a == b || b == c || a == c) {
            faceNormals[t] = Vector3(0.0f, 0.0f, 1.0f);
            continue;
        }
        Vector3 n = ComputeTriangleCross(mesh.positions[a], mesh.positions[b], mesh.positions[c]);
        // The raw cross product goes into the sums before it is normalised for the face. Swapping
        // these steps would lose the area weighting.
        vertexNormals[a] += n;
        vertexNormals[b] += n;
        vertexNormals[c] += n;
        NormalizeVec3(n);
        faceNormals[t] = n;
    }
    for (Vector3& n : vertexNormals) NormalizeVec3(n);
}

void ExpectBitEqualToSerial(const Mesh& mesh, const char* stage)
{
    std::vector<Vector3> vertexNormals, faceNormals;
    SerialNormals(mesh, vertexNormals, faceNormals);
    // The mesh arrays may be longer than the counts, as after the counts are lowered by hand, so
    // only a minimum size is asked for. A failed ASSERT leaves this helper before the loops can
    // read past the end.
    ASSERT_GE(mesh.vertexNormals.size(), vertexNormals.size());
    ASSERT_GE(mesh.faceNormals.size(), faceNormals.size());
    // Mismatches are counted so that a broken mesh gives one message per array instead of
    // thousands. Comparing bytes also tells -0 from 0, which operator== on floats would not.
    size_t badVertices = 0, badFaces = 0;
    for (size_t i = 0; i < vertexNormals.size(); ++i)
        badVertices += std::memcmp(&vertexNormals[i], &mesh.vertexNormals[i], sizeof(Vector3)) != 0;
    for (size_t i = 0; i < faceNormals.size(); ++i)
        badFaces += std::memcmp(&faceNormals[i], &mesh.faceNormals[i], sizeof(Vector3)) != 0;
    EXPECT_EQ(badVertices, 0u) << stage;
    EXPECT_EQ(badFaces, 0u) << stage;
}

// Random corners over scattered points: uneven valences, repeated-index
// triangles, vertices used by none, triangles of a vertex far apart in order.
std::vector<uint32_t> RandomTriangles(std::mt19937& rng, uint32_t vertexCount,
                                      uint32_t triangleCount)
{
    // Both bounds are inclusive. With 9000 vertices the corners stay within 0 to 4500, which
    // leaves 4501 to 8999 without a triangle.
    std::uniform_int_distribution<uint32_t> hub(0, 63), any(0, vertexCount / 2);
    std::vector<uint32_t> idx;
    for (uint32_t t = 0; t < triangleCount; ++t) {
        // Each fifth triangle takes its first corner from just 64 vertices. Out of 15000
        // triangles, 3000 do so, about 47 for each of these vertices on top of their random share.
        const uint32_t a = (t % 5 == 0) ? hub(rng) : any(rng);
        const uint32_t b = any(rng);
        // Copying b makes a repeated index certain for t = 0, 97, 194 and so on, 155 times in
        // 15000, rather than leaving it to chance.
        const uint32_t c = (t % 97 == 0) ? b : any(rng);
        idx.insert(idx.end(), {a, b, c});
    }
    return idx;
}

} // namespace

TEST(MeshComputeNormals, GatherEqualsTheSerialScatterBitForBit)
{
    // The fixed seed makes the run repeatable. The two triangle lists come from the same generator
    // one after the other, so they differ.
    std::mt19937 rng(20261217u);
    std::uniform_real_distribution<float> coord(-500.0f, 500.0f);
    const uint32_t vertexCount = 9000, triangleCount = 15000; // both above the parallel limit
    std::vector<Vector3> p(vertexCount);
    for (Vector3& v : p) v = Vector3(coord(rng), coord(rng), 0.01f * coord(rng));
    std::vector<uint32_t> idx = RandomTriangles(rng, vertexCount, triangleCount);
    Mesh mesh(vertexCount, p.data(), triangleCount, idx.data());
    ExpectBitEqualToSerial(mesh, "built");

    // Moved positions reuse the kept adjacency.
    for (uint32_t i = 0; i < vertexCount; i += 3)
        mesh.SetVertexPosition(i, mesh.positions[i] + Vector3(0.5f, -0.25f, 3.0f));
    // Only positions changed since the last call, so the triangles around each vertex are the same
    // and just the sums need to be redone.
    mesh.ComputeNormals();
    ExpectBitEqualToSerial(mesh, "moved");

    // A new triangle list of the same size through Setup.
    std::vector<uint32_t> other = RandomTriangles(rng, vertexCount, triangleCount);
    // Setup gets a separate copy, so its input does not point into the array it is about to fill.
    std::vector<Vector3> q(mesh.positions.begin(), mesh.positions.end());
    mesh.Setup(vertexCount, q.data(), triangleCount, other.data());
    ExpectBitEqualToSerial(mesh, "set up again");

    // Rewritten in place, then announced.
    std::reverse(mesh.indices.begin(), mesh.indices.end());
    // Reversing the list keeps its size and both counts, so nothing but this call tells the mesh
    // that the kept adjacency is out of date. The reversal also flips the winding and the order of
    // the triangles.
    mesh.InvalidateTriangleAdjacency();
    mesh.ComputeNormals();
    ExpectBitEqualToSerial(mesh, "rewritten in place");

    // Fewer triangles and vertices: the counts alone show the change.
    mesh.triangleCount = 100;
    // Wraps the whole array, including the part past the first 100 triangles, so that each index
    // fits the new vertex count. Index 4321, for example, becomes 21. The wrap must come before
    // ComputeNormals, which would otherwise meet indices of 50 and more.
    for (uint32_t& i : mesh.indices) i %= 50;
    mesh.vertexCount = 50;
    mesh.ComputeNormals();
    ExpectBitEqualToSerial(mesh, "shrunk");
}

TEST(MeshClosestPointOnTriangle, RegionsOfARightTriangle)
{
    // With legs of length 4 on the axes, wB is x / 4 and wC is y / 4 of the nearest point. For (3,
    // 3, 0) that point is (2, 2, 0), which gives 0.5 and 0.5 at distance sqrt(2).
    const Mesh mesh = MakeTriangle({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
    const float r2 = std::sqrt(2.0f);
    struct Case { const char* name; Vector3 p; float distance, wB, wC; };
    const Case cases[] = {
        {"above the inside", {1, 1, 3}, 3, 0.25f, 0.25f},
        {"below the inside", {2, 1, -2}, 2, 0.5f, 0.25f},
        {"beside edge a-b", {2, -1, 0}, 1, 0.5f, 0},
        {"beside edge a-c", {-1, 3, 0}, 1, 0, 0.75f},
        {"beside edge b-c", {3, 3, 0}, r2, 0.5f, 0.5f},
        {"past corner a", {-1, -1, 0}, r2, 0, 0},
        {"past corner b", {5, -1, 0}, r2, 1, 0},
        {"past corner c", {-1, 5, 0}, r2, 0, 1},
        {"on corner b", {4, 0, 0}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        float wB = -7, wC = -7;
        EXPECT_NEAR(mesh.ClosestPointOnTriangle(0, c.p, wB, wC), c.distance, 1e-5f) << c.name;
        EXPECT_NEAR(wB, c.wB, 1e-5f) << c.name;
        EXPECT_NEAR(wC, c.wC, 1e-5f) << c.name;
    }
}

TEST(MeshClosestPointOnTriangle, ObtuseCornersStillGiveTheNearestEdge)
{
    // Angle of 135 degrees at a: the plane weights point to edge a-c, but the
    // nearest point is the middle of edge a-b.
    const Mesh mesh = MakeTriangle({0, 0, 0}, {1, 0, 0}, {-1, 1, 0});
    // In the plane p is -0.5 b - 1 c, so both weights are negative. Setting them to zero would
    // stop at corner a, about 1.118 away, while (0.5, 0, 0) on edge a-b is only 1 away.
    float wB = -7, wC = -7;
    EXPECT_NEAR(mesh.ClosestPointOnTriangle(0, {0.5f, -1, 0}, wB, wC), 1.0f, 1e-5f);
    EXPECT_NEAR(wB, 0.5f, 1e-5f);
    EXPECT_NEAR(wC, 0.0f, 1e-6f);
}

TEST(MeshClosestPointOnTriangle, AgreesWithTheRegionMethodEverywhere)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> corner(-10, 10), around(-20, 20);
    int checked = 0;
    for (int t = 0; t < 300; ++t) {
        const Vector3 a(corner(random), corner(random), corner(random));
        const Vector3 b(corner(random), corner(random), corner(random));
        const Vector3 c(corner(random), corner(random), corner(random));
        const Mesh mesh = MakeTriangle(a, b, c);
        for (int k = 0; k < 30; ++k) {
            const Vector3 p(around(random), around(random), around(random));
            float wB = -7, wC = -7;
            const float d = mesh.ClosestPointOnTriangle(0, p, wB, wC);
            if (d == FLT_MAX) continue; // a sliver of the random draw
            ++checked;
            const double want = ReferenceDistance(a, b, c, p);
            // The tolerance grows with the distance, for example to 0.01 at a distance of 9.
            ASSERT_NEAR(d, want, 1e-3 * (1.0 + want)) << "triangle " << t << ", point " << k;
            // The weights name a point of the triangle at that distance.
            ASSERT_GE(wB, -1e-5f);
            ASSERT_GE(wC, -1e-5f);
            ASSERT_LE(wB + wC, 1.0f + 1e-5f);
            // Rebuilding the point from the weights catches a right distance returned with wrong
            // weights. The weight of a is never returned and follows from the sum being 1.
            const Vector3 q = mesh.GetPointOnTriangle(0, 1 - wB - wC, wB, wC);
            ASSERT_NEAR((p - q).Length(), want, 1e-3 * (1.0 + want));
        }
    }
    // Of the 300 * 30 = 9000 points at most 999 may be skipped as slivers, so the test cannot pass
    // by checking next to nothing.
    EXPECT_GT(checked, 8000);
}

TEST(MeshClosestPointOnTriangle, SliversAreNeverClosest)
{
    // The cases bracket the limit on 1 - cos^2 of the angle at a. The nearly parallel one has
    // about 2.5e-5 and is refused, while the thin one at 4e-4 still counts.
    struct Case { const char* name; Vector3 a, b, c; bool sliver; };
    const Case cases[] = {
        {"nearly parallel sides", {0, 0, 0}, {10, 0, 0}, {10, 0.05f, 0}, true},
        {"short first side", {0, 0, 0}, {5e-7f, 0, 0}, {0, 3, 0}, true},
        {"short second side", {0, 0, 0}, {3, 0, 0}, {0, 0, 5e-7f}, true},
        {"coincident corners", {1, 1, 1}, {1, 1, 1}, {2, 2, 2}, true},
        // 1 - cos^2 of about 4e-4: thin, but above the limit.
        {"thin but measurable", {0, 0, 0}, {10, 0, 0}, {10, 0.2f, 0}, false},
    };
    for (const Case& c : cases) {
        const Mesh mesh = MakeTriangle(c.a, c.b, c.c);
        float wB = -7, wC = -7;
        const float d = mesh.ClosestPointOnTriangle(0, {5, 5, 5}, wB, wC);
        // FLT_MAX lets a search for the smallest distance pass over the triangle without a special
        // test. The weights stay at -7, so a caller must not read them after this result.
        if (c.sliver) {
            EXPECT_EQ(d, FLT_MAX) << c.name;
            EXPECT_EQ(wB, -7) << c.name;
            EXPECT_EQ(wC, -7) << c.name;
        } else {
            EXPECT_LT(d, 10.0f) << c.name;
            EXPECT_NE(wB, -7) << c.name;
        }
    }
}

TEST(MeshIntersectRay, NearestHitWins)
{
    // Two unit squares' worth of triangles: 0 and 1 at z = 0, 2 at z = 2,
    // 3 a copy of 2, 4 a sliver the ray passes through.
    const Vector3 p[10] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 0, 2},
                           {2, 0, 2}, {0, 2, 2}, {0, 0, 1}, {2, 0.002f, 1}, {2, 0, 1}};
    // Triangle 4 lists its corners as 7, 9, 8 and lies at z = 1, between the two layers. Were it
    // not ignored, the ray aimed through it would stop there at t = 0.5 instead of reaching
    // triangle 0 at t = 1.5.
    const uint32_t idx[15] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 4, 5, 6, 7, 9, 8};
    const Mesh mesh(10, p, 5, idx);
    // t counts in lengths of dir: from z = 5 to z = 2 it is 3 for (0, 0, -1) but 1.5 for (0, 0,
    // -2). u belongs to the second corner and v to the third, so (0.5, 0.5) on legs of length 2
    // gives 0.25 each.
    struct Case { const char* name; Vector3 origin, dir; int hit; float t, u, v; };
    const Case cases[] = {
        {"from above: upper copy, the earlier one", {0.5f, 0.5f, 5}, {0, 0, -1}, 2, 3, 0.25f,
         0.25f},
        {"direction length counts in t", {0.5f, 0.5f, 5}, {0, 0, -2}, 2, 1.5f, 0.25f, 0.25f},
        {"from below", {0.5f, 0.5f, -1}, {0, 0, 1}, 0, 1, 0.25f, 0.25f},
        {"through the sliver to the lower layer", {1.5f, 0.0005f, 1.5f}, {0, 0, -1}, 0, 1.5f,
         0.75f, 0.00025f},
        {"on the shared edge: the earlier triangle", {1, 1, -1}, {0, 0, 1}, 0, 1, 0.5f, 0.5f},
        {"pointing away", {0.5f, 0.5f, 5}, {0, 0, 1}, -1, 0, 0, 0},
        {"parallel to the planes", {-1, 0.5f, 0.5f}, {1, 0, 0}, -1, 0, 0, 0},
        {"outside every triangle", {5, 5, 5}, {0, 0, -1}, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float u = -7, v = -7, t = -7;
        EXPECT_EQ(mesh.IntersectRay(c.origin, c.dir, u, v, t), c.hit) << c.name;
        // A miss returns -1 and leaves t as it was, so the return value must be looked at before
        // the outputs.
        if (c.hit < 0) {
            EXPECT_EQ(t, -7) << c.name;
            continue;
        }
        EXPECT_NEAR(t, c.t, 1e-5f) << c.name;
        EXPECT_NEAR(u, c.u, 1e-5f) << c.name;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.name;
    }
    const Mesh empty;
    float u, v, t;
    EXPECT_EQ(empty.IntersectRay({0, 0, 0}, {0, 0, 1}, u, v, t), -1);
}

TEST(MeshPoints, PointsOnTrianglesAndPlaneProjections)
{
    const Mesh mesh = MakeTriangle({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
    ExpectNear(mesh.GetPointOnTriangle(0, 0.5f, 0.25f, 0.25f), {1, 1, 0}, 1e-5f);
    // The last argument moves the point along the face normal, here 2 along +z from (1, 1, 0).
    ExpectNear(mesh.PointOnTriangle(0, 0.5f, 0.25f, 0.25f, 2.0f), {1, 1, 2}, 1e-5f);
    Vector3 v(1, 2, 3);
    mesh.ProjectOntoTrianglePlane(v, 0);
    ExpectNear(v, {1, 2, 0}, 1e-5f);
    Vector3 w(1, 2, 3);
    // With a single triangle the vertex normal equals the face normal, so the result matches the
    // projection onto the triangle's plane.
    mesh.ProjectOntoVertexPlane(w, 1);
    ExpectNear(w, {1, 2, 0}, 1e-5f);
    // A plain Mesh does not move: its collision position is the stored position, and displacement
    // and velocity are zero.
    EXPECT_EQ(mesh.GetCollisionPosition(1), Vector3(4, 0, 0));
    EXPECT_EQ(mesh.GetVertexDisplacement(1), Vector3());
    EXPECT_EQ(mesh.InterpolateTriangleVelocity(0, 0.2f, 0.3f, 0.5f), Vector3());
}

TEST(MeshRelease, FreesArraysAndKeepsCounts)
{
    Mesh mesh = MakeTriangle({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
    // The counts survive while the arrays are emptied, so after Release they no longer tell how
    // many elements can be read.
    mesh.Release();
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_TRUE(mesh.vertexNormals.empty());
    EXPECT_TRUE(mesh.faceNormals.empty());
    EXPECT_EQ(mesh.vertexCount, 3u);
    EXPECT_EQ(mesh.triangleCount, 1u);
    EXPECT_FALSE(mesh.built);
    EXPECT_FLOAT_EQ(mesh.staticFriction, 0.8f);
    EXPECT_FLOAT_EQ(mesh.kineticFriction, 0.05f);
}

namespace {

// Two triangles over four vertices, as both record forms store them.
const Vector3 kQuad[4] = {{0, 0, 0}, {2.5f, 0, 0}, {0, 1.25f, -3}, {2.5f, 1.25f, -3}};
const int32_t kQuadIndices[6] = {0, 1, 2, 1, 3, 2};

// The layout is a vertex count, three floats per vertex, a triangle count and three signed indices
// per triangle, 4 + 48 + 4 + 24 = 80 bytes in all. The damaged records are cut from these bytes.
void PutBinaryQuad(MemoryFile& file)
{
    file.Put(uint32_t(4));
    for (const Vector3& p : kQuad)
        file.Put(p.x).Put(p.y).Put(p.z);
    file.Put(uint32_t(2));
    for (int32_t i : kQuadIndices)
        file.Put(i);
}

std::string TextQuad()
{
    return "VertexCount: 4\n0.000000 0.000000 0.000000 2.500000 0.000000 0.000000 "
           "0.000000 1.250000 -3.000000 2.500000 1.250000 -3.000000 \nTriangleCount: 2\n"
           "0 1 2 1 3 2 \n";
}

void ExpectQuad(const Mesh& mesh)
{
    ASSERT_EQ(mesh.vertexCount, 4u);
    ASSERT_EQ(mesh.triangleCount, 2u);
    // Exact comparison works for the text form too, since 2.5, 1.25 and -3 survive six decimals
    // and have exact float values.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mesh.positions[i], kQuad[i]) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(mesh.indices[i], uint32_t(kQuadIndices[i])) << i;
    ASSERT_EQ(mesh.faceNormals.size(), 2u);
    ASSERT_EQ(mesh.vertexNormals.size(), 4u);
    // The cross product is (0, 7.5, 3.125) with length 8.125. Both triangles lie in one plane, so
    // vertex 3, used only by the second, has the same normal.
    Vector3 n = (kQuad[1] - kQuad[0]).Cross(kQuad[2] - kQuad[0]);
    ExpectNear(mesh.faceNormals[0], n / n.Length(), 1e-5f);
    ExpectNear(mesh.vertexNormals[3], n / n.Length(), 1e-5f);
    // The callers set built or a friction to another value before reading, so these checks show
    // that Read puts them back.
    EXPECT_FALSE(mesh.built);
    EXPECT_FLOAT_EQ(mesh.staticFriction, 0.8f);
    EXPECT_FLOAT_EQ(mesh.kineticFriction, 0.05f);
}

} // namespace

TEST(MeshRead, BinaryAndTextRecords)
{
    MemoryFile binary;
    PutBinaryQuad(binary);
    binary.Put(uint8_t(0xEE)); // whatever follows stays unread
    Mesh fromBinary;
    fromBinary.built = true;
    fromBinary.staticFriction = 3;
    // Versions from 50 on are read as binary here and lower ones as text; 50 and 49 sit on either
    // side of the switch.
    ASSERT_TRUE(fromBinary.Read(binary.Open(), 50));
    ExpectQuad(fromBinary);
    EXPECT_EQ(binary.Position(), long(binary.Bytes().size() - 1));

    MemoryFile text(TextQuad() + "next");
    Mesh fromText;
    fromText.kineticFriction = 3;
    FILE* f = text.Open();
    ASSERT_TRUE(fromText.Read(f, 49));
    ExpectQuad(fromText);
    // The reader has to consume the line end after the last index as well, or the next record
    // would start with a stray newline.
    EXPECT_EQ(std::fgetc(f), 'n');
}

TEST(MeshRead, DamagedRecordsFailAndLeaveTheMesh)
{
    struct Case { const char* name; int version; std::string bytes; };
    std::vector<Case> cases;
    auto binary = [](auto edit) {
        MemoryFile file;
        edit(file);
        return file.Bytes();
    };
    cases.push_back({"empty binary", 50, ""});
    const std::string quad = binary([](MemoryFile& f) { PutBinaryQuad(f); });
    // 30 bytes hold the count, two whole points and half a float of the third.
    cases.push_back({"short positions", 50, quad.substr(0, 30)});
    cases.push_back({"short indices", 50, quad.substr(0, quad.size() - 1)});
    cases.push_back({"vertex count beyond the file", 50, binary([](MemoryFile& f) {
                         f.Put(uint32_t(0xFFFFFFFF)).Put(1.0f).Put(2.0f).Put(3.0f);
                     })});
    // 2^30 triangles of 12 bytes are exactly 3 * 2^32 bytes, which wraps to 0 in 32 bits. A size
    // check in 32-bit arithmetic would let this count through.
    cases.push_back({"triangle count beyond the file", 50, binary([](MemoryFile& f) {
                         f.Put(uint32_t(1)).Put(1.0f).Put(2.0f).Put(3.0f).Put(uint32_t(1u << 30));
                         f.Put(int32_t(0)).Put(int32_t(0)).Put(int32_t(0));
                     })});
    // With one vertex the only valid index is 0, so index 1 tests the bound itself.
    cases.push_back({"index past the vertices", 50, binary([](MemoryFile& f) {
                         f.Put(uint32_t(1)).Put(1.0f).Put(2.0f).Put(3.0f).Put(uint32_t(1));
                         f.Put(int32_t(0)).Put(int32_t(1)).Put(int32_t(0));
                     })});
    cases.push_back({"negative index", 50, binary([](MemoryFile& f) {
                         f.Put(uint32_t(1)).Put(1.0f).Put(2.0f).Put(3.0f).Put(uint32_t(1));
                         f.Put(int32_t(0)).Put(int32_t(-1)).Put(int32_t(0));
                     })});
    cases.push_back({"missing keyword", 49, "Vertices: 1\n1 2 3 \nTriangleCount: 0\n\n"});
    cases.push_back({"negative count", 49, "VertexCount: -3\n"});
    cases.push_back({"count beyond the text", 49, "VertexCount: 2000000000\n1 2 3 \n"});
    cases.push_back({"too few numbers", 49, "VertexCount: 2\n1 2 3 4 5 \nTriangleCount: 0\n\n"});
    cases.push_back({"not a number", 49, "VertexCount: 1\n1 x 3 \nTriangleCount: 0\n\n"});
    cases.push_back({"text index past the vertices", 49,
                     "VertexCount: 1\n1 2 3 \nTriangleCount: 1\n0 0 1 \n"});
    cases.push_back(
        {"text negative index", 49, "VertexCount: 1\n1 2 3 \nTriangleCount: 1\n0 -1 0 \n"});
    cases.push_back({"text short indices", 49, "VertexCount: 1\n1 2 3 \nTriangleCount: 1\n0 0 "});
    for (const Case& c : cases) {
        Mesh mesh = MakeTriangle({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
        // A successful Read clears built, so finding it still true shows that a failed one left
        // the mesh alone.
        mesh.built = true;
        MemoryFile file(c.bytes);
        EXPECT_FALSE(mesh.Read(file.Open(), c.version)) << c.name;
        EXPECT_EQ(mesh.vertexCount, 3u) << c.name;
        EXPECT_EQ(mesh.triangleCount, 1u) << c.name;
        EXPECT_EQ(mesh.positions.size(), 3u) << c.name;
        EXPECT_EQ(mesh.positions[1], Vector3(4, 0, 0)) << c.name;
        EXPECT_EQ(mesh.faceNormals.size(), 1u) << c.name;
        EXPECT_TRUE(mesh.built) << c.name;
    }
}

TEST(MeshRead, EmptyMeshRecordsAreValid)
{
    MemoryFile binary;
    binary.Put(uint32_t(0)).Put(uint32_t(0));
    // Starts from a filled mesh, so the empty record has to replace old contents and not merely
    // leave an empty mesh empty.
    Mesh mesh = MakeTriangle({0, 0, 0}, {4, 0, 0}, {0, 4, 0});
    ASSERT_TRUE(mesh.Read(binary.Open(), 120));
    EXPECT_EQ(mesh.vertexCount, 0u);
    EXPECT_EQ(mesh.triangleCount, 0u);
    EXPECT_TRUE(mesh.positions.empty());
    MemoryFile text("VertexCount: 0\n\nTriangleCount: 0\n\n");
    ASSERT_TRUE(mesh.Read(text.Open(), 10));
    float u, v, t;
    EXPECT_EQ(mesh.IntersectRay({0, 0, 0}, {0, 0, 1}, u, v, t), -1);
}
