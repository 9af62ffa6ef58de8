// The sub-layer tool of mode 32 in the real pattern window under Xvfb: two
// 150 mm squares side by side, clicked with QTest mouse events; judged in the
// editor's sub-layer list, its undo steps and the painted arrow.
#include <GL/glew.h>

#include "core/DialogMessageBox.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/PatternWindowBeside3D.h"
#include "tools/PatternToolFactory.h"
#include "tools/SetSubLayerAction.h"
#include "undo/UnReSubLayerRecords.h"
#include "view/QtView2D.h"
#include "view/View2DWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

using namespace Sartorine;

namespace {

TEST(SubLayerTolerance, NPixelsAreNTimesTheHalfWidthOverTheViewportWidth)
{
    Camera camera;
    camera.viewport[2] = 800;
    camera.halfWidth = 400.0f;
    EXPECT_FLOAT_EQ(SetSubLayerAction::Tolerance(camera, 8.0f), 4.0f);
    EXPECT_FLOAT_EQ(SetSubLayerAction::Tolerance(camera, 20.0f), 10.0f);
    camera.halfWidth = 100.0f;
    EXPECT_FLOAT_EQ(SetSubLayerAction::Tolerance(camera, 8.0f), 1.0f);
    camera.viewport[2] = 0;
    EXPECT_FLOAT_EQ(SetSubLayerAction::Tolerance(camera, 8.0f), 0.0f);
}

class SubLayerToolGL : public ::testing::Test, protected VstTest::PatternWindowBeside3D {
protected:
    void SetUp() override
    {
        Open([](DialogMessageBox&) {});
        auto* fabric = new Fabric(QStringLiteral("SubLayerFabric"));
        gLibrary.AddFabric(fabric, false);
        PatternList list;
        list.push_back(new Pattern(std::vector<Vector2>{{-200, -75}, {-50, -75}, {-50, 75}, {-200, 75}}));
        list.push_back(new Pattern(std::vector<Vector2>{{50, -75}, {200, -75}, {200, 75}, {50, 75}}));
        for (Pattern* p : list) p->SetFabric(fabric);
        editor->AddPatternsWithUndo(list);
        editor->DeselectEverything();
        a = editor->patterns[0];
        b = editor->patterns[1];
        PatternEditor::SetToolActionFactory(&CreatePatternWindowTool);
        editor->SetToolMode(PatternEditor::SetSubLayerMode);
        tool = dynamic_cast<SetSubLayerAction*>(editor->action);
        ASSERT_NE(tool, nullptr);
        Show();
        editor->ClearUndoStack();
        Frame();
    }
    void TearDown() override
    {
        window.hide();
        editor->SetToolMode(PatternEditor::EditPatternMode);
        PatternEditor::SetToolActionFactory(nullptr);
        editor->subLayers.clear();
        editor->ResetEditState();
        editor->ClearUndoStack();
        Close();
    }
    void Click(const Vector2& p)
    {
        const QPoint at = Pixel(p).toPoint();
        QTest::mouseMove(view2D, at);
        QTest::mouseClick(view2D, Qt::LeftButton, Qt::NoModifier, at);
    }
    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view2D->Host(), &press);
    }
    // The main window's Delete in the pattern window.
    void Delete() { scene->OnDeletePattern(); }
    template <class Record> int Count() const
    {
        int n = 0;
        for (UnReFunction* r : editor->undoStack) n += dynamic_cast<Record*>(r) != nullptr;
        return n;
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    SetSubLayerAction* tool = nullptr;
};

TEST_F(SubLayerToolGL, TwoClicksLinkTheSecondToTheFirstOnceInEitherOrder)
{
    Click(Vector2(-125, 0));
    EXPECT_EQ(tool->firstPatternId, int32_t(a->id));
    // The pending arrow follows the mouse into the gap, in its red.
    const QPoint gap = Pixel(Vector2(0, 40)).toPoint();
    // Sent, not warped: a pointer warp can be lost on a loaded display.
    QMouseEvent move(QEvent::MouseMove, gap, view2D->mapToGlobal(gap), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view2D, &move);
    const QPoint along = Pixel(Vector2(-62, 20)).toPoint();
    // Drawn once the move has reached the window: waited for, not assumed.
    auto redAlong = [&] {
        const QImage pending = Frame();
        int red = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QColor c = pending.pixelColor(along + QPoint(dx, dy));
                red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
            }
        return red;
    };
    QTRY_VERIFY(redAlong() > 0);

    Click(Vector2(125, 0));
    ASSERT_EQ(editor->subLayers.size(), 1u);
    EXPECT_EQ(editor->subLayers[0].first, b);
    EXPECT_EQ(editor->subLayers[0].second, a);
    EXPECT_TRUE(editor->subLayers[0].direction);
    EXPECT_EQ(Count<UnReChangeSubLayerList>(), 1);
    EXPECT_EQ(tool->firstPatternId, 0);

    // Again, both ways round: nothing new, nothing recorded. The clicks land
    // inside the patterns, away from the link between their centres.
    for (const auto& pair : {std::make_pair(Vector2(-125, 50), Vector2(125, 50)),
                             std::make_pair(Vector2(125, 50), Vector2(-125, 50))}) {
        Click(pair.first);
        Click(pair.second);
    }
    EXPECT_EQ(editor->subLayers.size(), 1u);
    EXPECT_EQ(editor->undoStack.size(), 1u);
    editor->Undo();
    EXPECT_TRUE(editor->subLayers.empty());
}

TEST_F(SubLayerToolGL, TheMarkerFlipsTheLinkSelectsAndDeleteRemovesEachAsOneStep)
{
    Click(Vector2(-125, 0));
    Click(Vector2(125, 0));
    ASSERT_EQ(editor->subLayers.size(), 1u);
    editor->ClearUndoStack();

    Click(Vector2(0, 0)); // the marker between the centres
    EXPECT_FALSE(editor->subLayers[0].direction);
    ASSERT_EQ(editor->undoStack.size(), 1u);
    EXPECT_NE(dynamic_cast<UnReToggleSubLayerDirection*>(editor->undoStack.back()), nullptr);
    editor->Undo();
    EXPECT_TRUE(editor->subLayers[0].direction);
    editor->Redo();
    EXPECT_FALSE(editor->subLayers[0].direction);

    // Delete with nothing selected records nothing.
    const size_t steps = editor->undoStack.size();
    Delete();
    EXPECT_EQ(editor->subLayers.size(), 1u);
    EXPECT_EQ(editor->undoStack.size(), steps);

    Click(Vector2(35, 0)); // on the link, clear of the marker and the patterns
    EXPECT_TRUE(editor->subLayers[0].selected);
    EXPECT_EQ(editor->undoStack.size(), steps);
    Delete();
    EXPECT_TRUE(editor->subLayers.empty());
    ASSERT_EQ(editor->undoStack.size(), steps + 1);
    EXPECT_NE(dynamic_cast<UnReChangeSubLayerList*>(editor->undoStack.back()), nullptr);
    editor->Undo();
    EXPECT_EQ(editor->subLayers.size(), 1u);
}

TEST_F(SubLayerToolGL, EmptySpaceOrEscapeDropsAPendingFirstPattern)
{
    Click(Vector2(-125, 0));
    ASSERT_NE(tool->firstPatternId, 0);
    Click(Vector2(0, 300));
    EXPECT_EQ(tool->firstPatternId, 0);

    Click(Vector2(-125, 0));
    ASSERT_NE(tool->firstPatternId, 0);
    Key(Qt::Key_Escape);
    EXPECT_EQ(tool->firstPatternId, 0);
    // The next click starts afresh: B is the first pattern, nothing linked.
    Click(Vector2(125, 0));
    EXPECT_EQ(tool->firstPatternId, int32_t(b->id));
    EXPECT_TRUE(editor->subLayers.empty());
    EXPECT_TRUE(editor->undoStack.empty());
}

} // namespace
