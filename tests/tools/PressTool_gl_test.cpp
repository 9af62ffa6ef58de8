// The seam press of mode 17 on the real 3D window under Xvfb: three
// rectangles side by side in the plane z = 0, A in the middle sewn to B on
// its left and to C on its right, and D above A sewn to nothing, seen from
// 1000 mm in front. Driven by the mouse and the Shift key, judged in the
// seams' folds, the undo steps and the painted frames; the blink runs on a
// test clock.
#include <GL/glew.h>

#include "cloth/ClothControllerFixture.h"

#include "core/PerfCounter.h"
#include "core/ViewControlSettings.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "sewing/SeamLinePair.h"
#include "support/NavigationBindings.h"
#include "support/RecordingFrame.h"
#include "support/SceneWindow.h"
#include "tools/AvatarToolFactory.h"
#include "tools/AvatarWindowPressAction.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QOpenGLContext>
#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kPressWidth = 320;
constexpr int kPressHeight = 240;
constexpr int kPressCells = 6;

int64_t gPressTestTicks = 0;
int64_t PressTestClock() { return gPressTestTicks; }

class PressToolGL : public VstTest::ClothGarment, protected VstTest::SceneWindow {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        ClothGarment::SetUp();
        keptClock = PerfCounter::SetSource(&PressTestClock);
        SetClock(100.0);
        bindings = std::make_unique<VstTest::NavigationBindings>(0);
        savedFrame = gLibrary.mainFrame;
        savedMode = gLibrary.actionMode3D;
        gLibrary.actionMode3D = 0;

        a = Grid(kPressCells, kPressCells, 20.0f, Vector2(-60, -60));
        b = Grid(kPressCells, kPressCells, 20.0f, Vector2(-200, -60));
        c = Grid(kPressCells, kPressCells, 20.0f, Vector2(80, -60));
        d = Grid(4, 1, 20.0f, Vector2(-40, 80));
        abPair = Sew(a, Column(0), b, Column(kPressCells), true);
        acPair = Sew(a, Column(kPressCells), c, Column(0), true);
        NewController();
        Build();
        ASSERT_TRUE(cloth->HasSimulationData());
        cloth->RebuildRenderShapes(true);
        cloth->running = false;
        gLibrary.currentClothController = cloth.get();

        OpenSceneWindow(frame, kPressWidth, kPressHeight);
        gLibrary.mainFrame = &frame;
        scene->root->AddChild(cloth->renderNode);
        scene->root->AddController(cloth.get());
        scene->root->UpdateWorldMatrix();
        scene->SetToolFactory(&AvatarToolFactory::Instance());
        ASSERT_TRUE(ShowSceneWindow());
        scene->camera->SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(Vector3(0, 0, 1000), Vector3(), Vector3(0, 1, 0))));
        scene->camera->targetPoint = Vector3();
        Frame();
        for (Pattern* p : {a, b, c, d}) {
            const QPoint at = At(p);
            ASSERT_TRUE(QRect(0, 0, kPressWidth, kPressHeight).contains(at));
        }
        HeldKeyState = HeldButtonState = 0;
        editor.ClearUndoStack();
    }
    void TearDown() override
    {
        HeldKeyState = HeldButtonState = 0;
        if (widget) widget->makeCurrent();
        delete scene->currentAction;
        scene->currentAction = nullptr;
        scene->root->RemoveController(cloth.get());
        cloth->renderNode->DetachFromParent();
        CloseSceneWindow();
        gLibrary.mainFrame = savedFrame;
        gLibrary.currentClothController = nullptr;
        delete cloth->renderNode;
        cloth->renderNode = nullptr;
        editor.ClearUndoStack();
        bindings->Restore();
        gLibrary.actionMode3D = savedMode;
        PerfCounter::SetSource(keptClock);
        ClothGarment::TearDown();
    }

    static void SetClock(double seconds) { gPressTestTicks = int64_t(seconds * double(PerfCounter::Frequency())); }
    static std::vector<uint32_t> Column(int i)
    {
        std::vector<uint32_t> out;
        for (int j = 0; j <= kPressCells; ++j) out.push_back(uint32_t(j * (kPressCells + 1) + i));
        return out;
    }
    // The widget point over a pattern's middle.
    QPoint At(Pattern* p) const
    {
        const Vector2 w = scene->camera->WorldToWindow(p->GetPosition());
        return QPoint(int(std::lround(w.x)), int(std::lround(float(kPressHeight) - w.y)));
    }
    void ClickOn(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseMove(window.windowHandle(), InWindow(p + QPoint(4, 2)));
        QTest::mouseMove(window.windowHandle(), InWindow(p));
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, keys, InWindow(p));
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, keys, InWindow(p));
    }
    static int Green(const QImage& image, QPoint at)
    {
        const QColor k = image.pixelColor(at);
        return k.green() - std::max(k.red(), k.blue());
    }

    Pattern *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    SeamLinePair *abPair = nullptr, *acPair = nullptr;
    VstTest::RecordingFrame frame;
    std::unique_ptr<VstTest::NavigationBindings> bindings;
    MainFrameBase* savedFrame = nullptr;
    PerfCounter::Source keptClock = nullptr;
    int savedMode = 0;
};

} // namespace

// A, then B sewn to A, presses the A-B seam on the release in one step; a
// click on B then starts a new choice with B first. A pattern not sewn to A,
// or empty space, clears the choice.
TEST_F(PressToolGL, AClickOnASewnPatternPressesTheirSeamsAtOnce)
{
    ASSERT_TRUE(QObject::connect(form.actionPress, SIGNAL(triggered()), scene, SLOT(OnPress())));
    form.actionPress->trigger();
    QObject::disconnect(form.actionPress, SIGNAL(triggered()), scene, SLOT(OnPress()));
    EXPECT_EQ(gLibrary.actionMode3D, 17);
    auto* tool = dynamic_cast<AvatarWindowPressAction*>(scene->currentAction);
    ASSERT_NE(tool, nullptr);

    abPair->SetFoldAngle(0.0f);
    acPair->SetFoldAngle(0.0f);
    ClickOn(At(a));
    EXPECT_EQ(tool->firstPattern, a);
    QTest::mouseMove(window.windowHandle(), InWindow(At(b)));
    EXPECT_EQ(tool->hoveredPattern, b);
    ClickOn(At(b));
    EXPECT_EQ(editor.undoStack.size(), 1u);
    EXPECT_EQ(std::fabs(abPair->GetFoldValue()), 1.0f);
    EXPECT_EQ(acPair->GetFoldValue(), 0.0f);
    ASSERT_EQ(tool->pressedPairs.size(), 1u);
    EXPECT_EQ(tool->pressedPairs[0], abPair);
    EXPECT_EQ(tool->firstPattern, nullptr);
    EXPECT_TRUE(tool->NeedsRedraw());
    editor.Undo();
    EXPECT_EQ(abPair->GetFoldValue(), 0.0f);

    ClickOn(At(b));
    EXPECT_EQ(tool->firstPattern, b);
    EXPECT_TRUE(tool->pressedPairs.empty()) << "a press ends the blink";
    ClickOn(QPoint(3, 3));
    EXPECT_EQ(tool->firstPattern, nullptr);

    ClickOn(At(a));
    ASSERT_EQ(tool->firstPattern, a);
    QTest::mouseMove(window.windowHandle(), InWindow(At(d)));
    EXPECT_EQ(tool->hoveredPattern, nullptr) << "D is not sewn to A";
    ClickOn(At(d));
    EXPECT_EQ(tool->firstPattern, nullptr);
    EXPECT_TRUE(tool->chosenPatterns.empty());
    EXPECT_EQ(editor.currentUndoIndex, -1);
}

// With Shift held, B and C are collected (both green once there are two)
// and pressed in one step when Shift is let go. The pressed seams show for
// 0.2 s, hide until 0.5 s and show again until 1 s, on the program's clock.
TEST_F(PressToolGL, WithShiftThePatternsArePressedTogetherAndTheSeamsBlink)
{
    scene->OnPress();
    auto* tool = dynamic_cast<AvatarWindowPressAction*>(scene->currentAction);
    ASSERT_NE(tool, nullptr);
    abPair->SetFoldAngle(0.0f);
    acPair->SetFoldAngle(0.0f);

    ClickOn(At(a));
    ClickOn(At(b), Qt::ShiftModifier);
    EXPECT_EQ(tool->chosenPatterns, std::vector<Pattern*>{b});
    EXPECT_LT(Green(Frame(), At(b)), 40) << "no fill for one chosen pattern";
    ClickOn(At(c), Qt::ShiftModifier);
    EXPECT_EQ(tool->chosenPatterns, (std::vector<Pattern*>{b, c}));
    EXPECT_EQ(editor.currentUndoIndex, -1) << "nothing pressed while Shift is held";
    const QImage chosen = Frame();
    EXPECT_GT(Green(chosen, At(b)), 60);
    EXPECT_GT(Green(chosen, At(c)), 60);
    EXPECT_LT(Green(chosen, At(d)), 40);

    QTest::keyRelease(window.windowHandle(), Qt::Key_Shift);
    EXPECT_EQ(editor.currentUndoIndex, 0);
    EXPECT_EQ(editor.undoStack.size(), 1u);
    EXPECT_EQ(std::fabs(abPair->GetFoldValue()), 1.0f);
    EXPECT_EQ(std::fabs(acPair->GetFoldValue()), 1.0f);
    EXPECT_EQ(tool->pressedPairs.size(), 2u);
    EXPECT_TRUE(tool->chosenPatterns.empty());

    // The blink starts with the next frame, at 100 s on the clock; the
    // overlay of every later frame asks whether the seams show.
    Frame();
    const struct {
        double at;
        bool shown;
    } blink[] = {{100.1, true}, {100.3, false}, {100.45, false}, {100.7, true}, {100.95, true}};
    for (const auto& k : blink) {
        SCOPED_TRACE(k.at);
        SetClock(k.at);
        EXPECT_EQ(tool->BlinkShowsSeams(), k.shown);
        EXPECT_TRUE(tool->NeedsRedraw());
    }
    SetClock(101.1);
    Frame();
    EXPECT_FALSE(tool->NeedsRedraw()) << "the blink is over";
    EXPECT_TRUE(tool->pressedPairs.empty());
}
