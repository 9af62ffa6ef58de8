// Stress, strain and fit map values of small flat grids (cells of 10 mm in
// the plane z = 0, grain along x). Grid vertex (i, j) is j * (nx + 1) + i;
// cell (i, j) has the triangles (a, a + 1, a + w + 1) and (a, a + w + 1, a + w)
// with a its lower left vertex and w = nx + 1, in row-major cell order.
#include "ClothControllerFixture.h"

#include "document/Library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

using namespace Sartorine;

namespace {

using Rows = std::vector<std::vector<uint32_t>>;

class MapGarment : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        savedMaps = gLibrary.mapDisplay;
    }
    void TearDown() override
    {
        gLibrary.mapDisplay = savedMaps;
        ClothGarment::TearDown();
    }

    // One nx x ny grid pattern, built, in the fit map display.
    ClothController& Garment(uint32_t nx, uint32_t ny)
    {
        Grid(nx, ny, 10, {0, 0});
        NewController();
        cloth->displayMode = 7;
        gLibrary.mapDisplay.mapKind = 2;
        Build();
        EXPECT_TRUE(cloth->HasSimulationData());
        return *cloth;
    }

    // The map of the kind, as choosing its display mode shows it.
    void Show(int kind, bool weft = true, bool warp = true, bool shear = true)
    {
        gLibrary.mapDisplay.mapKind = kind;
        gLibrary.mapDisplay.flags[0] = weft;
        gLibrary.mapDisplay.flags[1] = warp;
        gLibrary.mapDisplay.flags[2] = shear;
        cloth->displayMode = 5 + kind;
        cloth->UpdateMapDisplay(cloth->colliders);
    }

    // Vertex values set by hand, then the fit rows from them.
    void FitFromValues(const std::vector<std::pair<uint32_t, float>>& values, float rest = 0.0f)
    {
        cloth->mapValues.assign(cloth->vertexCount, rest);
        for (const auto& [v, value] : values) cloth->mapValues[v] = value;
        cloth->UpdateFitRegions();
    }

    Rows RowOf(int row) const
    {
        const ClothController::FitRegionRow& r = cloth->fitRows[row];
        Rows out;
        for (uint32_t k = 0; k < r.RegionCount(); ++k)
            out.emplace_back(r.triangles.begin() + r.starts[k],
                             r.triangles.begin() + r.starts[k + 1]);
        return out;
    }

    // The regions by the absorption the fit map describes: every triangle
    // its own region and label; each hot triangle in turn takes over the
    // whole region of every hot triangle around its corners.
    Rows ReferenceRow(float threshold) const
    {
        const uint32_t n = cloth->triangleCount;
        std::vector<std::set<uint32_t>> regions(n);
        std::vector<uint32_t> label(n);
        auto hot = [&](uint32_t t) { return cloth->GetTriangleMapValue(t) > threshold; };
        for (uint32_t k = 0; k < n; ++k) {
            regions[k] = {k};
            label[k] = k;
        }
        for (uint32_t k = 0; k < n; ++k) {
            if (!hot(k)) {
                regions[k].clear();
                continue;
            }
            for (int c = 0; c < 3; ++c)
                for (uint32_t other :
                     cloth->vertexRecords[cloth->indices[3 * k + c]].incidentTriangles) {
                    if (other == k || !hot(other) || label[other] == label[k]) continue;
                    const uint32_t from = label[other], to = label[k];
                    for (uint32_t t : regions[from]) {
                        regions[to].insert(t);
                        label[t] = to;
                    }
                }
        }
        Rows out;
        for (uint32_t k = 0; k < n; ++k)
            if (!regions[k].empty() && label[k] == k)
                out.emplace_back(regions[k].begin(), regions[k].end());
        return out;
    }

    MapDisplaySettings savedMaps;
};

// Two cells; the right one is pulled to 1.5 times its width along the weft
// (its right side from x = 20 to x = 25). The left cell stays at rest, and
// its outer vertices 0 and 3 touch no stretched triangle.
TEST_F(MapGarment, StretchedCellPerKindAndDirectionSwitch)
{
    struct Case {
        int kind;
        bool weft, warp, shear;
        float shrinkageWeft;
        float stretched; // at the vertices of the right cell
    };
    const float diagonal = std::sqrt(1.5f * 1.5f + 1.0f); // |weft + warp|, |weft - warp|
    const Case cases[] = {
        {1, true, true, true, 1.0f, 1.5f},
        {1, true, false, false, 1.0f, 1.5f},
        {1, false, true, false, 1.0f, 1.0f},
        {1, false, false, true, 1.0f, diagonal / std::sqrt(2.0f)},
        {1, false, false, false, 1.0f, 1.0f},
        {1, true, true, true, 1.25f, 1.5f / 1.25f},
        // Stiffness times elongation, in kPa: weft 100000 x 0.5, shear
        // 10000 x (|d| - sqrt 2).
        {0, true, true, true, 1.0f, 50.0f},
        {0, true, false, false, 1.0f, 50.0f},
        {0, false, true, false, 1.0f, 0.0f},
        {0, false, false, true, 1.0f, (diagonal - std::sqrt(2.0f)) * 10.0f},
        {0, false, false, false, 1.0f, 0.0f},
        {0, true, true, true, 1.25f, 25.0f},
        // The fit map shows the stress.
        {2, true, true, true, 1.0f, 50.0f},
    };
    Garment(2, 1);
    ASSERT_EQ(cloth->triangles.size(), 4u);
    const int right = Particle(0, 2), rightTop = Particle(0, 5);
    cloth->positions[size_t(right)].x = 25.0f;
    cloth->positions[size_t(rightTop)].x = 25.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " switches " << c.weft << c.warp
                                        << c.shear << " shrinkage " << c.shrinkageWeft);
        for (DeforSartorTriangle& t : cloth->triangles) {
            t.stretchWeft = 100000.0f;
            t.stretchWarp = 50000.0f;
            t.shear = 10000.0f;
            t.shrinkageWeft = c.shrinkageWeft;
            t.shrinkageWarp = 1.0f;
        }
        Show(c.kind, c.weft, c.warp, c.shear);
        ASSERT_EQ(cloth->mapValues.size(), 6u);
        const float rest = c.kind == 1 ? 1.0f : 0.0f;
        for (int v : {0, 3}) EXPECT_EQ(cloth->mapValues[size_t(Particle(0, v))], rest) << v;
        // The middle column shares the rest cell and the stretched one.
        for (int v : {1, 2, 4, 5})
            EXPECT_FLOAT_EQ(cloth->mapValues[size_t(Particle(0, v))], c.stretched) << v;
        EXPECT_EQ(cloth->fitRows[0].RegionCount(), c.kind == 2 ? 1u : 0u);
    }
}

// 2 x 2 cells: vertex 0 lies only in triangles 0 and 1, vertex 8 only in 6
// and 7; the two pairs meet at vertex 4 alone. Every cell has area 100.
TEST_F(MapGarment, FitRowsThresholdsCornerContactAndAreaFractions)
{
    struct Case {
        const char* name;
        float base, atZero, atEight;
        Rows row0, row1;
        float fraction0, fraction1;
    };
    const Case cases[] = {
        {"all at 20", 20.0f, 20.0f, 20.0f, {}, {}, 0.0f, 0.0f},
        {"one corner just above", 20.0f, 20.0001f, 20.0f, {{0, 1}}, {}, 0.25f, 0.0f},
        {"two corners at 100 and above",
         0.0f,
         100.0f,
         100.0001f,
         {{0, 1, 6, 7}},
         {{6, 7}},
         0.5f,
         0.25f},
    };
    Garment(2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitFromValues({{uint32_t(Particle(0, 0)), c.atZero}, {uint32_t(Particle(0, 8)), c.atEight}},
                      c.base);
        EXPECT_EQ(RowOf(0), c.row0);
        EXPECT_EQ(RowOf(1), c.row1);
        EXPECT_FLOAT_EQ(cloth->fitRows[0].areaFraction, c.fraction0);
        EXPECT_FLOAT_EQ(cloth->fitRows[1].areaFraction, c.fraction1);
    }
    // Triangles without rest area still form regions, covering nothing.
    for (DeforSartorTriangle& t : cloth->triangles) t.restArea = 0.0f;
    cloth->UpdateFitRegions();
    EXPECT_EQ(RowOf(0), (Rows{{0, 1, 6, 7}}));
    EXPECT_EQ(cloth->fitRows[0].areaFraction, 0.0f);
}

// The rows come out as the absorption order gives them: a group that a later
// triangle reaches first takes that triangle's label, so the rows are not
// always in the order of their smallest triangle.
TEST_F(MapGarment, FitRowsMatchTriangleByTriangleAbsorption)
{
    Garment(12, 8);
    // Triangles with a repeated corner are in no vertex's triangle list, yet
    // still look around their own corners.
    for (uint32_t t : {7u, 40u, 41u, 95u, 150u}) cloth->indices[3 * t + 2] = cloth->indices[3 * t];
    cloth->BuildCollisionData();
    ASSERT_TRUE(cloth->triangleRecords[40].degenerate);
    bool labelOrderSeen = false;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> pick(0, 99);
        cloth->mapValues.assign(cloth->vertexCount, 0.0f);
        for (float& v : cloth->mapValues) {
            const int r = pick(random);
            v = r < 8 ? 150.0f : (r < 16 ? 50.0f : 5.0f);
        }
        cloth->UpdateFitRegions();
        for (int row = 0; row < 2; ++row) {
            const Rows expected = ReferenceRow(ClothController::FitThresholds[row]);
            EXPECT_EQ(RowOf(row), expected) << "row " << row;
            for (size_t k = 1; k < expected.size(); ++k)
                if (expected[k].front() < expected[k - 1].front()) labelOrderSeen = true;
        }
    }
    // Otherwise the fixtures could not tell label order from index order.
    EXPECT_TRUE(labelOrderSeen);
}

// 4 x 1 cells: vertex 0 heats triangles 0 and 1, vertex 9 triangles 6 and 7,
// two regions apart, centred at (5, 5) and (35, 5); the grid faces +z.
TEST_F(MapGarment, WalkingRegionsForwardBackwardAndWrapping)
{
    Garment(4, 1);
    struct Walk {
        bool next;
        float targetX;
    };
    const std::vector<Walk> forward = {{true, 5}, {true, 35}, {true, 5}, {false, 35}};
    const std::vector<Walk> backward = {{false, 35}, {false, 5}, {false, 35}, {true, 5}};
    for (const auto* walk : {&forward, &backward}) {
        FitFromValues({{uint32_t(Particle(0, 0)), 50.0f}, {uint32_t(Particle(0, 9)), 50.0f}});
        ASSERT_EQ(RowOf(0), (Rows{{0, 1}, {6, 7}}));
        EXPECT_EQ(cloth->visitedFitRow, -1);
        for (const Walk& w : *walk) {
            Vector3 eye, target;
            ASSERT_TRUE(cloth->FocusMapRegion(0, w.next, eye, target));
            EXPECT_NEAR(target.x, w.targetX, 1e-4f);
            EXPECT_NEAR(target.y, 5.0f, 1e-4f);
            EXPECT_EQ(target.z, 0.0f);
            EXPECT_EQ(eye, target + Vector3(0, 0, 1000));
        }
        EXPECT_EQ(cloth->visitedFitRow, 0);
    }
    Vector3 eye(1, 2, 3), target(4, 5, 6);
    // Nothing above 100; rows outside 0 and 1.
    for (int row : {1, -1, 2}) {
        EXPECT_FALSE(cloth->FocusMapRegion(row, true, eye, target)) << row;
        EXPECT_EQ(eye, Vector3(1, 2, 3));
        EXPECT_EQ(target, Vector3(4, 5, 6));
    }
}

// The stretched right cell of two: stress 50 on all four triangles.
TEST_F(MapGarment, RegionsOnlyInTheFitMapAndOnlyForTheMeshTheyCameFrom)
{
    Garment(2, 1);
    cloth->positions[size_t(Particle(0, 2))].x = 25.0f;
    cloth->positions[size_t(Particle(0, 5))].x = 25.0f;
    Vector3 eye, target;
    Show(2);
    ASSERT_EQ(RowOf(0), (Rows{{0, 1, 2, 3}}));
    ASSERT_TRUE(cloth->FocusMapRegion(0, true, eye, target));
    EXPECT_NEAR(target.x, 11.25f, 1e-4f);
    EXPECT_FALSE(cloth->FocusMapRegion(1, true, eye, target));
    Show(0);
    EXPECT_FLOAT_EQ(cloth->mapValues[size_t(Particle(0, 2))], 50.0f);
    EXPECT_FALSE(cloth->FocusMapRegion(0, true, eye, target));
    EXPECT_EQ(cloth->fitRows[0].cursor, -1);
    EXPECT_EQ(cloth->visitedFitRow, -1);

    // Outside the map modes the regions stay, until the mesh they name goes.
    Show(2);
    cloth->displayMode = 1;
    cloth->UpdateMapDisplay(cloth->colliders);
    EXPECT_TRUE(cloth->FocusMapRegion(0, true, eye, target));
    cloth->ResetSimulationData();
    Build();
    EXPECT_FALSE(cloth->FocusMapRegion(0, true, eye, target));
    // In a map mode the reset computes the values again at once.
    cloth->displayMode = 7;
    cloth->ResetSimulationData();
    ASSERT_TRUE(cloth->HasSimulationData());
    EXPECT_EQ(cloth->mapValues.size(), cloth->vertexCount);
    EXPECT_EQ(RowOf(0), Rows{});
}

TEST_F(MapGarment, TriangleValueWithoutMapValuesFailsTheCheck)
{
    Garment(1, 1);
    cloth->mapValues.clear();
    VstTest::AssertRecorder checks;
    EXPECT_EQ(cloth->GetTriangleMapValue(0), 0.0f);
    EXPECT_EQ(checks.Failures().size(), 1u);
}

} // namespace

TEST(MapLabel, StrainInPerCentAndPressureInItsUnit)
{
    struct Case {
        int kind, unit;
        float value;
        const char* text;
    } cases[] = {
        {1, 0, 1.0523f, "105.2 %"},   {1, 2, 0.5f, "50.0 %"},        {0, 0, 12.5f, "12.50 kPa"},
        {0, 1, 12.5f, "127.55 gf/cm2"}, {0, 2, 12.5f, "93.88 mmHg"}, {2, 0, 3.0f, "3.00 kPa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClothController::MapLabelText(c.kind, c.unit, c.value).toStdString(), c.text)
            << c.kind << " " << c.unit;
}
