#include <GL/glew.h>

#include "scene/Light.h"
#include "scene/Transformer3D.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

namespace VstTest {
namespace {

using namespace Sartorine;

// GL keeps a light's position in eye coordinates: it passes through the
// modelview matrix current at Apply, unless the light rides on the camera.
TEST(LightGL, ApplyPlacesTheLightInTheSceneOrOnTheCamera)
{
    GLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    const Vector4 ambient{0.1f, 0.2f, 0.3f, 1.0f};
    const Vector4 diffuse{0.4f, 0.5f, 0.6f, 1.0f};
    const Vector4 specular{0.7f, 0.8f, 0.9f, 1.0f};

    struct Case {
        Vector4 position;
        bool onCamera;
        int index;
        float expected[4];
    } cases[] = {
        {{10, 20, 30, 1}, false, 0, {110, 20, 30, 1}},
        {{10, 20, 30, 1}, true, 1, {10, 20, 30, 1}},
        {{0, 0, 1, 0}, false, 2, {0, 0, 1, 0}}, // a direction ignores the translation
    };
    for (const Case& c : cases) {
        Light light(c.position, ambient, diffuse, specular, c.onCamera, false);
        light.UpdateWorldMatrix();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(100.0f, 0.0f, 0.0f);
        light.Apply(c.index);
        const GLenum id = static_cast<GLenum>(GL_LIGHT0 + c.index);
        EXPECT_TRUE(glIsEnabled(id));
        float p[4], a[4], d[4], s[4];
        glGetLightfv(id, GL_POSITION, p);
        glGetLightfv(id, GL_AMBIENT, a);
        glGetLightfv(id, GL_DIFFUSE, d);
        glGetLightfv(id, GL_SPECULAR, s);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(p[i], c.expected[i], 1e-4f) << c.index << " " << i;
            EXPECT_FLOAT_EQ(a[i], light.ambient[i]);
            EXPECT_FLOAT_EQ(d[i], light.diffuse[i]);
            EXPECT_FLOAT_EQ(s[i], light.specular[i]);
        }
        // The modelview matrix is left as it was.
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_FLOAT_EQ(m[12], 100.0f);
        glDisable(id);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The light's place comes from its world matrix, so a light under a moved
// node lights from where the node puts it.
TEST(LightGL, PositionFollowsTheParentNode)
{
    const Vector4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    Transformer3D parent(QStringLiteral("rig"));
    Matrix4 shift;
    shift[12] = 5.0f;
    shift[13] = -3.0f;
    parent.SetLocalMatrix(shift);
    auto* light = new Light({1, 2, 3, 1}, grey, grey, grey, false, false);
    parent.AddChild(light);
    parent.UpdateWorldMatrix();
    const Vector4 p = light->GetPositionOrDirection();
    EXPECT_FLOAT_EQ(p.x, 6.0f);
    EXPECT_FLOAT_EQ(p.y, -1.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
    EXPECT_FLOAT_EQ(p.w, 1.0f);
    EXPECT_EQ(light->GetPositionText(), "6, -1, 3");
    parent.DeleteChildrenRecursive();
}

} // namespace
} // namespace VstTest
