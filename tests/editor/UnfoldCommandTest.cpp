// The unfold command: a half pattern unfolded on a straight line with its
// inner shapes and its mirror twin as one whole-garment step, seams on the
// fold dropped and given back by undo, and the refusals that change nothing.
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

#include <string>
#include <vector>

using namespace Sartorine;

namespace {

class UnfoldCommand : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        fabric = NewFabric("UnfoldFabric");
        a = VstTest::AddRectanglePattern(editor, fabric, 0, 0);
        b = VstTest::AddRectanglePattern(editor, fabric, 300, 0);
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
    SeamLinePair* Sew(Shape2D* s, size_t ls, Shape2D* t, size_t lt)
    {
        auto* made = new SeamLinePair;
        const Vector3 red(1, 0, 0);
        made->firstLine.SetWithColor(s, red, s->Lines[ls], s->Lines[ls], 0, 1, true);
        made->secondLine.SetWithColor(t, red, t->Lines[lt], t->Lines[lt], 0, 1, true);
        gLibrary.seamLinePairs.push_back(made);
        editor.seamLinePairs.push_back(made);
        ++made->referenceCount;
        editor.spareGarment.seamLinePairs.push_back(made);
        return made;
    }
    Shape2D* AddInner(Pattern* p, std::vector<Vector2> outline, bool closed = true)
    {
        for (Vector2& v : outline) v = TransformPoint2D(p->GetInverseWorldMatrix(), v);
        auto* inner = new Shape2D;
        inner->InitFromPoints(outline, std::vector<int>(outline.size(), 0), nullptr, closed, false, false);
        p->innerShapes.push_back(inner);
        p->ownedInnerShapes.push_back(inner);
        p->ownedInnerShapes.ownsElements = true;
        p->AddChild(inner);
        p->RenumberChildren();
        inner->UpdateGeometry(false);
        return inner;
    }
    static float Width(const Shape2D* s)
    {
        float lo = 1e9f, hi = -1e9f;
        for (const Point* p : s->Points) {
            const float x = TransformPoint2D(s->GetWorldMatrix(), p->position).x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        return hi - lo;
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (const VstTest::ShownMessage& m : messages.Shown()) out.push_back(m.text.toStdString());
        return out;
    }

    VstTest::ScriptedMessages messages;
    Fabric* fabric = nullptr;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
};

} // namespace

// The selected pattern on its hovered right edge: twice as wide, its inner
// shapes doubled, the seam on the fold gone and one on another line kept;
// undo gives back the half with its seam, redo unfolds again.
TEST_F(UnfoldCommand, OneStepUnfoldsThePatternWithItsInnerShapes)
{
    AddInner(a, {{20, 20}, {40, 20}, {40, 40}, {20, 40}});
    AddInner(a, {{60, 60}, {80, 60}, {80, 80}, {60, 80}});
    SeamLinePair* onFold = Sew(a, 1, b, 3);
    SeamLinePair* kept = Sew(a, 2, b, 2);
    Line* fold = a->Lines[1];
    a->Select();
    a->HoveredLine = fold;
    const size_t steps = editor.undoStack.size();
    editor.Unfold(nullptr, nullptr, true);
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 7);
    EXPECT_EQ(a->Points.size(), 6u);
    EXPECT_EQ(a->Lines.size(), 6u);
    EXPECT_FALSE(a->Lines.Contains(fold));
    EXPECT_NEAR(Width(a), 200.0f, 1e-3f);
    EXPECT_EQ(a->innerShapes.size(), 4u);
    EXPECT_FALSE(editor.seamLinePairs.Contains(onFold));
    EXPECT_TRUE(editor.seamLinePairs.Contains(kept));
    EXPECT_TRUE(Shown().empty());

    editor.Undo();
    EXPECT_EQ(a->Points.size(), 4u);
    EXPECT_EQ(a->Lines[1], fold);
    EXPECT_NEAR(Width(a), 100.0f, 1e-3f);
    EXPECT_EQ(a->innerShapes.size(), 2u);
    EXPECT_TRUE(editor.seamLinePairs.Contains(onFold));
    EXPECT_EQ(onFold->firstLine.StartLine, fold);
    editor.Redo();
    EXPECT_EQ(a->Points.size(), 6u);
    EXPECT_EQ(a->innerShapes.size(), 4u);
    EXPECT_FALSE(editor.seamLinePairs.Contains(onFold));
}

// A mirror twin unfolds on its line of the same index in the same step.
TEST_F(UnfoldCommand, TheTwinUnfoldsInTheSameStep)
{
    a->LinkTwin(b);
    const size_t steps = editor.undoStack.size();
    editor.Unfold(a, a->Lines[1], true);
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_EQ(a->Points.size(), 6u);
    EXPECT_EQ(b->Points.size(), 6u);
    EXPECT_NEAR(Width(b), 200.0f, 1e-3f);
    editor.Undo();
    EXPECT_EQ(a->Points.size(), 4u);
    EXPECT_EQ(b->Points.size(), 4u);
}

// Notches after an unfold and its undo: one in the middle of the bottom
// line gets its image on the new half; one where the fold line starts lies
// on the axis and is not doubled. Undo leaves the bottom line exactly its
// two, though the outline had six lines in place of four; redo the three.
TEST_F(UnfoldCommand, UndoGivesBackTheNotchesOfAChangedOutline)
{
    Line* bottom = a->Lines[0];
    bottom->attachedParameters.push_back({bottom, 1.0f});
    bottom->attachedParameters.push_back({bottom, 0.5f});
    auto count = [&] {
        size_t n = 0;
        for (const Line* l : a->Lines) n += l->attachedParameters.size();
        return n;
    };
    editor.Unfold(a, a->Lines[1], true);
    ASSERT_EQ(a->Lines.size(), 6u);
    EXPECT_EQ(count(), 3u);
    ASSERT_EQ(a->Lines[1]->attachedParameters.size(), 1u);
    EXPECT_NEAR(a->Lines[1]->attachedParameters[0].parameter, 0.5f, 1e-4f);
    editor.Undo();
    ASSERT_EQ(a->Lines.size(), 4u);
    ASSERT_EQ(bottom->attachedParameters.size(), 2u);
    EXPECT_FLOAT_EQ(bottom->attachedParameters[0].parameter, 1.0f);
    EXPECT_FLOAT_EQ(bottom->attachedParameters[1].parameter, 0.5f);
    EXPECT_EQ(count(), 2u);
    editor.Redo();
    EXPECT_EQ(count(), 3u);
    editor.Undo();
    EXPECT_EQ(count(), 2u);
}

// Refusals: a curved fold line, an open inner line; the garment and the
// undo stack stay as they were. The readers' call records nothing and
// leaves the pattern deselected.
TEST_F(UnfoldCommand, RefusalsAndTheReadersCall)
{
    const size_t steps = editor.undoStack.size();
    Line* right = a->Lines[1];
    const Vector2 middle = (right->start->position + right->end->position) * 0.5f;
    auto* control = new Point(middle + Vector2(30, 0), false, 1);
    right->type = Line::QUADRATIC_CURVE;
    right->controlPoints.push_back(control);
    right->AdoptControlPoint(control);
    a->UpdateGeometry(true);
    ASSERT_FALSE(right->IsStraight());
    editor.Unfold(a, right, true);
    EXPECT_EQ(Shown(), std::vector<std::string>{"It is impossible to unfold the shape on the selected line."});
    EXPECT_EQ(a->Points.size(), 4u);

    Shape2D* open = AddInner(b, {{320, 20}, {360, 20}, {360, 60}}, false);
    editor.Unfold(open, open->Lines[0], true);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], "It is impossible to mirror the shape on the selected line.");
    EXPECT_EQ(open->Points.size(), 3u);
    EXPECT_EQ(editor.undoStack.size(), steps);

    b->Select();
    editor.Unfold(b, b->Lines[0], false);
    EXPECT_EQ(b->Points.size(), 6u);
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(editor.undoStack.size(), steps);
}
