// Framing on the real 3D window under Xvfb: a 200 mm square pattern flat in
// the xy plane, facing +z, in a 400 x 300 view. After the one-second glide
// of fit to screen or of zoom to the clicked pattern, the square is centred
// and spans 1/sqrt(2) of the view's height, as the bounding sphere through
// its corners fills the smaller half extent.
#include <GL/glew.h>

#include "support/GarmentSceneWindow.h"

#include "scene/Camera.h"
#include "support/FrameCoverage.h"
#include "support/VectorNear.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Sartorine;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

using VstTest::Coverage;

class FramingGL : public VstTest::GarmentSceneWindow {
protected:
    void SetUp() override
    {
        GarmentSceneWindow::SetUp();
        pattern = Grid(10, 10, 20.0f, Vector2(-100, -100));
        OpenGarmentWindow(kWidth, kHeight);
        camera = scene->camera;
    }

    void LookFrom(const Vector3& eye, const Vector3& at)
    {
        camera->SetLocalMatrix(InvertRigidMatrix4(MakeLookAtMatrix(eye, at, Vector3(0, 1, 0))));
        camera->targetPoint = at;
        Frame();
    }
    // Frames painted until the glide is over; the last one shows its end.
    bool GlideToTheEnd()
    {
        EXPECT_TRUE(camera->IsInTransition());
        return QTest::qWaitFor(
            [&] {
                Frame();
                return !camera->IsInTransition();
            },
            5000);
    }
    Coverage Shown()
    {
        const QImage with = Frame();
        cloth->renderNode->shown = false;
        const QImage without = Frame();
        cloth->renderNode->shown = true;
        return VstTest::Compare(with, without);
    }
    // The square spans 200 mm of the 2 x 100 sqrt(2) mm the height shows.
    static void ExpectFramed(const Coverage& box)
    {
        const double span = kHeight * std::sqrt(0.5);
        EXPECT_GT(box.count, 10000);
        EXPECT_NEAR(box.x, kWidth / 2.0, 5.0);
        EXPECT_NEAR(box.y, kHeight / 2.0, 5.0);
        EXPECT_NEAR(box.Width(), span, 0.05 * span);
        EXPECT_NEAR(box.Height(), span, 0.05 * span);
    }

    Pattern* pattern = nullptr;
    Camera* camera = nullptr;
};

} // namespace

TEST_F(FramingGL, FitToScreenCentresTheGarmentAndKeepsTheViewingDirection)
{
    // Far off to one side and small, seen straight along -z.
    LookFrom(Vector3(300, 150, 3000), Vector3(300, 150, 0));
    const Coverage before = Shown();
    ASSERT_GT(before.count, 100);
    EXPECT_LT(before.Width(), 60);
    EXPECT_LT(before.x, kWidth / 2.0 - 20);

    scene->OnPatternFit3DScreen();
    VstTest::ExpectNear(camera->targetPoint, Vector3(), 1e-3f);
    ASSERT_TRUE(GlideToTheEnd());

    const Matrix4 placed = camera->GetCameraToWorld();
    VstTest::ExpectNear(Vector3(placed(0, 2), placed(1, 2), placed(2, 2)), Vector3(0, 0, 1), 1e-4f);
    ExpectFramed(Shown());
}

TEST_F(FramingGL, ZoomToTheClickedPatternLooksAtItFaceOn)
{
    // Seen obliquely from the upper right, off centre.
    LookFrom(Vector3(1500, 600, 1200), Vector3(-150, -80, 0));
    const QPoint at = [&] {
        const Vector2 w = camera->WorldToWindow(Vector3());
        return QPoint(int(std::lround(w.x)), int(std::lround(kHeight - w.y)));
    }();
    Move(at);
    Press(Qt::LeftButton, at);
    Release(Qt::LeftButton, at);
    ASSERT_TRUE(pattern->IsSelected());

    scene->OnZoomToSelected();
    VstTest::ExpectNear(camera->targetPoint, Vector3(), 1e-3f);
    ASSERT_TRUE(GlideToTheEnd());

    const Matrix4 placed = camera->GetCameraToWorld();
    VstTest::ExpectNear(Vector3(placed(0, 2), placed(1, 2), placed(2, 2)), Vector3(0, 0, 1), 1e-4f);
    ExpectFramed(Shown());
}
