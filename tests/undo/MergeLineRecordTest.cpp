// Merging the two lines at the hovered point: the trial on a copy, the seam
// ends mapped onto the curve, and the record that undoes the merge on a
// shape and its twin in one step.
#include "core/DialogMessageBox.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "support/EditorGarment.h"
#include "support/RecordingFrame.h"
#include "undo/UnReMergeLine.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

// What one call hands out.
struct MergeData {
    std::vector<PointList> points;
    std::vector<LineList> lines;
    std::vector<LineList*> merged;
    std::vector<ParametricLine*> seams;
    std::vector<Line*> oldLines;
    std::vector<float> oldParameters;
    std::vector<bool> starts;
    bool Run(Shape2D& shape, SeamLinePairList& pairs)
    {
        return shape.MergeLinesAtHoveredPoint(pairs, points, lines, merged, seams, oldLines, oldParameters,
                                              starts);
    }
};

// Pattern a (100 mm square) with its twin b, hovered at their second
// corner (100, 0); a seam on a from line 0 at 0.5 to line 1 at 0.5, and one
// from line 0 at 0 to line 1 at 1, both sewn to b's line 2.
class MergeLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = &garment.AddPattern({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        b = &garment.AddPattern({{200, 0}, {300, 0}, {300, 100}, {200, 100}});
        a->LinkTwin(b);
        a->HoveredPoint = a->Points[1];
        b->HoveredPoint = b->Points[1];
        middle = garment.Sew(*a, 0, 0.5f, 1, 0.5f, true, *b, 2, 0.0f, 2, 1.0f, true);
        ends = garment.Sew(*a, 0, 0.0f, 1, 1.0f, true, *b, 2, 0.0f, 2, 1.0f, true);
        for (SeamLinePair* p : garment.pairs) pairs.push_back(p);
        kept = DialogMessageBox::SetPresenter([this](DialogMessageBox& box) {
            ++messages;
            box.done(0);
        });
    }
    void TearDown() override
    {
        DialogMessageBox::SetPresenter(kept);
        pairs.Clear(false);
    }

    VstTest::EditorGarment garment;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    SeamLinePair* middle = nullptr;
    SeamLinePair* ends = nullptr;
    SeamLinePairList pairs;
    DialogMessageBox::Presenter kept;
    int messages = 0;
};

} // namespace

TEST_F(MergeLines, SeamEndsMapOntoTheCurve)
{
    Line* first = a->Lines[0];
    Line* second = a->Lines[1];
    MergeData data;
    ASSERT_TRUE(data.Run(*a, pairs));
    ASSERT_EQ(a->Lines.size(), 3u);
    ASSERT_EQ(data.merged.size(), 1u);
    Line* curve = (*data.merged[0])[0];
    EXPECT_EQ(a->Lines[0], curve);
    EXPECT_EQ(curve->type, Line::CUBIC_CURVE);
    EXPECT_EQ(a->Points.size(), 3u);
    Vector2 nearest;
    float m = 0;
    curve->FindNearestPoint(Vector2(100, 0), nearest, m);
    ASSERT_GT(m, 0.2f);
    ASSERT_LT(m, 0.8f);
    const SeamLine& s = middle->firstLine;
    EXPECT_EQ(s.StartLine, curve);
    EXPECT_NEAR(s.StartT, 0.5f * m, 1e-6f);
    EXPECT_EQ(s.EndLine, curve);
    EXPECT_NEAR(s.EndT, m + 0.5f * (1 - m), 1e-6f);
    EXPECT_EQ(ends->firstLine.StartT, 0.0f);
    EXPECT_EQ(ends->firstLine.EndT, 1.0f);
    // Four moved ends, each with its old line and parameter.
    ASSERT_EQ(data.seams.size(), 4u);
    EXPECT_EQ(data.oldLines, (std::vector<Line*>{first, second, first, second}));
    EXPECT_EQ(data.oldParameters, (std::vector<float>{0.5f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(data.starts, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(messages, 0);

    UnReMergeLine record(&garment.editor, {a}, data.points, data.lines, data.merged, {data.seams},
                         {data.oldLines}, {data.oldParameters}, {data.starts}, {}, {});
    record.Undo(&garment.editor);
    EXPECT_EQ(a->Lines.size(), 4u);
    EXPECT_EQ(a->Lines[0], first);
    EXPECT_EQ(s.StartLine, first);
    EXPECT_EQ(s.StartT, 0.5f);
    EXPECT_EQ(s.EndLine, second);
    record.Redo(&garment.editor);
    EXPECT_EQ(a->Lines[0], curve);
    EXPECT_NEAR(s.EndT, m + 0.5f * (1 - m), 1e-6f);
    // Dropped while applied, as when the garment is cleared with the stack:
    // the outline lets go first, the curve goes with the record, once (the
    // sanitizers watch).
    a->Lines.elements.clear();
    a->HoveredLine = nullptr;
}

TEST_F(MergeLines, ATwinMergeIsOneStepAndADroppedUndoneRecordDeletesItsCurves)
{
    MergeData data;
    ASSERT_TRUE(data.Run(*a, pairs));
    const size_t aSeams = data.seams.size();
    ASSERT_TRUE(data.Run(*b, pairs));
    ASSERT_EQ(data.merged.size(), 2u);
    std::vector<std::vector<ParametricLine*>> seams{
        {data.seams.begin(), data.seams.begin() + long(aSeams)}, {data.seams.begin() + long(aSeams), data.seams.end()}};
    std::vector<std::vector<Line*>> lines{{data.oldLines.begin(), data.oldLines.begin() + long(aSeams)},
                                          {data.oldLines.begin() + long(aSeams), data.oldLines.end()}};
    std::vector<std::vector<float>> params{
        {data.oldParameters.begin(), data.oldParameters.begin() + long(aSeams)},
        {data.oldParameters.begin() + long(aSeams), data.oldParameters.end()}};
    std::vector<std::vector<bool>> starts{{data.starts.begin(), data.starts.begin() + long(aSeams)},
                                          {data.starts.begin() + long(aSeams), data.starts.end()}};
    garment.editor.AddUndo(new UnReMergeLine(&garment.editor, {a, b}, data.points, data.lines, data.merged,
                                             seams, lines, params, starts, {}, {}));
    garment.editor.undoStack.back()->Undo(&garment.editor);
    EXPECT_EQ(a->Lines.size(), 4u);
    EXPECT_EQ(b->Lines.size(), 4u);
    EXPECT_EQ(a->Points.size(), 4u);
    EXPECT_EQ(b->Points.size(), 4u);
    EXPECT_EQ(middle->firstLine.StartLine, a->Lines[0]);
    // Dropped undone (a new edit would do it): the curves go, the old
    // outline stays.
    garment.editor.ClearUndoStack();
    EXPECT_EQ(a->Lines.size(), 4u);
}

TEST_F(MergeLines, RefusalsChangeNothing)
{
    // A hole outside the pattern: the merged copy fails the check.
    Shape2D& hole = garment.AddInner(*a, {{500, 500}, {510, 500}, {510, 510}}, {}, true, true);
    (void)hole;
    const std::vector<Line*> before(a->Lines.begin(), a->Lines.end());
    MergeData data;
    EXPECT_FALSE(data.Run(*a, pairs));
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(std::vector<Line*>(a->Lines.begin(), a->Lines.end()), before);
    EXPECT_EQ(middle->firstLine.StartLine, before[0]);
    EXPECT_TRUE(data.merged.empty());
    EXPECT_TRUE(data.points.empty());

    // No hovered point: no merge and no undo data.
    b->HoveredPoint = nullptr;
    EXPECT_FALSE(data.Run(*b, pairs));
    EXPECT_TRUE(data.merged.empty());
    EXPECT_TRUE(data.lines.empty());
    EXPECT_EQ(b->Lines.size(), 4u);
}

// Undo and redo make the element selected before and after the merge
// current on the page, and show nothing with no selection to restore.
TEST_F(MergeLines, UndoAndRedoShowTheSelectionTheyRestore)
{
    struct PageFrame : VstTest::RecordingFrame {
        void ShowElementProperties(Element* element) override { shown.push_back(element); }
        std::vector<Element*> shown;
    } frame;
    garment.editor.mainFrame = &frame;
    MergeData data;
    ASSERT_TRUE(data.Run(*a, pairs));
    std::vector<SelectionSnapshot> before{SelectionSnapshot(a)}, after;
    garment.editor.AddUndo(new UnReMergeLine(&garment.editor, {a}, data.points, data.lines, data.merged,
                                             {data.seams}, {data.oldLines}, {data.oldParameters},
                                             {data.starts}, std::move(before), std::move(after)));
    garment.editor.Undo();
    ASSERT_FALSE(frame.shown.empty()) << "undo showed nothing";
    EXPECT_EQ(frame.shown.back(), a);
    frame.shown.clear();
    garment.editor.Redo();
    ASSERT_FALSE(frame.shown.empty()) << "redo showed nothing";
    EXPECT_EQ(frame.shown.back(), nullptr);
    garment.editor.mainFrame = nullptr;
}
