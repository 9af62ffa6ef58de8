// The move tool of mode 0 on the real 3D window under Xvfb: a 200 mm square
// pattern, flat in the xy plane, seen from 1 m in front in an 800 x 600
// view, driven by QTest mouse events; judged in the model (selection, the
// pattern's place, the undo steps, the menus asked of the main window) and
// in the painted frames.
#include <GL/glew.h>

#include "support/GarmentSceneWindow.h"

#include "core/ViewControlSettings.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "scene/Camera.h"
#include "support/FrameCoverage.h"
#include "support/VectorNear.h"
#include "tools/AvatarWindowMoveObjectAction.h"
#include "undo/UnReSelection.h"
#include "undo/UnReTransform3D.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

constexpr int kMoveWidth = 800;
constexpr int kMoveHeight = 600;

using VstTest::Compare;
using VstTest::Coverage;

bool IsHandleRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool IsYellow(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 60; }

class MoveToolGL : public VstTest::GarmentSceneWindow {
protected:
    void SetUp() override
    {
        GarmentSceneWindow::SetUp();
        gLibrary.viewControl->popupMenuMouse = ViewButtonRight;

        // 10 x 10 cells of 20 mm centred on the origin.
        pattern = Grid(10, 10, 20.0f, Vector2(-100, -100));
        // Its left edge is an outline line.
        ends[0] = std::make_unique<Point>(Vector2(-100, -100), false, 0);
        ends[1] = std::make_unique<Point>(Vector2(-100, 100), false, 0);
        edge = std::make_unique<Line>();
        edge->start = ends[0].get();
        edge->end = ends[1].get();
        for (uint32_t j = 0; j <= 10; ++j) edge->meshVertices.push_back(j * 11);
        edge->meshVertexFlags.assign(edge->meshVertices.size(), true);
        edge->listStart = 0.0f;
        edge->listEnd = 1.0f;
        pattern->Lines.push_back(edge.get());
        OpenGarmentWindow(kMoveWidth, kMoveHeight);
        if (HasFatalFailure()) return;
        ASSERT_NE(dynamic_cast<AvatarWindowMoveObjectAction*>(scene->currentAction), nullptr);
        scene->camera->SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(Vector3(0, 0, 1000), Vector3(), Vector3(0, 1, 0))));
        scene->camera->targetPoint = Vector3();
        Frame();
    }
    void TearDown() override
    {
        if (pattern) pattern->Lines.elements.clear();
        GarmentSceneWindow::TearDown();
    }

    // The pattern's own pixels: the frame against the frame without it.
    Coverage Shown()
    {
        const QImage with = Frame();
        cloth->renderNode->shown = false;
        const QImage without = Frame();
        cloth->renderNode->shown = true;
        return Compare(with, without);
    }
    // The pattern's centre on the widget (y from the top).
    QPoint Centre() const
    {
        const Vector2 w = scene->camera->WorldToWindow(pattern->GetPosition());
        return QPoint(int(std::lround(w.x)), int(std::lround(kMoveHeight - w.y)));
    }
    template <class Record> int Count() const
    {
        int n = 0;
        for (UnReFunction* r : editor.undoStack) n += dynamic_cast<Record*>(r) != nullptr;
        return n;
    }

    Pattern* pattern = nullptr;
    std::unique_ptr<Point> ends[2];
    std::unique_ptr<Line> edge;
};

} // namespace

TEST_F(MoveToolGL, AClickSelectsTheGizmoArrowDragsAlongTheScreenAndUndoPutsItBack)
{
    const Coverage before = Shown();
    ASSERT_GT(before.count, 10000);
    const QPoint centre = Centre();
    EXPECT_NEAR(before.x, centre.x(), 3.0);

    // A click on the pattern: selected with one selection step, the outline
    // along its edge and the gizmo's X arrow to the right of its centre.
    Move(centre);
    Press(Qt::LeftButton, centre);
    Release(Qt::LeftButton, centre);
    EXPECT_TRUE(pattern->IsSelected());
    EXPECT_EQ(Count<UnReSelection>(), 1);
    EXPECT_EQ(editor.undoStack.size(), 1u);
    const QImage clicked = Frame();
    // The pattern spans 200 mm: its left edge lies half its width left of the
    // centre, about 110 pixels at this distance.
    const Vector2 leftEdge = scene->camera->WorldToWindow(pattern->GetPosition() + Vector3(-100, 0, 0));
    const int edgeX = int(std::lround(leftEdge.x));
    int yellow = 0;
    for (int x = edgeX - 2; x <= edgeX + 2; ++x)
        for (int y = centre.y() - 50; y <= centre.y() + 50; ++y) yellow += IsYellow(clicked.pixelColor(x, y));
    EXPECT_GT(yellow, 50);
    int redLeft = 1000, redRight = -1;
    for (int x = centre.x() + 10; x < centre.x() + 120; ++x)
        for (int y = centre.y() - 2; y <= centre.y() + 2; ++y)
            if (IsHandleRed(clicked.pixelColor(x, y))) {
                redLeft = std::min(redLeft, x - centre.x());
                redRight = std::max(redRight, x - centre.x());
            }
    EXPECT_GE(redLeft, 0);
    EXPECT_LE(redRight, 81);
    EXPECT_GE(redRight, 75);
    bool arrowBetween40And80 = false;
    for (int x = centre.x() + 40; x <= centre.x() + 80; ++x)
        arrowBetween40And80 = arrowBetween40And80 || IsHandleRed(clicked.pixelColor(x, centre.y()));
    EXPECT_TRUE(arrowBetween40And80);

    // The X arrow dragged 100 pixels to the right.
    const Vector3 start = pattern->GetPosition();
    const float distance = scene->camera->DistanceToEye(start);
    const QPoint grip = centre + QPoint(60, 0);
    Move(grip);
    EXPECT_EQ(scene->cursorKind, 8);
    Press(Qt::LeftButton, grip);
    for (int dx = 20; dx <= 100; dx += 20) Move(grip + QPoint(dx, 0));
    Release(Qt::LeftButton, grip + QPoint(100, 0));
    const Camera& camera = *scene->camera;
    const Vector3 right = camera.GetCameraToWorld().TransformDirection(Vector3(1, 0, 0));
    const float want = 0.25f * camera.halfWidth * distance / camera.nearDistance;
    const Vector3 moved = pattern->GetPosition() - start;
    EXPECT_NEAR(moved.Dot(right), want, 0.01f * want);
    EXPECT_NEAR((moved - right * moved.Dot(right)).Length(), 0.0f, 0.01f * want);
    EXPECT_EQ(Count<UnReTranslateCloth>(), 1);
    EXPECT_EQ(editor.undoStack.size(), 2u);
    const Coverage after = Shown();
    EXPECT_NEAR(after.x - before.x, 100.0, 3.0);
    EXPECT_NEAR(after.y, before.y, 2.0);

    editor.Undo();
    VstTest::ExpectNear(pattern->GetPosition(), start, 0.01f * want);
    const Coverage undone = Shown();
    EXPECT_NEAR(undone.x, before.x, 2.0);

    // A click on empty space deselects and hides the gizmo.
    auto redPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += IsHandleRed(image.pixelColor(x, y));
        return n;
    };
    EXPECT_GT(redPixels(Frame()), 50);
    const QPoint empty(40, 40);
    Move(empty);
    Press(Qt::LeftButton, empty);
    Release(Qt::LeftButton, empty);
    EXPECT_FALSE(pattern->IsSelected());
    EXPECT_EQ(redPixels(Frame()), 0);
}

TEST_F(MoveToolGL, ARightClickOnEmptySpaceAsksForTheEmptySpaceMenu)
{
    const QPoint corner(40, 40);
    Move(corner);
    Press(Qt::RightButton, corner);
    Release(Qt::RightButton, corner);
    ASSERT_EQ(frame.menus.size(), 1u);
    EXPECT_EQ(frame.menus[0].name, "empty");
    EXPECT_FALSE(pattern->IsSelected());

    // Two quick clicks: the second press comes as a double click, and its
    // release asks again.
    frame.menus.clear();
    QTest::mouseDClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, InWindow(corner));
    ASSERT_EQ(frame.menus.size(), 2u);
    EXPECT_EQ(frame.menus[1].name, "empty");
}
