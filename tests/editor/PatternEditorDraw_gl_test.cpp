// The pattern window's scene drawing into a 200 x 200 framebuffer at 1 mm a
// pixel about the origin: which layers show in which state, and the printed
// page of the same patterns.
#include <GL/glew.h>

#include "core/StoreHooks.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "core/Matrix3.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "sewing/ButtonHead.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "scene/ColorScheme.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"
#include "sewing/Tack.h"
#include "support/RecordingFrame.h"
#include "pattern/seams/ParametricLine.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Sartorine;

namespace {

constexpr int kDrawViewSize = 200;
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
        // Shapes take their colours from the scheme when made; the store's
        // initialisation fills it, which this fixture does not run.
        FillColorScheme();
        keptWorkMode = gLibrary.workMode;
        editor.camera.localMatrix = Matrix4();
        editor.camera.halfWidth = kDrawViewSize / 2;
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
        editor.DrawBackground(kDrawViewSize, kDrawViewSize);
    }
    // GL pixel of a pattern point.
    QColor At(float x, float y) const
    {
        return gl.PixelAt(int(std::floor(x + kDrawViewSize / 2)),
                          int(std::floor(y + kDrawViewSize / 2)));
    }
    // Something is drawn within a pixel of the point.
    bool DrawnNear(float x, float y) const
    {
        for (int d = -1; d <= 1; ++d)
            if (Distance(At(x + d, y), kGround) > 40 || Distance(At(x, y + d), kGround) > 40)
                return true;
        return false;
    }

    VstTest::GLTestContext gl{kDrawViewSize, kDrawViewSize};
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
    EXPECT_EQ(editor.camera.viewport[2], kDrawViewSize);
    EXPECT_FLOAT_EQ(editor.camera.halfHeight, kDrawViewSize / 2);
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
    QImage page(kDrawViewSize, kDrawViewSize, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    editor.PaintForPrint(&painter, kDrawViewSize, kDrawViewSize);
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
    EXPECT_FLOAT_EQ(editor.camera.halfHeight, kDrawViewSize / 2);
}

namespace {

// A point of the square pattern given in world millimetres.
ParametricPoint OnPattern(Pattern& pattern, float x, float y)
{
    ParametricPoint p;
    p.pattern = &pattern;
    const Vector2 local = TransformPoint2D(InvertMatrix3(pattern.GetWorldMatrix()), Vector2(x, y));
    p.position[0] = local.x;
    p.position[1] = local.y;
    p.triangle = 0;
    return p;
}

bool Near(const QColor& c, int r, int g, int b, int tolerance)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

} // namespace

// Tacks, base polylines and buttons draw over the patterns in world
// millimetres, each in its own look; a polyline between two patterns or a
// tack end without a pattern draws nothing.
TEST_F(PatternEditorDrawing, GarmentItemsDrawOverThePatterns)
{
    FillColorScheme(); // the tack colours
    editor.SetToolMode(7);
    editor.gridShown = false;
    Tack tack(OnPattern(*pattern, -10.5f, -10.5f), OnPattern(*pattern, 10.5f, 10.5f));
    ParametricPoint loose;
    tack.firstEnds.push_back(loose);
    tack.secondEnds.push_back(OnPattern(*pattern, -20.5f, 20.5f));
    ParametricBasePolyline polyline({OnPattern(*pattern, -20.5f, -25.5f), OnPattern(*pattern, 20.5f, -25.5f)});
    ParametricBasePolyline selected({OnPattern(*pattern, -20.5f, 15.5f), OnPattern(*pattern, 0.5f, 15.5f)});
    selected.Select();
    Pattern other(std::vector<Vector2>{{50, 50}, {90, 50}, {90, 90}, {50, 90}});
    ParametricBasePolyline between({OnPattern(*pattern, 20.5f, 0.5f), OnPattern(other, 70.5f, 0.5f)});
    editor.bastings.push_back(&tack);
    editor.basePolylines = {&polyline, &selected, &between};
    Draw();
    editor.bastings.clear();
    editor.basePolylines.clear();

    // Each tack end: a tack-blue ring with a white centre; the loose end's
    // partner still shows.
    for (const Vector2& end : {Vector2(-10.5f, -10.5f), Vector2(10.5f, 10.5f), Vector2(-20.5f, 20.5f)}) {
        EXPECT_TRUE(Near(At(end.x, end.y), 255, 255, 255, 20)) << At(end.x, end.y).name().toStdString();
        const QColor ring = At(end.x + 2, end.y);
        EXPECT_GT(ring.blue(), ring.red() + 40) << ring.name().toStdString();
    }
    EXPECT_TRUE(Near(At(0.5f, -25.5f), 127, 117, 188, 25)) << At(0.5f, -25.5f).name().toStdString();
    EXPECT_TRUE(Near(At(-10.5f, 15.5f), 255, 255, 0, 25)) << At(-10.5f, 15.5f).name().toStdString();
    // Not between the two patterns, so not over the square's right side.
    EXPECT_LE(Distance(At(40.5f, 0.5f), kGround), 3);
}

// The garment's own base lines (a file read as lines only) show in the
// base-line colour under the switch that shows the patterns' base lines.
TEST_F(PatternEditorDrawing, TheGarmentsOwnBaseLinesShowWithTheBaseLineSwitch)
{
    editor.SetToolMode(7);
    editor.gridShown = false;
    editor.dummyShapes.push_back(
        new DummyShape2D(std::vector<Vector2>{{-80, -80.5f}, {-40, -80.5f}}, std::vector<int>{0, 0},
                         nullptr, DummyShape2D::ORDINARY, false));
    const int kept = editor.displayFlags;
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        if (shown)
            editor.displayFlags |= PatternEditor::ShowDummyShapesA;
        else
            editor.displayFlags &= ~PatternEditor::ShowDummyShapesA;
        Draw();
        const QColor at = At(-60.5f, -80.5f);
        if (shown)
            EXPECT_TRUE(Near(at, 127, 117, 188, 25)) << at.name().toStdString();
        else
            EXPECT_LE(Distance(at, kGround), 3) << at.name().toStdString();
    }
    editor.displayFlags = kept;
    editor.dummyShapes.Clear(true);
}

// Picked outer-line stitches lie on top of unpicked ones whatever their
// order in the shape's list, and need the stitch lines shown.
TEST_F(PatternEditorDrawing, PickedStitchesDrawLast)
{
    editor.SetToolMode(7);
    editor.gridShown = false;
    OuterLineStitchShape2D picked, plain;
    for (OuterLineStitchShape2D* s : {&picked, &plain})
        s->Set(pattern, pattern->Lines[0], pattern->Lines[0], 0.0f, 1.0f, true);
    picked.SelectedPart = 3;
    pattern->OuterLineStitches.elements = {&picked, &plain};
    const QColor before = [&] {
        editor.showStitchLines = false;
        Draw();
        return At(3, -33);
    }();
    editor.showStitchLines = true;
    Draw();
    const QColor shown = At(3, -33);
    pattern->OuterLineStitches.elements.clear();
    // The picked stretch is green, the plain one red.
    EXPECT_GT(shown.green(), shown.red()) << shown.name().toStdString() << " over " << before.name().toStdString();
    EXPECT_NE(shown, before);
}

// A button head shows a white 20 mm square at its first attachment.
TEST_F(PatternEditorDrawing, ButtonHeadsDrawTheirMarkerAfterTheScene)
{
    editor.SetToolMode(7);
    editor.gridShown = false;
    auto* button = new ButtonHead;
    ButtonAttachment attachment;
    attachment.mainPoint = OnPattern(*pattern, -0.5f, -0.5f);
    button->attachments.push_back(attachment);
    editor.patterns.push_back(button);
    Draw();
    editor.patterns.Remove(button);
    delete button;
    EXPECT_TRUE(Near(At(5.5f, 5.5f), 255, 255, 255, 8)) << At(5.5f, 5.5f).name().toStdString();
    EXPECT_FALSE(Near(At(12.5f, 0.5f), 255, 255, 255, 30));
}

// The hovered line stands out in the add-point tool and, unless its control
// point is the one marked, in the curve-point tool while nothing is picked.
TEST_F(PatternEditorDrawing, HoveredLinesStandOutInThePointTools)
{
    struct Case {
        const char* what;
        int mode;
        bool picked;
        bool controlMarked;
        int r, g, b; // the right side's colour; grey -1 for the plain outline
    } cases[] = {
        {"add point", 8, false, false, 94, 17, 189},
        {"add point, picked", 8, true, false, 94, 17, 189},
        {"curve point", 14, false, false, 202, 69, 3},
        {"curve point over the control point", 14, false, true, -1, -1, -1},
        {"curve point with a picked shape", 14, true, false, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.SetToolMode(c.mode);
        editor.gridShown = false;
        editor.hoveredShape = pattern;
        editor.pickedShape = c.picked ? pattern : nullptr;
        pattern->HoveredLine = pattern->Lines[1];
        pattern->Lines[1]->controlPointMarked = c.controlMarked;
        Draw();
        editor.hoveredShape = editor.pickedShape = nullptr;
        pattern->HoveredLine = nullptr;
        pattern->Lines[1]->controlPointMarked = false;
        const QColor side = At(32.5f, 0);
        if (c.r < 0) {
            EXPECT_TRUE(std::abs(side.red() - side.green()) <= 6 && std::abs(side.green() - side.blue()) <= 6)
                << side.name().toStdString();
        } else {
            EXPECT_TRUE(Near(side, c.r, c.g, c.b, 12)) << side.name().toStdString();
        }
    }
}

namespace {

class PipingTool : public VstTest::RecordingAction {
public:
    bool ShowsPipingsIn2D() const override { return true; }
};

} // namespace

// Pipings show only while the 3D window's tool is the piping tool: their
// cord along the stretch.
TEST_F(PatternEditorDrawing, PipingsShowUnderThePipingTool)
{
    editor.SetToolMode(7);
    editor.gridShown = false;
    Piping piping;
    auto* stretch = new ParametricLine;
    stretch->Set(pattern, pattern->Lines[1], pattern->Lines[1], 0.0f, 1.0f, true);
    piping.Stretches.push_back(stretch);
    editor.pipings.push_back(&piping);
    VstTest::RecordingFrame frame;
    VstTest::RecordingView3D view;
    PipingTool pipingTool;
    VstTest::RecordingAction otherTool;
    frame.view3D = &view;
    editor.mainFrame = &frame;
    AvatarWindowAction* const tools[] = {&pipingTool, &otherTool, nullptr};
    for (AvatarWindowAction* tool : tools) {
        view.currentAction = tool;
        Draw();
        const QColor side = At(32.5f, 0);
        EXPECT_EQ(side.blue() > side.red() + 40, tool == &pipingTool) << side.name().toStdString();
    }
    editor.mainFrame = nullptr;
    editor.pipings.clear();
}

// The free-sewing tool shows the shape of the side being sewn in its target
// colour and marks where that side would match the pending sides' length.
TEST_F(PatternEditorDrawing, FreeSewingMarksWhereTheLengthsMatch)
{
    editor.SetToolMode(6);
    editor.gridShown = false;
    SeamLine first, second;
    // Half the bottom side; the top side from its start at (33, 27).
    first.Set(pattern, pattern->Lines[0], pattern->Lines[0], 0.0f, 0.5f, true);
    second.Set(pattern, pattern->Lines[2], pattern->Lines[2], 0.0f, 0.1f, true);
    ASSERT_NEAR(first.GetLength(), 30.0f, 0.01f);
    auto* pair = new SeamLinePair(first, second);
    pair->SetShow(false); // the pair's own lines would hide the marker
    editor.pendingSeamLinePairs.push_back(pair);
    editor.sewingClicks = 1;
    editor.drawnPoints = {{0, 0}};
    Draw();
    const QColor marker = At(3, 28.5f), beside = At(13, 28.5f), target = At(32.5f, 0);
    editor.drawnPoints.clear();
    editor.sewingClicks = 0;
    Draw();
    const QColor noMarker = At(3, 28.5f);
    editor.pendingSeamLinePairs.Clear(true);
    editor.SetToolMode(7);
    Draw();
    const QColor plain = At(32.5f, 0);

    EXPECT_TRUE(Near(marker, 10, 22, 190, 40)) << marker.name().toStdString();
    EXPECT_FALSE(Near(beside, 10, 22, 190, 80)) << beside.name().toStdString();
    EXPECT_FALSE(Near(noMarker, 10, 22, 190, 80)) << noMarker.name().toStdString();
    // The pattern's outline in the target's orange, black otherwise.
    EXPECT_GT(target.red(), target.blue() + 40) << target.name().toStdString();
    EXPECT_LE(std::abs(plain.red() - plain.blue()), 6) << plain.name().toStdString();
}
