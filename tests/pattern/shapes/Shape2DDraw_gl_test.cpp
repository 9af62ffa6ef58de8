/*
 * Draws small outlines into a test GL frame and reads pixels or whole images back to check colour,
 * visibility and drawing order. The first tests call Draw or DrawAll on shapes whose probed sides
 * run through pixel centres, so a probed pixel carries one plain colour. The last test compares
 * the batched DrawPointsAndLines with a reference made by calling DrawGL on each line and point.
 * Each picture starts with BeginFrame, and in the last test WindowBlending follows it so that both
 * pictures are made under the same settings.
 */
#include <GL/glew.h>

#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/shapes/DisplayState2D.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/ColorScheme.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace Sartorine;

namespace {

// A square whose sides run along pixel centres: x and y from 10.5 to 50.5,
// centred, so the drawing goes through the shape's own matrix.
std::unique_ptr<Shape2D> Square()
{
    FillColorScheme();
    return std::make_unique<Shape2D>(
        std::vector<Vector2>{{10.5f, 10.5f}, {50.5f, 10.5f}, {50.5f, 50.5f}, {10.5f, 50.5f}}, nullptr,
        true, false, true);
}

// Compares a pixel with a float colour in byte steps, ignoring alpha. A wanted channel is capped
// at 1, scaled and rounded, and may be off by one: 0.55 gives int(140.25 + 0.5) = 140, so 139 to
// 141 pass.
bool Near(const QColor& got, const Vector3& want)
{
    auto close = [](int a, float b) { return std::abs(a - int(std::min(b, 1.0f) * 255.0f + 0.5f)) <= 1; };
    return close(got.red(), want.x) && close(got.green(), want.y) && close(got.blue(), want.z);
}

const Vector3 kInner(0.55f, 0.2f, 0.2f);
// Differs from kInner in all three channels, so a drawing that takes the wrong one of the two
// cannot pass.
const Vector3 kCaller(0.0f, 0.8f, 0.4f);
constexpr int kPointsFlag = Shape2D::DrawPointsFlag;

} // namespace

// One square is drawn per colour code, and the colour is read in the middle of two of its sides.
// The caller's colour is passed in each case, so the cases expecting another colour also show that
// it is ignored there.
TEST(ShapeDrawGL, LineColourByCode)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    struct Case {
        const char* name;
        int code;
        int flags;
        bool selectPoint;
        Vector3 expected;
    };
    // The lighter and bluer codes add a fixed amount to the shape's own colour: code 1 turns
    // (0.55, 0.2, 0.2) into (0.85, 0.5, 0.5), code 3 only raises blue to 0.5. The last row has a
    // selected point, which is enough for code 4 to change the colour of the sides.
    const Case cases[] = {
        {"0: own colour", 0, 0, false, kInner},
        {"0 with the caller flag", 0, Shape2D::CallerColourFlag, false, kCaller},
        {"1: lighter", 1, 0, false, kInner + Vector3(0.3f, 0.3f, 0.3f)},
        {"2: lighter", 2, 0, false, kInner + Vector3(0.2f, 0.2f, 0.2f)},
        {"3: bluer", 3, 0, false, kInner + Vector3(0, 0, 0.3f)},
        {"6: own colour", 6, 1, false, kInner},
        {"7: stroke colour", 7, 0, false, Vector3(50 / 255.0f, 5 / 255.0f, 105 / 255.0f)},
        {"8: caller colour", 8, 0, false, kCaller},
        {"9 draws like 4", 9, 0, false, kInner},
        {"4 of a selected shape", 4, 0, true, Vector3(1.0f, 0.6f, 0.1f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = Square();
        shape->Points[2]->selected = c.selectPoint;
        gl.BeginFrame(Qt::black);
        // Known values to look for after Draw, which has to hand back the current colour and line
        // width it found.
        glColor3f(0.25f, 0.25f, 0.25f);
        glLineWidth(1.0f);
        shape->Draw(c.code, c.flags, kCaller);
        EXPECT_TRUE(Near(gl.PixelAt(30, 10), c.expected)) << gl.PixelAt(30, 10).name().toStdString();
        EXPECT_TRUE(Near(gl.PixelAt(50, 30), c.expected));
        // The middle of the square stays black: only the outline is drawn, without a fill.
        EXPECT_EQ(gl.PixelAt(30, 30), QColor(Qt::black));
        GLfloat current[4], width = 0, modelview[16];
        glGetFloatv(GL_CURRENT_COLOR, current);
        glGetFloatv(GL_LINE_WIDTH, &width);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        EXPECT_FLOAT_EQ(current[0], 0.25f);
        EXPECT_FLOAT_EQ(width, 1.0f);
        // Element 12 of the column-major matrix is the x translation, so a shape matrix left on
        // the stack would show here.
        EXPECT_FLOAT_EQ(modelview[12], 0.0f);
    }
}

// Point markers come only with the points flag, and never for a shape that
// hides its points, whatever the code.
TEST(ShapeDrawGL, HiddenShapesAndHiddenPoints)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    struct Case {
        int code;
        bool hidePoints;
        bool visible;
        bool markerExpected;
        bool lineExpected;
    };
    // The points flag is passed in all rows, so a missing marker can only come from HidePoints or,
    // in the last row, from Visible, which takes the lines away as well.
    const Case cases[] = {
        {0, false, true, true, true}, {0, true, true, false, true}, {6, false, true, true, true},
        {6, true, true, false, true}, {7, false, true, true, true}, {7, true, true, false, true},
        {0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << (c.hidePoints ? " hiding points" : "")
                                        << (c.visible ? "" : " invisible"));
        auto shape = Square();
        shape->HidePoints = c.hidePoints;
        shape->Visible = c.visible;
        gl.BeginFrame(Qt::black);
        shape->Draw(c.code, kPointsFlag, kCaller);
        // Beside the corner at (10.5, 10.5), off every line: only a marker
        // (3 pixels wide at least) reaches it.
        EXPECT_EQ(gl.PixelAt(9, 11) != QColor(Qt::black), c.markerExpected);
        EXPECT_EQ(gl.PixelAt(30, 10) != QColor(Qt::black), c.lineExpected);
    }
}

TEST(ShapeDrawGL, DummyShapesDrawInTheirOwnColourWithoutPoints)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    FillColorScheme();
    DummyShape2DList list(true);
    list.push_back(new DummyShape2D({{10.5f, 10.5f}, {50.5f, 10.5f}, {50.5f, 50.5f}}, {0, 0, 0},
                                    nullptr, 1, true));
    list[0]->HidePoints = false; // DrawAll asks for no points anyway
    gl.BeginFrame(Qt::black);
    list.DrawAll();
    // Pixel (30, 10) lies on the side from (10.5, 10.5) to (50.5, 10.5); the expected colour is
    // given in bytes and differs from that of the squares above.
    EXPECT_TRUE(Near(gl.PixelAt(30, 10), Vector3(127 / 255.0f, 117 / 255.0f, 188 / 255.0f)));
    EXPECT_EQ(gl.PixelAt(9, 11), QColor(Qt::black));
}

namespace {

// A closed outline with a quadratic curve, a cubic and three straight lines,
// so that the strokes meet at corners in different states.
std::unique_ptr<Shape2D> MixedOutline()
{
    auto shape = std::make_unique<Shape2D>();
    shape->InitFromPoints({{10.5f, 10.5f}, {48.0f, 2.0f}, {85.5f, 10.5f}, {95.0f, 40.0f}, {75.0f, 60.0f},
                           {85.5f, 85.5f}, {48.5f, 85.5f}, {10.5f, 85.5f}},
                          {0, 1, 0, 2, 2, 0, 0, 0}, nullptr, true, false, false);
    return shape;
}

// Gives each colour slot its own colour and each size slot its own size, 1 to 4 for lines and 5 to
// 8 for points, so that picking a wrong slot changes the picture.
DisplayState2D DistinctStates(int flags, int toolMode)
{
    DisplayState2D state;
    const Vector3 lineColours[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    const Vector3 pointColours[4] = {{1, 1, 1}, {0.5f, 0.5f, 1}, {1, 0.5f, 0}, {0.5f, 1, 0.5f}};
    state.LineStyle.flags = state.PointStyle.flags = flags;
    state.LineStyle.toolMode = state.PointStyle.toolMode = toolMode;
    for (int i = 0; i < 6; ++i) state.LineStyle.colours[i] = lineColours[i];
    for (int i = 0; i < 4; ++i) {
        state.LineStyle.sizes[i] = float(i + 1);
        state.PointStyle.colours[i] = pointColours[i];
        state.PointStyle.sizes[i] = float(i + 5);
    }
    return state;
}

// The window's smoothing and blending, under which overlaps show the order.
void WindowBlending()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
}

// Counts the pixels where at least one colour channel differs by more than the tolerance. The
// loops run over the size of a, so b must not be smaller.
int CountDifferent(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > tolerance || std::abs(p.green() - q.green()) > tolerance ||
                std::abs(p.blue() - q.blue()) > tolerance)
                ++count;
        }
    return count;
}

// Counts the pixels that are not pure black, which keeps a comparison of two empty pictures from
// passing.
int CountLit(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::black)) ++count;
    return count;
}

} // namespace

// The batched outline gives the picture of the line-by-line drawing (each
// line and point on its own), in every state, with control dots between
// the strokes, and leaves the caller's GL state as it was.
TEST(ShapeDrawGL, BatchedOutlineMatchesLineByLineDrawing)
{
    VstTest::GLTestContext gl(100, 100);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    using S = DisplayStatePointLine;
    struct Case {
        const char* name;
        int flags;
        int toolMode;
        bool tapeLines;
    };
    const Case cases[] = {
        {"lines only", 0, 0, false},
        {"with point markers", kPointsFlag, 0, false},
        {"with control dots", kPointsFlag | S::LineControlPoints | S::RedrawSelectedControlPoints, 0, false},
        {"seam taping", kPointsFlag, 41, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = MixedOutline();
        ASSERT_EQ(shape->Lines.size(), 5u);
        ASSERT_EQ(shape->Points.size(), 5u);
        shape->Lines[2]->selected = true;
        shape->Lines[3]->marked = true;
        shape->Lines[4]->marked = shape->Lines[4]->selected = true;
        shape->Lines[2]->seamTaping = shape->Lines[3]->seamTaping = c.tapeLines;
        shape->Points[1]->selected = true;
        shape->Points[2]->highlighted = true;
        shape->Points[3]->selected = shape->Points[3]->highlighted = true;
        if (!shape->Lines[1]->controlPoints.empty()) shape->Lines[1]->controlPoints[0]->selected = true;
        const DisplayState2D state = DistinctStates(c.flags, c.toolMode);

        gl.BeginFrame(Qt::black);
        WindowBlending();
        // The reference fixes the order: all lines in outline order, then all points on top of
        // them.
        for (const Line* line : shape->Lines) line->DrawGL(state.LineStyle);
        if (c.flags & kPointsFlag)
            for (const Point* p : shape->Points) p->DrawGL(state.PointStyle);
        const QImage reference = gl.Grab();

        gl.BeginFrame(Qt::black);
        WindowBlending();
        glColor3f(0.25f, 0.25f, 0.25f);
        glLineWidth(1.0f);
        glPointSize(2.0f);
        // Twice: the second fill reuses the arrays of the first.
        shape->DrawPointsAndLines(state);
        shape->DrawPointsAndLines(state);
        GLfloat current[4], width = 0, size = 0;
        glGetFloatv(GL_CURRENT_COLOR, current);
        glGetFloatv(GL_LINE_WIDTH, &width);
        glGetFloatv(GL_POINT_SIZE, &size);
        EXPECT_FLOAT_EQ(current[0], 0.25f);
        EXPECT_FLOAT_EQ(width, 1.0f);
        EXPECT_FLOAT_EQ(size, 2.0f);
        // A vertex array left enabled would make later drawing by the caller read from the shape's
        // arrays.
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        // The compared picture needs a fresh frame with a single drawing, because smoothed edges
        // blended several times over each other come out stronger than in the reference.
        gl.BeginFrame(Qt::black);
        WindowBlending();
        shape->DrawPointsAndLines(state);
        const QImage batched = gl.Grab();

        EXPECT_GT(CountLit(reference), 300);
        EXPECT_EQ(CountDifferent(reference, batched, 3), 0);
        // The states show where they should: a marked line in the middle of
        // the top side, the marked and selected one on the left.
        const Vector3 marked = c.tapeLines ? state.LineStyle.colours[S::SeamTaping]
                                           : state.LineStyle.colours[S::Highlighted];
        EXPECT_TRUE(Near(gl.PixelAt(30, 85), marked)) << gl.PixelAt(30, 85).name().toStdString();
        EXPECT_TRUE(Near(gl.PixelAt(10, 50), state.LineStyle.colours[S::SelectedHighlighted]))
            << gl.PixelAt(10, 50).name().toStdString();
    }
}
