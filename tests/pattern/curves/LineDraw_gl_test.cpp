/*
 * Draws lines into a small GL context and checks the result, either as pixels read back or as
 * window coordinates collected in GL's feedback mode. Style gives each state its own colour, so
 * one pixel tells which entry DrawGL chose. Lines whose pixels are read sit at half coordinates,
 * on the centre of a pixel row. The label test needs no context, as it just computes a position
 * and a text. glew.h comes first because it refuses to be included after the system's GL header.
 */
#include <GL/glew.h>

#include "CurveTestSupport.h"
#include "pattern/shapes/DisplayStatePointLine.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"
#include "scene/Camera.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

DisplayStatePointLine Style()
{
    DisplayStatePointLine s;
    for (int i = 0; i < 4; ++i) s.sizes[i] = 1.0f + 2.0f * i;
    const Vector3 colours[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    for (int i = 0; i < 6; ++i) s.colours[i] = colours[i];
    return s;
}

QColor Of(const Vector3& c) { return QColor(int(c.x * 255), int(c.y * 255), int(c.z * 255)); }

} // namespace

TEST(LineDrawGL, ColourAndWidthByStateAndTool)
{
    VstTest::GLTestContext gl(32, 32);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    DisplayStatePointLine style = Style();
    struct Case {
        const char* name;
        int tool;
        bool taping, marked, selected;
        // Index into style.colours. A selected taping line depends on the tool as well: colour 5
        // and width 7 in tool 41, colour 1 and width 3 in tool 0.
        int colour;
        float width;
    };
    const Case cases[] = {
        {"taping selected in taping tool", 41, true, false, true, 5, 7},
        {"taping in taping tool", 41, true, false, false, 4, 7},
        {"taping selected elsewhere", 0, true, false, true, 1, 3},
        {"marked and selected", 0, false, true, true, 3, 7},
        {"marked", 0, false, true, false, 2, 5},
        {"normal", 41, false, false, false, 0, 1},
    };
    // The line runs through the centre of row 16. A width of 5 lights rows 14 to 18 and a width of
    // 3 only 15 to 17, so row 18 tells them apart.
    Point a(Vector2(2, 16.5f)), b(Vector2(30, 16.5f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style.toolMode = c.tool;
        Line line(&a, &b, ElementIdentity());
        line.seamTaping = c.taping;
        line.marked = c.marked;
        line.selected = c.selected;
        gl.BeginFrame(Qt::black);
        glLineWidth(1.0f);
        line.DrawGL(style);
        EXPECT_EQ(gl.PixelAt(16, 16), Of(style.colours[c.colour]));
        // The width shows as lit rows above the line; the state comes back.
        EXPECT_EQ(gl.PixelAt(16, 18) != QColor(Qt::black), c.width >= 5);
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 1.0f);
    }
}

TEST(LineDrawGL, QuadraticControlPointCentres)
{
    VstTest::GLTestContext gl(32, 32);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    DisplayStatePointLine style = Style();
    style.flags = DisplayStatePointLine::LineControlPoints;
    // The curve rises no higher than y = 9.5, halfway to its control point, and so stays clear of
    // the marker's rows 13 to 19.
    Point a(Vector2(2, 2.5f)), b(Vector2(30, 2.5f));
    const QColor control(202, 69, 3);
    struct Case {
        bool editing;
        QColor centre;
    };
    for (const Case& c : {Case{true, control}, Case{false, QColor(255, 171, 105)}}) {
        Line line(&a, &b, {Vector2(16.5f, 16.5f)}, Line::QUADRATIC_CURVE, ElementIdentity(),
                  ElementIdentity());
        line.curveEditActive = c.editing;
        gl.BeginFrame(Qt::black);
        line.DrawGL(style);
        EXPECT_EQ(gl.PixelAt(16, 16), c.centre) << c.editing;
        EXPECT_EQ(gl.PixelAt(19, 16), control) << c.editing; // the size-7 ring
    }
}

TEST(LineDrawGL, CubicWithoutSamplesDrawsItsChord)
{
    VstTest::GLTestContext gl(32, 32);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Point a(Vector2(2, 8.5f)), b(Vector2(30, 8.5f));
    Line line(&a, &b, {Vector2(16, 28)}, Line::CUBIC_CURVE, ElementIdentity(), ElementIdentity());
    // The control point at y = 28 then has no effect on the curve, and row 8 shows the straight
    // chord.
    line.samples.clear();
    gl.BeginFrame(Qt::black);
    line.DrawGL(Style());
    EXPECT_EQ(gl.PixelAt(16, 8), QColor(255, 0, 0));
}

TEST(LineDrawGL, RangeSendsThePartBetweenTheParameters)
{
    VstTest::GLTestContext gl(64, 16);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Point a(Vector2(0, 8)), b(Vector2(60, 8));
    Line line(&a, &b, {Vector2(30, 8)}, Line::CUBIC_CURVE, ElementIdentity(), ElementIdentity());
    CurveTest::SetSamples(line, {{0.5f, 8.5f}, {20.5f, 8.5f}, {40.5f, 8.5f}, {60.5f, 8.5f}},
                          {0.0f, 1.0f / 3, 2.0f / 3, 1.0f});
    struct Case {
        float a, b;
        int lit0, lit1; // columns expected lit
    };
    // x is 0.5 + 60 t: 0.25 to 0.75 gives 15.5 to 45.5, lit at 16 and 44 and dark at 12 and 48.
    // Swapped parameters must give the same part.
    for (const Case& c : {Case{0.25f, 0.75f, 16, 44}, Case{0.75f, 0.25f, 16, 44},
                          Case{0.1f, 0.2f, 7, 11}}) {
        SCOPED_TRACE(c.a);
        gl.BeginFrame(Qt::black);
        glColor3f(1, 1, 1);
        // DrawRangeGL sends its vertices into the caller's glBegin, in pairs as GL_LINES needs,
        // and draws in the caller's colour.
        glBegin(GL_LINES);
        line.DrawRangeGL(c.a, c.b);
        glEnd();
        EXPECT_EQ(gl.PixelAt(c.lit0, 8), QColor(Qt::white));
        EXPECT_EQ(gl.PixelAt(c.lit1, 8), QColor(Qt::white));
        EXPECT_EQ(gl.PixelAt(c.lit0 - 4, 8), QColor(Qt::black));
        EXPECT_EQ(gl.PixelAt(c.lit1 + 4, 8), QColor(Qt::black));
    }
    // a = b: one pair of equal vertices.
    GLfloat feedback[16] = {};
    glFeedbackBuffer(16, GL_2D, feedback);
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_LINES);
    line.DrawRangeGL(0.5f, 0.5f);
    glEnd();
    // A GL_2D line takes 5 values: a token, then x and y of both ends, so entries 1 and 3 are the
    // two x.
    EXPECT_EQ(glRenderMode(GL_RENDER), 5);
    EXPECT_EQ(feedback[1], feedback[3]);
}

TEST(LineDrawGL, LengthLabelAtTheMiddleVertex)
{
    Point a(Vector2(0, 0)), b(Vector2(254, 0));
    Line line(&a, &b, ElementIdentity());
    const Vector3 positions[4] = {{0, 0, 0}, {1, 2, 3}, {5, 5, 5}, {7, 7, 7}};
    Vector3 anchor;
    QString text;
    line.meshVertices = {0, 1, 2};
    // Three vertices have a middle one, number 1. Four have none, so the anchor is the mean of
    // numbers 1 and 2. The text measures the 2D line, not the mesh: 254 / 25.4 is 10.00 for
    // argument 2, and argument 4 leaves 254.00.
    ASSERT_TRUE(line.GetLengthLabel(positions, Matrix3(), 2, anchor, text));
    EXPECT_EQ(anchor, positions[1]);
    EXPECT_EQ(text, QStringLiteral("10.00"));
    line.meshVertices = {0, 1, 2, 3};
    ASSERT_TRUE(line.GetLengthLabel(positions, Matrix3(), 4, anchor, text));
    EXPECT_EQ(anchor, Vector3(3, 3.5f, 4));
    EXPECT_EQ(text, QStringLiteral("254.00"));
    line.meshVertices = {0};
    EXPECT_FALSE(line.GetLengthLabel(positions, Matrix3(), 4, anchor, text));
}

TEST(LineDrawGL, PolylineStripMovesTowardsTheCurrentCamera)
{
    VstTest::GLTestContext gl(32, 32);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    Line line(&a, &b, ElementIdentity());
    line.meshVertices = {0, 1};
    const Vector3 positions[2] = {{10, 10, 0}, {20, 10, 0}};
    auto stripVertices = [&](bool towards) {
        gl.BeginFrame(Qt::black);
        GLfloat feedback[8] = {};
        glFeedbackBuffer(8, GL_2D, feedback);
        glRenderMode(GL_FEEDBACK);
        line.DrawPolylineStrip(positions, towards);
        EXPECT_EQ(glRenderMode(GL_RENDER), 5);
        return std::vector<float>(feedback + 1, feedback + 5);
    };
    // Without a camera the direction is empty: the fallback moves along -x.
    EXPECT_EQ(stripVertices(true), (std::vector<float>{9, 10, 19, 10}));

    Transformer3D node;
    Camera camera;
    // Adding a node brings its world matrix up to date from the local one.
    camera.localMatrix[8] = 0.0f;
    camera.localMatrix[9] = 3.0f;
    camera.localMatrix[10] = 0.0f;
    gLibrary.root.AddChild(&node);
    node.AddChild(&camera);
    // Matrix entries 8 to 10 of (0, 3, 0) lead along +y; the strip moves by 1, not 3, so only the
    // direction counts.
    EXPECT_EQ(stripVertices(true), (std::vector<float>{10, 11, 20, 11}));
    EXPECT_EQ(stripVertices(false), (std::vector<float>{10, 10, 20, 10}));
    // Both nodes live on the stack while the root is global, so they must leave the tree before
    // the test ends or the root would keep a pointer to a dead object.
    camera.DetachFromParent();
    node.DetachFromParent();
}
