// The shape list: anchors and box centre, look-up by identity, removal of
// what a delete consumes, and the exchange form of inner shapes.
#include "core/XmlTextWriter.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/InterchangeShapeRecord.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/ColorScheme.h"


#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// The scheme is filled before each test, ahead of any shape being created.
class ShapeList : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

// The points stay as given in local coordinates and the matrix is left at identity, so tests can
// move the shape by setting the matrix afterwards. The result is a raw pointer: the caller passes
// it to a list or a Holder, or deletes it.
Shape2D* NewShape(const std::vector<Vector2>& points, bool closed = true)
{
    auto* shape = new Shape2D();
    shape->InitFromPointsStraight(points, nullptr, closed, false, false);
    return shape;
}

// Selects the points and lines of this shape alone. Inner shapes keep their own selection, which
// the test of entire selection depends on.
void SelectAll(Shape2D& shape)
{
    for (Point* p : shape.Points) p->selected = true;
    for (Line* l : shape.Lines) l->selected = true;
}

// A pattern whose inner shapes it owns.
struct Holder {
    Pattern pattern;
    Holder()
    {
        pattern.InitFromPointsStraight({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, nullptr, true,
                                       false, false);
        pattern.kind = KindPattern;
        // With this flag the pattern deletes its inner shapes, so the tests never delete what they
        // pass to Add.
        pattern.ownedInnerShapes.ownsElements = true;
    }
    // A shape is entered in three places: as a child, which sets its parent, in the working list,
    // and in the owned list. Removing it from the working list does not free it, so a test can
    // still read the parent of a removed shape.
    Shape2D* Add(Shape2D* shape)
    {
        pattern.AddChild(shape);
        pattern.innerShapes.push_back(shape);
        pattern.ownedInnerShapes.push_back(shape);
        return shape;
    }
};

} // namespace

TEST_F(ShapeList, AnchorPointsByHandle)
{
    Shape2DList list(true);
    // Outline points at world (0, 0) and (10, 4) through the shape's matrix.
    Shape2D* shape = NewShape({{-5, -2}, {5, 2}, {5, -2}});
    shape->matrix[6] = 5;
    shape->matrix[7] = 2;
    list.push_back(shape);
    // Handles 1 and 10 give the centre of the box, and the others its corners. The last row holds
    // numbers that name no handle; they fall back to (0, 0), which here is also the corner of
    // handles 5 and 9.
    const std::vector<std::pair<std::vector<int>, Vector2>> table = {
        {{1, 10}, {5, 2}}, {{2, 6}, {10, 4}}, {{3, 7, 8}, {0, 4}},
        {{4}, {10, 0}},    {{5, 9}, {0, 0}},  {{0, 11, -1}, {0, 0}},
    };
    for (const auto& row : table)
        for (int handle : row.first) EXPECT_EQ(list.GetAnchorPoint(handle), row.second) << handle;

    Shape2DList empty;
    // A list without shapes has no box to take a centre from and answers with the origin.
    EXPECT_EQ(empty.GetBoundingBoxCentre(), Vector2(0, 0));
    // The list's centre is taken from the boxes stored in the shapes. This one was moved through
    // its matrix after it was built, so its box has to be brought up to date first.
    shape->UpdateBoundingBox(false);
    list.push_back(NewShape({{20, 10}, {30, 10}, {30, 20}}));
    list[1]->UpdateBoundingBox(false);
    // The boxes (0, 0) to (10, 4) and (20, 10) to (30, 20) join to (0, 0) to (30, 20), with its
    // centre at (15, 10). Averaging the two centres would give (15, 8.5) instead.
    EXPECT_EQ(list.GetBoundingBoxCentre(), Vector2(15, 10));
}

TEST_F(ShapeList, FindByIdentityIgnoresTextAndSecondFlag)
{
    Shape2DList list(true);
    for (int i = 0; i < 3; ++i) list.push_back(NewShape({{0, 0}, {1, 0}, {1, 1}}));
    // The three identities share the numbers 1 and 2 and differ in text and flag, so a match can
    // only be told apart by the flag.
    list[0]->identity = ElementIdentity("a.pacx", 1, 2);
    list[1]->identity = ElementIdentity("b.pacx", 1, 2);
    list[1]->identity.flag = true;
    list[2]->identity = ElementIdentity("c.pacx", 1, 2);
    list[2]->identity.flag = true;

    ElementIdentity wanted("other", 1, 2);
    // `cleared` is changed to show that it plays no part in the comparison, just like the text
    // "other".
    wanted.cleared = false;
    EXPECT_EQ(list.FindByIdentity(wanted), list[0]);
    wanted.flag = true;
    // Both list[1] and list[2] match now; the first one in list order is returned.
    EXPECT_EQ(list.FindByIdentity(wanted), list[1]);
    // The text equals that of list[0], but the second number is 3 instead of 2, so nothing
    // matches.
    EXPECT_EQ(list.FindByIdentity(ElementIdentity("a.pacx", 1, 3)), nullptr);
    EXPECT_EQ(list.IndexOf(list[2]), 2);
    Shape2D stranger;
    EXPECT_EQ(list.IndexOf(&stranger), -1);
}

TEST_F(ShapeList, DeleteRemovesConsumedUnlockedShapes)
{
    Holder h;
    Shape2D* locked = h.Add(NewShape({{10, 10}, {20, 10}, {20, 20}}));
    Shape2D* whole = h.Add(NewShape({{30, 10}, {40, 10}, {40, 20}}));
    // Two of three points of a closed outline go: one would remain.
    Shape2D* mostly = h.Add(NewShape({{50, 10}, {60, 10}, {60, 20}}));
    // One point of five goes: four remain, the shape stays.
    Shape2D* kept = h.Add(NewShape({{10, 50}, {20, 50}, {20, 60}, {15, 65}, {10, 60}}));
    Shape2D* untouched = h.Add(NewShape({{50, 50}, {60, 50}, {60, 60}}));
    SelectAll(*locked);
    // A lock outweighs the selection: this shape is fully selected and still stays.
    locked->Locked = true;
    SelectAll(*whole);
    mostly->Points[0]->selected = true;
    mostly->Points[1]->selected = true;
    kept->Points[2]->selected = true;

    // Shapes that the deletion would use up leave the list and lose their parent. The remaining
    // ones keep their order.
    h.pattern.innerShapes.RemoveDeletedShapes();
    EXPECT_EQ(h.pattern.innerShapes.elements,
              (std::vector<Shape2D*>{locked, kept, untouched}));
    // The pattern's owned list still holds this shape, so reading it after its removal is valid.
    EXPECT_EQ(whole->parent, nullptr);
    EXPECT_EQ(mostly->parent, nullptr);
    EXPECT_EQ(locked->parent, &h.pattern);
    EXPECT_EQ(kept->parent, &h.pattern);

    // A selected line takes both its ends: an open outline of two lines
    // keeps one point.
    Shape2D* open = NewShape({{0, 0}, {10, 0}, {10, 10}}, false);
    open->Lines[0]->selected = true;
    EXPECT_TRUE(open->MarkSelectedForDeletion());
    // The second line was never selected, so this is false although the shape is used up. The two
    // questions are not interchangeable.
    EXPECT_FALSE(open->IsEntirelySelected(false));
    delete open;
}

TEST_F(ShapeList, EntireSelectionCountsUnlockedChildren)
{
    Holder h;
    Shape2D* child = h.Add(NewShape({{10, 10}, {20, 10}, {20, 20}}));
    SelectAll(h.pattern);
    EXPECT_TRUE(h.pattern.IsEntirelySelected(false));
    // With children counted, the unselected inner shape is enough to make the answer false.
    // Locking it takes it out of the count.
    EXPECT_FALSE(h.pattern.IsEntirelySelected(true));
    child->Locked = true;
    EXPECT_TRUE(h.pattern.IsEntirelySelected(true));
    Shape2D empty;
    // A shape without points does not count as entirely selected, although nothing in it is
    // unselected.
    EXPECT_FALSE(empty.IsEntirelySelected(false));
}

TEST_F(ShapeList, InnerShapesWriteTheirExchangeElements)
{
    Shape2DList list(true);
    Shape2D* shape = NewShape({{0, 0}, {10, 0}, {10, 5}});
    // The two numbers differ so that the output shows which is written: GID takes the first, 7.
    shape->identity = ElementIdentity("x", 7, 3);
    shape->IsHole = true;
    list.push_back(shape);
    QByteArray bytes;
    XmlTextWriter writer(&bytes);
    list.WriteXml(writer);
    const QString text = QString::fromUtf8(bytes);
    // R0 to R3 are 1 0 0 1 and X and Y are 0 because the matrix is still identity. The comparison
    // stops at the first line element, whose attributes are not checked here.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "<InternalShape GID=\"7\" Hole=\"true\" R0=\"1\" R1=\"0\" R2=\"0\" R3=\"1\" "
        "X=\"0\" Y=\"0\"><PointList Size=\"M\"><Point X=\"0\" Y=\"0\"/><Point X=\"10\" "
        "Y=\"0\"/><Point X=\"10\" Y=\"5\"/></PointList><Line ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("</InternalShape>")));
    // A closed outline of three points has three lines, the last one leading back to the first
    // point.
    EXPECT_EQ(text.count(QStringLiteral("<Line ")), 3);
}

namespace {

// A closed straight outline with one identity per line, under a moved matrix.
InterchangeShapeRecord Record(int gid, const std::vector<Vector2>& points, bool hole)
{
    InterchangeShapeRecord r;
    r.identity = ElementIdentity("garment.pacx", 0, gid);
    r.isHole = hole ? 1 : 0;
    r.matrix[6] = 30;
    r.matrix[7] = 40;
    r.outline.positions = points;
    // Code 0 marks a corner, so each line is straight and the closed outline has as many lines as
    // points. That is why one line identity per point is added: record 1 gets 100, 101 and 102.
    r.outline.codes.assign(points.size(), 0);
    for (size_t i = 0; i < points.size(); ++i)
        r.outline.lineIdentities.push_back(ElementIdentity("garment.pacx", 0, gid * 100 + int(i)));
    return r;
}

} // namespace

TEST_F(ShapeList, ShapesFromExchangeRecordsAndTheirMerge)
{
    Holder h;
    std::vector<InterchangeShapeRecord> records = {
        Record(1, {{0, 0}, {10, 0}, {10, 10}}, true),
        Record(2, {{0, 0}, {5, 0}, {5, 5}, {0, 5}}, false),
    };
    h.pattern.innerShapes.AddShapesFromRecords(records, &h.pattern);
    // Adding shapes from records fills only the working list, so the test enters them in the owned
    // list to have them freed with the pattern.
    for (Shape2D* s : h.pattern.innerShapes) h.pattern.ownedInnerShapes.push_back(s);
    ASSERT_EQ(h.pattern.innerShapes.size(), 2u);
    Shape2D* first = h.pattern.innerShapes[0];
    Shape2D* second = h.pattern.innerShapes[1];
    EXPECT_EQ(first->parent, &h.pattern);
    EXPECT_TRUE(first->IsHole);
    EXPECT_FALSE(second->IsHole);
    EXPECT_EQ(first->identity.second, 1);
    // The record's local points under the record's matrix.
    EXPECT_EQ(first->Points[1]->position, Vector2(10, 0));
    EXPECT_EQ(first->matrix[6], 30.0f);
    EXPECT_EQ(first->Lines[2]->identity.second, 102);
    // The local maximum (10, 10) moved by (30, 40) gives (40, 50), so the box is in the pattern's
    // coordinates and already up to date.
    EXPECT_EQ(first->Box.Max, Vector2(40, 50));

    // A shape drawn here (identity never assigned) and one from the file.
    Shape2D* drawn = h.Add(NewShape({{60, 60}, {70, 60}, {70, 70}}));
    // Kept to show later that the merge puts a new point in place of this one instead of moving
    // it.
    Point* oldPoint = first->Points[1];

    // Again: the first moved a point and is no hole, the second is gone, a
    // third is new.
    std::vector<InterchangeShapeRecord> again = {
        Record(1, {{0, 0}, {12, 0}, {10, 10}}, false),
        Record(3, {{0, 0}, {4, 0}, {4, 4}}, false),
    };
    bool changed = false;
    std::vector<ShapeGeometrySnapshot> snapshots;
    ShapeGeometrySnapshot patternSnapshot;
    // Records are matched to shapes by identity: a match is updated in place, a file shape without
    // a record is removed, and a record without a shape adds one.
    h.pattern.innerShapes.MergeFromRecords(again, &h.pattern, changed, snapshots, patternSnapshot,
                                           0);
    for (Shape2D* s : h.pattern.innerShapes)
        if (!h.pattern.ownedInnerShapes.Contains(s)) h.pattern.ownedInnerShapes.push_back(s);
    EXPECT_TRUE(changed);
    ASSERT_EQ(h.pattern.innerShapes.size(), 3u);
    EXPECT_EQ(h.pattern.innerShapes[0], first);
    // No record names the drawn shape, yet it stays, because it never had a file identity. It
    // moves up into the place of the removed one.
    EXPECT_EQ(h.pattern.innerShapes[1], drawn);
    EXPECT_EQ(h.pattern.innerShapes[2]->identity.second, 3);
    EXPECT_EQ(second->parent, nullptr);
    EXPECT_FALSE(first->IsHole);
    EXPECT_EQ(first->Points[1]->position, Vector2(12, 0));
    // The before-state went to the pattern's snapshot, which owns the old points.
    ASSERT_EQ(patternSnapshot.childSnapshots.size(), 1u);
    const ShapeGeometrySnapshot& before = patternSnapshot.childSnapshots[0];
    EXPECT_EQ(before.shape, first);
    EXPECT_EQ(before.points[1], oldPoint);
    EXPECT_EQ(oldPoint->position, Vector2(10, 0));
    ASSERT_NE(before.newPoints, nullptr);
    EXPECT_TRUE(before.newPoints->Contains(oldPoint));

    // The same records once more change nothing.
    changed = false;
    // A fresh snapshot keeps the results of the first merge out of the second.
    ShapeGeometrySnapshot unchanged;
    h.pattern.innerShapes.MergeFromRecords(again, &h.pattern, changed, snapshots, unchanged, 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(h.pattern.innerShapes.size(), 3u);
}
