/*
 * Checks how an indexed mesh rewrites, shares, picks and prints its corner indices, and how a
 * source changes its component count, without drawing anything. MeshShape builds a shape with
 * three sources and adds meshes to it, whose index arrays the tests then change and compare. The
 * order of setup matters: the sources come first, then a mesh's corner count, then its index
 * arrays, because the index setters take no length of their own. Many tests compare pointers
 * rather than contents, since sharing one index array between attributes is part of what the mesh
 * promises.
 */
#include "core/Vector3.h"
#include "graphics/IndexedMesh.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"
#include "support/ConcavePolygon.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// A shape with positions (source 0), normals (1) and texture coordinates (2).
struct MeshShape {
    // The sources must be in the list before the position and normal source numbers are set.
    // Normals and texture coordinates are zero-filled, as the tests look at their indices and not
    // at their values.
    explicit MeshShape(const std::vector<Vector3>& points)
    {
        const auto n = static_cast<uint32_t>(points.size());
        auto* p = new float[n * 3];
        for (uint32_t i = 0; i < n; ++i) {
            p[3 * i] = points[i].x;
            p[3 * i + 1] = points[i].y;
            p[3 * i + 2] = points[i].z;
        }
        for (int s = 0; s < 3; ++s) shape.sources.push_back(new Source);
        shape.sources[0]->Set(3, n, p);
        shape.sources[1]->Set(3, n, new float[n * 3]());
        shape.sources[2]->Set(2, n, new float[n * 2]());
        shape.SetPositionSource(0);
        shape.SetNormalSource(1);
    }

    // A mesh over corners whose position index is `base` + corner number.
    IndexedMesh* Mesh(int mode, uint32_t corners, std::vector<uint32_t> counts, uint32_t base = 0)
    {
        auto* m = new IndexedMesh(&shape, mode);
        m->cornerCount = corners;
        m->primitiveCounts = std::move(counts);
        std::vector<uint32_t> idx(corners);
        for (uint32_t k = 0; k < corners; ++k) idx[k] = base + k;
        // An empty mesh skips this call: setting indices while the corner count is 0 fails an
        // internal check, which InternalChecksLeaveStateUnchanged counts on.
        if (corners) m->SetPositionIndices(0, idx.data());
        shape.meshes.push_back(m);
        return m;
    }

    Shape shape;
};

// The x values all differ, so no two points coincide, while y repeats every seven points: point 3
// is (3, 2, 0) because 9 % 7 = 2. All of them lie in the plane z = 0.
std::vector<Vector3> Points(int n)
{
    std::vector<Vector3> p;
    for (int i = 0; i < n; ++i) p.emplace_back(float(i), float(i * i % 7), 0.0f);
    return p;
}

std::vector<uint32_t> Indices(const uint32_t* a, uint32_t n)
{
    // A null array reads as empty, so a mesh left without corners can be compared with an empty
    // list.
    return a ? std::vector<uint32_t>(a, a + n) : std::vector<uint32_t>();
}

// The offsets come in the order positions, normals, texture coordinates, although a face prints
// position/texture/normal. After writing, the file position is the length of the text, so it has
// to be read before the rewind.
std::string ObjText(const IndexedMesh& mesh, uint32_t p, uint32_t n, uint32_t t)
{
    FILE* f = std::tmpfile();
    mesh.WriteObjFaces(f, p, n, t);
    std::string text(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    if (!text.empty()) {
        EXPECT_EQ(std::fread(&text[0], 1, text.size(), f), text.size());
    }
    std::fclose(f);
    return text;
}

} // namespace

TEST(IndexedMesh, TriangulatesEachPrimitiveByMode)
{
    struct Case {
        const char* name;
        int mode;
        uint32_t corners;
        std::vector<uint32_t> counts;
        std::vector<uint32_t> triangles; // as corner numbers
    };
    // In a strip every second triangle swaps its last two corners to keep the winding, hence 1, 3,
    // 2. Each primitive starts afresh where the last one's corners end: with counts {2, 4} the
    // pair gives no triangle but still uses up corners 0 and 1, so the next fan starts at 2.
    // Without counts, all corners form one strip. Corners beyond the counts are dropped, and so is
    // a polygon that needs more corners than there are: with 5 corners and {3, 3} only the first
    // remains.
    const std::vector<Case> cases = {
        {"strip", IndexedMesh::TRIANGLE_STRIP, 4, {4}, {0, 1, 2, 1, 3, 2}},
        {"strip without counts", IndexedMesh::TRIANGLE_STRIP, 5, {}, {0, 1, 2, 1, 3, 2, 2, 3, 4}},
        {"fan", IndexedMesh::TRIANGLE_FAN, 4, {4}, {0, 1, 2, 0, 2, 3}},
        {"polygons 4 and 3", IndexedMesh::POLYGON, 7, {4, 3}, {0, 1, 2, 0, 2, 3, 4, 5, 6}},
        {"polygon below 3 skipped", IndexedMesh::POLYGON, 6, {2, 4}, {2, 3, 4, 2, 4, 5}},
        {"two strips, no bridge", IndexedMesh::TRIANGLE_STRIP, 7, {4, 3}, {0, 1, 2, 1, 3, 2, 4, 5, 6}},
        {"two fans, no bridge", IndexedMesh::TRIANGLE_FAN, 7, {3, 4}, {0, 1, 2, 3, 4, 5, 3, 5, 6}},
        {"strip of two corners", IndexedMesh::TRIANGLE_STRIP, 2, {2}, {}},
        {"polygons of three", IndexedMesh::POLYGON, 6, {3, 3}, {0, 1, 2, 3, 4, 5}},
        {"polygons of three, a corner after", IndexedMesh::POLYGON, 7, {3, 3}, {0, 1, 2, 3, 4, 5}},
        {"polygons of three past the corners", IndexedMesh::POLYGON, 5, {3, 3}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshShape s(Points(20));
        // A base of 10 keeps position indices apart from corner numbers, so code that stored the
        // corner number would fail: corner 3 has to come out as index 13.
        IndexedMesh* m = s.Mesh(c.mode, c.corners, c.counts, 10);
        m->ShareNormalIndices(1);
        ASSERT_TRUE(m->Triangulate());
        EXPECT_EQ(m->mode, IndexedMesh::TRIANGLE);
        // The strip of two corners also succeeds, ending as a triangle mesh with 0 corners.
        ASSERT_EQ(m->cornerCount, c.triangles.size());
        std::vector<uint32_t> expected;
        for (uint32_t k : c.triangles) expected.push_back(10 + k);
        EXPECT_EQ(Indices(m->positionIndices, m->cornerCount), expected);
        EXPECT_TRUE(m->primitiveCounts.empty());
    }
}

// A polygon of more than four corners is cut in its plane: its triangles
// cover it once (a fan from its first corner covers a concave one up to
// many times over); a quad is split from its first corner as before.
TEST(IndexedMesh, TriangulationCutsLargePolygonsWithinTheirOutline)
{
    std::vector<Vector3> points = VstTest::StarPolygon(66);
    const std::vector<Vector3> comb = VstTest::CombPolygon(16);
    points.insert(points.end(), comb.begin(), comb.end());
    const std::vector<Vector3> quad = {{0, 0, 0}, {2, 0, 0}, {0.5f, 0.5f, 0}, {0, 2, 0}};
    points.insert(points.end(), quad.begin(), quad.end());
    MeshShape s(points);
    // The star takes indices 0 to 65, the comb 66 to 131 and the quad 132 to 135.
    IndexedMesh* m = s.Mesh(IndexedMesh::POLYGON, 66 + 66 + 4, {66, 66, 4});
    m->ShareNormalIndices(1);
    ASSERT_TRUE(m->Triangulate());
    // A polygon of n corners gives n - 2 triangles, so the three give 64, 64 and 2, or 390
    // corners.
    ASSERT_EQ(m->cornerCount, 3u * (64 + 64 + 2));
    // This compares addresses: shared normals must follow the positions to their new array, not
    // keep a copy or the old one.
    EXPECT_EQ(m->normalIndices, m->positionIndices);
    const std::vector<Vector3> star(points.begin(), points.begin() + 66);
    const uint32_t* t = m->positionIndices;
    // Triangles keep the order of their polygons and use only that polygon's corners, so each
    // block of 192 indices stays in its own range.
    for (uint32_t k = 0; k < 3 * 64; ++k) ASSERT_LT(t[k], 66u);
    for (uint32_t k = 3 * 64; k < 3 * 128; ++k) ASSERT_TRUE(t[k] >= 66 && t[k] < 132);
    const double starArea = VstTest::PolygonArea(star);
    EXPECT_NEAR(VstTest::TrianglesArea(points, t, 3 * 64), starArea, starArea * 1e-5);
    EXPECT_NEAR(VstTest::TrianglesArea(points, t + 3 * 64, 3 * 64), 600.0 * 16, 600.0 * 16 * 1e-5);
    // The quad is concave at its third corner, 134, and the cut from 132 runs through that corner,
    // so both halves stay inside the outline.
    EXPECT_EQ(Indices(t + 3 * 128, 6), (std::vector<uint32_t>{132, 133, 134, 132, 134, 135}));
}

TEST(IndexedMesh, TriangulateLeavesTrianglesAndRefusesLines)
{
    MeshShape s(Points(6));
    IndexedMesh* tri = s.Mesh(IndexedMesh::TRIANGLE, 6, {});
    // A triangle mesh succeeds without reallocating, so the old pointer must still be the current
    // one.
    const uint32_t* before = tri->positionIndices;
    EXPECT_TRUE(tri->Triangulate());
    EXPECT_EQ(tri->positionIndices, before);
    EXPECT_EQ(tri->cornerCount, 6u);
    // A refused mode leaves the mesh as it was. Mode 2 is refused too, although GetModeName calls
    // it a triangle strip.
    for (int mode : {int(IndexedMesh::LINE), int(IndexedMesh::LINE_STRIP), 2}) {
        IndexedMesh* m = s.Mesh(mode, 4, {4});
        EXPECT_FALSE(m->Triangulate()) << mode;
        EXPECT_EQ(m->mode, mode);
        EXPECT_EQ(m->cornerCount, 4u);
    }
}

TEST(IndexedMesh, TriangulationKeepsSharedAndOwnAttributesInStep)
{
    MeshShape s(Points(8));
    IndexedMesh* m = s.Mesh(IndexedMesh::TRIANGLE_FAN, 4, {4});
    m->ShareNormalIndices(1);
    m->ShareTexCoordSet(2);
    m->SetColorIndices(2);
    // The colour array has one entry per corner and is filled in place with 7, 6, 5, 4. The fan's
    // corners 0, 1, 2, 0, 2, 3 then pick 7, 6, 5, 7, 5, 4.
    for (uint32_t k = 0; k < 4; ++k) m->colorIndices[k] = 7 - k;
    ASSERT_TRUE(m->Triangulate());
    // Shared attributes share the new position array; own ones are remapped.
    EXPECT_TRUE(m->normalsShared);
    EXPECT_EQ(m->normalIndices, m->positionIndices);
    ASSERT_EQ(m->texCoordIndices.size(), 1u);
    EXPECT_EQ(m->texCoordIndices[0], m->positionIndices);
    EXPECT_EQ(Indices(m->colorIndices, 6), (std::vector<uint32_t>{7, 6, 5, 7, 5, 4}));
    EXPECT_EQ(ObjText(*m, 0, 0, 0), "f 1/1/1 2/2/2 3/3/3\nf 1/1/1 3/3/3 4/4/4\n");
}

TEST(IndexedMesh, UseSingleIndexPointsEveryAttributeAtThePositions)
{
    MeshShape s(Points(4));
    IndexedMesh* m = s.Mesh(IndexedMesh::TRIANGLE, 3, {});
    const uint32_t own[] = {2, 1, 0};
    m->SetNormalIndices(1, own);
    // Source 2 is added as set number 3. The switch to a single index replaces the set's indices
    // but must keep this number.
    m->AddTexCoordSet(2, 3, own);
    m->SetColorIndices(1);
    EXPECT_FALSE(m->texCoordsShared);
    // The sources are replaced, as the weld does, before the switch.
    s.shape.sources[2]->Set(2, 4, new float[8]());
    m->UseSingleIndex();
    EXPECT_TRUE(m->singleIndex);
    EXPECT_EQ(m->normalIndices, m->positionIndices);
    EXPECT_EQ(m->colorIndices, m->positionIndices);
    ASSERT_EQ(m->texCoordIndices.size(), 1u);
    EXPECT_EQ(m->texCoordIndices[0], m->positionIndices);
    // The mesh holds its own pointer to the source's data, so the switch has to fetch it again
    // after the source was given a new array.
    EXPECT_EQ(m->texCoordData[0], s.shape.sources[2]->data);
    EXPECT_EQ(m->texCoordSets, std::vector<int32_t>{3});
}

TEST(IndexedMesh, AddTexCoordSetMakesTheSourceTwoComponents)
{
    MeshShape s(Points(3));
    s.shape.sources.push_back(new Source);
    float* uvw = new float[9]{1, 2, 3, 4, 5, 6, 7, 8, 9};
    s.shape.sources[3]->Set(3, 3, uvw);
    IndexedMesh* m = s.Mesh(IndexedMesh::TRIANGLE, 3, {});
    const uint32_t idx[] = {0, 1, 2};
    // The conversion changes the source itself, not a copy for this mesh: (1, 2, 3) becomes (1,
    // 2). The data pointer is read from the source afterwards, and the mesh must hold that same
    // one.
    m->AddTexCoordSet(3, 0, idx);
    const Source* src = s.shape.sources[3];
    EXPECT_EQ(src->stride, 2);
    EXPECT_EQ(std::vector<float>(src->data, src->data + 6), (std::vector<float>{1, 2, 4, 5, 7, 8}));
    EXPECT_EQ(m->texCoordData[0], src->data);
}

TEST(IndexedMesh, SourceConvertsToTwoComponents)
{
    struct Case {
        int stride;
        std::vector<float> in;
        std::vector<float> out;
    };
    // A missing second component becomes 0 and components after the second are dropped. The
    // element count stays: 8 floats at stride 4 are 2 elements, which leave 4 floats.
    const std::vector<Case> cases = {
        {1, {5, 6}, {5, 0, 6, 0}},
        {2, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {4, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 5, 6}},
    };
    for (const Case& c : cases) {
        Source s;
        float* d = new float[c.in.size()];
        std::copy(c.in.begin(), c.in.end(), d);
        s.Set(c.stride, uint32_t(c.in.size() / size_t(c.stride)), d);
        s.ConvertToTwoComponents();
        EXPECT_EQ(s.stride, 2);
        EXPECT_EQ(std::vector<float>(s.data, s.data + s.count * 2), c.out) << c.stride;
    }
    // A source that was never set keeps stride 0 and null data instead of becoming an empty
    // two-component one.
    Source empty;
    empty.ConvertToTwoComponents();
    EXPECT_EQ(empty.stride, 0);
    EXPECT_EQ(empty.data, nullptr);
}

TEST(IndexedMesh, InternalChecksLeaveStateUnchanged)
{
    // The recorder has to exist before the first failing call, since the counts below are running
    // totals.
    VstTest::AssertRecorder recorder;
    Source s;
    s.Set(3, 1, new float[3]{1, 2, 3});
    // A count of 0 is refused and the earlier data stays in place.
    s.Set(3, 0, new float[3]);
    EXPECT_EQ(recorder.Failures().size(), 1u);
    EXPECT_EQ(s.count, 1u);
    EXPECT_EQ(s.data[2], 3.0f);

    MeshShape shape(Points(3));
    // With 0 corners the four index setters below each fail one check, taking the total from 1 to
    // 5.
    IndexedMesh* m = shape.Mesh(IndexedMesh::TRIANGLE, 0, {});
    const uint32_t idx[] = {0, 1, 2};
    m->SetPositionIndices(0, idx);
    m->SetNormalIndices(1, idx);
    m->SetColorIndices(1);
    EXPECT_EQ(m->AddTexCoordSet(2, 0, idx), nullptr);
    EXPECT_EQ(recorder.Failures().size(), 5u);
    EXPECT_EQ(m->positionIndices, nullptr);
    EXPECT_EQ(m->normalIndices, nullptr);
    EXPECT_TRUE(m->texCoordIndices.empty());

    // Here the constructor itself fails the check, because the mesh has no shape.
    IndexedMesh orphan(nullptr, IndexedMesh::TRIANGLE);
    EXPECT_EQ(recorder.Failures().size(), 6u);
}

TEST(IndexedMesh, PickKeepsTheNearestAndTheLowerOnTies)
{
    // Triangles 0 and 1 coincide at z = 0; triangle 2 lies nearer at z = 5.
    std::vector<Vector3> p = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 0}, {4, 0, 0}, {0, 4, 0},
                              {0, 0, 5}, {4, 0, 5}, {0, 4, 5}};
    MeshShape s(p);
    IndexedMesh* m = s.Mesh(IndexedMesh::TRIANGLE, 6, {});
    Vector3 hit(-1, -1, -1);
    // The hit is not a point in space: z is the distance along the ray, 10, and x and y are corner
    // weights. At (1, 1) in a triangle with legs of 4, both weights are 1/4.
    EXPECT_EQ(m->PickTriangle({1, 1, 10}, {0, 0, -1}, hit), 0);
    EXPECT_FLOAT_EQ(hit.z, 10.0f);
    EXPECT_FLOAT_EQ(hit.x, 0.25f);
    EXPECT_FLOAT_EQ(hit.y, 0.25f);

    IndexedMesh* all = s.Mesh(IndexedMesh::TRIANGLE, 9, {});
    // The last triangle wins because it is nearer, at 10 - 5 = 5, so the lower number decides only
    // between equal distances.
    EXPECT_EQ(all->PickTriangle({1, 1, 10}, {0, 0, -1}, hit), 2);
    EXPECT_FLOAT_EQ(hit.z, 5.0f);

    Vector3 untouched(7, 8, 9);
    // A miss returns -1 and leaves the hit alone, so a caller must look at the result before
    // reading it.
    EXPECT_EQ(all->PickTriangle({10, 10, 10}, {0, 0, -1}, untouched), -1);
    EXPECT_EQ(untouched, Vector3(7, 8, 9));
}

TEST(IndexedMesh, WritesObjFacesByMode)
{
    struct Case {
        const char* name;
        int mode;
        uint32_t corners;
        std::vector<uint32_t> counts;
        bool tex;
        std::string text;
    };
    // OBJ indices start at 1, so index 0 with the offsets 10, 20 and 30 prints as 11/31/21. A
    // polygon of two corners is written as a face here, though Triangulate drops it, and a line
    // strip of one corner writes nothing.
    const std::vector<Case> cases = {
        {"triangles", IndexedMesh::TRIANGLE, 3, {}, false, "f 11//21 12//22 13//23\n"},
        {"triangles textured", IndexedMesh::TRIANGLE, 3, {}, true, "f 11/31/21 12/32/22 13/33/23\n"},
        {"lines", IndexedMesh::LINE, 4, {}, false, "f 11//21 12//22\nf 13//23 14//24\n"},
        {"line strip", IndexedMesh::LINE_STRIP, 3, {3}, false, "f 11//21 12//22\nf 12//22 13//23\n"},
        {"line strip of one", IndexedMesh::LINE_STRIP, 1, {1}, false, ""},
        {"fan", IndexedMesh::TRIANGLE_FAN, 4, {4}, false, "f 11//21 12//22 13//23\nf 11//21 13//23 14//24\n"},
        {"strip", IndexedMesh::TRIANGLE_STRIP, 4, {4}, true,
         "f 11/31/21 12/32/22 13/33/23\nf 12/32/22 14/34/24 13/33/23\n"},
        {"two strips", IndexedMesh::TRIANGLE_STRIP, 6, {3, 3}, false,
         "f 11//21 12//22 13//23\nf 14//24 15//25 16//26\n"},
        {"polygons", IndexedMesh::POLYGON, 5, {2, 3}, false, "f 11//21 12//22\nf 13//23 14//24 15//25\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshShape s(Points(8));
        IndexedMesh* m = s.Mesh(c.mode, c.corners, c.counts);
        m->ShareNormalIndices(1);
        if (c.tex) m->ShareTexCoordSet(2);
        EXPECT_EQ(ObjText(*m, 10, 20, 30), c.text);
    }
}

TEST(IndexedMesh, ObjFacesWithoutNormalIndices)
{
    MeshShape s(Points(3));
    IndexedMesh* m = s.Mesh(IndexedMesh::TRIANGLE, 3, {});
    EXPECT_EQ(ObjText(*m, 0, 0, 0), "f 1 2 3\n");
    m->ShareTexCoordSet(2);
    // Without normals the second slash goes too, and the texture offset alone applies: 0 + 4 + 1 =
    // 5.
    EXPECT_EQ(ObjText(*m, 0, 0, 4), "f 1/5 2/6 3/7\n");
}

TEST(IndexedMesh, NamesItsModes)
{
    const std::vector<std::pair<int, const char*>> names = {
        {1, "LINE"}, {3, "LINE STRIP"}, {4, "TRIANGLE"}, {5, "TRIANGLE STRIP"},
        {6, "TRIANGLE FAN"}, {9, "POLYGON"}, {2, "TRIANGLE STRIP"}, {-1, "TRIANGLE STRIP"}};
    // Numbers without a mode of their own, such as 2 and -1, fall back to the triangle strip's
    // name.
    for (const auto& n : names) EXPECT_EQ(IndexedMesh::GetModeName(n.first), QString(n.second));
}
