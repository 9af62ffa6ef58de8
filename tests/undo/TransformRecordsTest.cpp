// The move, turn, scale and flip records: their update levels and stamps,
// exact undo and redo of a turn and a scale, the prints a scaled pattern
// carries, and the dump lines.
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "support/RecordDump.h"
#include "support/RecordingFrame.h"
#include "undo/UnReFlipNormal.h"
#include "undo/UnReRotation.h"
#include "undo/UnReScaling.h"
#include "undo/UnReTranslation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

using VstTest::DumpOf;

// Keeps the elements whose properties the window was asked to show, in the order of the calls.
class ShownFrame : public VstTest::RecordingFrame {
public:
    void ShowElementProperties(Element* element) override { shown.push_back(element); }
    std::vector<Element*> shown;
};

// A rectangle of 100 by 50 with its first corner at (x, y). The kind is set by hand before the
// geometry is updated.
std::unique_ptr<Pattern> MakePattern(float x, float y)
{
    auto p = std::make_unique<Pattern>();
    p->InitFromPoints({{x, y}, {x + 100, y}, {x + 100, y + 50}, {x, y + 50}},
                      std::vector<int>(4, 0), nullptr, true, false, false);
    p->kind = KindPattern;
    p->UpdateGeometry(false);
    return p;
}

// A plain shape and not a Pattern, so the cast to Pattern fails and the level tests get their
// other case.
std::unique_ptr<Shape2D> MakeInner()
{
    auto s = std::make_unique<Shape2D>(std::vector<Vector2>{{10, 10}, {20, 10}, {20, 20}}, nullptr,
                                       true, false, false);
    return s;
}

void SelectWhole(Shape2D& s)
{
    for (Point* p : s.Points) p->selected = true;
    for (Line* l : s.Lines) l->selected = true;
}

// Selects all points and lines before building the entry and hands over both full lists, so the
// entry counts as the whole shape. The value is read by the record it goes to: an offset for a
// move, an angle in x for a turn, factors for a scale.
ShapePointLine WholeEntry(Shape2D& s, const Vector2& value, const Vector2& centre = {})
{
    SelectWhole(s);
    return ShapePointLine(&s, s.Points, PointList(), s.Lines, {}, value, centre);
}

// An entry for the first count points, each with an offset of (1, 0) and no lines. The count must
// not exceed the shape's points.
ShapePointLine PointsEntry(Shape2D& s, size_t count)
{
    // An earlier WholeEntry may have left the same shape fully selected, so the marks are cleared
    // first.
    for (Point* p : s.Points) p->selected = false;
    for (Line* l : s.Lines) l->selected = false;
    PointList points;
    std::vector<Vector2> offsets;
    for (size_t i = 0; i < count; ++i) {
        points.push_back(s.Points[i]);
        offsets.emplace_back(1.0f, 0.0f);
    }
    return ShapePointLine(&s, points, PointList(), LineList(), offsets, {}, {});
}


class TransformRecords : public ::testing::Test {
protected:
    void SetUp() override { editor.mainFrame = &frame; }
    void TearDown() override
    {
        // The records are dropped before the editor loses its window.
        editor.ClearUndoStack();
        editor.mainFrame = nullptr;
    }
    ShownFrame frame;
    PatternEditor editor;
};

// A moved whole pattern asks for level 1 and a turned pattern for 2, while other shapes, and a
// move of single points, ask for 6. The record reports the highest of its entries, and 0 when it
// has none.
TEST_F(TransformRecords, MoveAndTurnLevelsFollowWhatMoved)
{
    auto a = MakePattern(0, 0);
    auto b = MakePattern(200, 0);
    auto inner = MakeInner();
    struct Case {
        const char* name;
        std::vector<ShapePointLine> entries;
        int moveLevel;
        int turnLevel;
    };
    std::vector<Case> cases;
    cases.push_back({"two whole patterns", {WholeEntry(*a, {5, 0}), WholeEntry(*b, {5, 0})}, 1, 2});
    cases.push_back({"a pattern and an inner shape",
                     {WholeEntry(*a, {5, 0}), WholeEntry(*inner, {5, 0})}, 6, 6});
    cases.push_back({"three points of a pattern", {PointsEntry(*b, 3)}, 6, 2});
    cases.push_back({"nothing", {}, 0, 0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stamps never go down, so marks left by one case would hide what the next one writes.
        for (Shape2D* s : {static_cast<Shape2D*>(a.get()), static_cast<Shape2D*>(b.get()),
                           static_cast<Shape2D*>(inner.get())})
            s->UpdateLevel = 0;
        UnReTranslation move(&editor, c.entries, {5, 0}, 0);
        EXPECT_EQ(move.GetUpdateLevel(), c.moveLevel);
        EXPECT_EQ(move.StampUpdateLevel(), c.moveLevel);
        // Each shape gets its own level, not the record's: in the mixed case the record says 6,
        // but the whole pattern is stamped 1 and only the inner shape 6.
        for (const ShapePointLine& e : c.entries)
            EXPECT_EQ(e.shape->UpdateLevel, dynamic_cast<Pattern*>(e.shape) && e.wholeShape ? 1 : 6);
        UnReRotation turn(&editor, c.entries);
        EXPECT_EQ(turn.GetUpdateLevel(), c.turnLevel);
        // Stamps only raise: a pattern stamped 6 by the move keeps 6.
        turn.StampUpdateLevel();
        // The turn stamps on top of the move. In the first case 1 rises to 2, and an inner shape
        // stays at 6.
        for (const ShapePointLine& e : c.entries)
            EXPECT_EQ(e.shape->UpdateLevel, std::max(dynamic_cast<Pattern*>(e.shape) ? 2 : 6,
                                                     dynamic_cast<Pattern*>(e.shape) && e.wholeShape ? 1 : 6));
    }
    EXPECT_EQ(a->UpdateLevel, 0); // the empty records stamped nothing
}

TEST_F(TransformRecords, TurnUndoesAboutItsCentre)
{
    auto p = MakePattern(0, 0);
    // Reads the corner through the world matrix, so the check holds whether a turn changes the
    // matrix or the points.
    auto world = [&p] { return TransformPoint2D(p->GetWorldMatrix(), p->Points[0]->position); };
    const Vector2 before = world();
    p->RotateLinked(30.0f, Vector2(100, 50));
    const Vector2 turned = world();
    // Guards against an empty test: had the turn done nothing, undo would seem to work. The corner
    // is about 112 from the centre, so 30 degrees move it by some 58.
    ASSERT_GT(std::abs(turned.x - before.x) + std::abs(turned.y - before.y), 1.0f);
    // The pattern has already been turned; the record gets the angle and the centre, and building
    // it shows the pattern's properties once.
    UnReRotation turn(&editor, {WholeEntry(*p, {30.0f, 0.0f}, {100, 50})});
    EXPECT_EQ(frame.shown, std::vector<Element*>({p.get()}));
    turn.Undo(&editor);
    // Compared with a tolerance, because undo works out the opposite turn instead of putting back
    // a saved matrix.
    EXPECT_NEAR(world().x, before.x, 1e-3);
    EXPECT_NEAR(world().y, before.y, 1e-3);
    turn.Redo(&editor);
    EXPECT_NEAR(world().x, turned.x, 1e-3);
    EXPECT_NEAR(world().y, turned.y, 1e-3);
}

TEST_F(TransformRecords, ScaleExchangesMatricesExactlyAndKeepsPrintsOnTheSheet)
{
    auto p = MakePattern(0, 0);
    auto* print = new PrintTexture;
    p->printTextures->push_back(print);
    p->AddChild(print);
    print->matrix.m[6] = 30.0f; // placed at (30, 10) on the pattern
    print->matrix.m[7] = 10.0f;
    const Matrix3 patternBefore = p->matrix;
    const Matrix3 printBefore = print->matrix;

    // Built before the pattern is scaled, unlike the turn record above, because it has to keep the
    // matrix from before. Undo and redo then exchange that matrix with the pattern's, which is why
    // the checks can ask for exact equality.
    UnReScaling scale(&editor, {WholeEntry(*p, {1.3f, 0.7f})}, 0);
    p->Scale(Vector2(1.3f, 0.7f), Vector2(50, 25));
    const Matrix3 patternAfter = p->matrix;
    ASSERT_FALSE(patternAfter == patternBefore);

    scale.Undo(&editor);
    EXPECT_TRUE(p->matrix == patternBefore);
    // The print's world place stays: its world matrix is the same as under
    // the scaled pattern.
    const Matrix3 printWorldAfterUndo = p->matrix.Multiply(print->matrix);
    // Undo changes the pattern's matrix, so the print's own matrix must change the opposite way
    // for the product of the two to stay as it was under the scaled pattern.
    const Matrix3 printWorldScaled = patternAfter.Multiply(printBefore);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(printWorldAfterUndo.m[i], printWorldScaled.m[i], 1e-4);
    scale.Redo(&editor);
    EXPECT_TRUE(p->matrix == patternAfter);
    // Redo gives the print its first matrix back, but only within a tolerance: it is worked out,
    // not exchanged.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(print->matrix.m[i], printBefore.m[i], 1e-4);
    scale.Undo(&editor);
    EXPECT_TRUE(p->matrix == patternBefore);
    // The stamp returns the record's level 6, while the pattern carried 7 already and keeps it.
    EXPECT_EQ(scale.StampUpdateLevel(), 6);
    EXPECT_EQ(p->UpdateLevel, 7); // raised, never lowered
}

TEST_F(TransformRecords, DumpLines)
{
    auto p = MakePattern(0, 0);
    // The printed dv is the record's own offset argument, and the mode is its last argument.
    UnReTranslation move(&editor, {WholeEntry(*p, {1.5f, -2})}, {1.5f, -2}, 3);
    EXPECT_EQ(DumpOf(move), "X UnReTranslation\n- dv: 1.500000 -2.000000, shapePointLineSize: 1, "
                            "TPLMode: 3, bUpdateStitch: 0\n");
    // The same pattern is given twice and counted twice: the size is that of the entry list, not
    // the number of different shapes.
    UnReRotation turn(&editor, {WholeEntry(*p, {30, 0}), WholeEntry(*p, {30, 0})});
    EXPECT_EQ(DumpOf(turn), "X UnReRotation\n- shapePointLineListSize: 2\n");
    UnReScaling scale(&editor, {}, 0);
    EXPECT_EQ(DumpOf(scale), "X UnReScaling\n- shapePointLineListSize: 0\n");
    // Unlike the records above, the flip prints a line for its pattern and no size.
    UnReFlipNormal flip(&editor, {p.get()});
    EXPECT_EQ(DumpOf(flip), "X UnReFlipNormal\n- Cloth\n");
    EXPECT_EQ(flip.GetUpdateLevel(), 6);
}

} // namespace
