// Line-property edits as undo steps: length and ratio through their own
// record, elastic and strength through the generic parameter record over the
// vector getters and setters; each edit one step on a pattern, its twin and
// an inner shape, undone and redone exactly.
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "support/EditorGarment.h"
#include "undo/UnReSetLineRatio.h"
#include "undo/UnReSetParameter.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// Pattern a (100 x 300 mm) with its twin b, lines 0 and 1 selected on a
// only, and on each an inner line of two pieces (10 and 20 mm), both
// selected on a's only: the twins' lines of the same index count as
// selected.
class LinePropertyRecordsHooks : public ::testing::Test {
public:
    void SetUp() override
    {
        a = &garment.AddPattern({{0, 0}, {100, 0}, {100, 300}, {0, 300}});
        b = &garment.AddPattern({{200, 0}, {300, 0}, {300, 300}, {200, 300}});
        inner = &garment.AddInner(*a, {{10, 10}, {20, 10}, {40, 10}});
        twinInner = &garment.AddInner(*b, {{210, 10}, {220, 10}, {240, 10}});
        a->LinkTwin(b);
        ASSERT_EQ(b->GetTwin(), a);
        a->Lines[0]->selected = a->Lines[1]->selected = true;
        inner->Lines[0]->selected = inner->Lines[1]->selected = true;
        Lines()[0]->ratio = 0.6667f; // a percent of 66 would lose it
        Lines()[1]->ratio = 0.3f;
    }
    // Every line an edit on {a, b} writes, in a fixed order.
    std::vector<Line*> Lines() const
    {
        return {a->Lines[0],        a->Lines[1],        inner->Lines[0],    inner->Lines[1],
                b->Lines[0],        b->Lines[1],        twinInner->Lines[0], twinInner->Lines[1]};
    }
    std::vector<float> Ratios() const
    {
        std::vector<float> out;
        for (const Line* l : Lines()) out.push_back(l->ratio);
        return out;
    }
    std::vector<float> Strengths() const
    {
        std::vector<float> out;
        for (const Line* l : Lines()) out.push_back(l->strength);
        return out;
    }
    UnReFunction* Top() { return garment.editor.undoStack.empty() ? nullptr : garment.editor.undoStack.back(); }

    VstTest::EditorGarment garment;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    Shape2D* inner = nullptr;
    Shape2D* twinInner = nullptr;
};

using LinePropertyRecords = LinePropertyRecordsHooks;

// One edit on {a, b}: one step, the ratios afterwards as expected, and undo
// and redo exact, also once the selection has moved on.
void ExpectOneExactStep(LinePropertyRecordsHooks& t, bool length, float value,
                        const std::vector<float>& expected)
{
    t.b->Lines[0]->ratio = 0.25f;
    const std::vector<float> before = t.Ratios();
    const bool changed = length ? SetSelectedLineLengthWithUndo(&t.garment.editor, {t.a, t.b}, value)
                                : SetSelectedLineRatioWithUndo(&t.garment.editor, {t.a, t.b}, int(value));
    ASSERT_TRUE(changed);
    ASSERT_EQ(t.garment.editor.undoStack.size(), 1u);
    const std::vector<float> after = t.Ratios();
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], expected[i], 1e-5f) << i;
    t.Top()->Undo(&t.garment.editor);
    EXPECT_EQ(t.Ratios(), before);
    t.Top()->Redo(&t.garment.editor);
    EXPECT_EQ(t.Ratios(), after);
    t.a->Deselect();
    t.Top()->Undo(&t.garment.editor);
    EXPECT_EQ(t.Ratios(), before);
}

} // namespace

TEST_F(LinePropertyRecords, LengthOneStepRestoringEveryLineExactly)
{
    // 400 mm of selected outline on a and on b, 30 mm on each inner line.
    const float inner = 200.0f / 30.0f;
    ExpectOneExactStep(*this, true, 200.0f, {0.5f, 0.5f, inner, inner, 0.5f, 0.5f, inner, inner});
}

TEST_F(LinePropertyRecords, RatioOneStepRestoringEveryLineExactly)
{
    ExpectOneExactStep(*this, false, 45.0f, std::vector<float>(8, 0.45f));
}

TEST_F(LinePropertyRecords, ALengthOverNoLengthIsRefusedAndNotRecorded)
{
    Shape2D& dot = garment.AddInner(*a, {{50, 50}, {50, 50}});
    dot.Lines[0]->selected = true;
    dot.UpdateGeometry(false);
    ASSERT_LE(dot.GetSelectedLinesLength(), 1e-5f);
    EXPECT_FALSE(SetSelectedLineLengthWithUndo(&garment.editor, {&dot}, 100.0f));
    EXPECT_EQ(dot.Lines[0]->ratio, 0.8f);
    EXPECT_TRUE(garment.editor.undoStack.empty());
    // The vector form refuses it the same way.
    dot.SetSelectedLineLengthValues({100.0f});
    EXPECT_EQ(dot.Lines[0]->ratio, 0.8f);
}

TEST_F(LinePropertyRecords, ElasticAndStrengthThroughTheParameterRecord)
{
    using ElasticRecord = UnReSetParameter<Shape2D, std::vector<bool>>;
    using StrengthRecord = UnReSetParameter<Shape2D, std::vector<int>>;
    const std::vector<Shape2D*> targets{a, b};

    std::vector<std::vector<bool>> elasticBefore{a->GetSelectedLineElastic(), b->GetSelectedLineElastic()};
    ASSERT_EQ(elasticBefore[0].size(), 4u); // two outline lines, then the inner line's two
    ASSERT_EQ(elasticBefore[1].size(), 4u); // the twin's, by a's selection
    for (Shape2D* s : targets) s->SetSelectedLineElastic(true);
    garment.editor.AddUndo(new ElasticRecord(&garment.editor, targets, elasticBefore,
                                             &Shape2D::GetSelectedLineElastic,
                                             &Shape2D::SetSelectedLineElasticValues));
    for (const Line* l : Lines()) EXPECT_TRUE(l->elastic);
    Top()->Undo(&garment.editor);
    for (const Line* l : Lines()) EXPECT_FALSE(l->elastic);
    Top()->Redo(&garment.editor);
    for (const Line* l : Lines()) EXPECT_TRUE(l->elastic);

    const std::vector<float> strengthBefore = Strengths();
    std::vector<std::vector<int>> before{a->GetSelectedLineStrength(), b->GetSelectedLineStrength()};
    for (Shape2D* s : targets) s->SetSelectedLineStrength(3);
    garment.editor.AddUndo(new StrengthRecord(&garment.editor, targets, before,
                                              &Shape2D::GetSelectedLineStrength,
                                              &Shape2D::SetSelectedLineStrengthValues));
    for (const Line* l : Lines()) EXPECT_EQ(l->strength, 3000000.0f);
    Top()->Undo(&garment.editor);
    EXPECT_EQ(Strengths(), strengthBefore);
    Top()->Redo(&garment.editor);
    for (const Line* l : Lines()) EXPECT_EQ(l->strength, 3000000.0f);
    EXPECT_EQ(garment.editor.undoStack.size(), 2u);
}
