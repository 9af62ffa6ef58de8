#include <GL/glew.h>

#include "CurveTestSupport.h"
#include "pattern/curves/GrainLine.h"
#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Pattern.h"
#include "support/GLTestContext.h"
#include "scene/Camera.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

const QColor kBlack(Qt::black);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(46, 170, 241);
const QColor kGrey(25, 25, 25);
const QColor kHandleGrey(199, 199, 199);

// Colours within one step of rounding.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1;
}

#define EXPECT_PIXEL(gl, x, y, colour)                                                     \
    EXPECT_TRUE(Near((gl).PixelAt(x, y), colour))                                          \
        << "at (" << (x) << ", " << (y) << "): " << (gl).PixelAt(x, y).name().toStdString() \
        << " expected " << QColor(colour).name().toStdString()

// Colour, line width and lighting as a caller left them.
void SetCallerState(bool lighting = true)
{
    glColor4f(0.5f, 0.25f, 0.75f, 1.0f);
    glLineWidth(4.0f);
    glPointSize(7.0f);
    if (lighting) glEnable(GL_LIGHTING);
}

void ExpectCallerState(bool lighting = true)
{
    GLfloat colour[4], width = 0, size = 0;
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_FLOAT_EQ(colour[0], 0.5f);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    EXPECT_FLOAT_EQ(width, 4.0f);
    EXPECT_FLOAT_EQ(size, 7.0f);
    EXPECT_EQ(bool(glIsEnabled(GL_LIGHTING)), lighting);
    glDisable(GL_LIGHTING);
}

} // namespace

// The grain-line tool shows unselected patterns' arrows green and wide under
// the thin red one; invisible arrows draw nothing even then.
TEST(GrainLineDraw, ByToolSelectionAndVisibility)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    struct Case {
        const char* name;
        int tool;
        bool selected, visible;
        QColor shaft, beside;
    };
    const Case cases[] = {
        {"other tool", 7, false, true, kRed, kBlack},
        {"grain tool, unselected", 37, false, true, kRed, kGreen},
        {"grain tool, selected", 37, true, true, kRed, kBlack},
        {"invisible", 37, false, false, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrainLine grain;
        grain.visible = c.visible;
        grain.length = 50;
        grain.center = Vector2(32.5f, 32.5f);
        grain.UpdateArrow(0);
        gl.BeginFrame(Qt::black);
        SetCallerState();
        grain.Draw(c.selected, c.tool);
        ExpectCallerState();
        EXPECT_PIXEL(gl, 32, 32, c.shaft);
        EXPECT_PIXEL(gl, 31, 32, c.beside);
        EXPECT_PIXEL(gl, 33, 32, c.beside);
        // The head at the upper tip: (31.5, 50.5) is on the wing.
        EXPECT_PIXEL(gl, 31, 50, c.visible ? kRed : kBlack);
    }
}

namespace {

// A pattern whose outline is the square of side 2 centred on the point.
void SquareAround(Pattern& pattern, const Vector2& c)
{
    for (const Vector2& d : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)})
        pattern.Points.push_back(new Point(c + d));
    pattern.OwnWorkingOutline();
}

Camera HalfPixelCamera()
{
    Camera camera;
    camera.viewport[2] = 64;
    camera.halfWidth = 32; // u = 0.5: one screen pixel is two u
    return camera;
}

} // namespace

// The pattern gives its grain line the height of its world box and its
// world rotation plus the grain angle.
TEST(PatternGrainLineDraw, LengthAndTurnFromThePattern)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    struct Case {
        const char* name;
        bool turned;
        float grainAngle;
        QColor up, across, acrossNear;
    };
    const Case cases[] = {
        // 20 wide, 40 high: the shaft runs from y 16.5 to 48.5.
        {"upright", false, 0, kRed, kBlack, kBlack},
        {"grain angle", false, 90, kBlack, kRed, kRed},
        // Turned a quarter: 40 wide, 20 high, so the shaft is 16 long.
        {"pattern turned", true, 0, kBlack, kBlack, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pattern pattern;
        pattern.InitFromPointsStraight({{-10, -20}, {10, -20}, {10, 20}, {-10, 20}}, nullptr, true,
                                       false, false);
        pattern.matrix[6] = 32.5f;
        pattern.matrix[7] = 32.5f;
        if (c.turned) {
            pattern.matrix[0] = 0;
            pattern.matrix[1] = 1;
            pattern.matrix[3] = -1;
            pattern.matrix[4] = 0;
        }
        pattern.grainAngle = c.grainAngle;
        gl.BeginFrame(Qt::black);
        SetCallerState();
        pattern.DrawGrainLine(0);
        ExpectCallerState();
        EXPECT_FLOAT_EQ(pattern.grainLine.length, c.turned ? 20 : 40);
        EXPECT_PIXEL(gl, 32, 20, c.up);
        EXPECT_PIXEL(gl, 20, 32, c.across);
        EXPECT_PIXEL(gl, 28, 32, c.acrossNear);
    }

    Pattern empty;
    gl.BeginFrame(Qt::black);
    empty.DrawGrainLine(0);
    EXPECT_EQ(empty.grainLine.length, 0.0f);
    EXPECT_EQ(gl.PixelAt(32, 32), QColor(Qt::black));
}

// Ticks at the attached parameters of the outline lines, 20 u each side.
TEST(PatternNotchMarks, OnEveryAttachedParameter)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Pattern pattern;
    pattern.InitFromPointsStraight({{10.5f, 32.5f}, {54.5f, 32.5f}, {32.5f, 60.5f}}, nullptr, true,
                                   false, false);
    ASSERT_EQ(pattern.Lines.size(), 3u);
    Line* base = pattern.Lines[0];
    base->attachedParameters.push_back({base, 0.5f});
    base->attachedParameters.push_back({base, 0.25f});
    base->attachedParameters.push_back({nullptr, 0.75f}); // the origin: no mark
    gl.BeginFrame(Qt::black);
    pattern.DrawNotchMarks(HalfPixelCamera());
    EXPECT_PIXEL(gl, 32, 24, kRed);   // 10 pixels is 20 u
    EXPECT_PIXEL(gl, 32, 41, kRed);
    EXPECT_PIXEL(gl, 32, 44, kBlack);
    EXPECT_PIXEL(gl, 21, 26, kRed);
    EXPECT_PIXEL(gl, 43, 26, kBlack);
}

TEST(SubLayerDraw, ArrowAndHandleByState)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Pattern head, tail;
    SquareAround(head, Vector2(48, 32.5f));
    SquareAround(tail, Vector2(16, 32.5f));
    const Camera camera = HalfPixelCamera();
    struct Case {
        const char* name;
        bool selected, lineHovered, handleHovered, direction;
        QColor line, ring, vertical;
    };
    const Case cases[] = {
        {"normal plus", false, false, false, true, kGrey, kGrey, kGrey},
        {"normal minus", false, false, false, false, kGrey, kGrey, kHandleGrey},
        {"selected", true, false, false, true, kYellow, kYellow, kYellow},
        {"arrow hovered", false, true, false, true, kBlue, kBlue, kBlue},
        {"handle hovered", false, false, true, false, kGrey, kBlue, kHandleGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubLayer link;
        link.first = &head;
        link.second = &tail;
        link.selected = c.selected;
        link.lineHovered = c.lineHovered;
        link.handleHovered = c.handleHovered;
        link.direction = c.direction;
        gl.BeginFrame(Qt::black);
        SetCallerState();
        link.Draw(camera);
        ExpectCallerState();
        EXPECT_PIXEL(gl, 20, 32, c.line);       // the shaft
        EXPECT_PIXEL(gl, 44, 33, c.line);       // the filled head near c1
        EXPECT_PIXEL(gl, 26, 36, c.ring);       // outer ring of the handle
        EXPECT_PIXEL(gl, 36, 36, kHandleGrey);  // inner disc
        EXPECT_PIXEL(gl, 32, 30, c.vertical);   // vertical bar of the plus
        EXPECT_PIXEL(gl, 34, 32, c.handleHovered ? kBlue : c.ring); // horizontal bar
    }
}

TEST(SubLayerDraw, SameCentreDrawsOnlyTheHandle)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Pattern a, b;
    SquareAround(a, Vector2(32.5f, 32.5f));
    SquareAround(b, Vector2(32.5f, 32.5f));
    SubLayer link;
    link.first = &a;
    link.second = &b;
    link.selected = true;
    gl.BeginFrame(Qt::black);
    link.Draw(HalfPixelCamera());
    EXPECT_PIXEL(gl, 36, 36, kHandleGrey);
    EXPECT_PIXEL(gl, 45, 32, kBlack);
    EXPECT_PIXEL(gl, 20, 32, kBlack);
}

// The notch tick is perpendicular on a straight line and vertical at the ends
// of a curve, where the neighbouring point is the end itself.
TEST(AttachedParameterDraw, TickDirection)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Point a(Vector2(20.5f, 20.5f)), b(Vector2(40.5f, 40.5f));
    Line straight(&a, &b, ElementIdentity());
    gl.BeginFrame(Qt::black);
    // The pattern drawing calls it with lighting off.
    SetCallerState(false);
    AttachedParameter{&straight, 0.5f}.Draw(8);
    ExpectCallerState(false);
    EXPECT_PIXEL(gl, 26, 34, kRed); // across the diagonal
    EXPECT_PIXEL(gl, 34, 34, kBlack);

    Point s(Vector2(10.5f, 20.5f)), e(Vector2(54.5f, 20.5f));
    Line curve(&s, &e, {Vector2(32.5f, 50.0f)}, Line::QUADRATIC_CURVE, ElementIdentity(),
               ElementIdentity());
    curve.UpdateCurve();
    curve.BuildParameterTable(Matrix3());
    ASSERT_GE(curve.samples.size(), 3u);
    for (float u : {0.0f, 1.0f}) {
        SCOPED_TRACE(u);
        gl.BeginFrame(Qt::black);
        AttachedParameter{&curve, u}.Draw(8);
        const int x = u == 0.0f ? 10 : 54;
        EXPECT_PIXEL(gl, x, 26, kRed);
        EXPECT_PIXEL(gl, x, 14, kRed);
        EXPECT_PIXEL(gl, x + 4, 24, kBlack);
    }
}
