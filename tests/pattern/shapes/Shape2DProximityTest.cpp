// The outline proximity tests: their strict tolerance, which lines take part,
// and the grid search answering with the pair the pairwise order meets first.
#include "core/Matrix3.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/Shape2DProximity.h"
#include "scene/ColorScheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace Sartorine;

namespace {

class OutlineProximity : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

// The closed polygon's lines, all straight unless listed.
std::vector<ProximitySegment> Polygon(const std::vector<Vector2>& p,
                                      const std::vector<int>& curved = {})
{
    std::vector<ProximitySegment> out;
    for (size_t i = 0; i < p.size(); ++i) out.push_back({p[i], p[(i + 1) % p.size()], true});
    for (int c : curved) out[size_t(c)].straight = false;
    return out;
}

std::unique_ptr<Shape2D> Closed(const std::vector<Vector2>& points)
{
    auto shape = std::make_unique<Shape2D>();
    shape->InitFromPointsStraight(points, nullptr, true, false, false);
    return shape;
}

} // namespace

TEST_F(OutlineProximity, ClosePointsAndLinesOfOneOutline)
{
    const float d = 0.1f;
    struct Case {
        const char* what;
        std::vector<ProximitySegment> lines;
        bool close;
        ClosePair pair;
    };
    const std::vector<Case> cases = {
        {"points 0.05 apart", Polygon({{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0.05f}}), true,
         {0, 4, 1}},
        {"points exactly 0.1 apart pass", Polygon({{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, d}}),
         false, {}},
        // The second line runs back along the first: its end lies 0.05 from it.
        {"spike", Polygon({{0, 0}, {50, 0}, {20, 0.05f}, {0, 30}}), true, {0, 2, 2}},
        {"spike 0.1 away passes", Polygon({{0, 0}, {50, 0}, {20, d}, {0, 30}}), false, {}},
        // The same spike through a curved line takes part in the point pairs only.
        {"curved spike", Polygon({{0, 0}, {50, 0}, {20, 0.05f}, {0, 30}}, {2}), false, {}},
        {"curved start point near", Polygon({{0, 0}, {50, 0}, {0.05f, 0.0f}, {0, 30}}, {1, 2}),
         true, {0, 2, 1}},
        {"square", Polygon({{0, 0}, {50, 0}, {50, 50}, {0, 50}}), false, {}},
    };
    for (const Case& c : cases) {
        for (ProximitySearch search : {ProximitySearch::Pairwise, ProximitySearch::Grid}) {
            ClosePair pair;
            EXPECT_EQ(FindClosePointsOrLines(c.lines, &pair, search), c.close) << c.what;
            if (!c.close) continue;
            EXPECT_EQ(pair.first, c.pair.first) << c.what;
            EXPECT_EQ(pair.second, c.pair.second) << c.what;
            EXPECT_EQ(pair.step, c.pair.step) << c.what;
        }
    }

    // The shape form reads the outline in its local frame.
    EXPECT_TRUE(Closed({{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0.05f}})->HasClosePointsOrLines());
    EXPECT_FALSE(Closed({{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, d}})->HasClosePointsOrLines());
    EXPECT_TRUE(Closed({{0, 0}, {50, 0}, {20, 0.05f}, {0, 30}})->HasClosePointsOrLines());
}

TEST_F(OutlineProximity, HoleEdgeNearThePatternWhateverTheirTransforms)
{
    auto pattern = Closed({{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
    auto hole = Closed({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
    struct Case {
        float turn; // degrees, both shapes
        float gap;  // world distance between the bottom edges
        bool close;
    };
    for (const Case& c : std::vector<Case>{{0, 0.05f, true}, {90, 0.05f, true}, {30, 0.05f, true},
                                           {0, 0.5f, false}, {30, 0.5f, false}}) {
        const float a = c.turn * 3.14159265f / 180.0f;
        const Vector2 axisX(std::cos(a), std::sin(a)), axisY(-std::sin(a), std::cos(a));
        // The pattern turned about (200, 100); the hole's bottom edge lies
        // `gap` above the pattern's in the pattern's own directions.
        const Vector2 origin(200, 100);
        const Vector2 holeCentre = origin + axisY * (-50.0f + 10.0f + c.gap);
        for (Shape2D* s : {pattern.get(), hole.get()}) {
            s->matrix[0] = axisX.x;
            s->matrix[1] = axisX.y;
            s->matrix[3] = axisY.x;
            s->matrix[4] = axisY.y;
        }
        pattern->matrix[6] = origin.x;
        pattern->matrix[7] = origin.y;
        hole->matrix[6] = holeCentre.x;
        hole->matrix[7] = holeCentre.y;
        EXPECT_EQ(pattern->HasLinesCloseTo(*hole), c.close) << c.turn << " " << c.gap;
        EXPECT_EQ(hole->HasLinesCloseTo(*pattern), c.close) << c.turn << " " << c.gap;
    }

    // Curved lines take no part; a shape without lines is never close.
    const auto ring = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const auto near = Polygon({{0.05f, 0.05f}, {5, 0.05f}, {5, 5}}, {0, 1, 2});
    EXPECT_FALSE(FindLinesCloseTo(ring, near, nullptr));
    EXPECT_TRUE(FindLinesCloseTo(ring, Polygon({{0.05f, 0.05f}, {5, 0.05f}, {5, 5}}), nullptr));
    Shape2D empty;
    EXPECT_FALSE(empty.HasLinesCloseTo(*pattern));
}

TEST_F(OutlineProximity, ConsecutiveLinesTurningBack)
{
    struct Case {
        const char* what;
        std::vector<Vector2> points;
        std::vector<int> kinds;
        bool close;
    };
    const std::vector<Case> cases = {
        // A cubic whose first control point lies back on the straight line before it.
        {"cubic", {{0, 0}, {50, 0}, {30, 0.05f}, {60, 30}, {70, 40}}, {0, 0, 2, 2, 0}, true},
        {"cubic 0.1 away", {{0, 0}, {50, 0}, {30, 0.1f}, {60, 30}, {70, 40}}, {0, 0, 2, 2, 0},
         false},
        // Bezier control points lie off the curve: the pair is not tested.
        {"bezier", {{0, 0}, {50, 0}, {30, 0.05f}, {60, 30}, {70, 40}}, {0, 0, 3, 3, 0}, false},
        {"straight", {{0, 0}, {50, 0}, {50, 30}}, {0, 0, 0}, false},
        {"one line", {{0, 0}, {50, 0}}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        Shape2D shape;
        shape.InitFromPoints(c.points, c.kinds, nullptr, false, false, false);
        EXPECT_EQ(shape.HasCloseConsecutiveLines(), c.close) << c.what;
    }

    // The last and the first line of a closed outline are not a pair.
    // Here the first line runs back along the last.
    Shape2D closed;
    closed.InitFromPointsStraight({{0, 0}, {30, 0.05f}, {30, 30}, {60, 30}, {60, 0}}, nullptr,
                                  true, false, false);
    EXPECT_FALSE(closed.HasCloseConsecutiveLines());
}

// Random segment sets dense and sparse: the grid gives the pairwise answer
// and the same first pair.
TEST_F(OutlineProximity, GridSearchMeetsThePairwiseFirstPair)
{
    std::mt19937 random(26);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int found = 0;
    for (int round = 0; round < 60; ++round) {
        const float field = 20.0f * float(1 << (round % 8)); // 20 to 2560 mm
        const size_t count = 60 + size_t(unit(random) * 300);
        std::vector<ProximitySegment> a, b;
        for (size_t i = 0; i < count; ++i) {
            const Vector2 s(unit(random) * field, unit(random) * field);
            const float angle = unit(random) * 6.2831853f, length = 0.5f + unit(random) * 5.0f;
            const bool straight = unit(random) > 0.1f;
            (i % 2 ? b : a).push_back(
                {s, s + Vector2(std::cos(angle), std::sin(angle)) * length, straight});
        }
        // Outline-like chains too: every start is the previous end.
        if (round % 3 == 0)
            for (size_t i = 1; i < a.size(); ++i) a[i].start = a[i - 1].end;
        ClosePair pairwise, grid;
        const bool p = FindClosePointsOrLines(a, &pairwise, ProximitySearch::Pairwise);
        ASSERT_EQ(FindClosePointsOrLines(a, &grid, ProximitySearch::Grid), p) << round;
        if (p) {
            ++found;
            EXPECT_EQ(grid.first, pairwise.first) << round;
            EXPECT_EQ(grid.second, pairwise.second) << round;
            EXPECT_EQ(grid.step, pairwise.step) << round;
        }
        const bool q = FindLinesCloseTo(a, b, &pairwise, ProximitySearch::Pairwise);
        ASSERT_EQ(FindLinesCloseTo(a, b, &grid, ProximitySearch::Grid), q) << round;
        if (q) {
            EXPECT_EQ(grid.first, pairwise.first) << round;
            EXPECT_EQ(grid.second, pairwise.second) << round;
        }
    }
    // Both outcomes occurred.
    EXPECT_GT(found, 5);
    EXPECT_LT(found, 55);
}

// Coordinates a grid cannot file (not finite, or one line far longer than
// the rest) still get the pairwise answer, without a runaway cell walk.
TEST_F(OutlineProximity, UnusualCoordinatesFallBackToPairs)
{
    std::vector<ProximitySegment> lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back({Vector2(float(i) * 3, 0), Vector2(float(i) * 3 + 1, 1), true});
    // Every small line starts 0.05 from the long one.
    lines.push_back({Vector2(-1e7f, 0.05f), Vector2(1e7f, 0.05f), true});
    ClosePair pair;
    EXPECT_TRUE(FindClosePointsOrLines(lines, &pair, ProximitySearch::Grid));
    EXPECT_EQ(pair.first, 0);
    EXPECT_EQ(pair.second, 100);
    EXPECT_EQ(pair.step, 2);

    ClosePair pairwise;
    lines.back().end = Vector2(std::numeric_limits<float>::quiet_NaN(), 0);
    lines.push_back({Vector2(std::numeric_limits<float>::infinity(), 0), Vector2(0, 0), true});
    const bool p = FindClosePointsOrLines(lines, &pairwise, ProximitySearch::Pairwise);
    EXPECT_EQ(FindClosePointsOrLines(lines, &pair, ProximitySearch::Grid), p);
}
