// The wind's frame, its oscillation and its seeded turbulence.
#include "scene/WindController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Sartorine;

namespace {

Vector3 Column(const Matrix4& m, int c) { return Vector3(m(0, c), m(1, c), m(2, c)); }

void ExpectNear(const Vector3& a, const Vector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
}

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
    ExpectNear(Column(wind.frame, 0), Vector3(-0.70710677f, 0, -0.70710677f));
    ExpectNear(Column(wind.frame, 1), Vector3(0, 1, 0));
    ExpectNear(Column(wind.frame, 2), Vector3(0.70710677f, 0, -0.70710677f));
    EXPECT_EQ(Column(wind.frame, 3), Vector3(-700, 1000, 300));
    EXPECT_EQ(WindController::GetTypeNames(), QStringList({"Spherical", "Planar"}));
}

TEST(WindController, TranslateAndRotateKeepPositionAndDirection)
{
    WindController wind;
    wind.Translate(Vector3(10, 20, 30));
    EXPECT_EQ(wind.position, Vector3(-690, 1020, 330));
    wind.RotateAboutCenter(Vector3(0, 1, 0), 3.1415927f / 4.0f, Vector3(5000, 0, 0));
    EXPECT_EQ(wind.position, Vector3(-690, 1020, 330));
    ExpectNear(wind.direction, Column(wind.frame, 2));
    ExpectNear(wind.direction, Vector3(0, 0, -1));
    ExpectNear(wind.TransformDirection(Vector3(0, 0, 2)), wind.direction);
}

TEST(WindController, StepOscillatesAndVariesWithSeed)
{
    struct Case {
        float frequency;
        float turbulence;
    } cases[] = {{0.0f, 30.0f}, {0.05f, 30.0f}, {2.0f, 0.0f}, {2.0f, 60.0f}};
    const float dt = 0.25f;
    for (const Case& c : cases) {
        WindController wind;
        wind.frequency = c.frequency;
        wind.turbulence = c.turbulence;
        wind.SeedRandom(7);
        std::mt19937 expected(7);
        for (int i = 0; i < 5; ++i) {
            const float time = wind.time;
            ASSERT_TRUE(wind.Step(dt, nullptr));
            const float factor =
                c.frequency < 0.1f ? 1.0f : std::cos(time / c.frequency * 2.0f * 3.1415927f) + 0.5f;
            const int r = static_cast<int>(expected() % 100u);
            const float random = static_cast<float>((r - 50) / 50.0 * c.turbulence / 25.0 + 1.0);
            EXPECT_FLOAT_EQ(wind.currentStrength, random * factor * 1000.0f) << c.frequency;
            if (c.turbulence == 0.0f) EXPECT_EQ(wind.currentStrength, factor * 1000.0f);
            EXPECT_EQ(wind.currentDirection, wind.direction);
        }
        EXPECT_FLOAT_EQ(wind.time, 5 * dt);
    }
    // The same seed repeats the run.
    WindController a, b;
    a.SeedRandom(99);
    b.SeedRandom(99);
    for (int i = 0; i < 10; ++i) {
        a.Step(0.1f, nullptr);
        b.Step(0.1f, nullptr);
        EXPECT_EQ(a.currentStrength, b.currentStrength);
    }
}

TEST(WindController, StraightUpDirectionTakesXReference)
{
    WindController wind;
    wind.direction = Vector3(0, 1, 0);
    wind.BuildFrame();
    ExpectNear(Column(wind.frame, 0), Vector3(0, 0, 1));
    ExpectNear(Column(wind.frame, 1), Vector3(1, 0, 0));
    ExpectNear(Column(wind.frame, 2), Vector3(0, 1, 0));
}
