// The pattern render shapes: their layout in one layer and as a slab, the
// refresh after a step (positions, normals, the slab of the thick mode), the
// thickness offsets and rest lengths, and the parallel normals that the
// refresh uses.
#include "cloth/ClothController.h"
#include "core/Matrix3.h"
#include "graphics/ClothShape.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Source.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickRegion.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/StitchProperty.h"
#include "scene/Transformer3D.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SeamLineStitchShape2DPair.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "SmallGarment.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// A 4 x 4 grid of 10 mm cells: vertex 5j + i at (10i, 10j, 0).
constexpr uint32_t kSide = 5;
constexpr float kCell = 10.0f;

// Inside a macro argument the commas of a bare braced list would split the argument; the
// parentheses of this call keep it whole.
std::vector<uint32_t> Row(std::initializer_list<uint32_t> v) { return v; }

// The square's outline lines, counter-clockwise in world: bottom, right,
// top, left, each with the grid vertices along it.
const std::vector<std::vector<uint32_t>> kSquareLines = {
    {0, 1, 2, 3, 4}, {4, 9, 14, 19, 24}, {24, 23, 22, 21, 20}, {20, 15, 10, 5, 0}};
// The cell ring around the centre vertex 12, counter-clockwise.
const std::vector<std::vector<uint32_t>> kHoleLines = {{6, 7, 8}, {8, 13, 18}, {18, 17, 16}, {16, 11, 6}};

// Gives each test a render node and builders for a 40 mm square with known outline lists, so
// render vertices can be predicted by index.
class RenderShapes : public VstTest::SmallGarment {
protected:
    void SetUp() override
    {
        SmallGarment::SetUp();
        node = new Transformer3D;
        cloth->renderNode = node;
    }
    void TearDown() override
    {
        // The controller lets go of the node before it is deleted. Afterwards the mat shapes
        // without references go first, then the shapes they were drawing.
        cloth->renderNode = nullptr;
        delete node;
        gLibrary.matShapes.DeleteUnreferenced();
        gLibrary.shapes.DeleteUnreferenced();
        shapes2D.clear();
        SmallGarment::TearDown();
    }

    // The 40 mm square meshed as the grid, whose outline is built in local
    // coordinates that the linear part m (column-major a, b, c, d) takes to
    // the grid's world square.
    Pattern* Square(const float m[4] = nullptr)
    {
        const float id[4] = {1, 0, 0, 1};
        if (!m) m = id;
        // The corners go through the inverse of m, so the determinant must not be zero. For the
        // mirror (-1, 0, 0, 1) it is -1, and the world corner (40, 0) becomes the local corner
        // (-40, 0).
        const float det = m[0] * m[3] - m[2] * m[1];
        std::vector<Vector2> local;
        for (Vector2 w : {Vector2(0, 0), Vector2(40, 0), Vector2(40, 40), Vector2(0, 40)})
            local.emplace_back((m[3] * w.x - m[2] * w.y) / det, (-m[1] * w.x + m[0] * w.y) / det);
        auto* p = new Pattern(local);
        p->SetFabric(fabric);
        gLibrary.patterns.push_back(p);
        VstTest::MakePatternGrid(*p, kSide - 1, kSide - 1, kCell, Vector2());
        p->ResetVertexFlags(true);
        cloth->patterns.push_back(p);
        // The centre the outline was built around goes where m takes it.
        const Vector2 c(p->matrix[6], p->matrix[7]);
        // The pattern matrix is stored by columns: entries 0 and 1 are the first column, 3 and 4
        // the second, 6 and 7 the translation. The old translation must be read before it is
        // overwritten, hence the copy in c.
        p->matrix[0] = m[0];
        p->matrix[1] = m[1];
        p->matrix[3] = m[2];
        p->matrix[4] = m[3];
        p->matrix[6] = m[0] * c.x + m[2] * c.y;
        p->matrix[7] = m[1] * c.x + m[3] * c.y;
        SetLines(*p, kSquareLines);
        return p;
    }
    static void SetLines(Shape2D& shape, const std::vector<std::vector<uint32_t>>& lists)
    {
        // Lists and lines are matched by position; surplus lists are ignored, and lines beyond the
        // last list keep what they have.
        for (size_t i = 0; i < lists.size() && i < shape.Lines.size(); ++i) shape.Lines[i]->meshVertices = lists[i];
    }
    // A closed inner shape through world points of the identity square.
    Shape2D* Inner(Pattern* p, std::vector<Vector2> world, bool hole,
                   const std::vector<std::vector<uint32_t>>& lists)
    {
        // Only the translation is taken off, so the world points come out right only for a pattern
        // whose linear part is the identity.
        const Vector2 c(p->matrix[6], p->matrix[7]);
        for (Vector2& q : world) q = Vector2(q.x - c.x, q.y - c.y);
        shapes2D.push_back(std::make_unique<Shape2D>(world, nullptr, true, hole, false));
        // The fixture owns the shape; the pattern gets a plain pointer, both as an inner shape and
        // as a child.
        Shape2D* s = shapes2D.back().get();
        p->innerShapes.push_back(s);
        p->AddChild(s);
        SetLines(*s, lists);
        return s;
    }
    Shape2D* Hole(Pattern* p)
    {
        return Inner(p, {Vector2(10, 10), Vector2(30, 10), Vector2(30, 30), Vector2(10, 30)}, true, kHoleLines);
    }

    ClothShape* Build(Pattern* p, int mode)
    {
        // The mode decides the layout: 0 gives the slab with front, back and side wall, the others
        // one layer. Indices are renewed first because the built shape records its pattern's place
        // in the list.
        cloth->displayMode = mode;
        cloth->patterns.UpdateIndices();
        MatShape* render = cloth->BuildPatternRenderShape(p);
        return render ? dynamic_cast<ClothShape*>(render->shape) : nullptr;
    }
    // Offsets and the slab, as the display-mode change sets them up.
    void Thicken()
    {
        // The flag has to be set before the offsets are computed. Each listed pattern must already
        // have been built, since its render shape is used without a check.
        for (Pattern* p : cloth->patterns) dynamic_cast<ClothShape*>(p->GetRenderShape()->shape)->hasBackSide = true;
        cloth->UpdateThicknessOffsets();
    }
    static std::vector<uint32_t> Indices(const ClothShape& s, size_t group)
    {
        const IndexedMesh* m = s.meshes[group];
        return std::vector<uint32_t>(m->positionIndices, m->positionIndices + m->cornerCount);
    }
    // The shape stores packed floats, three per vertex, which are read here as vectors.
    static const Vector3* Positions(const Shape& s) { return reinterpret_cast<const Vector3*>(s.GetPositions()); }
    static const Vector3* Normals(const Shape& s) { return reinterpret_cast<const Vector3*>(s.GetNormals()); }

    // A decoration's render shape of three vertices bound to the corners
    // kBound of the pattern at the index, registered as the store does.
    template <class Id>
    ClothShape* Decoration(Mesh2D* owner, uint32_t patternIndex, bool overlay, Id& id)
    {
        // All positions start at zero, so a decoration that is not refreshed is recognised by its
        // zeros.
        const float start[9] = {};
        const uint32_t tri[3] = {0, 1, 2};
        auto* s = new ClothShape(3, start, nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {}, {tri}, owner);
        s->vertexBindings.resize(3);
        s->vertexPatternIndices.assign(3, patternIndex);
        for (int v = 0; v < 3; ++v) {
            VertexBinding& b = s->vertexBindings[size_t(v)];
            for (int k = 0; k < 3; ++k) b.corners[k] = int32_t(kBound[k]);
            // Render vertex v puts its whole weight on corner v, so after a refresh it must lie
            // exactly on the pattern's vertex kBound[v].
            b.weights[v] = 1.0f;
        }
        gLibrary.shapes.push_back(s);
        auto* render = new MatShape(true, overlay, s);
        gLibrary.matShapes.push_back(render);
        // The owners keep this id in members of different integer types, so the type is a template
        // parameter and the value is converted.
        id = Id(render->id);
        return s;
    }
    static constexpr uint32_t kBound[3] = {0, 1, 6};

    Transformer3D* node = nullptr;
    std::vector<std::unique_ptr<Shape2D>> shapes2D;
};

TEST_F(RenderShapes, LayoutsOfOneLayerAndOfTheSlab)
{
    const float mirror[4] = {-1, 0, 0, 1};
    struct Case {
        const char* name;
        int mode;
        const float* matrix;
        bool hole;
        bool internalLine;
        uint32_t layer;   // A
        uint32_t side;    // B
        size_t sideCorners;
    };
    // Four outline lines of five entries give 20 wall vertices per row and 4 x 4 = 16 quads of six
    // corners. The hole adds four lines of three entries, so 12 vertices and 8 quads. An internal
    // line adds 3 duplicates to the layer but nothing to the wall.
    const Case cases[] = {
        {"one layer", 2, nullptr, false, false, 25, 0, 0},
        {"slab", 0, nullptr, false, false, 25, 20, 6 * 16},
        {"slab with a hole", 0, nullptr, true, false, 25, 32, 6 * 24},
        {"one layer with an internal line", 2, nullptr, false, true, 25 + 3, 0, 0},
        {"slab with an internal line", 0, nullptr, false, true, 25 + 3, 20, 6 * 16},
        {"slab of a mirrored pattern", 0, mirror, false, false, 25, 20, 6 * 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloth->patterns.Clear(false);
        // Takes index 0 in the list, so the pattern under test has index 1 and a shape that always
        // recorded 0 as its owner would fail.
        Pattern* other = Square();
        Pattern* p = Square(c.matrix);
        if (c.hole) Hole(p);
        // An open internal line 2-7-12: its three vertices are duplicated.
        if (c.internalLine) Inner(p, {Vector2(20, 0), Vector2(20, 20)}, false, {{2, 7, 12}, {}});
        (void)other;
        ClothShape* s = Build(p, c.mode);
        ASSERT_NE(s, nullptr);
        const uint32_t A = c.layer, B = c.side, T = p->GetTriangleCount();
        const bool thick = c.mode == 0;
        // The slab is laid out as front, back, upper wall row, lower wall row. For the plain
        // square that is 25 + 25 + 20 + 20 = 90 vertices.
        ASSERT_EQ(s->GetVertexCount(), thick ? 2 * A + 2 * B : A);
        ASSERT_EQ(s->meshes.size(), thick ? 3u : 1u);
        MatShape* render = p->GetRenderShape();
        ASSERT_NE(render, nullptr);
        EXPECT_EQ(render->meshes.size(), s->meshes.size());
        EXPECT_EQ(render->meshes[0]->material, fabric->GetMaterial(0));
        EXPECT_EQ(s->owner2D, static_cast<Mesh2D*>(p));
        EXPECT_EQ(s->controller, cloth.get());
        EXPECT_EQ(s->sideCornerCounts, std::vector<int>{int(3 * T)});
        EXPECT_EQ(render->parent, node);

        const std::vector<uint32_t> triangles(p->Mesh2D::triangles.begin(), p->Mesh2D::triangles.end());
        EXPECT_EQ(Indices(*s, 0), triangles);
        // Every render vertex names its source mesh vertex, and the pattern
        // as its owner.
        std::vector<uint32_t> sources(s->GetVertexCount());
        for (uint32_t r = 0; r < s->GetVertexCount(); ++r) {
            sources[r] = uint32_t(s->clothVertexMap[r]);
            EXPECT_EQ(s->vertexPairs[r], std::make_pair(1, int32_t(sources[r])));
            const Vector3 expected = p->Mesh3D::vertices[sources[r]];
            EXPECT_EQ(Positions(*s)[r].x, expected.x);
            EXPECT_EQ(Positions(*s)[r].y, expected.y);
        }
        for (uint32_t i = 0; i < 25; ++i) EXPECT_EQ(sources[i], i);
        if (c.internalLine) {
            EXPECT_EQ(std::vector<uint32_t>(sources.begin() + 25, sources.begin() + 28), Row({2, 7, 12}));
        }
        // One layer ends here; it has no back, wall or further materials to look at.
        if (!thick) continue;

        EXPECT_EQ(render->meshes[1]->material, fabric->GetMaterial(1));
        EXPECT_EQ(render->meshes[2]->material, fabric->GetMaterial(2));
        for (uint32_t k = 0; k < A; ++k) EXPECT_EQ(sources[A + k], sources[k]);
        const std::vector<uint32_t> back = Indices(*s, 1);
        ASSERT_EQ(back.size(), triangles.size());
        // The back repeats the front's triangles shifted by A, with the last two corners exchanged
        // so that they face the other way.
        for (size_t t = 0; t < triangles.size(); t += 3)
            EXPECT_EQ(Row({back[t], back[t + 1], back[t + 2]}),
                      Row({A + triangles[t], A + triangles[t + 2], A + triangles[t + 1]}));
        // Both side rows run along the outline, then the hole.
        std::vector<uint32_t> walk;
        // Corners appear twice in the walk, since each line lists both of its ends. The wall
        // therefore has separate vertices where two lines meet.
        for (const auto& l : kSquareLines) walk.insert(walk.end(), l.begin(), l.end());
        if (c.hole)
            for (const auto& l : kHoleLines) walk.insert(walk.end(), l.begin(), l.end());
        EXPECT_EQ(std::vector<uint32_t>(sources.begin() + 2 * A, sources.begin() + 2 * A + B), walk);
        EXPECT_EQ(std::vector<uint32_t>(sources.begin() + 2 * A + B, sources.end()), walk);
        const std::vector<uint32_t> side = Indices(*s, 2);
        ASSERT_EQ(side.size(), c.sideCorners);
        // The wall uses its own two rows only, sharing no vertex with front or back, so its
        // normals are not mixed with theirs.
        for (uint32_t i : side) EXPECT_TRUE(i >= 2 * A && i < 2 * A + 2 * B) << i;
    }
}

TEST_F(RenderShapes, OutlineOfThreeLinesWithShortAndEmptyLists)
{
    // Lists of 4, 3 and 5 entries give 12 side entries and 3 + 2 + 4 quads;
    // an empty and a one-entry list add nothing to either.
    struct Case {
        const char* name;
        std::vector<std::vector<uint32_t>> lists;
        uint32_t side;
        size_t quads;
    };
    const Case cases[] = {
        {"4, 3 and 5 entries", {{0, 1, 2, 3}, {3, 8, 13}, {13, 12, 11, 6, 0}}, 12, 9},
        {"an empty and a single list", {{0, 1, 2, 3}, {}, {3}}, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloth->patterns.Clear(false);
        // A triangle outline gives exactly three lines to carry the lists. The mesh is still the
        // square grid, as only the entries matter here.
        auto* p = new Pattern(std::vector<Vector2>{Vector2(0, 0), Vector2(30, 0), Vector2(10, 30)});
        p->SetFabric(fabric);
        gLibrary.patterns.push_back(p);
        VstTest::MakePatternGrid(*p, kSide - 1, kSide - 1, kCell, Vector2());
        cloth->patterns.push_back(p);
        SetLines(*p, c.lists);
        ClothShape* s = Build(p, 0);
        ASSERT_NE(s, nullptr);
        // For the first case this is 50 + 24 = 74. The single-entry list of the second case does
        // not count, so its total is 50 + 8 = 58.
        EXPECT_EQ(s->GetVertexCount(), 2 * 25 + 2 * c.side);
        EXPECT_EQ(s->meshes[2]->cornerCount, 6 * c.quads);
        // Each quad joins consecutive entries of one row to the other row.
        const std::vector<uint32_t> side = Indices(*s, 2);
        for (size_t q = 0; q < side.size(); q += 6) {
            uint32_t lo = UINT32_MAX, hi = 0;
            for (size_t k = q; k < q + 6; ++k) {
                // Lower-row indices are moved back onto the upper row, so the six corners of a
                // quad reduce to two neighbouring entries.
                const uint32_t upper = side[k] >= 50 + c.side ? side[k] - c.side : side[k];
                lo = std::min(lo, upper);
                hi = std::max(hi, upper);
            }
            EXPECT_EQ(hi, lo + 1);
            // Where two lines meet, neighbouring entries name the same mesh vertex. A quad across
            // that joint would have no width, and this shows that none is built.
            EXPECT_NE(s->clothVertexMap[lo], s->clothVertexMap[hi]);
        }
    }
}

TEST_F(RenderShapes, FoldDuplicatesFollowTheWalkOfTheLines)
{
    // An empty line between two lines: the first line's last entry is kept
    // because its successor is empty, so four duplicates, where the outline
    // count of the shape sees three.
    Pattern* p = Square();
    Shape2D* inner = Inner(p, {Vector2(10, 10), Vector2(30, 10), Vector2(30, 30)}, false, {{6, 7}, {}, {7, 8}});
    EXPECT_EQ(inner->CountOutlineVertices(), 3);
    for (int mode : {2, 0}) {
        SCOPED_TRACE(mode);
        ClothShape* s = Build(p, mode);
        ASSERT_NE(s, nullptr);
        // Four duplicates make a layer of 29, so the slab has 58 + 40 = 98 vertices. Counting only
        // the three outline vertices would make each layer one short.
        const uint32_t A = 25 + 4;
        EXPECT_EQ(s->GetVertexCount(), mode == 0 ? 2 * A + 2 * 20 : A);
        std::vector<int32_t> duplicates(s->clothVertexMap.begin() + 25, s->clothVertexMap.begin() + A);
        EXPECT_EQ(duplicates, (std::vector<int32_t>{6, 7, 7, 8}));
    }
}

TEST_F(RenderShapes, DrawModeNameAndRefusals)
{
    struct Case {
        bool active, frozen;
        int drawMode;
    };
    // Frozen decides first: it gives 3 whether or not the pattern is active. Only when it is not
    // frozen does active choose between 0 and 1.
    for (const Case& c : {Case{true, true, 3}, Case{false, true, 3}, Case{true, false, 0}, Case{false, false, 1}}) {
        Pattern* p = Square();
        p->active = c.active;
        p->frozen = c.frozen;
        p->name = QStringLiteral("Front");
        ASSERT_NE(Build(p, 2), nullptr);
        MatShape* render = p->GetRenderShape();
        EXPECT_EQ(render->meshes[0]->drawMode, c.drawMode);
        EXPECT_EQ(render->name, QStringLiteral("Front"));
    }

    // A line vertex past the mesh, and a pattern without a render node:
    // nothing is built and the pattern keeps its render shape.
    Pattern* p = Square();
    const int before = p->renderShapeId;
    // The mesh has vertices 0 to 24, so 25 is the first index that no longer exists.
    p->Lines[1]->meshVertices.push_back(25);
    {
        VstTest::AssertRecorder checks;
        EXPECT_EQ(Build(p, 0), nullptr);
        EXPECT_FALSE(checks.Failures().empty());
    }
    p->Lines[1]->meshVertices.pop_back();
    // The bad entry is gone by now, so the second refusal can only come from the absent render
    // node.
    cloth->renderNode = nullptr;
    {
        VstTest::AssertRecorder checks;
        EXPECT_EQ(Build(p, 0), nullptr);
        EXPECT_FALSE(checks.Failures().empty());
    }
    cloth->renderNode = node;
    EXPECT_EQ(p->renderShapeId, before);
}

TEST_F(RenderShapes, InteriorSideOfOutlineLines)
{
    // The outline runs counter-clockwise in world, so its interior is left
    // of every line; the hole's interior (outside the cloth) is left of its
    // lines too. A mirror or a quarter turn of the local outline leaves the
    // world picture as it is.
    const float mirror[4] = {-1, 0, 0, 1};
    const float quarter[4] = {0, 1, -1, 0};
    const float mirroredQuarter[4] = {0, 1, 1, 0};
    // The null entry means the identity matrix. The mirrors reverse the turning sense of the local
    // outline, so an answer taken from local coordinates alone would change with them.
    for (const float* m : {static_cast<const float*>(nullptr), mirror, quarter, mirroredQuarter}) {
        Pattern* p = Square(m);
        for (int k = 0; k < 4; ++k) EXPECT_FALSE(ClothController::IsInteriorRightOfLine(p, k)) << k;
    }
    Pattern* p = Square();
    Shape2D* hole = Hole(p);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(ClothController::IsInteriorRightOfLine(hole, k)) << k;

    // An index past the four lines and a null shape each answer false and record one failed check,
    // which makes the two counted below.
    VstTest::AssertRecorder checks;
    EXPECT_FALSE(ClothController::IsInteriorRightOfLine(p, 4));
    EXPECT_FALSE(ClothController::IsInteriorRightOfLine(nullptr, 0));
    EXPECT_EQ(checks.Failures().size(), 2u);
}

TEST_F(RenderShapes, OneLayerFollowsThePatternWithUnitNormals)
{
    Pattern* p = Square();
    ClothShape* s = Build(p, 2);
    ASSERT_NE(s, nullptr);
    // Gives small bumps of at most 0.04 on cells of 10, enough to make the heights differ while
    // the normals stay close to the z axis.
    for (uint32_t v = 0; v < 25; ++v) p->Mesh3D::vertices[v].z = 0.01f * float(v * v % 7);
    cloth->UpdateRenderMeshes(cloth->patterns);
    for (uint32_t v = 0; v < 25; ++v) {
        EXPECT_EQ(Positions(*s)[v].z, p->Mesh3D::vertices[v].z);
        EXPECT_NEAR(Normals(*s)[v].Length(), 1.0f, 1e-6f);
        EXPECT_GT(Normals(*s)[v].z, 0.9f);
    }

    // The animation frame hands its arbitration to the mesh and refreshes.
    p->Mesh3D::vertices[12].z = 5.0f;
    // The second argument is what the controller keeps as its animation situation. The call also
    // refreshes the shapes, so vertex 12 shows its new height without a separate update.
    cloth->SetAnimationFrame(0.0, 3, 3.4028235e38f);
    EXPECT_EQ(cloth->animationSituation, 3);
    EXPECT_EQ(Positions(*s)[12].z, 5.0f);

    // Without a render node nothing is touched.
    p->Mesh3D::vertices[12].z = 7.0f;
    // With the node gone, both the refresh and the animation call must return without writing: the
    // shape keeps 5 although the cloth is at 7.
    cloth->renderNode = nullptr;
    cloth->UpdateRenderMeshes(cloth->patterns);
    cloth->SetAnimationFrame(0.0, 1, 2.0f);
    cloth->renderNode = node;
    EXPECT_EQ(Positions(*s)[12].z, 5.0f);
}

TEST_F(RenderShapes, SlabOfAFlatPattern)
{
    // Thickness 2: the front 1 above the plane, the back 1 below, the side
    // wall facing away from the cloth on the outline and into the hole.
    for (bool withHole : {false, true}) {
        SCOPED_TRACE(withHole ? "with a hole" : "outline only");
        cloth->patterns.Clear(false);
        Pattern* p = Square();
        p->renderingThickness = 2.0f;
        if (withHole) Hole(p);
        ClothShape* s = Build(p, 0);
        ASSERT_NE(s, nullptr);
        Thicken();
        const uint32_t A = 25, B = withHole ? 32 : 20;
        ASSERT_EQ(s->GetVertexCount(), 2 * A + 2 * B);
        const Vector3* x = Positions(*s);
        const Vector3* n = Normals(*s);
        for (uint32_t v = 0; v < A; ++v) {
            EXPECT_EQ(x[v].z, 1.0f);
            EXPECT_EQ(x[A + v].z, -1.0f);
            EXPECT_EQ(x[v].x, p->Mesh3D::vertices[v].x);
            EXPECT_NEAR(n[v].z, 1.0f, 1e-6f);
            EXPECT_NEAR(n[A + v].z, -1.0f, 1e-6f);
        }
        for (uint32_t i = 0; i < B; ++i) {
            // The lower row follows the upper one in the same order, so the partner of a wall
            // vertex is always B further on.
            const uint32_t upper = 2 * A + i, lower = upper + B;
            EXPECT_EQ(x[upper].z, 1.0f);
            EXPECT_EQ(x[lower].z, -1.0f);
            const bool onHole = i >= 20;
            // The dot product of the offset from the square's centre (20, 20) with the wall
            // normal: positive when the wall faces away from the centre, negative when it faces
            // towards it. The hole surrounds the centre, so its wall must give a negative value.
            const float outward = (x[upper].x - 20.0f) * n[upper].x + (x[upper].y - 20.0f) * n[upper].y;
            if (onHole) {
                EXPECT_LT(outward, 0.0f) << i;
            } else {
                EXPECT_GT(outward, 0.0f) << i;
            }
            EXPECT_NEAR(n[upper].z, 0.0f, 1e-6f);
            EXPECT_NEAR(n[upper].x, n[lower].x, 1e-6f);
            EXPECT_NEAR(n[upper].y, n[lower].y, 1e-6f);
        }
        // One signed offset per render vertex, half the thickness of 2: plus for the front and
        // upper row, minus for the back and lower row.
        EXPECT_EQ(s->perVertexValues[0], 1.0f);
        EXPECT_EQ(s->perVertexValues[A], -1.0f);
        EXPECT_EQ(s->perVertexValues[2 * A], 1.0f);
        EXPECT_EQ(s->perVertexValues[2 * A + B], -1.0f);

        // Updates do not pile the offsets up.
        cloth->UpdateRenderMeshes(cloth->patterns);
        // Each refresh starts again from the cloth's own positions. If it started from the shown
        // ones, the front would now be at 2.
        EXPECT_EQ(x[0].z, 1.0f);
        EXPECT_EQ(x[A].z, -1.0f);
    }
}

// Turning or mirroring the local outline must not turn the wall inwards, since the world square is
// the same in each case. Indices 50 to 69 are the upper wall row.
TEST_F(RenderShapes, MirroredAndTurnedPatternsKeepTheWallOutside)
{
    const float mirror[4] = {-1, 0, 0, 1};
    const float quarter[4] = {0, 1, -1, 0};
    for (const float* m : {mirror, quarter}) {
        cloth->patterns.Clear(false);
        Pattern* p = Square(m);
        ClothShape* s = Build(p, 0);
        ASSERT_NE(s, nullptr);
        Thicken();
        const Vector3* x = Positions(*s);
        const Vector3* n = Normals(*s);
        for (uint32_t upper = 50; upper < 70; ++upper)
            EXPECT_GT((x[upper].x - 20.0f) * n[upper].x + (x[upper].y - 20.0f) * n[upper].y, 0.0f) << upper;
    }
}

TEST_F(RenderShapes, FoldDuplicateAndSourceShareOneDirection)
{
    // The folded internal line 2-7-12: after the crease split its duplicates
    // lie on the triangles left of the line, so both copies of a vertex move
    // along the plane's (0, 0, 1); without the split a duplicate lying on no
    // triangle would tilt the shared direction.
    Pattern* p = Square();
    // A closed shape of two points has a second line back to the start; its empty list keeps it
    // out of the crease.
    Shape2D* inner = Inner(p, {Vector2(20, 0), Vector2(20, 20)}, false, {{2, 7, 12}, {}});
    for (Line* line : inner->Lines) line->meshVertexFlags.assign(line->meshVertices.size(), true);
    ClothShape* s = Build(p, 0);
    ASSERT_NE(s, nullptr);
    // Splits the crease before the offsets are computed: the front triangles on one side are moved
    // to vertices 25 to 27, so each duplicate lies on a triangle and has a normal to contribute.
    cloth->RefreshPatternRenderMeshes();
    const std::vector<uint32_t> front = Indices(*s, 0);
    for (uint32_t k = 25; k < 28; ++k) EXPECT_NE(std::find(front.begin(), front.end(), k), front.end()) << k;
    Thicken();
    const uint32_t A = 28;
    const Vector3* x = Positions(*s);
    for (uint32_t k = 25; k < A; ++k) {
        const uint32_t v = uint32_t(s->clothVertexMap[k]);
        // Source and duplicate are checked alike. If their directions differed, the surface would
        // open along the crease as soon as it is given a thickness.
        for (uint32_t r : {v, k}) {
            EXPECT_NEAR(x[r].x, p->Mesh3D::vertices[v].x, 1e-6f) << r;
            EXPECT_NEAR(x[r].z, 0.5f, 1e-6f) << r;
            EXPECT_NEAR(x[A + r].z, -0.5f, 1e-6f) << r;
        }
    }
    EXPECT_EQ(x[0].x, 0.0f);
    EXPECT_EQ(x[0].z, 0.5f);
}

TEST_F(RenderShapes, OneThickShapeOutOfLayoutSwitchesTheSlabOff)
{
    Pattern* a = Square();
    Pattern* b = Square();
    ClothShape* sa = Build(a, 0);
    ClothShape* sb = Build(b, 0);
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sb, nullptr);
    Thicken();
    ASSERT_EQ(Positions(*sa)[0].z, 0.5f);
    // The second pattern's outline gains an entry before its rebuild.
    b->Lines[0]->meshVertices.push_back(9);
    // The walk now has 21 entries while the wall was built with 20. That mismatch in one pattern
    // takes the offsets off all shapes, the unchanged first one included, so front and back both
    // lie at 0.
    cloth->UpdateRenderMeshes(cloth->patterns);
    for (ClothShape* s : {sa, sb}) {
        EXPECT_EQ(Positions(*s)[0].z, 0.0f);
        EXPECT_EQ(Positions(*s)[25].z, 0.0f);
    }
    // With the outline back to its built length the layouts agree again, and the next refresh
    // restores the slab without a rebuild.
    b->Lines[0]->meshVertices.pop_back();
    cloth->UpdateRenderMeshes(cloth->patterns);
    EXPECT_EQ(Positions(*sa)[0].z, 0.5f);
    EXPECT_EQ(Positions(*sb)[0].z, 0.5f);
}

TEST_F(RenderShapes, PrintsDrawnAsOverlaysFollowTheSurface)
{
    // Two prints bound to the pattern's first triangle: one drawn as an
    // overlay, one with a plain mesh.
    Pattern* p = Square();
    ASSERT_NE(Build(p, 2), nullptr);
    p->printTextures = std::make_unique<PrintTextureList>(true);
    ClothShape* shapes[2] = {};
    for (int k = 0; k < 2; ++k) {
        auto* print = new PrintTexture;
        p->printTextures->push_back(print);
        // Only the first print is marked as an overlay; its twin has the same bindings, so the
        // overlay mark is the sole difference in how they are refreshed.
        shapes[k] = Decoration(print, 0, k == 0, print->renderShapeId);
    }
    for (uint32_t v = 0; v < 25; ++v) p->Mesh3D::vertices[v].z = 4.0f;
    cloth->UpdateRenderMeshes(cloth->patterns);
    for (int v = 0; v < 3; ++v) {
        const Vector3& corner = p->Mesh3D::vertices[kBound[v]];
        EXPECT_EQ(Positions(*shapes[0])[v].x, corner.x);
        EXPECT_EQ(Positions(*shapes[0])[v].y, corner.y);
        EXPECT_EQ(Positions(*shapes[0])[v].z, 4.0f);
        EXPECT_EQ(Positions(*shapes[1])[v].z, 0.0f);
    }
}

TEST_F(RenderShapes, StitchRegionsOfThickLinesFollowTheSurface)
{
    // A stitch region and a puckering band on one thick line, both drawn as
    // overlays: the stitch rides on the cloth, the band keeps its own
    // geometry.
    Pattern* p = Square();
    ASSERT_NE(Build(p, 2), nullptr);
    ThickParametricLine line;
    line.Set(p, p->Lines[0], p->Lines[2], 0.5f, 0.5f, true);
    StitchProperty stitch;
    PuckeringProperty puckering;
    auto* stitchRegion = new ThickRegion(&line, &stitch, 0, false);
    auto* band = new ThickRegion(&line, &puckering, false);
    line.CurrentRegions.push_back(stitchRegion);
    line.CurrentRegions.push_back(band);
    p->ThickLines.push_back(&line);
    ClothShape* follows = Decoration(stitchRegion, 0, true, stitchRegion->LinkedElementId);
    ClothShape* stays = Decoration(band, 0, true, band->LinkedElementId);
    for (uint32_t v = 0; v < 25; ++v) p->Mesh3D::vertices[v].z = 3.0f;
    cloth->UpdateRenderMeshes(cloth->patterns);
    EXPECT_EQ(Positions(*follows)[0].z, 3.0f);
    EXPECT_EQ(Positions(*stays)[0].z, 0.0f);
    // The thick line lives on the stack, so the pattern's list has to drop it without deleting it.
    p->ThickLines.Clear(false);
}

TEST_F(RenderShapes, SeamStitchSidesFollowOnlyTheirUpdatedPattern)
{
    Pattern* a = Square();
    Pattern* b = Square();
    ASSERT_NE(Build(a, 2), nullptr);
    ASSERT_NE(Build(b, 2), nullptr);
    SeamLinePair* pair = Sew(a, {0, 1}, b, {0, 1});
    auto stitch = std::make_unique<SeamLineStitchShape2DPair>();
    pair->stitchPairs.push_back(stitch.get());
    // The first side is bound to pattern index 0 and the second to index 1, so each follows a
    // different pattern although they belong to one stitch.
    ClothShape* sides[2] = {Decoration(&stitch->shapes[0], 0, true, stitch->shapes[0].renderElementId),
                            Decoration(&stitch->shapes[1], 1, true, stitch->shapes[1].renderElementId)};
    for (Pattern* p : {a, b})
        for (uint32_t v = 0; v < 25; ++v) p->Mesh3D::vertices[v].z = 2.0f;
    PatternList onlyA;
    onlyA.push_back(a);
    // Both patterns have moved to 2, but only the first is in the list handed over. The side on
    // the second stays at 0 and that pattern is not marked as refreshed.
    cloth->UpdateRenderMeshes(onlyA);
    EXPECT_EQ(Positions(*sides[0])[0].z, 2.0f);
    EXPECT_EQ(Positions(*sides[1])[0].z, 0.0f);
    EXPECT_TRUE(a->renderRefreshed);
    EXPECT_FALSE(b->renderRefreshed);
    // Takes the stitch out of the pair without deleting it, because the unique pointer above owns
    // it.
    pair->stitchPairs.Clear(false);
}

TEST_F(RenderShapes, SeamRibbonsFollowTheRenderUpdateWhileSeamLinesAreShown)
{
    Pattern* a = Square();
    Pattern* b = Square();
    ASSERT_NE(Build(a, 2), nullptr);
    ASSERT_NE(Build(b, 2), nullptr);
    SeamLinePair* pair = Sew(a, {0, 1, 2}, b, {0, 1, 2});
    pair->AllocateRibbon();
    const Shape& shape = *a->GetRenderShape()->shape;
    // Seam vertex i at (10i, 0, z): its two points 1 mm either side of the
    // seam, half a millimetre off the surface.
    auto expectRibbonAt = [&](float z) {
        for (uint32_t i = 0; i < 3; ++i) {
            // The ribbon has six floats per seam vertex, the two points of its cross-section, so
            // vertex i starts at 6i.
            const float* p = pair->ribbonPositions.get() + 6 * size_t(i);
            const Vector3 u(p[0], p[1], p[2]), v(p[3], p[4], p[5]);
            const Vector3 mid = (u + v) * 0.5f;
            // The middle of the two points has to lie half a unit along the normal from the shown
            // surface, so this follows the render positions and not the pattern's own.
            const Vector3 want = Positions(shape)[i] + Normals(shape)[i] * 0.5f;
            EXPECT_NEAR(Positions(shape)[i].z, z, 1e-5f) << i;
            EXPECT_NEAR((mid - want).Length(), 0.0f, 1e-4f) << i;
            EXPECT_NEAR((u - v).Length(), 2.0f, 1e-4f) << i;
        }
    };
    for (Pattern* p : {a, b})
        for (uint32_t v = 0; v < 25; ++v) p->Mesh3D::vertices[v].z = 4.0f;
    cloth->UpdateRenderMeshes(cloth->patterns);
    expectRibbonAt(4.0f);

    // Hidden, the ribbon stays where it was; shown again, it follows.
    cloth->seamLinesShown = false;
    for (Pattern* p : {a, b})
        for (uint32_t v = 0; v < 25; ++v) p->Mesh3D::vertices[v].z = 9.0f;
    cloth->UpdateRenderMeshes(cloth->patterns);
    // Entry 2 is the height of the ribbon's first point. It still belongs to the cloth at 4, about
    // 4.5 on the flat surface, though the cloth itself is now at 9.
    EXPECT_NEAR(pair->ribbonPositions[2], 4.0f + Normals(shape)[0].z * 0.5f, 1e-4f);
    cloth->seamLinesShown = true;
    cloth->UpdateRenderMeshes(cloth->patterns);
    expectRibbonAt(9.0f);
}

TEST_F(RenderShapes, OuterLineStitchesWithAMeshGetOverlaysThatFollowTheCloth)
{
    // The fixture's node is removed so that the rebuild makes its own. The new one is stored in
    // the same member, and TearDown deletes it as usual.
    cloth->renderNode = nullptr;
    delete node;
    node = nullptr;
    Pattern* p = Square();
    Shape2D* hole = Hole(p);
    // A stitch on the pattern and one on its inner shape, each with a mesh
    // of one triangle bound to the pattern's corners kBound; a third
    // without a mesh gets no render shape.
    OuterLineStitchShape2D onPattern, onInner, empty;
    // Both stitches get the same small mesh by hand; vertex v is bound with full weight to corner
    // v, so a cloth at one height must show that height at all three.
    for (OuterLineStitchShape2D* s : {&onPattern, &onInner}) {
        s->positions = {{0, 0}, {1, 0}, {0, 1}};
        s->vertexCount = 3;
        s->triangles = {0, 1, 2};
        s->triangleCount = 1;
        s->bindings.resize(3);
        for (int v = 0; v < 3; ++v) {
            for (int k = 0; k < 3; ++k) s->bindings[size_t(v)].hostCorners[k] = kBound[k];
            s->bindings[size_t(v)].weights[v] = 1.0f;
        }
    }
    p->OuterLineStitches.push_back(&onPattern);
    p->OuterLineStitches.push_back(&empty);
    hole->OuterLineStitches.push_back(&onInner);
    cloth->displayMode = 2;
    node = cloth->RebuildRenderShapes(true);
    ASSERT_NE(node, nullptr);
    // The stitch without triangles keeps the id 0, so it has no render shape, while both meshed
    // ones must have received an id.
    EXPECT_EQ(empty.renderElementId, 0u);
    for (OuterLineStitchShape2D* s : {&onPattern, &onInner}) {
        ASSERT_NE(s->renderElementId, 0u);
        ASSERT_NE(s->GetMatShape(0), nullptr);
    }
    for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) p->Mesh3D::vertices[v].z = 6.0f;
    cloth->UpdateRenderMeshes(cloth->patterns);
    for (OuterLineStitchShape2D* s : {&onPattern, &onInner}) {
        auto* render = dynamic_cast<MatShape*>(FindElementById(s->renderElementId));
        ASSERT_NE(render, nullptr);
        const Shape* shape = render->shape;
        ASSERT_NE(shape, nullptr);
        ASSERT_GE(shape->GetVertexCount(), 3u);
        for (int v = 0; v < 3; ++v) EXPECT_EQ(Positions(*shape)[v].z, 6.0f) << v;
    }
    // The stitches are local objects, so only the list entries are removed and nothing is deleted.
    p->OuterLineStitches.elements.clear();
    hole->OuterLineStitches.elements.clear();
}

TEST_F(RenderShapes, OnlyStitchLineBandsGetRenderShapesTheOthersTheirBackCopy)
{
    cloth->renderNode = nullptr;
    delete node;
    node = nullptr;
    Pattern* p = Square();
    ThickParametricLine line;
    line.Set(p, p->Lines[0], p->Lines[2], 0.5f, 0.5f, true);
    StitchProperty stitch;
    PuckeringProperty puckering;
    auto* stitchRegion = new ThickRegion(&line, &stitch, 0, false);
    auto* band = new ThickRegion(&line, &puckering, false);
    // One triangle bound to the pattern's corners kBound, on both.
    for (ThickRegion* r : {stitchRegion, band}) {
        r->positions = {{0, 0}, {1, 0}, {0, 1}};
        r->vertexCount = 3;
        r->triangles = {0, 1, 2};
        r->triangleCount = 1;
        r->bindings.resize(3);
        for (int v = 0; v < 3; ++v) {
            for (int k = 0; k < 3; ++k) r->bindings[size_t(v)].hostCorners[k] = kBound[k];
            r->bindings[size_t(v)].weights[v] = 1.0f;
        }
        r->DrawTexCoords = {{0, 0}, {1, 0}, {0, 1}};
        // Set to 0 so that any other value after the rebuild shows that a render shape was linked.
        r->LinkedElementId = 0;
        line.CurrentRegions.push_back(r);
    }
    p->ThickLines.push_back(&line);
    node = cloth->RebuildRenderShapes(true);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(stitchRegion->LinkedElementId, 0u);
    EXPECT_EQ(band->LinkedElementId, 0u);
    // The band's three vertices are doubled, with copy k + 3 following vertex k. Entry 4 therefore
    // repeats entry 1, which is (1, 0), and the one triangle becomes two.
    ASSERT_EQ(band->DrawTexCoords.size(), 6u);
    EXPECT_EQ(band->DrawTexCoords[4], Vector2(1, 0));
    EXPECT_EQ(band->Positions3D.size(), 6u);
    EXPECT_EQ(band->triangles.size(), 6u);
    // The line is a local object, so the pattern has to let go of it without deleting it.
    p->ThickLines.Clear(false);
}

// The rest length is the sum of the half thicknesses at both ends. For patterns of 1 and 3 that is
// 0.5 + 1.5 = 2; an end without a pattern adds nothing and leaves 0.5.
TEST_F(RenderShapes, LayeredSeamSpringsRestAtTheMeanThickness)
{
    Pattern* a = Grid(1, 1);
    Pattern* b = Grid(1, 1, 10.0f, Vector2(20, 0));
    a->renderingThickness = 1.0f;
    b->renderingThickness = 3.0f;
    Number();
    // One more particle that belongs to no pattern.
    cloth->vertexCount = 9;
    cloth->positions.assign(9, Vector3());
    ASSERT_TRUE(cloth->HasSimulationData());
    const int pa = Particle(0, 1), pb = Particle(1, 0);
    cloth->springs.resize(4);
    cloth->springs[0] = {};
    cloth->springs[0].kind = 5;
    cloth->springs[0].vertexA = uint32_t(pa);
    cloth->springs[0].vertexB = uint32_t(pb);
    cloth->springs[1] = cloth->springs[0];
    cloth->springs[1].vertexB = 8;
    cloth->springs[2] = cloth->springs[0];
    // Same ends as the first spring but another kind, so its 7 must survive the update.
    cloth->springs[2].kind = 3;
    cloth->springs[2].restLength = 7.0f;
    cloth->springs[3] = cloth->springs[0];
    cloth->springs[3].vertexB = 100;
    for (DeforSartorSpring& s : cloth->springs)
        if (s.kind == 5) s.restLength = 1.0f;
    cloth->UpdateThicknessOffsets();
    EXPECT_EQ(cloth->springs[0].restLength, 2.0f);
    EXPECT_EQ(cloth->springs[1].restLength, 0.5f);
    EXPECT_EQ(cloth->springs[2].restLength, 7.0f);
    EXPECT_EQ(cloth->springs[3].restLength, 0.5f);

    // Nothing at all without a render node.
    cloth->springs[0].restLength = 1.0f;
    // The first spring would go back to 2 if the update ran; without a node it keeps the 1 just
    // written.
    cloth->renderNode = nullptr;
    cloth->UpdateThicknessOffsets();
    cloth->renderNode = node;
    EXPECT_EQ(cloth->springs[0].restLength, 1.0f);
}

// A shape whose triangles meet at shared and repeated corners, over three
// groups, with positions that make rounding order matter.
ClothShape* MakeUnevenShape(uint32_t side, std::vector<float>& positions)
{
    const uint32_t n = side * side;
    positions.resize(3 * size_t(n));
    for (uint32_t v = 0; v < n; ++v) {
        const float i = float(v % side), j = float(v / side);
        // The uneven surface gives neighbouring triangles different normals, so adding them in
        // another order can change the last bits of a sum.
        positions[3 * v] = i * 1.37f + 0.1f * std::sin(j * 3.1f + i);
        positions[3 * v + 1] = j * 0.91f + 0.07f * std::cos(i * 1.7f);
        positions[3 * v + 2] = 0.3f * std::sin(i * 0.7f) * std::cos(j * 1.3f);
    }
    std::vector<uint32_t> groups[3];
    for (uint32_t j = 0; j + 1 < side; ++j)
        for (uint32_t i = 0; i + 1 < side; ++i) {
            const uint32_t a = j * side + i, b = a + 1, c = a + side, d = c + 1;
            // Triangles are dealt out by (i + j) modulo 3, so the triangles around an inner vertex
            // are spread over the groups and its normal has to be collected across them.
            groups[(i + j) % 3].insert(groups[(i + j) % 3].end(), {a, b, d, a, d, c});
        }
    // One triangle repeats a corner and one is a single point. Neither has an area, but both make
    // a vertex occur more than once in the same triangle.
    groups[1].insert(groups[1].end(), {0, 0, 1, 5, 5, 5});
    std::vector<int> counts;
    std::vector<const uint32_t*> arrays;
    for (const auto& g : groups) {
        counts.push_back(int(g.size()));
        arrays.push_back(g.data());
    }
    return new ClothShape(n, positions.data(), nullptr, nullptr, nullptr, nullptr, nullptr, counts, {}, arrays,
                          nullptr);
}

// The bytes are compared, with no tolerance: floating-point sums depend on their order, so the
// gathered version must add the triangle normals in the same order as the serial one.
TEST(ClothShapeNormals, GatheredNormalsEqualTheSerialSumBitForBit)
{
    std::vector<float> positions;
    std::unique_ptr<ClothShape> shape(MakeUnevenShape(40, positions));
    const size_t floats = 3 * size_t(shape->GetVertexCount());
    for (bool normalise : {false, true}) {
        SCOPED_TRACE(normalise);
        shape->ComputeNormals(true, normalise);
        const std::vector<float> serial(shape->GetNormals(), shape->GetNormals() + floats);
        // Overwrites the serial result, so values left over from it cannot pass for gathered ones.
        std::fill(shape->GetNormals(), shape->GetNormals() + floats, 9.0f);
        shape->ComputeNormalsGathered(normalise);
        EXPECT_EQ(std::memcmp(serial.data(), shape->GetNormals(), floats * sizeof(float)), 0);
        // A prefix of the vertices, the rest untouched.
        std::fill(shape->GetNormals(), shape->GetNormals() + floats, 9.0f);
        // Limited to 100 vertices, the call may write floats 0 to 299. Float 300, the first of the
        // next vertex, must still hold the 9 of the fill.
        shape->ComputeNormalsGathered(normalise, 100);
        EXPECT_EQ(std::memcmp(serial.data(), shape->GetNormals(), 300 * sizeof(float)), 0);
        EXPECT_EQ(shape->GetNormals()[300], 9.0f);
        EXPECT_EQ(shape->GetNormals()[floats - 1], 9.0f);
    }

    // Index groups changed in place after construction: gathered again once
    // the adjacency is rebuilt.
    uint32_t* first = shape->meshes[0]->positionIndices;
    // Exchanging two corners turns the first triangle round, which reverses its normal. The
    // adjacency has to be rebuilt after such a change before normals are gathered again.
    std::swap(first[1], first[2]);
    shape->RebuildNormalAdjacency();
    shape->ComputeNormals(true, true);
    const std::vector<float> serial(shape->GetNormals(), shape->GetNormals() + floats);
    shape->ComputeNormalsGathered(true);
    EXPECT_EQ(std::memcmp(serial.data(), shape->GetNormals(), floats * sizeof(float)), 0);
}

TEST(ClothShapeNormals, TextureCoordinateSourceCounts)
{
    std::vector<float> positions(9, 0.0f), uv(6, 0.5f);
    const uint32_t tri[3] = {0, 1, 2};
    // Six floats are three coordinate pairs, one per vertex, given for the first channel only. The
    // second channel, a shape built without coordinates and an empty shape each report 0.
    ClothShape withUv(3, positions.data(), nullptr, uv.data(), nullptr, nullptr, nullptr, {3}, {}, {tri}, nullptr);
    ClothShape without(3, positions.data(), nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {}, {tri}, nullptr);
    EXPECT_EQ(withUv.GetTexCoordSourceVertexCount(0), 3u);
    EXPECT_EQ(withUv.GetTexCoordSourceVertexCount(1), 0u);
    EXPECT_EQ(without.GetTexCoordSourceVertexCount(0), 0u);
    Shape empty;
    EXPECT_EQ(empty.GetTexCoordSourceVertexCount(0), 0u);
}

TEST(ClothShapeNormals, OffsetsFromArraysOfAnotherLength)
{
    std::vector<float> positions(12, 0.0f);
    const uint32_t tri[3] = {0, 1, 2};
    ClothShape shape(4, positions.data(), nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {}, {tri}, nullptr);
    const float two[2] = {1.0f, 2.0f};
    // Too short an array is filled up with zeros to the shape's four vertices; too long a one is
    // cut, so 2 and 1 of the six values are dropped.
    shape.SetPerVertexValues(two, 2);
    EXPECT_EQ(std::vector<float>(shape.perVertexValues.get(), shape.perVertexValues.get() + 4),
              (std::vector<float>{1.0f, 2.0f, 0.0f, 0.0f}));
    const float six[6] = {6, 5, 4, 3, 2, 1};
    shape.SetPerVertexValues(six, 6);
    EXPECT_EQ(std::vector<float>(shape.perVertexValues.get(), shape.perVertexValues.get() + 4),
              (std::vector<float>{6, 5, 4, 3}));
}

} // namespace

namespace {

// Outline corners of the triangles touching a folded internal shape: on the
// outline's left (the side the shape's counter-clockwise triangles on the
// segments lie on) every outline corner must name its duplicate, on the
// right its own vertex.
struct CreaseCase {
    const char* name;
    std::vector<Vector2> world; // the internal shape's points
    bool closed;
    std::vector<std::vector<uint32_t>> lines;
    uint32_t layer; // vertices plus fold duplicates
    // Left of the outline, for a triangle centroid.
    bool (*left)(const Vector2& centroid);
};

bool InsideCentreSquare(const Vector2& c) { return c.x > 10 && c.x < 30 && c.y > 10 && c.y < 30; }
// The polyline runs along y = 20 towards larger x, so its left side is the part above it.
bool AboveMiddleRow(const Vector2& c) { return c.y > 20; }

} // namespace

TEST_F(RenderShapes, CreaseSplitPutsOneSideOfAFoldedOutlineOnTheDuplicates)
{
    // The square's four lists have 12 entries but share their corners, which leaves 8 duplicates:
    // 25 + 8 = 33. The open line has no shared ends, so 25 + 3 = 28.
    const CreaseCase cases[] = {
        {"closed square", {Vector2(10, 10), Vector2(30, 10), Vector2(30, 30), Vector2(10, 30)}, true,
         kHoleLines, 33, InsideCentreSquare},
        {"open polyline", {Vector2(10, 20), Vector2(30, 20)}, false, {{11, 12, 13}}, 28, AboveMiddleRow},
    };
    for (const CreaseCase& c : cases)
        for (int mode : {2, 0}) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
            cloth->patterns.Clear(false);
            Pattern* p = Square();
            const Vector2 centre(p->matrix[6], p->matrix[7]);
            std::vector<Vector2> local;
            for (const Vector2& q : c.world) local.emplace_back(q.x - centre.x, q.y - centre.y);
            shapes2D.push_back(std::make_unique<Shape2D>(local, nullptr, c.closed, false, false));
            Shape2D* inner = shapes2D.back().get();
            p->innerShapes.push_back(inner);
            p->AddChild(inner);
            ASSERT_EQ(inner->Lines.IsClosed(), c.closed);
            ASSERT_GE(inner->Lines.size(), c.lines.size());
            for (size_t i = 0; i < inner->Lines.size(); ++i) {
                Line* line = inner->Lines[i];
                // The shape may have more lines than the case has lists. The surplus ones get
                // empty lists and so take no part in the crease.
                line->meshVertices = i < c.lines.size() ? c.lines[i] : std::vector<uint32_t>{};
                line->meshVertexFlags.assign(line->meshVertices.size(), true);
            }
            ClothShape* s = Build(p, mode);
            ASSERT_NE(s, nullptr);
            const uint32_t V = 25, A = c.layer;
            std::vector<int32_t> duplicateOf(V, -1);
            // Turns the render shape's map round: from a mesh vertex to its duplicate, with -1 for
            // a vertex that has none.
            for (uint32_t k = V; k < A; ++k) duplicateOf[size_t(s->clothVertexMap[k])] = int32_t(k);
            std::vector<bool> onOutline(25, false);
            for (const auto& line : c.lines)
                for (uint32_t v : line) onOutline[v] = true;

            cloth->RefreshPatternRenderMeshes();
            const std::vector<uint32_t> front = Indices(*s, 0);
            const std::vector<uint32_t> back = mode == 0 ? Indices(*s, 1) : std::vector<uint32_t>{};
            const std::vector<uint32_t> side = mode == 0 ? Indices(*s, 2) : std::vector<uint32_t>{};
            const std::vector<uint32_t>& tri = p->Mesh2D::triangles;
            size_t leftTriangles = 0;
            for (size_t t = 0; t < tri.size() / 3; ++t) {
                const uint32_t* corner = &tri[3 * t];
                Vector2 centroid;
                for (int k = 0; k < 3; ++k) centroid = centroid + p->Mesh2D::positions[corner[k]] * (1.0f / 3.0f);
                const bool left = c.left(centroid);
                bool touches = false;
                for (int k = 0; k < 3; ++k) {
                    const uint32_t v = corner[k];
                    // Only corners that lie on the outline and belong to a triangle on its left
                    // change over to the duplicate. Other corners of the same triangle keep their
                    // own vertex.
                    const uint32_t expected =
                        onOutline[v] && left ? uint32_t(duplicateOf[v]) : v;
                    touches = touches || onOutline[v];
                    EXPECT_EQ(front[3 * t + size_t(k)], expected) << "triangle " << t << " corner " << k;
                    if (mode == 0) {
                        // The back lists its corners as 0, 2, 1, so corner k of the front is found
                        // at the exchanged place, A further on.
                        static constexpr int swapped[3] = {0, 2, 1};
                        EXPECT_EQ(back[3 * t + size_t(swapped[k])], expected + A) << "back of " << t;
                    }
                }
                leftTriangles += touches && left;
            }
            // Makes sure that triangles on the left did touch the outline, as otherwise the loop
            // could pass without having checked a single duplicate.
            EXPECT_GT(leftTriangles, 0u);
            // Idempotent, and the side wall is left alone.
            cloth->RefreshPatternRenderMeshes();
            EXPECT_EQ(Indices(*s, 0), front);
            if (mode == 0) {
                EXPECT_EQ(Indices(*s, 1), back);
                EXPECT_EQ(Indices(*s, 2), side);
            }
        }
}

// The split needs both fold rendering and the edge flags. With either one missing, the front keeps
// the mesh's own triangles, even though the outline lists are filled.
TEST_F(RenderShapes, CreaseSplitLeavesUnfoldedAndUnjoinedOutlinesAlone)
{
    struct Case {
        const char* name;
        bool folded;
        bool flagged;
    } cases[] = {{"not folded", false, true}, {"no edge flags", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloth->patterns.Clear(false);
        Pattern* p = Square();
        Shape2D* inner = Inner(p, {Vector2(10, 10), Vector2(30, 10), Vector2(30, 30), Vector2(10, 30)}, false,
                               kHoleLines);
        inner->FoldRendering = c.folded;
        for (Line* line : inner->Lines) line->meshVertexFlags.assign(line->meshVertices.size(), c.flagged);
        ClothShape* s = Build(p, 2);
        ASSERT_NE(s, nullptr);
        cloth->RefreshPatternRenderMeshes();
        EXPECT_EQ(Indices(*s, 0), p->Mesh2D::triangles);
    }
}

TEST_F(RenderShapes, OverlayLayoutByDisplayModeAndSide)
{
    Pattern* p = Square();
    cloth->patterns.UpdateIndices();
    // The height equals the vertex index, so the height of an overlay vertex tells which corners
    // it was mixed from.
    for (uint32_t v = 0; v < 25; ++v) p->Mesh3D::vertices[v].z = float(v);
    Mesh2D overlay;
    overlay.vertexCount = 3;
    overlay.positions.resize(3);
    overlay.triangleCount = 1;
    overlay.triangles = {0, 1, 2};
    overlay.textureCoordinates = {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)};
    overlay.bindings.resize(3);
    for (uint32_t j = 0; j < 3; ++j) {
        MeshBinding& b = overlay.bindings[j];
        b.hostVertex = 0;
        for (int k = 0; k < 3; ++k) b.hostCorners[k] = kBound[k];
        // Half the weight is on corner 0 and half on corner 1 or 2 in turn. With hosts 0, 1 and 6
        // the expected heights are 0.5, 3 and 0.5.
        b.weights[0] = 0.5f;
        b.weights[(j % 2) + 1] = 0.5f;
    }
    // In mode 0, side 0 gives both faces with six vertices, side 1 the front, and side 2 the back
    // with its triangle turned round. In mode 2 the side makes no difference.
    struct Case {
        int mode, side;
        uint32_t vertices;
        std::vector<uint32_t> indices;
    } cases[] = {
        {0, 0, 6, {0, 1, 2, 3, 5, 4}}, {0, 1, 3, {0, 1, 2}}, {0, 2, 3, {0, 2, 1}},
        {2, 0, 3, {0, 1, 2}},          {2, 1, 3, {0, 1, 2}}, {2, 2, 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " side " + std::to_string(c.side));
        cloth->displayMode = c.mode;
        ClothShape* s = cloth->BuildOverlayClothShape(overlay, c.side, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(gLibrary.shapes.Contains(s));
        EXPECT_EQ(s->GetVertexCount(), c.vertices);
        EXPECT_EQ(Indices(*s, 0), c.indices);
        EXPECT_FALSE(s->hasBackSide);
        ASSERT_EQ(s->vertexBindings.size(), c.vertices);
        for (uint32_t r = 0; r < c.vertices; ++r) {
            const uint32_t j = r % 3;
            const float expected = 0.5f * float(kBound[0]) + 0.5f * float(kBound[(j % 2) + 1]);
            EXPECT_FLOAT_EQ(Positions(*s)[r].z, expected) << r;
            EXPECT_EQ(s->vertexPatternIndices[r], 0u);
        }
        // Without an overlay mesh there is nothing to draw, so the result is null for each mode
        // and side.
        EXPECT_EQ(cloth->CreateOverlayRenderShape(nullptr, c.side, nullptr, 0), nullptr);
    }
}

TEST_F(RenderShapes, PrintsGetOverlayShapesWithRisingOffsets)
{
    Pattern* p = Square();
    p->printTextures = std::make_unique<PrintTextureList>(true);
    auto makePrint = [&](bool meshed) {
        auto* print = new PrintTexture;
        print->Mesh3D::vertices.reset(new Vector3[3]);
        print->Mesh3D::vertexCount = 3;
        print->Mesh2D::vertexCount = 3;
        print->Mesh2D::positions.resize(3);
        print->Mesh2D::bindings.resize(3);
        if (meshed) {
            print->Mesh2D::triangles = {0, 1, 2};
            print->Mesh2D::triangleCount = 1;
        }
        // An arbitrary id set beforehand: a print that gets a render shape loses it, a print
        // without triangles still has it afterwards.
        print->renderShapeId = 77;
        p->printTextures->push_back(print);
        return print;
    };
    PrintTexture* prints[3] = {makePrint(true), makePrint(false), makePrint(true)};
    cloth->displayMode = 2;
    cloth->patterns.UpdateIndices();
    const size_t before = node->sceneObjects.size();
    ASSERT_NE(cloth->BuildPatternRenderShape(p), nullptr);
    // The pattern's shape, then the two meshed prints.
    ASSERT_EQ(node->sceneObjects.size(), before + 3);
    EXPECT_EQ(prints[1]->renderShapeId, 77);
    for (int k : {0, 2}) {
        auto* render = dynamic_cast<MatShape*>(FindElementById(uint32_t(prints[k]->renderShapeId)));
        ASSERT_NE(render, nullptr) << k;
        // The rank follows the place in the print list, not the number of shapes built: the
        // skipped second print still counts, so the third gets 0.2.
        EXPECT_FLOAT_EQ(render->overlayRank, 0.1f * float(k));
        EXPECT_EQ(render->parent, node);
        // The single reference is the one from the render node, under which the shape is listed.
        EXPECT_EQ(render->referenceCount, 1);
        EXPECT_TRUE(gLibrary.matShapes.Contains(render));
    }
}

TEST_F(RenderShapes, RebuildReusesTheNodeAndDropsWhatOnlyOldShapesUsed)
{
    // The rebuild has to start without a node so that it creates one. That node takes the place of
    // the fixture's and is deleted in TearDown.
    cloth->renderNode = nullptr;
    delete node;
    node = nullptr;
    Pattern* a = Square();
    Pattern* b = Square();
    cloth->displayMode = 1;
    Transformer3D* made = cloth->RebuildRenderShapes(true);
    ASSERT_NE(made, nullptr);
    node = made;
    EXPECT_EQ(made->name, QString("Render Transformer"));
    // The pointers are copied because the next rebuild empties the node's list; afterwards they
    // serve for comparison only and must not be followed.
    std::vector<SceneObject*> first(made->sceneObjects.begin(), made->sceneObjects.end());
    ASSERT_EQ(first.size(), 2u);

    // A stray shape under the node with a material nothing else uses.
    auto* material = new Material;
    gLibrary.materials.push_back(material);
    const float x[9] = {};
    const uint32_t tri[3] = {0, 1, 2};
    auto* strayShape = new ClothShape(3, x, nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {}, {tri}, nullptr);
    gLibrary.shapes.push_back(strayShape);
    const std::vector<Material*> materials{material};
    auto* stray = new MatShape(true, false, strayShape, &materials);
    gLibrary.matShapes.push_back(stray);
    made->AddSceneObject(stray);
    // The number of materials without the stray one, which is what should remain when the rebuild
    // has cleaned up.
    const size_t fabricMaterials = gLibrary.materials.size() - 1;

    // The node itself is kept and returned again, while its contents are replaced. The stray
    // shape, its mesh and its material go because only the old contents used them.
    EXPECT_EQ(cloth->RebuildRenderShapes(true), made);
    ASSERT_EQ(made->sceneObjects.size(), 2u);
    for (SceneObject* old : first) {
        // The old objects are gone: compared as scene objects, never cast.
        EXPECT_TRUE(std::none_of(gLibrary.matShapes.begin(), gLibrary.matShapes.end(),
                                 [old](MatShape* m) { return static_cast<SceneObject*>(m) == old; }));
        for (SceneObject* now : made->sceneObjects) EXPECT_NE(now, old);
    }
    EXPECT_FALSE(gLibrary.matShapes.Contains(stray));
    EXPECT_FALSE(gLibrary.shapes.Contains(strayShape));
    EXPECT_FALSE(gLibrary.materials.Contains(material));
    EXPECT_EQ(gLibrary.materials.size(), fabricMaterials);
    EXPECT_EQ(a->GetRenderShape(), made->sceneObjects[0]);
    EXPECT_EQ(b->GetRenderShape(), made->sceneObjects[1]);
    // After the clean-up, whatever is still in the library must have a user.
    for (MatShape* s : gLibrary.matShapes) EXPECT_GT(s->referenceCount, 0);
    for (Shape* s : gLibrary.shapes) EXPECT_GT(s->referenceCount, 0);
}

TEST_F(RenderShapes, DisplayModesSetPolygonModeTexturesAndTheThickFlag)
{
    Square();
    cloth->displayMode = 1;
    cloth->RebuildRenderShapes(true);
    auto* shape = dynamic_cast<MatShape*>(node->sceneObjects.at(0));
    ASSERT_NE(shape, nullptr);
    // The size of one layer, kept to predict the size of the slab at the end.
    const uint32_t oneLayer = shape->shape->GetVertexCount();
    struct Case {
        int mode;
        unsigned polygonMode;
        bool textured;
    } cases[] = {{1, GL_FILL, true}, {2, GL_FILL, false}, {3, GL_LINE, false},
                 {9, GL_FILL, false}, {4, GL_FILL, false}, {1, GL_FILL, true}};
    // Changing between one-layer modes alters only the settings of the same shape object. Mode 1
    // is textured, mode 3 draws lines, and the rest, including the unlisted 9, are filled without
    // texture.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        cloth->displayMode = c.mode;
        cloth->ApplyDisplayMode();
        ASSERT_EQ(node->sceneObjects.size(), 1u);
        EXPECT_EQ(node->sceneObjects[0], shape);
        EXPECT_EQ(shape->polygonMode, c.polygonMode);
        EXPECT_EQ(shape->textured, c.textured);
        EXPECT_FALSE(dynamic_cast<ClothShape*>(shape->shape)->hasBackSide);
    }
    // Into the thick mode takes a rebuild: a slab with the flag set.
    cloth->displayMode = 0;
    cloth->RebuildRenderShapes(true);
    ASSERT_EQ(node->sceneObjects.size(), 1u);
    auto* thick = dynamic_cast<MatShape*>(node->sceneObjects[0]);
    ASSERT_NE(thick, nullptr);
    auto* slab = dynamic_cast<ClothShape*>(thick->shape);
    EXPECT_TRUE(slab->hasBackSide);
    // Front and back of 25 and two wall rows of 20 give 90 vertices, a layout that switching the
    // settings alone could not produce.
    EXPECT_EQ(slab->GetVertexCount(), 2 * oneLayer + 2 * 20);
    EXPECT_EQ(thick->polygonMode, unsigned(GL_FILL));
    EXPECT_TRUE(thick->textured);
    // The slab moved the front layer by half the thickness.
    EXPECT_NE(Positions(*slab)[0].z, 0.0f);
}
