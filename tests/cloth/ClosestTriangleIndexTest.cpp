// The nearest-triangle tree of pins held on a body answers as the scan of
// every triangle does: the same triangle (the first of equals), distance and
// weights.
#include "cloth/ClosestTriangleIndex.h"
#include "solver/ClothDropScene.h"

#include "core/Mesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

using namespace Sartorine;

// The start values stand for "nothing found yet": the first real distance is below FLT_MAX and
// replaces them.
struct Answer {
    float distance = FLT_MAX;
    uint32_t triangle = UINT32_MAX;
    float wB = 0.0f, wC = 0.0f;
};

Answer Scan(const Mesh& body, const Vector3& p)
{
    Answer a;
    for (uint32_t j = 0; j < body.triangleCount; ++j) {
        float wB = 0.0f, wC = 0.0f;
        const float d = body.ClosestPointOnTriangle(j, p, wB, wC);
        // Strictly less, so of equally near triangles the one with the lowest number is kept. This
        // is the rule the tree has to reproduce.
        if (d < a.distance) a = {d, j, wB, wC};
    }
    return a;
}

void ExpectSameAsScan(const Mesh& body, const std::vector<Vector3>& points)
{
    ClosestTriangleIndex index;
    index.Build(body);
    for (const Vector3& p : points) {
        const Answer want = Scan(body, p);
        Answer got;
        got.distance = index.Nearest(p, got.triangle, got.wB, got.wC);
        ASSERT_EQ(got.triangle, want.triangle) << p.x << " " << p.y << " " << p.z;
        // Distances and weights must match exactly, not nearly, so the tree may not round
        // differently from the scan.
        ASSERT_EQ(got.distance, want.distance);
        ASSERT_EQ(got.wB, want.wB);
        ASSERT_EQ(got.wC, want.wC);
    }
}

std::vector<Vector3> PointsAround(float reach, int steps)
{
    std::vector<Vector3> out;
    // A cube of (steps + 1) cubed points. With reach 420 and 7 steps that is 512 points, 120
    // apart; the 0.37 shifts the lattice off centre in y.
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j)
            for (int k = 0; k <= steps; ++k)
                out.emplace_back(-reach + 2 * reach * i / steps, -reach + 2 * reach * j / steps + 0.37f,
                                 -reach + 2 * reach * k / steps);
    return out;
}

TEST(ClosestTriangleIndex, AnswersAsTheScanOnTheSkinnedSphere)
{
    SkinMesh sphere;
    VstTest::BuildDropSphere(sphere);
    ExpectSameAsScan(sphere, PointsAround(420.0f, 7));
}

TEST(ClosestTriangleIndex, TheFirstOfEqualTrianglesWins)
{
    // A flat grid whose every square is listed twice over, and points right
    // above its corners and edges, where neighbours are equally near.
    const int n = 6;
    std::vector<Vector3> corners;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) corners.emplace_back(10.0f * i, 0.0f, 10.0f * j);
    std::vector<uint32_t> triangles;
    for (int copy = 0; copy < 2; ++copy)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // For i = 1, j = 2 the corners are 15, 16, 22 and 23. Each copy lists 72
                // triangles, so triangle t returns as t + 72 and the right answer stays below 72.
                const uint32_t a = uint32_t(j * (n + 1) + i), b = a + 1, c = a + n + 1, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
    Mesh grid(uint32_t(corners.size()), corners.data(), uint32_t(triangles.size() / 3), triangles.data());
    std::vector<Vector3> points;
    for (int j = -1; j <= 2 * n + 1; ++j)
        for (int i = -1; i <= 2 * n + 1; ++i) points.emplace_back(5.0f * i, 3.0f, 5.0f * j);
    ExpectSameAsScan(grid, points);
}

} // namespace
