// The sketch layer's mouse steps driven directly in sketch coordinates: the
// context codes and their menus, the paste tool and the pick of leaders.
#include "support/DocumentFixture.h"
#include "support/NavigationBindings.h"

#include "core/ViewControlSettings.h"
#include "editor/Comment.h"
#include "editor/SketchEditor.h"
#include "pattern/curves/Point.h"
#include "undo/UnReSelection.h"

#include <QImage>

namespace VstTest {
namespace {

class SketchMouse : public DocumentWithFrame<RecordingFrame> {
protected:
    void SetUp() override
    {
        DocumentWithFrame<RecordingFrame>::SetUp();
        bindings = std::make_unique<NavigationBindings>(0);
        gLibrary.viewControl->popupMenuMouse = ViewButtonRight;
        gLibrary.workMode = 2;
        layer = new SketchEditor(QImage(), nullptr, SketchToolEdit);
        gLibrary.AddSketchEditor(layer);
        gLibrary.PropagateSetting(SketchToolEdit);
    }
    void TearDown() override
    {
        gLibrary.ClearSketchEditors();
        gLibrary.sketchToolMode = savedTool;
        gLibrary.workMode = savedWork;
        bindings.reset();
        DocumentWithFrame<RecordingFrame>::TearDown();
    }
    Shape2D* Stroke(std::vector<Vector2> points)
    {
        const int mode = layer->toolMode;
        layer->toolMode = SketchToolFreePen;
        layer->drawnPoints = std::move(points);
        layer->drawnPointKinds.assign(layer->drawnPoints.size(), 0);
        layer->FinishFreehandStroke();
        layer->ResetEditState();
        layer->toolMode = mode;
        return layer->shapes.elements.back();
    }
    int RightClick(const Vector2& at)
    {
        HeldButtonState = ViewButtonRight;
        int cursor = 0;
        layer->MousePress(at, cursor, false, 30.0f, 40.0f);
        const int code = layer->MouseRelease(at, 30.0f, 40.0f);
        HeldButtonState = 0;
        return code;
    }
    void LeftClick(const Vector2& at)
    {
        HeldButtonState = ViewButtonLeft;
        int cursor = 0;
        layer->MousePress(at, cursor, false, 0.0f, 0.0f);
        HeldButtonState = 0;
        layer->MouseRelease(at, 0.0f, 0.0f);
    }

    std::unique_ptr<NavigationBindings> bindings;
    SketchEditor* layer = nullptr;
    const int savedTool = gLibrary.sketchToolMode;
    const int savedWork = gLibrary.workMode;
};

// A right click on empty space deselects, records the change and opens the
// space menu at the window point; on a stroke it selects the stroke whole
// and opens the shape menu.
TEST_F(SketchMouse, RightClicksGiveTheContextCodesAndOpenTheirMenus)
{
    Shape2D* stroke = Stroke({{0, 0}, {200, 0}, {400, 0}});
    SketchEditor::SelectWhole(stroke);
    const size_t steps = layer->undoStack.size();
    EXPECT_EQ(RightClick(Vector2(0, 900)), 2);
    EXPECT_FALSE(stroke->IsSelected());
    ASSERT_EQ(layer->undoStack.size(), steps + 1);
    EXPECT_NE(dynamic_cast<UnReSelection*>(layer->undoStack.back()), nullptr);
    ASSERT_EQ(frame.menus.size(), 1u);
    EXPECT_EQ(frame.menus[0].name, "sketch space");
    EXPECT_EQ(frame.menus[0].x, 30);
    EXPECT_EQ(frame.menus[0].y, 40);
    EXPECT_TRUE(layer->IsSelected()) << "the layer stays shown";

    EXPECT_EQ(RightClick(Vector2(200, 0)), 17);
    EXPECT_TRUE(stroke->IsEntirelySelected(true));
    ASSERT_EQ(frame.menus.size(), 2u);
    EXPECT_EQ(frame.menus[1].name, "sketch shape");

    // Any other tool deselects and gives the space menu.
    layer->toolMode = SketchToolFreePen;
    EXPECT_EQ(RightClick(Vector2(200, 0)), 2);
    EXPECT_FALSE(stroke->IsSelected());
}

// A release of the paste tool places the clipboard's copies, mirrored when
// asked, in one step; the layer then edits while the shared tool stays.
TEST_F(SketchMouse, APasteReleasePlacesTheCopiesAndTheLayerEdits)
{
    Shape2D* stroke = Stroke({{0, 0}, {100, 0}, {100, 50}});
    SketchEditor::SelectWhole(stroke);
    layer->CopySelection();
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        layer->mirroredPaste = mirrored;
        gLibrary.PropagateSetting(SketchToolPaste);
        const size_t before = layer->shapes.size();
        int cursor = 0;
        HeldButtonState = ViewButtonLeft;
        layer->MousePress(Vector2(1000, 1000), cursor, false, 0, 0);
        layer->MouseMove(0, Vector2(1050, 1025), Vector2(50, 25), true, cursor);
        HeldButtonState = 0;
        layer->MouseRelease(Vector2(1050, 1025), 0, 0);
        ASSERT_EQ(layer->shapes.size(), before + 1);
        Shape2D* copy = layer->shapes.elements.back();
        EXPECT_EQ(layer->toolMode, SketchToolEdit);
        EXPECT_EQ(gLibrary.sketchToolMode, SketchToolPaste);
        EXPECT_FALSE(copy->IsSelected());
        // The clipboard's centre (50, 25) lands under the pointer.
        copy->UpdateBoundingBox(true);
        EXPECT_NEAR(copy->Box.Centre().x, 1050.0f, 1e-2f);
        EXPECT_NEAR(copy->Box.Centre().y, 1025.0f, 1e-2f);
        const Vector2 first = TransformPoint2D(copy->GetWorldMatrix(), copy->Points[0]->position);
        EXPECT_NEAR(first.x, mirrored ? 1100.0f : 1000.0f, 1e-2f);
        EXPECT_NEAR(first.y, 1000.0f, 1e-2f);
    }
}

// A leader answers the pick only at its tip; at its other points the pick
// ends with no shape, even over another shape.
TEST_F(SketchMouse, ALeaderIsPickedOnlyByItsTip)
{
    Shape2D* under = Stroke({{-400, 500}, {100, 500}});
    Comment* note = layer->AddComment(QString(), 0, 0, 200, 100, -1, true);
    layer->drawnPoints = {{0, 500}, {0, 500}, {300, 900}};
    layer->drawnPointKinds = {0, 0, 0};
    layer->pressPoint = Vector2(300, 900);
    layer->leaderDrawing = true;
    layer->currentComment = note;
    layer->AddInnerShapeFromDrawingWithCorner(nullptr);
    layer->ResetEditState();
    ASSERT_EQ(layer->shapes.size(), 2u);
    Shape2D* leader = layer->shapes.elements.back();
    ASSERT_TRUE(leader->IsCommentLeader);
    EXPECT_EQ(leader->Comment, note);
    // Drawn after the stroke, the leader is tested after it: move it first.
    std::swap(layer->shapes.elements[0], layer->shapes.elements[1]);
    const float r = layer->SketchPickRadius();
    EXPECT_EQ(layer->PickShape(Vector2(300, 900), r, false, 21, &layer->camera), leader);
    EXPECT_EQ(layer->PickShape(Vector2(300, 900), r, true, 21, &layer->camera), nullptr);
    EXPECT_EQ(layer->PickShape(Vector2(0, 500), r, false, 21, &layer->camera), nullptr);
    EXPECT_EQ(layer->PickShape(Vector2(-400, 500), r, false, 21, &layer->camera), under);
}

} // namespace
} // namespace VstTest
