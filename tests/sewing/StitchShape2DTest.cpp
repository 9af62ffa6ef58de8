/*
 * Checks how the four-cornered cells of a stitch are cut along a pattern's triangles into a mesh
 * of their own, with every test working on the fixture's pattern. A test usually fills the pattern
 * with a grid mesh, gives a stitch its OwnerShape and cells, then maps it directly or through the
 * pattern. Owner and host triangles have to be in place before mapping, or the earlier mesh stays.
 * The results are judged by covered area, host bindings and texture coordinates; further tests
 * cover copying, path clearing and seam stitches.
 */
#include "StitchShapeFixture.h"

#include "pattern/curves/Line.h"
#include "sewing/SeamLinePair.h"
#include "support/TestSeams.h"

#include <cmath>
#include <memory>

#include <omp.h>

namespace {

using namespace StitchTest;

// A host triangle lying wholly under a cell has to come out with its own corners, not with corners
// recomputed by cutting.
TEST_F(StitchMapping, CellOverATriangleEmitsThatTriangleWithUnitWeights)
{
    FillGridMesh(*pattern, 1, 10.0f);
    StitchShape2D stitch;
    stitch.OwnerShape = pattern;
    // Covers triangle 0 (0,0)-(10,0)-(10,10) wholly and reaches into
    // triangle 1 beyond the diagonal.
    stitch.cells = {Cell({{-1, -1}, {11, -1}, {11, 11}, {4, 11}})};
    Map(stitch);
    ASSERT_GT(stitch.triangleCount, 1u);
    bool found = false;
    for (uint32_t t = 0; t < stitch.triangleCount && !found; ++t) {
        // Triangles are a flat list of vertex indices, three per triangle.
        const uint32_t* v = &stitch.triangles[3 * size_t(t)];
        bool same = true;
        for (int k = 0; k < 3; ++k) {
            const Vector2& p = stitch.positions[v[k]];
            const Vector2& q = pattern->positions[pattern->triangles[size_t(k)]];
            // Exact comparison is meant: the corners are expected as unchanged copies, so a
            // tolerance would hide a recomputed point. The corners also have to come in the host's
            // order.
            same = same && p.x == q.x && p.y == q.y;
        }
        if (!same) continue;
        found = true;
        // A corner whose binding names triangle 0 is that corner exactly.
        for (int k = 0; k < 3; ++k) {
            // Corners on the diagonal belong to both host triangles and may be bound to the other
            // one. Those are skipped, because their weights refer to different corners.
            const MeshBinding& bk = stitch.bindings[v[k]];
            if (bk.hostCorners[0] != pattern->triangles[0] || bk.hostCorners[1] != pattern->triangles[1])
                continue;
            EXPECT_EQ(bk.hostVertex, int32_t(pattern->triangles[size_t(k)]));
            // A vertex that is corner k of its host has weight 1 there and 0 at the other two,
            // with no rounding left over.
            for (int j = 0; j < 3; ++j) EXPECT_EQ(bk.weights[j], j == k ? 1.0f : 0.0f);
        }
    }
    EXPECT_TRUE(found) << "pattern triangle 0 emitted as it is";
    // All of triangle 0 (50) and the part of triangle 1 under the cell.
    // The cell's left side x = -1 + 5 (y + 1) / 12 leaves a corner of
    // triangle 1 outside: from (0, 1.4) up to (43/12, 10).
    const float leftOut = 0.5f * (10.0f - 1.4f) * (43.0f / 12.0f);
    // In numbers, leftOut is 0.5 * 8.6 * 3.583 = 15.41, so 34.59 of triangle 1 is covered and the
    // whole mesh should measure about 84.59.
    const float triangle1Part = 50.0f - leftOut;
    EXPECT_NEAR(CheckBindings(stitch), 50.0f + triangle1Part, 1e-2f);
}

TEST_F(StitchMapping, CellInsideOneTriangleBecomesAFanOfTwo)
{
    FillGridMesh(*pattern, 1, 10.0f);
    StitchShape2D stitch;
    stitch.OwnerShape = pattern;
    // The box stays below the diagonal of the grid square: even its upper left corner (6, 3) has x
    // greater than y. No host edge cuts it, so its four corners make two triangles with an area of
    // 2 * 2 = 4.
    stitch.cells = {Box({6, 1}, {8, 3})};
    Map(stitch);
    EXPECT_EQ(stitch.triangleCount, 2u);
    EXPECT_EQ(stitch.vertexCount, 4u) << "the diagonal's ends are welded";
    EXPECT_NEAR(CheckBindings(stitch), 4.0f, 1e-4f);
    // Each vertex has to be bound to triangle 0, the first three entries of the pattern's index
    // list.
    for (const MeshBinding& b : stitch.bindings)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(b.hostCorners[k], pattern->triangles[size_t(k)]);
}

TEST_F(StitchMapping, CellsAcrossManyTrianglesAreCutAlongTheirEdges)
{
    FillGridMesh(*pattern, 4, 10.0f);
    StitchShape2D stitch;
    stitch.OwnerShape = pattern;
    // A slanted cell over a dozen triangles and one half outside the mesh.
    stitch.cells = {Cell({{3, 4}, {33, 9}, {31, 17}, {2, 12}}), Box({35, 35}, {45, 45})};
    Map(stitch);
    // The slanted cell is measured as two triangles along one diagonal, 125 + 118.5 = 243.5. Of
    // the second cell the mesh, which ends at 40, carries 5 * 5 = 25, so the expected total is
    // 268.5.
    const float slanted = Area({3, 4}, {33, 9}, {31, 17}) + Area({3, 4}, {31, 17}, {2, 12});
    EXPECT_NEAR(CheckBindings(stitch), slanted + 25.0f, 1e-2f);
    // Each vertex remembers the cell it came from; the texture coordinates are worked out from
    // that cell.
    for (int32_t c : stitch.vertexCells) EXPECT_TRUE(c == 0 || c == 1);
    EXPECT_EQ(stitch.textureCoordinates.size(), stitch.vertexCount);
}

TEST_F(StitchMapping, TextureCoordinatesFollowTheCells)
{
    FillGridMesh(*pattern, 4, 10.0f);
    StitchShape2D stitch;
    stitch.OwnerShape = pattern;
    // Cell 0 maps u across x from 5 to 25, v across y from 5 to 15; cell 1
    // shares an edge with it but starts u again, so the edge is kept twice.
    stitch.cells = {Box({5, 5}, {25, 15}), Box({25, 5}, {35, 15})};
    Map(stitch);
    ASSERT_EQ(stitch.textureCoordinates.size(), stitch.vertexCount);
    int shared = 0;
    for (uint32_t i = 0; i < stitch.vertexCount; ++i) {
        const Vector2& p = stitch.positions[i];
        const Vector2& t = stitch.textureCoordinates[i];
        // The expected u runs from 0 to 1 over the width of the vertex's own cell. At x = 25 it is
        // (25 - 5) / 20 = 1 for cell 0 but 0 for cell 1, so one welded vertex could not serve
        // both.
        const float x0 = stitch.vertexCells[i] == 0 ? 5.0f : 25.0f;
        const float w = stitch.vertexCells[i] == 0 ? 20.0f : 10.0f;
        EXPECT_NEAR(t.x, (p.x - x0) / w, 1e-4f) << i;
        EXPECT_NEAR(t.y, (p.y - 5.0f) / 10.0f, 1e-4f) << i;
        // Each cell has at least the two ends of the common edge, which makes four vertices when
        // nothing is welded across cells.
        if (std::fabs(p.x - 25.0f) < 1e-4f) ++shared;
    }
    EXPECT_GE(shared, 4) << "both cells keep their own vertices on the shared edge";
}

TEST_F(StitchMapping, VerticesOutsideTheirCellReadZeroTextureCoordinates)
{
    StitchShape2D stitch;
    stitch.OwnerShape = pattern;
    stitch.cells = {Box({0, 0}, {10, 10})};
    // The mesh is set by hand to reach cases that mapping would not give: a point in the middle of
    // its cell, a point outside it, and a point that names cell 7 while there is one cell.
    stitch.positions = {{5, 5}, {20, 20}, {10, 0}};
    stitch.vertexCount = 3;
    stitch.vertexCells = {0, 0, 7};
    // The starting value 9 shows that the zeros below are written and not just left over.
    stitch.textureCoordinates = {{9, 9}, {9, 9}, {9, 9}};
    stitch.UpdateTextureCoordinates();
    ASSERT_EQ(stitch.textureCoordinates.size(), 3u);
    EXPECT_NEAR(stitch.textureCoordinates[0].x, 0.5f, 1e-5f);
    EXPECT_NEAR(stitch.textureCoordinates[0].y, 0.5f, 1e-5f);
    for (int i : {1, 2}) {
        EXPECT_EQ(stitch.textureCoordinates[size_t(i)].x, 0.0f) << i;
        EXPECT_EQ(stitch.textureCoordinates[size_t(i)].y, 0.0f) << i;
    }
}

// Mapping that cannot run must leave the earlier mesh whole. The missing triangles are tried
// first, then a stitch without an owner, and at last the first stitch again with everything in
// place.
TEST_F(StitchMapping, WithoutPatternTrianglesOrPatternTheOldMeshStays)
{
    OuterLineStitchShape2D stitch;
    stitch.OwnerShape = pattern;
    stitch.cells = {Box({1, 1}, {2, 2})};
    stitch.positions = {{7, 7}, {8, 7}, {7, 8}};
    stitch.vertexCount = 3;
    stitch.triangles = {0, 1, 2};
    stitch.triangleCount = 1;
    pattern->OuterLineStitches.push_back(&stitch);
    pattern->MapDecorationsToMesh();
    EXPECT_EQ(stitch.vertexCount, 3u);
    EXPECT_EQ(stitch.positions[0].x, 7.0f);

    FillGridMesh(*pattern, 1, 10.0f);
    StitchShape2D orphan;
    orphan.cells = stitch.cells;
    orphan.positions = stitch.positions;
    orphan.vertexCount = 3;
    Map(orphan);
    EXPECT_EQ(orphan.vertexCount, 3u) << "no outline shape";

    // The diagonal of the grid square passes through (1, 1) and (2, 2), so the box is split into
    // one triangle on either side of it.
    pattern->MapDecorationsToMesh();
    EXPECT_EQ(stitch.triangleCount, 2u) << "with triangles the stitch is mapped";
}

// Cells are given in the frame of the inner shape, while mapped positions are in the pattern's
// frame. With a shift of 10 the cell from 1 to 3 has to end up between 11 and 13 in x.
TEST_F(StitchMapping, PatternMapsTheStitchesOfItsInnerShapes)
{
    FillGridMesh(*pattern, 2, 10.0f);
    FabricShape2D* inner = AddInnerShape(pattern, fabric);
    inner->matrix = Matrix3::Identity();
    inner->matrix.m[6] = 10.0f; // the inner shape's frame sits 10 mm right
    auto stitch = std::make_unique<OuterLineStitchShape2D>();
    stitch->OwnerShape = inner;
    stitch->cells = {Box({1, 1}, {3, 3})};
    inner->OuterLineStitches.push_back(stitch.get());
    pattern->MapDecorationsToMesh();
    EXPECT_EQ(stitch->triangleCount, 2u);
    for (uint32_t i = 0; i < stitch->vertexCount; ++i) {
        EXPECT_GE(stitch->positions[i].x, 11.0f - 1e-4f);
        EXPECT_LE(stitch->positions[i].x, 13.0f + 1e-4f);
    }
    // The stitch belongs to the unique_ptr, so the inner shape's list drops its address before the
    // stitch is freed.
    inner->OuterLineStitches.elements.clear();
}

// The pattern's stitch shapes are mapped at once, on threads, over the same
// triangles: each gives what it gives mapped alone.
TEST_F(StitchMapping, StitchesMappedTogetherGiveWhatEachGivesAlone)
{
    FillGridMesh(*pattern, 4, 10.0f);
    FabricShape2D* inner = AddInnerShape(pattern, fabric);
    inner->matrix = Matrix3::Identity();
    inner->matrix.m[6] = 5.0f;
    std::vector<std::unique_ptr<OuterLineStitchShape2D>> stitches;
    // Even stitches sit on the pattern and odd ones on the shifted inner shape, and the cells vary
    // with k. Results mixed up between stitches would therefore not match.
    for (int k = 0; k < 6; ++k) {
        auto stitch = std::make_unique<OuterLineStitchShape2D>();
        const float d = float(k);
        stitch->cells = {Cell({{3 + d, 4}, {33, 9 + d}, {31, 17}, {2, 12 + d}}), Box({10 + d, 10}, {25, 20 + d}),
                         Box({35, 35}, {45, 45})};
        stitch->OwnerShape = k % 2 ? static_cast<Shape2D*>(inner) : pattern;
        (k % 2 ? inner : static_cast<Shape2D*>(pattern))->OuterLineStitches.push_back(stitch.get());
        stitches.push_back(std::move(stitch));
    }
    // A copy of everything mapping produces, taken because mapping a stitch again overwrites its
    // arrays. Comparison is exact: the number of threads may not change even the last bit.
    struct Mapped {
        std::vector<Vector2> positions, texCoords;
        std::vector<int32_t> cells;
        std::vector<uint32_t> triangles;
        std::vector<float> bindings;
        bool operator==(const Mapped& o) const
        {
            // Flattens points into plain floats so that the vectors can be compared with ==.
            const auto xy = [](const std::vector<Vector2>& v) {
                std::vector<float> out;
                for (const Vector2& p : v) out.insert(out.end(), {p.x, p.y});
                return out;
            };
            return xy(positions) == xy(o.positions) && xy(texCoords) == xy(o.texCoords) && cells == o.cells &&
                   triangles == o.triangles && bindings == o.bindings;
        }
    };
    const auto mapped = [](const StitchShape2D& s) {
        Mapped m{s.positions, s.textureCoordinates, s.vertexCells, s.triangles, {}};
        for (const MeshBinding& b : s.bindings) {
            // Indices are stored as floats beside the weights; this is exact for whole numbers up
            // to 2^24, far above this small grid.
            m.bindings.push_back(float(b.hostVertex));
            for (int k = 0; k < 3; ++k) m.bindings.insert(m.bindings.end(), {float(b.hostCorners[k]), b.weights[k]});
        }
        return m;
    };
    // The thread count outlives the test, so it is remembered and put back right after the
    // mapping. Asking for four threads gives the stitches a chance to run side by side even where
    // the default is one.
    const int team = omp_get_max_threads();
    omp_set_num_threads(4);
    pattern->MapDecorationsToMesh();
    omp_set_num_threads(team);
    for (size_t k = 0; k < stitches.size(); ++k) {
        SCOPED_TRACE(k);
        const Mapped together = mapped(*stitches[k]);
        // Two empty meshes would compare equal, so the comparison means something only if there
        // are triangles.
        EXPECT_GT(together.triangles.size(), 0u);
        // Maps the same stitch again, this time by itself; the snapshot has to be taken before
        // this call.
        Map(*stitches[k]);
        EXPECT_TRUE(together == mapped(*stitches[k]));
    }
    inner->OuterLineStitches.elements.clear();
}

// The copy finds its lines by their position in the new shape's outline, not by the source's
// pointers. Most of the look comes along, but face, line distance and used return to 1, 6.35 and
// false, although the source holds 2, 3.0 and true.
TEST_F(StitchMapping, OuterLineStitchCopyOnAShapeTakesLinesAndLook)
{
    OuterLineStitchShape2D source;
    source.Set(pattern, pattern->Lines[1], pattern->Lines[2], 0.25f, 0.5f, true);
    source.offset = 7.0f;
    source.stitchThickness = 0.5f;
    source.curvedCorner = true;
    source.lineCount = 2;
    // The class inherits a name from StitchValues and another from Element, so the base has to be
    // spelled out. The first is part of the look and is copied; the second is built from the
    // copy's own id.
    source.StitchValues::name = "Zigzag";
    source.face = 2;
    source.lineDistance = 3.0f;
    source.used = true;

    Pattern copyShape({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    OuterLineStitchShape2D copy(copyShape, source);
    EXPECT_EQ(copy.OwnerShape, &copyShape);
    EXPECT_EQ(copy.StartLine, copyShape.Lines[1]);
    EXPECT_EQ(copy.EndLine, copyShape.Lines[2]);
    EXPECT_FLOAT_EQ(copy.StartT, 0.25f);
    EXPECT_FLOAT_EQ(copy.EndT, 0.5f);
    EXPECT_TRUE(copy.Forward);
    // The copy has to refer to its own look; a pointer carried over from the source would tie it
    // to another object.
    EXPECT_EQ(copy.ownerProperty, static_cast<StitchProperty*>(&copy));
    EXPECT_EQ(copy.GetStitchProperty(), static_cast<StitchProperty*>(&copy));
    EXPECT_FLOAT_EQ(copy.offset, 7.0f);
    EXPECT_FLOAT_EQ(copy.stitchThickness, 0.5f);
    EXPECT_TRUE(copy.curvedCorner);
    EXPECT_EQ(copy.lineCount, 2);
    EXPECT_EQ(copy.StitchValues::name, QString("Zigzag"));
    EXPECT_EQ(copy.face, 1);
    EXPECT_FLOAT_EQ(copy.lineDistance, 6.35f);
    EXPECT_FALSE(copy.used);
    EXPECT_EQ(copy.kind, 28);
    EXPECT_EQ(copy.Element::name, QString("Stitch_%1").arg(copy.id));
    EXPECT_EQ(copy.GetMaterial(0), static_cast<Material*>(copy.front));
}

// Clearing the path removes points, edges and cells, yet the mapped mesh remains with its vertex
// cells, so a stitch keeps its last mesh until it is mapped again.
TEST_F(StitchMapping, PathClearingKeepsTheMeshAndBadEdgesAreChecked)
{
    StitchShape2D stitch;
    stitch.ClearPath();
    const uint32_t a = stitch.AppendPathPoint(1, 2), b = stitch.AppendPathPoint(3, 4);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 1u);
    EXPECT_EQ(stitch.pathPoints[1].index, 1u);
    stitch.pathEdges.emplace_back(a, b);
    stitch.cells = {Box({0, 0}, {1, 1})};
    stitch.vertexCells = {0};
    stitch.positions = {{0, 0}};
    stitch.vertexCount = 1;
    stitch.ClearPath();
    EXPECT_TRUE(stitch.pathEdges.empty());
    EXPECT_TRUE(stitch.pathPoints.empty());
    EXPECT_TRUE(stitch.cells.empty());
    EXPECT_EQ(stitch.vertexCells.size(), 1u);
    EXPECT_EQ(stitch.vertexCount, 1u);

    // The recorder collects assertion failures so that the test can count them, and has to exist
    // before the bad edge is made. The start 0xffffffff is reported once and replaced by 0, while
    // the valid end 3 is kept.
    VstTest::AssertRecorder recorder;
    const StitchPathEdge bad(0xffffffffu, 3);
    EXPECT_EQ(recorder.Failures().size(), 1u);
    EXPECT_EQ(bad.start, 0u);
    EXPECT_EQ(bad.end, 3u);
    EXPECT_TRUE(bad.keep);
}

TEST_F(StitchMapping, RenderMeshLookupNeedsARenderShape)
{
    StitchShape2D stitch;
    EXPECT_EQ(stitch.GetMatShape(0), nullptr);
    // The id names an element that does exist but is of another kind; the lookup has to check the
    // kind and not just find the id.
    stitch.renderElementId = uint32_t(pattern->id); // not a render shape
    EXPECT_EQ(stitch.GetMatShape(0), nullptr);
    stitch.positions = {{0, 0}, {1, 0}, {0, 1}};
    stitch.vertexCount = 3;
    VstTest::AssertRecorder recorder;
    // Without a render shape the update has nothing to read from and must return without raising
    // an assertion.
    stitch.UpdateRenderTextureCoordinates(false);
    EXPECT_TRUE(recorder.Failures().empty());
}

} // namespace

namespace {

// The two sides of a seam stitch lie on different patterns: shapes[0] follows the first seam line,
// shapes[1] the second. Rebuilding a pattern has to map the side that lies on it and leave the
// other alone.
TEST_F(StitchMapping, PatternRebuildMapsTheSeamStitchSidesLyingOnIt)
{
    FillGridMesh(*pattern, 2, 10.0f);
    Pattern* other = new Pattern({{100, 0}, {140, 0}, {140, 40}, {100, 40}});
    other->SetFabric(fabric);
    gLibrary.patterns.push_back(other);
    editor.patterns.push_back(other);
    SeamLine first, second;
    first.Set(pattern, pattern->Lines[0], pattern->Lines[1], 0.0f, 0.0f, true);
    second.Set(other, other->Lines[0], other->Lines[1], 0.0f, 0.0f, true);
    SeamLinePair seam(first, second);
    auto* stitch = new SeamLineStitchShape2DPair;
    // The range from 0 to 1 is set on the pair before its cells are filled in by hand.
    stitch->SetRange(&seam, 0.0f, 1.0f);
    stitch->shapes[0].cells = {Box({1, 1}, {3, 3})};
    stitch->shapes[1].cells = {Box({1, 1}, {3, 3})};
    seam.stitchPairs.push_back(stitch);
    seam.ownedStitchPairs.push_back(stitch);
    editor.seamLinePairs.push_back(&seam);

    std::vector<StitchShape2D*> found;
    editor.CollectSeamStitchShapes(pattern, found);
    EXPECT_EQ(found, std::vector<StitchShape2D*>{&stitch->shapes[0]});
    // The same vector is passed again without being emptied, so the call has to replace its
    // contents; appending would leave shapes[0] in front.
    editor.CollectSeamStitchShapes(other, found);
    EXPECT_EQ(found, std::vector<StitchShape2D*>{&stitch->shapes[1]});

    pattern->RebuildSeamsAndDecorations();
    EXPECT_EQ(stitch->shapes[0].triangleCount, 2u);
    EXPECT_EQ(stitch->shapes[1].triangleCount, 0u) << "the other pattern was not rebuilt";
    // The seam is a local of this test, so the editor's list has to let go of its address before
    // the seam goes out of scope.
    editor.seamLinePairs.Clear(false);
}

} // namespace
