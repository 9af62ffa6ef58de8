// Line properties of the selected lines of shapes and of a pattern with its
// inner shapes, and the readers of the pattern's property page.
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "scene/DrawContext.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

// A 100 x 300 mm rectangle: lines 0 and 2 are 100 mm, 1 and 3 300 mm.
std::unique_ptr<Shape2D> Rectangle()
{
    auto shape = std::make_unique<Shape2D>();
    shape->InitFromPoints({{0, 0}, {100, 0}, {100, 300}, {0, 300}}, std::vector<int>(4, 0), nullptr,
                          true, false, false);
    shape->UpdateGeometry(false);
    return shape;
}

// Installs a copy of the current drawing context with another display unit while the object lives;
// the other settings stay as they were. The installed pointer refers to the member context_, so
// the object must outlive its use.
class DisplayUnitScope {
public:
    explicit DisplayUnitScope(int unit) : kept_(InstalledDrawing())
    {
        if (kept_) context_ = *kept_;
        context_.displayUnit = unit;
        SetDrawContext(&context_);
    }
    // Puts the earlier context back, which may be null, before context_ is destroyed and the
    // installed pointer would dangle.
    ~DisplayUnitScope() { SetDrawContext(kept_); }

private:
    DrawContext* kept_;
    DrawContext context_;
};

} // namespace

// The getters turn stored values into shown ones: strength is divided by 1,000,000, ratio is
// multiplied by 100 and length depends on the display unit. The setters for strength and ratio do
// the reverse.
TEST(ShapeLineProperties, ShownValuesAndTheirConversions)
{
    auto shape = Rectangle();
    EXPECT_TRUE(shape->GetSelectedLineLength().empty()); // nothing selected
    shape->Lines[0]->selected = shape->Lines[1]->selected = true;
    // A new line: strength 1, ratio 80, not elastic.
    EXPECT_EQ(shape->GetSelectedLineStrength(), (std::vector<int>{1, 1}));
    EXPECT_EQ(shape->GetSelectedLineRatio(), (std::vector<int>{80, 80}));
    EXPECT_EQ(shape->GetSelectedLineElastic(), (std::vector<bool>{false, false}));

    shape->SetSelectedLineStrength(3);
    EXPECT_EQ(shape->Lines[0]->strength, 3000000.0f);
    EXPECT_EQ(shape->Lines[1]->strength, 3000000.0f);
    // 2999999 / 1000000 is just under 3 and reads as 2: the getter cuts the fraction off and does
    // not round.
    shape->Lines[1]->strength = 2999999.0f;
    EXPECT_EQ(shape->GetSelectedLineStrength(), (std::vector<int>{3, 2}));
    EXPECT_EQ(shape->Lines[2]->strength, 1000000.0f); // not selected

    shape->Lines[1]->ratio = 0.5f;
    struct Case {
        int unit;
        float shown;
    };
    for (const Case& c : {Case{4, 230.0f}, Case{3, 23.0f}, Case{2, 230.0f / 25.4f}}) {
        SCOPED_TRACE(c.unit);
        DisplayUnitScope unit(c.unit);
        const std::vector<float> length = shape->GetSelectedLineLength();
        // Length is one sum per shape, unlike strength, ratio and elastic, which have one entry
        // per selected line.
        ASSERT_EQ(length.size(), 1u);
        EXPECT_NEAR(length[0], c.shown, 1e-4f);
    }
    // 200 mm over 400 mm of lines: both take ratio 0.5; the vector form the
    // same, not the first line alone.
    shape->SetSelectedLineLength(200.0f);
    EXPECT_FLOAT_EQ(shape->Lines[0]->ratio, 0.5f);
    EXPECT_FLOAT_EQ(shape->Lines[1]->ratio, 0.5f);
    // The one entry belongs to the whole shape: 100 / 400 gives 0.25 for both lines, and the
    // earlier ratio of 0.5 plays no part.
    shape->SetSelectedLineLengthValues({100.0f});
    EXPECT_FLOAT_EQ(shape->Lines[0]->ratio, 0.25f);
    EXPECT_FLOAT_EQ(shape->Lines[1]->ratio, 0.25f);

    shape->SetSelectedLineRatioValues({70});
    EXPECT_FLOAT_EQ(shape->Lines[0]->ratio, 0.7f);
    EXPECT_FLOAT_EQ(shape->Lines[1]->ratio, 0.25f); // past the values: left alone
    shape->SetSelectedLineElasticValues({true});
    EXPECT_TRUE(shape->Lines[0]->elastic);
    EXPECT_FALSE(shape->Lines[1]->elastic);
}

// One selected outline line (100 mm) and two selected lines of an inner
// shape (10 and 20 mm): the pattern's values first, then the inner shape's;
// the setters split the vectors the same way.
TEST(PatternLineProperties, ConcatenatedGettersAndSplitSetters)
{
    Pattern pattern;
    pattern.InitFromPoints({{0, 0}, {100, 0}, {100, 300}, {0, 300}}, std::vector<int>(4, 0), nullptr,
                           true, false, false);
    pattern.kind = KindPattern;
    pattern.UpdateGeometry(false);
    // Must come from new, because ownedInnerShapes is told below to own it and deletes it with the
    // pattern.
    auto* inner = new Shape2D;
    inner->InitFromPoints({{10, 10}, {20, 10}, {40, 10}}, {0, 0, 0}, nullptr, false, false, false);
    pattern.innerShapes.push_back(inner);
    pattern.ownedInnerShapes.push_back(inner);
    pattern.ownedInnerShapes.ownsElements = true;
    pattern.AddChild(inner);
    inner->UpdateGeometry(false);
    pattern.Lines[0]->selected = true;
    inner->Lines[0]->selected = inner->Lines[1]->selected = true;
    inner->Lines[1]->ratio = 0.5f;

    EXPECT_EQ(pattern.GetSelectedLineRatio(), (std::vector<int>{80, 80, 50}));
    EXPECT_EQ(pattern.GetSelectedLineStrength(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(pattern.GetSelectedLineElastic().size(), 3u);
    const std::vector<float> length = pattern.GetSelectedLineLength();
    ASSERT_EQ(length.size(), 2u); // one per shape with a selected line
    EXPECT_NEAR(length[0], 80.0f, 1e-4f);
    EXPECT_NEAR(length[1], 8.0f + 10.0f, 1e-4f);

    // Setting what was read changes nothing.
    const float ratios[3] = {pattern.Lines[0]->ratio, inner->Lines[0]->ratio, inner->Lines[1]->ratio};
    // The getters return whole numbers, so this round trip is exact only because 0.8 and 0.5 are
    // whole percentages and the strengths whole millions.
    pattern.SetSelectedLineRatioValues(pattern.GetSelectedLineRatio());
    pattern.SetSelectedLineStrengthValues(pattern.GetSelectedLineStrength());
    pattern.SetSelectedLineElasticValues(pattern.GetSelectedLineElastic());
    EXPECT_FLOAT_EQ(pattern.Lines[0]->ratio, ratios[0]);
    EXPECT_FLOAT_EQ(inner->Lines[0]->ratio, ratios[1]);
    EXPECT_FLOAT_EQ(inner->Lines[1]->ratio, ratios[2]);
    EXPECT_EQ(pattern.Lines[0]->strength, 1000000.0f);

    // The pattern has one selected line and takes the first entry; the inner shape takes the next
    // two.
    pattern.SetSelectedLineRatioValues({50, 60, 70});
    EXPECT_FLOAT_EQ(pattern.Lines[0]->ratio, 0.5f);
    EXPECT_FLOAT_EQ(inner->Lines[0]->ratio, 0.6f);
    EXPECT_FLOAT_EQ(inner->Lines[1]->ratio, 0.7f);
    pattern.SetSelectedLineElasticValues({false, true, false});
    EXPECT_FALSE(pattern.Lines[0]->elastic);
    EXPECT_TRUE(inner->Lines[0]->elastic);
    EXPECT_FALSE(inner->Lines[1]->elastic);
    pattern.SetSelectedLineStrengthValues({4, 5, 6});
    EXPECT_EQ(pattern.Lines[0]->strength, 4000000.0f);
    EXPECT_EQ(inner->Lines[1]->strength, 6000000.0f);
    // Each shape's length over its own lines.
    pattern.SetSelectedLineLengthValues({40.0f, 15.0f});
    // 40 / 100 for the pattern; 15 / (10 + 20) for both lines of the inner shape.
    EXPECT_FLOAT_EQ(pattern.Lines[0]->ratio, 0.4f);
    EXPECT_FLOAT_EQ(inner->Lines[0]->ratio, 0.5f);
    EXPECT_FLOAT_EQ(inner->Lines[1]->ratio, 0.5f);
    pattern.SetSelectedLineLength(60.0f);
    // Each shape gets the full 60 and not a share: 60 / 100 = 0.6 and 60 / 30 = 2, so a ratio
    // above 1 is accepted.
    EXPECT_FLOAT_EQ(pattern.Lines[0]->ratio, 0.6f);
    EXPECT_FLOAT_EQ(inner->Lines[1]->ratio, 2.0f);
    // The scalar setters reach both.
    pattern.SetSelectedLineRatio(90);
    EXPECT_FLOAT_EQ(pattern.Lines[0]->ratio, 0.9f);
    EXPECT_FLOAT_EQ(inner->Lines[0]->ratio, 0.9f);
    EXPECT_FLOAT_EQ(pattern.Lines[1]->ratio, 0.8f); // not selected
}

TEST(PatternLineProperties, FoldRenderingSetters)
{
    Pattern pattern;
    pattern.kind = KindPattern;
    Shape2D inner;
    pattern.SetFoldRendering(false);
    EXPECT_TRUE(pattern.GetFoldRendering()); // patterns are not inner shapes
    inner.SetFoldRendering(false);
    EXPECT_FALSE(inner.GetFoldRendering());
    // This setter skips the check of the kind and so reaches the pattern too.
    pattern.SetFoldRenderingAnyKind(false);
    EXPECT_FALSE(pattern.GetFoldRendering());
}

TEST(PatternPageReaders, CountsAndElementType)
{
    Pattern pattern;
    // Pattern inherits a vertexCount from both Mesh2D and Mesh3D, so the name must be qualified.
    // The counts are set by hand, as the readers need no built mesh.
    pattern.Mesh2D::vertexCount = 12;
    pattern.Mesh2D::triangleCount = 10;
    EXPECT_EQ(pattern.GetFaceCountText(), "10");
    pattern.Mesh2D::quadCount = 5;
    // As soon as there are quads their count replaces the triangle count; the two are not added.
    EXPECT_EQ(pattern.GetFaceCountText(), "5");
    EXPECT_EQ(pattern.GetVertexCountText(), "12");
    pattern.SetParticleDistance(12.5f);
    EXPECT_EQ(pattern.GetParticleDistance(), 12.5f);
    EXPECT_EQ(pattern.GetElementTypeText(), QString()); // no render mesh

    struct Case {
        int mode;
        const char* name;
    };
    const Case cases[] = {{1, "LINE"},         {3, "LINE STRIP"}, {4, "TRIANGLE"},
                          {5, "TRIANGLE STRIP"}, {6, "TRIANGLE FAN"}, {9, "POLYGON"},
                          {7, "TRIANGLE STRIP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Shape shape;
        shape.meshes.push_back(new IndexedMesh(&shape, c.mode));
        MatShape render(&shape);
        // The pattern keeps only the id and finds the render shape, and through it the mesh mode,
        // from that.
        pattern.renderShapeId = render.GetId();
        EXPECT_EQ(pattern.GetElementTypeText(), c.name);
        // render is destroyed at the end of this pass, so the pattern must not keep its id.
        pattern.renderShapeId = 0;
    }
}
