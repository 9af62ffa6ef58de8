// The pattern window's scene drawing into a 200 x 200 framebuffer at 1 mm a
// pixel about the origin: which layers show in which state, and the printed
// page of the same patterns.
#include <GL/glew.h>

#include "core/StoreHooks.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Sartorine;

namespace {

constexpr int kSize = 200;
constexpr int kGround = 199; // the clear grey, 0.78

int Distance(const QColor& c, int grey)
{
    return std::max(
        {std::abs(c.red() - grey), std::abs(c.green() - grey), std::abs(c.blue() - grey)});
}

class PatternEditorDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        keptWorkMode = gLibrary.workMode;
        editor.camera.localMatrix = Matrix4();
        editor.camera.halfWidth = kSize / 2;
        // A 60 mm square off the grid lines' crossings.
        pattern = new Pattern(std::vector<Vector2>{{-27, -33}, {33, -33}, {33, 27}, {-27, 27}});
        editor.patterns.push_back(pattern);
        editor.AddChild(pattern);
        pattern->UpdateAll();
    }
    void TearDown() override
    {
        gLibrary.workMode = keptWorkMode;
        SetDrawingEnabled(true);
        pattern->DetachFromParent();
        editor.patterns.Clear(false);
        delete pattern;
        editor.ReleaseResources();
    }

    // A frame cleared to black, then the editor's background drawing.
    void Draw()
    {
        gl.BeginFrame(Qt::black);
        editor.DrawBackground(kSize, kSize);
    }
    // GL pixel of a pattern point.
    QColor At(float x, float y) const
    {
        return gl.PixelAt(int(std::floor(x + kSize / 2)), int(std::floor(y + kSize / 2)));
    }
    // Something is drawn within a pixel of the point.
    bool DrawnNear(float x, float y) const
    {
        for (int d = -1; d <= 1; ++d)
            if (Distance(At(x + d, y), kGround) > 40 || Distance(At(x, y + d), kGround) > 40)
                return true;
        return false;
    }

    VstTest::GLTestContext gl{kSize, kSize};
    PatternEditor editor;
    Pattern* pattern = nullptr;
    int keptWorkMode = 1;
};

} // namespace

TEST_F(PatternEditorDrawing, LayersShowByTheWindowsState)
{
    struct Case {
        const char* what;
        bool drawing;
        int workMode;
        int toolMode;
        bool ground, grid, outline, preview;
    } cases[] = {
        {"plain", true, 1, 7, true, true, true, false},
        {"run flag off: not even the clear colour", false, 1, 7, false, false, false, false},
        {"placement on fabric: neither grid nor patterns", true, 3, 7, true, false, false, false},
        {"rectangle tool with drawn points", true, 1, 1, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDrawingEnabled(c.drawing);
        gLibrary.workMode = c.workMode;
        editor.SetToolMode(c.toolMode);
        if (c.toolMode == 1) editor.drawnPoints = {{-80, 60}, {-60, 60}, {-60, 80}, {-80, 80}};
        Draw();
        if (!c.ground) {
            for (const Vector2& p : {Vector2(-90, -90), Vector2(33, 0), Vector2(-70, 60)})
                EXPECT_EQ(At(p.x, p.y), QColor(Qt::black));
            editor.drawnPoints.clear();
            continue;
        }
        EXPECT_LE(Distance(At(-90, -90), kGround), 3);
        // The grid line at x = 50, away from the square, on one of the two
        // pixel columns beside it.
        const bool grid =
            Distance(At(49.5f, -80), kGround) > 3 || Distance(At(50.5f, -80), kGround) > 3;
        EXPECT_EQ(grid, c.grid);
        EXPECT_EQ(DrawnNear(33, 0), c.outline);
        EXPECT_EQ(DrawnNear(-70, 60), c.preview);
        editor.drawnPoints.clear();
    }
    // The camera took the viewport and its proportions.
    EXPECT_EQ(editor.camera.viewport[2], kSize);
    EXPECT_FLOAT_EQ(editor.camera.halfHeight, kSize / 2);
}

TEST_F(PatternEditorDrawing, TheTransformBoxFitsTheSelectionWithItsPivot)
{
    editor.SetToolMode(19);
    pattern->Select();
    Draw();
    EXPECT_FLOAT_EQ(editor.transformBox.Min.x, -27.0f);
    EXPECT_FLOAT_EQ(editor.transformBox.Max.y, 27.0f);
    // The pivot went to the box centre once, and is not re-centred again.
    EXPECT_FLOAT_EQ(editor.pivot.x, 3.0f);
    EXPECT_FLOAT_EQ(editor.pivot.y, -3.0f);
    EXPECT_FALSE(editor.recentrePivot);
}

TEST_F(PatternEditorDrawing, PrintingPutsThePatternsOnThePage)
{
    QImage page(kSize, kSize, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    editor.PrintPatterns(&painter, kSize, kSize);
    painter.end();
    // y up: the pattern's top edge (y = 27) is 73 pixels from the page's top.
    const auto dark = [&](int x, int y) {
        for (int d = -1; d <= 1; ++d)
            if (qGray(page.pixel(x + d, y)) < 128 || qGray(page.pixel(x, y + d)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(dark(133, 100)); // right edge
    EXPECT_TRUE(dark(100, 73));  // top edge
    EXPECT_TRUE(dark(100, 133)); // bottom edge
    EXPECT_FALSE(dark(20, 20));
    EXPECT_FLOAT_EQ(editor.camera.halfHeight, kSize / 2);
}
