// Keys released over the 3D window that belong to the pattern window: a
// Shift released there finishes the multi-segment seam the sewing tools
// collected while it was held.
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/PatternWindowBindings.h"
#include "support/TestSeams.h"
#include "view/QtView3D.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

std::vector<Vector2> Rect(float x, float y, float w, float h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

class QtView3DKeys : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        scene = std::make_unique<QtView3D>(&frame, nullptr, nullptr, 0, 0);
        frame.view3D = scene.get();
        editor.mainFrame = &frame;
        bindings = std::make_unique<VstTest::PatternWindowBindings>();
        // Half a millimetre per view unit: a 15 mm sewing pick radius.
        editor.camera.halfWidth = editor.camera.halfHeight = 500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        fabric = NewFabric("KeysFabric");
        a = GarmentPattern(Rect(0, 0, 100, 100));
        b = GarmentPattern(Rect(200, 0, 100, 100));
    }
    void TearDown() override
    {
        PatternEditor::SetInputState(0, 0);
        HeldKeyState = 0;
        editor.ResetEditState();
        editor.ClearUndoStack();
        for (SeamLinePair* pair : editor.seamLinePairs)
            while (pair->referenceCount > 0) pair->MinusRefer();
        editor.seamLinePairs.Clear(false);
        for (Pattern* p : editor.patterns) {
            p->DetachFromParent();
            p->virtualSeamPointPairs.Clear(true);
            p->ClearSegments();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor.segmentSets.Clear(true);
        editor.mainFrame = nullptr;
        frame.view3D = nullptr;
        scene.reset();
        bindings.reset();
        DocumentWithFrame::TearDown();
    }
    Pattern* GarmentPattern(const std::vector<Vector2>& outline)
    {
        auto* p = new Pattern(outline);
        p->SetFabric(fabric);
        p->particleDistance = 10.0f;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        editor.AddChild(p);
        ++p->referenceCount;
        p->UpdateAll();
        return p;
    }
    // The pointer comes to the place in the pattern window and clicks.
    void Click(const Vector2& at, int keys)
    {
        int cursor = 0;
        PatternEditor::SetInputState(0, keys);
        editor.MouseMove(0, at, Vector2(), false, cursor);
        PatternEditor::SetInputState(ViewButtonLeft, keys);
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, false, screen);
        editor.MouseRelease(at);
        PatternEditor::SetInputState(0, keys);
    }
    // The key let go over the 3D window; true when the scene took it.
    bool ReleaseOver3D(Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(scene.get(), &event);
        return event.isAccepted();
    }

    std::unique_ptr<QtView3D> scene;
    std::unique_ptr<VstTest::PatternWindowBindings> bindings;
    Fabric* fabric = nullptr;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    VstTest::ScriptedMessages messages;
};

} // namespace

// A's left edge against B's bottom, right and top, picked with Shift in
// either sewing mode: Control let go over the 3D window leaves the chain
// pending, Shift finishes it as three seams in one step, which one undo
// takes back.
TEST_F(QtView3DKeys, ShiftReleasedOverThe3DWindowFinishesTheSeamChain)
{
    for (int mode : {int(PatternEditor::SegmentSewingMode), int(PatternEditor::FreeSewingMode)}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        editor.SetToolMode(mode);
        if (mode == PatternEditor::SegmentSewingMode) {
            Click({0, 30}, 0);
            for (const Vector2& at : {Vector2(230, 0), Vector2(300, 50), Vector2(270, 100)})
                Click(at, ViewKeyShift);
        } else {
            // A's bottom from 20 to 80 against 10, 20 and 30 mm of B's.
            Click({20, 0}, 0);
            Click({80, 0}, 0);
            for (const Vector2& at : {Vector2(220, 0), Vector2(230, 0), Vector2(230, 0),
                                      Vector2(250, 0), Vector2(250, 0), Vector2(280, 0)})
                Click(at, ViewKeyShift);
        }
        const size_t pending = editor.pendingSeamLinePairs.size();
        ASSERT_EQ(pending, 3u);
        ASSERT_TRUE(editor.seamLinePairs.empty());

        ReleaseOver3D(Qt::Key_Control);
        EXPECT_EQ(editor.pendingSeamLinePairs.size(), pending);
        EXPECT_TRUE(editor.seamLinePairs.empty());

        EXPECT_TRUE(ReleaseOver3D(Qt::Key_Shift));
        EXPECT_TRUE(messages.Shown().empty());
        EXPECT_EQ(editor.seamLinePairs.size(), 3u);
        ASSERT_EQ(editor.undoStack.size(), 1u);
        EXPECT_TRUE(editor.pendingSeamLinePairs.empty());
        editor.Undo();
        EXPECT_TRUE(editor.seamLinePairs.empty());
    }
}
