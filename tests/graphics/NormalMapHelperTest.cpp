/*
 * Checks the bytes of a generated normal map against values worked out by hand and against the
 * Sobel formula written out a second time. MakeMap runs a BGR picture through NormalMapHelper and
 * returns Bgr pixels, which the tests index as y * w + x. Flat pictures, a vertical step and a 3x3
 * picture pin single cases; a pseudo-random picture then covers the interior pixels.
 */
#include "graphics/NormalMapHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Sartorine;

namespace {

struct Bgr {
    int b, g, r;
    bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
};

std::vector<Bgr> MakeMap(const std::vector<unsigned char>& source, int strength, int w, int h)
{
    NormalMapHelper helper;
    // The map is read through a pointer obtained from helper, so the pixels are copied into out
    // before helper goes out of scope.
    const unsigned char* map = helper.GenerateNormalMap(source.data(), strength, w, h);
    std::vector<Bgr> out;
    for (int i = 0; i < w * h; ++i) out.push_back({map[i * 3], map[i * 3 + 1], map[i * 3 + 2]});
    return out;
}

// A picture whose right half is white: the relief runs along x only.
std::vector<unsigned char> Step(int w, int h)
{
    std::vector<unsigned char> bgr(static_cast<size_t>(w) * h * 3, 0);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            for (int c = 0; c < 3; ++c) bgr[(static_cast<size_t>(y) * w + x) * 3 + c] = 255;
    return bgr;
}

} // namespace

TEST(NormalMapHelper, FlatPicturesGiveUprightNormalsEverywhere)
{
    // A flat picture has nx = ny = 0 and nz = 1, so red is trunc(127.5) = 127 and green 255 - 127
    // = 128. Blue is (1 / |strength| + 1) * 127.5: 10 and -10 both give trunc(140.25) = 140, and
    // strength 0 is expected to match strength 1.
    struct Case {
        int strength;
        int w, h;
        Bgr expected;
    };
    const Case cases[] = {
        {0, 5, 4, {255, 128, 127}},
        {1, 5, 4, {255, 128, 127}},
        {10, 5, 4, {140, 128, 127}},
        {-10, 5, 4, {140, 128, 127}},
        {10, 2, 1, {140, 128, 127}}, // no interior pixel at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strength << " on " << c.w << "x" << c.h);
        const std::vector<unsigned char> flat(static_cast<size_t>(c.w) * c.h * 3, 90);
        for (const Bgr& px : MakeMap(flat, c.strength, c.w, c.h)) EXPECT_EQ(px, c.expected);
    }
    NormalMapHelper helper;
    EXPECT_EQ(helper.GenerateNormalMap(nullptr, 1, 4, 4), nullptr);
}

TEST(NormalMapHelper, EdgesLeanAwayAndTheSignTurnsThem)
{
    const int w = 6, h = 5;
    const std::vector<Bgr> up = MakeMap(Step(w, h), 2, w, h);
    const std::vector<Bgr> down = MakeMap(Step(w, h), -2, w, h);
    // Column 2 sees the step on its right: white has luminance 254 (the
    // weights sum to just below 1), so gx = 1016 and nx = -sin(atan(1016/255)).
    const Bgr edge = up[2 * w + 2];
    // nx = -0.9699 gives 0.0301 * 127.5 = 3.8, cut to 3; with the sign turned, 1.9699 * 127.5 =
    // 251.2 gives the 251 below.
    EXPECT_EQ(edge.r, 3);
    EXPECT_EQ(edge.g, 128);
    EXPECT_EQ(edge.b, 143); // nz = 0.2434, halved by the strength
    const Bgr turned = down[2 * w + 2];
    EXPECT_EQ(turned.r, 251);
    EXPECT_EQ(turned.b, edge.b);
    // The border copies its inner neighbours, corners included.
    for (int y = 0; y < h; ++y) {
        // The clamp picks the source row: with h = 5, row 0 reads row 1 and row 4 reads row 3, so
        // corner (0, 0) must equal pixel (1, 1).
        EXPECT_EQ(up[y * w], up[std::min(std::max(y, 1), h - 2) * w + 1]);
        EXPECT_EQ(up[y * w + w - 1], up[std::min(std::max(y, 1), h - 2) * w + w - 2]);
    }
    for (int x = 0; x < w; ++x) EXPECT_EQ(up[x], up[w + std::min(std::max(x, 1), w - 2)]);
}

TEST(NormalMapHelper, NormalsSteepBothWaysLieInTheSurface)
{
    // Rows from the bottom: the centre sees gx = 1016 and gy = 508, too steep
    // for an upright component.
    const unsigned char grey[9] = {0, 255, 255, 0, 128, 255, 0, 0, 255};
    std::vector<unsigned char> bgr;
    for (unsigned char g : grey) bgr.insert(bgr.end(), {g, g, g});
    const Bgr centre = MakeMap(bgr, 1, 3, 3)[4];
    // nx = -0.970 and ny = -0.894 have squares summing to 1.74, so nz is held at 0 and blue is
    // trunc(127.5) = 127. Green is 255 - trunc(0.106 * 127.5) = 255 - 13 = 242.
    EXPECT_EQ(centre.r, 3);
    EXPECT_EQ(centre.g, 242);
    EXPECT_EQ(centre.b, 127);
}

TEST(NormalMapHelper, InteriorBytesFollowTheSobelFormulaOnAnyPicture)
{
    const int w = 31, h = 17;
    std::vector<unsigned char> source(static_cast<size_t>(w) * h * 3);
    unsigned seed = 12345;
    // The fixed seed gives the same picture on each run. Unsigned overflow wraps by definition,
    // and the top byte is taken because the low bits of such a generator repeat quickly.
    for (unsigned char& v : source) v = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 24);
    auto lum = [&](int y, int x) {
        const unsigned char* p = &source[(static_cast<size_t>(y) * w + x) * 3];
        return std::trunc(0.7152 * p[1] + 0.0722 * p[0] + 0.2126 * p[2]);
    };
    auto byte = [](double v) { return static_cast<int>(std::clamp(std::trunc(v), 0.0, 255.0)); };
    for (int strength : {-20, -3, 1, 7, 20}) {
        const std::vector<Bgr> map = MakeMap(source, strength, w, h);
        const double s = strength < 0 ? -1.0 : 1.0;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                const double gx = (lum(y - 1, x + 1) + 2 * lum(y, x + 1) + lum(y + 1, x + 1)) -
                                  (lum(y - 1, x - 1) + 2 * lum(y, x - 1) + lum(y + 1, x - 1));
                const double gy = (lum(y - 1, x - 1) + 2 * lum(y - 1, x) + lum(y - 1, x + 1)) -
                                  (lum(y + 1, x - 1) + 2 * lum(y + 1, x) + lum(y + 1, x + 1));
                const double nx = s * std::sin(std::atan(-gx / 255.0));
                const double ny = s * std::sin(std::atan(-gy / 255.0));
                const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
                // strength and s share their sign, so blue depends on the magnitude alone, while
                // red and green turn with s.
                const Bgr expected{byte((nz / strength * s + 1.0) * 127.5),
                                   byte(255.0 - std::trunc((ny + 1.0) * 127.5)),
                                   byte((nx + 1.0) * 127.5)};
                ASSERT_TRUE(map[static_cast<size_t>(y) * w + x] == expected)
                    << "strength " << strength << " at " << x << "," << y;
            }
    }
}
