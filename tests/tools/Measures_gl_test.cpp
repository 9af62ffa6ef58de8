// The avatar's measures in the real 3D window under Xvfb: a height measure
// beside a small pattern, drawn over the scene only while "Show Measure" is
// checked, in its green, in yellow when selected, and not at all once hidden
// by the Hide Measure command, which is one undo step. Judged in the model
// and in the painted frames.
#include <GL/glew.h>

#include "support/GarmentSceneWindow.h"

#include "avatar/MeasureKinds.h"
#include "editor/PatternEditor.h"
#include "scene/Camera.h"
#include "undo/UnReShowHideMeasure.h"
#include "view/QtView3D.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>

#include <cmath>

using namespace Sartorine;

namespace {

constexpr int kMeasureWidth = 800;
constexpr int kMeasureHeight = 600;
const Vector3 kTop(250.0f, 150.0f, 0.0f);
constexpr float kLevel = -150.0f;

bool IsMeasureGreen(const QColor& c) { return c.green() > c.red() + 80 && c.green() > c.blue() + 40; }
bool IsSelectionYellow(const QColor& c)
{
    return c.red() > 180 && c.green() > 180 && c.blue() < 90;
}

class MeasuresGL : public VstTest::GarmentSceneWindow {
protected:
    void SetUp() override
    {
        GarmentSceneWindow::SetUp();
        Grid(4, 4, 20.0f, Vector2(-300, -40));
        height = new HeightMeasure;
        height->point.position = kTop;
        height->level = kLevel;
        height->RebuildPath();
        Avatar& avatar = gLibrary.avatar;
        avatar.measures.push_back(height);
        avatar.loadedMeasures.push_back(height);
        avatar.loadedMeasures.ownsElements = true;

        OpenGarmentWindow(kMeasureWidth, kMeasureHeight);
        if (HasFatalFailure()) return;
        scene->camera->SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(Vector3(0, 0, 1000), Vector3(), Vector3(0, 1, 0))));
        scene->camera->targetPoint = Vector3();
        ShowMeasures(false);
    }
    void TearDown() override
    {
        editor.ClearUndoStack();
        gLibrary.avatar.measures.Clear(false);
        gLibrary.avatar.ReleaseLoadedMeasures();
        GarmentSceneWindow::TearDown();
    }

    void ShowMeasures(bool on)
    {
        form.actionShow_Measure->setChecked(on);
        scene->OnMeasureHide();
    }
    // The middle of the vertical on the widget (y from the top).
    QPoint MiddlePixel() const
    {
        const Vector2 w = scene->camera->WorldToWindow(Vector3(kTop.x, (kTop.y + kLevel) / 2, kTop.z));
        return QPoint(int(std::lround(w.x)), int(std::lround(kMeasureHeight - w.y)));
    }
    template <class Test> static int Near(const QImage& image, QPoint at, int radius, Test test)
    {
        int n = 0;
        for (int y = at.y() - radius; y <= at.y() + radius; ++y)
            for (int x = at.x() - radius; x <= at.x() + radius; ++x)
                if (image.valid(x, y) && test(image.pixelColor(x, y))) ++n;
        return n;
    }

    HeightMeasure* height = nullptr;
};

} // namespace

TEST_F(MeasuresGL, DrawnWhileShownInItsColourAndHiddenAsOneStep)
{
    // The label sits at the middle: look a little above it, on the line.
    const QPoint at = MiddlePixel() - QPoint(0, 40);
    ASSERT_GT(at.x(), kMeasureWidth / 2);
    EXPECT_EQ(Near(Frame(), at, 6, IsMeasureGreen), 0) << "not shown";

    ShowMeasures(true);
    EXPECT_GE(Near(Frame(), at, 6, IsMeasureGreen), 6) << "the vertical in green";

    height->Select();
    const QImage selected = Frame();
    EXPECT_EQ(Near(selected, at, 6, IsMeasureGreen), 0);
    EXPECT_GE(Near(selected, at, 6, IsSelectionYellow), 6) << "selected: yellow";

    const size_t steps = editor.undoStack.size();
    scene->OnHideMeasure();
    EXPECT_FALSE(height->IsShown());
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_NE(dynamic_cast<UnReShowHideMeasure*>(editor.undoStack.back()), nullptr);
    EXPECT_EQ(Near(Frame(), at, 6, IsSelectionYellow), 0) << "hidden";
    scene->OnHideMeasure();
    EXPECT_EQ(editor.undoStack.size(), steps + 1) << "already hidden: no step";

    editor.undoStack.back()->Undo(&editor);
    EXPECT_TRUE(height->IsShown());
    EXPECT_GE(Near(Frame(), at, 6, IsSelectionYellow), 6);
}
