// Operations on the outline as a whole: positions and selection taken from a
// shape of the same topology, graded sizes, list parameters, the lines' mesh
// data and the numbering of a pattern's dummy shapes.
#include "pattern/seams/SeamTestSupport.h"

#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/shapes/SegmentedOutline.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;
using namespace VstTest;

namespace {

// A closed outline with a cubic from b to e through two control points.
void CurvedOutline(Shape2D& shape)
{
    shape.InitFromPoints({{0, 0}, {100, 0}, {120, 50}, {150, 50}, {200, 0}, {200, 100}},
                         {0, 0, 2, 2, 0, 0}, nullptr, true, false, false);
    shape.UpdateGeometry(false);
}

Matrix3 Moved(float x, float y)
{
    // Elements 6 and 7 hold the translation; the rest stays the identity it was constructed as, so
    // points are shifted without scaling.
    Matrix3 m;
    m[6] = x;
    m[7] = y;
    return m;
}

} // namespace

TEST(Shape2DOutlineWide, PositionsFromAShapeOfTheSameTopology)
{
    Shape2D shape;
    Shape2D moved;
    CurvedOutline(shape);
    CurvedOutline(moved);
    ASSERT_EQ(shape.Points.size(), 4u);
    ASSERT_EQ(shape.Lines[1]->controlPoints.size(), 2u);
    moved.TransformPoints(Moved(10, 5));
    // Taken by value before the copy, since the copy renews the samples and the check below needs
    // the old x.
    const Vector2 oldSample = shape.Lines[1]->samples[1].position;

    shape.CopyPointPositionsFrom(moved);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(shape.Points[i]->position, moved.Points[i]->position);
    // Control points are copied along with the points: (150, 50) moved by (10, 5) gives (160, 55).
    EXPECT_EQ(shape.Lines[1]->controlPoints[1]->position, Vector2(160, 55));
    // Curves, parameters and box follow.
    EXPECT_NEAR(shape.Lines[1]->samples[1].position.x, oldSample.x + 10, 1e-3f);
    EXPECT_NEAR(shape.Box.Min.x, 10.0f, 1e-4f);
    EXPECT_EQ(shape.Lines[0]->listStart, moved.Lines[0]->listStart);
    EXPECT_EQ(shape.Lines[1]->listEnd, moved.Lines[1]->listEnd);
}

TEST(Shape2DOutlineWide, SelectionFromAShapeOfTheSameTopology)
{
    Shape2D shape;
    Shape2D source;
    CurvedOutline(shape);
    CurvedOutline(source);
    // Selected here but not in the source, so it tells adding from overwriting: an overwrite would
    // clear it.
    shape.Points[0]->selected = true;
    source.Points[2]->selected = true;
    source.Lines[3]->selected = true;
    source.Lines[1]->controlPoints[0]->selected = true;
    shape.CopySelectionFrom(&source, false);
    // Added to what this shape had.
    EXPECT_TRUE(shape.Points[0]->selected);
    EXPECT_TRUE(shape.Points[2]->selected);
    EXPECT_FALSE(shape.Points[1]->selected);
    EXPECT_TRUE(shape.Lines[3]->selected);
    // A selected control point does not select the line that holds it.
    EXPECT_FALSE(shape.Lines[1]->selected);
    EXPECT_TRUE(shape.Lines[1]->controlPoints[0]->selected);
    EXPECT_FALSE(shape.Lines[1]->controlPoints[1]->selected);
}

TEST(Shape2DOutlineWide, SelectionFromAnotherTopologyFailsTheCheck)
{
    Shape2D curved;
    CurvedOutline(curved);
    // Same points and control points as the curved outline, but without the closing line: the
    // point counts agree and three lines stand against four.
    Shape2D open;
    open.InitFromPoints({{0, 0}, {100, 0}, {120, 50}, {150, 50}, {200, 0}, {200, 100}},
                        {0, 0, 2, 2, 0, 0}, nullptr, false, false, false);
    Shape2D straight;
    MakeOutline(straight, true);
    Shape2D triangle;
    triangle.InitFromPointsStraight({{0, 0}, {1, 0}, {0, 1}}, nullptr, true, false, false);
    struct Case {
        const char* name;
        Shape2D* source;
        int line;
    };
    // A source further down agrees with the curved outline in what the rows above it test. The
    // number must match a recorded failure, so a case that trips only some other check does not
    // pass.
    const Case cases[] = {
        {"no source", nullptr, 1694},
        {"other point count", &triangle, 1695},
        {"other line count", &open, 1696},
        {"other control points", &straight, 1714},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssertRecorder recorder;
        curved.CopySelectionFrom(c.source, false);
        EXPECT_TRUE(recorder.Failed("Shape2D", c.line));
    }
}

TEST(Shape2DOutlineWide, GradedSizes)
{
    Shape2D shape;
    CurvedOutline(shape);
    // Entry i of sizePositions is the position at size i. Entry 0 repeats the present position, so
    // going back to size 0 restores the outline.
    shape.Points[0]->sizePositions = {{0, 0}, {-5, -5}};
    shape.Points[1]->sizePositions = {{100, 0}}; // one size only: stays
    shape.Lines[1]->controlPoints[0]->sizePositions = {{120, 50}, {120, 70}};
    shape.SetCurrentSize(1);
    EXPECT_EQ(shape.Points[0]->position, Vector2(-5, -5));
    EXPECT_EQ(shape.Points[1]->position, Vector2(100, 0));
    EXPECT_EQ(shape.Lines[1]->controlPoints[0]->position, Vector2(120, 70));
    EXPECT_NEAR(shape.Box.Min.x, -5.0f, 1e-4f); // geometry updated
    shape.SetCurrentSize(0);
    EXPECT_EQ(shape.Points[0]->position, Vector2(0, 0));
    // A negative size picks no entry: the point stays where the call before put it.
    shape.SetCurrentSize(-1);
    EXPECT_EQ(shape.Points[0]->position, Vector2(0, 0));
}

TEST(Shape2DOutlineWide, LineParametersAndMeshData)
{
    Garment g;
    Pattern& p = g.AddPattern();
    Shape2D& inner = g.AddInner(p);
    const float start = p.Lines[1]->listStart;
    // The same wrong value on both lines shows which of them a call recomputes: with false the
    // pattern's own, with true the inner shape's as well.
    p.Lines[1]->listStart = 0.9f;
    inner.Lines[1]->listStart = 0.9f;
    p.UpdateLineParameters(false);
    EXPECT_EQ(p.Lines[1]->listStart, start);
    EXPECT_EQ(inner.Lines[1]->listStart, 0.9f);
    p.UpdateLineParameters(true);
    EXPECT_EQ(inner.Lines[1]->listStart, start);

    Line& line = *p.Lines[0];
    line.meshVertices = {1, 2};
    line.meshVertexFlags = {true, false};
    line.springIndices = {7};
    p.ClearLineMeshData();
    EXPECT_TRUE(line.meshVertices.empty());
    EXPECT_TRUE(line.meshVertexFlags.empty());
    EXPECT_TRUE(line.springIndices.empty());
}

TEST(Shape2DOutlineWide, DummyShapesNumberedByTheirPlace)
{
    Pattern pattern;
    DummyShape2D first;
    DummyShape2D second;
    first.index = 5;
    second.index = 5;
    pattern.dummyShapes.push_back(&first);
    pattern.dummyShapes.push_back(&second);
    // Both start with the same index, so 0 and 1 can come only from their order in the list.
    pattern.RenumberChildren();
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(second.index, 1);
    // The dummy shapes are locals declared after the pattern and are destroyed before it, so the
    // list has to let go of them first, without deleting them.
    pattern.dummyShapes.Clear(false);
}

class PrintPoints : public Document {};

TEST_F(PrintPoints, APrintStretchesItsPictureWithItsPoints)
{
    FabricShape2D print(0, 1, 0); // with its own fabric
    print.kind = KindPrintTexture;
    MakeStraightOutline(print, Square(0, 0, 10), true);
    Fabric* fabric = print.GetFabric();
    ASSERT_TRUE(fabric && fabric->GetMaterial(0));
    auto* picture = new Texture;
    picture->type = TextureTypeDiffuse;
    gLibrary.textures.push_back(picture);
    fabric->GetMaterial(0)->SetTexture(picture);
    picture->sizeU = 40.0f;
    picture->sizeV = 20.0f;

    print.TransformPoints(Moved(5, 5));
    EXPECT_EQ(print.scaleU, 1.0f);
    EXPECT_EQ(print.scaleV, 1.0f);
    EXPECT_EQ(fabric->GetFaceTextureSize(0), Vector2(40, 20));

    Matrix3 stretch;
    stretch[0] = 2.0f;
    stretch[4] = 3.0f;
    // Point 1 was (10, 0), became (15, 5) with the shift and is now (15 * 2, 5 * 3) = (30, 15).
    // The picture grows by the same factors: 40 * 2 = 80 and 20 * 3 = 60.
    print.TransformPoints(stretch);
    EXPECT_EQ(print.Points[1]->position, Vector2(30, 15));
    EXPECT_EQ(print.scaleU, 2.0f);
    EXPECT_EQ(print.scaleV, 3.0f);
    EXPECT_EQ(fabric->GetFaceTextureSize(0), Vector2(80, 60));

    // Other shapes keep their fabric's picture as it is.
    Pattern pattern;
    MakeStraightOutline(pattern, Square(0, 0, 10), true);
    pattern.TransformPoints(stretch);
    EXPECT_EQ(pattern.scaleU, 1.0f);
}
