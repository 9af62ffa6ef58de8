// Unfolding a half outline across one of its lines: the points and line
// models of the new half, the stitches and thick lines on the fold, and a
// pattern's notches and inner shapes mirrored with it.
#include "core/Geometry2D.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/ColorScheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

std::unique_ptr<Shape2D> HalfOutline(const std::vector<Vector2>& points, bool closed = true)
{
    FillColorScheme();
    auto shape = std::make_unique<Shape2D>();
    shape->InitFromPoints(points, std::vector<int>(points.size(), 0), nullptr, closed, false, false);
    shape->UpdateGeometry(false);
    // Each line numbered by its place, to tell the models of the new lines.
    for (size_t i = 0; i < shape->Lines.size(); ++i) shape->Lines[i]->identity.Set("l", int(i), 0);
    return shape;
}

std::vector<Vector2> UnfoldedWorldPoints(const Shape2D& s)
{
    std::vector<Vector2> out;
    for (const Point* p : s.Points) out.push_back(TransformPoint2D(s.GetWorldMatrix(), p->position));
    return out;
}

void ExpectUnfoldedPoints(const std::vector<Vector2>& got, const std::vector<Vector2>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << i;
    }
}

// The outline closes: every line starts where the one before it ends.
void ExpectChainedOutline(const Shape2D& s)
{
    for (size_t i = 0; i < s.Lines.size(); ++i) {
        EXPECT_EQ(s.Lines[i]->start, s.Points[i]) << i;
        EXPECT_EQ(s.Lines[i]->end, s.Points[(i + 1) % s.Points.size()]) << i;
    }
}

} // namespace

TEST(ShapeUnfold, PointsAndLineModels)
{
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        size_t fold;
        std::vector<Vector2> unfolded;
        std::vector<int> models; // the old line each line stands for
        std::vector<bool> mirrored;
    };
    // P0 .. P4 folded on P4 -> P0 (the y axis).
    const std::vector<Vector2> p{{0, 0}, {40, 10}, {50, 60}, {20, 90}, {0, 100}};
    const Case cases[] = {
        {"a rectangle on its right edge", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 1,
         {{0, 0}, {100, 0}, {200, 0}, {200, 100}, {100, 100}, {0, 100}}, {0, 0, 3, 2, 2, 3},
         {false, true, true, true, false, false}},
        {"five points on the closing line", p, 4,
         {p[0], p[1], p[2], p[3], p[4], {-20, 90}, {-50, 60}, {-40, 10}}, {0, 1, 2, 3, 3, 2, 1, 0},
         {false, false, false, false, true, true, true, true}},
        {"a triangle becomes a quadrilateral", {{0, 0}, {100, 0}, {0, 50}}, 0,
         {{0, 0}, {0, -50}, {100, 0}, {0, 50}}, {2, 1, 1, 2}, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = HalfOutline(c.points);
        Line* fold = shape->Lines[c.fold];
        ShapeGeometrySnapshot snapshot;
        ASSERT_TRUE(shape->UnfoldOnLine(snapshot, fold, true));
        ExpectUnfoldedPoints(UnfoldedWorldPoints(*shape), c.unfolded);
        ASSERT_EQ(shape->Lines.size(), c.models.size());
        ExpectChainedOutline(*shape);
        EXPECT_FALSE(shape->Lines.Contains(fold));
        EXPECT_TRUE(snapshot.lines.Contains(fold)); // kept for undo
        for (size_t i = 0; i < c.models.size(); ++i) {
            EXPECT_EQ(shape->Lines[i]->identity.first, c.models[i]) << i;
            EXPECT_EQ(shape->Lines[i]->identity.flag, c.mirrored[i]) << i;
            EXPECT_FALSE(shape->Lines[i]->selected);
        }
        // The images are selected as asked, the old points as they were.
        const size_t made = c.points.size() - 2;
        ASSERT_EQ(snapshot.newPoints->size(), made);
        ASSERT_EQ(snapshot.newLines->size(), made + 1);
        for (const Point* q : *snapshot.newPoints) EXPECT_TRUE(q->selected);
        snapshot.Restore();
        EXPECT_EQ(shape->Lines.size(), c.points.size());
        EXPECT_EQ(shape->Lines[c.fold], fold);
    }
}

TEST(ShapeUnfold, FoldLineAttachmentsGoAndOpenOutlinesAreRefused)
{
    auto shape = HalfOutline({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    ThickParametricLine onFold, elsewhere;
    for (ThickParametricLine* t : {&onFold, &elsewhere}) {
        t->OwnerShape = shape.get();
        t->StartT = 0.2f;
        t->EndT = 0.8f;
        shape->ThickLines.push_back(t);
    }
    onFold.StartLine = onFold.EndLine = shape->Lines[1];
    elsewhere.StartLine = elsewhere.EndLine = shape->Lines[2];
    ShapeGeometrySnapshot snapshot;
    ASSERT_TRUE(shape->UnfoldOnLine(snapshot, shape->Lines[1], false));
    ASSERT_EQ(shape->ThickLines.size(), 1u);
    EXPECT_EQ(shape->ThickLines[0], &elsewhere);
    snapshot.Restore();
    EXPECT_EQ(shape->ThickLines.size(), 2u);
    shape->ThickLines.Clear(false);

    auto open = HalfOutline({{0, 0}, {100, 0}, {100, 100}}, false);
    ShapeGeometrySnapshot untouched;
    EXPECT_FALSE(open->UnfoldOnLine(untouched, open->Lines[0], true));
    EXPECT_EQ(untouched.shape, nullptr);
    EXPECT_EQ(open->Points.size(), 3u);
}

// A pattern's inner shapes are mirrored onto the new half, their lines
// marked as mirror images of the lines whose numbers they carry, and its one
// notch gets exactly one mirror image.
TEST(PatternUnfold, InnerShapesAndNotchesFollow)
{
    FillColorScheme();
    Pattern pattern(std::vector<Vector2>{{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    pattern.UpdateGeometry(false);
    const Matrix3 toLocal = pattern.GetInverseWorldMatrix();
    for (float x : {20.0f, 60.0f}) {
        std::vector<Vector2> square{{x, 40}, {x + 10, 40}, {x + 10, 50}, {x, 50}};
        for (Vector2& v : square) v = TransformPoint2D(toLocal, v);
        auto* inner = new Shape2D;
        inner->InitFromPoints(square, std::vector<int>(4, 0), nullptr, true, false, false);
        for (size_t j = 0; j < inner->Lines.size(); ++j) inner->Lines[j]->identity.Set("in", int(x), int(j));
        pattern.innerShapes.push_back(inner);
        pattern.ownedInnerShapes.push_back(inner);
        pattern.ownedInnerShapes.ownsElements = true;
        pattern.AddChild(inner);
        inner->UpdateGeometry(false);
    }
    Line* bottom = pattern.Lines[0];
    bottom->attachedParameters.push_back({bottom, 0.3f}); // a notch at (30, 0)

    ShapeGeometrySnapshot snapshot;
    Shape2DList made(false);
    DummyShape2DList dummies;
    ASSERT_TRUE(pattern.UnfoldOnLine(snapshot, pattern.Lines[1], made, dummies, true));
    ASSERT_EQ(pattern.innerShapes.size(), 4u);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], pattern.innerShapes[2]);
    for (size_t k = 0; k < 2; ++k) {
        const Shape2D* source = pattern.innerShapes[k];
        const Shape2D* copy = made[k];
        EXPECT_EQ(copy->parent, &pattern);
        ASSERT_EQ(copy->Lines.size(), source->Lines.size());
        for (size_t j = 0; j < copy->Lines.size(); ++j) {
            EXPECT_EQ(copy->Lines[j]->identity.first, source->Lines[j]->identity.first);
            EXPECT_EQ(copy->Lines[j]->identity.second, source->Lines[j]->identity.second);
            EXPECT_TRUE(copy->Lines[j]->identity.flag);
        }
        // Mirrored across x = 100: the square at x .. x + 10 lands at
        // 190 - x .. 200 - x.
        float lowest = 1e9f;
        for (const Vector2& v : UnfoldedWorldPoints(*copy)) lowest = std::min(lowest, v.x);
        const float x = k == 0 ? 20.0f : 60.0f;
        EXPECT_NEAR(lowest, 190.0f - x, 1e-3f);
    }
    // The notch stays on the old bottom line and one image goes to the new
    // bottom line at (170, 0).
    std::vector<Vector2> notches;
    for (const Line* line : pattern.Lines) line->EvaluateAttachedPoints(notches);
    ASSERT_EQ(notches.size(), 2u);
    const Matrix3 world = pattern.GetWorldMatrix();
    std::vector<float> xs;
    for (const Vector2& n : notches) xs.push_back(TransformPoint2D(world, n).x);
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], 30.0f, 1e-3f);
    EXPECT_NEAR(xs[1], 170.0f, 1e-3f);
    snapshot.Restore();
}
