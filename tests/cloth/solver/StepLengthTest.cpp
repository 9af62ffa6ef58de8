// The same simulated time cut into more, shorter steps (a quality with more
// sub-steps) moves the cloth no faster: a seam's pull closes it at one speed
// and crossing cloth is pushed apart no harder.
#include "cloth/solver/DeforSartor.h"

#include "SolverFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

constexpr float kTick = 0.01f; // the draping stages' tick (s)
constexpr uint32_t kSubSteps[] = {2, 4, 8};

// Ticks of kTick, each cut into subSteps solver steps, without gravity,
// ground or self-collision.
void RunTicks(DeforSartor& s, uint32_t subSteps, int ticks)
{
    s.groundCollision = false;
    s.proximityVertexTriangle = s.proximityEdgeEdge = false;
    s.selfCollisionTriangleVertex = s.selfCollisionEdgeEdge = false;
    s.RebuildCollisionStructures(true);
    s.timeStep = kTick / float(subSteps);
    for (int t = 0; t < ticks; ++t)
        for (uint32_t k = 0; k < subSteps; ++k) s.Step(DeforSartor::StepWithoutGravity);
}

// Two lone 10 mm triangles 150 mm apart, corner to corner joined by seam
// springs of rest length 0, as a seam waits to be sewn while draping: the
// gap after the ticks.
float SeamGapAfter(uint32_t subSteps, int ticks)
{
    VstTest::SeamedTriangles f(150.0f, {0, 3, 1, 4, 2, 5}, {0.0f, 0.0f, 0.0f});
    auto in = f.Input();
    DeforSartor s;
    s.Setup(in);
    s.intersectionResolution = false;
    RunTicks(s, subSteps, ticks);
    return (s.positions[3] - s.positions[0]).Length();
}

// A 20 mm sheet of 10 mm cells in the x-y plane pierced through its middle
// by a lone upright triangle, which the intersection springs push out: how
// far the triangle's centre has moved after the ticks. A fabric given
// (stretch weft in g/s², density in g/mm²) is every triangle's.
struct SheetFabric {
    float stretchWeft = 0.0f, density = 0.0f;
};

float PiercingTriangleTravel(uint32_t subSteps, int ticks, SheetFabric fabric = {})
{
    VstTest::Sheet sheet(2, 2, 10.0f);
    const uint32_t first = uint32_t(sheet.positions.size());
    for (const Vector3& p : {Vector3(8, 9, -6), Vector3(12, 9, -6), Vector3(10, 11, 4)}) {
        sheet.positions.push_back(p);
        sheet.rest.emplace_back(p.x, p.y, 1.0f);
    }
    sheet.triangles.insert(sheet.triangles.end(), {first, first + 1, first + 2});
    sheet.grain.assign(sheet.rest.size(), 0.0f);
    sheet.presence.push_back(1);
    DeforSartor s;
    auto in = sheet.Input();
    s.Setup(in);
    if (fabric.density > 0.0f) {
        std::vector<uint32_t> all(size_t(s.clothTriangleCount));
        for (uint32_t t = 0; t < all.size(); ++t) all[t] = t;
        const uint32_t count = uint32_t(all.size());
        s.SetStretchWeft(count, all.data(), fabric.stretchWeft);
        s.SetStretchWarp(count, all.data(), fabric.stretchWeft);
        s.SetDensity(count, all.data(), fabric.density);
    }
    auto centre = [&] {
        return (s.positions[first] + s.positions[first + 1] + s.positions[first + 2]) / 3.0f;
    };
    const Vector3 start = centre();
    RunTicks(s, subSteps, ticks);
    return (centre() - start).Length();
}

} // namespace

TEST(StepLength, SeamClosesAtOneSpeedAtEverySubStepCount)
{
    // One step a tick closes the seam by its 20 mm reach a tick; cut into
    // more steps it closes no faster (it did by the reach every step).
    const float once = SeamGapAfter(1, 3);
    EXPECT_NEAR(once, 150.0f - 3 * 20.0f, 3.0f);
    for (uint32_t n : kSubSteps) EXPECT_NEAR(SeamGapAfter(n, 3), once, 6.0f) << n << " sub-steps";
}

TEST(StepLength, CrossingClothIsPushedApartNoHarderInShorterSteps)
{
    // The push grew with the steps a crossing lasted and its coupling with
    // the fourth power of the step, so shorter steps flung the triangle out
    // ever farther (three ticks: 65 mm at one step a tick, 310 mm at eight).
    // A crossing's push held to its depth a step leaves some 15 % between
    // the counts (34.3 mm at one step a tick, 39.2 mm at four).
    const float once = PiercingTriangleTravel(1, 3);
    EXPECT_GT(once, 6.0f); // out of the sheet
    for (uint32_t n : kSubSteps) {
        const float travel = PiercingTriangleTravel(n, 3);
        EXPECT_GT(travel, 6.0f) << n << " sub-steps";
        EXPECT_LE(travel, 1.25f * once) << n << " sub-steps";
    }
}

TEST(StepLength, CrossingIsPushedOutByItsDepthWhateverTheFabric)
{
    // The triangle crosses the sheet 6 mm deep. Its push apart had the
    // coupling of the pull's strength squared, which soft fabric makes
    // small: one tick threw it out 13 mm in denim, 19 mm in cotton, 82 mm
    // in jersey and 241 mm in a softer fabric; now 4 to 6 mm in each.
    struct Case {
        const char* name;
        SheetFabric fabric;
    };
    const Case cases[] = {
        {"denim", {300000.0f, 0.0004f}},
        {"cotton", {120000.0f, 0.00012f}},
        {"jersey", {20000.0f, 0.00018f}},
        {"very soft", {5000.0f, 0.0002f}},
    };
    for (const Case& c : cases) {
        const float travel = PiercingTriangleTravel(1, 1, c.fabric);
        EXPECT_GT(travel, 1.0f) << c.name;
        EXPECT_LT(travel, 12.0f) << c.name;
    }
}
