// The delete command's pattern steps: removal across symmetric twins and
// locks, the undo records and partial-delete snapshots, dummy shapes, and
// the pattern pick.
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/pieces/UndoPatternAndShape.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/Camera.h"
#include "scene/ColorScheme.h"
#include "scene/Transformer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

class PatternDeletion : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

// The corners run in order round the square, so Points[0] and Points[1] are neighbours.
// SquareAt(20, 0, 10) gives (20, 0), (30, 0), (30, 10), (20, 10).
std::vector<Vector2> SquareAt(float x, float y, float size)
{
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

// Marks points and lines alike. Some tests below mark only the lines or only some points instead,
// because either can be enough to remove a shape.
void SelectAll(Shape2D& shape)
{
    for (Point* p : shape.Points) p->selected = true;
    for (Line* l : shape.Lines) l->selected = true;
}

// A pattern with inner shapes it owns, its children too.
struct DeletedPiece {
    Pattern pattern;
    explicit DeletedPiece(float x = 0) : pattern(SquareAt(x, 0, 100))
    {
        // The tests still read a shape after it has left innerShapes or dummyShapes, so removal
        // from those lists must not free it; the owned lists keep the same pointers until the
        // piece ends.
        pattern.ownedInnerShapes.ownsElements = true;
        pattern.ownedDummyShapes.ownsElements = true;
    }
    ~DeletedPiece()
    {
        // This body runs before the pattern member is destroyed, so the shapes are unhooked while
        // their parent still exists. Shapes that a removal has already detached have no parent and
        // are skipped.
        for (Shape2D* shape : pattern.ownedInnerShapes)
            if (shape->parent) shape->DetachFromParent();
    }
    // The order of calls fixes a shape's index in innerShapes, and twins match their shapes by
    // that index.
    Shape2D* AddInner(float x, float y)
    {
        auto* shape = new Shape2D(SquareAt(x, y, 10), nullptr, true, false, false);
        pattern.AddChild(shape);
        pattern.innerShapes.push_back(shape);
        pattern.ownedInnerShapes.push_back(shape);
        return shape;
    }
    // The pattern is handed to the constructor, with no AddChild here as there is for inner
    // shapes. Only x varies, so the dummies of a piece form a row at y = 50.
    DummyShape2D* AddDummy(float x)
    {
        auto* dummy = new DummyShape2D(SquareAt(x, 50, 5), {0, 0, 0, 0}, &pattern,
                                       DummyShape2D::ORDINARY, true);
        pattern.dummyShapes.push_back(dummy);
        pattern.ownedDummyShapes.push_back(dummy);
        return dummy;
    }
};

} // namespace

// C sits between the twins, so taking A and B out together must leave the pattern in the middle in
// place.
TEST_F(PatternDeletion, PatternsGoWithTheirTwinsUnlessLocked)
{
    // A and B are twins; C stands alone. The list is A, C, B.
    struct Case {
        const char* name;
        bool selectA, lockA, lockB, selectC, partlyB;
        // Indices into the array all, in list order, so that the comparison checks the order of
        // the survivors too.
        std::vector<int> kept; // 0 A, 1 C, 2 B
    };
    const std::vector<Case> cases = {
        {"nothing selected", false, false, false, false, false, {0, 1, 2}},
        {"selected takes its unselected twin", true, false, false, false, false, {1}},
        {"a locked twin stays", true, false, true, false, false, {1, 2}},
        {"a locked selected pattern stays, its twin goes", true, true, false, false, false, {0, 1}},
        {"a locked first pattern keeps no later one", true, true, false, true, false, {0}},
        {"too few points left consumes the twin", false, false, false, false, true, {1}},
        {"a lone pattern goes alone", false, false, false, true, false, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transformer root;
        // The patterns are locals declared after root, so they are destroyed before it. The list
        // holds only their addresses.
        Pattern a(SquareAt(0, 0, 10)), cc(SquareAt(20, 0, 10)), b(SquareAt(40, 0, 10));
        a.LinkTwin(&b);
        Pattern* all[] = {&a, &cc, &b};
        PatternList list;
        for (Pattern* p : all) {
            root.AddChild(p);
            list.push_back(p);
        }
        if (c.selectA) SelectAll(a);
        if (c.selectC) SelectAll(cc);
        a.Locked = c.lockA;
        b.Locked = c.lockB;
        if (c.partlyB) {
            // Two of B's four corners go, and the two left are too few for a closed outline. B
            // therefore counts as deleted and takes the unselected A with it.
            b.Points[0]->selected = true;
            b.Points[1]->selected = true;
        }

        list.RemoveDeletedPatterns();
        std::vector<Pattern*> expected;
        for (int k : c.kept) expected.push_back(all[k]);
        EXPECT_EQ(list.elements, expected);
        // Leaving the list also means leaving the scene: a removed pattern loses its parent, a
        // kept one still hangs on root.
        for (Pattern* p : all) {
            const bool kept = std::find(expected.begin(), expected.end(), p) != expected.end();
            EXPECT_EQ(p->parent, kept ? &root : nullptr);
            if (p->parent) p->DetachFromParent();
        }
    }
}

// A shape goes on both sides if either twin's selection removes it. Here l1 takes r1, and r2 takes
// l2.
TEST_F(PatternDeletion, TwinsLoseTheSameInnerShapesAndRecordThem)
{
    DeletedPiece left, right(200);
    left.pattern.LinkTwin(&right.pattern);
    // The calls for left and right are interleaved, yet each pattern numbers its own shapes: l0,
    // l1, l2 against r0, r1, r2.
    Shape2D* l0 = left.AddInner(10, 10);
    Shape2D* l1 = left.AddInner(40, 10);
    Shape2D* r0 = right.AddInner(210, 10);
    Shape2D* r1 = right.AddInner(240, 10);
    Shape2D* l2 = left.AddInner(70, 10);
    Shape2D* r2 = right.AddInner(270, 10);
    SelectAll(*l1);       // this side chooses shape 1
    r2->Points[0]->selected = true; // the twin leaves shape 2 too few points
    r2->Points[1]->selected = true;

    std::vector<UndoPatternAndShape> undo;
    std::vector<ShapeGeometrySnapshot> snapshots;
    // The records must be collected before the removal, since they are built from the lists as
    // they stand. Both calls append to the same two vectors, giving one record per pattern.
    left.pattern.CollectDeletionUndo(undo, snapshots);
    right.pattern.CollectDeletionUndo(undo, snapshots);
    ASSERT_EQ(undo.size(), 2u);
    EXPECT_EQ(undo[0].pattern, &left.pattern);
    // innerShapesAfter lists the shapes that are about to go, and innerShapesBefore the full list.
    // l2 is here only because its counterpart r2 loses two corners.
    EXPECT_EQ(undo[0].innerShapesAfter.elements, (std::vector<Shape2D*>{l1, l2}));
    EXPECT_EQ(undo[0].innerShapesBefore.elements, (std::vector<Shape2D*>{l0, l1, l2}));
    EXPECT_EQ(undo[1].innerShapesAfter.elements, (std::vector<Shape2D*>{r1, r2}));
    // Nothing of the outlines goes, so no partial snapshot.
    EXPECT_TRUE(snapshots.empty());

    // One call on the left pattern clears both sides; the right pattern is never asked.
    left.pattern.RemoveDeletedInnerShapes();
    EXPECT_EQ(left.pattern.innerShapes.elements, (std::vector<Shape2D*>{l0}));
    EXPECT_EQ(right.pattern.innerShapes.elements, (std::vector<Shape2D*>{r0}));
    // Removed shapes are detached but still alive, as the undo records keep pointing at them.
    for (Shape2D* gone : {l1, l2, r1, r2}) EXPECT_EQ(gone->parent, nullptr);
    EXPECT_EQ(l0->parent, &left.pattern);
}

TEST_F(PatternDeletion, UndoRecordAndPartialSnapshots)
{
    DeletedPiece piece;
    Shape2D* inner = piece.AddInner(10, 10);
    DummyShape2D* dummy = piece.AddDummy(60);
    auto* print = new PrintTexture(&piece.pattern, 20, 20, Vector2(50, 50));
    piece.pattern.printTextures->push_back(print);
    // An attached parameter alone asks for no record. Once something else does, it appears as the
    // single point in notches[2], the entry for this line.
    piece.pattern.Lines[2]->attachedParameters.push_back({piece.pattern.Lines[2], 0.5f});

    // Nothing selected: only the notches ask for a record.
    {
        std::vector<UndoPatternAndShape> undo;
        std::vector<ShapeGeometrySnapshot> snapshots;
        piece.pattern.CollectDeletionUndo(undo, snapshots);
        EXPECT_TRUE(undo.empty());
        // Two notch points are enough for a record with nothing selected. Its lists of departing
        // shapes stay empty, and notches has one entry for each of the four lines.
        piece.pattern.notchPoints = {Vector2(1, 0), Vector2(2, 0)};
        piece.pattern.CollectDeletionUndo(undo, snapshots);
        ASSERT_EQ(undo.size(), 1u);
        EXPECT_TRUE(undo[0].innerShapesAfter.empty());
        EXPECT_TRUE(undo[0].printsAfter.empty());
        EXPECT_TRUE(undo[0].dummyShapesAfter.empty());
        ASSERT_EQ(undo[0].notches.size(), 4u);
        EXPECT_EQ(undo[0].notches[2].points.size(), 1u);
        EXPECT_EQ(undo[0].printsBefore.elements, (std::vector<PrintTexture*>{print}));
        EXPECT_TRUE(snapshots.empty());
        // Copies of a record never own what they list.
        std::vector<UndoPatternAndShape> copies(undo);
        // The copies die at the end of this block. If one of them freed its shapes, the selections
        // made below would touch deleted memory.
        copies.push_back(undo[0]);
    }
    // Cleared so that the next record can only come from the selection.
    piece.pattern.notchPoints.clear();

    // One corner of the pattern and of the inner shape, the whole print and
    // every line of the dummy.
    piece.pattern.Points[0]->selected = true;
    // Three of four corners remain, so the inner shape survives in altered form. It gets a
    // snapshot and stays out of innerShapesAfter.
    inner->Points[3]->selected = true;
    SelectAll(*print);
    // The points stay unselected: losing every line is enough for the dummy to go whole.
    for (Line* l : dummy->Lines) l->selected = true;
    std::vector<UndoPatternAndShape> undo;
    std::vector<ShapeGeometrySnapshot> snapshots;
    piece.pattern.CollectDeletionUndo(undo, snapshots);
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_TRUE(undo[0].innerShapesAfter.empty());
    EXPECT_EQ(undo[0].printsAfter.elements, (std::vector<PrintTexture*>{print}));
    EXPECT_EQ(undo[0].dummyShapesAfter.elements, (std::vector<DummyShape2D*>{dummy}));
    // Only shapes that lose a part get a snapshot, the pattern first and then its inner shape. The
    // print and the dummy go whole and are covered by the record.
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0].shape, &piece.pattern);
    // The snapshot lists all the points, the selected corner among them, because it is taken
    // before anything is deleted.
    EXPECT_EQ(snapshots[0].points.elements, piece.pattern.Points.elements);
    EXPECT_EQ(snapshots[1].shape, inner);

    // A pattern that goes whole takes its shapes with it: no snapshots.
    SelectAll(piece.pattern);
    // CollectDeletionUndo appends, so the two snapshots from the previous call would otherwise
    // still be there.
    snapshots.clear();
    undo.clear();
    piece.pattern.CollectDeletionUndo(undo, snapshots);
    EXPECT_TRUE(snapshots.empty());
}

TEST_F(PatternDeletion, DummyShapesWhollySelectedLeaveInOrder)
{
    DeletedPiece piece;
    DummyShape2D* first = piece.AddDummy(0);
    DummyShape2D* second = piece.AddDummy(20);
    DummyShape2D* third = piece.AddDummy(40);
    DummyShape2D* fourth = piece.AddDummy(60);
    // The first and third go, so the removal has to step over a survivor between them and keep
    // second before fourth.
    for (Line* l : first->Lines) l->selected = true;
    for (Line* l : third->Lines) l->selected = true;
    fourth->Points[1]->selected = true; // three of four points stay
    piece.pattern.RemoveDeletedDummyShapes();
    EXPECT_EQ(piece.pattern.dummyShapes.elements, (std::vector<DummyShape2D*>{second, fourth}));

    // Two corners of a closed outline leave too few points.
    fourth->Points[2]->selected = true;
    // The corner selected earlier still counts: with Points[1] and Points[2] both gone, two of
    // four are left.
    piece.pattern.RemoveDeletedDummyShapes();
    EXPECT_EQ(piece.pattern.dummyShapes.elements, (std::vector<DummyShape2D*>{second}));
}

TEST_F(PatternDeletion, TwinDummyShapeSelectionIsRecorded)
{
    DeletedPiece left, right(200);
    left.pattern.LinkTwin(&right.pattern);
    DummyShape2D* mine = left.AddDummy(0);
    // An unselected second dummy on each side shows that only the matching index is recorded, not
    // the whole list.
    left.AddDummy(20);
    DummyShape2D* theirs = right.AddDummy(200);
    right.AddDummy(220);
    for (Line* l : theirs->Lines) l->selected = true;
    std::vector<UndoPatternAndShape> undo;
    std::vector<ShapeGeometrySnapshot> snapshots;
    // Nothing is selected on the left. The record names mine because theirs, at the same index 0
    // in the twin, has all its lines selected.
    left.pattern.CollectDeletionUndo(undo, snapshots);
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_EQ(undo[0].dummyShapesAfter.elements, (std::vector<DummyShape2D*>{mine}));
}

TEST_F(PatternDeletion, PickFindsTheFirstPatternUnderThePoint)
{
    Camera camera;
    camera.viewport[2] = 100;
    camera.halfWidth = 100 * 0.5f;
    // a spans x from 0 to 100 and b from 50 to 150, so between 50 and 100 both lie under the
    // point.
    Pattern a(SquareAt(0, 0, 100)), b(SquareAt(50, 0, 100));
    // Despite its name, this inner shape does not open the pattern: the point (15, 15) lies inside
    // it and still picks a.
    Shape2D* hole = new Shape2D(SquareAt(10, 10, 10), nullptr, true, false, false);
    a.AddChild(hole);
    PatternList list;
    list.push_back(&a);
    list.push_back(&b);
    for (Pattern* p : {&a, &b}) p->UpdateBoundingBox(true);

    struct Case {
        Vector2 at;
        Pattern* expected;
    };
    // (75, 50) is in both patterns and goes to a, the first in the list. (125, 50) is in b alone,
    // and the points at x = -10 and 400 miss both.
    const std::vector<Case> cases = {
        {{75, 50}, &a}, {{125, 50}, &b}, {{-10, 50}, nullptr}, {{400, 50}, nullptr}, {{15, 15}, &a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        EXPECT_EQ(list.PickPattern(c.at, 2.0f, &camera), c.expected);
    }
    // A locked pattern is not picked by its area outside the drawing tools.
    a.Locked = true;
    // With a locked, the search moves on to b in the overlap. At (25, 50) there is only a, so
    // nothing is picked.
    EXPECT_EQ(list.PickPattern(Vector2(75, 50), 2.0f, &camera), &b);
    EXPECT_EQ(list.PickPattern(Vector2(25, 50), 2.0f, &camera), nullptr);
    // The hole is taken out of a before it is deleted, so that a does not keep a dead child when
    // it is destroyed.
    a.RemoveChild(hole);
    delete hole;
}
