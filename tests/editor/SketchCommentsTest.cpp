// A sketch layer's notes on its own stack: added with the text dialog
// accepted or cancelled, deleted with their leaders, moved, resized and
// edited, and each released exactly once whatever its records' states.
#include "editor/Comment.h"
#include "editor/SketchEditor.h"
#include "editor/UnReCommentRecords.h"
#include "editor/UnReSketchRecords.h"
#include "pattern/shapes/Shape2D.h"

#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

// The GUI side of the notes: a dialog that answers as told and a count of
// the notes released.
struct ScriptedNotes {
    ScriptedNotes()
    {
        current = this;
        CommentItemOps ops;
        ops.editText = [](Comment* c) {
            if (!current->accept) return false;
            c->text = current->typed;
            return true;
        };
        // Freed with the fixture, so that no later note takes a released
        // one's address.
        ops.destroy = [](Comment* c) {
            if (++current->released[c] == 1) current->freed.emplace_back(c);
        };
        SetCommentItemOps(ops);
    }
    ~ScriptedNotes() { SetCommentItemOps(CommentItemOps()); }

    static ScriptedNotes* current;
    bool accept = true;
    QString typed = QStringLiteral("<b>look here</b>");
    std::map<Comment*, int> released;
    std::vector<std::unique_ptr<Comment>> freed;
};
ScriptedNotes* ScriptedNotes::current = nullptr;

class SketchComments : public ::testing::Test {
protected:
    void TearDown() override { sketch.reset(); }
    ScriptedNotes notes;
    std::unique_ptr<SketchEditor> sketch = std::make_unique<SketchEditor>(QImage(), nullptr, 24);
};

TEST_F(SketchComments, AnAcceptedNoteIsTwoStepsThatUndoInTurn)
{
    Comment* note = sketch->AddComment(QString(), 0, 0, 200, 100, -1, false);
    ASSERT_NE(note, nullptr);
    EXPECT_FLOAT_EQ(note->z, 0.1f);
    EXPECT_EQ(note->text, notes.typed);
    ASSERT_EQ(sketch->undoStack.size(), 2u);
    EXPECT_NE(dynamic_cast<UnReAddCommentList*>(sketch->undoStack[0]), nullptr);
    EXPECT_NE(dynamic_cast<UnReChangeTextComment*>(sketch->undoStack[1]), nullptr);
    sketch->Undo();
    EXPECT_EQ(note->text, QString());
    sketch->Redo();
    EXPECT_EQ(note->text, notes.typed);
    sketch->Undo();
    sketch->Undo();
    EXPECT_TRUE(sketch->comments.empty());
    sketch->Redo();
    ASSERT_EQ(sketch->comments.size(), 1u);
    EXPECT_EQ(sketch->comments[0], note);
}

TEST_F(SketchComments, ANewNoteGoesAboveTheTopOne)
{
    notes.accept = true;
    sketch->AddComment(QString(), 0, 0, 200, 100, 0.3f, true);
    sketch->AddComment(QString(), 0, 0, 200, 100, 0.7f, true);
    Comment* top = sketch->AddComment(QString(), 0, 0, 200, 100, -1, false);
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->z, 0.8f);
}

// A cancelled dialog leaves the addition and a deletion: no note shows.
TEST_F(SketchComments, ACancelledDialogLeavesTheAddAndADeleteStep)
{
    notes.accept = false;
    EXPECT_EQ(sketch->AddComment(QString(), 0, 0, 200, 100, -1, false), nullptr);
    EXPECT_TRUE(sketch->comments.empty());
    EXPECT_EQ(sketch->currentComment, nullptr);
    ASSERT_EQ(sketch->undoStack.size(), 2u);
    EXPECT_NE(dynamic_cast<UnReAddCommentList*>(sketch->undoStack[0]), nullptr);
    EXPECT_NE(dynamic_cast<UnReDeleteCommentList*>(sketch->undoStack[1]), nullptr);
}

// Deleting a note deletes its leaders first, in a step of their own.
TEST_F(SketchComments, DeletingANoteDeletesItsLeadersInAnEarlierStep)
{
    Comment* note = sketch->AddComment(QString(), 0, 0, 200, 100, -1, false);
    ASSERT_NE(note, nullptr);
    sketch->drawnPoints = {{0, 0}, {0, 0}, {600, 900}};
    sketch->drawnPointKinds = {0, 0, 0};
    sketch->pressPoint = Vector2(600, 900);
    sketch->leaderDrawing = true;
    sketch->AddInnerShapeFromDrawingWithCorner(nullptr);
    sketch->ResetEditState();
    ASSERT_EQ(sketch->shapes.size(), 1u);
    const size_t steps = sketch->undoStack.size();
    sketch->DeleteComment(note);
    EXPECT_TRUE(sketch->shapes.empty());
    EXPECT_TRUE(sketch->comments.empty());
    ASSERT_EQ(sketch->undoStack.size(), steps + 2);
    EXPECT_NE(dynamic_cast<UnReDeleteSketch*>(sketch->undoStack[steps]), nullptr);
    EXPECT_NE(dynamic_cast<UnReDeleteCommentList*>(sketch->undoStack[steps + 1]), nullptr);
    sketch->DeleteComment(note); // not among the notes any more
    EXPECT_EQ(sketch->undoStack.size(), steps + 2);
    sketch->Undo();
    sketch->Undo();
    EXPECT_EQ(sketch->shapes.size(), 1u);
    EXPECT_EQ(sketch->comments.size(), 1u);
}

// Moves and size changes are differences: undo and redo put the box back
// and forth, and its world place follows.
TEST_F(SketchComments, MovesAndResizesUndoByTheirDifference)
{
    Comment* note = sketch->AddComment(QString(), 0, 0, 200, 100, -1, true);
    const QPointF at = note->itemPosition;
    const Vector2 world = note->worldPosition;
    note->MoveBy(30, 10);
    sketch->AddUndo(new UnReChangePositionComment(sketch.get(), note, 30, 10));
    note->ResizeBy(20, -10);
    sketch->AddUndo(new UnReChangeSizeComment(sketch.get(), note, 20, -10));
    EXPECT_DOUBLE_EQ(note->itemSize.width(), 220.0);
    sketch->Undo();
    EXPECT_DOUBLE_EQ(note->itemSize.width(), 200.0);
    EXPECT_DOUBLE_EQ(note->itemSize.height(), 100.0);
    sketch->Undo();
    EXPECT_DOUBLE_EQ(note->itemPosition.x(), at.x());
    EXPECT_NEAR(note->worldPosition.x, world.x, 1e-2f);
    EXPECT_NEAR(note->worldPosition.y, world.y, 1e-2f);
    sketch->Redo();
    EXPECT_DOUBLE_EQ(note->itemPosition.x(), at.x() + 30);
    EXPECT_GT(note->worldPosition.x, world.x);
}

// Each note is released exactly once: applied, undone and dropped from the
// redo branch, with the layer.
TEST_F(SketchComments, EveryNoteIsReleasedOnceWhateverItsRecords)
{
    Comment* kept = sketch->AddComment(QString(), 0, 0, 200, 100, -1, false);
    Comment* undone = sketch->AddComment(QString(), 50, 0, 200, 100, -1, false);
    ASSERT_TRUE(kept && undone);
    sketch->Undo();
    sketch->Undo(); // the second note's addition undone
    notes.accept = false;
    sketch->AddComment(QString(), 90, 0, 200, 100, -1, false); // drops the redo branch
    EXPECT_EQ(notes.released[undone], 1);
    EXPECT_EQ(notes.released.count(kept), 0u);
    Comment* deleted = sketch->AddComment(QString(), 20, 0, 200, 100, -1, true);
    sketch->DeleteComment(deleted);
    sketch.reset();
    for (const auto& entry : notes.released) EXPECT_EQ(entry.second, 1);
    EXPECT_EQ(notes.released[kept], 1);
    EXPECT_EQ(notes.released[deleted], 1);
    EXPECT_EQ(notes.released.size(), 4u);
}

} // namespace

namespace {

// A leader runs from its note's centre, leaves the box where the line to
// its tip crosses the border, and hides while its tip lies inside the box.
TEST_F(SketchComments, LeadersLeaveTheirBoxAtTheBorderAndHideInsideIt)
{
    sketch->camera.SetViewport(0, 0, 800, 600);
    Comment* note = sketch->AddComment(QString(), -500, 500, 200, 100, -1, true);
    const Vector2 tip(900, -700);
    sketch->drawnPoints = {note->worldCenter, note->worldCenter, tip};
    sketch->drawnPointKinds = {0, 0, 0};
    sketch->pressPoint = tip;
    sketch->leaderDrawing = true;
    sketch->AddInnerShapeFromDrawingWithCorner(nullptr);
    sketch->ResetEditState();
    ASSERT_EQ(sketch->shapes.size(), 1u);
    Shape2D* leader = sketch->shapes[0];
    sketch->UpdateLeaderLines();
    auto world = [leader](size_t i) {
        return TransformPoint2D(leader->GetWorldMatrix(), leader->Points[i]->position);
    };
    EXPECT_NEAR(world(0).x, note->worldCenter.x, 1e-2f);
    EXPECT_NEAR(world(0).y, note->worldCenter.y, 1e-2f);
    const Vector2 border = world(1);
    const float left = note->worldTopLeft.x, right = note->worldBottomRight.x;
    const float top = note->worldTopLeft.y, bottom = note->worldBottomRight.y;
    const bool onSide = std::abs(border.x - right) < 0.5f && border.y <= top && border.y >= bottom;
    const bool onBottom =
        std::abs(border.y - bottom) < 0.5f && border.x >= left && border.x <= right;
    EXPECT_TRUE(onSide || onBottom) << border.x << " " << border.y;
    EXPECT_TRUE(leader->Visible);

    // The note moved over its tip hides the leader; moved away, it shows.
    const Vector2 centre = note->worldCenter;
    const double pixel = 600.0 / 3000.0; // window pixels per sketch unit
    note->MoveBy((tip.x - centre.x) * pixel, -(tip.y - centre.y) * pixel);
    sketch->UpdateLeaderLines();
    EXPECT_FALSE(leader->Visible);
    note->MoveBy(-300, 0);
    sketch->UpdateLeaderLines();
    EXPECT_TRUE(leader->Visible);
}

} // namespace
