#include <GL/glew.h>

#include "core/Vector3.h"
#include "pattern/shapes/BoundingRectangle.h"
#include "scene/Camera.h"
#include "scene/ColorScheme.h"
#include "support/GLTestContext.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// One box unit is half a pixel: the drawn box lies 20 pixels outside the
// fitted one and the rotation handle 30 pixels above it. Every line runs
// along pixel centres: left 14.5, right 114.5, bottom 4.5, top 74.5, middle
// (64.5, 39.5), rotation handle (64.5, 104.5).
Camera HalfPixelCamera()
{
    Camera camera;
    camera.viewport[2] = 100;
    camera.halfWidth = 50;
    return camera;
}

BoundingRectangle Fitted()
{
    BoundingRectangle box;
    box.Min = Vector2(34.5f, 24.5f);
    box.Max = Vector2(94.5f, 54.5f);
    box.Pivot = Vector2(64.5f, 39.5f);
    return box;
}

const Vector3 kRed(1, 0, 0);
const QColor kRedPixel(255, 0, 0);

} // namespace

TEST(TransformBoxGL, HandlesFramesAndMarkerFill)
{
    VstTest::GLTestContext gl(128, 128);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    FillColorScheme();
    const Camera camera = HalfPixelCamera();
    struct Case {
        const char* name;
        bool hovered, placed;
        QColor fill;
    };
    const Case cases[] = {
        {"plain", false, false, QColor(199, 199, 199)},
        {"pivot placed", false, true, QColor(239, 130, 0)},
        {"pivot hovered", true, true, QColor(46, 170, 241)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundingRectangle box = Fitted();
        box.PivotHovered = c.hovered;
        box.PivotPlaced = c.placed;
        gl.BeginFrame(Qt::black);
        glPointSize(1.0f);
        box.DrawGL(camera, kRed, 1.0f);
        // Every scale handle: a fill centre in a ring of the colour.
        const int handles[8][2] = {{14, 4},  {64, 4},  {114, 4}, {114, 39},
                                   {114, 74}, {64, 74}, {14, 74}, {14, 39}};
        for (const auto& h : handles) {
            SCOPED_TRACE(h[0] * 1000 + h[1]);
            EXPECT_EQ(gl.PixelAt(h[0], h[1]), c.fill);
            EXPECT_EQ(gl.PixelAt(h[0] - 2, h[1]), kRedPixel);
        }
        EXPECT_EQ(gl.PixelAt(64, 104), c.fill);
        // The frame is a dashed line in the colour over a light grey one;
        // the stem is dashed too.
        int red = 0, grey = 0, stem = 0;
        for (int x = 20; x < 60; ++x) {
            red += gl.PixelAt(x, 4) == kRedPixel;
            grey += gl.PixelAt(x, 4) == QColor(204, 204, 204);
        }
        for (int y = 80; y < 100; ++y) stem += gl.PixelAt(64, y) == kRedPixel;
        EXPECT_GT(red, 10);
        EXPECT_GT(grey, 10);
        EXPECT_GT(stem, 5);
        // Attributes come back as they were.
        EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
        EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
        GLfloat size = 0;
        glGetFloatv(GL_POINT_SIZE, &size);
        EXPECT_EQ(size, 1.0f);
    }
}

// With blending on, the centre lines are faint until the pivot snaps to the
// centre.
TEST(TransformBoxGL, CentreLinesShowTheSnap)
{
    VstTest::GLTestContext gl(128, 128);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    FillColorScheme();
    const Camera camera = HalfPixelCamera();
    for (bool snapped : {false, true}) {
        SCOPED_TRACE(snapped);
        BoundingRectangle box = Fitted();
        box.PivotSnappedToCentre = snapped;
        gl.BeginFrame(Qt::black);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        box.DrawGL(camera, kRed, 1.0f);
        glDisable(GL_BLEND);
        int brightest = 0;
        for (int y = 10; y < 35; ++y) brightest = std::max(brightest, gl.PixelAt(64, y).red());
        if (snapped) {
            EXPECT_EQ(brightest, 255);
        } else {
            EXPECT_GT(brightest, 30);
            EXPECT_LT(brightest, 60);
        }
    }
}

TEST(TransformBoxGL, PivotCross)
{
    VstTest::GLTestContext gl(128, 128);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    FillColorScheme();
    const Camera camera = HalfPixelCamera();
    BoundingRectangle box = Fitted();
    box.PivotPlaced = true;
    gl.BeginFrame(Qt::black);
    box.DrawPivotGL(&camera, kRed, 1.0f);
    // Arms from 3 to 6 pixels out on every side, a placed (orange) centre.
    EXPECT_EQ(gl.PixelAt(64, 39), QColor(239, 130, 0));
    for (const auto& p : {QPoint(64, 44), QPoint(64, 34), QPoint(69, 39), QPoint(59, 39)})
        EXPECT_EQ(gl.PixelAt(p.x(), p.y()), kRedPixel) << p.x() << "," << p.y();
    EXPECT_EQ(gl.PixelAt(64, 48), QColor(Qt::black));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));

    // Without a camera: an internal error, nothing drawn.
    gl.BeginFrame(Qt::black);
    VstTest::AssertRecorder recorder;
    box.DrawPivotGL(nullptr, kRed, 1.0f);
    EXPECT_EQ(recorder.Failures().size(), 1u);
    EXPECT_EQ(gl.PixelAt(64, 39), QColor(Qt::black));
}
