// The ear clipper: n - 2 triangles whose summed area is the polygon's own,
// each turning as the polygon does, for convex, concave, tilted, clockwise,
// repeated-corner and degenerate polygons.
#include "core/EarClipping.h"

#include "support/ConcavePolygon.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Sartorine;

namespace {

Vector3 Normal(const Vector3& a, const Vector3& b, const Vector3& c)
{
    return (b - a).Cross(c - a);
}

Vector3 NewellNormal(const std::vector<Vector3>& p)
{
    Vector3 n;
    for (size_t i = 0; i < p.size(); ++i) n += p[i].Cross(p[(i + 1) % p.size()]);
    return n;
}

} // namespace

TEST(EarClipper, CutsAnyPolygonIntoTrianglesThatCoverItOnce)
{
    struct Case {
        const char* name;
        std::vector<Vector3> corners;
    };
    std::vector<Vector3> clockwise = VstTest::StarPolygon(12);
    std::reverse(clockwise.begin(), clockwise.end());
    // A square with a repeated corner and a corner on an edge.
    const std::vector<Vector3> repeated = {VstTest::Tilted(0, 0),   VstTest::Tilted(10, 0),
                                           VstTest::Tilted(10, 0),  VstTest::Tilted(10, 5),
                                           VstTest::Tilted(10, 10), VstTest::Tilted(0, 10)};
    std::vector<Vector3> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back(VstTest::Tilted(std::cos(i * M_PI / 3), std::sin(i * M_PI / 3)));
    const Case cases[] = {
        {"convex hexagon", hexagon},
        {"star of 66 corners", VstTest::StarPolygon(66)},
        {"comb of 66 corners", VstTest::CombPolygon(16)},
        {"star of 2000 corners", VstTest::StarPolygon(2000)},
        {"comb of 2002 corners", VstTest::CombPolygon(500)},
        {"clockwise star", clockwise},
        {"repeated corner", repeated},
        {"concave pentagon in the plane z = 0",
         {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}}},
    };
    EarClipper clipper;
    std::vector<uint32_t> triangles;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = uint32_t(c.corners.size());
        triangles.clear();
        clipper.Cut(n, [&](uint32_t i) { return c.corners[i]; }, triangles);
        ASSERT_EQ(triangles.size(), 3 * size_t(n - 2));
        for (uint32_t i : triangles) ASSERT_LT(i, n);
        const double area = VstTest::PolygonArea(c.corners);
        EXPECT_NEAR(VstTest::TrianglesArea(c.corners, triangles.data(), triangles.size()), area,
                    area * 1e-5);
        // No triangle turns against the polygon.
        const Vector3 normal = NewellNormal(c.corners);
        for (size_t k = 0; k < triangles.size(); k += 3)
            EXPECT_GE(Normal(c.corners[triangles[k]], c.corners[triangles[k + 1]],
                             c.corners[triangles[k + 2]])
                          .Dot(normal),
                      -1e-3f * normal.Length())
                << k / 3;
    }
}

// Degenerate polygons and ones that cross themselves still give n - 2
// triangles over their corners, so that the faces keep their count.
TEST(EarClipper, DegenerateAndCrossingPolygonsStillGiveNMinusTwoTriangles)
{
    const std::vector<Vector3> cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        // A bow tie with a tail.
        {{0, 0, 0}, {4, 4, 0}, {4, 0, 0}, {0, 4, 0}, {-2, 2, 0}, {-1, 1, 0}},
    };
    // A polygon of random corners crosses itself everywhere: the cut still
    // ends, in far less than cubic time.
    std::vector<Vector3> random;
    uint32_t seed = 7;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        random.emplace_back(float(seed >> 22), float((seed >> 12) & 1023), 0.0f);
    }
    EarClipper clipper;
    for (const auto& corners : {cases[0], cases[1], cases[2], random}) {
        std::vector<uint32_t> triangles;
        clipper.Cut(uint32_t(corners.size()), [&](uint32_t i) { return corners[i]; }, triangles);
        ASSERT_EQ(triangles.size(), 3 * (corners.size() - 2));
        for (uint32_t i : triangles) EXPECT_LT(i, corners.size());
    }
    std::vector<uint32_t> none;
    clipper.Cut(2, [](uint32_t) { return Vector3(); }, none);
    EXPECT_TRUE(none.empty());
}
