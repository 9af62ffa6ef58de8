// The cord inside a piping's strip: the pairs of strip vertices across the
// tube that the cloth build joins by springs, on strips meshed in rows
// round the cord.
#include "document/Library.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/Piping.h"
#include "support/PatternGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

constexpr float kCordLength = 40.0f, kCordCell = 2.0f;

class PipingCord : public ::testing::Test {
protected:
    void SetUp() override { gLibrary.Initialize(); }
    void TearDown() override
    {
        piping.pattern = nullptr;
        delete strip;
        gLibrary.ClearAll();
    }
    // The default 3 mm cord's strip, rows cells round it.
    void MakeStrip(uint32_t rows)
    {
        strip = new PipingPattern(kCordLength, piping.width * kPipingPi);
        strip->particleDistance = piping.particleDistance;
        VstTest::MakePatternGrid(*strip, uint32_t(kCordLength / kCordCell), rows,
                                 Vector2(kCordCell, strip->circumference / float(rows)),
                                 Vector2(-0.5f * kCordLength, -0.5f * strip->circumference));
        piping.pattern = strip;
    }
    float AngleOf(uint32_t v) const
    {
        const float c = strip->circumference;
        return 2.0f * kPipingPi * (strip->positions[v].y + 0.5f * c) / c;
    }
    float Apart(uint32_t a, uint32_t b) const
    {
        const float d = std::fabs(AngleOf(a) - AngleOf(b));
        return std::min(d, 2.0f * kPipingPi - d);
    }

    Piping piping;
    PipingPattern* strip = nullptr;
};

TEST_F(PipingCord, PairsGoAcrossTheTubeAndBraceItsFarSide)
{
    // Three cells round make a prism the strip's own edges hold: no core.
    const struct {
        uint32_t rows;
        bool cored;
    } cases[] = {{3, false}, {4, true}, {6, true}, {7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        MakeStrip(c.rows);
        std::vector<std::pair<uint32_t, uint32_t>> pairs{{7, 9}};
        std::vector<float> lengths{1.0f};
        piping.CordCorePairs(pairs, lengths);
        ASSERT_EQ(pairs.size(), lengths.size());
        EXPECT_EQ(!pairs.empty(), c.cored);
        const float r = strip->circumference / 6.2831855f;
        int straightAcross = 0;
        for (size_t k = 0; k < pairs.size(); ++k) {
            const auto [a, b] = pairs[k];
            ASSERT_LT(a, b);
            ASSERT_LT(b, strip->Mesh2D::vertexCount);
            if (k > 0) EXPECT_LT(pairs[k - 1], pairs[k]);
            // More than a third of the way round, at their distance on the
            // round cord: the cord's width when straight across.
            EXPECT_GT(Apart(a, b), 2.0f * kPipingPi / 3.0f);
            const float dx = strip->positions[b].x - strip->positions[a].x;
            const float chord = 2.0f * r * std::sin(0.5f * Apart(a, b));
            EXPECT_NEAR(lengths[k], std::sqrt(dx * dx + chord * chord), 1e-4f);
            if (dx == 0.0f && std::fabs(Apart(a, b) - kPipingPi) < 1e-4f) {
                EXPECT_NEAR(lengths[k], piping.width, 1e-4f);
                ++straightAcross;
            }
        }
        if (!c.cored) {
            delete strip;
            strip = nullptr;
            continue;
        }
        if (c.rows % 2 != 0) {
            delete strip;
            strip = nullptr;
            continue;
        }
        EXPECT_GT(straightAcross, 0);
        // The row half way round from the sewn edges, away from the ends,
        // is held from more than one place along the seam: joined only
        // straight across, it could swing along the seam onto it.
        const uint32_t w = uint32_t(kCordLength / kCordCell) + 1;
        const uint32_t middle = c.rows / 2;
        for (uint32_t i = 1; i + 1 < w; ++i) {
            const uint32_t v = middle * w + i;
            std::set<float> along;
            for (const auto& [a, b] : pairs) {
                if (a != v && b != v) continue;
                const uint32_t other = a == v ? b : a;
                const bool sewnEdge = other < w || other >= c.rows * w;
                if (sewnEdge) along.insert(strip->positions[other].x);
            }
            EXPECT_GE(along.size(), 2u) << v;
        }
        delete strip;
        strip = nullptr;
    }
}

TEST_F(PipingCord, NoPairsWithoutAMeshedStrip)
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs{{0, 1}};
    std::vector<float> lengths{3.0f};
    piping.CordCorePairs(pairs, lengths);
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(lengths.empty());
    strip = new PipingPattern(kCordLength, piping.width * kPipingPi);
    piping.pattern = strip;
    pairs = {{0, 1}};
    lengths = {3.0f};
    piping.CordCorePairs(pairs, lengths);
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(lengths.empty());
}

} // namespace
