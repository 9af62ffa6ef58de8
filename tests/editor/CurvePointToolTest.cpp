// The curve-point tool (mode 14) and its records: a press on a line puts a
// curve point there, on the mirrored twin too; Delete takes selected control
// points away or makes a quadratic curve straight, tried on the shape's own
// preview copy; undo and redo of the three curve-point records; control
// points that outlive the records which moved them in and out of a line.
#include "core/Geometry2D.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReCurvePointRecords.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/EditorGarment.h"
#include "support/PatternWindowBindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kCurveToolLeft = ViewButtonLeft;

void ExpectNear(const Vector2& got, const Vector2& want, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

std::vector<Point*> ControlPoints(const Line* line)
{
    return line->controlPoints.elements;
}

class CurvePointTool : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        bindings = std::make_unique<VstTest::PatternWindowBindings>();
        // Half a millimetre per view unit.
        editor.camera.halfWidth = 500.0f;
        editor.camera.halfHeight = 500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        fabric = NewFabric("CurvePointFabric");
        a = GarmentPattern(0, 0);
        b = GarmentPattern(200, 0);
        a->LinkTwin(b);
        editor.SetToolMode(PatternEditor::CurvePointMode);
    }
    void TearDown() override
    {
        PatternEditor::SetInputState(0, 0);
        bindings.reset();
        editor.ResetEditState();
        editor.ClearUndoStack();
        VstTest::ReleaseEditorPatterns(editor);
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }
    Pattern* GarmentPattern(float x, float y)
    {
        return VstTest::AddRectanglePattern(editor, fabric, x, y);
    }
    void Press(const Vector2& at, int keys = 0)
    {
        PatternEditor::SetInputState(kCurveToolLeft, keys);
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, false, screen);
    }
    void Drag(const Vector2& at, int keys = 0)
    {
        PatternEditor::SetInputState(kCurveToolLeft, keys);
        editor.MouseMove(0, at, Vector2(), true, cursor);
    }
    void Release(const Vector2& at, int keys = 0)
    {
        PatternEditor::SetInputState(kCurveToolLeft, keys);
        editor.MouseRelease(at);
        PatternEditor::SetInputState(0, 0);
    }
    void Click(const Vector2& at)
    {
        Press(at);
        Release(at);
    }
    void Unlink() { a->twinId = b->twinId = 0; }
    Vector2 World(Shape2D* s, const Point* p) const
    {
        return TransformPoint2D(s->GetWorldMatrix(), p->position);
    }
    const char* LastRecord() const
    {
        return editor.undoStack.empty() ? "" : editor.undoStack.back()->ClassName();
    }
    // The same line of both halves: its type and control points.
    void ExpectBoth(size_t line, int type, const std::vector<Point*>& ofA, size_t twinCount)
    {
        EXPECT_EQ(a->Lines[line]->type, type);
        EXPECT_EQ(ControlPoints(a->Lines[line]), ofA);
        EXPECT_EQ(b->Lines[line]->type, type);
        EXPECT_EQ(b->Lines[line]->controlPoints.size(), twinCount);
    }

    std::unique_ptr<VstTest::PatternWindowBindings> bindings;
    Fabric* fabric = nullptr;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    int cursor = 0;
};

// Two presses on a's bottom line, then Delete of the selected one: each one
// step that keeps the twin's line in step, undone and redone exactly.
TEST_F(CurvePointTool, InsertAndDeleteCurvePointsOnBothHalves)
{
    const size_t before = editor.undoStack.size();
    Click({60, 0.5f});
    ASSERT_EQ(editor.undoStack.size(), before + 1);
    EXPECT_STREQ(LastRecord(), "UnReAddCubicControlPoint");
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 7);
    ASSERT_EQ(a->Lines[0]->controlPoints.size(), 1u);
    Point* first = a->Lines[0]->controlPoints[0];
    ExpectNear(World(a, first), Vector2(60, 0), 0.6f);
    EXPECT_TRUE(first->selected);
    ExpectBoth(0, Line::CUBIC_CURVE, {first}, 1);
    // The twin's point sits where a's does in its own frame.
    ExpectNear(b->Lines[0]->controlPoints[0]->position, first->position);
    // The twin's insertion deselects the document first, yet both new points
    // end up selected.
    EXPECT_TRUE(b->Lines[0]->controlPoints[0]->selected);

    // A second point goes into the curve before the first; only it is
    // selected afterwards.
    Click({20, 0.5f});
    ASSERT_EQ(a->Lines[0]->controlPoints.size(), 2u);
    Point* second = a->Lines[0]->controlPoints[0];
    EXPECT_EQ(a->Lines[0]->controlPoints[1], first);
    EXPECT_TRUE(second->selected);
    EXPECT_FALSE(first->selected);
    ExpectBoth(0, Line::CUBIC_CURVE, {second, first}, 2);

    editor.Undo();
    ExpectBoth(0, Line::CUBIC_CURVE, {first}, 1);
    editor.Undo();
    ExpectBoth(0, Line::STRAIGHT, {}, 0);
    editor.Redo();
    editor.Redo();
    ExpectBoth(0, Line::CUBIC_CURVE, {second, first}, 2);
    EXPECT_TRUE(second->selected);

    const size_t steps = editor.undoStack.size();
    editor.DeleteSelection();
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_STREQ(LastRecord(), "UnReDeleteCubicControlPoint");
    ExpectBoth(0, Line::CUBIC_CURVE, {first}, 1);
    editor.Undo();
    ExpectBoth(0, Line::CUBIC_CURVE, {second, first}, 2);
    // The control points come back unselected.
    EXPECT_FALSE(second->selected);
    editor.Redo();
    ExpectBoth(0, Line::CUBIC_CURVE, {first}, 1);
}

// Delete on a quadratic curve's control point makes both halves' lines
// straight; undo bends them through the same points again.
TEST_F(CurvePointTool, DeleteMakesAQuadraticCurveStraightAndUndoBendsItBack)
{
    std::vector<Point*> controls;
    for (Pattern* p : {a, b}) {
        Line* line = p->Lines[1];
        auto* control = new Point(Vector2(), false, 1);
        control->position = (line->start->position + line->end->position) * 0.5f + Vector2(20, 0);
        line->AdoptControlPoint(control);
        line->ConvertToQuadratic(control);
        p->UpdateGeometry(true);
        controls.push_back(control);
    }
    controls[0]->selected = true;
    const size_t steps = editor.undoStack.size();
    editor.DeleteSelection();
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_STREQ(LastRecord(), "UnReChangeToCurve");
    auto* record = dynamic_cast<UnReChangeToCurve*>(editor.undoStack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, 1);
    EXPECT_EQ(record->points, controls);
    EXPECT_EQ(record->GetUpdateLevel(), 6);
    ExpectBoth(1, Line::STRAIGHT, {}, 0);

    editor.Undo();
    ExpectBoth(1, Line::QUADRATIC_CURVE, {controls[0]}, 1);
    EXPECT_EQ(b->Lines[1]->controlPoints[0], controls[1]);
    EXPECT_GE(a->Lines[1]->samples.size(), 2u);
    editor.Redo();
    ExpectBoth(1, Line::STRAIGHT, {}, 0);
    // Stamping raises, never lowers.
    a->UpdateLevel = 7;
    b->UpdateLevel = 0;
    EXPECT_EQ(record->StampUpdateLevel(), 6);
    EXPECT_EQ(a->UpdateLevel, 7);
    EXPECT_EQ(b->UpdateLevel, 6);
}

// An inner shape's control point is tried on the inner shape's own copy in
// its pattern's preview; the preview holds only selected patterns, so
// looking in the first preview shape found nothing and ended the program.
TEST_F(CurvePointTool, AnInnerShapesControlPointIsDeletedThroughItsOwnCopy)
{
    Unlink();
    auto* inner = new Shape2D;
    inner->InitFromPoints(VstTest::Rectangle(20, 20, 40, 40), std::vector<int>(4, 0), nullptr, true,
                          false, false);
    a->innerShapes.push_back(inner);
    a->ownedInnerShapes.push_back(inner);
    a->ownedInnerShapes.ownsElements = true;
    a->AddChild(inner);
    a->RenumberChildren();
    inner->UpdateGeometry(false);
    Line* line = inner->Lines[0];
    std::vector<Point*> made;
    for (float x : {10.0f, 30.0f}) {
        inner->HoveredLine = line;
        inner->HoveredPosition = (line->start->position * (40 - x) + line->end->position * x) / 40.0f;
        Point* p = nullptr;
        ASSERT_TRUE(inner->AddCurvePointAtHover(p, false));
        made.push_back(p);
    }
    ASSERT_EQ(line->controlPoints.size(), 2u);
    made[1]->selected = true;
    const size_t steps = editor.undoStack.size();
    editor.DeleteSelection();
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_STREQ(LastRecord(), "UnReDeleteCubicControlPoint");
    EXPECT_EQ(ControlPoints(line), std::vector<Point*>{made[0]});
    EXPECT_TRUE(editor.previewPatterns.empty());
    editor.Undo();
    EXPECT_EQ(ControlPoints(line), made);
}

// A closed outline of one curve that would keep fewer than two control
// points goes whole, as the inner-shape deletion's own step.
TEST_F(CurvePointTool, AOneLineLoopLeftWithOneControlPointIsDeletedWhole)
{
    Unlink();
    auto* loop = new Shape2D;
    loop->InitFromPoints({{30, 30}, {50, 30}}, std::vector<int>(2, 0), nullptr, true, false, false);
    ASSERT_EQ(loop->Lines.size(), 2u);
    // One line from the first point round to itself; the owned lists keep
    // what leaves the outline.
    loop->Lines[0]->end = loop->Points[0];
    loop->Lines.elements.pop_back();
    loop->Points.elements.pop_back();
    a->innerShapes.push_back(loop);
    a->ownedInnerShapes.push_back(loop);
    a->ownedInnerShapes.ownsElements = true;
    a->AddChild(loop);
    a->RenumberChildren();
    loop->UpdateGeometry(false);
    Line* line = loop->Lines[0];
    std::vector<Point*> made;
    for (const Vector2& at : {Vector2(60, 30), Vector2(45, 60)}) {
        loop->HoveredLine = line;
        loop->HoveredPosition = at;
        Point* p = nullptr;
        ASSERT_TRUE(loop->AddCurvePointAtHover(p, false));
        made.push_back(p);
    }
    ASSERT_EQ(line->controlPoints.size(), 2u);
    ASSERT_TRUE(loop->Lines.IsClosed());
    made[0]->selected = true;
    const size_t steps = editor.undoStack.size();
    editor.DeleteSelection();
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_STREQ(LastRecord(), "UnReChangePatternAndRelatedToPattern");
    EXPECT_FALSE(a->innerShapes.Contains(loop));
    EXPECT_EQ(line->controlPoints.size(), 2u) << "the shape went whole, its curve untouched";
    editor.Undo();
    EXPECT_TRUE(a->innerShapes.Contains(loop));
}

// The change-to-curve step on both halves: undo makes both lines straight
// and gives back the selection before, redo bends both through the same
// points and selects as after.
TEST_F(CurvePointTool, ChangeToCurveUndoesAndRedoesBothHalvesWithTheirSelections)
{
    std::vector<Shape2D*> shapes{a, b};
    std::vector<Line*> lines{a->Lines[3], b->Lines[3]};
    std::vector<Point*> points;
    for (size_t i = 0; i < 2; ++i) {
        auto* control = new Point((lines[i]->start->position + lines[i]->end->position) * 0.5f, false, 1);
        control->position.x -= 15.0f;
        lines[i]->ConvertToQuadratic(control);
        shapes[i]->UpdateGeometry(true);
        points.push_back(control);
    }
    a->Points[0]->selected = true;
    std::vector<SelectionSnapshot> before, after;
    a->CollectSelectionSnapshots(before);
    editor.DeselectEverything();
    lines[0]->selected = true;
    a->SyncSelectedFlag();
    a->CollectSelectionSnapshots(after);
    editor.AddUndo(new UnReChangeToCurve(&editor, shapes, lines, points, 0, before, after));
    EXPECT_EQ(editor.undoStack.back()->StampUpdateLevel(), 6);

    editor.Undo();
    for (Line* line : lines) {
        EXPECT_EQ(line->type, Line::STRAIGHT);
        EXPECT_TRUE(line->controlPoints.empty());
    }
    EXPECT_TRUE(a->Points[0]->selected);
    EXPECT_FALSE(lines[0]->selected);
    editor.Redo();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[i]->type, Line::QUADRATIC_CURVE);
        EXPECT_EQ(ControlPoints(lines[i]), std::vector<Point*>{points[i]});
        EXPECT_GE(lines[i]->samples.size(), 2u);
    }
    EXPECT_FALSE(a->Points[0]->selected);
    EXPECT_TRUE(lines[0]->selected);
}

// A straight line bent by a new control point (the change-to-curve tool's
// step): the line keeps the point, so dropping the record in either state
// frees nothing the line still draws with (the sanitizer build checks).
TEST_F(CurvePointTool, ControlPointsOutliveTheRecordsThatMovedThem)
{
    for (bool undone : {false, true}) {
        SCOPED_TRACE(undone ? "dropped while undone" : "dropped while applied");
        Line* line = a->Lines[2];
        auto* control = new Point((line->start->position + line->end->position) * 0.5f, false, 1);
        control->position.y += 10.0f;
        line->ConvertToQuadratic(control);
        a->UpdateGeometry(true);
        editor.AddUndo(new UnReChangeToCurve(&editor, {a}, {line}, {control}, 0, {}, {}));
        if (undone) {
            editor.Undo();
            EXPECT_EQ(line->type, Line::STRAIGHT);
            EXPECT_TRUE(line->controlPoints.empty());
        }
        editor.ClearUndoStack();
        if (!undone) {
            // The curve still stands on its point.
            EXPECT_EQ(ControlPoints(line), std::vector<Point*>{control});
            control->position.y += 5.0f;
            a->UpdateGeometry(true);
            EXPECT_GE(line->samples.size(), 2u);
        }
        EXPECT_TRUE(line->ownedControlPoints.Contains(control));
    }
}

// An added point whose step was undone and then dropped by a new step stays
// with its line until the garment goes (the sanitizer build checks).
TEST_F(CurvePointTool, AnUndoneInsertionDroppedByANewStepLeavesThePointToTheLine)
{
    Unlink();
    Click({60, 0.5f});
    ASSERT_EQ(a->Lines[0]->controlPoints.size(), 1u);
    Point* added = a->Lines[0]->controlPoints[0];
    editor.Undo();
    EXPECT_TRUE(a->Lines[0]->controlPoints.empty());
    // A new step above the undone one drops it.
    Click({60, 100.5f});
    EXPECT_STREQ(LastRecord(), "UnReAddCubicControlPoint");
    EXPECT_TRUE(a->Lines[0]->ownedControlPoints.Contains(added));
    EXPECT_EQ(a->Lines[2]->controlPoints.size(), 1u);
}

// Presses that insert nothing: a cubic Bezier line, and within 0.55 mm of a
// line's end.
TEST_F(CurvePointTool, NoCurvePointOnABezierOrAtALinesEnd)
{
    Unlink();
    a->Lines[0]->type = Line::CUBIC_BEZIER;
    const size_t steps = editor.undoStack.size();
    Click({50, 0.5f});
    EXPECT_TRUE(a->Lines[0]->controlPoints.empty());
    a->Lines[0]->type = Line::STRAIGHT;
    // Hovered on the line 0.3 mm from its start: refused.
    a->HoveredLine = a->Lines[0];
    a->HoveredPosition = a->Lines[0]->start->position + Vector2(0.3f, 0.0f);
    Point* made = nullptr;
    // Asked to select, it deselects the document first, even when refused.
    b->Points[1]->selected = true;
    b->SyncSelectedFlag();
    EXPECT_FALSE(a->AddCurvePointAtHover(made, true));
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(a->Lines[0]->type, Line::STRAIGHT);
    EXPECT_FALSE(b->Points[1]->selected);
    for (size_t i = steps; i < editor.undoStack.size(); ++i)
        EXPECT_STRNE(editor.undoStack[i]->ClassName(), "UnReAddCubicControlPoint");
}

} // namespace

namespace {

// The curve tools on a true mirrored pair: b holds a's outline in its own
// frame, mirrored about x = 150 by its matrix.
class MirroredCurveTools : public CurvePointTool {
protected:
    void SetUp() override
    {
        CurvePointTool::SetUp();
        for (size_t i = 0; i < b->Points.size(); ++i)
            b->Points[i]->position = a->Points[i]->position;
        b->matrix = Mirrored(a->matrix, 150.0f);
        b->UpdateAll();
    }
    void Fresh()
    {
        TearDown();
        SetUp();
    }
    // The square from (20, 20) to (60, 60) of a's world as an inner shape of
    // p at the same place of p's frame, its points drawn back by the shift
    // its own matrix adds.
    Shape2D* AddInner(Pattern* p, const Vector2& shift)
    {
        std::vector<Vector2> outline = VstTest::Rectangle(20, 20, 40, 40);
        for (Vector2& v : outline) v = TransformPoint2D(a->GetInverseWorldMatrix(), v) - shift;
        auto* inner = new Shape2D;
        inner->InitFromPoints(outline, std::vector<int>(4, 0), nullptr, true, false, false);
        inner->matrix[6] = shift.x;
        inner->matrix[7] = shift.y;
        p->innerShapes.push_back(inner);
        p->ownedInnerShapes.push_back(inner);
        p->ownedInnerShapes.ownsElements = true;
        p->AddChild(inner);
        p->RenumberChildren();
        inner->UpdateGeometry(false);
        return inner;
    }
    // m followed by the mirror about the vertical line x = axis.
    static Matrix3 Mirrored(const Matrix3& m, float axis)
    {
        Matrix3 out = m;
        out[0] = -m[0];
        out[3] = -m[3];
        out[6] = 2.0f * axis - m[6];
        return out;
    }
    // The line bent through a control point at the world place.
    static void Bend(Shape2D* s, size_t line, const Vector2& at)
    {
        auto* control = new Point(TransformPoint2D(s->GetInverseWorldMatrix(), at), false, 2);
        s->Lines[line]->AdoptControlPoint(control);
        s->Lines[line]->ConvertToQuadratic(control);
        s->UpdateGeometry(true);
    }
    // Every point and control point of the shape, in world space.
    std::vector<Vector2> Places(Shape2D* s) const
    {
        std::vector<Vector2> out;
        if (!s) return out;
        for (const Point* p : s->Points) out.push_back(World(s, p));
        for (const Line* line : s->Lines)
            for (const Point* c : line->controlPoints) out.push_back(World(s, c));
        return out;
    }
    static void ExpectSame(const std::vector<Vector2>& got, const std::vector<Vector2>& want,
                           const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) ExpectNear(got[i], want[i], 1e-3f);
    }
};

} // namespace

// Press, drag and release scripts of the two curve tools on the mirrored
// pair: the steps recorded, where the dragged item and its twin end up, the
// preview copies showing during the drag exactly what the release commits
// (the garment untouched until then), and undo and redo of every step.
TEST_F(MirroredCurveTools, CurveGesturesRecordTheirStepsAndTheTwinFollows)
{
    enum Probe { None, BottomControl, InnerControl, SecondCorner };
    struct Case {
        const char* label;
        int mode;
        int curve;  // both bottom lines' kind; a quadratic one bent through (50, -20)
        bool inner; // both halves hold an inner square
        Vector2 press;
        std::vector<Vector2> moves;
        int keys;
        std::vector<std::string> steps;
        Probe probe;
        Vector2 place, twinPlace; // the probe's world places afterwards
    };
    const std::string bend = "UnReChangeToCurve", move = "UnReTranslation", pick = "UnReSelection";
    const Case cases[] = {
        {"a click bends the line through the place", 10, Line::STRAIGHT, false, {60, 0.5f}, {},
         0, {bend}, BottomControl, {60, 0}, {240, 0}},
        {"a drag then moves the new control point", 10, Line::STRAIGHT, false, {60, 0.5f},
         {{60, -9.5f}, {60, -29.5f}}, 0, {bend, move}, BottomControl, {60, -30}, {240, -30}},
        {"Shift leaves the drag free", 10, Line::STRAIGHT, false, {60, 0.5f}, {{75, -20.5f}},
         ViewKeyShift, {bend, move}, BottomControl, {75, -21}, {225, -21}},
        {"a curved line is only selected, then its point dragged", 10, Line::QUADRATIC_CURVE,
         false, {50, -9.5f}, {{50, -29.5f}}, 0, {pick, move}, BottomControl, {50, -40},
         {250, -40}},
        {"an inner line: the twin's point carried through both frames", 10, Line::STRAIGHT,
         true, {40, 20.5f}, {}, 0, {bend}, InnerControl, {40, 20}, {260, 20}},
        {"a Bezier line is only selected; its drag moves nothing and records nothing", 10,
         Line::CUBIC_BEZIER, false, {50, 0.5f}, {{50, -29.5f}}, 0, {pick}, None, {}, {}},
        {"a band from empty space selects what it catches", 10, Line::STRAIGHT, false,
         {-10, -10}, {{10, 10}}, 0, {pick}, None, {}, {}},
        {"curve point: a dragged corner", 14, Line::STRAIGHT, false, {100.5f, 0.5f},
         {{105, -5}, {110.5f, -10.5f}}, 0, {pick, move}, SecondCorner, {110, -11}, {190, -11}},
        {"curve point: a dragged control point", 14, Line::QUADRATIC_CURVE, false,
         {50, -19.5f}, {{50, -29.5f}}, 0, {pick, move}, BottomControl, {50, -30}, {250, -30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fresh();
        editor.SetToolMode(c.mode);
        if (c.curve == Line::CUBIC_BEZIER) {
            a->Lines[0]->type = b->Lines[0]->type = Line::CUBIC_BEZIER;
        } else if (c.curve == Line::QUADRATIC_CURVE) {
            Bend(a, 0, {50, -20});
            Bend(b, 0, {250, -20});
        }
        Shape2D* innerA = c.inner ? AddInner(a, {}) : nullptr;
        // The twin's square is put in place by its own matrix.
        Shape2D* innerB = c.inner ? AddInner(b, {5, 0}) : nullptr;
        Shape2D* shape = c.inner ? innerA : a;
        Shape2D* twin = c.inner ? innerB : b;
        const std::vector<Vector2> startA = Places(shape), startB = Places(twin);
        const size_t before = editor.undoStack.size();

        Press(c.press, c.keys);
        if (c.mode == 10) {
            EXPECT_EQ(cursor, PatternEditor::CursorCurveModify);
        }
        const std::vector<Vector2> pressedA = Places(shape), pressedB = Places(twin);
        for (const Vector2& m : c.moves) Drag(m, c.keys);
        std::vector<Vector2> previewA, previewB;
        if (!c.moves.empty() && c.probe != None) {
            ExpectSame(Places(shape), pressedA, "the garment waits for the release");
            previewA = Places(editor.PreviewPartOf(shape));
            previewB = Places(editor.PreviewPartOf(twin));
        }
        Release(c.moves.empty() ? c.press : c.moves.back(), c.keys);

        std::vector<std::string> steps;
        for (size_t i = before; i < editor.undoStack.size(); ++i)
            steps.push_back(editor.undoStack[i]->ClassName());
        EXPECT_EQ(steps, c.steps);
        EXPECT_TRUE(editor.previewPatterns.empty());
        if (c.probe == None) {
            ExpectSame(Places(shape), startA, "nothing moved");
            EXPECT_EQ(a->Points[0]->selected, c.curve == Line::STRAIGHT);
            EXPECT_EQ(a->Lines[0]->selected, c.curve != Line::STRAIGHT);
            continue;
        }
        auto probe = [&](Shape2D* s) -> Vector2 {
            if (c.probe == SecondCorner) return World(s, s->Points[1]);
            const Line* line = s->Lines[0];
            EXPECT_EQ(line->type, Line::QUADRATIC_CURVE);
            EXPECT_EQ(line->controlPoints.size(), 1u);
            return line->controlPoints.empty() ? Vector2() : World(s, line->controlPoints[0]);
        };
        ExpectNear(probe(shape), c.place, 1e-3f);
        ExpectNear(probe(twin), c.twinPlace, 1e-3f);
        if (!previewA.empty()) {
            ExpectSame(Places(shape), previewA, "the release commits the preview");
            ExpectSame(Places(twin), previewB, "the twin's release commits its preview");
        }
        const std::vector<Vector2> doneA = Places(shape), doneB = Places(twin);
        for (size_t i = before; i < editor.undoStack.size(); ++i) editor.Undo();
        EXPECT_EQ(shape->Lines[0]->type, c.curve);
        ExpectSame(Places(shape), startA, "undone");
        ExpectSame(Places(twin), startB, "the twin undone");
        for (size_t i = before; i < editor.undoStack.size(); ++i) editor.Redo();
        ExpectSame(Places(shape), doneA, "redone");
        ExpectSame(Places(twin), doneB, "the twin redone");
    }
}

// The bend leaves the line alone selected: the twin's line follows through
// the records, not through a selection of its own.
TEST_F(MirroredCurveTools, ABendSelectsTheLineAloneAndTakesTheSelectionBackOnUndo)
{
    editor.SetToolMode(10);
    a->Points[2]->selected = true;
    a->SyncSelectedFlag();
    Click({60, 0.5f});
    ASSERT_STREQ(LastRecord(), "UnReChangeToCurve");
    auto* record = dynamic_cast<UnReChangeToCurve*>(editor.undoStack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, 0);
    EXPECT_EQ(record->shapes, (std::vector<Shape2D*>{a, b}));
    EXPECT_EQ(record->lines, (std::vector<Line*>{a->Lines[0], b->Lines[0]}));
    EXPECT_TRUE(a->Lines[0]->selected);
    EXPECT_FALSE(a->Points[2]->selected);
    EXPECT_FALSE(b->Lines[0]->selected);
    EXPECT_FALSE(b->HasSelection(false));
    editor.Undo();
    EXPECT_TRUE(a->Points[2]->selected);
    EXPECT_FALSE(a->Lines[0]->selected);
    editor.Redo();
    EXPECT_TRUE(a->Lines[0]->selected);
}

// A bend taken back and dropped by the next step, and a bend dropped while
// applied: the lines keep their points (the sanitizer build checks that
// nothing is freed twice or left behind).
TEST_F(MirroredCurveTools, BendsDroppedInEitherStateLeaveThePointsToTheirLines)
{
    editor.SetToolMode(10);
    Click({60, 0.5f});
    Point* first = a->Lines[0]->controlPoints[0];
    Point* firstTwin = b->Lines[0]->controlPoints[0];
    editor.Undo();
    Click({60, 100.5f});
    ASSERT_STREQ(LastRecord(), "UnReChangeToCurve");
    EXPECT_TRUE(a->Lines[0]->ownedControlPoints.Contains(first));
    EXPECT_TRUE(b->Lines[0]->ownedControlPoints.Contains(firstTwin));
    ASSERT_EQ(a->Lines[2]->controlPoints.size(), 1u);
    editor.ClearUndoStack();
    // The bent top still stands on its point.
    a->Lines[2]->controlPoints[0]->position.y += 10.0f;
    a->UpdateGeometry(true);
    EXPECT_GE(a->Lines[2]->samples.size(), 2u);
}
