// The texture box's geometry through the pattern editor's camera, at 1 mm a
// pixel over a 256 x 256 viewport (window x = world x + 128), so that the
// pixel distances the tests name are exact.
#include "editor/PatternEditor.h"
#include "editor/TextureEdit.h"
#include "core/Matrix4.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

constexpr int kSize = 256;

class TextureEditGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.camera.localMatrix = Matrix4();
        editor.camera.projectionMode = ProjectionOrthoKeepWidth;
        editor.camera.viewport[2] = editor.camera.viewport[3] = kSize;
        Zoom(1.0f);
        box.Initialize(&editor);
        box.matrix.m[6] = centre.x;
        box.matrix.m[7] = centre.y;
    }
    // Millimetres a pixel.
    void Zoom(float mmPerPixel)
    {
        editor.camera.halfWidth = editor.camera.halfHeight = kSize / 2 * mmPerPixel;
    }
    // The pattern point the given pixels off the box centre on screen.
    Vector2 AtPixels(float dx, float dy) const
    {
        const float mm = editor.camera.halfWidth / (kSize / 2);
        return centre + Vector2(dx, dy) * mm;
    }

    PatternEditor editor;
    TextureEdit box;
    const Vector2 centre{10.0f, -20.0f};
};

TEST_F(TextureEditGeometry, InitializeMakesAHiddenRingOfEightHandlesAboutTheOrigin)
{
    EXPECT_FALSE(box.Visible);
    EXPECT_TRUE(box.HidePoints);
    EXPECT_EQ(box.editor, &editor);
    EXPECT_EQ(box.activeHandle, 9);
    EXPECT_FLOAT_EQ(box.radius, 90.0f);
    // The outline is the circle of the radius about the origin.
    ASSERT_FALSE(box.Lines.empty());
    for (const Line* line : box.Lines) {
        ASSERT_FALSE(line->samples.empty());
        for (const Point& sample : line->samples) EXPECT_NEAR(sample.position.Length(), 90.0f, 1.5f);
    }
    const float d = 90.0f * std::cos(0.7853982f);
    const Vector2 expected[8] = {{0, 90}, {d, d}, {90, 0}, {d, -d}, {0, -90}, {-d, -d}, {-90, 0}, {-d, d}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(box.handles[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(box.handles[i].y, expected[i].y, 1e-4f) << i;
    }
    const Vector2 c = box.GetCentre();
    EXPECT_NEAR(c.x, centre.x, 1e-3f);
    EXPECT_NEAR(c.y, centre.y, 1e-3f);

    // The editor's own boxes: the shown one and the hidden reference.
    EXPECT_TRUE(editor.textureGizmo.Visible);
    EXPECT_FALSE(editor.referenceGizmo.Visible);
    EXPECT_EQ(editor.textureGizmo.editor, &editor);
    EXPECT_EQ(editor.referenceGizmo.editor, &editor);
}

TEST_F(TextureEditGeometry, PickHandleFindsHandlesThenTheRingThenNothing)
{
    const float d = 90.0f * std::cos(0.7853982f);
    struct Case {
        float dx, dy; // pixels off the centre
        float angle;
        int mode;
        int expected;
    };
    const Case cases[] = {
        {90.0f, 5.9f, 0, 11, 2},   // just inside the handle's 6 pixels
        {90.0f, 6.0f, 0, 11, 8},   // at 6 the ring takes it
        {96.0f, 0.0f, 0, 11, 9},   // 6 outside the ring: nothing
        {84.1f * std::cos(0.3927f), 84.1f * std::sin(0.3927f), 0, 11, 8}, // 5.9 inside the ring
        {90.0f * std::cos(0.3927f), 90.0f * std::sin(0.3927f), 0, 11, 8}, // ring between 1 and 2
        {0.0f, 0.0f, 0, 11, 9},
        {d, -d, 0, 11, 3},
        {-d, d, 0, 11, 7},
        {-90.0f, 0.0f, 90.0f, 11, 0}, // handle 0 turned a quarter counter-clockwise
        {0.0f, 90.0f, 90.0f, 11, 2},
        {0.0f, -90.0f, 90.0f, 11, 6},
        {d, d, 0, 37, 8}, // every handle turns the grain line
        {0.0f, 90.0f, 0, 37, 8},
        {0.0f, 0.0f, 0, 37, 9},
    };
    for (const Case& c : cases) {
        box.angle = c.angle;
        editor.toolMode = c.mode;
        const int got = box.PickHandle(AtPixels(c.dx, c.dy));
        EXPECT_EQ(got, c.expected) << c.dx << ", " << c.dy << " angle " << c.angle << " mode " << c.mode;
        EXPECT_EQ(box.activeHandle, got);
    }
}

TEST_F(TextureEditGeometry, ZoomKeepsTheSizeOnScreen)
{
    for (float zoom : {0.25f, 1.0f, 4.0f}) {
        Zoom(zoom);
        EXPECT_EQ(box.PickHandle(AtPixels(90.0f, 5.0f)), 2) << zoom;
        EXPECT_EQ(box.PickHandle(AtPixels(0.0f, -91.0f)), 4) << zoom;
        EXPECT_EQ(box.PickHandle(AtPixels(0.0f, 40.0f)), 9) << zoom;
    }
}

TEST_F(TextureEditGeometry, ScaleByHandleStretchesAlongTheTurnedHandle)
{
    struct Case {
        int handle;
        float angle;
        float dx, dy;
        float scaleX, scaleY;
    };
    const Case cases[] = {
        {2, 0.0f, 180.0f, 33.0f, 2.0f, 1.0f},   // only the part along the handle
        {6, 0.0f, 45.0f, 0.0f, 0.5f, 1.0f},     // the far side still gives a length
        {0, 0.0f, 30.0f, 45.0f, 1.0f, 0.5f},
        {4, 0.0f, 0.0f, -135.0f, 1.0f, 1.5f},
        {1, 0.0f, 0.0f, 45.0f, 0.5f, 0.5f},     // corners: the whole distance
        {2, 90.0f, 0.0f, 180.0f, 2.0f, 1.0f},   // handle 2 turned to point up
        {2, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},      // the centre itself: scale 0
    };
    for (const Case& c : cases) {
        box.scaleX = box.scaleY = 1.0f;
        box.angle = c.angle;
        box.ScaleByHandle(c.handle, AtPixels(c.dx, c.dy));
        EXPECT_NEAR(box.scaleX, c.scaleX, 1e-4f) << c.handle << " at " << c.dx << ", " << c.dy;
        EXPECT_NEAR(box.scaleY, c.scaleY, 1e-4f) << c.handle << " at " << c.dx << ", " << c.dy;
    }
    // The hit test keeps the unscaled handles.
    box.angle = 0.0f;
    box.ScaleByHandle(2, AtPixels(180.0f, 0.0f));
    EXPECT_FLOAT_EQ(box.scaleX, 2.0f);
    EXPECT_EQ(box.PickHandle(AtPixels(90.0f, 0.0f)), 2);
    EXPECT_EQ(box.PickHandle(AtPixels(180.0f, 0.0f)), 9);
}

TEST_F(TextureEditGeometry, ScreenAngleRunsCounterClockwiseFromTheRight)
{
    struct Case {
        float dx, dy, degrees;
    };
    const Case cases[] = {{10, 0, 0}, {10, 10, 45}, {0, 10, 90}, {-10, 0, 180}, {0, -10, 270},
                          {10, -10, 315}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(box.GetScreenAngle(AtPixels(c.dx, c.dy)), c.degrees, 1e-3f) << c.dx << ", " << c.dy;
    Zoom(3.0f);
    EXPECT_NEAR(box.GetScreenAngle(AtPixels(0, 10)), 90.0f, 1e-3f);
}

TEST_F(TextureEditGeometry, WithoutAnEditorNothingIsHit)
{
    TextureEdit lone;
    EXPECT_EQ(lone.PickHandle(centre), 9);
    EXPECT_EQ(lone.activeHandle, 9);
    EXPECT_FLOAT_EQ(lone.GetScreenAngle(centre + Vector2(0, 10)), 0.0f);
    lone.ScaleByHandle(2, centre);
    EXPECT_FLOAT_EQ(lone.scaleX, 1.0f);
}

} // namespace
