// Layer cloning, copy as inner shape or pattern, and the conversion between
// holes and internal shapes: each a single undo step (none for the copies),
// refusals leaving the garment exactly as it was.
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/SeamLine.h"
#include "scene/ColorScheme.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/GridMesh2D.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Sartorine;

namespace {

// The library's shape colours of holes and internal shapes.
const Vector3 kLayerHoleColour(0.2f, 0.2f, 0.55f);
const Vector3 kLayerInnerColour(0.55f, 0.2f, 0.2f);

class PatternLayerCopy : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        fabric = NewFabric("LayerFabric");
    }
    void TearDown() override
    {
        editor.ResetEditState();
        editor.ClearUndoStack();
        VstTest::ReleaseEditorPatterns(editor);
        editor.mainFrame = nullptr;
        editor.ClearPatternClipboard();
        DocumentWithFrame::TearDown();
        for (const VstTest::FailedCheck& failure : recorder.Failures())
            ADD_FAILURE() << failure.file << ":" << failure.line;
    }

    Pattern* GarmentPattern(float x, float y, float w = 100, float h = 100)
    {
        return VstTest::AddRectanglePattern(editor, fabric, x, y, w, h);
    }
    // A closed (or open) inner shape through world points, added as the
    // editor adds one.
    Shape2D* Inner(Pattern* pattern, const std::vector<Vector2>& points, bool closed = true, bool hole = false)
    {
        auto* shape = new Shape2D(points, std::vector<int>(points.size(), 0), nullptr, closed, hole);
        editor.AddInnerShapeWithUndo(pattern, shape);
        return shape;
    }
    static Shape2D* Square(PatternLayerCopy& t, Pattern* p, float x, float y, float side, bool hole = false)
    {
        return t.Inner(p, {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, true, hole);
    }

    Fabric* fabric = nullptr;
    VstTest::AssertRecorder recorder;
    VstTest::ScriptedMessages messages;
};

Vector2 LayerWorldAt(Shape2D* shape, size_t i)
{
    return TransformPoint2D(shape->GetWorldMatrix(), shape->Points[i]->position);
}

// The pair runs around both whole outlines: first line at 0 to last at 1.
void ExpectWholeOutlinePair(SeamLinePair* pair, Shape2D* a, Shape2D* b)
{
    ASSERT_NE(pair, nullptr);
    const SeamLine* sides[2] = {&pair->firstLine, &pair->secondLine};
    Shape2D* shapes[2] = {a, b};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(sides[k]->OwnerShape, shapes[k]);
        EXPECT_EQ(sides[k]->StartLine, shapes[k]->Lines[0]);
        EXPECT_EQ(sides[k]->EndLine, shapes[k]->Lines[shapes[k]->Lines.size() - 1]);
        EXPECT_EQ(sides[k]->StartT, 0.0f);
        EXPECT_EQ(sides[k]->EndT, 1.0f);
        EXPECT_TRUE(sides[k]->Forward);
        EXPECT_EQ(sides[k]->Style, uint32_t(ThickParametricLine::SeamLineStyle));
        EXPECT_EQ(sides[k]->SewingStyle, nullptr);
    }
    EXPECT_EQ(pair->firstLine.Color, pair->secondLine.Color);
}

} // namespace

// Each entirely selected pattern gets one clone beside it, sewn to it
// around the whole outline; a pattern only partly selected gets none; one
// step, undone and redone whole.
TEST_F(PatternLayerCopy, ClonesAreSewnToTheirSourcesAlongTheWholeOutline)
{
    Pattern* a = GarmentPattern(0, 0);
    Pattern* b = GarmentPattern(200, 0, 80, 120);
    Pattern* partly = GarmentPattern(400, 0);
    editor.ClearUndoStack();
    a->SelectAllPointsAndLines();
    b->SelectAllPointsAndLines();
    partly->Points[0]->selected = true;
    const size_t pairsBefore = editor.seamLinePairs.size();

    editor.ClonePatternLayer();
    ASSERT_EQ(editor.patterns.size(), 5u);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    ASSERT_EQ(editor.seamLinePairs.size(), pairsBefore + 2);
    Pattern* sources[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Pattern* clone = editor.patterns[size_t(3 + i)];
        EXPECT_TRUE(clone->IsSelected());
        EXPECT_FALSE(sources[i]->IsSelected());
        EXPECT_EQ(clone->fabric, sources[i]->fabric);
        EXPECT_EQ(clone->LinkedSourceId, 0) << "a clone does not remember its source";
        ASSERT_EQ(clone->Points.size(), sources[i]->Points.size());
        for (size_t k = 0; k < clone->Points.size(); ++k) {
            EXPECT_NEAR(LayerWorldAt(clone, k).x, LayerWorldAt(sources[i], k).x + 50.0f, 1e-3f);
            EXPECT_NEAR(LayerWorldAt(clone, k).y, LayerWorldAt(sources[i], k).y - 50.0f, 1e-3f);
        }
        ExpectWholeOutlinePair(editor.seamLinePairs[pairsBefore + size_t(i)], sources[i], clone);
    }
    Pattern* firstClone = editor.patterns[3];

    editor.Undo();
    EXPECT_EQ(editor.patterns.size(), 3u);
    EXPECT_EQ(editor.seamLinePairs.size(), pairsBefore);
    editor.Redo();
    ASSERT_EQ(editor.patterns.size(), 5u);
    EXPECT_EQ(editor.patterns[3], firstClone);
    EXPECT_EQ(editor.seamLinePairs.size(), pairsBefore + 2);

    // Nothing entirely selected: nothing cloned, nothing recorded.
    editor.DeselectEverything();
    editor.ClonePatternLayer();
    EXPECT_EQ(editor.patterns.size(), 5u);
    EXPECT_EQ(editor.undoStack.size(), 1u);
}

// Inner shapes are sewn to their copies by position, after the outline;
// each pair takes the palette entry of the counter, which wraps at 23.
TEST_F(PatternLayerCopy, InnerShapesAreSewnToTheirCopiesWithTheNextColours)
{
    Pattern* p = GarmentPattern(0, 0);
    Shape2D* first = Square(*this, p, 10, 10, 20);
    Shape2D* second = Square(*this, p, 60, 60, 20);
    p->SelectAllPointsAndLines();
    for (Shape2D* inner : p->innerShapes) inner->SelectAllPointsAndLines();
    editor.seamCounter = 21;
    const size_t pairsBefore = editor.seamLinePairs.size();

    editor.ClonePatternLayer();
    ASSERT_EQ(editor.patterns.size(), 2u);
    Pattern* clone = editor.patterns[1];
    ASSERT_EQ(clone->innerShapes.size(), 2u);
    ASSERT_EQ(editor.seamLinePairs.size(), pairsBefore + 3);
    ExpectWholeOutlinePair(editor.seamLinePairs[pairsBefore], p, clone);
    ExpectWholeOutlinePair(editor.seamLinePairs[pairsBefore + 1], first, clone->innerShapes[0]);
    ExpectWholeOutlinePair(editor.seamLinePairs[pairsBefore + 2], second, clone->innerShapes[1]);
    const int entries[3] = {21, 22, 0};
    for (int k = 0; k < 3; ++k) {
        const Vector3 colour = editor.seamLinePairs[pairsBefore + size_t(k)]->firstLine.Color;
        const Vector3 expected = SeamColorPalette[entries[k]];
        EXPECT_EQ(colour.x, expected.x) << k;
        EXPECT_EQ(colour.y, expected.y) << k;
        EXPECT_EQ(colour.z, expected.z) << k;
    }
    EXPECT_EQ(editor.seamCounter, 24u);
}

// The clone's 3D mesh lies the simulation thickness out along the source's
// unit vertex normals, vertex by vertex.
TEST_F(PatternLayerCopy, CloneMeshIsPushedOutByTheThickness)
{
    Pattern* p = GarmentPattern(0, 0);
    VstTest::FillGridMesh(*p, 4, 25.0f);
    const uint32_t n = uint32_t(p->positions.size());
    p->Mesh3D::vertices.reset(new Vector3[n]);
    p->Mesh3D::vertexCount = n;
    // Bent round a cylinder, so the normals differ from vertex to vertex.
    for (uint32_t i = 0; i < n; ++i) {
        const float angle = p->positions[i].x / 100.0f;
        p->Mesh3D::vertices[i] = Vector3(80.0f * std::sin(angle), p->positions[i].y, 80.0f * std::cos(angle));
    }
    p->SetSimulationThickness(3.0f);
    p->SelectAllPointsAndLines();
    std::vector<Vector3> normals;
    p->ComputeVertexNormals(normals);

    editor.ClonePatternLayer();
    ASSERT_EQ(editor.patterns.size(), 2u);
    Pattern* clone = editor.patterns[1];
    ASSERT_EQ(clone->Mesh3D::vertexCount, n);
    for (uint32_t i = 0; i < n; ++i) {
        const Vector3 d = clone->Mesh3D::vertices[i] - p->Mesh3D::vertices[i];
        EXPECT_NEAR(d.Length(), 3.0f, 1e-4f) << i;
        const Vector3 along = normals[i] * 3.0f;
        EXPECT_NEAR(d.x, along.x, 1e-4f) << i;
        EXPECT_NEAR(d.y, along.y, 1e-4f) << i;
        EXPECT_NEAR(d.z, along.z, 1e-4f) << i;
    }
    EXPECT_EQ(clone->GetSimulationThickness(), 3.0f);
}

// Copy as inner shape takes a whole pattern's outline (not its inner
// shapes), baked into the window's frame; copy as pattern makes a selected
// hole a pattern that is no hole and leaves open shapes out. Both empty all
// five clipboard lists first and record nothing.
TEST_F(PatternLayerCopy, CopyAsFillsTheClipboardWithBakedCopies)
{
    Pattern* p = GarmentPattern(0, 0);
    p->Shape2D::Translate(Vector2(15, 5));
    Square(*this, p, 20, 20, 20);
    Pattern* q = GarmentPattern(300, 0);
    Shape2D* hole = Square(*this, q, 320, 20, 30, true);
    Shape2D* open = Inner(q, {{330, 70}, {360, 70}, {360, 90}}, false);
    auto* print = new PrintTexture(q, 10, 10, Vector2(370, 30));
    editor.AddPrintTextureWithUndo(q, print);
    const size_t steps = editor.undoStack.size();

    // An older Copy leaves a print behind in the clipboard.
    editor.DeselectEverything();
    print->Select();
    editor.CopySelection();
    ASSERT_EQ(editor.copiedPrintTextures.size(), 1u);

    editor.DeselectEverything();
    p->SelectAllPointsAndLines();
    editor.CopyAsInnerShapes();
    EXPECT_TRUE(editor.copiedPrintTextures.empty()) << "the older Copy's print is gone";
    EXPECT_TRUE(editor.copiedPatterns.empty());
    ASSERT_EQ(editor.copiedShapes.size(), 1u) << "the outline only";
    Shape2D* outline = editor.copiedShapes[0];
    EXPECT_EQ(outline->kind, int(KindShape2D)) << "pasted as an inner shape";
    EXPECT_EQ(outline->matrix, Matrix3::Identity());
    ASSERT_EQ(outline->Points.size(), p->Points.size());
    for (size_t i = 0; i < p->Points.size(); ++i) {
        EXPECT_NEAR(outline->Points[i]->position.x, LayerWorldAt(p, i).x, 1e-3f);
        EXPECT_NEAR(outline->Points[i]->position.y, LayerWorldAt(p, i).y, 1e-3f);
    }

    editor.DeselectEverything();
    hole->SelectAllPointsAndLines();
    open->SelectAllPointsAndLines();
    editor.CopyAsPatterns();
    EXPECT_TRUE(editor.copiedShapes.empty());
    ASSERT_EQ(editor.copiedPatterns.size(), 1u) << "the open shape is left out";
    Pattern* made = editor.copiedPatterns[0];
    EXPECT_FALSE(made->IsHole);
    EXPECT_EQ(made->kind, int(KindPattern));
    EXPECT_EQ(made->matrix, Matrix3::Identity());
    ASSERT_EQ(made->Points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(made->Points[i]->position.x, LayerWorldAt(hole, i).x, 1e-3f);
        EXPECT_NEAR(made->Points[i]->position.y, LayerWorldAt(hole, i).y, 1e-3f);
    }

    // Nothing entirely selected: every list empty.
    editor.DeselectEverything();
    p->Points[0]->selected = true;
    editor.CopyAsInnerShapes();
    EXPECT_TRUE(editor.copiedPatterns.empty());
    EXPECT_TRUE(editor.copiedShapes.empty());
    EXPECT_TRUE(editor.copiedSeamLinePairs.empty());
    EXPECT_TRUE(editor.copiedSubLayers.empty());
    EXPECT_TRUE(editor.copiedPrintTextures.empty());
    EXPECT_EQ(editor.undoStack.size(), steps);
    EXPECT_EQ(editor.patterns.size(), 2u);
}

// Converting one side of a mirrored pair converts its twin in the same
// step; with both sides selected each shape is flipped once and one undo
// turns every one back.
TEST_F(PatternLayerCopy, ConversionTakesTheTwinAlongOnce)
{
    Pattern* left = GarmentPattern(0, 0);
    Pattern* right = GarmentPattern(200, 0);
    right->LinkTwin(left);
    Shape2D* inner = Square(*this, left, 20, 20, 20);
    ASSERT_EQ(right->innerShapes.size(), 1u);
    Shape2D* twin = right->innerShapes[0];
    ASSERT_EQ(inner->GetTwin(), twin);

    for (bool both : {false, true}) {
        SCOPED_TRACE(both);
        editor.DeselectEverything();
        inner->SelectAllPointsAndLines();
        if (both) twin->SelectAllPointsAndLines();
        const size_t steps = editor.undoStack.size();
        editor.ConvertInnerShapes(true);
        ASSERT_EQ(editor.undoStack.size(), steps + 1);
        EXPECT_TRUE(inner->IsHole);
        EXPECT_TRUE(twin->IsHole);
        EXPECT_EQ(inner->Color, kLayerHoleColour);
        editor.Undo();
        EXPECT_FALSE(inner->IsHole);
        EXPECT_FALSE(twin->IsHole);
        EXPECT_EQ(twin->Color, kLayerInnerColour);
        editor.Redo();
        EXPECT_TRUE(inner->IsHole && twin->IsHole);
        // And back to internal shapes.
        editor.ConvertInnerShapes(false);
        EXPECT_FALSE(inner->IsHole || twin->IsHole);
    }
}

// What the conversion leaves alone: an open line, a shape already of the
// target kind, nothing entirely selected, and a change the pattern check
// refuses, which puts flags and identity marks back exactly.
TEST_F(PatternLayerCopy, ConversionThatCannotHappenChangesNothing)
{
    Pattern* p = GarmentPattern(0, 0);
    Shape2D* open = Inner(p, {{10, 10}, {40, 10}, {40, 30}}, false);
    Shape2D* hole = Square(*this, p, 50, 50, 30, true);
    Shape2D* overlapping = Square(*this, p, 60, 60, 30);
    Shape2D* partly = Square(*this, p, 10, 50, 20);
    open->identity.Set("open", 1, 1);
    overlapping->identity.Set("overlap", 2, 2);
    hole->identity.Set("hole", 3, 3);

    struct Case {
        const char* name;
        Shape2D* selected;
        bool toHole;
        size_t messages;
    };
    const Case cases[] = {
        {"open line", open, true, 0},
        {"already a hole", hole, true, 0},
        {"only partly selected", partly, true, 0},
        {"overlapping another hole", overlapping, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.DeselectEverything();
        if (c.selected == partly) partly->Points[0]->selected = true;
        else c.selected->SelectAllPointsAndLines();
        const size_t steps = editor.undoStack.size();
        const size_t shown = messages.Shown().size();
        editor.ConvertInnerShapes(c.toHole);
        EXPECT_EQ(editor.undoStack.size(), steps);
        EXPECT_EQ(messages.Shown().size(), shown + c.messages);
        EXPECT_FALSE(open->IsHole);
        EXPECT_TRUE(hole->IsHole);
        EXPECT_FALSE(overlapping->IsHole);
        EXPECT_FALSE(partly->IsHole);
        EXPECT_FALSE(open->identity.cleared);
        EXPECT_FALSE(overlapping->identity.cleared) << "the identity mark is put back";
        EXPECT_FALSE(hole->identity.cleared);
        EXPECT_EQ(overlapping->Color, kLayerInnerColour);
    }
}
