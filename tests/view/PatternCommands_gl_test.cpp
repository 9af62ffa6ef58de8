// The 3D pattern commands on the real 3D window under Xvfb: two grids flat
// in the xy plane facing the camera, a large one right of the vertical axis
// and a small one left of it. Hide takes the selected pattern's pixels out
// of the grab and show all brings them back; flipping both horizontally
// turns them about the mean of their centres, which carries the large one
// across the axis.
#include <GL/glew.h>

#include "support/GarmentSceneWindow.h"

#include "scene/Camera.h"
#include "support/FrameCoverage.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace Sartorine;

namespace {

constexpr int kCommandsWidth = 320;
constexpr int kCommandsHeight = 240;

class PatternCommandsGL : public VstTest::GarmentSceneWindow {
protected:
    void SetUp() override
    {
        GarmentSceneWindow::SetUp();
        large = Grid(5, 5, 20.0f, Vector2(40, -50));
        small = Grid(1, 1, 20.0f, Vector2(-70, -10));
        OpenGarmentWindow(kCommandsWidth, kCommandsHeight);
        Camera* camera = scene->camera;
        camera->SetLocalMatrix(
            InvertRigidMatrix4(MakeLookAtMatrix(Vector3(0, 0, 1200), Vector3(), Vector3(0, 1, 0))));
        camera->targetPoint = Vector3();
        scene->SetActionMode(13);
        ASSERT_TRUE(scene->GetToolFactory()->SetPickedId(scene->currentAction, int(large->id)));
        blank = WithoutGarment();
    }
    QImage WithoutGarment()
    {
        cloth->renderNode->shown = false;
        const QImage without = Frame();
        cloth->renderNode->shown = true;
        return without;
    }
    VstTest::Coverage Shown() { return VstTest::Compare(Frame(), blank); }
    // Where the vertical axis through the origin falls in the picture.
    double AxisX() const
    {
        return double(scene->camera->WorldToWindow(Vector3()).x);
    }

    Pattern* large = nullptr;
    Pattern* small = nullptr;
    QImage blank;
};

} // namespace

TEST_F(PatternCommandsGL, HideTakesTheSelectedPatternOutAndShowAllBringsItBack)
{
    const VstTest::Coverage both = Shown();
    ASSERT_GT(both.count, 500);
    large->Select();
    scene->OnHide3DPattern();
    const VstTest::Coverage hidden = Shown();
    EXPECT_LT(hidden.count, both.count / 5) << "the large pattern's pixels are gone";
    EXPECT_GT(hidden.count, 0) << "the small one stays";
    EXPECT_LT(hidden.x, AxisX());
    scene->OnShowAll3DPattern();
    const VstTest::Coverage shown = Shown();
    EXPECT_NEAR(shown.count, both.count, both.count / 50);
}

TEST_F(PatternCommandsGL, FlipHorizontallyCarriesTheLargePatternAcrossTheAxis)
{
    const VstTest::Coverage before = Shown();
    ASSERT_GT(before.count, 500);
    EXPECT_GT(before.x, AxisX() + 20);
    large->Select();
    small->Select();
    scene->OnReverseX();
    cloth->UpdateRenderMeshes();
    const VstTest::Coverage after = Shown();
    // The back face is lit less; part of it may match the sky.
    EXPECT_GT(after.count, before.count / 4);
    EXPECT_LT(after.x, AxisX()) << "the picture's weight crossed the axis";
    EXPECT_LT(after.left, AxisX() - 20) << "the large pattern stands left of it";
}
