// Converting the hovered point of the selected pattern: a corner merges its
// two lines into one curve (on the mirror twin too) as one step, a refused
// twin takes the shape's merge back, and a curve point cuts its line.
#include "core/Geometry2D.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

class PointConversion : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        fabric = NewFabric("ConversionFabric");
        a = VstTest::AddRectanglePattern(editor, fabric, 0, 0);
        b = VstTest::AddRectanglePattern(editor, fabric, 200, 0);
        editor.RenumberChildren();
    }
    void TearDown() override
    {
        editor.ClearUndoStack();
        for (SeamLinePair* s : editor.spareGarment.seamLinePairs)
            while (s->referenceCount > 0) s->MinusRefer();
        editor.seamLinePairs.Clear(false);
        VstTest::ReleaseEditorPatterns(editor);
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }
    SeamLinePair* Sew(size_t from, float fromT, size_t to, float toT)
    {
        auto* made = new SeamLinePair;
        const Vector3 red(1, 0, 0);
        made->firstLine.SetWithColor(a, red, a->Lines[from], a->Lines[to], fromT, toT, true);
        made->secondLine.SetWithColor(b, red, b->Lines[2], b->Lines[2], 0, 1, true);
        gLibrary.seamLinePairs.push_back(made);
        editor.seamLinePairs.push_back(made);
        ++made->referenceCount;
        editor.spareGarment.seamLinePairs.push_back(made);
        return made;
    }
    void Hover(Shape2D* s, size_t point)
    {
        editor.DeselectRecursive();
        s->Select();
        s->HoveredPoint = s->Points[point];
    }
    static Vector2 World(const Shape2D* s, const Vector2& local)
    {
        return TransformPoint2D(s->GetWorldMatrix(), local);
    }

    Fabric* fabric = nullptr;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
};

} // namespace

// The corner (100, 0): its two lines become one curve through it; a seam
// that ended on the second old line ends on the curve; undo and redo
// alternate.
TEST_F(PointConversion, ACornerBecomesOneCurve)
{
    SeamLinePair* seam = Sew(0, 0.2f, 1, 0.5f);
    Line* first = a->Lines[0];
    Line* second = a->Lines[1];
    Hover(a, 1);
    const size_t steps = editor.undoStack.size();
    editor.ToggleCurvePoint();
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReMergeLine");
    ASSERT_EQ(a->Lines.size(), 3u);
    EXPECT_EQ(a->Points.size(), 3u);
    Line* curve = a->Lines[0];
    EXPECT_EQ(curve->type, Line::CUBIC_CURVE);
    ASSERT_EQ(curve->controlPoints.size(), 1u);
    const Vector2 corner = World(a, curve->controlPoints[0]->position);
    EXPECT_NEAR(corner.x, 100.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 0.0f, 1e-3f);
    EXPECT_EQ(seam->firstLine.StartLine, curve);
    EXPECT_EQ(seam->firstLine.EndLine, curve);
    EXPECT_GT(seam->firstLine.EndT, seam->firstLine.StartT);

    for (int round = 0; round < 2; ++round) {
        editor.Undo();
        ASSERT_EQ(a->Lines.size(), 4u);
        EXPECT_EQ(a->Lines[0], first);
        EXPECT_EQ(a->Lines[1], second);
        EXPECT_EQ(seam->firstLine.EndLine, second);
        EXPECT_FLOAT_EQ(seam->firstLine.EndT, 0.5f);
        editor.Redo();
        EXPECT_EQ(a->Lines.size(), 3u);
        EXPECT_EQ(seam->firstLine.EndLine, curve);
    }
}

// On a mirrored pair both corners change in one step; when the twin has no
// point to match, the shape's merge is taken back and nothing is recorded.
TEST_F(PointConversion, TheTwinFollowsOrNothingChanges)
{
    a->LinkTwin(b);
    Hover(a, 1);
    const size_t steps = editor.undoStack.size();
    editor.ToggleCurvePoint();
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_EQ(a->Lines.size(), 3u);
    EXPECT_EQ(b->Lines.size(), 3u);
    editor.Undo();
    EXPECT_EQ(a->Lines.size(), 4u);
    EXPECT_EQ(b->Lines.size(), 4u);
    editor.ClearUndoStack();

    // A twin of three points has no point 3.
    a->twinId = b->twinId = 0;
    auto* triangle = new Pattern(std::vector<Vector2>{{400, 0}, {500, 0}, {500, 100}});
    triangle->SetFabric(fabric);
    triangle->particleDistance = 10.0f;
    VstTest::HoldInGarment(editor, triangle);
    triangle->UpdateAll();
    a->LinkTwin(triangle);
    SeamLinePair* seam = Sew(3, 0.5f, 3, 0.9f);
    const std::vector<Line*> lines(a->Lines.begin(), a->Lines.end());
    const std::vector<Point*> points(a->Points.begin(), a->Points.end());
    Hover(a, 3);
    editor.ToggleCurvePoint();
    EXPECT_TRUE(editor.undoStack.empty());
    EXPECT_EQ(std::vector<Line*>(a->Lines.begin(), a->Lines.end()), lines);
    EXPECT_EQ(std::vector<Point*>(a->Points.begin(), a->Points.end()), points);
    EXPECT_EQ(seam->firstLine.StartLine, lines[3]);
    EXPECT_FLOAT_EQ(seam->firstLine.StartT, 0.5f);
    EXPECT_EQ(triangle->Lines.size(), 3u);
}

// A curve point cuts its line there: a segment point where two lines meet,
// one whole-garment step.
TEST_F(PointConversion, ACurvePointBecomesASegmentPoint)
{
    Line* bottom = a->Lines[0];
    a->HoveredLine = bottom;
    a->HoveredPosition = (bottom->start->position + bottom->end->position) * 0.5f;
    Point* control = nullptr;
    ASSERT_TRUE(a->AddCurvePointAtHover(control, false));
    a->UpdateGeometry(true);
    Hover(a, 0);
    a->HoveredPoint = control;
    a->HoveredLine = nullptr;
    bottom->controlPointPicked = true;
    const size_t steps = editor.undoStack.size();
    editor.ToggleCurvePoint();
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReChangePatternAndRelatedToPattern");
    ASSERT_EQ(a->Points.size(), 5u);
    EXPECT_EQ(a->Points[1]->kind, 0);
    const Vector2 at = World(a, a->Points[1]->position);
    EXPECT_NEAR(at.x, 50.0f, 1e-3f);
    EXPECT_NEAR(at.y, 0.0f, 1e-3f);
    EXPECT_TRUE(a->Lines[0]->controlPoints.empty());
    editor.Undo();
    EXPECT_EQ(a->Points.size(), 4u);
    EXPECT_EQ(a->Lines[0], bottom);
}
