/*
 * Builds small render shapes by hand and checks how their meshes manage textures, draw passes,
 * picking, selection, overlay layers and OBJ data. Nearly all tests run on the RenderShapes
 * fixture, whose helpers make shapes, render shapes and patterns, and they share the global
 * gLibrary, the held key state and the fixture's cloth and node. Objects are often wired by hand,
 * so a test must set up the links that the code under test follows: reference counts, owners,
 * controllers and ids. Several tests change one object step by step, so their checks depend on the
 * order of the statements before them. An AssertRecorder is used where a failed check in the code
 * under test is either expected or must not occur.
 */
#include "graphics/IndexedMesh.h"
#include "graphics/Texture.h"
#include "models/ObjLoader.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/ThickRegion.h"
#include "sewing/SeamLinePair.h"
#include "support/TestSeams.h"

#include "RenderShapeFixture.h"

#include <cmath>

using namespace Sartorine;
using VstTest::RenderShapes;

namespace {

// The texture is listed in gLibrary at once, but its reference count is not touched here. A test
// that pushes it straight into a material's list therefore counts that reference itself.
Texture* NewTexture(int type)
{
    auto* t = new Texture;
    t->type = type;
    gLibrary.textures.push_back(t);
    return t;
}

// A ray straight down onto the point of the triangle (0,0) (10,0) (0,10)
// with weights (1 - u - v, u, v).
void PickAt(MatMesh& m, float u, float v)
{
    // The triangle's legs are 10 long, so the weights scale directly to a point: u = 0.6, v = 0.2
    // gives (6, 2, 0) with corner weights 0.2, 0.6, 0.2. The ray runs from z = 5 to z = -5 and so
    // crosses the plane z = 0 halfway.
    const Vector3 p(10.0f * u, 10.0f * v, 0.0f);
    m.Pick(p + Vector3(0, 0, 5), p - Vector3(0, 0, 5));
}

} // namespace

// The default material must be both counted, with the mesh as its single reference, and findable
// in the library's list.
TEST_F(RenderShapes, MeshWithoutMaterialGetsAListedDefaultOne)
{
    MatShape* s = OneTriangle();
    Material* m = s->meshes[0]->material;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->referenceCount, 1u);
    EXPECT_NE(std::find(gLibrary.materials.begin(), gLibrary.materials.end(), m),
              gLibrary.materials.end());
}

// The texture list belongs to the material while the slot list belongs to each mesh. A change made
// through one mesh must therefore reach the slot lists of all meshes that show the same material.
TEST_F(RenderShapes, TextureSlotsFollowASharedMaterial)
{
    VstTest::AssertRecorder checks;
    auto* shared = new Material;
    gLibrary.materials.push_back(shared);
    // The second triangle is the first with its winding reversed. It only serves to give the shape
    // a second mesh over the same positions.
    Shape* shape = NewShape({0, 0, 0, 10, 0, 0, 0, 10, 0}, {{0, 1, 2}, {0, 2, 1}});
    const std::vector<Material*> both{shared, shared};
    MatShape* s = NewMatShape(shape, false, false, &both);
    MatMesh* a = s->meshes[0];
    MatMesh* b = s->meshes[1];

    a->AddTexture(NewTexture(1));
    EXPECT_EQ(shared->textures.size(), 1u);
    // The slot holds coordinate set 0. Mesh b gets it too, although the texture was added through
    // a.
    EXPECT_EQ(a->texCoordSlots, std::vector<unsigned>{0u});
    EXPECT_EQ(b->texCoordSlots, std::vector<unsigned>{0u});

    // A second texture of the type replaces the first; the slots stay.
    Texture* second = NewTexture(1);
    b->AddTexture(second);
    ASSERT_EQ(shared->textures.size(), 1u);
    EXPECT_EQ(shared->textures[0], second);
    EXPECT_EQ(a->texCoordSlots.size(), 1u);
    EXPECT_EQ(b->texCoordSlots.size(), 1u);

    // Type 3 differs from the type already present, so this texture is appended rather than
    // swapped in, and both meshes go from one slot to two.
    a->AddTexture(NewTexture(3));
    EXPECT_EQ(a->texCoordSlots.size(), 2u);
    EXPECT_EQ(b->texCoordSlots.size(), 2u);

    // One slot per removed texture on every mesh, however many meshes
    // share the material.
    a->RemoveTexturesOfType(1);
    EXPECT_EQ(shared->textures.size(), 1u);
    EXPECT_EQ(a->texCoordSlots.size(), 1u);
    EXPECT_EQ(b->texCoordSlots.size(), 1u);
    EXPECT_TRUE(checks.Failures().empty());
}

// A texture the material itself takes in (a normal map, a stitch's or a
// fabric face's picture) gets a slot on the meshes that show the material;
// a mesh of another material, even one out of step, is left as it is.
TEST_F(RenderShapes, ATextureAppendedToAMaterialGetsASlotOnItsMeshesOnly)
{
    VstTest::AssertRecorder checks;
    auto* shared = new Material;
    gLibrary.materials.push_back(shared);
    Shape* shape = NewShape({0, 0, 0, 10, 0, 0, 0, 10, 0}, {{0, 1, 2}, {0, 2, 1}});
    const std::vector<Material*> both{shared, shared};
    MatShape* s = NewMatShape(shape, false, false, &both);
    MatMesh* other = OneTriangle()->meshes[0];
    Texture* unslotted = NewTexture(1);
    // The push below bypasses AddOrReplaceTexture, so the reference is counted by hand. The bypass
    // also leaves this mesh out of step on purpose: one texture in its material and no slot for
    // it.
    ++unslotted->referenceCount;
    other->material->textures.push_back(unslotted);

    Texture* specular = NewTexture(3);
    shared->AddOrReplaceTexture(specular);
    // Adding the same texture again must not add a second slot; each mesh still has exactly one
    // afterwards.
    shared->AddOrReplaceTexture(specular);
    for (MatMesh* m : s->meshes) EXPECT_EQ(m->texCoordSlots, std::vector<unsigned>{0u});
    // Replaced in its place: the slots stay.
    shared->AddOrReplaceTexture(NewTexture(3));
    for (MatMesh* m : s->meshes) EXPECT_EQ(m->texCoordSlots.size(), 1u);
    // Still empty although its material lists a texture: a change to one material must not repair
    // or extend the slots of meshes that show another.
    EXPECT_TRUE(other->texCoordSlots.empty());
    EXPECT_TRUE(checks.Failures().empty());
}

// The texture is refused as a whole: neither the material's list nor the slot list may grow, so
// the two stay in step.
TEST_F(RenderShapes, TextureIsNotAddedToAMeshWithoutTextureCoordinates)
{
    MatShape* s = OneTriangle(false);
    MatMesh* m = s->meshes[0];
    m->AddTexture(NewTexture(1));
    EXPECT_TRUE(m->material->textures.empty());
    EXPECT_TRUE(m->texCoordSlots.empty());
}

TEST_F(RenderShapes, SlotListOutOfStepIsReportedAndLeftAlone)
{
    VstTest::AssertRecorder checks;
    MatShape* s = OneTriangle();
    MatMesh* m = s->meshes[0];
    Texture* t = NewTexture(1);
    m->AddTexture(t);
    // Emptying the list by hand leaves a texture without a slot, the mismatch that the removal
    // below has to notice.
    m->texCoordSlots.clear();
    m->RemoveTextureSlot(1, t);
    // The recorder matches a failure by file name and number, so this pair has to agree with what
    // the check in MatShape.cpp reports.
    EXPECT_TRUE(checks.Failed("MatShape.cpp", 257));
    EXPECT_TRUE(m->texCoordSlots.empty());
}

// The table shows two separate decisions: whether the mesh is drawn at all, and whether it goes to
// the transparent or the opaque pass. A drawn mesh belongs to exactly one of those two, and the
// shadow depth pass takes it in either case.
TEST_F(RenderShapes, PassChoiceAndSkipRule)
{
    MatShape* s = OneTriangle();
    MatMesh* m = s->meshes[0];
    // The textured field is the argument given to DrawsInPass, not a property of the mesh. At
    // opacity 0.5 it alone moves the mesh between the transparent and the opaque pass.
    struct Case {
        const char* label;
        int drawMode;
        float opacity;
        int transparencyMode;
        bool textured;
        bool inPass1, inPass2, inPass3;
    };
    // Opacity is read differently by mode: mode 0 skips the mesh at opacity 0, while mode 2 skips
    // it at opacity 1 and draws it as opaque at 0.
    const Case cases[] = {
        {"opaque", 0, 1.0f, 0, true, false, true, true},
        {"deactivated", 1, 1.0f, 0, true, true, false, true},
        {"translucent, textured", 0, 0.5f, 0, true, true, false, true},
        {"translucent, untextured draw", 0, 0.5f, 0, false, false, true, true},
        {"mode 0 at opacity 0", 0, 0.0f, 0, true, false, false, false},
        {"mode 2 at opacity 1", 0, 1.0f, 2, true, false, false, false},
        {"mode 2 at opacity 0", 0, 0.0f, 2, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One mesh serves all rows, so each row sets all three inputs and nothing carries over
        // from the row before.
        m->drawMode = c.drawMode;
        m->material->diffuse.a = c.opacity;
        m->material->transparencyMode = c.transparencyMode;
        EXPECT_EQ(m->DrawsInPass(PassTransparent, c.textured), c.inPass1);
        EXPECT_EQ(m->DrawsInPass(PassOpaque, c.textured), c.inPass2);
        EXPECT_EQ(m->DrawsInPass(PassShadowDepth, c.textured), c.inPass3);
    }
    // Opacity and mode go back to values that are drawn, and the last row left drawMode at 0, so
    // the hidden flag is the only reason left for skipping the mesh.
    m->material->diffuse.a = 1.0f;
    m->material->transparencyMode = 0;
    m->visible = false;
    EXPECT_FALSE(m->DrawsInPass(PassShadowDepth, true));
}

TEST_F(RenderShapes, PickTakesTheHeaviestCornerAndTiesGoLater)
{
    // Position 0 is used by no triangle and lies at the same place as position 1. This shifts the
    // position indices away from the corner numbers, so a result that gave the corner instead of
    // the position would show.
    MatShape* s = NewMatShape(NewShape({0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 10, 0}, {{1, 2, 3}}));
    MatMesh* m = s->meshes[0];
    struct Case {
        float u, v;
        int vertex;
    };
    // Position indices 1, 2, 3 for the corners, weights (1 - u - v, u, v).
    const Case cases[] = {{0.25f, 0.25f, 1}, {0.6f, 0.2f, 2}, {0.4f, 0.4f, 3}, {0.3f, 0.4f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
        PickAt(*m, c.u, c.v);
        ASSERT_EQ(m->pickedTriangle, 0);
        EXPECT_EQ(m->pickedVertex, c.vertex);
        EXPECT_NEAR(m->pickedPoint.x, 10.0f * c.u, 1e-3f);
        EXPECT_NEAR(m->pickedPoint.y, 10.0f * c.v, 1e-3f);
    }
    // This ray passes far outside the triangle. A miss must reset both results to -1 rather than
    // keep the last hit.
    m->Pick(Vector3(50, 50, 5), Vector3(50, 50, -5));
    EXPECT_EQ(m->pickedTriangle, -1);
    EXPECT_EQ(m->pickedVertex, -1);
}

// Weights are given in corner order w, u, v, and a tie goes to the later corner. Three equal
// weights therefore give corner 2, and 0.4, 0.4, 0.2 gives corner 1.
TEST(RenderMesh, HeaviestCornerTies)
{
    struct Case {
        float w, u, v;
        int corner;
    };
    const Case cases[] = {
        {0.5f, 0.25f, 0.25f, 0}, {0.2f, 0.4f, 0.4f, 2}, {0.25f, 0.5f, 0.25f, 1},
        {0.4f, 0.4f, 0.2f, 1},  // the two heaviest tie: the later of them
        {0.4f, 0.2f, 0.4f, 2}, {1.0f / 3, 1.0f / 3, 1.0f / 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatMesh::HeaviestCorner(c.w, c.u, c.v), c.corner) << c.w << " " << c.u << " " << c.v;
}

TEST_F(RenderShapes, CtrlOrShiftPickOnASelectedMeshDeselectsIt)
{
    MatShape* s = OneTriangle();
    MatMesh* m = s->meshes[0];
    for (int key : {int(ViewKeyCtrl), int(ViewKeyShift)}) {
        // No key may be held for the first pick, or the key left by the previous round would turn
        // this plain selection into a deselection.
        HeldKeyState = 0;
        m->SelectByPick(Vector3(2, 2, 5), Vector3(2, 2, -5), false, true);
        EXPECT_TRUE(m->selected);
        HeldKeyState = key;
        // The second ray hits another point than the first, so a picked x of 3 can only come from
        // this call.
        m->SelectByPick(Vector3(3, 3, 5), Vector3(3, 3, -5), false, true);
        EXPECT_FALSE(m->selected);
        // The plain mesh picks anew after deselecting.
        EXPECT_EQ(m->pickedTriangle, 0);
        EXPECT_NEAR(m->pickedPoint.x, 3.0f, 1e-3f);
    }
}

// For a pattern's mesh the selection lives on the pattern, and the mesh's IsSelected answers for
// it. The pick is also recorded on the cloth, as a pattern index and a triangle index.
TEST_F(RenderShapes, CtrlPickOnASelectedPatternDeselectsItOnly)
{
    MatShape* s = NewMatShape(NewShape({0, 0, 0, 10, 0, 0, 0, 10, 0}, {{0, 1, 2}}), true);
    Pattern* p = PatternOf(s);
    auto* m = s->meshes[0];
    m->SelectByPick(Vector3(2, 2, 5), Vector3(2, 2, -5), false, true);
    EXPECT_TRUE(p->IsSelected());
    EXPECT_TRUE(m->IsSelected());
    EXPECT_EQ(cloth->pickedPattern, 0);
    EXPECT_EQ(cloth->pickedTriangle, 0);

    HeldKeyState = ViewKeyCtrl;
    m->pickedTriangle = 0;
    // The ray misses the triangle, yet the pattern is still expected to be deselected: no hit is
    // needed for that.
    m->SelectByPick(Vector3(50, 50, 5), Vector3(50, 50, -5), false, true);
    EXPECT_FALSE(p->IsSelected());
    // Deselecting clears the pick, but no new pick is taken.
    EXPECT_EQ(m->pickedTriangle, -1);

    // Box and lasso tools ignore pattern picks.
    HeldKeyState = 0;
    gLibrary.actionMode3D = 14;
    // The same ray without a key selected the pattern at the start of the test, so the tool mode
    // alone makes the difference here.
    m->SelectByPick(Vector3(2, 2, 5), Vector3(2, 2, -5), false, true);
    EXPECT_FALSE(p->IsSelected());
}

// The cloth records front triangles only, so a pick on a back copy is reduced by the number of
// front triangles. With two of them, 2 becomes 0 and 3 becomes 1.
TEST_F(RenderShapes, BackSideTrianglesFoldOntoTheFront)
{
    // Two front triangles and their back copies.
    auto* shape = NewShape<ClothShape>({0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0},
                                       {{0, 1, 2, 1, 3, 2, 0, 2, 1, 1, 2, 3}});
    shape->hasBackSide = true;
    MatShape* s = NewMatShape(shape, true);
    PatternOf(s, 2);
    MatMesh* m = s->meshes[0];
    struct Case {
        int picked;
        int recorded;
    };
    // The mesh has four triangles, 0 to 3. The picks 4 and 5 lie past its end and must record
    // nothing, which shows as -1.
    const Case cases[] = {{1, 1}, {2, 0}, {3, 1}, {4, -1}, {5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        // Without this the triangle recorded for the previous row could stand in for a pick that
        // was never recorded.
        cloth->ClearClothSelection();
        m->pickedTriangle = c.picked;
        m->pickedVertex = 1;
        m->PickClothParticle();
        EXPECT_EQ(cloth->pickedTriangle, c.recorded);
    }
}

TEST_F(RenderShapes, TextureCoordinateCornerOrders)
{
    // Six corners over six positions so each write lands apart.
    const std::vector<float> six{0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0, 2, 1, 0};
    const std::vector<uint32_t> corners{0, 1, 2, 3, 4, 5};
    // Pair k is (k, 10 k); the map is the identity.
    const float pairs[] = {0, 0, 1, 10, 2, 20};
    const uint32_t map[] = {0, 1, 2};
    // Reads back the first number of each coordinate pair. As pair k starts with k, the result
    // shows which pair was written to which corner.
    auto firstCoordinates = [](MatMesh* m) {
        std::vector<float> u;
        for (int i = 0; i < 6; ++i) u.push_back(m->mesh->texCoordData[0][2 * i]);
        return u;
    };
    // The field u is the expected first coordinate at each of the six corners; a corner that gets
    // no write keeps 0.
    struct Case {
        const char* label;
        bool print;
        int face, mode;
        std::vector<float> u;
    };
    // A back face swaps the last two corners, giving 0, 2, 1. Print mode 3 fills a second layer on
    // corners 3 to 5 in that swapped order, while mode 5 uses the swapped order for its single
    // layer.
    const Case cases[] = {
        {"front face", false, 0, 0, {0, 1, 2, 0, 0, 0}},
        {"side face", false, 2, 0, {0, 1, 2, 0, 0, 0}},
        {"back face", false, 1, 0, {0, 2, 1, 0, 0, 0}},
        {"print mode 1", true, 0, 1, {0, 1, 2, 0, 0, 0}},
        {"print mode 3, two layers", true, 0, 3, {0, 1, 2, 0, 2, 1}},
        {"print mode 5", true, 0, 5, {0, 2, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new shape for each row, so coordinates written for one case cannot fill the corners
        // that the next leaves alone.
        MatShape* s = NewMatShape(NewShape(six, {corners}), true, c.print);
        MatMesh* m = s->meshes[0];
        m->SetTextureCoordinates(3, pairs, map, c.face, c.mode);
        EXPECT_EQ(firstCoordinates(m), c.u);
    }
}

TEST_F(RenderShapes, TextureCoordinatesNeedACoordinateSet)
{
    VstTest::AssertRecorder checks;
    // The last argument of NewShape leaves out the coordinate set, so the write has no target and
    // must be reported.
    MatShape* s = NewMatShape(NewShape({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}}, false), true);
    const float pairs[] = {0, 0, 1, 1, 2, 2};
    const uint32_t map[] = {0, 1, 2};
    s->meshes[0]->SetTextureCoordinates(3, pairs, map, 0, 0);
    EXPECT_TRUE(checks.Failed("MatShape.cpp", 996));
}

// The four points lie at distance 1 from their centre. With the node moved 1000 along x the centre
// moves as well, but the radius stays 1; mixing a world centre with local points would give about
// 1000.
TEST_F(RenderShapes, BoundingRadiusIsMeasuredInOneFrame)
{
    MatShape* s = NewMatShape(NewShape({-1, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0}, {{0, 1, 2, 0, 3, 1}}));
    Matrix4 far;
    far(0, 3) = 1000.0f;
    node.SetWorldMatrix(far);
    MatMesh* m = s->meshes[0];
    EXPECT_NEAR(m->GetPosition().x, 1000.0f, 1e-3f);
    EXPECT_NEAR(m->GetBoundingRadius(), 1.0f, 1e-4f);
}

TEST_F(RenderShapes, MoveReachesTheNodeOfPlainMeshesOnly)
{
    MatShape* plain = OneTriangle();
    plain->meshes[0]->Translate(Vector3(5, 0, 0));
    // Only the fact that the node moved matters, so the value is kept as the reference for the
    // pattern mesh below, whose move must leave the node exactly there.
    const float moved = node.GetMatrix()(0, 3);
    EXPECT_NE(moved, 0.0f);

    MatShape* pattern = NewMatShape(NewShape({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}}), true);
    pattern->meshes[0]->Translate(Vector3(5, 0, 0));
    EXPECT_EQ(node.GetMatrix()(0, 3), moved);
}

TEST_F(RenderShapes, MeshLookupAndModes)
{
    MatShape* one = OneTriangle();
    // With a single mesh the index is not used to choose: even 7 answers with that mesh.
    for (unsigned i : {0u, 1u, 7u}) EXPECT_EQ(one->GetMatMesh(&i), one->meshes[0]);

    MatShape* two = NewMatShape(NewShape({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}, {0, 2, 1}}));
    EXPECT_EQ(two->GetMatShape(1), two->meshes[1]);
    EXPECT_EQ(two->GetMatShape(2), nullptr);
    // The result matches the shape's two meshes, both of which take the new mode.
    EXPECT_EQ(two->SetDrawMode(3), 2);
    two->SetHighlighted(1);
    for (MatMesh* m : two->meshes) {
        EXPECT_EQ(m->drawMode, 3);
        EXPECT_TRUE(m->highlighted);
    }
    EXPECT_FALSE(two->IsClothRenderShape());
    // What makes it a cloth render shape is the controller of its Shape; the meshes are the same
    // before and after.
    two->shape->controller = Garment();
    EXPECT_TRUE(two->IsClothRenderShape());
    EXPECT_EQ(two->FindById(two->meshes[1]->id), two->meshes[1]);
}

TEST_F(RenderShapes, PrintMeshAnswersForItsClothShape)
{
    MatShape* print = NewMatShape(NewShape({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}, {0, 2, 1}}),
                                  true, true);
    print->shape->controller = Garment();
    // The shape has two meshes and index 1 would be valid, but a print driven by the garment
    // answers with its first mesh whatever is asked for.
    const unsigned one = 1;
    EXPECT_EQ(print->GetMatMesh(&one), print->meshes[0]);
    EXPECT_TRUE(print->IsPrint());
    EXPECT_NE(dynamic_cast<PrintOverlayMatMesh*>(print->meshes[0]), nullptr);
}

TEST_F(RenderShapes, RenderShapesOfPatternsAreCollectedWithTheirNames)
{
    MatShape* s = NewMatShape(NewShape({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}}), true);
    Pattern* p = PatternOf(s);
    p->name = QStringLiteral("Sleeve");
    auto* without = new Pattern;
    gLibrary.patterns.push_back(without);
    PatternList list;
    // The pattern without a render shape comes first, so skipping it must drop it from both
    // results; otherwise names and shapes would no longer match by position.
    list.push_back(without);
    list.push_back(p);
    std::vector<MatShape*> shapes;
    std::vector<QString> names;
    CollectMatShapesOfPatterns(list, shapes, names);
    EXPECT_EQ(shapes, std::vector<MatShape*>{s});
    EXPECT_EQ(names, std::vector<QString>{QStringLiteral("Sleeve")});
}

// The count is one plus the puckering bands of the pattern's own seam lines, plus one if the
// material's normal map mode is set, held between 2 and 5. A pattern that is inactive or not shown
// gets the least, 2.
TEST_F(RenderShapes, OverlayLayersCountTheBandsOfThePatternsSeams)
{
    MatShape* s = NewMatShape(NewShape({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}}), true);
    MatMesh* m = s->meshes[0];
    EXPECT_EQ(m->CountOverlayLayers(), 2);  // no garment
    Pattern* p = PatternOf(s);
    Pattern* other = new Pattern;
    gLibrary.patterns.push_back(other);
    EXPECT_EQ(m->CountOverlayLayers(), 2);

    // A pair whose first line lies on the pattern and second on another.
    auto* pair = new SeamLinePair;
    gLibrary.seamLinePairs.push_back(pair);
    cloth->seamLinePairs.push_back(pair);
    // The owner of each line decides whose bands count, so a pair can join two patterns and add to
    // each only the bands of its own side.
    pair->firstLine.OwnerShape = p;
    pair->secondLine.OwnerShape = other;
    auto band = [](SeamLine& line, int32_t kind) {
        line.CurrentRegions.push_back(new ThickRegion(&line, static_cast<SeamAllowanceProperty*>(nullptr), kind, false));
    };
    band(pair->firstLine, ThickRegion::SeamAllowancePuckering);
    band(pair->firstLine, ThickRegion::SeamAllowanceBand);  // not counted
    band(pair->secondLine, ThickRegion::SeamAllowancePuckering);  // other pattern
    EXPECT_EQ(m->CountOverlayLayers(), 2);
    // The second counted band on the first line: 1 + 2 = 3, the first value above the lower limit.
    band(pair->firstLine, ThickRegion::StitchPuckering);
    EXPECT_EQ(m->CountOverlayLayers(), 3);
    m->material->normalMapMode = 1;
    EXPECT_EQ(m->CountOverlayLayers(), 4);
    band(pair->firstLine, ThickRegion::StitchPuckering);
    // Now four bands count, and with the normal map the sum is 1 + 4 + 1 = 6, which is held to 5.
    band(pair->firstLine, ThickRegion::StitchPuckering);
    EXPECT_EQ(m->CountOverlayLayers(), 5);  // capped

    p->active = false;
    EXPECT_EQ(m->CountOverlayLayers(), 2);
    p->active = true;
    p->shown = false;
    EXPECT_EQ(m->CountOverlayLayers(), 2);
    cloth->seamLinePairs.Clear(false);
}

TEST_F(RenderShapes, ElementCountText)
{
    // All 30 indices are 0 because only their number matters: 30 / 3 = 10 triangles, or 30 / 2 =
    // 15 lines. A fan mesh is counted by its entries in primitiveCounts instead.
    Shape* shape = NewShape({0, 0, 0, 1, 0, 0, 0, 1, 0}, {std::vector<uint32_t>(30, 0)});
    MatShape* s = NewMatShape(shape);
    MatMesh* m = s->meshes[0];
    EXPECT_EQ(m->GetElementCountText(), QStringLiteral("10"));
    m->mesh->mode = IndexedMesh::LINE;
    EXPECT_EQ(m->GetElementCountText(), QStringLiteral("15"));
    m->mesh->mode = IndexedMesh::TRIANGLE_FAN;
    m->mesh->primitiveCounts = {10, 10, 10};
    EXPECT_EQ(m->GetElementCountText(), QStringLiteral("3"));
    m->mesh->mode = IndexedMesh::TRIANGLE;
}

TEST_F(RenderShapes, OverlayLayersCountTheThickLinesOfThePatternAndItsInnerShapes)
{
    MatShape* s = NewMatShape(NewShape({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}}), true);
    MatMesh* m = s->meshes[0];
    Pattern* p = PatternOf(s);
    ThickParametricLine own;
    ThickParametricLine onInner;
    Shape2D inner;
    p->ThickLines.push_back(&own);
    p->innerShapes.push_back(&inner);
    // The second line is reached only through the inner shape, so it counts only if the inner
    // shapes are walked as well as the pattern's own lines.
    inner.ThickLines.push_back(&onInner);
    auto band = [](ThickParametricLine& line, int32_t kind) {
        line.CurrentRegions.push_back(
            new ThickRegion(&line, static_cast<SeamAllowanceProperty*>(nullptr), kind, false));
    };
    band(own, ThickRegion::SeamAllowancePuckering);
    EXPECT_EQ(m->CountOverlayLayers(), 2);  // 1 + 1 is still the least
    band(onInner, ThickRegion::SeamAllowancePuckering);
    band(onInner, ThickRegion::SeamAllowanceBand);  // not counted
    // One band on the pattern and one on its inner shape: 1 + 2 = 3. The stitch band added next
    // makes it 4.
    EXPECT_EQ(m->CountOverlayLayers(), 3);
    band(own, ThickRegion::StitchPuckering);
    EXPECT_EQ(m->CountOverlayLayers(), 4);
    // The lines and the inner shape are locals of this test while the pattern outlives it, so the
    // lists must let go of them before the scope ends, without deleting them.
    p->ThickLines.Clear(false);
    p->innerShapes.Clear(false);
    inner.ThickLines.Clear(false);
}

TEST_F(RenderShapes, PrintMeshForwardsSelectionToItsPrint)
{
    Pattern* host = PatternOf(OneTriangle());
    auto* shape = NewShape<ClothShape>({0, 0, 0, 10, 0, 0, 0, 10, 0}, {{0, 1, 2}});
    MatShape* render = NewMatShape(shape, true, true);
    MatMesh* m = render->meshes[0];
    auto* print = new PrintTexture(host, 10, 10, Vector2());
    host->printTextures->push_back(print);
    shape->owner2D = print;
    // A print is matched to its mesh by the id of the render shape. Along with the place in the
    // host's list and the shape's controller, this link is what the lookup needs.
    print->renderShapeId = render->id;

    // Not driven by the garment: nothing to forward to.
    m->Select();
    EXPECT_FALSE(print->IsSelected());
    EXPECT_FALSE(m->IsSelected());

    // From here the garment drives the shape, so the mesh can find its print, and the same Select
    // call that did nothing above now takes effect.
    shape->controller = cloth;
    EXPECT_EQ(cloth->FindPrintItemByOverlayMesh(m), print);
    EXPECT_EQ(cloth->FindPrintItemByOverlayMesh(host->GetMatShape(0)), nullptr);
    m->Select();
    EXPECT_TRUE(print->IsSelected());
    EXPECT_TRUE(m->IsSelected());
    EXPECT_FALSE(m->selected);  // the mesh's own flag is not the selection
    std::vector<Element*> picked;
    m->CollectSelected(picked);
    EXPECT_EQ(picked, std::vector<Element*>{print});

    // Ctrl on the selected print deselects it and picks anew.
    HeldKeyState = ViewKeyCtrl;
    PickAt(*m, 0.2f, 0.2f);
    m->SelectByPick(Vector3(2, 2, 5), Vector3(2, 2, -5), false, true);
    EXPECT_FALSE(print->IsSelected());
    EXPECT_EQ(m->pickedTriangle, 0);
    // Unlike the Ctrl pick, a plain Deselect leaves no pick behind.
    m->Deselect();
    EXPECT_EQ(m->pickedTriangle, -1);

    // A print whose render shape is another finds nothing.
    print->renderShapeId = 0;
    EXPECT_EQ(cloth->FindPrintItemByOverlayMesh(m), nullptr);
    EXPECT_FALSE(m->IsSelected());
}

// A print's own coordinates, millimetres of its frame, are written as the
// view lays its picture: from its texture origin, turned by its grain, in
// repeats of its colour texture's size.
TEST_F(RenderShapes, APrintsObjCoordinatesAreRepeatsOfItsPicture)
{
    Pattern* host = PatternOf(OneTriangle());
    auto* shape = NewShape<ClothShape>({0, 0, 0, 10, 0, 0, 0, 10, 0}, {{0, 1, 2}});
    MatShape* render = NewMatShape(shape, true, true);
    auto* print = new PrintTexture(host, 10, 10, Vector2());
    host->printTextures->push_back(print);
    shape->owner2D = print;
    print->renderShapeId = render->id;
    shape->controller = cloth;
    // Its colour texture, on the print's own fabric.
    ASSERT_NE(print->GetMaterial(0), nullptr);
    auto* colour = new Texture;
    gLibrary.textures.push_back(colour);
    // The texture is pushed into the material's list directly below, so its reference is counted
    // here.
    ++colour->referenceCount;
    // The two sizes differ so that dividing by the wrong one would show in the output.
    colour->sizeU = 10.0f;
    colour->sizeV = 5.0f;
    print->GetMaterial(0)->textures.push_back(colour);
    print->Mesh2D::textureCoordinates = {Vector2(0, 0), Vector2(20, 0), Vector2(0, 10)};
    print->textureOffset = Vector2(10.0f, 0.0f);

    // Writes the coordinates to a temporary file and reads them back as lines. The rewind is
    // needed between writing and reading, and the expected result of 3 is one line per vertex.
    auto written = [&] {
        FILE* file = std::tmpfile();
        EXPECT_EQ(render->WriteObjTexCoords(file), 3);
        std::rewind(file);
        std::vector<std::string> lines;
        for (char line[128]; std::fgets(line, sizeof line, file);) lines.emplace_back(line);
        std::fclose(file);
        return lines;
    };
    // The offset is taken off first, then each axis is divided by its size: (0, 0) gives (-10 /
    // 10, 0 / 5), (20, 0) gives (10 / 10, 0) and (0, 10) gives (-1, 10 / 5).
    EXPECT_EQ(written(), (std::vector<std::string>{"vt -1.000000 0.000000\n", "vt 1.000000 0.000000\n",
                                                    "vt -1.000000 2.000000\n"}));
    // A quarter turn of the grain.
    print->grainAngle = 90.0f;
    // The turn comes after the offset and before the division, and takes (x, y) to (y, -x). The
    // third point, (-10, 10) after the offset, becomes (10, 10) and is written as (1, 2).
    EXPECT_EQ(written(), (std::vector<std::string>{"vt 0.000000 2.000000\n", "vt 0.000000 -2.000000\n",
                                                    "vt 1.000000 2.000000\n"}));
}

// The first record is red and the second blue, so the colour of a mesh tells which record its
// material came from. A mesh whose group names no record must be neither.
TEST_F(RenderShapes, ObjRenderShapeGivesEachMeshItsGroupsMaterial)
{
    ObjLoader obj;
    obj.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    obj.mtlLoader.materials.resize(2);
    obj.mtlLoader.materials[0].material.diffuse = Vec4{1, 0, 0, 1};
    obj.mtlLoader.materials[1].material.diffuse = Vec4{0, 0, 1, 1};
    // Material index and role of each group; -1 and an index past the list
    // name no material.
    const std::pair<int, int> groups[] = {{1, ObjMesh::DisplayRole},
                                          {0, ObjMesh::SimulationRole},
                                          {-1, ObjMesh::DisplayRole},
                                          {0, ObjMesh::DisplayRole},
                                          {7, ObjMesh::DisplayRole}};
    for (const auto& g : groups) {
        ObjMesh mesh;
        mesh.materialIndex = g.first;
        mesh.role = g.second;
        mesh.indices = {0, 1, 2, 1, 3, 2};
        mesh.faces.resize(2);
        obj.groups.push_back(mesh);
    }
    struct Case {
        int option;
        std::vector<int> record; // the material record of each mesh; -1 none
    };
    // Option 0 builds a mesh for each of the five groups. Option 1 leaves out the group with the
    // simulation role, so the later groups move up by one mesh.
    const Case cases[] = {{0, {1, 0, -1, 0, -1}}, {1, {1, -1, 0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Taken anew for each option, since the materials of the earlier round remain in the
        // library.
        const size_t materialsBefore = gLibrary.materials.size();
        auto* render = new MatShape(obj, c.option);
        gLibrary.matShapes.push_back(render);
        ASSERT_NE(render->shape, nullptr);
        EXPECT_EQ(render->shape->referenceCount, 1);
        EXPECT_TRUE(gLibrary.shapes.Contains(render->shape));
        ASSERT_EQ(render->meshes.size(), c.record.size());
        // Every record became a listed material, used or not.
        EXPECT_GE(gLibrary.materials.size(), materialsBefore + 2);
        for (size_t i = 0; i < c.record.size(); ++i) {
            SCOPED_TRACE(i);
            MatMesh* m = render->meshes[i];
            EXPECT_EQ(m->mesh, render->shape->meshes[i]);
            EXPECT_EQ(dynamic_cast<PatternMatMesh*>(m), nullptr);
            const Vec4 d = m->material->diffuse;
            const bool red = d.r == 1 && d.b == 0, blue = d.r == 0 && d.b == 1;
            EXPECT_EQ(red, c.record[i] == 0);
            EXPECT_EQ(blue, c.record[i] == 1);
            // Slots and textures must be in step from the start, also for a mesh whose group names
            // no record.
            EXPECT_EQ(m->texCoordSlots.size(), m->material->textures.size());
        }
        // Meshes of one record share its material.
        if (c.option == 0) {
            EXPECT_EQ(render->meshes[1]->material, render->meshes[3]->material);
        }
    }

    // A record without positions builds nothing.
    VstTest::AssertRecorder recorder;
    ObjLoader empty;
    MatShape refused(empty, 0);
    EXPECT_EQ(refused.shape, nullptr);
    EXPECT_TRUE(refused.meshes.empty());
    // The refusal is reported once, and the object stays usable with no shape and no meshes.
    EXPECT_EQ(recorder.Failures().size(), 1u);
}
