/*
 * Checks, in a live GL context, the viewport and projection matrices that a Camera writes into GL
 * state. One camera takes three projection modes in turn: its public fields are set,
 * ApplyProjection runs, and the matrix is read back and compared with entries worked out by hand.
 * The viewport and fields carry over from step to step, so later expectations rest on earlier
 * settings.
 */
#include <GL/glew.h>

#include "support/GLTestContext.h"
#include "scene/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Sartorine;

// The projection matrix the camera leaves on the GL stack, by mode.
TEST(CameraGL, ProjectionOfEachModeAndTheViewport)
{
    VstTest::GLTestContext gl(32, 32);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();

    Camera c;
    // The aspect of 400 / 200 = 2 reaches the table below: the perspective m0 is m5 / 2.
    c.SetViewport(2, 3, 400, 200);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 2);
    EXPECT_EQ(viewport[1], 3);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 200);

    const float far = c.farDistance;
    const float cot20 = 1.0f / std::tan(20.0f * 3.14159265f / 180.0f);
    struct Case {
        int mode;
        float m0, m5, m8, m10, m14;
    } cases[] = {
        {ProjectionPerspective, cot20 / 2.0f, cot20, 0.0f, -(far + 10) / (far - 10), -2 * far * 10 / (far - 10)},
        // Orthographic: half extents 300 x 150, near plane at -1.
        {ProjectionOrthoKeepWidth, 1.0f / 300, 1.0f / 150, 0.0f, -2 / (far + 1), -(far - 1) / (far + 1)},
        {ProjectionFrustum, 2 * 10.0f / 6, 2 * 10.0f / 4, (5 + -1) / 6.0f, -(far + 10) / (far - 10),
         -2 * far * 10 / (far - 10)},
    };
    for (const Case& k : cases) {
        c.projectionMode = k.mode;
        c.halfWidth = 300;
        c.halfHeight = 150;
        // Left and right are off centre on purpose: m8 = (5 - 1) / 6 = 0.667, where a symmetric
        // frustum would give 0.
        c.frustumLeft = -1;
        c.frustumRight = 5;
        c.frustumBottom = -2;
        c.frustumTop = 2;
        c.ApplyProjection(true);
        GLfloat p[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        EXPECT_NEAR(p[0], k.m0, 1e-5f) << k.mode;
        EXPECT_NEAR(p[5], k.m5, 1e-5f) << k.mode;
        EXPECT_NEAR(p[8], k.m8, 1e-5f) << k.mode;
        EXPECT_NEAR(p[10], k.m10, 1e-5f) << k.mode;
        EXPECT_NEAR(p[14], k.m14, 1e-3f) << k.mode;
    }

    // Without reset the projection multiplies onto what the stack holds (a
    // picking pass's pick matrix).
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2, 2, 1);
    c.projectionMode = ProjectionOrthoKeepWidth;
    c.ApplyProjection(false);
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    // halfWidth is still 300 from the loop, so 2 * 1/300 = 0.00667; a replaced matrix would give
    // 0.00333.
    EXPECT_NEAR(p[0], 2.0f / 300, 1e-6f);
}

} // namespace
