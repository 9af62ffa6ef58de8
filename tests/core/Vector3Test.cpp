// Vector3's triangle weights and segment closest points.
#include "core/Vector3.h"

#include <gtest/gtest.h>

using namespace Sartorine;

TEST(Vector3, BarycentricInTriangle)
{
    const Vector3 x0(0, 0, 0), x1(2, 0, 0), x2(0, 2, 0);
    const struct {
        const char* name;
        Vector3 a, b, c, p;
        bool inside;
        float u, v;
    } cases[] = {
        {"inside, off the plane", x0, x1, x2, {0.5f, 1.0f, 3.0f}, true, 0.25f, 0.5f},
        {"on the far side", x0, x1, x2, {1.0f, 1.0f, 0.0f}, true, 0.5f, 0.5f},
        {"beyond the far side", x0, x1, x2, {1.01f, 1.0f, 0.0f}, false, 0, 0},
        {"behind corner 0", x0, x1, x2, {-0.01f, 0.5f, 0.0f}, false, 0, 0},
        {"short side", x0, {5e-7f, 0, 0}, x2, {0, 0.5f, 0}, false, 0, 0},
        {"sliver", x0, x1, {2.0f, 0.01f, 0}, {1.0f, 0.001f, 0}, false, 0, 0},
    };
    for (const auto& c : cases) {
        float u = -1, v = -1;
        EXPECT_EQ(Vector3::BarycentricInTriangle(c.a, c.b, c.c, c.p, u, v), c.inside) << c.name;
        if (!c.inside) continue;
        EXPECT_NEAR(u, c.u, 1e-6f) << c.name;
        EXPECT_NEAR(v, c.v, 1e-6f) << c.name;
    }
}

TEST(Vector3, ClosestSegmentParameters)
{
    const struct {
        const char* name;
        Vector3 a, b, c, e;
        bool found;
        float s, r;
    } cases[] = {
        {"crossing", {0, 0, 0}, {4, 0, 0}, {1, -1, 1}, {1, 3, 1}, true, 0.25f, 0.25f},
        {"nearly parallel", {0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1.0001f, 0}, false, 0, 0},
        {"short first", {0, 0, 0}, {0.05f, 0, 0}, {0, -1, 1}, {0, 1, 1}, false, 0, 0},
        {"short second", {0, 0, 0}, {4, 0, 0}, {1, 0, 1}, {1, 0.09f, 1}, false, 0, 0},
        {"beyond the first's end", {0, 0, 0}, {4, 0, 0}, {5, -1, 1}, {5, 1, 1}, false, 0, 0},
        {"before the second's start", {0, 0, 0}, {4, 0, 0}, {1, 1, 1}, {1, 3, 1}, false, 0, 0},
    };
    for (const auto& c : cases) {
        float s = -1, r = -1;
        EXPECT_EQ(Vector3::ClosestSegmentParameters(c.a, c.b, c.c, c.e, s, r), c.found) << c.name;
        if (!c.found) continue;
        EXPECT_NEAR(s, c.s, 1e-6f) << c.name;
        EXPECT_NEAR(r, c.r, 1e-6f) << c.name;
    }
}
