// The main window's 3D view under Xvfb: the program's tools are installed at
// start, a drag with the rotation binding turns the view, as the grabbed
// frame shows, and select all and zoom to the selection reach the focused
// 3D window.
#include "SaveFixture.h"
#include "app/mainwindow/Vestoria.h"
#include "scene/Camera.h"
#include "support/NavigationBindings.h"
#include "tools/AvatarWindowMoveObjectAction.h"
#include "undo/UnReSelection.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QAction>
#include <QImage>
#include <QOpenGLContext>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

// The real window; only the 2D view is a stand-in over the test's editor.
class NavigationWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View2DBase* GetView2D() override { return &recording2D; }
    VstTest::RecordingView2D recording2D;
};

class MainWindowNavigationGL : public VstTest::SaveDocument<NavigationWindow> {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        SaveDocument::SetUp();
        bindings = std::make_unique<VstTest::NavigationBindings>();
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        scene = window->view3D->Scene();
        ASSERT_TRUE(scene && scene->camera);
        QTRY_VERIFY(scene->paintedFrames > 0);
    }
    void TearDown() override
    {
        bindings->Restore();
        SaveDocument::TearDown();
    }
    QPoint InWindow(QPoint p) const { return window->view3D->mapTo(window.get(), p); }

    QtView3D* scene = nullptr;
    std::unique_ptr<VstTest::NavigationBindings> bindings;
};

} // namespace

TEST_F(MainWindowNavigationGL, TheMoveToolIsInstalledAndARightDragOrbitsTheView)
{
    EXPECT_NE(dynamic_cast<AvatarWindowMoveObjectAction*>(scene->currentAction), nullptr);
    const QImage before = window->GrabView3D(false);
    const Matrix4 atPress = scene->camera->localMatrix;
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint start(window->view3D->width() / 2, window->view3D->height() / 2);
    QTest::mousePress(handle, Qt::RightButton, Qt::NoModifier, InWindow(start));
    for (int dx = 20; dx <= 100; dx += 20)
        QTest::mouseMove(handle, InWindow(start + QPoint(dx, 10)));
    QTest::mouseRelease(handle, Qt::RightButton, Qt::NoModifier, InWindow(start + QPoint(100, 10)));
    bool moved = false;
    for (int i = 0; i < 16; ++i) moved = moved || std::fabs(scene->camera->localMatrix[i] - atPress[i]) > 1e-3f;
    EXPECT_TRUE(moved);
    EXPECT_EQ(scene->cursorKind, 3);
    const QImage after = window->GrabView3D(false);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
}

TEST_F(MainWindowNavigationGL, SelectAllThenZoomInTheFocused3DWindowFrameTheWholeGarment)
{
    MakeGarment();
    scene->RebuildClothController(&editor);
    ClothController* cloth = gLibrary.currentClothController;
    ASSERT_TRUE(cloth && cloth->patterns.size() == 2u);
    QWidget* host = window->hostWidget3D;
    host->setFocusPolicy(Qt::StrongFocus);
    host->activateWindow();
    host->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->hasFocus(); }));
    editor.ClearUndoStack();

    window->action_Select_All->trigger();
    for (Pattern* p : cloth->patterns) EXPECT_TRUE(p->IsSelected());
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_NE(dynamic_cast<UnReSelection*>(editor.undoStack.back()), nullptr);

    // The tool's pick is the first selected pattern, which brings the other
    // selected one along: the glide aims at the middle of both.
    window->actionZoom_to_Selected->trigger();
    const Vector3 middle = (cloth->patterns[0]->GetPosition() + cloth->patterns[1]->GetPosition()) * 0.5f;
    EXPECT_NEAR((scene->camera->targetPoint - middle).Length(), 0.0f, 0.01f);
    EXPECT_TRUE(scene->camera->IsInTransition());
    // The window's timer starts with the program; here the frames are asked
    // for as its ticks would.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            scene->RequestRedraw(false);
            return !scene->camera->IsInTransition();
        },
        5000));
    EXPECT_NEAR((scene->camera->GetEyePosition() - middle).Length(),
                (scene->camera->transitionTarget.GetTranslation() - middle).Length(), 1.0f);
}
