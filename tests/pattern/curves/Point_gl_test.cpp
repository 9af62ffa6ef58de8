/*
 * Draws one Point in each of its four selection and highlight states and reads back pixels and GL
 * state. The style arrays are indexed by state, where selected adds 1 and highlighted adds 2.
 */
#include <GL/glew.h>

#include "pattern/curves/Point.h"
#include "pattern/shapes/DisplayStatePointLine.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using namespace Sartorine;

// Each state draws with its own size and colour, and the GL state is as it
// was afterwards.
TEST(PointDrawGL, SizeAndColourByState)
{
    VstTest::GLTestContext gl(32, 32);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    DisplayStatePointLine style;
    const float sizes[4] = {2, 4, 6, 10};
    const Vector3 colours[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        style.sizes[i] = sizes[i];
        style.colours[i] = colours[i];
    }
    struct Case {
        bool selected, highlighted;
        int state;
    };
    for (const Case& c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2},
                          Case{true, true, 3}}) {
        SCOPED_TRACE(c.state);
        gl.BeginFrame(Qt::black);
        // Neither this grey nor size 1 belongs to any state, so a value left behind by DrawGL
        // would show in the checks at the end of the loop.
        glColor3f(0.5f, 0.5f, 0.5f);
        glPointSize(1.0f);
        Point p(Vector2(16, 16));
        p.selected = c.selected;
        p.highlighted = c.highlighted;
        p.DrawGL(style);
        const Vector3& colour = colours[c.state];
        const QColor expected(int(colour.x * 255), int(colour.y * 255), int(colour.z * 255));
        EXPECT_EQ(gl.PixelAt(16, 16), expected);
        // Half the point size out from the centre: covered only by the big ones.
        const int reach = int(sizes[c.state] / 2) - 1;
        // The reach is 0, 1, 2 and 4 pixels for sizes 2, 4, 6 and 10. Four pixels out is beyond
        // the radius 3 of size 6 but within the radius 5 of size 10.
        EXPECT_EQ(gl.PixelAt(16 + reach, 16), expected);
        EXPECT_EQ(gl.PixelAt(16 + 4, 16), c.state == 3 ? expected : QColor(Qt::black));

        GLfloat current[4], size = 0;
        glGetFloatv(GL_CURRENT_COLOR, current);
        glGetFloatv(GL_POINT_SIZE, &size);
        EXPECT_FLOAT_EQ(current[0], 0.5f);
        EXPECT_FLOAT_EQ(size, 1.0f);
    }
}
