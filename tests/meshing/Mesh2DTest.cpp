#include "core/VersionInfo.h"
#include "meshing/Mesh2D.h"
#include "core/Voxel.h"
#include "support/RecordFiles.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Sartorine;
using VstTest::Bytes;
using VstTest::Stream;

// Sets (or, with an empty value, removes) the mesh-type preference and puts
// back what was there before.
class MeshTypePreference {
public:
    explicit MeshTypePreference(const QString& value)
    {
        QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
        had_ = settings.contains(QStringLiteral("Etc/Mesh"));
        old_ = settings.value(QStringLiteral("Etc/Mesh"));
        Set(value.isEmpty() ? QVariant() : QVariant(value));
    }
    ~MeshTypePreference() { Set(had_ ? old_ : QVariant()); }

private:
    static void Set(const QVariant& value)
    {
        QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
        if (value.isValid())
            settings.setValue(QStringLiteral("Etc/Mesh"), value);
        else
            settings.remove(QStringLiteral("Etc/Mesh"));
        settings.sync();
    }
    bool had_ = false;
    QVariant old_;
};

// Two triangles over four vertices, and a quad list of one quad.
Mesh2D SquareMesh(bool withQuads)
{
    Mesh2D m;
    m.positions = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    m.vertexCount = 4;
    m.triangles = {0, 1, 2, 0, 2, 3};
    m.triangleCount = 2;
    m.textureCoordinates = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (withQuads) {
        m.quads = {0, 1, 2, 3};
        m.quadCount = 1;
        m.quadMode = true;
        m.BuildQuadSides();
    }
    return m;
}

bool ReadRecord(Mesh2D& m, const std::string& bytes, int version, bool* atEnd = nullptr)
{
    Stream in(bytes);
    const bool ok = m.ReadFaces(in.File(), version) && m.ReadVertices(in.File(), version);
    if (atEnd) *atEnd = in.AtEnd();
    return ok;
}

void ExpectSameMesh(const Mesh2D& a, const Mesh2D& b)
{
    EXPECT_EQ(a.vertexCount, b.vertexCount);
    EXPECT_EQ(a.triangleCount, b.triangleCount);
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.triangles, b.triangles);
    EXPECT_EQ(a.textureCoordinates, b.textureCoordinates);
    EXPECT_EQ(a.quadMode, b.quadMode);
    EXPECT_EQ(a.quadCount, b.quadCount);
    EXPECT_EQ(a.quads, b.quads);
    EXPECT_EQ(a.quadSides, b.quadSides);
    EXPECT_EQ(a.quadTriangleCount, b.quadTriangleCount);
    EXPECT_EQ(a.quadTriangles, b.quadTriangles);
}

TEST(Mesh2D, FreshMeshTakesQuadModeFromThePreference)
{
    const struct {
        const char* value;
        bool quad;
    } cases[] = {{"", false}, {"quad", true}, {"triangle", false}, {"Quad", false}};
    for (const auto& c : cases) {
        MeshTypePreference preference(QString::fromLatin1(c.value));
        Mesh2D m;
        EXPECT_EQ(m.quadMode, c.quad) << c.value;
        EXPECT_EQ(m.vertexCount, 0u);
        EXPECT_EQ(m.triangleCount, 0u);
        EXPECT_EQ(m.quadCount, 0u);
        EXPECT_TRUE(m.positions.empty() && m.triangles.empty() && m.bindings.empty());
    }
}

// Every count matches the array it describes and every corner names a
// vertex the arrays hold: what the drawing and the solver index by.
void ExpectWholeRecordState(const Mesh2D& m)
{
    EXPECT_EQ(m.positions.size(), size_t(m.vertexCount));
    EXPECT_TRUE(m.textureCoordinates.empty() ||
                m.textureCoordinates.size() == size_t(m.vertexCount))
        << m.textureCoordinates.size();
    EXPECT_EQ(m.triangles.size(), 3 * size_t(m.triangleCount));
    for (uint32_t corner : m.triangles) EXPECT_LT(corner, m.vertexCount);
    EXPECT_EQ(m.quads.size(), 4 * size_t(m.quadCount));
    for (uint32_t corner : m.quads) EXPECT_LT(corner, m.vertexCount);
    EXPECT_EQ(m.quadMode, m.quadCount != 0);
    EXPECT_EQ(m.quadSides.size(), 8 * size_t(m.quadCount));
    EXPECT_EQ(m.quadTriangles.size(), 3 * size_t(m.quadTriangleCount));
}

TEST(Mesh2D, WritesTheRecordByteForByte)
{
    Mesh2D m = SquareMesh(true);
    m.textureCoordinates.clear(); // written as zeros
    const std::string written = VstTest::Written([&](FILE* f) { return m.WriteBinary(f); });
    Bytes expected;
    expected.U32(4).U32(2).U32(0).U32(1).U32(2).U32(0).U32(2).U32(3);
    expected.U32(1).U32(0).U32(1).U32(2).U32(3);
    for (int i = 0; i < 8; ++i) expected.F32(0);
    expected.F32(0).F32(0).F32(2).F32(0).F32(2).F32(2).F32(0).F32(2);
    EXPECT_EQ(written, expected.data);

    // Read back, the mesh has texture coordinates of all zeros.
    MeshTypePreference preference{QString()};
    Mesh2D back;
    bool atEnd = false;
    ASSERT_TRUE(ReadRecord(back, written, 300, &atEnd));
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(back.textureCoordinates, std::vector<Vector2>(4, Vector2()));
    back.textureCoordinates.clear();
    ExpectSameMesh(back, m);
}

// Hand-written records of one triangle over three vertices, at each version
// gate of the layout.
TEST(Mesh2D, ReadsEveryVersionOfTheRecord)
{
    struct Case {
        int version;
        uint32_t secondField; // triangle count, or corner count up to version 57
        bool quadList;
        uint32_t quadFaces;
        bool droppedValues;
        bool quadModeBefore;
        bool quadModeAfter;
    } cases[] = {
        {50, 3, false, 0, true, true, true},    // corner count, no quads, dropped values
        {57, 3, false, 0, true, false, false},
        {58, 1, false, 0, true, false, false},
        {226, 1, false, 0, true, true, true},
        {227, 1, false, 0, false, true, true},
        {238, 1, false, 0, false, false, false}, // next after the triangles: the first u
        {239, 1, true, 0, false, true, false},  // empty quad list clears quadMode
        {239, 1, true, 1, false, false, true},
        {400, 1, true, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes b;
        b.U32(3).U32(c.secondField).U32(0).U32(1).U32(2);
        if (c.quadList) {
            b.U32(c.quadFaces);
            if (c.quadFaces) b.U32(0).U32(1).U32(2).U32(2);
        }
        b.F32(0.25f).F32(0.5f).F32(1).F32(0).F32(0).F32(1);
        if (c.droppedValues)
            for (int i = 0; i < 8; ++i) b.U32(0xdeadbeef);
        b.F32(10).F32(20).F32(30).F32(20).F32(10).F32(40);

        Mesh2D m;
        m.quadMode = c.quadModeBefore;
        bool atEnd = false;
        ASSERT_TRUE(ReadRecord(m, b.data, c.version, &atEnd));
        EXPECT_TRUE(atEnd);
        if (c.quadList) ExpectWholeRecordState(m); // before, quadMode is the caller's
        EXPECT_EQ(m.vertexCount, 3u);
        EXPECT_EQ(m.triangleCount, 1u);
        EXPECT_EQ(m.triangles, (std::vector<uint32_t>{0, 1, 2}));
        EXPECT_EQ(m.textureCoordinates, (std::vector<Vector2>{{0.25f, 0.5f}, {1, 0}, {0, 1}}));
        EXPECT_EQ(m.positions, (std::vector<Vector2>{{10, 20}, {30, 20}, {10, 40}}));
        EXPECT_EQ(m.quadMode, c.quadModeAfter);
        EXPECT_EQ(m.quadCount, c.quadFaces);
        if (c.quadFaces) {
            EXPECT_EQ(m.quadSides, (std::vector<uint32_t>{0, 1, 1, 2, 2, 0, 2, 0}));
            EXPECT_EQ(m.quadTriangles, (std::vector<uint32_t>{0, 1, 2}));
        } else {
            EXPECT_TRUE(m.quads.empty() && m.quadSides.empty());
        }
    }
}

// A record cut anywhere, or holding a count, index or number the file cannot
// back, reads false and leaves the mesh as it was; whatever either half
// accepts leaves a whole record state.
TEST(Mesh2D, DamagedRecordsChangeNothing)
{
    const Mesh2D source = SquareMesh(true);
    const std::string whole = VstTest::Written([&](FILE* f) { return source.WriteBinary(f); });

    std::vector<std::pair<std::string, std::string>> damaged;
    for (size_t cut = 0; cut < whole.size(); ++cut)
        damaged.push_back({"cut at " + std::to_string(cut), whole.substr(0, cut)});
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = whole;
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xff);
        return bytes;
    };
    damaged.push_back({"corner past the vertices", patched(8, 4)});
    damaged.push_back({"quad corner past the vertices", patched(36, 9)});
    damaged.push_back({"huge vertex count", patched(0, 0xffffffffu)});
    damaged.push_back({"huge triangle count", patched(4, 0x40000000u)});
    damaged.push_back({"huge quad count", patched(32, 0xffffffffu)});
    // The texture coordinates start at 52, the positions at 84.
    const uint32_t nan = 0x7fc00000u, infinity = 0x7f800000u, negativeInfinity = 0xff800000u;
    damaged.push_back({"texture coordinate not a number", patched(52, nan)});
    damaged.push_back({"texture coordinate infinite", patched(64, infinity)});
    damaged.push_back({"position not a number", patched(84, nan)});
    damaged.push_back(
        {"last position minus infinity", patched(whole.size() - 4, negativeInfinity)});

    for (const auto& d : damaged) {
        SCOPED_TRACE(d.first);
        Mesh2D m = SquareMesh(false);
        m.positions[1] = {7, 7};
        const Mesh2D before = m;
        Stream in(d.second);
        const bool faces = m.ReadFaces(in.File(), 300);
        ExpectWholeRecordState(m);
        if (faces) {
            // The faces may be whole while the vertices are cut: the
            // vertex arrays are then left as they were.
            const Mesh2D afterFaces = m;
            EXPECT_FALSE(m.ReadVertices(in.File(), 300));
            ExpectSameMesh(m, afterFaces);
            ExpectWholeRecordState(m);
        } else {
            ExpectSameMesh(m, before);
        }
    }

    // A corner count that is no multiple of three in an old file.
    Bytes old;
    old.U32(3).U32(4).U32(0).U32(1).U32(2).U32(0);
    Mesh2D m = SquareMesh(false);
    const Mesh2D before = m;
    Stream in(old.data);
    EXPECT_FALSE(m.ReadFaces(in.File(), 57));
    ExpectSameMesh(m, before);
}

TEST(Mesh2D, CopyMovesAndMirrorsAcrossTheCentroid)
{
    Mesh2D source;
    source.positions = {{8, 0}, {12, 0}, {10, 3}};
    source.vertexCount = 3;
    source.triangles = {0, 1, 2};
    source.triangleCount = 1;
    source.textureCoordinates = {{0, 0}, {1, 0}, {0, 1}};
    source.quads = {0, 1, 2, 2};
    source.quadCount = 1;

    Mesh2D plain;
    plain.CopyFrom(source, {1, 2}, false);
    EXPECT_EQ(plain.positions, (std::vector<Vector2>{{9, 2}, {13, 2}, {11, 5}}));
    EXPECT_EQ(plain.triangles, source.triangles);

    Mesh2D mirrored;
    mirrored.CopyFrom(source, {1, 2}, true);
    // The centroid's x is 10: 12 lands on 8, then the offset.
    EXPECT_EQ(mirrored.positions, (std::vector<Vector2>{{13, 2}, {9, 2}, {11, 5}}));
    EXPECT_EQ(mirrored.triangles, (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_EQ(mirrored.vertexCount, 3u);
    EXPECT_EQ(mirrored.triangleCount, 1u);
    // Only triangles and positions travel.
    EXPECT_TRUE(mirrored.textureCoordinates.empty());
    EXPECT_EQ(mirrored.quadCount, 0u);
    EXPECT_TRUE(mirrored.quads.empty());
    // The mirrored triangle still winds counter-clockwise once mirrored.
    const Vector2& a = mirrored.positions[mirrored.triangles[0]];
    const Vector2& b = mirrored.positions[mirrored.triangles[1]];
    const Vector2& c = mirrored.positions[mirrored.triangles[2]];
    EXPECT_GT((b - a).Cross(c - a), 0.0f);
}

TEST(Mesh2D, WeldMergesOnlyCoincidentVerticesOfOneCell)
{
    struct Case {
        const char* name;
        Vector2 first, second;
        Vector2 firstUv, secondUv;
        bool withUv;
        uint32_t expected;
    } cases[] = {
        {"5e-6 apart in one cell", {0.0031f, 0.0042f}, {0.0031f + 5e-6f, 0.0042f}, {}, {}, false, 3},
        {"straddling a cell border", {0.0099999f, 0.005f}, {0.0100049f, 0.005f}, {}, {}, false, 4},
        {"2e-5 apart", {0.003f, 0.004f}, {0.00302f, 0.004f}, {}, {}, false, 4},
        {"texture seam", {0.003f, 0.004f}, {0.003f, 0.004f}, {0, 0}, {1, 0}, true, 4},
        {"same texture point", {0.003f, 0.004f}, {0.003f, 0.004f}, {0.5f, 0}, {0.5f, 0}, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two triangles sharing an edge whose second copy of a corner is vertex 3.
        Mesh2D m;
        m.positions = {c.first, {1, 0}, {1, 1}, c.second};
        m.vertexCount = 4;
        m.triangles = {0, 1, 2, 3, 2, 1};
        m.triangleCount = 2;
        if (c.withUv) m.textureCoordinates = {c.firstUv, {1, 1}, {1, 2}, c.secondUv};
        m.bindings.resize(4);
        for (int i = 0; i < 4; ++i) m.bindings[i].hostVertex = 10 + i;
        std::vector<int32_t> values = {100, 101, 102, 103};

        m.WeldCoincidentVertices(&values);
        ASSERT_EQ(m.vertexCount, c.expected);
        ASSERT_EQ(m.positions.size(), c.expected);
        ASSERT_EQ(m.bindings.size(), c.expected);
        ASSERT_EQ(values.size(), c.expected);
        if (c.withUv) {
            ASSERT_EQ(m.textureCoordinates.size(), c.expected);
        }
        EXPECT_EQ(m.triangleCount, 2u);
        if (c.expected == 3) {
            // The later vertex of a group writes the group's data last.
            EXPECT_EQ(m.triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 1}));
            EXPECT_EQ(m.positions[0], c.second);
            EXPECT_EQ(m.bindings[0].hostVertex, 13);
            EXPECT_EQ(values, (std::vector<int32_t>{103, 101, 102}));
        } else {
            EXPECT_EQ(m.triangles, (std::vector<uint32_t>{0, 1, 2, 3, 2, 1}));
            EXPECT_EQ(values, (std::vector<int32_t>{100, 101, 102, 103}));
        }
    }
}

TEST(Mesh2D, WeldKeepsGroupsInVertexOrderAndPadsShortLists)
{
    // Vertices 0, 2 and 4 coincide, 1 and 3 coincide: new indices follow
    // the first vertex of each group.
    Mesh2D m;
    m.positions = {{5, 5}, {1, 1}, {5, 5}, {1, 1}, {5, 5}, {9, 9}};
    m.vertexCount = 6;
    m.triangles = {0, 1, 5, 2, 3, 4};
    m.triangleCount = 2;
    std::vector<int32_t> values = {7, 8}; // shorter than the vertices
    m.WeldCoincidentVertices(&values);
    EXPECT_EQ(m.vertexCount, 3u);
    EXPECT_EQ(m.positions, (std::vector<Vector2>{{5, 5}, {1, 1}, {9, 9}}));
    EXPECT_EQ(m.triangles, (std::vector<uint32_t>{0, 1, 2, 0, 1, 0}));
    EXPECT_EQ(values, (std::vector<int32_t>{7, 8, 0}));
    EXPECT_EQ(m.bindings.size(), 3u);
}

TEST(Mesh2D, LocateTriangleTriesTheHintThenScans)
{
    Mesh2D m = SquareMesh(false); // triangle 0 below the diagonal, 1 above
    struct Case {
        Vector2 point;
        int32_t hint;
        int32_t expected;
    } cases[] = {
        {{1.5f, 0.5f}, -1, 0},
        {{0.5f, 1.5f}, -1, 1},
        {{0.5f, 1.5f}, 0, 1},       // a wrong hint falls back to the scan
        {{1.0f, 1.0f}, 1, 1},       // on the shared edge the hint wins
        {{1.0f, 1.0f}, -1, 0},      // without it the first triangle does
        {{1.0f, 1.0f}, 7, 0},       // a hint past the triangles is no hint
        {{2.01f, 1.0f}, -1, 0},     // just outside, every weight above -0.01
        {{2.1f, 1.0f}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " hint " << c.hint);
        int32_t t = c.hint;
        float w[3] = {-5, -5, -5};
        m.LocateTriangle(c.point, t, w);
        EXPECT_EQ(t, c.expected);
        if (c.expected < 0) {
            EXPECT_EQ(w[0], -5.0f);
            continue;
        }
        const uint32_t* v = &m.triangles[size_t(t) * 3];
        const Vector2 p = m.positions[v[0]] * w[0] + m.positions[v[1]] * w[1] + m.positions[v[2]] * w[2];
        EXPECT_NEAR(p.x, c.point.x, 1e-4f);
        EXPECT_NEAR(p.y, c.point.y, 1e-4f);
    }
    // A triangle naming a vertex the mesh lacks is never an answer.
    m.triangles[1] = 9;
    int32_t t = 0;
    float w[3];
    m.LocateTriangle({1.5f, 0.5f}, t, w);
    EXPECT_EQ(t, -1);
}

TEST(Mesh2D, QuadSidesOfQuadsAndTriangleFaces)
{
    Mesh2D m;
    m.quads = {3, 7, 9, 9, 0, 1, 2, 3, 4, 5, 6, 6};
    m.quadCount = 3;
    m.BuildQuadSides();
    EXPECT_EQ(m.quadSides, (std::vector<uint32_t>{3, 7, 7, 9, 9, 3, 9, 3, 0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5,
                                                  6, 6, 4, 6, 4}));
    EXPECT_EQ(m.quadTriangleCount, 2u);
    EXPECT_EQ(m.quadTriangles, (std::vector<uint32_t>{3, 7, 9, 4, 5, 6}));
    EXPECT_EQ(m.IsQuadMesh(), 1);

    // No quad list: nothing is rebuilt.
    Mesh2D empty;
    empty.quadSides = {1, 2};
    empty.BuildQuadSides();
    EXPECT_EQ(empty.quadSides, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(empty.IsQuadMesh(), 0);
}

TEST(Mesh2D, TriangleBoxesAreGrownByOneAndGiveTheMeanExtent)
{
    Mesh2D m = SquareMesh(false);
    std::vector<MeshTriangleRecord> boxes(2);
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) boxes[t].vertices[k] = m.triangles[size_t(t) * 3 + k];
    boxes[1].vertices[0] = 1; // (2,0), (2,2), (0,2)
    float mean = 0;
    EXPECT_EQ(m.ComputeTriangleBoxes(m.positions, boxes, mean), 4.0f);
    EXPECT_EQ(boxes[0].boxMin, Vector2(-1, -1));
    EXPECT_EQ(boxes[0].boxMax, Vector2(3, 3));
    // Each box is 4 x 4: (8 + 8) / 4.
    EXPECT_FLOAT_EQ(mean, 4.0f);
}

TEST(Mesh2D, MeshTypeItemsAndSetting)
{
    EXPECT_EQ(Mesh2D::GetMeshTypeNames(), (QStringList{"Triangle", "Quad"}));
    Mesh2D m = SquareMesh(false);
    m.SetMeshType(1);
    EXPECT_TRUE(m.quadMode);
    EXPECT_EQ(m.IsQuadMesh(), 0); // the faces wait for the next mesh build
    m.SetMeshType(0);
    EXPECT_FALSE(m.quadMode);
}

} // namespace
