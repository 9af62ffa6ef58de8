// The base-line tools of modes 25 and 26 on the real 3D window under Xvfb:
// two 200 mm patterns side by side in the xy plane and a back panel 50 mm
// behind the right one, seen from 1 m; strokes and clicks by QTest mouse
// events, judged on the editor's base polylines and its undo steps.
#include <GL/glew.h>

#include "support/GarmentSceneWindow.h"

#include "editor/PatternEditor.h"
#include "pattern/seams/ParametricBasePoint.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "scene/Camera.h"
#include "tools/AvatarWindowCreateBasePolylineAction.h"
#include "tools/AvatarWindowEditBasePolylineAction.h"
#include "undo/UnReSelection.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Sartorine;

namespace {

constexpr int kLineWidth = 800;
constexpr int kLineHeight = 600;

class BaseLineToolsGL : public VstTest::GarmentSceneWindow {
protected:
    void SetUp() override
    {
        GarmentSceneWindow::SetUp();
        front = Grid(10, 10, 20.0f, Vector2(-330, -100));
        right = Grid(10, 10, 20.0f, Vector2(-100, -100));
        back = Grid(10, 10, 20.0f, Vector2(-100, -100));
        for (uint32_t i = 0; i < back->Mesh3D::vertexCount; ++i) back->Mesh3D::vertices[i].z = -50.0f;
        OpenGarmentWindow(kLineWidth, kLineHeight);
        if (HasFatalFailure()) return;
        keptSyncFlag = editor.syncFlag;
        editor.syncFlag = true;
        scene->camera->SetLocalMatrix(
            InvertRigidMatrix4(MakeLookAtMatrix(Vector3(0, 0, 1000), Vector3(), Vector3(0, 1, 0))));
        scene->camera->targetPoint = Vector3();
        scene->OnCreateBaseLine();
        ASSERT_NE(dynamic_cast<AvatarWindowCreateBasePolylineAction*>(scene->currentAction), nullptr);
        Frame();
    }
    void TearDown() override
    {
        if (cloth) cloth->basePolylines.clear();
        // Nothing this suite selected stays selected for the next one.
        gLibrary.DeselectAll();
        editor.syncFlag = keptSyncFlag;
        GarmentSceneWindow::TearDown();
    }
    bool keptSyncFlag = false;
    QPoint At(float x, float y) const
    {
        const Vector2 w = scene->camera->WorldToWindow(Vector3(x, y, 0));
        return QPoint(int(std::lround(w.x)), int(std::lround(kLineHeight - w.y)));
    }
    // A stroke through the world x positions at height y.
    void Stroke(std::initializer_list<float> xs, float y)
    {
        const auto first = xs.begin();
        Move(At(*first, y));
        Press(Qt::LeftButton, At(*first, y));
        QPoint last;
        for (auto x = first + 1; x != xs.end(); ++x) Move(last = At(*x, y));
        Release(Qt::LeftButton, last);
    }
    static Pattern* HostOf(const ParametricBasePolyline& line)
    {
        Pattern* host = nullptr;
        for (Point* p : line.Points) {
            auto* base = dynamic_cast<ParametricBasePoint*>(p);
            Pattern* own = base ? dynamic_cast<Pattern*>(base->GetOwner()) : nullptr;
            if (!host) host = own;
            if (own != host) return nullptr;
        }
        return host;
    }
    // The editor's polylines shown by the cloth, as a sync would hand them.
    void ShowInCloth()
    {
        cloth->basePolylines = editor.basePolylines;
        Frame();
    }

    Pattern* front = nullptr;
    Pattern* right = nullptr;
    Pattern* back = nullptr;
};

TEST_F(BaseLineToolsGL, AStrokeAcrossTwoPatternsAndBackMakesOnePolylinePerRunOnTheNearerPanel)
{
    // Left pattern, over the gap onto the right one (its back panel
    // behind it), and back again.
    Stroke({-300, -280, -260, -240, -220, -200, -160, -115, -90, -60, -30, 0, 30, 0, -30,
            -60, -90, -115, -160, -200, -240},
           20.0f);
    ASSERT_EQ(editor.basePolylines.size(), 3u);
    EXPECT_EQ(editor.undoStack.size(), 1u);
    const Pattern* hosts[3] = {front, right, front};
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_NE(editor.basePolylines[k], nullptr);
        EXPECT_EQ(HostOf(*editor.basePolylines[k]), hosts[k]) << k;
        EXPECT_GE(editor.basePolylines[k]->Points.size(), 3u) << k;
    }
    editor.Undo();
    EXPECT_TRUE(editor.basePolylines.empty());
    editor.Redo();
    EXPECT_EQ(editor.basePolylines.size(), 3u);
}

TEST_F(BaseLineToolsGL, AClickOrRunsTooShortMakeNothingAndRecordNothing)
{
    const QPoint c = At(-230, 0);
    Move(c);
    Press(Qt::LeftButton, c);
    Release(Qt::LeftButton, c);
    // Two samples on each pattern: a chain of four points, no run of three.
    Stroke({-140, -135, -95, -90}, 0.0f);
    EXPECT_TRUE(editor.basePolylines.empty());
    EXPECT_TRUE(editor.undoStack.empty());
    // Samples over the gap are skipped: one run on the left pattern bridges
    // nothing but stays whole.
    Stroke({-250, -200, -145, -120, -115, -150}, -40.0f);
    ASSERT_EQ(editor.basePolylines.size(), 1u);
    EXPECT_EQ(HostOf(*editor.basePolylines[0]), front);
}

TEST_F(BaseLineToolsGL, TheEditToolSelectsByClickAndDeletesTheSelectedAsOneStepEach)
{
    Stroke({-300, -270, -240, -210, -180, -150}, 50.0f);
    Stroke({-300, -270, -240, -210, -180, -150}, -50.0f);
    ASSERT_EQ(editor.basePolylines.size(), 2u);
    ParametricBasePolyline* upper = editor.basePolylines[0];
    ParametricBasePolyline* lower = editor.basePolylines[1];
    ShowInCloth();
    scene->OnEditBaseLine();
    ASSERT_NE(dynamic_cast<AvatarWindowEditBasePolylineAction*>(scene->currentAction), nullptr);
    editor.ClearUndoStack();

    const QPoint onUpper = At(-225, 50), onLower = At(-225, -50);
    Move(onUpper);
    Press(Qt::LeftButton, onUpper);
    Release(Qt::LeftButton, onUpper);
    EXPECT_TRUE(upper->IsSelected());
    EXPECT_FALSE(lower->IsSelected());
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_NE(dynamic_cast<UnReSelection*>(editor.undoStack.back()), nullptr);

    // Ctrl on the unselected one changes nothing, records nothing.
    Move(onLower);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::ControlModifier, InWindow(onLower));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::ControlModifier, InWindow(onLower));
    EXPECT_TRUE(upper->IsSelected());
    EXPECT_FALSE(lower->IsSelected());
    EXPECT_EQ(editor.undoStack.size(), 1u);

    // Delete removes the selected one, as one step; undo brings it back.
    EXPECT_TRUE(scene->currentAction->OnDelete());
    ASSERT_EQ(editor.basePolylines.size(), 1u);
    EXPECT_EQ(editor.basePolylines[0], lower);
    EXPECT_EQ(editor.undoStack.size(), 2u);
    editor.Undo();
    EXPECT_EQ(editor.basePolylines.size(), 2u);
    ShowInCloth();

    // A plain click on empty space deselects the restored one, as one step
    // (which takes the place of the undone deletion).
    ASSERT_TRUE(upper->IsSelected());
    Move(At(0, 250));
    Press(Qt::LeftButton, At(0, 250));
    Release(Qt::LeftButton, At(0, 250));
    for (ParametricBasePolyline* line : editor.basePolylines) EXPECT_FALSE(line->IsSelected());
    ASSERT_EQ(editor.undoStack.size(), 2u);
    EXPECT_NE(dynamic_cast<UnReSelection*>(editor.undoStack.back()), nullptr);
}

} // namespace
