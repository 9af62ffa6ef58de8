#include <GL/glew.h>

#include "support/GLTestContext.h"

#include <gtest/gtest.h>

// The fixture every drawing test relies on: a current compatibility context
// whose fixed-function output can be read back.
TEST(GLTestContext, DrawsFixedFunctionQuadIntoFramebuffer)
{
    VstTest::GLTestContext gl(32, 16);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.BeginFrame(Qt::black);
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(16, 0);
    glVertex2f(16, 16);
    glVertex2f(0, 16);
    glEnd();
    EXPECT_EQ(gl.PixelAt(4, 4), QColor(0, 255, 0));
    EXPECT_EQ(gl.PixelAt(24, 4), QColor(0, 0, 0));
}
