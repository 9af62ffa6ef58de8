// A thick region's band meshed onto the pattern's triangles and following
// the pattern's simulated positions.
#include "core/Matrix3.h"
#include "core/Voxel.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickRegion.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamLinePair.h"
#include "sewing/StitchProperty.h"
#include "support/DocumentFixture.h"
#include "support/PatternGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

// Signed area from the cross product of two edges, positive for counter-clockwise corners: (0,0),
// (2,0), (0,2) gives 0.5 * (2 * 2 - 0 * 0) = 2, and swapping the last two corners gives -2. Sums
// over triangles take the absolute value; the reversed back copy is recognised by the sign.
float MeshArea(const Vector2& a, const Vector2& b, const Vector2& c)
{
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// Each test starts from a 100 by 100 pattern with a grid mesh, one thick line round its whole
// outline, and a stitch and a puckering item. Regions made in the tests take raw pointers to
// these, so a region must be gone before TearDown releases the line and the items.
class ThickMesh : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        fabric = NewFabric("MeshFabric");
        pattern = new Pattern({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        pattern->SetFabric(fabric);
        pattern->matrix = Matrix3::Identity();
        pattern->particleDistance = 10.0f;
        gLibrary.patterns.push_back(pattern);
        editor.patterns.push_back(pattern);
        pattern->UpdateGeometry(false);
        // The outline as the mesh sees it: the pattern keeps its points
        // about its own origin, so the grid starts at its first point.
        origin = TransformPoint2D(pattern->GetWorldMatrix(), pattern->Lines[0]->GetPointAt(0.0f));
        // Twenty steps of 5 span the square's side of 100. The area check needs triangles right up
        // to the outline, since a part of a band beyond them would have no triangle to be bound
        // to.
        VstTest::MakePatternGrid(*pattern, 20, 20, 5.0f, origin);
        stitch = std::make_unique<StitchProperty>();
        stitch->offset = 3.0f;
        stitch->stitchThickness = 2.0f;
        stitch->length = 3;
        stitch->space = 1;
        puckering = std::make_unique<PuckeringProperty>();
        puckering->bandOffset = 6.0f;
        puckering->bandWidth = 8.0f;
        line = std::make_unique<ThickParametricLine>();
        // Both ends are the same spot on the first side, so the stretch between them could be
        // nothing or the full round. WholeLoop settles it as the full round, and the texture check
        // counts on all four sides.
        line->Set(pattern, pattern->Lines[0], pattern->Lines[0], 0.0f, 0.0f, true);
        line->WholeLoop = true;
    }
    void TearDown() override
    {
        // GoogleTest destroys the fixture's members only after TearDown, so they are released here
        // by hand, before the base class takes the document down. The line was set on the pattern
        // and must not outlast it.
        line.reset();
        stitch.reset();
        puckering.reset();
        VstTest::Document::TearDown();
    }
    // Cuts one region on fresh records and a fresh grid, apart from the pattern's own mapping
    // pass. A failed ASSERT leaves only this helper and the calling test goes on, so callers still
    // check the vertex count themselves.
    void Map(ThickRegion& r)
    {
        std::vector<MeshTriangleRecord> records;
        Voxel grid;
        ASSERT_TRUE(pattern->BuildTriangleRecords(records, grid));
        r.MapToPatternMesh(records, grid);
        // Every record's mark must be back at 0 after a cut, so that the same records can serve
        // the next region.
        for (const MeshTriangleRecord& rec : records) EXPECT_EQ(rec.visitMark, 0);
    }
    // A layered render shape over the pattern: front positions lifted by
    // `lift`, back ones 1 below, every normal +z.
    void RenderShape(float lift)
    {
        const uint32_t n = pattern->Mesh2D::vertexCount;
        std::vector<float> xyz(6 * size_t(n)), normals(6 * size_t(n), 0.0f);
        // Front copies fill the first n vertices and back copies the next n, three floats each:
        // with n = 4, the back copy of vertex 1 starts at float 3 * (4 + 1) = 15.
        for (uint32_t i = 0; i < n; ++i) {
            const Vector2 q = pattern->Mesh2D::positions[i];
            // The front slopes with x: at lift 5, a point at x 50 has z 5.5. On a level front,
            // wrong blend weights that still sum to 1 would go unnoticed.
            const float front[3] = {q.x, q.y, lift + 0.01f * q.x}, back[3] = {q.x, q.y, -1.0f};
            for (int k = 0; k < 3; ++k) {
                xyz[3 * size_t(i) + k] = front[k];
                xyz[3 * (size_t(n) + i) + k] = back[k];
            }
            normals[3 * size_t(i) + 2] = 1.0f;
            normals[3 * (size_t(n) + i) + 2] = 1.0f;
        }
        const uint32_t tri[3] = {0, 1, 2};
        auto* s = new ClothShape(2 * n, xyz.data(), normals.data(), nullptr, nullptr, nullptr, nullptr,
                                 {3}, {}, {tri}, pattern);
        s->hasBackSide = true;
        // The shape's own normals come from its one triangle: set them all.
        ASSERT_GE(s->GetNormalCount(), 2 * n);
        // The count is checked first because the loop writes 6 * n floats through this raw
        // pointer.
        float* held = s->GetNormals();
        for (size_t k = 0; k < 2 * size_t(n); ++k) held[3 * k] = 0.0f, held[3 * k + 1] = 0.0f, held[3 * k + 2] = 1.0f;
        gLibrary.shapes.push_back(s);
        auto* render = new MatShape(true, false, s);
        gLibrary.matShapes.push_back(render);
        // The pattern refers to its render shape by id, not by pointer, so the shape also has to
        // be in the library's list.
        pattern->renderShapeId = int32_t(render->id);
    }

    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
    Vector2 origin;
    std::unique_ptr<StitchProperty> stitch;
    std::unique_ptr<PuckeringProperty> puckering;
    std::unique_ptr<ThickParametricLine> line;
};

TEST_F(ThickMesh, EveryVertexLiesInItsTriangleAndTheMeshCoversThePieces)
{
    // Kind 0 is a stitch line and kind 1 a puckering strip; both must pass the same geometric
    // checks.
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<ThickRegion> r;
        if (kind == 0)
            r = std::make_unique<ThickRegion>(line.get(), stitch.get(), 0, false);
        else
            r = std::make_unique<ThickRegion>(line.get(), puckering.get(), false);
        Map(*r);
        const uint32_t n = r->Mesh2D::vertexCount;
        ASSERT_GT(n, 0u);
        // Triangles share no vertices: every three consecutive vertices form one triangle, so each
        // index equals its own position in the list.
        EXPECT_EQ(n % 3, 0u);
        EXPECT_EQ(r->Mesh2D::triangleCount, n / 3);
        ASSERT_EQ(r->bindings.size(), size_t(n));
        ASSERT_EQ(r->VertexPieces.size(), size_t(n));
        const auto& host = pattern->Mesh2D::positions;
        for (uint32_t i = 0; i < n; ++i) {
            // A vertex is held as a weighted mean of its host triangle's corners: weights 0.5,
            // 0.25 and 0.25 on (0,0), (5,0) and (0,5) give (1.25, 1.25). A sum of 1 with no
            // negative weight puts the point inside the triangle; the slightly negative bound
            // leaves room for rounding on an edge.
            const MeshBinding& b = r->bindings[i];
            const float* w = b.weights;
            EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-4f);
            for (int k = 0; k < 3; ++k) EXPECT_GE(w[k], -1e-5f);
            const Vector2 blend =
                host[b.hostCorners[0]] * w[0] + host[b.hostCorners[1]] * w[1] + host[b.hostCorners[2]] * w[2];
            EXPECT_NEAR((blend - r->Mesh2D::positions[i]).Length(), 0.0f, 1e-3f) << i;
            EXPECT_EQ(r->Mesh2D::triangles[i], i);
        }
        // The pieces lie inside the pattern: the mesh has their area.
        double pieces = 0.0, mesh = 0.0;
        // Each piece is a quad, split along the diagonal from corner 0 to corner 2. Absolute areas
        // keep the sums independent of winding. A gap in the mesh would make its sum smaller, and
        // a part cut twice would make it larger.
        for (const BandPiece& piece : r->Pieces)
            pieces += std::fabs(MeshArea(piece.Points[0], piece.Points[1], piece.Points[2])) +
                      std::fabs(MeshArea(piece.Points[0], piece.Points[2], piece.Points[3]));
        for (uint32_t t = 0; t < n / 3; ++t)
            mesh += std::fabs(MeshArea(r->Mesh2D::positions[3 * t], r->Mesh2D::positions[3 * t + 1],
                                       r->Mesh2D::positions[3 * t + 2]));
        EXPECT_NEAR(mesh, pieces, 1e-3 * pieces);
        // Kind 0's coordinates go to its mesh, the others' to the drawing array.
        const std::vector<Vector2>& tex = kind == 0 ? r->textureCoordinates : r->DrawTexCoords;
        ASSERT_EQ(tex.size(), size_t(n));
        float highest = 0.0f;
        for (const Vector2& t : tex) {
            EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y));
            highest = std::max(highest, t.x);
        }
        // u runs along the whole band, the border's length in repeats.
        const float border = 4.0f * (100.0f - 2.0f * r->BorderDistance());
        // Each side is shortened by the border distance at both corners. A distance of 2, say,
        // gives 4 * (100 - 4) = 384, which is 96 repeats of length 4, so the largest u must pass
        // 0.8 * 96 = 76.8. Coordinates that started again on each side would reach only about 24.
        EXPECT_GT(highest, 0.8f * border / r->GetTextureRepeatLength());
    }
}

TEST_F(ThickMesh, ShapeOnNoPatternOrEmptyMeshGivesNoBand)
{
    ThickRegion r(line.get(), stitch.get(), 0, false);
    // No triangles: the pattern answers false and nothing is mapped.
    std::vector<MeshTriangleRecord> records;
    Voxel grid;
    // The count and the index list are emptied together, so that they still agree with each other.
    pattern->Mesh2D::triangleCount = 0;
    pattern->Mesh2D::triangles.clear();
    EXPECT_FALSE(pattern->BuildTriangleRecords(records, grid));
    pattern->MapDecorationsToMesh();
    EXPECT_EQ(r.Mesh2D::vertexCount, 0u);
    // A thick line whose shape lies on no pattern maps nothing.
    Shape2D loose({{0, 0}, {10, 0}, {10, 10}}, nullptr, true, false, false);
    // The shape, the line and the region are locals, destroyed in reverse order, so each goes
    // before the one it was made on.
    ThickParametricLine onLoose;
    onLoose.Set(&loose, loose.Lines[0], loose.Lines[1], 0.0f, 1.0f, true);
    ThickRegion far(&onLoose, stitch.get(), 0, false);
    far.MapToPatternMesh(records, grid);
    EXPECT_EQ(far.Mesh2D::vertexCount, 0u);
    EXPECT_TRUE(far.Pieces.empty());
}

TEST_F(ThickMesh, BandFollowsTheClothWithAReversedBackCopy)
{
    RenderShape(5.0f);
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        puckering->face = side;
        ThickRegion r(line.get(), puckering.get(), false);
        Map(r);
        const uint32_t n = r.Mesh2D::vertexCount;
        ASSERT_GT(n, 0u);
        // One side until the controller prepares the back copy.
        r.UpdateSimulatedGeometry(true);
        ASSERT_EQ(r.Positions3D.size(), size_t(n));
        // This must come between the two updates. It doubles the texture coordinates, repeating
        // the front ones in the second half, and the update after it supplies the back positions
        // and normals that the loop reads at n + i.
        r.PrepareTwoSidedBuffers(nullptr, 0);
        ASSERT_EQ(r.DrawTexCoords.size(), 2 * size_t(n));
        EXPECT_EQ(r.DrawTexCoords[n], r.DrawTexCoords[0]);
        r.UpdateSimulatedGeometry(true);
        for (uint32_t i = 0; i < n; ++i) {
            const Vector2 q = r.Mesh2D::positions[i];
            // The front is the blend of its triangle's lifted corners: the
            // lift is linear in x, so the blend is exact.
            EXPECT_NEAR(r.Positions3D[i].x, q.x, 1e-3f);
            EXPECT_NEAR(r.Positions3D[i].z, 5.0f + 0.01f * q.x, 1e-3f);
            EXPECT_NEAR(r.Normals3D[i].z, 1.0f, 1e-5f);
            // The back height comes from the shape's back vertices, which all lie at -1. The
            // normal is turned over on the way: the shape holds +z for its back too, and the band
            // must give -z.
            EXPECT_NEAR(r.Positions3D[n + i].z, -1.0f, 1e-4f);
            EXPECT_NEAR(r.Normals3D[n + i].z, -1.0f, 1e-5f);
            EXPECT_EQ(r.Mesh2D::triangles[i], i);
        }
        // The back triangles list the front ones with their corners reversed,
        // counted from the back copy's start when only the back shows.
        const uint32_t base = side == 2 ? 0 : n;
        for (uint32_t t = 0; t < n / 3; ++t) {
            const uint32_t* back = &r.Mesh2D::triangles[n + 3 * t];
            // The back list runs from the last front triangle to the first. With n = 6, side 1
            // gives 11, 10, 9 and then 8, 7, 6; side 2, counted from 0, gives 5, 4, 3 and then 2,
            // 1, 0.
            const uint32_t front = n / 3 - t - 1;
            EXPECT_EQ(back[0], base + 3 * front + 2);
            EXPECT_EQ(back[1], base + 3 * front + 1);
            EXPECT_EQ(back[2], base + 3 * front);
        }
        // The 2D cross product of the back copy's first triangle turns over.
        const Vector2 a = r.Mesh2D::positions[3 * (n / 3 - 1) + 2], b = r.Mesh2D::positions[3 * (n / 3 - 1) + 1],
                      c = r.Mesh2D::positions[3 * (n / 3 - 1)];
        const Vector2 fa = r.Mesh2D::positions[3 * (n / 3 - 1)], fb = r.Mesh2D::positions[3 * (n / 3 - 1) + 1],
                      fc = r.Mesh2D::positions[3 * (n / 3 - 1) + 2];
        // The product is below 0 only when the two areas have opposite signs, so a triangle
        // without area fails as well.
        EXPECT_LT(MeshArea(a, b, c) * MeshArea(fa, fb, fc), 0.0f);
    }
}

// One mapping call must reach regions held in three places: the pattern's own thick lines, those
// of an inner shape, and the editor's seam pairs. Each region is then mapped again alone and
// compared with the first result.
TEST_F(ThickMesh, SynchronisingMapsThePatternsThickLinesAndThoseOfItsInnerShape)
{
    auto* own = new ThickParametricLine;
    own->Set(pattern, pattern->Lines[0], pattern->Lines[0], 0.0f, 0.0f, true);
    own->WholeLoop = true;
    own->CurrentRegions.push_back(new ThickRegion(own, stitch.get(), 0, false));
    own->CurrentRegions.push_back(new ThickRegion(own, puckering.get(), false));
    pattern->ThickLines.push_back(own);
    auto* inner = new Shape2D({{30, 30}, {60, 30}, {60, 60}, {30, 60}}, nullptr, true, false, false);
    pattern->AddChild(inner);
    pattern->innerShapes.push_back(inner);
    inner->UpdateGeometry(false);
    auto* innerLine = new ThickParametricLine;
    innerLine->Set(inner, inner->Lines[0], inner->Lines[1], 0.0f, 1.0f, true);
    innerLine->CurrentRegions.push_back(new ThickRegion(innerLine, stitch.get(), 0, false));
    inner->ThickLines.push_back(innerLine);
    // A seam line of the editor's pairs on the pattern; the other side lies
    // on no pattern and is left alone.
    SeamLinePair pair;
    pair.firstLine.Set(pattern, pattern->Lines[1], pattern->Lines[1], 0.1f, 0.9f, true);
    pair.firstLine.CurrentRegions.push_back(new ThickRegion(&pair.firstLine, stitch.get(), 0, false));
    // The editor's list now points at a local object, so it has to be emptied before this test
    // returns.
    editor.seamLinePairs.push_back(&pair);
    pattern->MapDecorationsToMesh();
    EXPECT_GT(own->CurrentRegions[0]->Mesh2D::vertexCount, 0u);
    EXPECT_GT(innerLine->CurrentRegions[0]->Mesh2D::vertexCount, 0u);
    EXPECT_GT(pair.firstLine.CurrentRegions[0]->Mesh2D::vertexCount, 0u);
    // The bands are cut at once, a long one in several runs of pieces:
    // each gives what it gives mapped alone.
    EXPECT_GT(own->CurrentRegions[0]->Pieces.size(), 2 * ThickRegion::PiecesPerCut);
    // Holds copies, not references, because Map overwrites the region that is being compared.
    struct Band {
        std::vector<Vector2> positions, texCoords, drawTexCoords;
        std::vector<MeshBinding> bindings;
        std::vector<uint32_t> pieces;
    };
    const auto bandOf = [](const ThickRegion& r) {
        return Band{r.positions, r.textureCoordinates, r.DrawTexCoords, r.bindings, r.VertexPieces};
    };
    // Floats are compared for exact equality: both ways of mapping must give identical values, not
    // merely close ones. Sizes are compared first because std::equal, given no end for the second
    // range, reads as many elements there as the first range has.
    const auto same = [](const Band& a, const Band& b) {
        const auto points = [](const std::vector<Vector2>& u, const std::vector<Vector2>& v) {
            return u.size() == v.size() &&
                   std::equal(u.begin(), u.end(), v.begin(),
                              [](const Vector2& p, const Vector2& q) { return p.x == q.x && p.y == q.y; });
        };
        return points(a.positions, b.positions) && points(a.texCoords, b.texCoords) &&
               points(a.drawTexCoords, b.drawTexCoords) && a.pieces == b.pieces &&
               a.bindings.size() == b.bindings.size() &&
               std::equal(a.bindings.begin(), a.bindings.end(), b.bindings.begin(),
                          [](const MeshBinding& x, const MeshBinding& y) {
                              return x.hostVertex == y.hostVertex &&
                                     std::equal(x.hostCorners, x.hostCorners + 3, y.hostCorners) &&
                                     std::equal(x.weights, x.weights + 3, y.weights);
                          });
    };
    for (ThickRegion* r : {own->CurrentRegions[0], own->CurrentRegions[1], innerLine->CurrentRegions[0],
                           pair.firstLine.CurrentRegions[0]}) {
        const Band together = bandOf(*r);
        Map(*r);
        EXPECT_TRUE(same(together, bandOf(*r)));
    }
    // The lists let go of the lines before these are deleted, so nothing later follows a dead
    // pointer. The checks above are EXPECTs, which let the test reach this cleanup even after a
    // failure.
    editor.seamLinePairs.elements.clear();
    pattern->ThickLines.elements.clear();
    inner->ThickLines.elements.clear();
    delete own;
    delete innerLine;
    pattern->innerShapes.elements.clear();
    // The inner shape leaves its parent before it is deleted, so that the pattern keeps no dead
    // child.
    inner->DetachFromParent();
    delete inner;
}

TEST_F(ThickMesh, ASeamLineAloneOnThePatternIsMappedToo)
{
    // No other decoration: the pair alone lets the mapping run.
    SeamLinePair pair;
    pair.firstLine.Set(pattern, pattern->Lines[1], pattern->Lines[1], 0.1f, 0.9f, true);
    pair.firstLine.CurrentRegions.push_back(new ThickRegion(&pair.firstLine, stitch.get(), 0, false));
    editor.seamLinePairs.push_back(&pair);
    pattern->MapDecorationsToMesh();
    EXPECT_GT(pair.firstLine.CurrentRegions[0]->Mesh2D::vertexCount, 0u);
    // The pair dies with this test while the editor's list lives on into TearDown, so the list
    // must drop it here.
    editor.seamLinePairs.elements.clear();
}

} // namespace
