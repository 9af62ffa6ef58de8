// Camera moves: dolly and pan by mouse amounts, the seven preset views, the
// timed transition on a hand-stepped clock and the stereo eyes.
#include "core/Matrix3.h"
#include "core/PerfCounter.h"
#include "scene/Camera.h"
#include "support/VectorNear.h"
#include "CameraDirections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Sartorine;
using CameraDirections::kPi;
using CameraDirections::UpDirection;
using CameraDirections::ViewDirection;
using VstTest::ExpectNear;

int64_t gTicks = 0;
int64_t FakeTicks() { return gTicks; }

// The program's clock stepped by hand for one test.
struct FakeClock {
    PerfCounter::Source previous = PerfCounter::SetSource(&FakeTicks);
    FakeClock() { gTicks = 5 * PerfCounter::Frequency(); }
    ~FakeClock() { PerfCounter::SetSource(previous); }
    void Advance(double seconds) { gTicks += int64_t(seconds * double(PerfCounter::Frequency())); }
};

// The eye at the origin looking along -z, the target `depth` ahead.
TEST(CameraNavigation, DollyStepsTowardsTheTarget)
{
    struct Case {
        float depth, amount, moved;
    } cases[] = {
        {3000, 2, 10},   // 2 x 3000 / 1500 = 4, raised to the 10 mm minimum
        {3000, 20, 40},  // 20 x 3000 / 1500
        {3000, -2, -10}, // away, the minimum too
        {5, 2, 2},       // nearer than the near plane: the amount itself
        {5, -7, -7},
        {-100, 3, 3},    // behind the eye
    };
    for (const Case& k : cases) {
        Camera c;
        c.targetPoint = Vector3(0, 0, -k.depth);
        c.Dolly(k.amount);
        ExpectNear(c.GetEyePosition(), Vector3(0, 0, -k.moved), 1e-4f, "depth " + std::to_string(k.depth));
        ExpectNear(ViewDirection(c), Vector3(0, 0, -1), 1e-6f);
    }
}

TEST(CameraNavigation, PanFollowsTheMouse)
{
    // The target behind the eye: 4000 mm per viewport width or height.
    Camera c;
    c.targetPoint = Vector3(0, 0, 100);
    c.Pan(800, 600, Vector2(200, 0));
    ExpectNear(c.GetEyePosition(), Vector3(-1000, 0, 0));
    c.Pan(800, 600, Vector2(0, 150)); // a drag down moves the view down
    ExpectNear(c.GetEyePosition(), Vector3(-1000, 1000, 0));

    // The target ahead: a point at its depth stays under the mouse, whose y
    // grows downwards. The target itself does not move.
    Camera d;
    d.SetEyePosition(Vector3(50, 900, 3000));
    d.RotateAroundPoint(0.3f, Vector3(0, 900, 0), Vector3(0, 1, 0));
    d.SetViewport(0, 0, 800, 600);
    d.targetPoint = Vector3(0, 900, 0);
    const Vector2 before = d.WorldToWindow(d.targetPoint);
    d.Pan(800, 600, Vector2(40, -30));
    const Vector2 after = d.WorldToWindow(d.targetPoint);
    EXPECT_NEAR(after.x - before.x, 40.0f, 0.01f);
    EXPECT_NEAR(after.y - before.y, 30.0f, 0.01f);
    ExpectNear(d.targetPoint, Vector3(0, 900, 0));
}

TEST(CameraNavigation, AxisAngleRotatesCounterClockwise)
{
    Matrix3 m;
    AxisAngleToMatrix3(m, kPi / 2, Vector3(0, 0, 1));
    // Column 0 is the image of (1, 0, 0).
    ExpectNear(Vector3(m(0, 0), m(1, 0), m(2, 0)), Vector3(0, 1, 0), 1e-6f);
}

// Without avatar or garment the centre is the origin; the height offset is
// 100 mm and there is no tilt.
TEST(CameraNavigation, PresetViews)
{
    const float r = 3000 * std::sqrt(0.5f);
    struct Case {
        const char* name;
        void (*apply)(Camera&);
        Vector3 eye, direction, up;
    } cases[] = {
        {"front", [](Camera& c) { c.ResetToDefaultView(3000); }, {0, 100, 3000}, {0, 0, -1}, {0, 1, 0}},
        {"back", [](Camera& c) { c.SetBackView(3000); }, {0, 100, -3000}, {0, 0, 1}, {0, 1, 0}},
        {"left", [](Camera& c) { c.SetLeftView(3000); }, {3000, 100, 0}, {-1, 0, 0}, {0, 1, 0}},
        {"right", [](Camera& c) { c.SetRightView(3000); }, {-3000, 100, 0}, {1, 0, 0}, {0, 1, 0}},
        // The eye stays at the centre's height.
        {"front right", [](Camera& c) { c.SetFrontRightView(3000); }, {-r, 0, r},
         {std::sqrt(0.5f), 0, -std::sqrt(0.5f)}, {0, 1, 0}},
        {"top", [](Camera& c) { c.SetTopView(); }, {0, 3500, 0}, {0, -1, 0}, {0, 0, -1}},
        {"bottom", [](Camera& c) { c.SetBottomView(); }, {0, -1500, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& k : cases) {
        Camera c;
        c.defaultViewOffset = Vector3(0, 100, 0);
        c.SetEyePosition(Vector3(7, 8, 9));
        c.RotateAroundPoint(1.0f, Vector3(), Vector3(0, 0, 1));
        c.targetPoint = Vector3(5, 5, 5);
        k.apply(c);
        ExpectNear(c.GetEyePosition(), k.eye, 0.05f, k.name);
        ExpectNear(ViewDirection(c), k.direction, 1e-5f, k.name);
        ExpectNear(UpDirection(c), k.up, 1e-5f, k.name);
        ExpectNear(c.targetPoint, Vector3(), 1e-6f, k.name);
    }
}

TEST(CameraNavigation, TransitionShowsTheStartThenReachesTheTargetAfterOneSecond)
{
    FakeClock clock;
    Camera c;
    c.SetEyePosition(Vector3(0, 0, 1000));
    const Matrix4 target = MakeLookAtMatrix(Vector3(1000, 0, 0), Vector3(), Vector3(0, 1, 0));
    clock.Advance(3.0); // the start is stamped by the first frame, not here
    c.StartTransition(target);
    EXPECT_TRUE(c.IsInTransition());

    c.ApplyViewMatrix(false, false, true);
    ExpectNear(c.GetEyePosition(), Vector3(0, 0, 1000), 1e-3f, "first frame");
    clock.Advance(0.5);
    c.ApplyViewMatrix(false, false, true);
    EXPECT_NEAR(c.GetEyePosition().x, 500.0f, 1.0f) << "translation blends linearly";
    // A change in between is overwritten by the next animated frame.
    c.SetEyePosition(Vector3(0, 5000, 0));
    clock.Advance(0.49);
    c.ApplyViewMatrix(false, false, true);
    EXPECT_LT(c.GetEyePosition().x, 999.0f);
    EXPECT_LT(c.GetEyePosition().y, 1.0f);
    EXPECT_TRUE(c.IsInTransition());
    clock.Advance(0.01);
    c.ApplyViewMatrix(false, false, true);
    ExpectNear(c.GetEyePosition(), Vector3(1000, 0, 0), 1e-2f, "at one second");
    ExpectNear(ViewDirection(c), Vector3(-1, 0, 0), 1e-5f);
    EXPECT_FALSE(c.IsInTransition());

    // Over: frames no longer move the camera.
    c.SetEyePosition(Vector3(1, 2, 3));
    clock.Advance(1.0);
    c.ApplyViewMatrix(false, false, true);
    ExpectNear(c.GetEyePosition(), Vector3(1, 2, 3), 1e-4f);

    // Without animate a running transition waits.
    c.StartTransition(target);
    clock.Advance(2.0);
    c.ApplyViewMatrix(false, false, false);
    ExpectNear(c.GetEyePosition(), Vector3(1, 2, 3), 1e-4f);
    EXPECT_TRUE(c.IsInTransition());
}

TEST(CameraNavigation, StereoEyesSitHalfTheSeparationAlongTheRightAxis)
{
    Camera c;
    c.SetEyePosition(Vector3(10, 20, 30));
    c.RotateAroundPoint(0.7f, Vector3(10, 20, 30), Vector3(0, 1, 0));
    const Matrix4 camera = c.GetCameraToWorld();
    const Vector3 right(camera(0, 0), camera(1, 0), camera(2, 0));
    for (bool left : {true, false}) {
        const Matrix4 e = c.GetEyeView(left);
        ExpectNear(e.GetTranslation(), c.GetEyePosition() + right * (left ? -15.0f : 15.0f));
        for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(e[k], camera[k]) << k;
    }
}

} // namespace
