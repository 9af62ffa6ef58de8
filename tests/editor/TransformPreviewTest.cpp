// The transform preview's steps: each copy's samples, lengths and boxes as
// a full geometry update of the same points and matrices gives them, its
// outline where the scale puts the live one; and the list of live patterns
// kept between steps let go of whenever the document under the preview
// changes, so that a step sees what collecting afresh sees.
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "support/EditorGarment.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

uint32_t PreviewBits(float f)
{
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Every number the geometry update leaves on a shape and its children, in
// a fixed order, as bits.
void CollectPreviewDerived(const Shape2D& s, std::vector<uint32_t>& out)
{
    for (const Vector2& v : {s.Box.Min, s.Box.Max, s.Box.OutlineMin, s.Box.OutlineMax})
        out.insert(out.end(), {PreviewBits(v.x), PreviewBits(v.y)});
    out.push_back(PreviewBits(s.Lines.totalLength));
    for (const Line* line : s.Lines) {
        out.insert(out.end(), {PreviewBits(line->listStart), PreviewBits(line->listEnd),
                               uint32_t(line->samples.size()), uint32_t(line->sampleParameters.size())});
        for (const Point& sample : line->samples)
            out.insert(out.end(), {PreviewBits(sample.position.x), PreviewBits(sample.position.y)});
        for (float t : line->sampleParameters) out.push_back(PreviewBits(t));
    }
    for (const Transformer* child : s.children)
        if (auto* shape = dynamic_cast<const Shape2D*>(child)) CollectPreviewDerived(*shape, out);
}

// The copy's numbers against the full update's (every line resampled and
// measured, then the box with the children's) on the same copy.
void ExpectPreviewAsAFullUpdate(Shape2D& copy, const char* step)
{
    std::vector<uint32_t> fast, full;
    CollectPreviewDerived(copy, fast);
    copy.Lines.UpdateCurves();
    copy.Lines.UpdateParameters(copy.GetWorldMatrix());
    copy.UpdateBoundingBox(true);
    copy.UpdateBoundingBox(true);
    CollectPreviewDerived(copy, full);
    EXPECT_EQ(fast, full) << step;
}

class PreviewSelectionStep : public UnReFunction {
public:
    PreviewSelectionStep(Editor2D* editor, Point* point) : UnReFunction(editor), point(point) {}
    void Undo(Editor2D*) override { point->selected = true; }
    void Redo(Editor2D*) override { point->selected = false; }
    Point* point;
};

class TransformPreview : public ::testing::Test {
public:
    void SetUp() override
    {
        // A spline outline with a curved inner shape, an outline with a
        // quadratic curve and an arc, and a plain rectangle.
        curved = &garment.AddPattern({{0, 0}, {100, 0}, {120, 50}, {100, 100}, {0, 100}, {-20, 50}},
                                     {0, 0, 2, 0, 0, 2});
        inner = &garment.AddInner(*curved, {{20, 20}, {60, 20}, {70, 40}, {60, 60}, {20, 60}},
                                  {0, 0, 2, 0, 0}, true);
        bowed = &garment.AddPattern({{200, 0}, {300, 0}, {300, 100}, {200, 100}});
        controls.push_back(std::make_unique<Point>(Vector2(250, -20)));
        controls.push_back(std::make_unique<Point>(Vector2(250, 130)));
        bowed->Lines[0]->ConvertToQuadratic(controls[0].get());
        bowed->Lines[2]->ConvertToQuadratic(controls[1].get());
        bowed->Lines[2]->type = Line::CIRCULAR_ARC;
        bowed->UpdateGeometry(false);
        plain = &garment.AddPattern({{400, 0}, {450, 0}, {450, 80}, {400, 80}});
        plainMatrix = plain->matrix;
        SelectAll();
        editor().SetToolMode(19);
        editor().RecentreTransformBox();
        editor().transformBox.PressedHandle = 4;
        editor().dragPivot = Vector2(30, -10);
    }
    void TearDown() override
    {
        editor().ResetEditState();
        editor().ClearUndoStack();
    }
    PatternEditor& editor() { return garment.editor; }
    // The inner shape too: listed only while its pattern is not entirely
    // selected.
    void SelectAll()
    {
        for (Shape2D* s : {static_cast<Shape2D*>(curved), inner, static_cast<Shape2D*>(bowed),
                           static_cast<Shape2D*>(plain)}) {
            s->Select();
            s->SelectAllPointsAndLines();
        }
    }
    // The copy made of the live pattern, by the editor's list of sources.
    const Pattern* CopyOf(const Pattern* live)
    {
        const PatternEditor& e = editor();
        for (size_t i = 0; i < e.previewSources.size() && i < e.previewPatterns.size(); ++i)
            if (e.previewSources[i] == live) return e.previewPatterns[i];
        return nullptr;
    }
    std::vector<Pattern*> Live() { return {curved, bowed, plain}; }

    // Starts the preview when there is none, as the scale dialog does, and
    // runs one step.
    void Step(int kind, const Vector2& value)
    {
        if (editor().previewShapes.empty()) editor().BeginTransformPreview();
        editor().PreviewTransform(kind, 0, value);
    }
    // Every copy's outline where scaling the live one about the pivot puts it.
    void ExpectScaledCopies(const Vector2& factors, const char* step)
    {
        const Vector2 c = editor().dragPivot;
        for (Pattern* live : Live()) {
            const Pattern* copy = CopyOf(live);
            ASSERT_TRUE(copy) << step;
            ASSERT_EQ(copy->Points.size(), live->Points.size());
            for (size_t j = 0; j < live->Points.size(); ++j) {
                const Vector2 w = TransformPoint2D(live->GetWorldMatrix(), live->Points[j]->position);
                const Vector2 want(c.x + (w.x - c.x) * factors.x, c.y + (w.y - c.y) * factors.y);
                const Vector2 got = TransformPoint2D(copy->GetWorldMatrix(), copy->Points[j]->position);
                EXPECT_LT((got - want).Length(), 1e-3f) << step << ", point " << j;
            }
        }
    }
    // Whether the next step's collection, run afresh, disagrees with the copies.
    bool CollectingAfreshMismatches()
    {
        std::vector<Shape2D*> live;
        editor().GetEditablePatternsWithSymmetry(live);
        return live.size() != editor().previewShapes.size();
    }

    VstTest::EditorGarment garment;
    std::vector<std::unique_ptr<Point>> controls;
    Pattern* curved = nullptr;
    Shape2D* inner = nullptr;
    Pattern* bowed = nullptr;
    Pattern* plain = nullptr;
    Matrix3 plainMatrix;
};

} // namespace

// Steps of one preview (the live list kept from the first): the scale
// kinds leave each copy as a full update would and where the scale of the
// live outline puts it; a point drag resamples the moved curves too.
TEST_F(TransformPreview, EveryStepLeavesTheCopiesAsAFullUpdate)
{
    struct Case {
        const char* step;
        int kind;
        Vector2 value;
    } cases[] = {
        {"corner, 150 %", 4, {1.5f, 1.5f}},
        {"corner, 80 x 120 %", 4, {0.8f, 1.2f}},
        {"width only, 125 %", 6, {1.25f, 1.0f}},
        {"height only, 70 %", 8, {1.0f, 0.7f}},
        {"corner, 100 %", 4, {1.0f, 1.0f}},
    };
    VstTest::AssertRecorder checks;
    for (const Case& c : cases) {
        Step(c.kind, c.value);
        ASSERT_EQ(editor().previewShapes.size(), 3u) << c.step;
        for (Shape2D* copy : editor().previewShapes) ExpectPreviewAsAFullUpdate(*copy, c.step);
        ExpectScaledCopies(c.value, c.step);
    }
    // A drag of one corner: the curve through it is sampled again.
    editor().ResetEditState();
    for (Pattern* p : Live()) {
        p->Element::Deselect();
        p->Deselect();
    }
    curved->Points[2]->selected = true;
    for (int i = 0; i < 3; ++i) {
        Step(0, Vector2(4.0f * float(i + 1), 3.0f));
        ASSERT_EQ(editor().previewShapes.size(), 1u);
        ExpectPreviewAsAFullUpdate(*editor().previewShapes[0], "point drag");
        const Pattern* copy = CopyOf(curved);
        ASSERT_TRUE(copy);
        EXPECT_NEAR(copy->Points[2]->position.x - curved->Points[2]->position.x, 4.0f * float(i + 1), 1e-3f);
    }
    EXPECT_TRUE(checks.Failures().empty());
}

// Changes under a running preview, each made between two steps: the next
// step reports the count check exactly when collecting afresh disagrees
// with the copies, and otherwise scales the live patterns as they are now.
TEST_F(TransformPreview, AChangeUnderThePreviewIsSeenByTheNextStep)
{
    struct Case {
        const char* change;
        bool mismatch; // collecting afresh disagrees with the copies
        std::function<void(TransformPreview&)> make;
    } cases[] = {
        {"a pattern taken out of the list", true,
         [](TransformPreview& t) { t.editor().patterns.elements.pop_back(); }},
        {"a pattern added", true,
         [](TransformPreview& t) {
             Pattern& extra = t.garment.AddPattern({{600, 0}, {650, 0}, {650, 50}});
             extra.Select();
             extra.SelectAllPointsAndLines();
         }},
        {"a pattern locked", true, [](TransformPreview& t) { t.bowed->Locked = true; }},
        {"a pattern deselected", true,
         [](TransformPreview& t) {
             t.bowed->Element::Deselect();
             t.bowed->Deselect();
         }},
        {"a point deselected, with its undo step", true,
         [](TransformPreview& t) {
             // No longer entirely selected: its selected inner shape is listed.
             t.curved->Points[0]->selected = false;
             t.editor().AddUndo(new PreviewSelectionStep(&t.editor(), t.curved->Points[0]));
         }},
        {"the pattern moved", false, [](TransformPreview& t) { t.plain->matrix[6] += 25.0f; }},
        {"a step undone", false,
         [](TransformPreview& t) {
             t.curved->Points[0]->selected = false;
             t.editor().AddUndo(new PreviewSelectionStep(&t.editor(), t.curved->Points[0]));
             t.editor().Undo();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        VstTest::AssertRecorder checks;
        Step(4, {1.2f, 1.2f});
        Step(4, {1.3f, 1.3f});
        ASSERT_TRUE(checks.Failures().empty());
        c.make(*this);
        const bool mismatch = !editor().previewShapes.empty() && CollectingAfreshMismatches();
        EXPECT_EQ(mismatch, c.mismatch);
        Step(4, {1.4f, 1.4f});
        EXPECT_EQ(checks.Failed("Source/PatternEditor/Editor2D", 1247), mismatch);
        if (!mismatch) ExpectScaledCopies({1.4f, 1.4f}, c.change);
        // Back as set up for the next case.
        editor().ResetEditState();
        editor().ClearUndoStack();
        editor().patterns.elements.resize(2);
        editor().patterns.push_back(plain);
        plain->matrix = plainMatrix;
        bowed->Locked = false;
        SelectAll();
    }
}
