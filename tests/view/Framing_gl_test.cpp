// Framing on the real 3D window under Xvfb: a 200 mm square pattern flat in
// the xy plane, facing +z, in a 400 x 300 view. After the one-second glide
// of fit to screen or of zoom to the clicked pattern, the square is centred
// and spans 1/sqrt(2) of the view's height, as the bounding sphere through
// its corners fills the smaller half extent.
#include <GL/glew.h>

#include "cloth/ClothControllerFixture.h"

#include "document/Library.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "support/NavigationBindings.h"
#include "support/RecordingFrame.h"
#include "support/SceneWindow.h"
#include "support/VectorNear.h"
#include "tools/AvatarToolFactory.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QOpenGLContext>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace Sartorine;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The pixels where one frame differs from another: their box and centre.
struct Box {
    int count = 0;
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    double CentreX() const { return 0.5 * (left + right); }
    double CentreY() const { return 0.5 * (top + bottom); }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

Box Differing(const QImage& with, const QImage& without)
{
    Box box;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
            if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                          std::abs(a.blue() - b.blue())}) <= 8)
                continue;
            ++box.count;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

class FramingGL : public VstTest::ClothGarment, protected VstTest::SceneWindow {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        ClothGarment::SetUp();
        bindings = std::make_unique<VstTest::NavigationBindings>(0);
        savedFrame = gLibrary.mainFrame;
        savedMode = gLibrary.actionMode3D;
        savedWork = gLibrary.workMode;
        gLibrary.actionMode3D = 0;
        gLibrary.workMode = 1;

        pattern = Grid(10, 10, 20.0f, Vector2(-100, -100));
        NewController();
        cloth->displayMode = 1;
        cloth->rememberedDisplayMode = 1;
        Build();
        ASSERT_TRUE(cloth->HasSimulationData());
        cloth->RebuildRenderShapes(true);
        cloth->running = false;
        gLibrary.currentClothController = cloth.get();

        OpenSceneWindow(frame, kWidth, kHeight);
        gLibrary.mainFrame = &frame;
        scene->root->AddChild(cloth->renderNode);
        scene->root->UpdateWorldMatrix();
        scene->SetToolFactory(&AvatarToolFactory::Instance());
        ASSERT_TRUE(ShowSceneWindow());
        ASSERT_EQ(widget->width(), kWidth);
        ASSERT_EQ(widget->height(), kHeight);
        camera = scene->camera;
    }
    void TearDown() override
    {
        if (cloth && cloth->renderNode) cloth->renderNode->DetachFromParent();
        CloseSceneWindow();
        gLibrary.mainFrame = savedFrame;
        gLibrary.currentClothController = nullptr;
        if (cloth) {
            delete cloth->renderNode;
            cloth->renderNode = nullptr;
        }
        editor.ClearUndoStack();
        bindings->Restore();
        gLibrary.actionMode3D = savedMode;
        gLibrary.workMode = savedWork;
        ClothGarment::TearDown();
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
    Box Shown()
    {
        const QImage with = Frame();
        cloth->renderNode->shown = false;
        const QImage without = Frame();
        cloth->renderNode->shown = true;
        return Differing(with, without);
    }
    // The square spans 200 mm of the 2 x 100 sqrt(2) mm the height shows.
    static void ExpectFramed(const Box& box)
    {
        const double span = kHeight * std::sqrt(0.5);
        EXPECT_GT(box.count, 10000);
        EXPECT_NEAR(box.CentreX(), kWidth / 2.0, 5.0);
        EXPECT_NEAR(box.CentreY(), kHeight / 2.0, 5.0);
        EXPECT_NEAR(box.Width(), span, 0.05 * span);
        EXPECT_NEAR(box.Height(), span, 0.05 * span);
    }

    Pattern* pattern = nullptr;
    VstTest::RecordingFrame frame;
    std::unique_ptr<VstTest::NavigationBindings> bindings;
    Camera* camera = nullptr;
    MainFrameBase* savedFrame = nullptr;
    int savedMode = 0, savedWork = 1;
};

} // namespace

TEST_F(FramingGL, FitToScreenCentresTheGarmentAndKeepsTheViewingDirection)
{
    // Far off to one side and small, seen straight along -z.
    LookFrom(Vector3(300, 150, 3000), Vector3(300, 150, 0));
    const Box before = Shown();
    ASSERT_GT(before.count, 100);
    EXPECT_LT(before.Width(), 60);
    EXPECT_LT(before.CentreX(), kWidth / 2.0 - 20);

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
