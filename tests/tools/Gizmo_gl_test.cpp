// The gizmo drawn into an offscreen framebuffer and picked with GL
// selection: its sizes in window pixels, the highlight of the current
// handle, the layout an unknown mode falls back to, and the handle names.
#include <GL/glew.h>

#include "document/Library.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "support/GLTestContext.h"
#include "support/PixelNear.h"
#include "tools/Gizmo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kSize = 200;
// The centre sits in the middle of a pixel, so a 1-pixel line covers one row.
constexpr float kCentre = 100.5f;

class GizmoGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.IsValid()) << context.Error().toStdString();
        context.MakeCurrent();
        savedWork = gLibrary.workMode;
        gLibrary.workMode = 1;
        camera.SetViewport(0, 0, kSize, kSize);
        camera.SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(Vector3(0, 0, 1000), Vector3(), Vector3(0, 1, 0))));
        gizmo.targetId = node.id;
        gizmo.windowX = kCentre;
        gizmo.windowY = kCentre;
    }
    void TearDown() override { gLibrary.workMode = savedWork; }

    QImage DrawWith(int mode, int handle)
    {
        context.BeginFrame(Qt::black);
        gizmo.mode = mode;
        gizmo.handle = handle;
        gizmo.Draw(false);
        return context.Grab();
    }
    // Pixel (x, y) in GL coordinates of a grab.
    static QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, kSize - 1 - y); }

    VstTest::GLTestContext context{kSize, kSize};
    Camera camera;
    Transformer3D node;
    Gizmo gizmo{&camera, Gizmo::ModeScreen};
    int savedWork = 1;
};

bool IsBlue(const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }
bool IsRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

} // namespace

TEST_F(GizmoGL, TheScreenRingHasARadiusOf80PixelsWhateverTheZoom)
{
    for (float distance : {1000.0f, 50000.0f}) {
        SCOPED_TRACE(distance);
        camera.SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(Vector3(0, 0, distance), Vector3(), Vector3(0, 1, 0))));
        const QImage image = DrawWith(Gizmo::ModeScreen, Gizmo::HandleNone);
        // Up and to the right of the square only the Z ring lies.
        double sum = 0, farthest = 0, nearest = 1e9;
        int count = 0;
        for (int y = 146; y < kSize; ++y)
            for (int x = 146; x < kSize; ++x) {
                if (!IsBlue(At(image, x, y))) continue;
                const double r = std::hypot(x + 0.5 - kCentre, y + 0.5 - kCentre);
                sum += r, ++count;
                farthest = std::max(farthest, r);
                nearest = std::min(nearest, r);
            }
        ASSERT_GT(count, 20);
        EXPECT_NEAR(sum / count, 80.0, 0.5);
        EXPECT_GT(nearest, 78.5);
        EXPECT_LT(farthest, 81.5);
    }
}

TEST_F(GizmoGL, TheCurrentHandleIsDrawn3PixelsWideAndItsSquareMoreOpaque)
{
    const struct {
        int handle;
        int redRows; // of the X arrow's shaft, 60 px right of the centre
        int square;  // red and green of the XY square at (20, 20)
    } cases[] = {{Gizmo::HandleNone, 1, 61},
                 {Gizmo::HandleXArrow, 3, 61},
                 {Gizmo::HandleXYPlane, 1, 163},
                 {Gizmo::HandleYArrow, 1, 61}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        const QImage image = DrawWith(Gizmo::ModeScreen, c.handle);
        int rows = 0;
        for (int y = 90; y <= 110; ++y) rows += IsRed(At(image, 160, y));
        EXPECT_EQ(rows, c.redRows);
        EXPECT_TRUE(VstTest::PixelNear(At(image, 120, 120), c.square, c.square, 0));
    }
}

TEST_F(GizmoGL, AnUnknownModeDrawsTheScaleLayoutAndBecomesScale)
{
    const QImage image = DrawWith(7, Gizmo::HandleNone);
    EXPECT_EQ(gizmo.mode, Gizmo::ModeScale);
    // The uniform triangle's inside, nothing where the Screen layout has
    // the rest of its square and its ring.
    EXPECT_TRUE(VstTest::PixelNear(At(image, 110, 110), 61, 61, 0));
    EXPECT_TRUE(VstTest::PixelNear(At(image, 130, 130), 0, 0, 0));
    int blue = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) blue += IsBlue(At(image, x, y));
    EXPECT_GT(blue, 0); // the Z scale handle
    for (int x = 150; x <= 165; ++x) EXPECT_FALSE(IsBlue(At(image, x, x))) << x; // no ring
}

TEST_F(GizmoGL, PickingReturnsTheHandleNameUnderThePoint)
{
    const struct {
        int mode;
        float x, y;
        int name; // 0: no hit
    } cases[] = {
        {Gizmo::ModeScreen, 160.5f, 100.5f, Gizmo::HandleXArrow},
        {Gizmo::ModeScreen, 100.5f, 160.5f, Gizmo::HandleYArrow},
        {Gizmo::ModeScreen, 120.5f, 120.5f, Gizmo::HandleXYPlane},
        {Gizmo::ModeScreen, 157.0f, 157.0f, Gizmo::HandleZRing},
        {Gizmo::ModeScreen, 130.0f, 160.0f, 0},
        {Gizmo::ModeScale, 110.5f, 110.5f, Gizmo::HandleUniformScale},
        {Gizmo::ModeScale, 176.5f, 100.5f, Gizmo::HandleXScale},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.x << " " << c.y);
        context.BeginFrame(Qt::black);
        gizmo.mode = c.mode;
        gizmo.handle = Gizmo::HandleNone;
        std::vector<GLuint> buffer(512);
        glSelectBuffer(GLsizei(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(0);
        gizmo.Draw(true, c.x, c.y);
        const GLint hits = glRenderMode(GL_RENDER);
        std::vector<int> names;
        for (GLint i = 0, at = 0; i < hits; ++i) {
            const GLuint count = buffer[at];
            for (GLuint k = 0; k < count; ++k) names.push_back(int(buffer[at + 3 + k]));
            at += 3 + int(count);
        }
        if (c.name == 0) {
            EXPECT_TRUE(names.empty());
        } else {
            ASSERT_EQ(names.size(), 1u);
            EXPECT_EQ(names[0], c.name);
        }
    }
}
