// Comment notes of a sketch: the box's window place, centre and corners
// through the sketch camera, the leaders hidden while their tip is in the
// box, the stacking value of new notes and who frees a note.
#include "editor/Comment.h"
#include "editor/SketchEditor.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"

#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace Sartorine;

void ExpectCornerNear(const Vector2& got, const Vector2& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

// A 1024 by 512 view: the sketch spans x -3000..3000 and y -1500..1500, at
// 1500/256 units a pixel, so the places below are exact in floats.
struct View {
    View()
    {
        camera.viewport[2] = 1024;
        camera.viewport[3] = 512;
    }
    Camera camera;
};

class Notes : public ::testing::Test {
protected:
    View view;
    SketchEditor sketch{QImage(), &view.camera, 23};
};

TEST_F(Notes, BoxPlaceCentreAndCornersFollowTheSketchCamera)
{
    // 128.7 pixels wide: the widget takes whole pixels.
    Comment* note = sketch.AddComment("x", -1500.0f, 750.0f, 128.7f, 64.0f, 0.5f, true);
    EXPECT_EQ(note->itemSize, QSizeF(128, 64));
    EXPECT_EQ(note->itemPosition, QPointF(256, 128));
    ExpectCornerNear(note->worldCenter, Vector2(-1125, 562.5f), "centre");
    ExpectCornerNear(note->worldTopLeft, Vector2(-1500, 750), "top-left");
    ExpectCornerNear(note->worldTopRight, Vector2(-750, 750), "top-right");
    ExpectCornerNear(note->worldBottomLeft, Vector2(-1500, 375), "bottom-left");
    ExpectCornerNear(note->worldBottomRight, Vector2(-750, 375), "bottom-right");
    // The outline order: top-left, bottom-left, bottom-right, top-right.
    ASSERT_EQ(note->worldCorners.size(), 4u);
    ExpectCornerNear(note->worldCorners[0], note->worldTopLeft, "0");
    ExpectCornerNear(note->worldCorners[1], note->worldBottomLeft, "1");
    ExpectCornerNear(note->worldCorners[2], note->worldBottomRight, "2");
    ExpectCornerNear(note->worldCorners[3], note->worldTopRight, "3");

    // A refresh appends to the list the caller emptied.
    note->worldCorners.clear();
    note->itemPosition += QPointF(64, 32); // the item was dragged
    note->UpdateWorldCorners();
    note->UpdateWorldCenter();
    ASSERT_EQ(note->worldCorners.size(), 4u);
    ExpectCornerNear(note->worldTopLeft, Vector2(-1125, 562.5f), "moved top-left");
    ExpectCornerNear(note->worldCenter, Vector2(-750, 375), "moved centre");
}

TEST_F(Notes, ALeaderIsHiddenWhileItsTipIsInsideItsBox)
{
    // The box spans x -1500..-750, y 375..750.
    Comment* note = sketch.AddComment("", -1500.0f, 750.0f, 128.0f, 64.0f, 0.0f, true);
    Comment* other = sketch.AddComment("", 1000.0f, 1000.0f, 50.0f, 50.0f, 0.0f, true);
    struct Case {
        Vector2 tip;
        Vector2 shift; // the shape's own translation
        bool visible;
    } cases[] = {
        {{-1000, 500}, {}, false},    // inside
        {{-1500, 375}, {}, false},    // on a corner: borders count as inside
        {{-750, 750}, {}, false},     // the opposite corner
        {{-749, 500}, {}, true},      // just right of the box
        {{-1000, 374}, {}, true},     // just below it
        {{0, 500}, {-1000, 0}, false}, // moved into the box by its matrix
    };
    for (const Case& c : cases) {
        Shape2D leader(std::vector<Vector2>{{-500, 250}, {-200, 0}, c.tip}, nullptr, false, false,
                       false);
        leader.matrix[6] = c.shift.x;
        leader.matrix[7] = c.shift.y;
        leader.IsCommentLeader = true;
        leader.Comment = note;
        leader.Visible = !c.visible;
        // Leaders of another note and lines that lead nowhere stay as they are.
        Shape2D foreign(std::vector<Vector2>{{-500, 250}, {-500, 250}}, nullptr, false, false, false);
        foreign.IsCommentLeader = true;
        foreign.Comment = other;
        foreign.Visible = true;
        Shape2D plain(std::vector<Vector2>{{-500, 250}, {-500, 250}}, nullptr, false, false, false);
        plain.Comment = note;
        plain.Visible = true;
        sketch.shapes.elements = {&leader, &foreign, &plain};

        note->UpdateAnchorFlags();
        EXPECT_EQ(leader.Visible, c.visible) << c.tip.x << "," << c.tip.y;
        EXPECT_TRUE(foreign.Visible);
        EXPECT_TRUE(plain.Visible);
    }
    sketch.shapes.elements.clear();
}

TEST_F(Notes, ANegativeStackingValuePutsTheNewNoteAboveTheOthers)
{
    struct Case {
        std::vector<float> existing;
        float expected;
    } cases[] = {
        {{}, 0.1f},
        {{0.3f, 0.7f}, 0.8f},
        {{0.7f, 0.3f}, 0.8f},
        {{-2.0f}, 0.1f}, // all below 0: the top counts as 0
    };
    for (const Case& c : cases) {
        SketchEditor layer(QImage(), nullptr, 23);
        for (float z : c.existing) layer.AddComment("", 0, 0, 10, 10, 0, true)->z = z;
        EXPECT_FLOAT_EQ(layer.GetTopCommentZ(), std::max(0.0f, c.expected - 0.1f));
        Comment* added = layer.AddComment("", 0, 0, 10, 10, -1.0f, true);
        EXPECT_FLOAT_EQ(added->z, c.expected);
        EXPECT_EQ(layer.currentComment, added);
        EXPECT_EQ(layer.comments.elements.back(), added);
        EXPECT_EQ(layer.allComments.elements.back(), added);
        EXPECT_EQ(added->sketch, &layer);
    }
}

// With the GUI's operations installed, a new note gets its item and the GUI
// frees the note; the sketch never frees it a second time.
TEST(NoteItems, TheInstalledOperationsMakeAndFreeTheItems)
{
    static std::vector<Comment*> made;
    static std::vector<Comment*> freed;
    made.clear();
    freed.clear();
    CommentItemOps ops;
    ops.create = [](Comment* c) { made.push_back(c); };
    ops.destroy = [](Comment* c) {
        freed.push_back(c);
        delete c;
    };
    SetCommentItemOps(ops);
    auto* sketch = new SketchEditor(QImage(), nullptr, 23);
    Comment* a = sketch->AddComment("a", 0, 0, 10, 10, 0, true);
    Comment* b = sketch->AddComment("b", 0, 0, 10, 10, 0, true);
    sketch->comments.elements.clear(); // deleted notes stay in the owning list
    EXPECT_EQ(made, (std::vector<Comment*>{a, b}));
    delete sketch;
    EXPECT_EQ(freed, (std::vector<Comment*>{a, b}));
    SetCommentItemOps(CommentItemOps());
}

} // namespace
