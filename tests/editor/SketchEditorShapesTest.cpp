#include "editor/SketchEditor.h"
#include "editor/UnReSketchRecords.h"
#include "pattern/curves/Point.h"
#include "pattern/shapes/Shape2D.h"
#include "document/Library.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace Sartorine;

bool SketchShapeAlive(int id) { return ElementIdMap().count(static_cast<unsigned>(id)) != 0; }

// A layer made as the sketch panel makes one, the current one of nothing:
// the tests drive its operations directly.
class SketchShapes : public ::testing::Test {
protected:
    void SetUp() override { sketch = std::make_unique<SketchEditor>(QImage(), nullptr, 23); }
    void TearDown() override { sketch.reset(); }

    // A closed outline (or open polyline) through the points, as the poly
    // pen makes it.
    Shape2D* Draw(const std::vector<Vector2>& points, bool closed)
    {
        sketch->drawnPoints = points;
        sketch->drawnPointKinds.assign(points.size(), 0);
        sketch->pressPoint = points.back();
        if (closed)
            sketch->AddInnerShapeFromDrawing(nullptr);
        else
            sketch->AddInnerShapeFromDrawingWithCorner(nullptr);
        sketch->ResetEditState();
        return sketch->shapes.empty() ? nullptr : sketch->shapes.elements.back();
    }
    Shape2D* Stroke(const std::vector<Vector2>& points)
    {
        sketch->drawnPoints = points;
        sketch->drawnPointKinds.assign(points.size(), 0);
        const size_t before = sketch->shapes.size();
        sketch->FinishFreehandStroke();
        sketch->ResetEditState();
        return sketch->shapes.size() > before ? sketch->shapes.elements.back() : nullptr;
    }
    bool AnyShapeSelected() const
    {
        for (Shape2D* s : sketch->shapes)
            if (s->IsSelected()) return true;
        return false;
    }
    // The point selected as a click selects it.
    static void PickPoint(Shape2D* shape, int i)
    {
        shape->Points[static_cast<size_t>(i)]->selected = true;
        shape->SyncSelectedFlag();
    }
    bool IsChild(const Shape2D* s) const { return sketch->children.Contains(s); }

    std::unique_ptr<SketchEditor> sketch;
};

const std::vector<Vector2> kPentagon = {{0, 0}, {100, 0}, {130, 80}, {50, 140}, {-30, 80}};

// Every way of making a shape is one step on the layer's own stack that
// leaves nothing selected while the step names the new shape as selected.
TEST_F(SketchShapes, EachDrawnShapeIsOneStepAndLeavesNothingSelected)
{
    struct Case {
        const char* what;
        bool stroke;
        bool closed;
        std::vector<Vector2> points;
        size_t lines;
    } cases[] = {
        {"stroke", true, false, {{0, 0}, {10, 5}, {20, 0}, {30, 8}}, 3},
        {"polyline", false, false, {{0, 0}, {50, 0}, {50, 50}}, 2},
        {"outline", false, true, {{0, 0}, {50, 0}, {50, 50}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sketch = std::make_unique<SketchEditor>(QImage(), nullptr, 23);
        Shape2D* shape = c.stroke ? Stroke(c.points) : Draw(c.points, c.closed);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->IsStroke, c.stroke);
        EXPECT_EQ(shape->Lines.size(), c.lines);
        EXPECT_EQ(shape->kind, KindShape2D);
        EXPECT_EQ(shape->parent, sketch.get());
        EXPECT_TRUE(IsChild(shape));
        ASSERT_EQ(sketch->undoStack.size(), 1u);
        EXPECT_EQ(sketch->currentUndoIndex, 0);
        auto* record = dynamic_cast<UnReChangeShapeList*>(sketch->undoStack[0]);
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(AnyShapeSelected());
        bool named = false;
        for (const SelectionSnapshot& s : record->selectionAfter)
            named = named || s.GetElement() == shape;
        EXPECT_TRUE(named);
        // The drawn points keep their world places under the layer.
        const Vector2 first = TransformPoint2D(shape->GetWorldMatrix(), shape->Points[0]->position);
        EXPECT_NEAR(first.x, c.points[0].x, 1e-3f);
        EXPECT_NEAR(first.y, c.points[0].y, 1e-3f);

        sketch->Undo();
        EXPECT_TRUE(sketch->shapes.empty());
        EXPECT_FALSE(IsChild(shape));
        EXPECT_EQ(sketch->currentUndoIndex, -1);
        sketch->Redo();
        ASSERT_EQ(sketch->shapes.size(), 1u);
        EXPECT_EQ(sketch->shapes[0], shape);
        EXPECT_TRUE(IsChild(shape));
    }
}

TEST_F(SketchShapes, AStrokeOfOnePointAddsNothing)
{
    EXPECT_EQ(Stroke({{5, 5}}), nullptr);
    EXPECT_TRUE(sketch->shapes.empty());
    EXPECT_TRUE(sketch->undoStack.empty());
}

// Undo and redo are refused while a mouse action is under way and at the
// ends of the stack; a push after two undos drops both undone steps, whose
// shapes then go at once.
TEST_F(SketchShapes, TheStackRefusesBusyAndEmptyStepsAndDropsTheUndoneBranch)
{
    sketch->Undo();
    sketch->Redo();
    EXPECT_EQ(sketch->currentUndoIndex, -1);

    Shape2D* a = Stroke({{0, 0}, {10, 0}});
    Shape2D* b = Stroke({{0, 10}, {10, 10}});
    Shape2D* c = Stroke({{0, 20}, {10, 20}});
    ASSERT_TRUE(a && b && c);
    for (bool* flag : {&sketch->leftDrag, &sketch->panning, &sketch->contextButtonDown}) {
        *flag = true;
        sketch->Undo();
        EXPECT_EQ(sketch->shapes.size(), 3u);
        *flag = false;
    }
    sketch->Redo(); // nothing above the top
    EXPECT_EQ(sketch->currentUndoIndex, 2);

    sketch->Undo();
    sketch->Undo();
    EXPECT_EQ(sketch->shapes.size(), 1u);
    const int bId = b->id, cId = c->id;
    Shape2D* d = Stroke({{0, 30}, {10, 30}});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(sketch->undoStack.size(), 2u);
    EXPECT_EQ(sketch->currentUndoIndex, 1);
    EXPECT_FALSE(SketchShapeAlive(bId));
    EXPECT_FALSE(SketchShapeAlive(cId));
    EXPECT_EQ(sketch->shapes.size(), 2u);
    sketch->Redo();
    EXPECT_EQ(sketch->shapes.size(), 2u);
}

// Each shape is deleted exactly once with the layer, whatever state its
// records were in (under the sanitizers a second delete is a failure).
TEST_F(SketchShapes, DestroyingTheLayerReleasesEveryShapeOnceWhateverItsRecords)
{
    Shape2D* applied = Stroke({{0, 0}, {10, 0}});
    Shape2D* deleted = Stroke({{0, 20}, {10, 20}});
    ASSERT_TRUE(applied && deleted);
    SketchEditor::SelectWhole(deleted);
    sketch->DeleteSelection(); // out of the lists, named by two applied records
    ASSERT_EQ(sketch->shapes.size(), 1u);
    Shape2D* undone = Stroke({{0, 10}, {10, 10}});
    ASSERT_NE(undone, nullptr);
    sketch->Undo();
    const std::vector<int> ids = {applied->id, deleted->id, undone->id};
    sketch.reset();
    for (int id : ids) EXPECT_FALSE(SketchShapeAlive(id));

    // A cleared stack leaves the layer the owner of everything it holds.
    sketch = std::make_unique<SketchEditor>(QImage(), nullptr, 23);
    Shape2D* x = Stroke({{0, 0}, {10, 0}});
    Shape2D* y = Stroke({{0, 5}, {10, 5}});
    ASSERT_TRUE(x && y);
    sketch->Undo();
    const std::vector<int> moreIds = {x->id, y->id};
    sketch->ClearUndoStack();
    EXPECT_FALSE(SketchShapeAlive(moreIds[1])); // nothing could bring it back
    EXPECT_TRUE(SketchShapeAlive(moreIds[0]));
    SketchEditor::SelectWhole(x);
    sketch->DeleteSelection();
    sketch->ClearUndoStack(); // x is now named by nothing but the layer
    EXPECT_TRUE(sketch->shapes.empty());
    EXPECT_TRUE(SketchShapeAlive(moreIds[0]));
    sketch.reset();
    for (int id : moreIds) EXPECT_FALSE(SketchShapeAlive(id));
}

TEST_F(SketchShapes, DestroyingTheLayerWithAnUndoneAdditionDeletesItOnce)
{
    Shape2D* shown = Stroke({{0, 0}, {10, 0}});
    Shape2D* undone = Stroke({{0, 10}, {10, 10}});
    ASSERT_TRUE(shown && undone);
    sketch->Undo();
    const int ids[] = {shown->id, undone->id};
    sketch.reset();
    for (int id : ids) EXPECT_FALSE(SketchShapeAlive(id));
}

// Deleting one point of a five-point outline keeps four, joined again, and
// undo brings the point back; selecting so that too few would remain takes
// the whole shape.
TEST_F(SketchShapes, DeletingPointsCutsTheOutlineDownOrRemovesIt)
{
    Shape2D* pentagon = Draw(kPentagon, true);
    ASSERT_NE(pentagon, nullptr);
    ASSERT_EQ(pentagon->Points.size(), 5u);
    Point* doomed = pentagon->Points[2];
    PickPoint(pentagon, 2);
    sketch->DeleteSelection();
    ASSERT_EQ(sketch->shapes.size(), 1u);
    EXPECT_EQ(pentagon->Points.size(), 4u);
    EXPECT_EQ(pentagon->Lines.size(), 4u);
    EXPECT_FALSE(pentagon->Points.Contains(doomed));
    ASSERT_EQ(sketch->undoStack.size(), 2u);
    EXPECT_NE(dynamic_cast<UnReDeleteSketch*>(sketch->undoStack[1]), nullptr);
    sketch->Undo();
    EXPECT_EQ(pentagon->Points.size(), 5u);
    EXPECT_EQ(pentagon->Lines.size(), 5u);
    EXPECT_TRUE(pentagon->Points.Contains(doomed));
    sketch->Redo();
    EXPECT_EQ(pentagon->Points.size(), 4u);
    sketch->Undo();

    Shape2D* triangle = Draw({{300, 0}, {400, 0}, {350, 90}}, true);
    Shape2D* open = Draw({{0, 300}, {50, 300}, {100, 300}}, false);
    ASSERT_TRUE(triangle && open);
    PickPoint(triangle, 0); // two of a closed outline would remain
    PickPoint(open, 0);
    PickPoint(open, 1); // one of an open one would remain
    sketch->DeleteSelection();
    ASSERT_EQ(sketch->shapes.size(), 1u);
    EXPECT_EQ(sketch->shapes[0], pentagon);
    EXPECT_FALSE(IsChild(triangle));
    EXPECT_FALSE(IsChild(open));
    sketch->Undo();
    EXPECT_EQ(sketch->shapes.size(), 3u);
    EXPECT_TRUE(IsChild(triangle));
}

// While a polyline is drawn, delete takes back its last click and records
// nothing; with nothing selected it records nothing either.
TEST_F(SketchShapes, DeleteDuringThePolyPenTakesBackTheLastClick)
{
    sketch->toolMode = SketchToolPolyPen;
    sketch->drawnPoints = {{0, 0}, {10, 0}, {10, 10}};
    sketch->drawnPointKinds = {0, 2, 0};
    sketch->DeleteSelection();
    EXPECT_EQ(sketch->drawnPoints.size(), 2u);
    EXPECT_EQ(sketch->drawnPointKinds, (std::vector<int>{0, 2}));
    EXPECT_TRUE(sketch->undoStack.empty());
    sketch->ResetEditState();
    sketch->DeleteSelection();
    EXPECT_TRUE(sketch->undoStack.empty());
}

// Cut copies only the entirely selected shapes and deletes the selection,
// the selected points of a partly selected shape included.
TEST_F(SketchShapes, CutCopiesWholeShapesAndDeletesTheSelection)
{
    Shape2D* whole = Stroke({{0, 0}, {10, 0}, {20, 5}});
    Shape2D* partly = Draw(kPentagon, true);
    ASSERT_TRUE(whole && partly);
    SketchEditor::SelectWhole(whole);
    PickPoint(partly, 1);
    sketch->CopySelection();
    sketch->DeleteSelection();
    ASSERT_EQ(sketch->clipboard.size(), 1u);
    EXPECT_TRUE(sketch->clipboard[0]->IsStroke);
    EXPECT_EQ(sketch->clipboard[0]->Points.size(), 3u);
    ASSERT_EQ(sketch->shapes.size(), 1u);
    EXPECT_EQ(sketch->shapes[0], partly);
    EXPECT_EQ(partly->Points.size(), 4u);
}

} // namespace
