// The 3D window driven by the mouse, the wheel and the keys under Xvfb: the
// real View3DWidget with the drape fixture's garment and body, the program's
// tool factory, and QTest events on the viewport; judged by the camera and
// by the garment's pixels in the painted frames.
#include <GL/glew.h>

#include "cloth/ClothController.h"
#include "core/ViewControlSettings.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "support/BodyDrape.h"
#include "support/NavigationBindings.h"
#include "support/RecordingFrame.h"
#include "support/FrameCoverage.h"
#include "support/SceneFrameReader.h"
#include "support/SceneWindow.h"
#include "tools/AvatarToolFactory.h"
#include "tools/AvatarWindowMoveObjectAction.h"
#include "view/GraphicsView.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QOpenGLContext>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

constexpr int kNavigationWidth = 400;
constexpr int kNavigationHeight = 400;

using VstTest::Compare;
using VstTest::Coverage;

// Pixels that differ by more than the tolerance.
int Differing(const QImage& a, const QImage& b, int tolerance)
{
    // A pixel counts once, by its largest channel difference, and the comparison is strict: with a
    // tolerance of 8, a red that is off by 8 is equal and one off by 9 differs. The loops run over
    // a's size, so b has to be at least as large.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            n += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                           std::abs(p.blue() - q.blue())}) > tolerance;
        }
    return n;
}

// The drape, the bindings and the window are built anew for each test. The tests share the helpers
// below, which read the camera and the painted frames, so a test drives input and then compares
// before with after.
class NavigationGL : public ::testing::Test, protected VstTest::SceneWindow {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        drape = std::make_unique<VstTest::BodyDrape>(20.0f, VstTest::BodyDrape::kCoarseBody);
        bindings = std::make_unique<VstTest::NavigationBindings>(0);
        savedMode = gLibrary.actionMode3D;
        // Set before the window opens, since the check at the end of the window setup expects the
        // move action to be the current one.
        gLibrary.actionMode3D = 0;

        OpenSceneWindow(frame, kNavigationWidth, kNavigationHeight);
        // The body's root node is borrowed from the library's tree for the scene's; TearDown hands
        // it back.
        gLibrary.avatar.root->DetachFromParent();
        scene->root->AddChild(gLibrary.avatar.root);
        scene->root->AddChild(drape->garment->renderNode);
        scene->root->UpdateWorldMatrix();
        scene->SetToolFactory(&AvatarToolFactory::Instance());
        ASSERT_TRUE(ShowSceneWindow());
        ASSERT_NE(dynamic_cast<AvatarWindowMoveObjectAction*>(scene->currentAction), nullptr);
        // The garment in the middle of the view, the camera orbiting it.
        Vector3 centre;
        // The centre is the mean of the vertices over all patterns, so a densely meshed piece
        // weighs more. The garment must have at least one vertex, as n is the divisor.
        int n = 0;
        for (Pattern* p : drape->garment->patterns)
            for (uint32_t i = 0; i < p->Mesh3D::vertexCount; ++i, ++n) centre += p->vertices[i];
        centre = centre / float(n);
        // The look-at matrix maps world to camera, while the camera node stores its own placement,
        // hence the inverse. The eye starts 2500 in front of the centre on +z.
        scene->camera->SetLocalMatrix(InvertRigidMatrix4(MakeLookAtMatrix(
            centre + Vector3(0.0f, 0.0f, 2500.0f), centre, Vector3(0.0f, 1.0f, 0.0f))));
        scene->camera->targetPoint = centre;
        garmentCentre = centre;
    }
    // GoogleTest also runs this after a fatal failure in SetUp. The shared nodes leave the scene
    // before the window closes, and the drape goes last because its garment is still needed for
    // the detaching.
    void TearDown() override
    {
        drape->garment->renderNode->DetachFromParent();
        gLibrary.avatar.root->DetachFromParent();
        gLibrary.root.AddChild(gLibrary.avatar.root);
        CloseSceneWindow();
        bindings->Restore();
        gLibrary.actionMode3D = savedMode;
        drape.reset();
    }

    // Paints two frames, with and without the garment, and compares them, so the body and the
    // background drop out. The node is shown again before returning.
    Coverage Garment()
    {
        const QImage shown = Frame();
        drape->garment->renderNode->shown = false;
        const QImage hidden = Frame();
        drape->garment->renderNode->shown = true;
        return Compare(shown, hidden);
    }
    QPoint Middle() const { return QPoint(widget->width() / 2, widget->height() / 2); }
    // A delta of 120 is one notch of an ordinary wheel. sendEvent delivers synchronously, so the
    // event has been handled when this returns.
    void Wheel(int delta)
    {
        QWheelEvent e(QPointF(Middle()), QPointF(widget->mapToGlobal(Middle())), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &e);
    }
    // Returned by value, so a saved view stays as it was while the camera moves on.
    Matrix4 View() const { return scene->camera->localMatrix; }
    static bool Same(const Matrix4& a, const Matrix4& b)
    {
        for (int i = 0; i < 16; ++i)
            if (std::fabs(a[i] - b[i]) > 1e-3f) return false;
        return true;
    }
    // Checks the scene's record and the cursor really set on the widget, comparing the latter by
    // its picture.
    bool CursorShows(int code)
    {
        return scene->cursorKind == code &&
               widget->cursor().pixmap().toImage() == scene->CursorOf(code).pixmap().toImage();
    }

    std::unique_ptr<VstTest::BodyDrape> drape;
    VstTest::RecordingFrame frame;
    std::unique_ptr<VstTest::NavigationBindings> bindings;
    int savedMode = 0;
    Vector3 garmentCentre;
};

} // namespace

TEST_F(NavigationGL, AnOrbitDragTurnsTheViewAndADragBackGivesTheFirstImage)
{
    const QImage first = Frame();
    const Matrix4 atPress = View();
    const QPoint start = Middle();
    Press(Qt::RightButton, start);
    // Six moves of 20 pixels, 120 in all, give the 0.84 rad expected below, or 0.007 rad per
    // pixel.
    for (int dx = 20; dx <= 120; dx += 20) Move(start + QPoint(dx, 0));
    EXPECT_FALSE(Same(View(), atPress));
    EXPECT_TRUE(CursorShows(3));
    // Turned by 0.84 rad about the garment's vertical: the garment's side
    // faces the camera, so it covers fewer pixels than from the front, and
    // the body part behind it, off the pivot, moves.
    const QImage turned = Frame();
    EXPECT_GT(Differing(first, turned, 8), 1000);
    const Vector3 eye = scene->camera->GetEyePosition();
    // The angle is measured from +z towards +x and is 0 at the start. Dragging right carries the
    // eye to negative x: at a radius of 2500 to about x = -1862, z = 1668 from the centre.
    EXPECT_NEAR(std::atan2(eye.x - garmentCentre.x, eye.z - garmentCentre.z), -0.84f, 0.01f);
    // The button is still held, so the same drag runs back to the press point.
    for (int dx = 100; dx >= 0; dx -= 20) Move(start + QPoint(dx, 0));
    Release(Qt::RightButton, start);
    EXPECT_TRUE(Same(View(), atPress));
    EXPECT_LT(Differing(first, Frame(), 8), 20);
}

TEST_F(NavigationGL, APanOfAQuarterWidthMovesTheGarmentByAQuarterWidth)
{
    const Coverage before = Garment();
    ASSERT_GT(before.count, 500);
    const QPoint start = Middle();
    // For a widget 400 wide this is 100 pixels, and the shift may then be off by 5.
    const int quarter = widget->width() / 4;
    Press(Qt::MiddleButton, start);
    for (int dx = 10; dx <= quarter; dx += 10) Move(start + QPoint(dx, 0));
    Release(Qt::MiddleButton, start + QPoint(quarter, 0));
    EXPECT_TRUE(CursorShows(1));
    const Coverage after = Garment();
    EXPECT_NEAR(after.x - before.x, quarter, 0.05 * quarter);
    EXPECT_NEAR(after.y, before.y, 2.0);
}

TEST_F(NavigationGL, WheelStepsForwardGrowTheGarmentWithDirectionZeroAndShrinkItWithOne)
{
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        gLibrary.viewControl->zoomDirection = direction;
        const Matrix4 start = View();
        const Coverage before = Garment();
        for (int i = 0; i < 3; ++i) Wheel(120);
        const Coverage after = Garment();
        EXPECT_TRUE(CursorShows(2));
        if (direction == 0)
            EXPECT_GT(after.count, before.count * 1.1);
        else
            EXPECT_LT(after.count, before.count / 1.1);
        // Puts the camera back so that the second direction starts from the same view.
        scene->camera->SetLocalMatrix(start);
    }
}

TEST_F(NavigationGL, EscapeDuringAnOrbitEndsTheDrag)
{
    const QPoint start = Middle();
    Press(Qt::RightButton, start);
    Move(start + QPoint(30, 0));
    const Matrix4 turned = View();
    EXPECT_FALSE(Same(turned, Matrix4()));
    QTest::keyClick(widget->Host(), Qt::Key_Escape);
    EXPECT_FALSE(scene->rightButtonDown);
    // The button has not been released yet: another 60 pixels of movement must leave the view
    // alone, and so must the late release.
    Move(start + QPoint(90, 0));
    EXPECT_TRUE(Same(View(), turned));
    Release(Qt::RightButton, start + QPoint(90, 0));
    EXPECT_TRUE(Same(View(), turned));
}

TEST_F(NavigationGL, DisplayStylesThroughTheSlots)
{
    ClothController* cloth = drape->garment;
    const QPoint inside(int(std::lround(Garment().x)), int(std::lround(Garment().y)));
    // The reference frame without the garment, against which both display styles are sampled.
    drape->garment->renderNode->shown = false;
    const QImage bare = Frame();
    drape->garment->renderNode->shown = true;
    // Samples every second pixel of a 41 x 41 square around the garment's middle, 21 x 21 = 441
    // points, and counts those that differ from the bare frame by more than 8 in some channel.
    const auto coveredNear = [&](const QImage& image) {
        int covered = 0;
        for (int dy = -20; dy <= 20; dy += 2)
            for (int dx = -20; dx <= 20; dx += 2) {
                const QPoint p = inside + QPoint(dx, dy);
                const QColor a = image.pixelColor(p), b = bare.pixelColor(p);
                covered += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                     std::abs(a.blue() - b.blue())}) > 8;
            }
        return covered;
    };
    scene->OnClothWireframe();
    EXPECT_EQ(cloth->displayMode, 3);
    const int wire = coveredNear(Frame());
    scene->OnClothFill();
    EXPECT_EQ(cloth->displayMode, 2);
    const int fill = coveredNear(Frame());
    // The wires leave the body behind showing between them; the fill hides
    // it.
    EXPECT_GT(fill, 21 * 21 / 4);
    // The fill must cover more than 110 of the 441 samples, and the wires less than three quarters
    // of that: with 400 filled, fewer than 300.
    EXPECT_LT(wire, fill * 3 / 4) << wire << " " << fill;
    EXPECT_GT(wire, 0);

    // The pressure map shows the legend's bar at the right.
    const QImage before = Frame();
    scene->OnClothPressure();
    EXPECT_EQ(cloth->displayMode, 5);
    EXPECT_EQ(gLibrary.mapDisplay.mapKind, 0);
    EXPECT_EQ(cloth->rememberedDisplayMode, 5);
    const QImage legend = Frame();
    const int w = widget->width(), h = widget->height();
    // The row is counted from the bottom and flipped for the image. In a 400 x 400 view this is x
    // = 305, y = 139; the height cancels out, so y is 139 at any size.
    const QPoint bar(w - 110 + 15, h - 1 - (h - 240 + 100));
    EXPECT_NE(legend.pixelColor(bar), before.pixelColor(bar));
    scene->OnClothTexture();
    EXPECT_EQ(cloth->displayMode, 1);
}
