// The wind's frame, its oscillation and its seeded turbulence.
#include "scene/WindController.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace Sartorine;

namespace {

// Columns 0 to 2 of the frame hold its axes, column 3 the position; the fourth row is left out.
Vector3 FrameColumn(const Matrix4& m, int c) { return Vector3(m(0, c), m(1, c), m(2, c)); }

using VstTest::ExpectNear;

} // namespace

TEST(WindController, DefaultsAndFrame)
{
    WindController wind;
    EXPECT_EQ(wind.GetKind(), KindWindController);
    EXPECT_EQ(wind.name, "Wind Controller");
    EXPECT_FALSE(wind.shown);
    EXPECT_TRUE(wind.running);
    EXPECT_FALSE(wind.active);
    EXPECT_EQ(wind.GetType(), 1);
    // Column 2 is the wind direction. Column 0 is the up axis crossed with it, (0, 1, 0) x (s, 0,
    // -s) = (-s, 0, -s) with s = 0.7071, and column 1 is direction x column 0.
    ExpectNear(FrameColumn(wind.frame, 0), Vector3(-0.70710677f, 0, -0.70710677f), 1e-6f);
    ExpectNear(FrameColumn(wind.frame, 1), Vector3(0, 1, 0), 1e-6f);
    ExpectNear(FrameColumn(wind.frame, 2), Vector3(0.70710677f, 0, -0.70710677f), 1e-6f);
    EXPECT_EQ(FrameColumn(wind.frame, 3), Vector3(-700, 1000, 300));
    EXPECT_EQ(WindController::GetTypeNames(), QStringList({"Spherical", "Planar"}));
}

TEST(WindController, TranslateAndRotateKeepPositionAndDirection)
{
    WindController wind;
    wind.Translate(Vector3(10, 20, 30));
    EXPECT_EQ(wind.position, Vector3(-690, 1020, 330));
    // The centre is far away on purpose: only the direction may turn, not the position. An eighth
    // of a turn about y takes (0.7071, 0, -0.7071) to (0, 0, -1).
    wind.RotateAboutCenter(Vector3(0, 1, 0), 3.1415927f / 4.0f, Vector3(5000, 0, 0));
    EXPECT_EQ(wind.position, Vector3(-690, 1020, 330));
    ExpectNear(wind.direction, FrameColumn(wind.frame, 2), 1e-6f);
    ExpectNear(wind.direction, Vector3(0, 0, -1), 1e-6f);
    // The input has length 2 and the result length 1, so the transform also normalises.
    ExpectNear(wind.TransformDirection(Vector3(0, 0, 2)), wind.direction, 1e-6f);
}

// Without turbulence the strength follows the pulse cos(2 pi t / frequency)
// + 0.5 of the time before each step; below a frequency of 0.1 there is none.
TEST(WindController, StepPulsesTheStrengthWithoutTurbulence)
{
    struct Case {
        float frequency;
        float expected[5];
    } cases[] = {
        // t = 0, 0.25, 0.5, 0.75, 1 of a 2 s period: 1.5, 0.5 + sqrt(1/2), 0.5,
        // 0.5 - sqrt(1/2), -0.5 times the strength.
        {2.0f, {1500.0f, 1207.1068f, 500.0f, -207.10678f, -500.0f}},
        {0.05f, {1000.0f, 1000.0f, 1000.0f, 1000.0f, 1000.0f}},
        {0.0f, {1000.0f, 1000.0f, 1000.0f, 1000.0f, 1000.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        WindController wind;
        wind.frequency = c.frequency;
        wind.turbulence = 0.0f;
        wind.direction = Vector3(0, 0, 1);
        for (float expected : c.expected) {
            ASSERT_TRUE(wind.Step(0.25f, nullptr));
            EXPECT_NEAR(wind.currentStrength, expected, 1e-3f);
            EXPECT_EQ(wind.currentDirection, Vector3(0, 0, 1));
        }
        // Five steps of 0.25 add up to 1.25; the clock also runs in the cases that have no pulse.
        EXPECT_FLOAT_EQ(wind.time, 1.25f);
    }
}

// With turbulence 25 the factor is 1 + (n - 50) / 50 = n / 50 for the random
// n in 0..99: the strength of 1000 becomes 20 n. At the default 30 it lies
// between -0.2 and 2.176 times the strength.
TEST(WindController, TurbulenceDrawsWholeStepsOfTheRandomRangeAndRepeatsWithTheSeed)
{
    WindController wind;
    // Switches the pulse off, so that the random factor alone changes the strength.
    wind.frequency = 0.0f;
    wind.turbulence = 25.0f;
    wind.SeedRandom(7);
    std::set<int> seen;
    std::vector<float> run;
    for (int i = 0; i < 400; ++i) {
        wind.Step(0.1f, nullptr);
        const float n = wind.currentStrength / 20.0f;
        ASSERT_NEAR(n, std::round(n), 1e-3f) << wind.currentStrength;
        ASSERT_GE(n, -1e-3f);
        ASSERT_LE(n, 99.001f);
        seen.insert(static_cast<int>(std::lround(n)));
        run.push_back(wind.currentStrength);
    }
    // 400 draws from 100 values should meet nearly all of them; 50 is a loose floor that still
    // catches a stuck generator.
    EXPECT_GT(seen.size(), 50u);

    // Both winds need the same settings, seed and number of steps; the strengths then match
    // exactly, without a tolerance.
    WindController again;
    again.frequency = 0.0f;
    again.turbulence = 25.0f;
    again.SeedRandom(7);
    for (float strength : run) {
        again.Step(0.1f, nullptr);
        ASSERT_EQ(again.currentStrength, strength);
    }

    // Keeps the default turbulence of 30, where one step of n is worth 30 / 1250 = 0.024. n = 0
    // gives 1 - 50 * 0.024 = -0.2 and n = 99 gives 1 + 49 * 0.024 = 2.176. The 2000 steps are
    // there to meet both ends of the range.
    WindController gusty;
    gusty.frequency = 0.0f;
    gusty.SeedRandom(3);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 2000; ++i) {
        gusty.Step(0.1f, nullptr);
        low = std::min(low, gusty.currentStrength);
        high = std::max(high, gusty.currentStrength);
    }
    EXPECT_NEAR(low, -200.0f, 0.1f);
    EXPECT_NEAR(high, 2176.0f, 0.1f);
}

TEST(WindController, StraightUpDirectionTakesXReference)
{
    WindController wind;
    // Parallel to the up axis, whose cross product with it would be zero. With x as reference,
    // column 0 is (1, 0, 0) x (0, 1, 0) = (0, 0, 1), and column 1 is (0, 1, 0) x (0, 0, 1) = (1,
    // 0, 0).
    wind.direction = Vector3(0, 1, 0);
    wind.BuildFrame();
    ExpectNear(FrameColumn(wind.frame, 0), Vector3(0, 0, 1), 1e-6f);
    ExpectNear(FrameColumn(wind.frame, 1), Vector3(1, 0, 0), 1e-6f);
    ExpectNear(FrameColumn(wind.frame, 2), Vector3(0, 1, 0), 1e-6f);
}
