// The shared rubber band without GL: the box turned into its corners, the
// lasso spacing, the even-odd rule against the plain polygon test (random
// and self-crossing outlines, many points), the bounds and the internal
// check of an empty outline.
#include "core/Geometry2D.h"
#include "support/TestSeams.h"
#include "tools/SelectingTool3D.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

using namespace Sartorine;
using Keys = std::set<SelectingTool3D::PointKey>;

namespace {

// A grid of points 0..20 in both directions, step 1, as two lists.
std::vector<std::vector<Vector2>> GridLists()
{
    std::vector<std::vector<Vector2>> lists(2);
    for (int y = 0; y <= 20; ++y)
        for (int x = 0; x <= 20; ++x) lists[(x + y) % 2].emplace_back(x + 0.25f, y + 0.25f);
    return lists;
}

Keys BruteForce(const std::vector<Vector2>& polygon, const std::vector<std::vector<Vector2>>& lists)
{
    Keys keys;
    for (size_t i = 0; i < lists.size(); ++i)
        for (size_t j = 0; j < lists[i].size(); ++j)
            if (IsPointInPolygon2D(polygon, lists[i][j])) keys.emplace(int(i), uint32_t(j));
    return keys;
}

Keys BoxSelection(const Vector2& from, const Vector2& to,
                  const std::vector<std::vector<Vector2>>& lists)
{
    SelectingTool3D band(SelectingTool3D::Box);
    band.Start(from);
    band.Drag(Vector2((from.x + to.x) * 0.5f, from.y));
    band.Drag(to);
    Keys keys;
    band.SelectPoints(lists, keys);
    return keys;
}

} // namespace

TEST(SelectingTool3D, BoxDraggedAnyWayGivesOneSetOfItsCorners)
{
    const auto lists = GridLists();
    const Vector2 lo(2.0f, 3.0f), hi(7.0f, 5.0f);
    const Keys reference = BoxSelection(lo, hi, lists);
    // x 2.25 .. 6.25 (5 columns) by y 3.25, 4.25 (2 rows).
    EXPECT_EQ(reference.size(), 10u);
    for (const auto& key : reference) {
        const Vector2 p = lists[key.first][key.second];
        EXPECT_TRUE(p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y);
    }
    const struct {
        Vector2 from, to;
    } drags[] = {{hi, lo}, {Vector2(lo.x, hi.y), Vector2(hi.x, lo.y)},
                 {Vector2(hi.x, lo.y), Vector2(lo.x, hi.y)}};
    for (const auto& d : drags) EXPECT_EQ(BoxSelection(d.from, d.to, lists), reference);

    // The corners replace the press point once, at the release.
    SelectingTool3D band(SelectingTool3D::Box);
    band.Start(hi);
    band.Drag(Vector2(5, 4));
    band.Drag(lo);
    ASSERT_EQ(band.outline.size(), 1u) << "a box keeps only its press point while dragging";
    band.UpdateBoxPolygon();
    const std::vector<Vector2> corners = {lo, Vector2(hi.x, lo.y), hi, Vector2(lo.x, hi.y)};
    EXPECT_EQ(band.outline, corners);
}

TEST(SelectingTool3D, LassoKeepsPointsMoreThanOneUnitApart)
{
    const struct Case {
        const char* name;
        float step;
        size_t steps;
        size_t expected; // outline points after the press
    } cases[] = {
        // 0.5-unit steps: 1.0 is not more than 1.0, so every third point.
        {"half steps", 0.5f, 12, 1 + 4},
        {"unit steps are not more than one", 1.0f, 6, 1 + 3},
        {"long steps all kept", 1.5f, 5, 1 + 5},
        {"tiny steps", 0.09f, 10, 1},
    };
    for (const Case& c : cases) {
        SelectingTool3D band(SelectingTool3D::Lasso);
        band.Start(Vector2(0, 0));
        for (size_t i = 1; i <= c.steps; ++i) band.Drag(Vector2(c.step * float(i), 0));
        EXPECT_EQ(band.outline.size(), c.expected) << c.name;
        EXPECT_EQ(band.currentPoint, Vector2(c.step * float(c.steps), 0)) << c.name;
    }

    // Dragging before a press records nothing.
    SelectingTool3D idle(SelectingTool3D::Lasso);
    idle.Drag(Vector2(10, 10));
    EXPECT_TRUE(idle.IsEmpty());
}

TEST(SelectingTool3D, SelfCrossingLassoFollowsTheEvenOddRule)
{
    // A five-pointed star drawn in one stroke: its centre pentagon is
    // covered twice and so lies outside; the tips lie inside.
    SelectingTool3D band(SelectingTool3D::Lasso);
    const std::vector<Vector2> star = {Vector2(10, 20), Vector2(4, 1), Vector2(19, 13),
                                       Vector2(1, 13), Vector2(16, 1)};
    band.outline = star;
    band.currentPoint = star.back();
    const std::vector<std::vector<Vector2>> lists = {
        {Vector2(10, 10), Vector2(10, 17), Vector2(3, 12), Vector2(17, 12), Vector2(0, 0)}};
    Keys keys;
    band.SelectPoints(lists, keys);
    EXPECT_EQ(keys, Keys({{0, 1}, {0, 2}, {0, 3}}));

    // A figure eight: both loops inside, the crossing's neighbourhood split.
    band.outline = {Vector2(0, 0), Vector2(10, 10), Vector2(10, 0), Vector2(0, 10)};
    band.SelectPoints({{Vector2(2, 5), Vector2(8, 5), Vector2(5, 2), Vector2(5, 8)}}, keys);
    EXPECT_EQ(keys, Keys({{0, 0}, {0, 1}}));
}

TEST(SelectingTool3D, RowBucketsGiveThePlainPolygonAnswer)
{
    std::mt19937 random(84);
    std::uniform_real_distribution<float> coordinate(-50.0f, 150.0f);
    std::vector<std::vector<Vector2>> lists(3);
    for (auto& list : lists)
        for (int i = 0; i < 3000; ++i) list.emplace_back(coordinate(random), coordinate(random));
    // Points exactly on the grid lines that outline corners use too.
    for (int y = 0; y <= 100; y += 10)
        for (int x = 0; x <= 100; x += 10) lists[0].emplace_back(float(x), float(y));

    const size_t sizes[] = {3, 7, 40, 500, 2000};
    for (size_t size : sizes) {
        for (int trial = 0; trial < 3; ++trial) {
            SelectingTool3D band(SelectingTool3D::Lasso);
            std::uniform_real_distribution<float> inner(0.0f, 100.0f);
            std::uniform_int_distribution<int> snap(0, 10);
            for (size_t k = 0; k < size; ++k) {
                // Some corners on the grid, so points share their y exactly.
                if (k % 3 == 0)
                    band.outline.emplace_back(float(snap(random) * 10), float(snap(random) * 10));
                else
                    band.outline.emplace_back(inner(random), inner(random));
            }
            band.currentPoint = band.outline.back();
            Keys keys;
            band.SelectPoints(lists, keys);
            EXPECT_EQ(keys, BruteForce(band.outline, lists)) << size << " points, trial " << trial;
        }
    }
}

TEST(SelectingTool3D, BoundsAndDegenerateOutlines)
{
    SelectingTool3D band(SelectingTool3D::Lasso);
    band.Start(Vector2(5, 5));
    band.Drag(Vector2(-3, 8));
    band.Drag(Vector2(-3.5f, 8)); // not kept, but the current point
    Vector2 lo, hi;
    band.GetBounds(&lo, &hi);
    EXPECT_EQ(lo, Vector2(-3.5f, 5));
    EXPECT_EQ(hi, Vector2(5, 8));

    // A box of no height or an empty outline selects nothing.
    const auto lists = GridLists();
    EXPECT_TRUE(BoxSelection(Vector2(1, 4.25f), Vector2(9, 4.25f), lists).empty());
    SelectingTool3D empty;
    Keys keys = {{0, 0}};
    empty.SelectPoints(lists, keys);
    EXPECT_TRUE(keys.empty());
}

TEST(SelectingTool3D, EmptyOutlineHasNoLastPoint)
{
    SelectingTool3D band(SelectingTool3D::Lasso);
    {
        VstTest::AssertRecorder checks;
        band.LastPoint();
        EXPECT_TRUE(checks.Failed("SelectingTool3D", 47));
    }
    band.Start(Vector2(1, 2));
    band.Drag(Vector2(4, 2));
    VstTest::AssertRecorder checks;
    EXPECT_EQ(band.LastPoint(), Vector2(4, 2));
    EXPECT_TRUE(checks.Failures().empty());
}
