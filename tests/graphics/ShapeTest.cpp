/*
 * Tests how a Shape gets its data and how that data is later changed: normals from triangles,
 * source roles, import from STL and OBJ records, and vertices that follow skinning or cloth. The
 * last part covers ClothShape, which adds an owner and offsets per vertex. Many tests start from
 * TriangleShape, which leaves the normals to be computed, and read results back through At. Where
 * bad input should be reported, an AssertRecorder is created before the calls and its failures are
 * counted. Expected values are worked out by hand from small triangles, so a changed constant
 * usually means changing the expectation too.
 */
#include "core/Controller.h"
#include "core/Matrix4.h"
#include "document/Library.h"
#include "graphics/ClothShape.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"
#include "models/ObjLoader.h"
#include "models/StlMesh.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/ThickRegion.h"
#include "sewing/ButtonHead.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/StitchShape2D.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Sartorine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Reads entry i of a tightly packed list of three floats: entry 4 is floats 12 to 14. There is no
// bounds check, so i must be below the vertex count.
Vector3 At(const float* data, uint32_t i) { return {data[3 * i], data[3 * i + 1], data[3 * i + 2]}; }

// A shape of the given points and triangle lists, built as the cloth
// controller builds its shapes.
Shape* TriangleShape(const std::vector<Vector3>& points, const std::vector<std::vector<uint32_t>>& lists)
{
    // The counts are corners, not triangles: a list of two triangles passes 6. The caller owns the
    // returned shape.
    auto* s = new Shape;
    std::vector<int> counts;
    std::vector<const uint32_t*> arrays;
    for (const auto& l : lists) {
        counts.push_back(int(l.size()));
        arrays.push_back(l.data());
    }
    // Passing the address of the first x hands the points over as one run of floats, so the list
    // must not be empty. No normals are given, and the shape computes them from the triangles.
    s->InitFromArrays(uint32_t(points.size()), &points[0].x, nullptr, nullptr, nullptr, nullptr,
                      nullptr, counts, arrays);
    return s;
}

} // namespace

TEST(Shape, NormalsAreAreaWeighted)
{
    // Triangles of areas 1 and 3 share vertex 0; their planes differ.
    const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 3, 0}, {0, 0, 2}};
    // The first triangle spans (1, 0, 0) and (0, 2, 0) and faces +z; the second spans (0, 3, 0)
    // and (0, 0, 2) and faces +x. Weighted 1 to 3, vertex 0 gets (3, 0, 1) before normalizing,
    // about (0.95, 0, 0.32). A plain average would give equal x and z.
    std::unique_ptr<Shape> s(TriangleShape(p, {{0, 1, 2, 0, 4, 5}}));
    const Vector3 n0 = At(s->GetNormals(), 0);
    Vector3 expected = Vector3(0, 0, 1) * 1.0f + Vector3(1, 0, 0) * 3.0f;
    NormalizeVec3(expected);
    ExpectNear(n0, expected);
    ExpectNear(At(s->GetNormals(), 1), {0, 0, 1});
    ExpectNear(At(s->GetNormals(), 4), {1, 0, 0});
    // Vertex 3 is used by no triangle: its zero normal becomes (1, 0, 0).
    ExpectNear(At(s->GetNormals(), 3), {1, 0, 0});
}

TEST(Shape, DegenerateTrianglesAndShortPolygonsAddNothing)
{
    const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The three points lie on one line, so the triangle has no area and its corners fall back to
    // (1, 0, 0), just like unused vertices.
    std::unique_ptr<Shape> s(TriangleShape(p, {{0, 1, 2}}));
    for (uint32_t i : {0u, 1u, 2u}) ExpectNear(At(s->GetNormals(), i), {1, 0, 0});

    // Polygon sizes 2 and 4: the first adds nothing, the second starts at corner 2.
    auto* poly = new IndexedMesh(s.get(), IndexedMesh::POLYGON);
    poly->cornerCount = 6;
    poly->primitiveCounts = {2, 4};
    // The quad is 3, 4, 5, 2. Its first three corners face +z, while the other half, 3, 5, 2,
    // faces -z with twice the area. The expected +z on all four vertices therefore holds only if
    // the first three corners set the normal of the whole polygon.
    const uint32_t idx[] = {0, 1, 3, 4, 5, 2};
    poly->SetPositionIndices(0, idx);
    poly->ShareNormalIndices(1);
    s->meshes.push_back(poly);
    // The mesh was added after the shape had computed its normals, so they have to be computed
    // again.
    s->ComputeNormals(true, true);
    for (uint32_t i : {3u, 4u, 5u, 2u}) ExpectNear(At(s->GetNormals(), i), {0, 0, 1});
    // Vertices 0 and 1 only appear in the degenerate triangle and the 2-corner polygon.
    ExpectNear(At(s->GetNormals(), 0), {1, 0, 0});
    ExpectNear(At(s->GetNormals(), 1), {1, 0, 0});
}

TEST(Shape, NormalsNeedBothSources)
{
    Shape s;
    // With no sources at all the call must simply return. The second call below has positions and
    // a triangle but no normal source, and must not create one.
    s.ComputeNormals(true, true);
    s.sources.push_back(new Source);
    s.sources[0]->Set(3, 3, new float[9]{0, 0, 0, 1, 0, 0, 0, 1, 0});
    s.SetPositionSource(0);
    const uint32_t idx[] = {0, 1, 2};
    s.meshes.push_back(new IndexedMesh(&s, 3, idx, false));
    s.ComputeNormals(true, true);
    EXPECT_EQ(s.GetNormals(), nullptr);
    EXPECT_EQ(s.GetVertexCount(), 3u);
}

TEST(Shape, SourceSettersCheckStrides)
{
    VstTest::AssertRecorder recorder;
    Shape s;
    s.sources.push_back(new Source);
    s.sources[0]->Set(2, 2, new float[4]());
    s.sources.push_back(new Source);
    s.sources[1]->Set(4, 1, new float[4]());
    s.SetPositionSource(0);
    s.SetNormalSource(1);
    s.SetColorSource(0);
    s.SetPositionSource(5);
    // One failure per call: stride 2 for positions, stride 4 for normals, stride 2 for colours,
    // and source 5 where only two exist. A refused call leaves its role at -1.
    EXPECT_EQ(recorder.Failures().size(), 4u);
    EXPECT_EQ(s.positionSource, -1);
    EXPECT_EQ(s.normalSource, -1);
    EXPECT_EQ(s.colorSource, -1);
    EXPECT_TRUE(s.skinVertexMap.empty());
    // Stride 4 is refused for normals but accepted for colours, so the failure count must stay at
    // 4.
    s.SetColorSource(1);
    EXPECT_EQ(s.colorSource, 1);
    EXPECT_EQ(recorder.Failures().size(), 4u);
}

TEST(Shape, NormalAndColourReadersFollowTheirOwnSources)
{
    Shape s;
    EXPECT_EQ(s.GetNormalCount(), 0u);
    EXPECT_EQ(s.GetColors(), nullptr);
    EXPECT_EQ(s.GetColorComponentCount(), 0);
    // Sources 0 and 1 have stride 3 and source 2 has stride 4, so the component count tells which
    // one the colour role points at.
    for (int stride : {3, 3, 4}) {
        s.sources.push_back(new Source);
        s.sources.elements.back()->Set(stride, 5, new float[size_t(stride) * 5]());
    }
    s.SetNormalSource(1);
    EXPECT_EQ(s.GetNormalCount(), 5u);
    EXPECT_EQ(s.GetColors(), nullptr) << "the roles are independent";
    EXPECT_EQ(s.GetColorComponentCount(), 0);
    s.SetColorSource(2);
    EXPECT_EQ(s.GetColors(), s.sources[2]->data);
    EXPECT_EQ(s.GetColorComponentCount(), 4);
    s.SetColorSource(0);
    EXPECT_EQ(s.GetColorComponentCount(), 3);
    // The reverse case: colours without normals must not make the normal count nonzero.
    Shape colourOnly;
    colourOnly.sources.push_back(new Source);
    colourOnly.sources[0]->Set(3, 2, new float[6]());
    colourOnly.SetColorSource(0);
    EXPECT_EQ(colourOnly.GetNormalCount(), 0u);
    EXPECT_EQ(colourOnly.GetColorComponentCount(), 3);
}

TEST(Shape, TransformAndScale)
{
    const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::unique_ptr<Shape> s(TriangleShape(p, {{0, 1, 2}}));
    Matrix4 m;
    // 90 degrees about x, then a move by (1, 2, 3), and a uniform scale 2.
    const float r[16] = {2, 0, 0, 0, 0, 0, 2, 0, 0, -2, 0, 0, 1, 2, 3, 1};
    std::copy(r, r + 16, m.m);
    s->Transform(m);
    // (0, 1, 0) is turned and scaled to (0, 0, 2), then moved to (1, 2, 5).
    ExpectNear(At(s->GetPositions(), 2), {1, 2, 5});
    // The normal (0, 0, 1) turns to -y. It must ignore the move and come back to length 1 in spite
    // of the scale of 2.
    ExpectNear(At(s->GetNormals(), 0), {0, -1, 0});
    // Scales about the origin, so the earlier move is halved as well.
    s->ScalePositions(0.5f);
    ExpectNear(At(s->GetPositions(), 2), {0.5f, 1, 2.5f});
}

TEST(Shape, FactoriesRefuseBadRecords)
{
    StlMesh stl;
    // A record without positions is refused. The next two attempts fail on corner 3 where only
    // positions 0 to 2 exist, and on a polygon size of 4 for three corners.
    EXPECT_EQ(Shape::FromStl(stl), nullptr);
    stl.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    stl.groups.push_back({{0, 1, 3}, {3}});
    EXPECT_EQ(Shape::FromStl(stl), nullptr);
    stl.groups[0].corners = {0, 1, 2};
    stl.groups[0].polygonSizes = {4};
    EXPECT_EQ(Shape::FromStl(stl), nullptr);
    stl.groups[0].polygonSizes = {3};
    std::unique_ptr<Shape> good(Shape::FromStl(stl));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->meshes[0]->mode, IndexedMesh::POLYGON);
    ExpectNear(At(good->GetNormals(), 2), {0, 0, 1});

    ObjLoader obj;
    EXPECT_EQ(Shape::FromObj(obj, false), nullptr);
    obj.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ObjMesh g;
    g.indices = {0, 1, 2};
    g.faces = {ObjFace{3}};
    g.texCoordIndices = {0, 0, 0};
    obj.groups.push_back(g);
    EXPECT_EQ(Shape::FromObj(obj, false), nullptr); // texture indices without coordinates
    obj.texCoords = {{0.5f, 0.5f}};
    // A negative index must be refused as well as one past the end.
    obj.groups[0].indices[2] = -1;
    EXPECT_EQ(Shape::FromObj(obj, false), nullptr);
    obj.groups[0].indices[2] = 2;
    // With true only ordinary groups are kept, so nothing would be left of this record. With false
    // the same group is accepted.
    obj.groups[0].role = ObjMesh::SimulationRole;
    EXPECT_EQ(Shape::FromObj(obj, true), nullptr); // no ordinary group
    std::unique_ptr<Shape> plain(Shape::FromObj(obj, false));
    ASSERT_NE(plain, nullptr);
    // Positions, normals and texture coordinates, in this order; the next test reads the last as
    // source 2.
    EXPECT_EQ(plain->sources.size(), 3u);
}

TEST(Shape, CompactObjKeepsOrdinaryGroupsRenumbered)
{
    ObjLoader obj;
    obj.vertices = {{9, 9, 9}, {0, 0, 0}, {8, 8, 8}, {1, 0, 0}, {0, 1, 0}};
    // The two components of a coordinate are equal and differ between entries, so one float is
    // enough to tell which entry a vertex got.
    obj.texCoords = {{0.1f, 0.1f}, {0.2f, 0.2f}, {0.3f, 0.3f}};
    ObjMesh sim;
    sim.role = ObjMesh::SimulationRole;
    sim.indices = {0, 2, 0};
    sim.faces = {ObjFace{3}};
    ObjMesh shown;
    shown.indices = {4, 1, 3};
    shown.faces = {ObjFace{3}};
    shown.texCoordIndices = {2, 2, 1};
    obj.groups = {sim, shown};
    std::unique_ptr<Shape> s(Shape::FromObj(obj, true));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->meshes.size(), 1u);
    EXPECT_TRUE(s->IsSingleIndexed());
    // Positions 1, 3, 4 renumbered 0, 1, 2, then welded in corner order.
    ASSERT_EQ(s->GetVertexCount(), 3u);
    // The corners 4, 1, 3 are renumbered 2, 0, 1 and then become vertices 0, 1, 2 in that order,
    // so vertex 0 is old position 4 at (0, 1, 0). Its texture index 2 gives 0.3, and old position
    // 3 with index 1 ends as vertex 2 with 0.2.
    ExpectNear(At(s->GetPositions(), 0), {0, 1, 0});
    ExpectNear(At(s->GetPositions(), 1), {0, 0, 0});
    ExpectNear(At(s->GetPositions(), 2), {1, 0, 0});
    const float* uv = s->sources[2]->data;
    EXPECT_FLOAT_EQ(uv[0], 0.3f);
    EXPECT_FLOAT_EQ(uv[2], 0.3f);
    EXPECT_FLOAT_EQ(uv[4], 0.2f);
    ExpectNear(At(s->GetNormals(), 0), {0, 0, 1});
}

TEST(Shape, PrepareSkinningStopsAtALineMesh)
{
    const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::unique_ptr<Shape> s(TriangleShape(p, {}));
    auto* quad = new IndexedMesh(s.get(), IndexedMesh::POLYGON);
    quad->cornerCount = 4;
    quad->primitiveCounts = {4};
    const uint32_t idx[] = {0, 1, 2, 3};
    quad->SetPositionIndices(0, idx);
    s->meshes.push_back(quad);
    auto* line = new IndexedMesh(s.get(), IndexedMesh::LINE);
    line->cornerCount = 2;
    line->SetPositionIndices(0, idx);
    s->meshes.push_back(line);

    Controller driver;
    // The counts start at 99, a value the call would not produce here, so the later checks prove
    // that it wrote them.
    uint32_t vertices = 99, triangles = 99;
    std::unique_ptr<float[]> positions;
    std::unique_ptr<uint32_t[]> indices;
    EXPECT_FALSE(s->PrepareSkinning(&driver, vertices, positions, triangles, indices));
    // Meshes are handled in order, so the quad is already split into triangles when the line mesh
    // stops the call. The controller and the output arrays are set only on success.
    EXPECT_EQ(quad->mode, IndexedMesh::TRIANGLE);
    EXPECT_EQ(s->controller, nullptr);
    EXPECT_EQ(positions, nullptr);

    s->meshes.Remove(line);
    ASSERT_TRUE(s->PrepareSkinning(&driver, vertices, positions, triangles, indices));
    EXPECT_EQ(vertices, 4u);
    EXPECT_EQ(triangles, 2u);
    // The quad 0, 1, 2, 3 is split as a fan from its first corner.
    EXPECT_EQ(std::vector<uint32_t>(indices.get(), indices.get() + 6), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    // Float 7 is the y of vertex 2, which lies at (1, 1, 0).
    EXPECT_EQ(positions[7], 1.0f);
    EXPECT_EQ(s->controller, &driver);
    EXPECT_EQ(quad->normalIndices, quad->positionIndices);
    EXPECT_EQ(quad->normalData, s->GetNormals());
}

TEST(Shape, CopiesSkinnedAndClothVerticesThroughTheMaps)
{
    const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::unique_ptr<Shape> s(TriangleShape(p, {{0, 1, 2}}));
    // Entry v names the driving vertex that vertex v copies. Vertex 0 takes driving vertex 2,
    // which is (30, 31, 32), and vertex 1 takes the normal of driving vertex 0.
    s->skinVertexMap = {2, 0, 1};
    const float skin[] = {10, 11, 12, 20, 21, 22, 30, 31, 32};
    const float skinNormals[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    s->CopySkinnedVertices(skin, skinNormals);
    ExpectNear(At(s->GetPositions(), 0), {30, 31, 32});
    ExpectNear(At(s->GetPositions(), 2), {20, 21, 22});
    ExpectNear(At(s->GetNormals(), 1), {1, 0, 0});
    // Null normals mean that only positions are written; the normals from the call before must
    // remain.
    s->CopySkinnedVertices(skin, nullptr);
    ExpectNear(At(s->GetNormals(), 1), {1, 0, 0});

    Pattern pattern;
    pattern.Mesh3D::vertexCount = 2;
    pattern.Mesh3D::vertices.reset(new Vector3[2]{{5, 5, 5}, {6, 6, 6}});
    // Several vertices may follow the same cloth vertex: 0 and 1 both take (6, 6, 6).
    s->clothVertexMap = {1, 1, 0};
    s->CopyClothPositions(&pattern);
    ExpectNear(At(s->GetPositions(), 0), {6, 6, 6});
    ExpectNear(At(s->GetPositions(), 2), {5, 5, 5});
}

namespace {

// Two patterns, each with a render shape (a flat triangle facing +z) and
// simulated positions; a shape of `count` vertices bound to their triangles.
struct FollowFixture {
    FollowFixture()
    {
        for (int k = 0; k < 2; ++k) {
            auto* pattern = new Pattern;
            // The two patterns lie at z = 0 and z = 10, so a result's height shows which one a
            // vertex followed.
            const float z = float(k) * 10.0f;
            pattern->Mesh3D::vertexCount = 3;
            pattern->Mesh3D::vertices.reset(new Vector3[3]{{0, 0, z}, {3, 0, z}, {0, 3, z}});
            // The render triangle has sides of 1 where the simulated one has 3. The expected
            // points scale with 3, so they must come from the simulated positions.
            renderShapes[k] = TriangleShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
            matShapes[k] = new MatShape(renderShapes[k]);
            // The pattern knows its render shape by id only, which lets a test break the link by
            // setting the id to 0.
            pattern->renderShapeId = matShapes[k]->id;
            patterns.push_back(pattern);
        }
    }
    ~FollowFixture()
    {
        for (int k = 0; k < 2; ++k) {
            // Each MatShape was made over its render shape, so it is deleted before it.
            delete matShapes[k];
            delete renderShapes[k];
        }
        patterns.Clear(true);
    }

    std::unique_ptr<Shape> Bound(uint32_t count)
    {
        std::vector<Vector3> p(count);
        std::vector<uint32_t> tri = {0, 1, 2};
        std::vector<VertexBinding> b(count);
        std::vector<uint32_t> which(count);
        for (uint32_t i = 0; i < count; ++i) {
            b[i].corners[0] = 0;
            b[i].corners[1] = 1;
            b[i].corners[2] = 2;
            // The weights add up to 1 and repeat every three vertices, while the pattern
            // alternates every two. Vertex 4 has weights 0.9 and 0.1 on pattern 0 and so sits at
            // (0.3, 0, 0). Six vertices give six different combinations.
            b[i].weights[0] = 1.0f - 0.1f * float(i % 3);
            b[i].weights[1] = 0.1f * float(i % 3);
            b[i].weights[2] = 0.0f;
            which[i] = i % 2;
        }
        std::unique_ptr<Shape> s(new Shape);
        s->InitFromBoundVertices(count, &p[0].x, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 {3}, {tri.data()}, b.data(), which.data());
        return s;
    }

    PatternList patterns;
    Shape* renderShapes[2] = {};
    MatShape* matShapes[2] = {};
};

} // namespace

TEST(Shape, FollowClothByMode)
{
    struct Case {
        bool flag;
        int side;
        float normalSign; // of the bound normal (0, 0, 1), before the offsets
        bool mirrored;    // the second half repeats the first
    };
    // With the flag set, the side makes no difference. Without it, side 0 makes the second half of
    // the vertices reuse the bindings of the first half, and side 2 subtracts the offset.
    const std::vector<Case> cases = {
        {true, 0, 1, false}, {true, 1, 1, false}, {true, 2, 1, false},
        {false, 0, 1, true}, {false, 1, 1, false}, {false, 2, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag << " " << c.side);
        FollowFixture f;
        std::unique_ptr<Shape> s = f.Bound(6);
        const float offsets[] = {1, 2, 3, 4, 5, 6};
        s->FollowCloth(f.patterns, c.side, offsets, c.flag);
        const float* x = s->GetPositions();
        for (uint32_t i = 0; i < 6; ++i) {
            // Only the binding is repeated, not the offset. For side 0 without the flag, vertex 4
            // uses binding 1, at (0.3, 0, 10), plus its own offset 5, which gives z = 15.
            const uint32_t from = c.mirrored ? i % 3 : i;
            const float w1 = 0.1f * float(from % 3);
            const float z = float(from % 2) * 10.0f;
            const Vector3 bound(3 * w1, 0, z);
            ExpectNear(At(x, i), bound + Vector3(0, 0, c.normalSign * offsets[i]));
        }
    }
}

TEST(Shape, FollowClothChecks)
{
    VstTest::AssertRecorder recorder;
    FollowFixture f;
    std::unique_ptr<Shape> odd = f.Bound(5);
    // Five vertices cannot be split into two equal halves, so the call reports a failure and
    // leaves the positions at zero.
    odd->FollowCloth(f.patterns, 0, nullptr, false);
    EXPECT_EQ(recorder.Failures().size(), 1u);
    EXPECT_EQ(At(odd->GetPositions(), 0), Vector3());

    // A pattern whose render shape is gone.
    f.patterns[1]->renderShapeId = 0;
    std::unique_ptr<Shape> s = f.Bound(4);
    // Vertices 1 and 3 both follow the pattern without a render shape, yet only one more failure
    // is expected.
    s->FollowCloth(f.patterns, 1, nullptr, false);
    EXPECT_EQ(recorder.Failures().size(), 2u);
}

TEST(ClothShape, OffsetsAlongDirections)
{
    const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<uint32_t> tri = {0, 1, 2};
    const int32_t clothMap[] = {2, 1, 0};
    // The pairs are given as one flat list, two numbers per vertex: the third pair is (1, 7).
    const int32_t pairs[] = {0, 5, 0, 6, 1, 7};
    Pattern owner;
    ClothShape s(3, &p[0].x, nullptr, nullptr, nullptr, clothMap, pairs, {3}, {7, 8}, {tri.data()},
                 &owner);
    EXPECT_EQ(s.GetPattern(), &owner);
    EXPECT_EQ(s.GetThickRegion(), nullptr);
    EXPECT_EQ(s.clothVertexMap, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(s.vertexPairs[2], std::make_pair(1, 7));
    EXPECT_EQ(s.sideCornerCounts, (std::vector<int>{7, 8}));
    EXPECT_EQ(s.meshCornerCounts, (std::vector<int>{3}));
    EXPECT_FALSE(s.HasBackSide());

    const float dirs[] = {0, 0, 1, 0, 0, 1, 1, 0, 0};
    {
        VstTest::AssertRecorder recorder;
        // Without values per vertex there is nothing to scale the directions by: the call reports
        // one failure and moves nothing.
        s.OffsetPositions(dirs);
        EXPECT_EQ(recorder.Failures().size(), 1u);
        ExpectNear(At(s.GetPositions(), 0), {0, 0, 0});
    }
    const float values[] = {1, 2, 3};
    s.SetPerVertexValues(values);
    s.OffsetPositions(dirs);
    ExpectNear(At(s.GetPositions(), 0), {0, 0, 1});
    ExpectNear(At(s.GetPositions(), 1), {1, 0, 2});
    // Each vertex moves by its value times its direction: (0, 1, 0) plus 3 * (1, 0, 0).
    ExpectNear(At(s.GetPositions(), 2), {3, 1, 0});
}

TEST(ClothShape, CurvedPatternsNeverHaveABackSide)
{
    const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<uint32_t> tri = {0, 1, 2};
    Pattern flat;
    CurvedPattern curved;
    EXPECT_EQ(curved.firstMeshing, 0);
    struct Case {
        const char* label;
        Mesh2D* owner;
        bool backSide;
    };
    ButtonHead button;
    const Case cases[] = {{"flat pattern", &flat, true},
                          {"curved pattern", &curved, false},
                          {"button head", &button, false},
                          {"no owner", nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ClothShape s(3, &p[0].x, nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {}, {tri.data()},
                     c.owner);
        EXPECT_FALSE(s.HasBackSide());
        // The field alone does not decide: HasBackSide also looks at the owner. A shape without an
        // owner goes by the field, while curved patterns and button heads answer false even when
        // it is set.
        s.hasBackSide = true;
        EXPECT_EQ(s.HasBackSide(), c.backSide);
        EXPECT_EQ(s.GetPrintTexture(), nullptr);
    }
}

namespace {

// The store set up and cleared around the test: a print makes its own fabric.
class ClothShapeOwners : public ::testing::Test {
protected:
    void SetUp() override { gLibrary.Initialize(); }
    void TearDown() override { gLibrary.ClearAll(); }
};

} // namespace

TEST_F(ClothShapeOwners, EachOwnerKindAnswersOnlyItsOwnAccessor)
{
    const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<uint32_t> tri = {0, 1, 2};
    {
        Pattern pattern;
        PrintTexture print;
        StitchShape2D stitch;
        PuckeringProperty puckering;
        // The band is given the address of the puckering property, so it is declared after it and
        // destroyed before it.
        ThickRegion band(nullptr, &puckering, false);
        enum Kind { OfPattern, OfPrint, OfStitch, OfBand, OfNone };
        const std::pair<Mesh2D*, Kind> owners[] = {
            {&pattern, OfPattern}, {&print, OfPrint}, {&stitch, OfStitch}, {&band, OfBand},
            {nullptr, OfNone}};
        for (const auto& [owner, kind] : owners) {
            SCOPED_TRACE(kind);
            ClothShape s(3, &p[0].x, nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {},
                         {tri.data()}, owner);
            // The owner is passed as a plain Mesh2D pointer, so each accessor has to find out the
            // real type. It must return the very same object for its own kind and null for the
            // others, including when there is no owner.
            EXPECT_EQ(s.GetPattern(), kind == OfPattern ? &pattern : nullptr);
            EXPECT_EQ(s.GetPrintTexture(), kind == OfPrint ? &print : nullptr);
            EXPECT_EQ(s.GetStitchShape(), kind == OfStitch ? &stitch : nullptr);
            EXPECT_EQ(s.GetThickRegion(), kind == OfBand ? &band : nullptr);
        }
    }
}
