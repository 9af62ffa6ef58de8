/*
 * Welds small hand-built shapes with Shape::OptimizeGeometry and checks the result: one index list
 * per mesh, numbered by first use, over sources rewritten to match. The helpers fill sources, add
 * polygon meshes and read the indices back as vectors. A test sets the position and normal roles
 * on the shape first, then adds meshes that refer to sources by number, then optimizes. After the
 * call the expectations cover three things that must agree: the sources' new entries, the meshes'
 * index and data pointers, and the maps from new vertices to old ones.
 */
#include "core/Controller.h"
#include "core/STProgressBar.h"
#include "core/STProgressManager.h"
#include "document/Library.h"
#include "graphics/IndexedMesh.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

Source* MakeSource(int stride, const std::vector<float>& values)
{
    // The entry count is the number of floats divided by the stride, so 15 values at stride 3 make
    // 5 entries. The values must be a whole multiple of the stride, or the rest is not counted.
    auto* s = new Source;
    float* d = new float[values.size()];
    std::copy(values.begin(), values.end(), d);
    s->Set(stride, uint32_t(values.size() / size_t(stride)), d);
    return s;
}

// A polygon mesh with the given position list; normals and a texture set
// are added by the caller.
IndexedMesh* AddMesh(Shape& shape, const std::vector<uint32_t>& positions, std::vector<uint32_t> counts)
{
    auto* m = new IndexedMesh(&shape, IndexedMesh::POLYGON);
    // SetPositionIndices is handed a bare pointer with no length, so the corner count has to be in
    // place before it is called.
    m->cornerCount = uint32_t(positions.size());
    m->primitiveCounts = std::move(counts);
    m->SetPositionIndices(0, positions.data());
    shape.meshes.push_back(m);
    return m;
}

std::vector<uint32_t> PositionIndices(const IndexedMesh* m)
{
    // The mesh holds its indices as a bare pointer. Copying cornerCount entries into a vector lets
    // a test compare the values and not the addresses.
    return std::vector<uint32_t>(m->positionIndices, m->positionIndices + m->cornerCount);
}

// A cube: 8 corners, 6 face normals, one quad per face.
void Cube(Shape& shape, bool ownNormals)
{
    std::vector<float> p;
    // The bits of i are the coordinates, x lowest: corner 6 is binary 110 and lies at (0, 1, 1).
    // The tests decode the face lists with the same bits.
    for (int i = 0; i < 8; ++i) p.insert(p.end(), {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    shape.sources.push_back(MakeSource(3, p));
    // The normals run -x, +x, -y, +y, -z, +z, the order in which the quads are listed below, so
    // quad f has normal f.
    shape.sources.push_back(MakeSource(3, {-1, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1}));
    shape.SetPositionSource(0);
    shape.SetNormalSource(1);
    const std::vector<uint32_t> faces = {0, 4, 6, 2, 1, 3, 7, 5, 0, 1, 5, 4,
                                         2, 6, 7, 3, 0, 2, 3, 1, 4, 5, 7, 6};
    IndexedMesh* m = AddMesh(shape, faces, {4, 4, 4, 4, 4, 4});
    if (ownNormals) {
        std::vector<uint32_t> n(24);
        // Four corners per quad: corners 0 to 3 get normal 0, and corner 5 gets normal 5 / 4 = 1,
        // which is +x.
        for (uint32_t k = 0; k < 24; ++k) n[k] = k / 4;
        m->SetNormalIndices(1, n.data());
    } else {
        // Here a corner's position number is also its normal number. Positions 6 and 7 then lie
        // past the six normals of the source.
        m->ShareNormalIndices(1);
    }
}

} // namespace

TEST(ShapeOptimize, CubeWeldsByNormalUse)
{
    for (bool own : {true, false}) {
        Shape shape;
        Cube(shape, own);
        shape.OptimizeGeometry();
        // Three quads meet at each cube corner. With normals of their own that makes 8 * 3 = 24
        // different position and normal pairs; with shared indices a position has one pair, so 8
        // remain.
        const uint32_t expected = own ? 24u : 8u;
        EXPECT_EQ(shape.GetVertexCount(), expected) << own;
        EXPECT_EQ(shape.sources[1]->count, expected);
        EXPECT_TRUE(shape.IsSingleIndexed());
        const IndexedMesh* m = shape.meshes[0];
        // These compare addresses, not contents: after welding the mesh must use one index array
        // for both roles and point at the shape's current data. A data pointer kept from before
        // the weld would fail here.
        EXPECT_EQ(m->normalIndices, m->positionIndices);
        EXPECT_EQ(m->positionData, shape.GetPositions());
        EXPECT_EQ(m->normalData, shape.GetNormals());
        EXPECT_EQ(m->primitiveCounts, (std::vector<uint32_t>{4, 4, 4, 4, 4, 4}));
        // Every corner still finds its own position and normal.
        const uint32_t faces[] = {0, 4, 6, 2, 1, 3, 7, 5};
        for (uint32_t k = 0; k < 8; ++k) {
            const float* x = shape.GetPositions() + 3 * m->positionIndices[k];
            EXPECT_EQ(x[0], float(faces[k] & 1));
            EXPECT_EQ(x[2], float((faces[k] >> 2) & 1));
        }
        if (own) {
            // Corner 5 belongs to the second quad, whose normal is (1, 0, 0), so the x component
            // read through the new index must be 1.
            EXPECT_EQ(shape.GetNormals()[3 * m->positionIndices[5]], 1.0f);
        }
        shape.OptimizeGeometry(); // a second call changes nothing
        EXPECT_EQ(shape.GetVertexCount(), expected);
    }
}

TEST(ShapeOptimize, FirstUseNumberingDropsUnusedAndKeepsTwins)
{
    Shape shape;
    // Positions 1 and 2 have equal coordinates; 4 is used by no corner.
    shape.sources.push_back(MakeSource(3, {0, 0, 0, 5, 5, 5, 5, 5, 5, 7, 7, 7, 9, 9, 9}));
    shape.SetPositionSource(0);
    IndexedMesh* a = AddMesh(shape, {3, 1, 3}, {3});
    IndexedMesh* b = AddMesh(shape, {2, 0, 1}, {3});
    shape.OptimizeGeometry();
    // Corners are taken mesh by mesh: 3 becomes 0, 1 becomes 1, then in the second mesh 2 becomes
    // 2, 0 becomes 3, and 1 is found again as 1. Positions 1 and 2 stay apart because the weld
    // compares indices, not coordinates.
    EXPECT_EQ(PositionIndices(a), (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(PositionIndices(b), (std::vector<uint32_t>{2, 3, 1}));
    ASSERT_EQ(shape.GetVertexCount(), 4u);
    const float* x = shape.GetPositions();
    EXPECT_EQ(std::vector<float>(x, x + 12), (std::vector<float>{7, 7, 7, 5, 5, 5, 5, 5, 5, 0, 0, 0}));
    // The maps follow the new vertices.
    EXPECT_EQ(shape.skinVertexMap, (std::vector<int32_t>{0, 1, 2, 3}));
    // One pair per new vertex, so this list must shrink from five to four together with the
    // positions.
    EXPECT_EQ(shape.vertexPairs.size(), 4u);
}

TEST(ShapeOptimize, SingleIndexedShapeIsLeftAsItIs)
{
    Shape shape;
    shape.sources.push_back(MakeSource(3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 9, 9, 9}));
    shape.SetPositionSource(0);
    const uint32_t idx[] = {2, 1, 0};
    shape.meshes.push_back(new IndexedMesh(&shape, 3, idx, false));
    // The address is kept to show that the position array is not replaced. Position 3 is used by
    // no corner, yet the count stays 4: a shape that is already single indexed is neither trimmed
    // nor renumbered.
    const float* before = shape.GetPositions();
    shape.OptimizeGeometry();
    EXPECT_EQ(shape.GetPositions(), before);
    EXPECT_EQ(shape.GetVertexCount(), 4u);
    EXPECT_EQ(PositionIndices(shape.meshes[0]), (std::vector<uint32_t>{2, 1, 0}));
}

TEST(ShapeOptimize, MeshesWithAndWithoutTexturesStayApart)
{
    // The first mesh has no texture set, the second one has; both use
    // position 1 with normal 1. The key covers every source, so the two
    // corners are two vertices, and the first one's texture coordinate is 0.
    Shape shape;
    shape.sources.push_back(MakeSource(3, {0, 0, 0, 1, 1, 1, 2, 2, 2}));
    shape.sources.push_back(MakeSource(3, {0, 0, 1, 0, 1, 0, 1, 0, 0}));
    shape.sources.push_back(MakeSource(2, {0.5f, 0.5f, 0.25f, 0.75f}));
    shape.SetPositionSource(0);
    shape.SetNormalSource(1);
    IndexedMesh* a = AddMesh(shape, {0, 1, 2}, {3});
    a->ShareNormalIndices(1);
    IndexedMesh* b = AddMesh(shape, {1, 2, 0}, {3});
    b->ShareNormalIndices(1);
    // These pick the second texture coordinate for the first corner and the first one for the
    // other two.
    const uint32_t uv[] = {1, 0, 0};
    b->AddTexCoordSet(2, 0, uv);
    shape.OptimizeGeometry();
    EXPECT_EQ(PositionIndices(a), (std::vector<uint32_t>{0, 1, 2}));
    // No corner of the second mesh matches one of the first, so its three get the next free
    // numbers 3, 4 and 5. Vertex 3 is position 1 with texture coordinate 1, which is (0.25, 0.75)
    // in the list below.
    EXPECT_EQ(PositionIndices(b), (std::vector<uint32_t>{3, 4, 5}));
    const float* t = shape.sources[2]->data;
    EXPECT_EQ(std::vector<float>(t, t + 12),
              (std::vector<float>{0, 0, 0, 0, 0, 0, 0.25f, 0.75f, 0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(b->texCoordIndices[0], b->positionIndices);
    EXPECT_EQ(b->texCoordData[0], t);
}

TEST(ShapeOptimize, SkinMapPointsBackAtTheDrivingVertices)
{
    Shape shape;
    Cube(shape, true);
    Controller driver;
    // The controller must be set before the weld, since it decides what the skin map holds.
    // Without one the map just counts up, as in the test of first-use numbering; with one, it
    // names the old position of each new vertex.
    shape.controller = &driver;
    shape.OptimizeGeometry();
    ASSERT_EQ(shape.skinVertexMap.size(), 24u);
    const uint32_t faces[] = {0, 4, 6, 2, 1, 3, 7, 5, 0, 1, 5, 4};
    // All 24 corners are different, so vertex v is simply corner v, and its old position is
    // faces[v]. Vertex 1, for example, must map to 4.
    for (uint32_t v = 0; v < 12; ++v) EXPECT_EQ(shape.skinVertexMap[v], int32_t(faces[v])) << v;
}

TEST(ShapeOptimize, ManyCombinationsAtOnePositionWeldExactly)
{
    // A fan of 40 triangles around position 0, one normal per triangle, given
    // twice: 3 vertices per triangle, and the second copy finds them all.
    Shape shape;
    std::vector<float> p, n;
    // The last triangle uses positions 0, 40 and 41, so 42 positions are needed.
    for (int i = 0; i < 42; ++i) p.insert(p.end(), {float(i), 0, 0});
    for (int t = 0; t < 40; ++t) n.insert(n.end(), {0, 0, float(t)});
    shape.sources.push_back(MakeSource(3, p));
    shape.sources.push_back(MakeSource(3, n));
    shape.SetPositionSource(0);
    shape.SetNormalSource(1);
    std::vector<uint32_t> corners, normals;
    for (uint32_t t = 0; t < 40; ++t) {
        corners.insert(corners.end(), {0, t + 1, t + 2});
        // All three corners of triangle t take normal t, so position 0 alone occurs with 40
        // different normals. A lookup that kept only one or a few vertices per position would fail
        // here.
        normals.insert(normals.end(), {t, t, t});
    }
    for (int copy = 0; copy < 2; ++copy) {
        auto* m = new IndexedMesh(&shape, IndexedMesh::TRIANGLE);
        m->cornerCount = 120;
        m->SetPositionIndices(0, corners.data());
        m->SetNormalIndices(1, normals.data());
        shape.meshes.push_back(m);
    }
    shape.OptimizeGeometry();
    EXPECT_EQ(shape.GetVertexCount(), 120u);
    // Both meshes must come out as 0, 1, 2 and so on: the first because each of its corners is
    // new, the second because each one finds its match.
    std::vector<uint32_t> sequence(120);
    for (uint32_t k = 0; k < 120; ++k) sequence[k] = k;
    EXPECT_EQ(PositionIndices(shape.meshes[0]), sequence);
    EXPECT_EQ(PositionIndices(shape.meshes[1]), sequence);
    for (uint32_t t = 0; t < 40; ++t) {
        // Vertex 3 * t is the first corner of triangle t, the centre of the fan, so its x is 0
        // while its normal still carries t in z.
        EXPECT_EQ(shape.GetPositions()[3 * (3 * t)], 0.0f);
        EXPECT_EQ(shape.GetNormals()[3 * (3 * t) + 2], float(t));
    }
}

TEST(ShapeOptimize, ReportsProgressOncePerMesh)
{
    Shape shape;
    shape.sources.push_back(MakeSource(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}));
    shape.SetPositionSource(0);
    for (int m = 0; m < 4; ++m) AddMesh(shape, {0, 1, 2}, {3});
    // The progress manager is reached through the global library, so the test puts its own in
    // place before the weld and restores the old pointer before deleting its own.
    STProgressManager* saved = gLibrary.progress;
    auto* progress = new STProgressManager;
    gLibrary.progress = progress;
    progress->Begin(false);
    shape.OptimizeGeometry();
    // The last mesh finished is number 3 of 4.
    ASSERT_NE(progress->GetProgressBar(), nullptr);
    EXPECT_EQ(progress->GetProgressBar()->label->text(), QString("Optimizing Geometry... 75%"));
    progress->End();
    gLibrary.progress = saved;
    delete progress;
    EXPECT_EQ(shape.GetVertexCount(), 3u);
}

// Meshes whose normals go through their position indices weld by position
// alone; the result is the weld of the same corners given their normals as
// an index list of their own: the numbering by first use across meshes,
// unused positions dropped, a mesh without normals kept apart, normals a shorter source lacks left
// zero, a corner past the positions, and the skin map.
TEST(ShapeOptimize, SharedIndicesWeldAsTheirOwnCopyWould)
{
    // In the second case, corners 3, 1, 4, 4, 1, 0 become 0, 1, 2, 2, 1, 3, and position 2 is
    // dropped, which leaves four vertices.
    const struct {
        const char* name;
        std::vector<std::vector<uint32_t>> meshes; // triangles
        uint32_t normals;                          // entries of the normal source
        bool driven;
        bool bareFirst; // the first mesh without normals
    } cases[] = {
        {"in position order", {{0, 1, 2, 2, 1, 3}}, 5, false, false},
        {"first use out of order, one unused", {{3, 1, 4, 4, 1, 0}}, 5, false, false},
        {"across two meshes", {{4, 2, 2}, {0, 4, 1, 3, 3, 0}}, 5, true, false},
        {"a mesh without normals", {{0, 1, 2}, {2, 1, 3}}, 5, false, true},
        {"a shorter normal source", {{4, 3, 2, 1, 0, 4}}, 3, true, false},
        {"a corner past the positions", {{0, 1, 7}}, 5, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Controller driver;
        // Builds the same shape twice over: shared lets the normals follow the position indices,
        // the other way passes the same numbers as a separate normal list. The second serves as
        // the reference for the first.
        auto build = [&](Shape& shape, bool shared) {
            shape.sources.push_back(MakeSource(3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 2, 2}));
            std::vector<float> n;
            // The y component is the entry's number, so a normal taken from the wrong entry shows
            // up in the comparison.
            for (uint32_t i = 0; i < c.normals; ++i) n.insert(n.end(), {0, float(i), 1});
            shape.sources.push_back(MakeSource(3, n));
            shape.SetPositionSource(0);
            shape.SetNormalSource(1);
            if (c.driven) shape.controller = &driver;
            for (const std::vector<uint32_t>& corners : c.meshes) {
                IndexedMesh* m =
                    AddMesh(shape, corners, std::vector<uint32_t>(corners.size() / 3, 3u));
                // AddMesh has already appended the mesh, so the first one equals meshes[0] and is
                // left without normals.
                if (c.bareFirst && m == shape.meshes[0]) continue;
                if (shared)
                    m->ShareNormalIndices(1);
                else
                    m->SetNormalIndices(1, corners.data());
            }
        };
        Shape shared, own;
        build(shared, true);
        build(own, false);
        shared.OptimizeGeometry();
        own.OptimizeGeometry();
        // This has to stop the test on a mismatch, because the float count taken from one shape is
        // used below to read both.
        ASSERT_EQ(shared.GetVertexCount(), own.GetVertexCount());
        const size_t floats = size_t(own.GetVertexCount()) * 3;
        EXPECT_EQ(std::vector<float>(shared.GetPositions(), shared.GetPositions() + floats),
                  std::vector<float>(own.GetPositions(), own.GetPositions() + floats));
        EXPECT_EQ(std::vector<float>(shared.GetNormals(), shared.GetNormals() + floats),
                  std::vector<float>(own.GetNormals(), own.GetNormals() + floats));
        ASSERT_EQ(shared.meshes.size(), own.meshes.size());
        for (size_t m = 0; m < own.meshes.size(); ++m) {
            EXPECT_EQ(PositionIndices(shared.meshes[m]), PositionIndices(own.meshes[m]));
            if (!c.bareFirst || m > 0)
                EXPECT_EQ(shared.meshes[m]->normalIndices, shared.meshes[m]->positionIndices);
        }
        EXPECT_EQ(shared.skinVertexMap, own.skinVertexMap);
        EXPECT_TRUE(shared.IsSingleIndexed());
    }
}
