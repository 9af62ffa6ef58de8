// The symmetric merge: a half pattern and its mirror twin become one pattern
// in one step, the twin's seams, tacks, prints and mesh carried onto the new
// half; undo gives the pair back with its link, redo merges again; the
// refusals change nothing.
#include "core/Geometry2D.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReSymmetricMerge.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/SymmetricElement.h"
#include "sewing/SeamLinePair.h"
#include "sewing/Tack.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// P is the square [0, 100]^2 (lines: bottom, right, top, left); T its mirror
// image at x 150 .. 250, line for line; C a third pattern. The fold is P's
// right edge (line 1), T's line 1 at x = 150.
class SymmetricMerge : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        fabric = NewFabric("MergeFabric");
        p = VstTest::AddRectanglePattern(editor, fabric, 0, 0);
        t = new Pattern(std::vector<Vector2>{{250, 0}, {150, 0}, {150, 100}, {250, 100}});
        t->SetFabric(fabric);
        VstTest::HoldInGarment(editor, t);
        t->UpdateAll();
        c = VstTest::AddRectanglePattern(editor, fabric, 400, 0);
        p->LinkTwin(t);
    }
    void TearDown() override
    {
        editor.ClearUndoStack();
        // A merged-away twin is in no list; its reference from the garment
        // is the test's to drop.
        if (!editor.patterns.Contains(t)) {
            t->DetachFromParent();
            while (t->referenceCount > 0) t->MinusRefer();
        }
        for (Basting* b : editor.bastings) delete b;
        editor.bastings.clear();
        for (SeamLinePair* s : editor.spareGarment.seamLinePairs)
            while (s->referenceCount > 0) s->MinusRefer();
        for (SeamLinePair* s : editor.seamLinePairs)
            while (s->referenceCount > 0) s->MinusRefer();
        editor.seamLinePairs.Clear(false);
        VstTest::ReleaseEditorPatterns(editor);
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }
    SeamLinePair* Sew(Shape2D* s, size_t ls, float s0, float s1, Shape2D* o, size_t lo)
    {
        auto* made = new SeamLinePair;
        const Vector3 red(1, 0, 0);
        made->firstLine.SetWithColor(s, red, s->Lines[ls], s->Lines[ls], s0, s1, true);
        made->secondLine.SetWithColor(o, red, o->Lines[lo], o->Lines[lo], 0, 1, true);
        gLibrary.seamLinePairs.push_back(made);
        editor.seamLinePairs.push_back(made);
        ++made->referenceCount;
        editor.spareGarment.seamLinePairs.push_back(made);
        return made;
    }
    static Vector2 World(const Shape2D* s, const Vector2& local)
    {
        return TransformPoint2D(s->GetWorldMatrix(), local);
    }
    static Vector2 OnLine(const Shape2D* s, const Line* l, float t)
    {
        return World(s, l->start->position + (l->end->position - l->start->position) * t);
    }
    ParametricPoint PointAt(Pattern* on, const Vector2& world)
    {
        ParametricPoint point;
        point.pattern = on;
        const Vector2 local = TransformPoint2D(on->GetInverseWorldMatrix(), world);
        point.position[0] = local.x;
        point.position[1] = local.y;
        return point;
    }
    // A hand-made mesh of one triangle in world positions, with 3D places.
    static void GiveMesh(Pattern* on, std::vector<Vector2> corners, float z)
    {
        on->positions = corners;
        on->Mesh2D::vertexCount = 3;
        on->triangles = {0, 1, 2};
        on->Mesh2D::triangleCount = 1;
        on->Mesh3D::vertices.reset(new Vector3[3]);
        for (int k = 0; k < 3; ++k) on->Mesh3D::vertices[k] = Vector3(corners[k].x, corners[k].y, z);
        on->Mesh3D::vertexCount = 3;
    }
    // The held and inactive flags follow the mesh the pattern has now.
    static void ExpectFlagsOfMesh(const Pattern& on)
    {
        EXPECT_EQ(on.vertexFlagsA.size(), on.GetVertexCount());
        EXPECT_EQ(on.vertexFlagsB.size(), on.GetVertexCount());
    }
    void Merge()
    {
        p->Select();
        p->HoveredLine = p->Lines[1];
        editor.SymmetricMerge();
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (const VstTest::ShownMessage& m : messages.Shown()) out.push_back(m.text.toStdString());
        return out;
    }

    VstTest::ScriptedMessages messages;
    Fabric* fabric = nullptr;
    Pattern* p = nullptr;
    Pattern* t = nullptr;
    Pattern* c = nullptr;
};

} // namespace

// Sewn along the middle, with a side seam and a tack from T to C: one
// pattern twice as wide; the middle seam gone, the side seam on P's
// mirrored side line with its ends at the carried places, the tack's end on
// T carried onto P. Undo gives back T with its link, seams and tack; redo
// merges again.
TEST_F(SymmetricMerge, OneStepMergesThePairWithItsSeamsAndTacks)
{
    SeamLinePair* middle = Sew(p, 1, 0, 1, t, 1);
    SeamLinePair* side = Sew(t, 3, 0.2f, 0.7f, c, 3);
    SeamLinePair* untouched = Sew(p, 0, 0, 1, c, 0);
    auto* tack = new Tack(PointAt(t, {240, 50}), PointAt(c, {450, 50}));
    auto* other = new Tack(PointAt(p, {50, 50}), PointAt(c, {450, 60}));
    editor.bastings = {tack, other};
    const Vector2 sideStart = OnLine(t, t->Lines[3], 0.2f) + Vector2(-50, 0);
    const Vector2 sideEnd = OnLine(t, t->Lines[3], 0.7f) + Vector2(-50, 0);
    const float sideLength = side->firstLine.GetLength();

    const size_t steps = editor.undoStack.size();
    Merge();
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReSymmetricMerge");
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 7);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(p->Points.size(), 6u);
    EXPECT_FALSE(editor.patterns.Contains(t));
    EXPECT_EQ(t->parent, nullptr);
    EXPECT_EQ(p->GetTwin(), nullptr);
    EXPECT_EQ(t->GetTwin(), nullptr);
    // T went back to where it was.
    EXPECT_NEAR(World(t, t->Lines[1]->start->position).x, 150.0f, 1e-3f);

    EXPECT_FALSE(editor.seamLinePairs.Contains(middle));
    EXPECT_FALSE(editor.seamLinePairs.Contains(side));
    EXPECT_TRUE(editor.seamLinePairs.Contains(untouched));
    ASSERT_EQ(editor.seamLinePairs.size(), 2u);
    SeamLinePair* carried = editor.seamLinePairs[1];
    const SeamLine& made = carried->firstLine;
    ASSERT_EQ(made.OwnerShape, p);
    EXPECT_EQ(carried->secondLine.OwnerShape, c);
    EXPECT_EQ(made.StartLine, p->Lines[2]); // the mirrored side line x = 200
    EXPECT_NEAR(made.StartT, 0.8f, 1e-5f);
    EXPECT_NEAR(made.EndT, 0.3f, 1e-5f);
    EXPECT_FALSE(made.Forward);
    const Vector2 a = OnLine(p, made.StartLine, made.StartT);
    const Vector2 b = OnLine(p, made.EndLine, made.EndT);
    EXPECT_NEAR((a - sideStart).Length(), 0.0f, 1e-3f);
    EXPECT_NEAR((b - sideEnd).Length(), 0.0f, 1e-3f);
    EXPECT_NEAR(made.GetLength(), sideLength, 1e-3f);

    ASSERT_EQ(editor.bastings.size(), 2u);
    EXPECT_EQ(editor.bastings[0], other);
    auto* moved = dynamic_cast<Tack*>(editor.bastings[1]);
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(moved->firstEnds.size(), 1u);
    EXPECT_EQ(moved->firstEnds[0].pattern, p);
    const Vector2 end = World(p, {moved->firstEnds[0].position[0], moved->firstEnds[0].position[1]});
    EXPECT_NEAR((end - Vector2(190, 50)).Length(), 0.0f, 1e-3f);
    EXPECT_EQ(moved->secondEnds[0].pattern, c);

    editor.Undo();
    EXPECT_EQ(p->Points.size(), 4u);
    EXPECT_TRUE(editor.patterns.Contains(t));
    EXPECT_EQ(t->parent, &editor);
    EXPECT_EQ(t->GetTwin(), p);
    EXPECT_EQ(p->GetTwin(), t);
    EXPECT_TRUE(t->primary);
    EXPECT_TRUE(editor.seamLinePairs.Contains(middle));
    EXPECT_TRUE(editor.seamLinePairs.Contains(side));
    EXPECT_FALSE(editor.seamLinePairs.Contains(carried));
    EXPECT_EQ(side->firstLine.StartLine, t->Lines[3]);
    EXPECT_EQ(editor.bastings, (std::vector<Basting*>{tack, other}));

    editor.Redo();
    EXPECT_EQ(p->Points.size(), 6u);
    EXPECT_FALSE(editor.patterns.Contains(t));
    EXPECT_EQ(p->GetTwin(), nullptr);
    EXPECT_TRUE(editor.seamLinePairs.Contains(carried));
    EXPECT_FALSE(editor.seamLinePairs.Contains(side));
    EXPECT_EQ(editor.bastings.size(), 2u);
    EXPECT_EQ(editor.bastings[1], moved);
}

// A twin turned a quarter round is turned onto the new half: the seam from
// its side line and its tack land on P's mirrored side as before. Undo gives
// the turned twin back where it was.
TEST_F(SymmetricMerge, ATurnedTwinIsCarriedOntoTheNewHalf)
{
    SymmetricElement::UnlinkPairs({{p, t}});
    // T turned by 90 degrees about (200, 50).
    Pattern* turned = new Pattern(std::vector<Vector2>{{250, 100}, {250, 0}, {150, 0}, {150, 100}});
    turned->SetFabric(fabric);
    VstTest::HoldInGarment(editor, turned);
    turned->UpdateAll();
    p->LinkTwin(turned);
    Sew(turned, 3, 0.2f, 0.7f, c, 3);
    auto* tack = new Tack(PointAt(turned, {200, 90}), PointAt(c, {450, 50}));
    editor.bastings = {tack};

    Merge();
    ASSERT_FALSE(editor.patterns.Contains(turned));
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    const SeamLine& made = editor.seamLinePairs[0]->firstLine;
    ASSERT_EQ(made.OwnerShape, p);
    EXPECT_NEAR((OnLine(p, made.StartLine, made.StartT) - Vector2(200, 80)).Length(), 0.0f, 1e-3f);
    EXPECT_NEAR((OnLine(p, made.EndLine, made.EndT) - Vector2(200, 30)).Length(), 0.0f, 1e-3f);
    ASSERT_EQ(editor.bastings.size(), 1u);
    auto* moved = dynamic_cast<Tack*>(editor.bastings[0]);
    ASSERT_NE(moved, nullptr);
    const Vector2 end = World(p, {moved->firstEnds[0].position[0], moved->firstEnds[0].position[1]});
    EXPECT_NEAR((end - Vector2(190, 50)).Length(), 0.0f, 1e-3f);
    // Turned and moved back.
    EXPECT_NEAR((World(turned, turned->Points[0]->position) - Vector2(250, 100)).Length(), 0.0f, 1e-3f);

    editor.Undo();
    EXPECT_TRUE(editor.patterns.Contains(turned));
    EXPECT_EQ(p->GetTwin(), turned);
    EXPECT_EQ(editor.bastings, std::vector<Basting*>{tack});
}

// A simulated pair: P's mesh becomes P's followed by T's laid over the new
// half, indices raised by P's count; undo gives back P's own arrays, redo the
// joined ones. T's print is carried onto P's new half and goes again with undo.
TEST_F(SymmetricMerge, TheMeshesJoinAndThePrintsCarryOver)
{
    GiveMesh(p, {{10, 10}, {90, 10}, {50, 90}}, 1.0f);
    GiveMesh(t, {{240, 10}, {160, 10}, {200, 90}}, 2.0f);
    auto* print = new PrintTexture(t, 20, 20, Vector2(230, 50));
    print->owner = t;
    t->AddChild(print);
    t->printTextures->push_back(print);
    print->UpdateAll();

    Merge();
    ASSERT_EQ(p->Mesh2D::vertexCount, 6u);
    ASSERT_EQ(p->Mesh3D::vertexCount, 6u);
    ExpectFlagsOfMesh(*p);
    EXPECT_EQ(p->Mesh2D::triangleCount, 2u);
    EXPECT_EQ(p->triangles, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(p->positions.size(), 6u);
    EXPECT_NEAR((p->positions[3] - Vector2(190, 10)).Length(), 0.0f, 1e-3f);
    EXPECT_NEAR((p->positions[5] - Vector2(150, 90)).Length(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p->Mesh3D::vertices[4].z, 2.0f);
    // T keeps its own.
    EXPECT_EQ(t->Mesh2D::vertexCount, 3u);
    EXPECT_NEAR((t->positions[0] - Vector2(240, 10)).Length(), 0.0f, 1e-3f);

    ASSERT_EQ(p->printTextures->size(), 1u);
    PrintTexture* carried = (*p->printTextures)[0];
    EXPECT_EQ(carried->parent, p);
    // T's print at x 220 .. 240 where the carried twin shows it, 170 .. 190.
    float lo = 1e9f, hi = -1e9f;
    for (const Point* q : carried->Points) {
        const float x = World(carried, q->position).x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_NEAR(lo, 170.0f, 1e-3f);
    EXPECT_NEAR(hi, 190.0f, 1e-3f);

    editor.Undo();
    EXPECT_EQ(p->Mesh2D::vertexCount, 3u);
    EXPECT_EQ(p->Mesh3D::vertexCount, 3u);
    ExpectFlagsOfMesh(*p);
    EXPECT_EQ(p->triangles, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(p->positions.size(), 3u);
    EXPECT_FLOAT_EQ(p->Mesh3D::vertices[0].z, 1.0f);
    EXPECT_TRUE(p->printTextures->empty());
    EXPECT_EQ(t->printTextures->size(), 1u);
    editor.Redo();
    EXPECT_EQ(p->Mesh2D::vertexCount, 6u);
    EXPECT_EQ(p->Mesh3D::vertexCount, 6u);
    EXPECT_FLOAT_EQ(p->Mesh3D::vertices[4].z, 2.0f);
    ExpectFlagsOfMesh(*p);
    EXPECT_EQ(p->printTextures->size(), 1u);
}

// Refusals: nothing selected, no twin, a twin no longer in the garment, no
// hovered line (all silent); a curved line (with its message). Nothing
// changes and nothing is recorded.
TEST_F(SymmetricMerge, RefusalsChangeNothing)
{
    const size_t steps = editor.undoStack.size();
    editor.SymmetricMerge();
    c->Select();
    c->HoveredLine = c->Lines[1];
    editor.SymmetricMerge();
    c->Deselect();
    p->Select();
    p->HoveredLine = nullptr;
    editor.SymmetricMerge();
    EXPECT_TRUE(Shown().empty());

    Line* right = p->Lines[1];
    const Vector2 middle = (right->start->position + right->end->position) * 0.5f;
    auto* control = new Point(middle + Vector2(30, 0), false, 1);
    right->type = Line::QUADRATIC_CURVE;
    right->controlPoints.push_back(control);
    right->AdoptControlPoint(control);
    p->UpdateGeometry(true);
    p->HoveredLine = right;
    editor.SymmetricMerge();
    EXPECT_EQ(Shown(), std::vector<std::string>{"It is impossible to unfold the shape on the selected line."});

    // A twin that left the garment pairs no more.
    editor.patterns.RemovePattern(t);
    p->HoveredLine = p->Lines[0];
    editor.SymmetricMerge();
    editor.patterns.push_back(t);
    editor.AddChild(t);
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_EQ(p->Points.size(), 4u);
    EXPECT_EQ(editor.undoStack.size(), steps);
    EXPECT_TRUE(editor.patterns.Contains(t));
}
