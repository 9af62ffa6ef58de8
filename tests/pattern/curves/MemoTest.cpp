/*
 * Checks how a position is tied to a mesh triangle, for memos and for shape anchors, and how memo
 * lists survive being saved and loaded. Locate maps the position through a matrix, searches the
 * triangles in order and stores the index found with the weights of the second and third corner.
 * An anchor goes both ways: it derives its position from a triangle and weights, and searches
 * again after the mesh has changed. The tests share one small square mesh, which they shift or
 * reorder where needed.
 */
#include "pattern/curves/Memo.h"
#include "pattern/curves/ShapeAnchor.h"
#include "pattern/pieces/Pattern.h"
#include "support/MemoryFile.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// Two triangles over the unit square (world coordinates), sharing the edge
// (1, 0)-(0, 1); a third, degenerate one covers the whole plane around it.
void MakeSquareMesh(Mesh2D& mesh)
{
    // Vertices 4 and 5 round to the same float position, which gives an edge of zero length.
    // Vertex 6 lies in line with 0 and 1, which gives a triangle without area. The mesh's own two
    // triangles use neither; the cases below do.
    mesh.positions = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {5, 5}, {5, 5.0000001f}, {2, 0}};
    mesh.vertexCount = 7;
    mesh.triangles = {0, 1, 2, 1, 3, 2};
    mesh.triangleCount = 2;
}

} // namespace

TEST(MemoLocate, GoodAndDegenerateTriangles)
{
    struct Case {
        const char* name;
        std::vector<int32_t> triangles;
        Vector2 position;
        int32_t triangle;
        float second, third;
    };
    // The first corner's weight is 1 minus the other two. For (0.75, 0.75) in triangle 1, 3, 2 the
    // weights are 0.25, 0.5 and 0.25, so 0.5 and 0.25 are stored. A point on the shared edge fits
    // both triangles, and the one listed first wins.
    const Case cases[] = {
        {"inside the first", {0, 1, 2, 1, 3, 2}, {0.25f, 0.25f}, 0, 0.25f, 0.25f},
        {"inside the second", {0, 1, 2, 1, 3, 2}, {0.75f, 0.75f}, 1, 0.5f, 0.25f},
        {"shared edge goes to the first", {1, 3, 2, 0, 1, 2}, {0.5f, 0.5f}, 0, 0.0f, 0.5f},
        {"outside every triangle", {0, 1, 2, 1, 3, 2}, {2, 2}, -1, 9, 9},
        {"degenerate short edge skipped", {4, 5, 0, 0, 1, 2}, {0.25f, 0.25f}, 1, 0.25f, 0.25f},
        {"collinear triangle skipped", {0, 1, 6, 0, 1, 2}, {0.5f, 0.0f}, 1, 0.5f, 0.0f},
        {"vertex index outside the mesh skipped", {0, 1, 99, 0, 1, 2}, {0.25f, 0.25f}, 1, 0.25f, 0.25f},
    };
    Pattern pattern;
    MakeSquareMesh(pattern);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Memo memo(&pattern, nullptr);
        memo.position = c.position;
        // Values no search would give: after a miss the triangle becomes -1 while both weights
        // keep their 9.
        memo.secondWeight = memo.thirdWeight = 9;
        memo.triangle = 7;
        memo.Locate(pattern.positions.data(), pattern.Mesh2D::vertexCount,
                    uint32_t(c.triangles.size() / 3), c.triangles.data(), Matrix3());
        EXPECT_EQ(memo.triangle, c.triangle);
        EXPECT_NEAR(memo.secondWeight, c.second, 1e-5f);
        EXPECT_NEAR(memo.thirdWeight, c.third, 1e-5f);
    }
}

// The position is in the shape's coordinates: its world matrix maps it onto
// the mesh before the search.
TEST(MemoLocate, ThroughTheShapeWorldMatrix)
{
    Pattern pattern;
    MakeSquareMesh(pattern);
    Shape2D shape;
    // Element 6 holds the shift in x, so (0.4, 0.4) lands at (0.9, 0.4), beyond the shared edge x
    // + y = 1. The constructor runs the search itself.
    shape.matrix[6] = 0.5f; // shifted half a unit right
    Memo memo(&pattern, &shape, QStringLiteral("note"), Vector2(0.4f, 0.4f));
    EXPECT_EQ(memo.triangle, 1); // (0.9, 0.4) lies in the second triangle only
    EXPECT_EQ(memo.text, QStringLiteral("note"));
}

TEST(MemoRecord, RoundTripAndVersionGate)
{
    Pattern pattern;
    MemoList list;
    auto memo = std::make_unique<Memo>(&pattern, nullptr);
    // Text beyond ASCII shows that the stored length and the encoding agree.
    memo->text = QString::fromUtf8("주머니 pocket");
    memo->position = Vector2(3.5f, -2);
    memo->secondWeight = 0.25f;
    memo->thirdWeight = 0.5f;
    memo->triangle = -1;
    list.memos.push_back(std::move(memo));

    const std::string bytes = VstTest::Written([&](FILE* f) { return list.Write(f); });

    VstTest::MemoryFile file(bytes);
    MemoList read;
    ASSERT_TRUE(read.Read(file.Open(), 53, &pattern, nullptr));
    // Read must stop exactly where Write did, or whatever follows in a file would be misread.
    EXPECT_EQ(file.Position(), long(bytes.size()));
    ASSERT_EQ(read.memos.size(), 1u);
    EXPECT_EQ(read.memos[0]->text, list.memos[0]->text);
    EXPECT_EQ(read.memos[0]->position, Vector2(3.5f, -2));
    EXPECT_EQ(read.memos[0]->secondWeight, 0.25f);
    EXPECT_EQ(read.memos[0]->thirdWeight, 0.5f);
    EXPECT_EQ(read.memos[0]->triangle, -1);
    EXPECT_EQ(read.memos[0]->pattern, &pattern);

    // At version 52 the part does not exist yet: Read succeeds, takes no byte and leaves the list
    // empty.
    MemoList old;
    ASSERT_TRUE(old.Read(file.Open(), 52, &pattern, nullptr));
    EXPECT_EQ(file.Position(), 0);
    EXPECT_TRUE(old.memos.empty());
}

TEST(MemoRecord, DamagedPartAppendsNothing)
{
    struct Case {
        const char* name;
        VstTest::MemoryFile* file;
    };
    VstTest::MemoryFile cut, badText, hugeCount;
    // The first memo is complete and the data ends inside the second. Even the good first one must
    // not be added.
    cut.Put(uint32_t(2)).Put(int32_t(1)).Text("a").Put(1.0f).Put(2.0f).Put(0.0f).Put(0.0f)
        .Put(int32_t(0)).Put(int32_t(0)).Put(1.0f);
    badText.Put(uint32_t(1)).Put(int32_t(1000)).Text("abc");
    hugeCount.Put(uint32_t(0xffffffffu));
    for (const Case& c : {Case{"cut inside the second memo", &cut},
                          Case{"text longer than the file", &badText},
                          Case{"count the file cannot hold", &hugeCount}}) {
        SCOPED_TRACE(c.name);
        MemoList list;
        // A memo already in the list must survive the failed read, so the expected size is 1 and
        // not 0.
        list.memos.push_back(std::make_unique<Memo>(nullptr, nullptr));
        EXPECT_FALSE(list.Read(c.file->Open(), 60, nullptr, nullptr));
        EXPECT_EQ(list.memos.size(), 1u);
    }
}

TEST(ShapeAnchor, SetFromMeshAndRebind)
{
    Pattern pattern;
    MakeSquareMesh(pattern);
    // Matrix and vertices move by the same 10, so local positions come out as in the unshifted
    // square.
    pattern.matrix[6] = 10; // local = world - (10, 0)
    for (Vector2& p : pattern.positions) p.x += 10;

    ShapeAnchor anchor;
    const float first[3] = {1, 0, 0};
    // Full weight on the first corner of triangle 1 gives vertex 1: world (11, 0), local (1, 0).
    EXPECT_EQ(anchor.SetFromMesh(&pattern, 1, first), Vector2(1, 0));
    const float mixed[3] = {0.5f, 0.25f, 0.25f};
    const Vector2 p = anchor.SetFromMesh(&pattern, 0, mixed);
    EXPECT_NEAR(p.x, 0.25f, 1e-6f);
    EXPECT_NEAR(p.y, 0.25f, 1e-6f);

    // The mesh is rebuilt with the triangles in the other order.
    pattern.triangles = {1, 3, 2, 0, 1, 2};
    // The search goes by position, so the triangle that was number 0 is found again as number 1
    // with the same weights.
    anchor.RebindToMesh();
    EXPECT_EQ(anchor.triangle, 1);
    EXPECT_NEAR(anchor.weights[1], 0.25f, 1e-5f);

    anchor.position = Vector2(5, 5);
    anchor.RebindToMesh();
    EXPECT_EQ(anchor.triangle, -1);

    // An anchor that was never set on a shape has no mesh to search and must stay unbound.
    ShapeAnchor unset;
    unset.RebindToMesh();
    EXPECT_EQ(unset.triangle, -1);
}

TEST(ShapeAnchor, TriangleOutsideTheMeshFailsTheCheck)
{
    Pattern pattern;
    MakeSquareMesh(pattern);
    ShapeAnchor anchor;
    anchor.position = Vector2(7, 7);
    VstTest::AssertRecorder recorder;
    const float w[3] = {1, 0, 0};
    // The mesh has triangles 0 and 1, so 2 is just past the end. The anchor returns the position
    // it already had and reports one failed check.
    EXPECT_EQ(anchor.SetFromMesh(&pattern, 2, w), Vector2(7, 7));
    EXPECT_EQ(recorder.Failures().size(), 1u);
}
