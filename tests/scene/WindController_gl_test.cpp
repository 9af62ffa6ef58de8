// The wind gizmo draws only while shown, and never in the shadow pass.
#include <GL/glew.h>

#include "scene/WindController.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

bool IsDark(const QColor& c) { return c.red() < 20 && c.green() < 20 && c.blue() < 20; }

} // namespace

TEST(WindControllerDrawing, HiddenWindDrawsNothingAlsoWhenPicking)
{
    VstTest::GLTestContext gl(160, 160);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();

    // Blowing away from the viewer: the disk faces the camera at the centre.
    WindController wind;
    wind.position = Vector3(80, 80, 0);
    wind.direction = Vector3(0, 0, 1);
    wind.BuildFrame();
    glColor3f(1.0f, 1.0f, 1.0f);

    struct Case {
        bool shown;
        int pass; // -1 picking
        bool drawn;
    } cases[] = {{false, 0, false}, {false, -1, false}, {true, 1, false},
                 {true, 0, true},   {true, 2, true},    {true, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << " " << c.pass);
        wind.shown = c.shown;
        gl.BeginFrame(Qt::black);
        if (c.pass < 0)
            wind.DrawForPicking(false);
        else
            wind.Draw(c.pass, nullptr);
        EXPECT_EQ(!IsDark(gl.PixelAt(80, 80)), c.drawn);
        // Outside the disk's radius of 70 nothing is drawn either way.
        EXPECT_TRUE(IsDark(gl.PixelAt(2, 2)));
    }
}
