// Tracing a pattern or inner shapes from selected lines: a closed loop makes
// a pattern (or an inner shape of the pattern holding it), open chains make
// internal lines, and what cannot be made says so and changes nothing.
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

class TraceShape : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        fabric = NewFabric("TraceFabric");
    }
    void TearDown() override
    {
        editor.ResetEditState();
        editor.ClearPreviewCopies();
        editor.ClearUndoStack();
        VstTest::ReleaseEditorPatterns(editor);
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
        for (const VstTest::FailedCheck& failure : recorder.Failures())
            ADD_FAILURE() << failure.file << ":" << failure.line;
    }
    Pattern* GarmentPattern(float x, float y, float w = 100, float h = 100)
    {
        return VstTest::AddRectanglePattern(editor, fabric, x, y, w, h);
    }
    // An internal line (open) or inner shape through points of the
    // pattern's frame (the patterns here are centred on the origin), every line of it selected along with those selected
    // before (adding one selects it alone).
    Shape2D* SelectedInner(Pattern* pattern, const std::vector<Vector2>& points, bool closed,
                           const std::vector<int>& kinds = {})
    {
        auto* shape = new Shape2D(points, kinds.empty() ? std::vector<int>(points.size(), 0) : kinds, nullptr,
                                  closed, false);
        editor.AddInnerShapeWithUndo(pattern, shape);
        selection.push_back(shape);
        for (Shape2D* s : selection) {
            s->Deselect();
            s->Element::Select();
            for (Line* line : s->Lines) line->selected = true;
        }
        return shape;
    }
    void ClearSelection()
    {
        editor.DeselectEverything();
        selection.clear();
    }
    std::vector<Shape2D*> selection;
    std::vector<Vector2> WorldOutline(Shape2D* shape)
    {
        std::vector<Vector2> out;
        for (Point* p : shape->Points) out.push_back(TransformPoint2D(shape->GetWorldMatrix(), p->position));
        return out;
    }
    // Every expected corner is one of the outline's points.
    void ExpectCorners(Shape2D* shape, const std::vector<Vector2>& corners)
    {
        const std::vector<Vector2> outline = WorldOutline(shape);
        ASSERT_EQ(outline.size(), corners.size());
        for (const Vector2& c : corners) {
            bool seen = false;
            for (const Vector2& p : outline) seen = seen || (p - c).Length() < 1e-3f;
            EXPECT_TRUE(seen) << c.x << ", " << c.y;
        }
    }

    Fabric* fabric = nullptr;
    VstTest::AssertRecorder recorder;
    VstTest::ScriptedMessages messages;
};

} // namespace

// A pattern's four outline lines traced as a pattern: a new pattern on the
// same square, four segment points, one undo step.
TEST_F(TraceShape, SelectedSquareTracesAPattern)
{
    Pattern* square = GarmentPattern(0, 0);
    editor.ClearUndoStack();
    square->Element::Select();
    for (Line* line : square->Lines) line->selected = true;

    editor.CreateTraceShape(true);
    ASSERT_EQ(editor.patterns.size(), 2u);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    Pattern* traced = editor.patterns[1];
    ExpectCorners(traced, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    for (Point* p : traced->Points) EXPECT_EQ(p->kind, 0);
    EXPECT_TRUE(editor.previewPatterns.empty()) << "the cut preview copies are gone";
    ExpectCorners(square, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});

    editor.Undo();
    EXPECT_EQ(editor.patterns.size(), 1u);
}

// Four internal lines overshooting the corners by 10 mm: cut at the corners,
// the stubs left out, the same square traced.
TEST_F(TraceShape, OvershootingLinesTraceTheSquareWithoutStubs)
{
    Pattern* p = GarmentPattern(-150, -150, 300, 300);
    SelectedInner(p, {{-10, 0}, {110, 0}}, false);
    SelectedInner(p, {{100, -10}, {100, 110}}, false);
    SelectedInner(p, {{110, 100}, {-10, 100}}, false);
    SelectedInner(p, {{0, 110}, {0, -10}}, false);
    const size_t steps = editor.undoStack.size();

    editor.CreateTraceShape(true);
    ASSERT_EQ(editor.patterns.size(), 2u);
    EXPECT_EQ(editor.undoStack.size(), steps + 1);
    ExpectCorners(editor.patterns[1], {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    EXPECT_EQ(p->innerShapes.size(), 4u) << "the garment's own lines are not cut";
    EXPECT_EQ(p->innerShapes[0]->Lines.size(), 1u);
}

// Two overlapping rectangles: the search goes straight on at every
// crossing, so the rectangle of the first piece comes out whole.
TEST_F(TraceShape, OverlappingRectanglesGiveTheFirstPiecesRectangle)
{
    Pattern* p = GarmentPattern(-150, -150, 300, 300);
    SelectedInner(p, {{0, 0}, {100, 0}, {100, 60}, {0, 60}}, true);
    SelectedInner(p, {{50, 30}, {150, 30}, {150, 90}, {50, 90}}, true);

    editor.CreateTraceShape(true);
    ASSERT_EQ(editor.patterns.size(), 2u);
    ExpectCorners(editor.patterns[1], {{0, 0}, {100, 0}, {100, 30}, {100, 60}, {50, 60}, {0, 60}});
}

// Inner shapes: an open "U" becomes one internal line of four points in its
// pattern; a closed loop outside every pattern cannot become one.
TEST_F(TraceShape, InnerShapesFromChainsAndLoops)
{
    Pattern* p = GarmentPattern(-100, -100, 200, 200);
    Shape2D* u = SelectedInner(p, {{20, 100}, {20, 20}, {80, 20}, {80, 100}}, false);
    ASSERT_EQ(p->innerShapes.size(), 1u);
    const size_t steps = editor.undoStack.size();

    editor.CreateTraceShape(false);
    ASSERT_EQ(p->innerShapes.size(), 2u);
    EXPECT_EQ(editor.undoStack.size(), steps + 1);
    Shape2D* line = p->innerShapes[1];
    EXPECT_FALSE(line->Lines.IsClosed());
    ExpectCorners(line, WorldOutline(u));
    editor.Undo();
    EXPECT_EQ(p->innerShapes.size(), 1u);

    // A square lying beside the pattern, held by it as an inner shape.
    ClearSelection();
    SelectedInner(p, {{400, 0}, {450, 0}, {450, 50}, {400, 50}}, true);
    const size_t before = editor.undoStack.size();
    const size_t shown = messages.Shown().size();
    editor.CreateTraceShape(false);
    ASSERT_EQ(messages.Shown().size(), shown + 1);
    EXPECT_EQ(messages.Shown().back().text, "Cannot create internal shape.");
    EXPECT_EQ(editor.undoStack.size(), before);
    EXPECT_EQ(p->innerShapes.size(), 2u);
}

// Nothing usable selected, as a pattern: the message, no step, no pattern.
TEST_F(TraceShape, OpenLinesMakeNoPattern)
{
    Pattern* p = GarmentPattern(-100, -100, 200, 200);
    for (bool withLines : {false, true}) {
        SCOPED_TRACE(withLines);
        ClearSelection();
        if (withLines) SelectedInner(p, {{20, 100}, {20, 20}, {80, 20}}, false);
        const size_t steps = editor.undoStack.size();
        const size_t shown = messages.Shown().size();
        editor.CreateTraceShape(true);
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text, "Can't make the pattern with open lines.");
        EXPECT_EQ(editor.undoStack.size(), steps);
        EXPECT_EQ(editor.patterns.size(), 1u);
    }
}

// A curve keeps its curve points: its control points come into the new
// outline as curve points, in the direction of travel.
TEST_F(TraceShape, TracedCurveKeepsItsCurvePoints)
{
    Pattern* p = GarmentPattern(-150, -150, 300, 300);
    // A closed shape: straight base, a curve back over the top.
    SelectedInner(p, {{0, 0}, {100, 0}, {80, 60}, {20, 60}}, true, {0, 0, 2, 2});
    editor.CreateTraceShape(true);
    ASSERT_EQ(editor.patterns.size(), 2u);
    Pattern* traced = editor.patterns[1];
    ExpectCorners(traced, {{0, 0}, {100, 0}});
    const Line* curve = nullptr;
    for (const Line* line : traced->Lines)
        if (line && !line->controlPoints.empty()) curve = line;
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->controlPoints.size(), 2u);
    // In the direction of travel from (100, 0) back to (0, 0).
    const Vector2 first = TransformPoint2D(traced->GetWorldMatrix(), curve->controlPoints[0]->position);
    const Vector2 second = TransformPoint2D(traced->GetWorldMatrix(), curve->controlPoints[1]->position);
    const bool forward = (TransformPoint2D(traced->GetWorldMatrix(), curve->start->position) - Vector2(100, 0)).Length() < 1e-3f;
    EXPECT_NEAR(first.x, forward ? 80.0f : 20.0f, 1e-3f);
    EXPECT_NEAR(second.x, forward ? 20.0f : 80.0f, 1e-3f);
    EXPECT_NEAR(first.y, 60.0f, 1e-3f);
    EXPECT_NE(curve->controlPoints[0]->kind, 0);
    EXPECT_NE(curve->type, int(Line::STRAIGHT));
}

// Two open chains on two patterns: both become internal lines of the first
// pattern of the garment that one of them lies on.
TEST_F(TraceShape, ChainsOnTwoPatternsGoToTheFirst)
{
    Pattern* first = GarmentPattern(-100, -100, 200, 200);
    Pattern* second = GarmentPattern(300, -100, 200, 200);
    SelectedInner(second, {{-50, 0}, {50, 0}}, false); // the second pattern's frame
    SelectedInner(first, {{-50, 50}, {50, 50}}, false);
    const size_t steps = editor.undoStack.size();

    editor.CreateTraceShape(false);
    EXPECT_EQ(editor.undoStack.size(), steps + 1);
    ASSERT_EQ(first->innerShapes.size(), 3u);
    EXPECT_EQ(second->innerShapes.size(), 1u);
    // The second pattern's chain keeps its place in the window.
    bool seen = false;
    for (size_t i = 1; i < 3; ++i) {
        const std::vector<Vector2> outline = WorldOutline(first->innerShapes[i]);
        ASSERT_EQ(outline.size(), 2u);
        seen = seen || (outline[0] - Vector2(350, 0)).Length() < 1e-3f || (outline[1] - Vector2(350, 0)).Length() < 1e-3f;
    }
    EXPECT_TRUE(seen);
}
