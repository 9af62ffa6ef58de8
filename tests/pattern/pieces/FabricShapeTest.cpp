#include "core/Matrix3.h"
#include "core/RecordStream.h"
#include "document/Library.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "models/ObjLoader.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/FabricShape2D.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/FaceMaterial.h"
#include "sewing/Pin.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Sartorine;

class FabricShape : public VstTest::Document {
protected:
    // A square of two triangles at height z (vertices 0 to 3) and a third
    // triangle on the ground (vertices 4 to 6), whose first corner is at
    // `corner`.
    static void Layers(Pattern& p, float z, const Vector3& corner)
    {
        const std::vector<Vector3> v = {{0, 0, z},   {100, 0, z}, {100, 100, z}, {0, 100, z},
                                        corner,      {corner.x + 20, corner.y, 0},
                                        {corner.x + 20, corner.y + 20, 0}};
        p.Mesh3D::vertices.reset(new Vector3[v.size()]);
        std::copy(v.begin(), v.end(), p.Mesh3D::vertices.get());
        p.Mesh3D::vertexCount = uint32_t(v.size());
        p.positions.clear();
        for (const Vector3& q : v) p.positions.push_back(Vector2(q.x, q.y));
        p.Mesh2D::vertexCount = uint32_t(v.size());
        p.triangles = {0, 1, 2, 0, 2, 3, 4, 5, 6};
        p.Mesh2D::triangleCount = 3;
        p.InvalidateRayIndex();
    }
    // The bytes a writer gives.
    template <class Write> static std::string Bytes(Write write)
    {
        FILE* f = std::tmpfile();
        write(f);
        std::string out(size_t(std::ftell(f)), '\0');
        std::rewind(f);
        if (!out.empty()) {
            EXPECT_EQ(std::fread(&out[0], 1, out.size(), f), out.size());
        }
        std::fclose(f);
        return out;
    }
    static FILE* Stream(const std::string& bytes)
    {
        FILE* f = std::tmpfile();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
        return f;
    }
    static std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
    static std::string F32(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
    // A colour texture of the size on the face material, listed in the store.
    static Texture* GiveTexture(Material* m, float w, float h)
    {
        auto* t = new Texture;
        t->type = TextureTypeDiffuse;
        gLibrary.textures.push_back(t);
        m->SetTexture(t);
        t->sizeU = w;
        t->sizeV = h;
        return t;
    }
};

TEST_F(FabricShape, RayPicksPreferPinsWithinTheirReach)
{
    // A ray straight down through (30, 70): it hits the square's second
    // triangle at depth 100 - z; the pinned vertex lies `reach` beside it.
    struct Case {
        float reach, squareHeight;
        int triangle;
        Vector3 hit;
    } cases[] = {
        {6.9f, 4.0f, 2, {0, 0, 100}},   // the square is only 4 mm nearer: the pin
        {6.9f, 6.0f, 1, {0.3f, 0.4f, 94}}, // more than 5 mm nearer: the square
        {7.1f, 4.0f, 1, {0.3f, 0.4f, 96}}, // out of the pin's reach
    };
    for (const Case& c : cases) {
        Pattern p;
        Layers(p, c.squareHeight, Vector3(30.0f + c.reach, 70.0f, 0.0f));
        p.pins.push_back(new Pin(0.0f, Vector2(), 4, 1, p.id));
        Vector3 hit;
        EXPECT_EQ(p.IntersectRay(Vector3(30, 70, 100), Vector3(0, 0, -1), &hit), c.triangle) << c.reach;
        EXPECT_NEAR(hit.x, c.hit.x, 1e-4f);
        EXPECT_NEAR(hit.y, c.hit.y, 1e-4f);
        EXPECT_NEAR(hit.z, c.hit.z, 1e-4f);
        EXPECT_EQ(p.IntersectRayTriangles(Vector3(30, 70, 100), Vector3(0, 0, -1), &hit), 1);
        p.pins.Clear(true);
    }
}

TEST_F(FabricShape, RaysBesideTheMeshTakeTheNearestCornerThenTheNearestEdge)
{
    Pattern p;
    Layers(p, 10.0f, Vector3(300, 300, 0));
    Vector3 hit;
    // 4.2 mm from corner 2 of the first triangle, which uses vertex 2 first.
    EXPECT_EQ(p.IntersectRay(Vector3(103, 103, 100), Vector3(0, 0, -1), &hit), 0);
    EXPECT_EQ(hit, Vector3(0, 1, 90));
    // Far beside the square's right side: its middle, on edge 1-2 of the
    // first triangle.
    EXPECT_EQ(p.IntersectRay(Vector3(200, 50, 100), Vector3(0, 0, -1), &hit), 0);
    EXPECT_NEAR(hit.x, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.y, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.z, 90.0f, 1e-4f);
    EXPECT_EQ(p.IntersectRayTriangles(Vector3(200, 50, 100), Vector3(0, 0, -1), &hit), -1);

    // Moved in place and said so: the next pick sees the new heights.
    for (uint32_t i = 0; i < 4; ++i) p.Mesh3D::vertices[i].z = 50.0f;
    p.InvalidateRayIndex();
    EXPECT_EQ(p.IntersectRay(Vector3(30, 70, 100), Vector3(0, 0, -1), &hit), 1);
    EXPECT_NEAR(hit.z, 50.0f, 1e-4f);
}

TEST_F(FabricShape, RecordBlockRoundTripsAndReadsEveryGate)
{
    Pattern p;
    p.positions = {{0, 0}, {10, 0}, {0, 10}};
    p.Mesh2D::vertexCount = 3;
    p.triangles = {0, 1, 2};
    p.Mesh2D::triangleCount = 1;
    p.textureOffset = Vector2(4, 5);
    p.grainAngle = 30.0f;
    const std::string block = Bytes([&](FILE* f) { EXPECT_TRUE(p.WriteBinary(f)); });
    // Fabric index (the basic fabric, 0), origin, angle, then the mesh.
    const std::string mesh = Bytes([&](FILE* f) { p.Mesh2D::WriteBinary(f); });
    EXPECT_EQ(block, U32(0) + F32(4) + F32(5) + F32(30) + mesh);

    // Before 239 no quad list follows the triangles, and before 227 four
    // dropped 8-byte values follow the texture coordinates.
    const std::string oldMesh = U32(3) + U32(1) + U32(0) + U32(1) + U32(2) + std::string(24 + 32, '\0') +
                                F32(0) + F32(0) + F32(10) + F32(0) + F32(0) + F32(10);
    // 205 keeps the angle as stored and a front size; 208 reduces the angle;
    // both before 210 carry the size.
    struct Gate {
        int version;
        std::string bytes;
        bool withIndex;
        float angle;
    } gates[] = {
        {241, block, true, 30.0f},
        {205, U32(0) + F32(4) + F32(5) + F32(725) + F32(8) + F32(9) + oldMesh, true, 725.0f},
        {208, F32(4) + F32(5) + F32(725) + F32(8) + F32(9) + oldMesh, false, 5.0f},
    };
    for (const Gate& g : gates) {
        Pattern q;
        FabricShapeRecordInfo info;
        FILE* f = Stream(g.bytes);
        ASSERT_TRUE(q.ReadBinary(f, g.version, QString(), g.withIndex, &info)) << g.version;
        std::fclose(f);
        EXPECT_EQ(info.fabricIndex, g.withIndex ? 0 : -1);
        EXPECT_EQ(info.hasFrontTextureSize, g.version < 210);
        EXPECT_EQ(q.textureOffset, Vector2(4, 5));
        EXPECT_EQ(q.grainAngle, g.angle);
        EXPECT_EQ(q.triangles, p.triangles);
        EXPECT_EQ(q.positions, p.positions);
    }

    // A huge stored angle still comes within a turn; one that is not a
    // number is a damaged block.
    for (float stored : {4.4016e26f, std::nanf("")}) {
        Pattern q;
        FILE* f = Stream(F32(4) + F32(5) + F32(stored) + mesh);
        EXPECT_EQ(q.ReadBinary(f, 241, QString(), false), std::isfinite(stored)) << stored;
        std::fclose(f);
        EXPECT_LT(std::fabs(q.grainAngle), 360.0f);
    }

    // The old forms start with the shape's own material: 164 bytes of
    // colours, from version 74 a 24-byte base colour block, the texture count.
    Material material;
    material.color = Vector3(0.25f, 0.5f, 0.75f);
    const std::string written = Bytes([&](FILE* f) { material.WriteBinary(f); });
    const std::string from74 = written.substr(0, 192);
    const std::string before74 = written.substr(0, 164) + written.substr(188, 4);
    const std::string legacyMesh = U32(3) + U32(3) + U32(0) + U32(1) + U32(2) + std::string(1, '\1') +
                                   std::string(3 * 8 + 32, '\0') + F32(0) + F32(0) + F32(10) + F32(0) +
                                   F32(0) + F32(10);
    struct Old {
        int version;
        std::string bytes;
    } olds[] = {
        // Up to 57 the triangle number counts corners.
        {57, before74 + legacyMesh},
        {150, from74 + std::string(1, '\1') + oldMesh},
    };
    for (const Old& o : olds) {
        Pattern q;
        FILE* f = Stream(o.bytes);
        ASSERT_TRUE(q.ReadBinary(f, o.version, QString(), false)) << o.version;
        std::fclose(f);
        EXPECT_EQ(q.Mesh2D::triangleCount, 1u);
        EXPECT_EQ(q.triangles, p.triangles);
        EXPECT_EQ(q.positions, p.positions);
        EXPECT_TRUE(q.fabric->front->LockAspectRatio);
        EXPECT_EQ(q.fabric->front->kind, KindFaceMaterial);
        if (o.version >= 74) {
            EXPECT_EQ(q.fabric->front->color.z, 0.75f);
        }
    }
}

TEST_F(FabricShape, DamagedBlocksChangeNothing)
{
    Pattern p;
    p.positions = {{0, 0}, {10, 0}, {0, 10}};
    p.Mesh2D::vertexCount = 3;
    p.triangles = {0, 1, 2};
    p.Mesh2D::triangleCount = 1;
    const std::string good = Bytes([&](FILE* f) { p.WriteBinary(f); });
    std::string badCorner = good;
    badCorner[4 * 4 + 8] = '\x09'; // the first corner names vertex 9 of 3
    std::vector<std::string> damaged = {badCorner};
    for (size_t cut = 0; cut < good.size(); ++cut) damaged.push_back(good.substr(0, cut));

    VstTest::AssertRecorder checks;
    for (const std::string& bytes : damaged) {
        Pattern q;
        q.textureOffset = Vector2(1, 2);
        q.grainAngle = 3.0f;
        FILE* f = Stream(bytes);
        EXPECT_FALSE(q.ReadBinary(f, 241, QString(), true)) << bytes.size();
        std::fclose(f);
        EXPECT_EQ(q.textureOffset, Vector2(1, 2));
        EXPECT_EQ(q.grainAngle, 3.0f);
        EXPECT_TRUE(q.positions.empty());
        EXPECT_EQ(q.Mesh2D::triangleCount, 0u);
    }
    EXPECT_TRUE(checks.Failures().empty());
}

TEST_F(FabricShape, PrivateFabricsTravelInTheirBlock)
{
    FabricShape2D print(0, 1, 0);
    print.fabric->SetStretchWeft(1234.0f);
    const std::string block = Bytes([&](FILE* f) { EXPECT_TRUE(print.WriteBinary(f)); });
    FabricShape2D copy(0, 1, 0);
    const int replaced = copy.fabric->id;
    FILE* f = Stream(block);
    ASSERT_TRUE(copy.ReadBinary(f, 241, QString(), false));
    std::fclose(f);
    EXPECT_FALSE(VstTest::IsAlive(replaced));
    EXPECT_EQ(copy.fabric->GetStretchWeft(), 1234.0f);
    EXPECT_TRUE(copy.fabric->privateFlag);
}

TEST_F(FabricShape, TexturePlacement)
{
    Pattern p;
    // A pattern turned by 90 degrees and moved to (100, 0).
    p.matrix = Matrix3();
    p.matrix.m[0] = 0.0f;
    p.matrix.m[1] = 1.0f;
    p.matrix.m[3] = -1.0f;
    p.matrix.m[4] = 0.0f;
    p.matrix.m[6] = 100.0f;
    p.textureOffset = Vector2(10, 0);

    // Without a colour texture the origin stays.
    p.ShiftTextureOffset(Vector2(5, 0), 0);
    EXPECT_EQ(p.textureOffset, Vector2(10, 0));

    // 350 degrees twice leaves 340; the origin turns about the world pivot.
    p.RotateTexture(350.0f, Vector2(100, 0));
    p.RotateTexture(350.0f, Vector2(100, 0));
    EXPECT_FLOAT_EQ(p.grainAngle, 340.0f);
    EXPECT_NEAR(p.textureOffset.x, 10.0f * std::cos(-20.0f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_NEAR(p.textureOffset.y, 10.0f * std::sin(-20.0f * 3.14159265f / 180.0f), 1e-3f);
    p.grainAngle = 0.0f;
    p.textureOffset = Vector2(10, 0);

    GiveTexture(p.fabric->GetMaterial(0), 100.0f, 50.0f);
    // A world move along x is a move along -y in the turned frame.
    p.ShiftTextureOffset(Vector2(5, 0), 0);
    EXPECT_NEAR(p.textureOffset.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.textureOffset.y, -5.0f, 1e-5f);
    p.textureOffset = Vector2(10, 0);

    // Doubling the texture doubles the origin's distance from the pivot
    // along the texture axes (the world origin is (100, 10)).
    p.ResizeTexture(Vector2(100, 50), Vector2(100, 0));
    EXPECT_EQ(p.fabric->GetFaceTextureSize(0), Vector2(200, 100));
    const Vector2 world = TransformPoint2D(p.GetWorldMatrix(), p.textureOffset);
    EXPECT_NEAR(world.x, 100.0f, 1e-3f);
    EXPECT_NEAR(world.y, 20.0f, 1e-3f);

    Matrix3 frame;
    p.GetTextureFrameInverse(&frame);
    const Vector2 back = TransformPoint2D(frame, Vector2(100, 10));
    EXPECT_NEAR(back.x, 10.0f, 1e-4f);
    EXPECT_NEAR(back.y, 0.0f, 1e-4f);
}

TEST_F(FabricShape, ImportedModelsUnfoldPerTriangleOrAreRefused)
{
    ObjLoader model;
    model.vertices = {{0, 0, 0}, {0, 3, 0}, {0, 0, 4}, {1, 1, 1}};
    ObjMesh group;
    group.role = ObjMesh::SimulationRole;
    group.indices = {0, 1, 2, 1, 3, 2};
    group.faces.resize(2);
    model.groups.push_back(group);

    FabricShape2D shape;
    ASSERT_TRUE(shape.LoadFromObj(model, true, nullptr, nullptr, nullptr));
    ASSERT_EQ(shape.Mesh2D::vertexCount, 6u);
    EXPECT_EQ(shape.Mesh2D::triangleCount, 2u);
    EXPECT_EQ(shape.triangles, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(shape.positions[1], Vector2(3, 0));
    EXPECT_NEAR(shape.positions[2].x, 0.0f, 1e-6f);
    EXPECT_NEAR(shape.positions[2].y, 4.0f, 1e-6f);
    EXPECT_EQ(shape.Mesh3D::triangleCount, 2u);

    // A face list whose corners do not make whole triangles: a message, no
    // check, the meshes as they were.
    model.groups[0].indices.push_back(0);
    VstTest::AssertRecorder checks;
    VstTest::ScriptedMessages messages;
    EXPECT_FALSE(shape.LoadFromObj(model, true, nullptr, nullptr, nullptr));
    EXPECT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(checks.Failures().empty());
    EXPECT_EQ(shape.Mesh2D::vertexCount, 6u);
    EXPECT_EQ(shape.Mesh3D::triangleCount, 2u);
}

TEST_F(FabricShape, MirrorsAndMeshCopies)
{
    Pattern source;
    Layers(source, 10.0f, Vector3(200, 0, 0));
    source.MirrorMeshes(Vector2(50, 0), Vector2(1, 2));
    EXPECT_EQ(source.Mesh3D::vertices[1], Vector3(1, 2, 10));
    EXPECT_EQ(source.positions[1], Vector2(1, 2));
    EXPECT_EQ(source.triangles[1], 2u);
    EXPECT_EQ(source.triangles[2], 1u);
    source.MirrorMeshes(Vector2(50, 0), Vector2(1, -2));

    struct Option {
        bool mirror, alongNormals;
        Vector3 vertex1; // where the source's (100, 0, 10) goes
    } options[] = {
        {false, false, {105, 7, 10}},
        {false, true, {100, 0, 10 + 3}}, // the copy's simulation thickness along +z
        // Centroid of the seven source vertices, then mirrored in x about it.
        {true, false, {0, 0, 0}},
    };
    for (const Option& o : options) {
        Pattern copy(source, o.mirror, Vector2(5, 7), true, o.alongNormals, false, 0);
        ASSERT_TRUE(copy.Mesh3D::vertices) << o.mirror;
        ASSERT_EQ(copy.Mesh3D::vertexCount, 7u);
        Vector3 want = o.vertex1;
        if (o.mirror) {
            Vector3 c;
            for (uint32_t i = 0; i < 7; ++i) c += source.Mesh3D::vertices[i] / 7.0f;
            const Vector3& p = source.Mesh3D::vertices[1];
            want = c + Vector3(5, 7, 0) + Vector3(-(p.x - c.x), p.y - c.y, p.z - c.z);
            EXPECT_EQ(copy.triangles[1], source.triangles[2]);
        }
        EXPECT_NEAR(copy.Mesh3D::vertices[1].x, want.x, 1e-3f);
        EXPECT_NEAR(copy.Mesh3D::vertices[1].y, want.y, 1e-3f);
        EXPECT_NEAR(copy.Mesh3D::vertices[1].z, want.z, 1e-3f);
    }
    Pattern bare(source, false, Vector2(), false, false, false, 0);
    EXPECT_FALSE(bare.Mesh3D::vertices);
}

TEST_F(FabricShape, MeshTypeOfTheSelectionReachesTheSelectedPatternsOnly)
{
    Fabric* fabric = gLibrary.fabricLibrary[0];
    Pattern* chosen = AddPattern(fabric);
    Pattern* other = AddPattern(fabric);
    chosen->quadMode = other->quadMode = false;
    chosen->Select();
    other->SetQuadModeOfSelected(1);
    EXPECT_TRUE(chosen->quadMode);
    EXPECT_FALSE(other->quadMode);
    EXPECT_EQ(chosen->quadCount, 0u);
    chosen->SetQuadModeOfSelected(0);
    EXPECT_FALSE(chosen->quadMode);
}

} // namespace
