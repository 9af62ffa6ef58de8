// The editor's grid list, rubber band and drawing overlay, drawn through the
// 2D camera's projection into a 200 x 200 framebuffer (1 mm per pixel, lines
// on pixel centres) and checked pixel by pixel.
#include <GL/glew.h>

#include "editor/Editor2D.h"
#include "scene/ColorScheme.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

constexpr int kSize = 200;

// Pixel column or row of a world coordinate.
int PixelOf(float mm) { return static_cast<int>(std::floor(mm + kSize / 2)); }

int Grey(float value) { return static_cast<int>(std::lround(value * 255.0f)); }

class EditorDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillColorScheme();
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    }

    // The camera's orthographic projection, half a pixel shifted so that
    // lines at whole millimetres fall on pixel centres.
    void Begin()
    {
        gl.BeginFrame(Qt::white);
        editor.camera.projectionMode = ProjectionOrthoKeepWidth;
        editor.camera.halfWidth = editor.camera.halfHeight = kSize / 2;
        editor.camera.ApplyProjection(true);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0.5f, 0.5f, 0.0f);
    }
    QColor At(float x, float y) const { return gl.PixelAt(PixelOf(x), PixelOf(y)); }

    // Built before any context is current: the grid is only marked stale.
    Editor2D editor;
    VstTest::GLTestContext gl{kSize, kSize};
};

} // namespace

TEST_F(EditorDrawing, GridListGreysByTheSnapStateWithTheAxesOnTop)
{
    EXPECT_EQ(editor.gridList, 0u);
    for (bool snap : {false, true}) {
        SCOPED_TRACE(snap);
        editor.snapToGrid = snap;
        editor.RebuildGridDisplayList();
        Begin();
        editor.DrawGrid();
        ASSERT_NE(editor.gridList, 0u);
        const int grid = Grey(snap ? Editor2D::kSnappedGridGrey : Editor2D::kGridGrey);
        const int axis = Grey(Editor2D::kAxisGrey);
        EXPECT_NEAR(At(0, 23).red(), axis, 2);
        EXPECT_NEAR(At(23, 0).green(), axis, 2);
        for (float x : {-50.0f, 50.0f}) EXPECT_NEAR(At(x, 23).red(), grid, 2) << x;
        EXPECT_NEAR(At(23, 50).blue(), grid, 2);
        EXPECT_EQ(At(23, 23), QColor(Qt::white)) << "background between the lines";
        EXPECT_EQ(At(-73, 77), QColor(Qt::white));
    }
    // A hidden grid draws nothing.
    editor.gridShown = false;
    Begin();
    editor.DrawGrid();
    EXPECT_EQ(At(0, 23), QColor(Qt::white));
    editor.ReleaseResources();
    EXPECT_EQ(editor.gridList, 0u);
}

TEST_F(EditorDrawing, RubberBandIsStippled)
{
    editor.rubberBand = true;
    editor.rubberBandStart = Vector2(-80, -60);
    editor.rubberBandEnd = Vector2(80, 60);
    Begin();
    editor.DrawRubberBand();
    int dark = 0, gaps = 0;
    for (int x = -70; x <= 70; ++x) {
        const QColor c = At(static_cast<float>(x), -60);
        if (c.red() < 40)
            ++dark;
        else if (c == QColor(Qt::white))
            ++gaps;
    }
    // Four pixels on, four off.
    EXPECT_GT(dark, 50);
    EXPECT_GT(gaps, 50);
    EXPECT_EQ(At(0, 0), QColor(Qt::white));
    editor.rubberBand = false;
    Begin();
    editor.DrawRubberBand();
    EXPECT_EQ(At(-80, -60), QColor(Qt::white));
}

TEST_F(EditorDrawing, OverlayEndsInTheYellowPointOrShowsTheSinglePoint)
{
    editor.toolMode = 3;
    editor.drawnPoints = {Vector2(-40, -30)};
    editor.drawnPointKinds = {0};

    // The mouse more than 0.55 mm away: a two-point outline to the mouse,
    // ending in the yellow point there.
    editor.currentPoint = Vector2(40, 30);
    Begin();
    editor.DrawDrawingOverlay();
    const QColor end = At(40, 30);
    EXPECT_GT(end.red(), 230);
    EXPECT_GT(end.green(), 230);
    EXPECT_LT(end.blue(), 30);
    EXPECT_NE(At(0, 0), QColor(Qt::white)) << "the outline runs through the middle";

    // The mouse on the point: the single point in the drawing colour.
    editor.currentPoint = Vector2(-40.3f, -30.2f);
    Begin();
    editor.DrawDrawingOverlay();
    const QColor single = At(-40, -30);
    EXPECT_NEAR(single.red(), Grey(0.55f), 3);
    EXPECT_NEAR(single.green(), Grey(0.2f), 3);
    EXPECT_EQ(At(0, 0), QColor(Qt::white));
    editor.toolMode = 0;
    Begin();
    editor.DrawDrawingOverlay();
    EXPECT_NEAR(At(-40, -30).red(), Grey(0.2f), 3);
}
