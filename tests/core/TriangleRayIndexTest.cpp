#include "core/TriangleRayIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace Sartorine;

// A crumpled sheet of n x n quads with two triangles each, some triangles
// repeated on the same corners (equal depths, so ties are decided by order),
// one with a corner past the vertex list and one with a non-finite corner.
struct Sheet {
    std::vector<Vector3> positions;
    std::vector<int32_t> indices;
    uint32_t TriangleCount() const { return uint32_t(indices.size() / 3); }
};

Sheet CrumpledSheet(int n, unsigned seed)
{
    Sheet s;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> bump(-6.0f, 6.0f);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            s.positions.push_back(Vector3(float(i) * 10.0f, float(j) * 10.0f, bump(random) +
                                          20.0f * std::sin(float(i) * 0.3f)));
    auto at = [&](int i, int j) { return int32_t(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            s.indices.insert(s.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            s.indices.insert(s.indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            if ((i + j) % 7 == 0) s.indices.insert(s.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
        }
    s.indices.insert(s.indices.end(), {0, 1, int32_t(s.positions.size()) + 5});
    s.positions.push_back(Vector3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f));
    s.indices.insert(s.indices.end(), {0, 1, int32_t(s.positions.size()) - 1});
    return s;
}

bool Corners(const Sheet& s, uint32_t t, Vector3 p[3])
{
    for (int k = 0; k < 3; ++k) {
        const int32_t v = s.indices[size_t(t) * 3 + size_t(k)];
        if (v < 0 || size_t(v) >= s.positions.size()) return false;
        p[k] = s.positions[size_t(v)];
    }
    return true;
}

// The scans the index must agree with: every triangle in order, a strictly
// smaller value replaces.
int32_t ScanHit(const Sheet& s, const Vector3& o, const Vector3& d, float& depth)
{
    int32_t best = -1;
    depth = std::numeric_limits<float>::infinity();
    for (uint32_t t = 0; t < s.TriangleCount(); ++t) {
        Vector3 p[3];
        float u, v, h;
        if (Corners(s, t, p) && p[0].IntersectRayTriangle(p[1], p[2], o, d, u, v, h) && h < depth) {
            depth = h;
            best = int32_t(t);
        }
    }
    return best;
}

int64_t ScanCorner(const Sheet& s, const Vector3& o, const Vector3& d, float radius)
{
    int64_t best = -1;
    float depth = std::numeric_limits<float>::infinity();
    for (uint32_t t = 0; t < s.TriangleCount(); ++t) {
        Vector3 p[3];
        if (!Corners(s, t, p)) continue;
        for (int k = 0; k < 3; ++k) {
            const float h = (p[k] - o).Dot(d);
            if (TriangleRayIndex::LineDistance(o, d, p[k]) < radius && h < depth) {
                depth = h;
                best = int64_t(t) * 3 + k;
            }
        }
    }
    return best;
}

int64_t ScanEdge(const Sheet& s, const Vector3& o, const Vector3& d)
{
    int64_t best = -1;
    float nearest = std::numeric_limits<float>::infinity();
    for (uint32_t t = 0; t < s.TriangleCount(); ++t) {
        Vector3 p[3];
        if (!Corners(s, t, p)) continue;
        for (int k = 0; k < 3; ++k) {
            float along;
            const float distance = TriangleRayIndex::SegmentLineDistance(o, d, p[k], p[(k + 1) % 3], along);
            if (distance < nearest) {
                nearest = distance;
                best = int64_t(t) * 3 + k;
            }
        }
    }
    return best;
}

Vector3 Unit(Vector3 v)
{
    NormalizeVec3(v);
    return v;
}

TEST(TriangleRayIndex, AnswersAsAScanInIndexOrderWould)
{
    const Sheet sheet = CrumpledSheet(40, 7);
    TriangleRayIndex index;
    index.Build(sheet.positions.data(), uint32_t(sheet.positions.size()), sheet.indices.data(),
                sheet.TriangleCount());

    std::mt19937 random(11);
    std::uniform_real_distribution<float> over(-60.0f, 460.0f), tilt(-0.6f, 0.6f);
    int hits = 0, corners = 0;
    for (int i = 0; i < 400; ++i) {
        // Rays from above and from the side, many through the sheet, some
        // beside it, some along grid lines (where both triangles of an edge
        // are hit at the same depth).
        Vector3 o(over(random), over(random), 200.0f), d = Unit(Vector3(tilt(random), tilt(random), -1.0f));
        if (i % 10 == 0) {
            o = Vector3(std::round(o.x / 10.0f) * 10.0f, std::round(o.y / 10.0f) * 10.0f, 200.0f);
            d = Vector3(0.0f, 0.0f, -1.0f);
        }
        if (i % 13 == 0) d = Unit(Vector3(1.0f, tilt(random), 0.0f));

        float want = 0.0f, u = 0.0f, v = 0.0f, got = 0.0f;
        const int32_t expected = ScanHit(sheet, o, d, want);
        const int32_t t = index.NearestHit(o, d, u, v, got);
        ASSERT_EQ(t, expected) << i;
        if (t >= 0) {
            EXPECT_EQ(got, want);
            ++hits;
        }

        int32_t triangle = -1;
        int corner = 0;
        float depth = 0.0f;
        const int64_t cornerWant = ScanCorner(sheet, o, d, 7.0f);
        ASSERT_EQ(index.NearestCorner(o, d, 7.0f, triangle, corner, depth), cornerWant >= 0) << i;
        if (cornerWant >= 0) {
            EXPECT_EQ(int64_t(triangle) * 3 + corner, cornerWant) << i;
            ++corners;
        }

        int edge = 0;
        float s = 0.0f;
        ASSERT_TRUE(index.NearestEdge(o, d, triangle, edge, s, depth));
        EXPECT_EQ(int64_t(triangle) * 3 + edge, ScanEdge(sheet, o, d)) << i;
        EXPECT_GE(s, 0.0f);
        EXPECT_LE(s, 1.0f);
    }
    // The rays did reach the sheet and its corners.
    EXPECT_GT(hits, 150);
    EXPECT_GT(corners, 50);
}

TEST(TriangleRayIndex, RefitFollowsMovedCornersAndRefusesNewNonFiniteOnes)
{
    Sheet sheet = CrumpledSheet(20, 3);
    TriangleRayIndex index;
    index.Build(sheet.positions.data(), uint32_t(sheet.positions.size()), sheet.indices.data(),
                sheet.TriangleCount());
    // Lift the sheet's right half by 50 mm: a stale tree would miss it.
    for (Vector3& p : sheet.positions)
        if (p.x > 100.0f) p.z += 50.0f;
    ASSERT_TRUE(index.Refit());
    for (float x : {30.0f, 150.0f, 190.0f}) {
        const Vector3 o(x, 100.0f, 300.0f), d(0.0f, 0.0f, -1.0f);
        float want, u, v, got;
        EXPECT_EQ(index.NearestHit(o, d, u, v, got), ScanHit(sheet, o, d, want)) << x;
        EXPECT_EQ(got, want);
    }
    sheet.positions[3].y = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(index.Refit());
}

TEST(TriangleRayIndex, RepeatedTrianglesAndEmptyMeshes)
{
    // Three copies of one triangle: the first is the one hit, the first
    // corner of the first copy the one near the ray.
    const std::vector<Vector3> p = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const std::vector<int32_t> copies = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    TriangleRayIndex index;
    index.Build(p.data(), 3, copies.data(), 3);
    float u, v, depth;
    EXPECT_EQ(index.NearestHit(Vector3(2, 2, 5), Vector3(0, 0, -1), u, v, depth), 0);
    EXPECT_FLOAT_EQ(depth, 5.0f);
    int32_t triangle = -1;
    int corner = -1;
    ASSERT_TRUE(index.NearestCorner(Vector3(10, 1, 5), Vector3(0, 0, -1), 7.0f, triangle, corner, depth));
    EXPECT_EQ(triangle, 0);
    EXPECT_EQ(corner, 1);
    EXPECT_EQ(index.FirstTriangleOf(2, corner), 0);
    EXPECT_EQ(corner, 2);

    TriangleRayIndex empty;
    empty.Build(p.data(), 3, copies.data(), 0);
    EXPECT_EQ(empty.NearestHit(Vector3(2, 2, 5), Vector3(0, 0, -1), u, v, depth), -1);
    int edge;
    float s;
    EXPECT_FALSE(empty.NearestEdge(Vector3(2, 2, 5), Vector3(0, 0, -1), triangle, edge, s, depth));
    EXPECT_EQ(empty.FirstTriangleOf(0, corner), -1);
}

} // namespace
