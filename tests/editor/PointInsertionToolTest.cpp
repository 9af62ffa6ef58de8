// The add-point tool (mode 8) driven through the editor's mouse calls: the
// hover, a click that inserts a point (and its mirror image on the twin) as
// one whole-garment step, the seams that keep their place, the refusals;
// the division marks of the line-length dialog.
#include "core/Geometry2D.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/PatternWindowBindings.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kPointAddMode = 8;

class PointInsertionTool : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        bindings = std::make_unique<VstTest::PatternWindowBindings>();
        // Half a millimetre per view unit: a 4 mm pick radius.
        Zoom(500.0f);
        fabric = NewFabric("PointInsertionFabric");
        a = VstTest::AddRectanglePattern(editor, fabric, 0, 0);
        b = VstTest::AddRectanglePattern(editor, fabric, 200, 0);
        editor.SetToolMode(kPointAddMode);
    }
    void TearDown() override
    {
        PatternEditor::SetInputState(0, 0);
        bindings.reset();
        editor.ResetEditState();
        editor.ClearUndoStack();
        for (SeamLinePair* s : editor.seamLinePairs)
            while (s->referenceCount > 0) s->MinusRefer();
        editor.seamLinePairs.Clear(false);
        VstTest::ReleaseEditorPatterns(editor);
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }
    void Zoom(float halfWidth)
    {
        editor.camera.halfWidth = halfWidth;
        editor.camera.halfHeight = halfWidth;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
    }
    void Click(const Vector2& at)
    {
        PatternEditor::SetInputState(ViewButtonLeft, 0);
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, false, screen);
        editor.MouseRelease(at);
        PatternEditor::SetInputState(0, 0);
    }
    bool Hover(const Vector2& at)
    {
        PatternEditor::SetInputState(0, 0);
        return editor.MouseMove(0, at, Vector2(), false, cursor);
    }
    SeamLinePair* Sew(Line* from, float fromT, Line* to, float toT, Shape2D* other, Line* otherLine)
    {
        auto* made = new SeamLinePair;
        const Vector3 red(1, 0, 0);
        made->firstLine.SetWithColor(a, red, from, to, fromT, toT, true);
        made->secondLine.SetWithColor(other, red, otherLine, otherLine, 0, 1, true);
        gLibrary.seamLinePairs.push_back(made);
        editor.seamLinePairs.push_back(made);
        ++made->referenceCount;
        editor.spareGarment.seamLinePairs.push_back(made);
        return made;
    }
    static Vector2 WorldAt(const Shape2D* s, const Line* line, float t)
    {
        return TransformPoint2D(s->GetWorldMatrix(), line->GetPointAt(t));
    }
    std::vector<Vector2> WorldPoints(const Shape2D* s) const
    {
        std::vector<Vector2> out;
        for (const Point* p : s->Points) out.push_back(TransformPoint2D(s->GetWorldMatrix(), p->position));
        return out;
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (const VstTest::ShownMessage& m : messages.Shown()) out.push_back(m.text.toStdString());
        return out;
    }

    std::unique_ptr<VstTest::PatternWindowBindings> bindings;
    VstTest::ScriptedMessages messages;
    Fabric* fabric = nullptr;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    int cursor = 0;
};

void ExpectAt(const Vector2& got, const Vector2& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

} // namespace

// A click mid-line puts one point there as one step; undo takes it away and
// gives the line back, redo puts it again.
TEST_F(PointInsertionTool, AClickMidLineInsertsOnePointAsOneStep)
{
    Line* bottom = a->Lines[0];
    const std::vector<Vector2> before = WorldPoints(a);
    const size_t steps = editor.undoStack.size();
    Click({60, 0.3f});
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReChangePatternAndRelatedToPattern");
    ASSERT_EQ(a->Points.size(), 5u);
    ASSERT_EQ(a->Lines.size(), 5u);
    ExpectAt(WorldPoints(a)[1], Vector2(60, 0), 0.05f);
    EXPECT_EQ(a->Lines[0]->end, a->Points[1]);
    EXPECT_EQ(a->Lines[1]->start, a->Points[1]);
    EXPECT_TRUE(a->PendingInsertPositions.empty());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(b->Points.size(), 4u);

    editor.Undo();
    EXPECT_EQ(a->Lines.size(), 4u);
    EXPECT_EQ(a->Lines[0], bottom);
    EXPECT_EQ(WorldPoints(a), before);
    editor.Redo();
    ASSERT_EQ(a->Points.size(), 5u);
    ExpectAt(WorldPoints(a)[1], Vector2(60, 0), 0.05f);
    // Dropped while redone, the step leaves the new point and lines to the
    // pattern (the sanitizers watch).
    editor.ClearUndoStack();
    ExpectAt(WorldPoints(a)[1], Vector2(60, 0), 0.05f);
    EXPECT_EQ(a->Lines[1]->start, a->Points[1]);
}

// On a mirrored pair the twin's same line gets its point in the same step.
TEST_F(PointInsertionTool, TheTwinGetsItsPointInTheSameStep)
{
    a->LinkTwin(b);
    const size_t steps = editor.undoStack.size();
    Click({60, 0.3f});
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    ASSERT_EQ(a->Points.size(), 5u);
    ASSERT_EQ(b->Points.size(), 5u);
    ExpectAt(b->Points[1]->position, a->Points[1]->position);
    EXPECT_TRUE(b->PendingInsertPositions.empty());
    editor.Undo();
    EXPECT_EQ(a->Points.size(), 4u);
    EXPECT_EQ(b->Points.size(), 4u);
    EXPECT_EQ(b->Lines.size(), 4u);
}

// A seam from the bottom line round the corner into the right one, and
// one that ends inside the bottom line: their ends stay where they were in
// the world after the insertion and after undo.
TEST_F(PointInsertionTool, SeamsOnTheSplitLineKeepTheirPlace)
{
    Line* bottom = a->Lines[0];
    SeamLinePair* across = Sew(bottom, 0.8f, a->Lines[1], 0.5f, b, b->Lines[3]);
    SeamLinePair* inside = Sew(bottom, 0.1f, bottom, 0.4f, b, b->Lines[1]);
    struct End {
        ParametricLine* line;
        Vector2 start, end;
    };
    std::vector<End> ends;
    for (SeamLinePair* p : {across, inside}) {
        ParametricLine& s = p->firstLine;
        ends.push_back({&s, WorldAt(a, s.StartLine, s.StartT), WorldAt(a, s.EndLine, s.EndT)});
    }
    auto expectInPlace = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const End& e : ends) {
            ExpectAt(WorldAt(a, e.line->StartLine, e.line->StartT), e.start, 0.01f);
            ExpectAt(WorldAt(a, e.line->EndLine, e.line->EndT), e.end, 0.01f);
        }
    };
    Click({60, 0.3f});
    ASSERT_EQ(a->Lines.size(), 5u);
    expectInPlace("inserted");
    EXPECT_EQ(across->firstLine.StartLine, a->Lines[1]); // on the second piece
    EXPECT_EQ(inside->firstLine.EndLine, a->Lines[0]);
    editor.Undo();
    expectInPlace("undone");
    EXPECT_EQ(across->firstLine.StartLine, bottom);
    EXPECT_FLOAT_EQ(across->firstLine.StartT, 0.8f);
    EXPECT_EQ(inside->firstLine.StartLine, bottom);
    editor.Redo();
    expectInPlace("redone");
}

// Clicks that add nothing: next to a line's end (the tool says why), on a
// cubic Bezier, and one the pattern check refuses (its own message, then
// the tool's); the garment and the undo stack stay as they were.
TEST_F(PointInsertionTool, RefusedClicksChangeNothing)
{
    const char* tooShort = "A too short line can be generated.";
    const size_t steps = editor.undoStack.size();
    // Zoomed in so that the corner's point is out of the pick's reach.
    Zoom(62.5f);
    Click({0.5f, -0.45f});
    EXPECT_EQ(a->Points.size(), 4u);
    EXPECT_EQ(Shown(), std::vector<std::string>{tooShort});
    // The hover forgets such a place and marks a line elsewhere.
    EXPECT_TRUE(Hover({0.5f, -0.45f}));
    EXPECT_FALSE(a->Lines[0]->marked);
    EXPECT_TRUE(Hover({50, -0.3f}));
    EXPECT_TRUE(a->Lines[0]->marked);
    Zoom(500.0f);

    a->Lines[0]->type = Line::CUBIC_BEZIER;
    Click({50, 0.3f});
    EXPECT_EQ(a->Points.size(), 4u);
    a->Lines[0]->type = Line::STRAIGHT;

    // A hole across the outline: every trial fails the check.
    std::vector<Vector2> outline{{-10, 40}, {20, 40}, {20, 60}, {-10, 60}};
    for (Vector2& v : outline) v = TransformPoint2D(a->GetInverseWorldMatrix(), v);
    auto* hole = new Shape2D;
    hole->InitFromPoints(outline, std::vector<int>(4, 0), nullptr, true, false, false);
    hole->IsHole = true;
    a->innerShapes.push_back(hole);
    a->ownedInnerShapes.push_back(hole);
    a->ownedInnerShapes.ownsElements = true;
    a->AddChild(hole);
    a->RenumberChildren();
    hole->UpdateGeometry(false);
    const size_t shown = Shown().size();
    Click({60, 0.3f});
    EXPECT_EQ(a->Points.size(), 4u);
    EXPECT_EQ(a->Lines.size(), 4u);
    ASSERT_EQ(Shown().size(), shown + 2);
    EXPECT_EQ(Shown()[shown], "Boundary lines and/or holes are intersecting.");
    EXPECT_EQ(Shown()[shown + 1], tooShort);
    EXPECT_EQ(editor.undoStack.size(), steps);
}

// The dialog's marks on a 100 mm line, as world x along it.
TEST_F(PointInsertionTool, DivisionMarks)
{
    editor.pickedShape = a;
    a->HoveredLine = a->Lines[0];
    auto marks = [&]() {
        std::vector<float> out;
        for (const Vector2& p : a->PendingInsertPositions)
            out.push_back(TransformPoint2D(a->GetWorldMatrix(), p).x);
        return out;
    };
    struct Case {
        const char* name;
        bool (*mark)(PatternEditor&);
        std::vector<float> want;
        float parameter;
    };
    const Case cases[] = {
        {"three equal parts", [](PatternEditor& e) { return e.MarkEqualDivisions(3); }, {33.333f, 66.667f}, 1 / 3.0f},
        {"every 30 mm", [](PatternEditor& e) { return e.MarkDivisionsByLength(0.3f, false); }, {30, 60, 90}, 0.3f},
        {"every 30 mm from the end", [](PatternEditor& e) { return e.MarkDivisionsByLength(0.3f, true); },
         {10, 40, 70}, 0.3f},
        {"every 25 mm", [](PatternEditor& e) { return e.MarkDivisionsByLength(0.25f, false); }, {25, 50, 75},
         0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.mark(editor));
        const std::vector<float> got = marks();
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-3f) << i;
        EXPECT_NEAR(a->HoveredParameter, c.parameter, 1e-6f);
    }
    // Refused steps keep the marks; a refused parameter has cleared them.
    const std::vector<float> kept = marks();
    EXPECT_FALSE(editor.MarkDivisionsByLength(0.004f, false));
    EXPECT_FALSE(editor.MarkDivisionsByLength(0.0f, false));
    EXPECT_FALSE(editor.MarkEqualDivisions(1));
    EXPECT_FALSE(editor.MarkEqualDivisions(400));
    EXPECT_EQ(marks(), kept);
    EXPECT_FALSE(editor.SetInsertPointParameter(0.003f));
    EXPECT_TRUE(marks().empty());
    ASSERT_TRUE(editor.SetInsertPointParameter(0.25f));
    EXPECT_NEAR(TransformPoint2D(a->GetWorldMatrix(), a->HoveredPosition).x, 25.0f, 1e-3f);

    // The marks are where the insertion puts its points.
    ASSERT_TRUE(editor.MarkEqualDivisions(4));
    ASSERT_TRUE(editor.InsertPointOnHoveredLine(a));
    ASSERT_EQ(a->Points.size(), 7u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(WorldPoints(a)[i + 1].x, 25.0f * float(i + 1), 1e-3f);
    editor.Undo();
    EXPECT_EQ(a->Points.size(), 4u);
}
