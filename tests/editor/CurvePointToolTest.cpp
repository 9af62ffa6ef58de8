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
#include "support/PatternWindowBindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int L = ViewButtonLeft;

std::vector<Vector2> Rect(float x, float y, float w, float h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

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
        for (Pattern* p : editor.patterns) {
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }
    Pattern* GarmentPattern(float x, float y)
    {
        auto* p = new Pattern(Rect(x, y, 100, 100));
        p->SetFabric(fabric);
        p->particleDistance = 10.0f;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        editor.AddChild(p);
        ++p->referenceCount;
        p->UpdateAll();
        return p;
    }
    void Click(const Vector2& at)
    {
        int cursor = 0;
        PatternEditor::SetInputState(L, 0);
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, false, screen);
        editor.MouseRelease(at);
        PatternEditor::SetInputState(0, 0);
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
    inner->InitFromPoints(Rect(20, 20, 40, 40), std::vector<int>(4, 0), nullptr, true, false, false);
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
        ASSERT_TRUE(inner->InsertCurveControlPoint(p, false));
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
        ASSERT_TRUE(loop->InsertCurveControlPoint(p, false));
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
    EXPECT_FALSE(a->InsertCurveControlPoint(made, true));
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(a->Lines[0]->type, Line::STRAIGHT);
    for (size_t i = steps; i < editor.undoStack.size(); ++i)
        EXPECT_STRNE(editor.undoStack[i]->ClassName(), "UnReAddCubicControlPoint");
}

} // namespace
