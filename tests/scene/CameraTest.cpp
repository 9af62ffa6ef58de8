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

TEST(Camera, NewCameraLooksDownMinusZFromTheOrigin)
{
    Camera c;
    EXPECT_EQ(c.kind, KindCamera);
    EXPECT_EQ(c.name, "Camera");
    EXPECT_EQ(c.projectionMode, ProjectionPerspective);
    EXPECT_EQ(c.localMatrix, Matrix4::Identity());
    EXPECT_EQ(c.nearDistance, 10.0f);
    EXPECT_EQ(c.farDistance, 100000.0f);
    EXPECT_EQ(c.fieldOfView, 40.0f);
    EXPECT_EQ(c.eyeSeparation, 30.0f);
    const int viewport[4] = {0, 0, 100, 100};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.viewport[i], viewport[i]);
    EXPECT_GT(c.counterFrequency, 0);
    ExpectNear(c.GetEyePosition(), Vector3(), 1e-3f);
    ExpectNear(c.WindowToNearPlane(0.0f, 0.0f), Vector3(0.0f, 0.0f, -10.0001f), 1e-6f);
}

// Each mode keeps its own half extent when the viewport changes.
TEST(Camera, ViewportChangesKeepTheExtentOfTheMode)
{
    struct Case {
        int mode;
        float halfWidth, halfHeight; // before
        int width, height;
        float wantWidth, wantHeight;
    } cases[] = {
        {ProjectionPerspective, 0, 0, 800, 600, 4.8530f, 3.6397f},
        {ProjectionOrthoKeepWidth, 400, 300, 800, 1200, 400, 600},
        {ProjectionOrthoKeepHeight, 400, 300, 800, 1200, 200, 300},
        {ProjectionFrustum, 7, 5, 800, 1200, 7, 5},
        // A minimised window keeps the extents instead of dividing by zero.
        {ProjectionOrthoKeepHeight, 400, 300, 800, 0, 400, 300},
        {ProjectionOrthoKeepWidth, 400, 300, 0, 600, 400, 300},
    };
    for (const Case& k : cases) {
        Camera c;
        c.projectionMode = k.mode;
        c.halfWidth = k.halfWidth;
        c.halfHeight = k.halfHeight;
        c.SetViewport(5, 6, k.width, k.height);
        EXPECT_EQ(c.viewport[0], 5);
        EXPECT_EQ(c.viewport[3], k.height);
        EXPECT_NEAR(c.halfWidth, k.wantWidth, 1e-3f) << k.mode << " " << k.height;
        EXPECT_NEAR(c.halfHeight, k.wantHeight, 1e-3f) << k.mode << " " << k.height;
    }
}

TEST(Camera, OrthographicZoomStepsAndBounds)
{
    struct Case {
        float width;
        int16_t step;
        float want;
    } cases[] = {
        {100, -120, 76},    // zooming in is scaled by W / 500
        {300, 120, 420},    // zooming out below 500 is not
        {1000, 120, 1240},  // above 500 it is
        {4990, 120, 5000},  // out stops at 5000
        {12, -120, 10},     // in stops at 10
        {5000, 32767, 4990}, // the scaled step is kept in 16 bits: 327670 wraps to -10
    };
    for (const Case& k : cases) {
        Camera c;
        c.projectionMode = ProjectionOrthoKeepWidth;
        c.halfWidth = k.width;
        c.halfHeight = k.width / 2.0f;
        c.ZoomOrthographic(k.step);
        EXPECT_FLOAT_EQ(c.halfWidth, k.want) << k.width << " " << k.step;
        EXPECT_FLOAT_EQ(c.halfHeight, c.halfWidth / 2.0f);
    }
}

TEST(Camera, ZoomAtAPointKeepsTheWorldPointUnderIt)
{
    Camera c;
    c.projectionMode = ProjectionOrthoKeepWidth;
    c.viewport[2] = 200;
    c.viewport[3] = 100;
    c.halfWidth = 100;
    c.halfHeight = 50;
    c.SetEyePosition(Vector3(30, -20, 500));
    const Vector2 pixel(150, 75); // GL window coordinates
    const Vector3 before = c.WindowToNearPlane(0.5f, 0.5f);
    c.ZoomOrthographicAtPoint(-120, pixel);
    EXPECT_FLOAT_EQ(c.halfWidth, 76.0f);
    const Vector3 after = c.WindowToNearPlane(0.5f, 0.5f);
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    ExpectNear(ViewDirection(c), Vector3(0, 0, -1), 1e-6f);
}

TEST(Camera, WorldToViewProjectsOnlyPointsBeyondTheNearPlane)
{
    struct Case {
        int mode;
        Vector3 point;
        bool beyond;
        Vector3 want;
    } cases[] = {
        {ProjectionPerspective, {0, 0, -5}, false, {0, 0, -5}},
        {ProjectionPerspective, {2, 4, -20}, true, {1, 2, -10}},
        {ProjectionFrustum, {2, 4, -20}, true, {1, 2, -10}},
        {ProjectionOrthoKeepWidth, {2, 4, -20}, true, {2, 4, -10}},
        {ProjectionOrthoKeepHeight, {2, 4, 3}, false, {2, 4, 3}},
    };
    for (const Case& k : cases) {
        Camera c;
        c.projectionMode = k.mode;
        Vector3 p = k.point;
        EXPECT_EQ(c.WorldToView(p), k.beyond) << k.mode;
        ExpectNear(p, k.want, 1e-5f);
    }
}

TEST(Camera, WindowAndWorldRoundTrip)
{
    Camera c;
    c.SetViewport(10, 20, 800, 600);
    c.SetEyePosition(Vector3(100, 200, 3000));
    // The ray through the viewport centre lands on the centre.
    const Vector2 centre = c.WorldToWindow(Vector3(100, 200, -5000));
    EXPECT_NEAR(centre.x, 10 + 400, 1e-3f);
    EXPECT_NEAR(centre.y, 20 + 300, 1e-3f);

    // A widget pixel, through the near plane and back, is the same pixel (y
    // flipped to GL window coordinates).
    const Vector2 n = c.WindowToNormalized(Vector2(610, 130));
    const Vector3 onNear = c.WindowToNearPlane(n.x, n.y);
    const Vector3 far = c.GetEyePosition() + (onNear - c.GetEyePosition()) * 50.0f;
    const Vector2 back = c.WorldToWindow(far);
    EXPECT_NEAR(back.x, 610, 1e-2f);
    EXPECT_NEAR(back.y, 600 - 130, 1e-2f);
}

TEST(Camera, PixelLengthAndEyeDistance)
{
    Camera c;
    c.viewport[3] = 100;
    c.SetEyePosition(Vector3(0, 0, 3000));
    // 100 pixels of a 100-pixel-high view at 3000 mm cover 2 tan(20 deg) 3000.
    EXPECT_NEAR(c.PixelsToWorldLength(Vector3(5, 5, 0), 100), 2.0f * std::tan(20.0f * kPi / 180.0f) * 3000.0f,
                0.05f);
    EXPECT_NEAR(c.PixelsToWorldLength(Vector3(0, 0, 6000), 100), c.PixelsToWorldLength(Vector3(), 100), 0.05f);
    EXPECT_FLOAT_EQ(c.DistanceToEye(Vector3(0, 400, 3300)), 500.0f);
}

TEST(Camera, PlacementKeepsWhatItDoesNotSet)
{
    Camera c;
    c.RotateAroundPoint(0.7f, Vector3(), Vector3(0, 1, 0));
    const Vector3 turned = ViewDirection(c);
    c.SetEyePosition(Vector3(10, 20, 30));
    ExpectNear(c.GetEyePosition(), Vector3(10, 20, 30), 1e-3f);
    ExpectNear(ViewDirection(c), turned, 1e-6f);

    c.SetOrientation(Vector3(0, 1, 0), 0.0f);
    ExpectNear(c.GetEyePosition(), Vector3(10, 20, 30), 1e-3f);
    ExpectNear(ViewDirection(c), Vector3(0, 0, -1), 1e-6f);
    ExpectNear(UpDirection(c), Vector3(0, 1, 0), 1e-6f);

    c.TranslateEye(Vector3(-10, 5, 0));
    ExpectNear(c.GetEyePosition(), Vector3(0, 25, 30), 1e-3f);
    ExpectNear(ViewDirection(c), Vector3(0, 0, -1), 1e-6f);

    // A quarter turn about +y through the origin takes an eye on +z to +x,
    // still looking at the origin.
    c.SetEyePosition(Vector3(0, 0, 100));
    c.RotateAroundPoint(kPi / 2, Vector3(), Vector3(0, 1, 0));
    ExpectNear(c.GetEyePosition(), Vector3(100, 0, 0), 1e-3f);
    ExpectNear(ViewDirection(c), Vector3(-1, 0, 0), 1e-5f);
}

TEST(Camera, DefaultViewTakesTheHeightOffsetAndTilt)
{
    struct Case {
        float height, tilt;
    } cases[] = {{0, 0}, {100, 0}, {150, 12.5f}, {-40, -30}};
    for (const Case& k : cases) {
        Camera c;
        c.SetEyePosition(Vector3(7, 8, 9));
        c.RotateAroundPoint(1.0f, Vector3(), Vector3(0, 0, 1));
        c.defaultViewOffset = Vector3(0, k.height, 0);
        c.defaultViewAngles = Vector3(k.tilt, 0, 0);
        c.ResetToDefaultView(3000);
        const float t = k.tilt * kPi / 180.0f;
        ExpectNear(c.GetEyePosition(),
                   Vector3(0, k.height - 3000 * std::sin(t), 3000 * std::cos(t)), 1e-3f);
        // Tilted about the raised centre: still looking at it, no roll.
        Vector3 toCentre = Vector3(0, k.height, 0) - c.GetEyePosition();
        NormalizeVec3(toCentre);
        ExpectNear(ViewDirection(c), toCentre, 1e-5f);
        EXPECT_NEAR(c.ViewToWorldDirection(Vector3(1, 0, 0)).x, 1.0f, 1e-6f);
        ExpectNear(c.targetPoint, Vector3(), 1e-3f);
    }
}

} // namespace

namespace {

// Framing a box: where the eye goes, and the depth range it leaves.
TEST(Camera, FramingABoxMovesTheEyeAndTheDepthRangeToHoldIt)
{
    const struct {
        const char* name;
        Vector3 low, high;
        float distance; // of the eye from the box's centre
        float nearPlane, farPlane;
    } cases[] = {
        // A body the preset view shows keeps it and the default planes.
        {"human", {-300, 0, -150}, {300, 1700, 150}, 3000.0f, 10.0f, 100000.0f},
        // 1.7 mm: fitted, the near plane before its front.
        {"speck", {-0.3f, 0, -0.15f}, {0.3f, 1.7f, 0.15f}, 0.85f / 0.36397f * 1.1f + 0.15f, -1.0f, 100000.0f},
        // 1.7 km: fitted, the far plane behind its back.
        {"tower", {-3e5f, 0, -1.5e5f}, {3e5f, 1.7e6f, 1.5e5f}, 8.5e5f / 0.36397f * 1.1f + 1.5e5f, 10.0f, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        camera.SetViewport(0, 0, 100, 100);
        camera.FrameBox(c.low, c.high, 3000.0f);
        const Vector3 centre = (c.low + c.high) * 0.5f;
        ExpectNear(camera.GetEyePosition(), centre + Vector3(0, 0, c.distance), 1e-3f * c.distance);
        ExpectNear(camera.targetPoint, centre, 1e-3f);
        const float front = c.distance - (c.high.z - c.low.z) * 0.5f;
        const float back = c.distance + (c.high.z - c.low.z) * 0.5f;
        if (c.nearPlane > 0.0f) EXPECT_EQ(camera.nearDistance, c.nearPlane);
        EXPECT_LT(camera.nearDistance, front);
        if (c.farPlane > 0.0f) EXPECT_EQ(camera.farDistance, c.farPlane);
        EXPECT_GT(camera.farDistance, back);
    }
    // A box of no finite size leaves the preset front view.
    Camera camera;
    const float nan = std::nanf("");
    camera.FrameBox(Vector3(nan, 0, 0), Vector3(1, 1, 1), 3000.0f);
    ExpectNear(camera.GetEyePosition(), Vector3(0, 0, 3000), 1e-3f);
}

} // namespace
