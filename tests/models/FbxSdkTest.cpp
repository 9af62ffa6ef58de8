// The FBX scene layer on its own: the fan triangulation with the layer
// elements following their corners and polygons, the axis conversion, the
// file version read from either header, the pivot and geometric transforms
// and the pictures a file carries.
#include "models/FbxSdk.h"
#include "support/ConcavePolygon.h"
#include "support/FbxBody.h"

#include <QFile>
#include <QTemporaryDir>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Sartorine;

// The layer alone: a polygon of five corners fans into three triangles, its
// corners' normals and its material slot following them.
TEST(FbxLayer, TriangulationFansPolygonsWithTheirCornersAndSlots)
{
    FbxScene scene;
    FbxNode* node = scene.NewNode();
    auto mesh = std::make_unique<FbxMesh>();
    for (int i = 0; i < 5; ++i) mesh->controlPoints.push_back({double(i), 0.0, 0.0, 1.0});
    mesh->polygonStarts = {0};
    mesh->polygonVertices = {4, 3, 2, 1, 0};
    mesh->layer.normals = std::make_unique<FbxLayerElementNormal>();
    for (int q = 0; q < 5; ++q) mesh->layer.normals->direct.values.push_back({0.0, 0.0, double(q), 0.0});
    mesh->layer.materials = std::make_unique<FbxLayerElementMaterial>();
    mesh->layer.materials->mapping = FbxLayerElement::eByPolygon;
    mesh->layer.materials->reference = FbxLayerElement::eIndexToDirect;
    mesh->layer.materials->index.values = {2};
    node->SetNodeAttribute(std::move(mesh));
    FbxGeometryConverter converter(nullptr);
    FbxNodeAttribute* result = converter.Triangulate(node->GetMesh(), true);
    ASSERT_TRUE(result);
    FbxMesh* triangles = node->GetMesh();
    ASSERT_EQ(triangles, result);
    EXPECT_TRUE(triangles->IsTriangleMesh());
    ASSERT_EQ(triangles->GetPolygonCount(), 3);
    EXPECT_EQ(std::vector<int>(triangles->polygonVertices.begin(), triangles->polygonVertices.end()),
              (std::vector<int>{4, 3, 2, 4, 2, 1, 4, 1, 0}));
    std::vector<double> corners;
    for (const FbxVector4& v : triangles->layer.GetNormals()->GetDirectArray().values) corners.push_back(v.z);
    EXPECT_EQ(corners, (std::vector<double>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    EXPECT_EQ(triangles->layer.GetMaterials()->GetIndexArray().values, (std::vector<int>{2, 2, 2}));
    // Reads past an array give the initial value.
    EXPECT_EQ(triangles->layer.GetNormals()->GetDirectArray().GetAt(99).z, 0.0);
}

// A concave polygon of 66 corners is cut within its outline: 64 triangles
// whose areas add up to the polygon's own (a fan from its first corner
// covers far more), each corner's slot following its triangle.
TEST(FbxLayer, TriangulationCutsAConcavePolygonWithinItsOutline)
{
    for (const auto& outline : {VstTest::CombPolygon(16), VstTest::StarPolygon(66)}) {
        FbxScene scene;
        FbxNode* node = scene.NewNode();
        auto mesh = std::make_unique<FbxMesh>();
        mesh->polygonStarts = {0};
        for (size_t i = 0; i < outline.size(); ++i) {
            mesh->controlPoints.push_back({outline[i].x, outline[i].y, outline[i].z, 1.0});
            mesh->polygonVertices.push_back(int(i));
        }
        node->SetNodeAttribute(std::move(mesh));
        FbxGeometryConverter converter(nullptr);
        ASSERT_TRUE(converter.Triangulate(node->GetMesh(), true));
        const FbxMesh* triangles = node->GetMesh();
        ASSERT_EQ(triangles->GetPolygonCount(), int(outline.size()) - 2);
        double area = 0.0;
        const std::vector<int>& v = triangles->polygonVertices;
        for (size_t t = 0; t + 2 < v.size(); t += 3)
            area += VstTest::TriangleArea(outline[size_t(v[t])], outline[size_t(v[t + 1])],
                                          outline[size_t(v[t + 2])]);
        EXPECT_NEAR(area, VstTest::PolygonArea(outline), 1e-3 * VstTest::PolygonArea(outline));
    }
}

// Axis systems: a Z-up file's top-level nodes are turned to Y up.
TEST(FbxLayer, AZUpSceneIsTurnedToYUp)
{
    FbxScene scene;
    scene.root = scene.NewNode();
    FbxNode* child = scene.NewNode();
    child->parent = scene.root;
    scene.root->children.push_back(child);
    FbxAMatrix t;
    t.SetT({0.0, 0.0, 7.0, 0.0});
    child->local = t;
    // Z up, front -Y, right X: the usual Z-up exporters.
    scene.settings.axes = FbxAxisSystem::FromAxes(2, 1, 1, -1, 0, 1);
    const FbxAxisSystem target(FbxAxisSystem::eYAxis, FbxAxisSystem::eParityOdd, FbxAxisSystem::eRightHanded);
    ASSERT_TRUE(scene.settings.axes != target);
    target.ConvertScene(&scene);
    const FbxVector4 up = child->EvaluateGlobalTransform().MultT({0.0, 0.0, 0.0, 1.0});
    EXPECT_NEAR(up.x, 0.0, 1e-12);
    EXPECT_NEAR(up.y, 7.0, 1e-12);
    EXPECT_NEAR(up.z, 0.0, 1e-12);
    EXPECT_FALSE(scene.settings.axes != target);
}

// The file's version from a binary header or an ASCII one, for the warning
// against the version the layer stands for.
TEST(FbxLayer, TheFileVersionComesFromEitherHeader)
{
    QTemporaryDir dir;
    std::string binary = "Kaydara FBX Binary  ";
    binary += '\0';
    binary += "\x1a";
    binary += '\0';
    binary += std::string("\xe8\x1c\0\0", 4); // 7400
    binary += std::string(16, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        int version[3];
    };
    const Case cases[] = {
        {"binary 7400", binary, true, {7, 4, 0}},
        {"ASCII 7500", "; FBX 7.5.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 7500\n}\n", true, {7, 5, 0}},
        {"no version", "Objects: {\n}\n", true, {0, 0, 0}},
        {"empty", "", false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("v.fbx");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes.data(), qint64(c.bytes.size()));
        file.close();
        FbxImporter importer;
        EXPECT_EQ(importer.Initialize(path.toLocal8Bit().constData(), -1, nullptr), c.opens);
        int v[3];
        importer.GetFileVersion(v[0], v[1], v[2]);
        EXPECT_EQ(std::vector<int>(v, v + 3), std::vector<int>(c.version, c.version + 3));
    }
}

namespace {

FbxAMatrix FbxTranslation(double x, double y, double z)
{
    FbxAMatrix m;
    m.SetT({x, y, z, 0.0});
    return m;
}

FbxAMatrix FbxRotation(double x, double y, double z)
{
    FbxAMatrix m;
    m.SetR({x, y, z, 0.0});
    return m;
}

FbxAMatrix FbxScaling(double x, double y, double z)
{
    FbxAMatrix m;
    m.SetS({x, y, z, 0.0});
    return m;
}

FbxNode* FbxNodeNamed(FbxNode* node, const std::string& name)
{
    if (!node || node->name == name) return node;
    for (FbxNode* child : node->children)
        if (FbxNode* found = FbxNodeNamed(child, name)) return found;
    return nullptr;
}

void ExpectSamePoint(const FbxVector4& a, const FbxVector4& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

// Every transform property a model may carry, with values that tell the
// steps apart.
const char kPivots[] =
    "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\", 10, 0, 0\n"
    "\t\t\tP: \"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\", 0, 0, 90\n"
    "\t\t\tP: \"Lcl Scaling\", \"Lcl Scaling\", \"\", \"A\", 2, 3, 4\n"
    "\t\t\tP: \"RotationPivot\", \"Vector3D\", \"Vector\", \"\", 1, 0, 0\n"
    "\t\t\tP: \"RotationOffset\", \"Vector3D\", \"Vector\", \"\", 0, 2, 0\n"
    "\t\t\tP: \"PreRotation\", \"Vector3D\", \"Vector\", \"\", 90, 0, 0\n"
    "\t\t\tP: \"PostRotation\", \"Vector3D\", \"Vector\", \"\", 0, 30, 0\n"
    "\t\t\tP: \"ScalingPivot\", \"Vector3D\", \"Vector\", \"\", 0, 1, 0\n"
    "\t\t\tP: \"ScalingOffset\", \"Vector3D\", \"Vector\", \"\", 0, 0, 3\n"
    "\t\t\tP: \"GeometricTranslation\", \"Vector3D\", \"Vector\", \"\", 0, 0, 5\n"
    "\t\t\tP: \"GeometricRotation\", \"Vector3D\", \"Vector\", \"\", 0, 90, 0\n"
    "\t\t\tP: \"GeometricScaling\", \"Vector3D\", \"Vector\", \"\", 1, 2, 1\n";

// An FBX body whose one material's texture "skin.png" carries picture,
// its text then changed by edit.
void WriteFbxEmbeddedBody(const QString& path, const std::string& picture,
                       const std::function<void(std::string&)>& edit)
{
    VstTest::FbxBody body;
    body.skinned = false;
    body.texture = "skin.png";
    body.embedded = picture;
    ASSERT_TRUE(body.Write(path, VstTest::kFbxFormat));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::string text = file.readAll().toStdString();
    file.close();
    ASSERT_NE(text.find("Content: \""), std::string::npos);
    edit(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), qint64(text.size()));
}

// The diffuse texture of the one material the import of path gives.
void ImportFbxTexture(const QString& path, FbxScene& scene, const FbxFileTexture*& texture)
{
    FbxImporter importer;
    ASSERT_TRUE(importer.Initialize(path.toLocal8Bit().constData(), -1, nullptr));
    ASSERT_TRUE(importer.Import(&scene)) << importer.GetErrorString();
    ASSERT_EQ(scene.materials.size(), 1u);
    texture = scene.materials[0]->GetSrcTexture("DiffuseColor", 0);
    ASSERT_TRUE(texture);
}

} // namespace

// Pivots, offsets, pre- and post-rotation compose into a node's transform in
// the format's order, and the geometric transform moves the node's own mesh
// but nothing below the node.
TEST(FbxLayer, PivotsAndGeometricTransformsComposeAsTheFormatDefines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pivots.fbx");
    VstTest::FbxBody body;
    body.n = 2;
    body.skinned = false;
    ASSERT_TRUE(body.Write(path, VstTest::kFbxFormat));
    // The mesh node and the joint above "knee" get the same properties.
    ASSERT_TRUE(VstTest::AddModelProperties(path, "body", kPivots));
    ASSERT_TRUE(VstTest::AddModelProperties(path, "hips", kPivots));

    FbxImporter importer;
    ASSERT_TRUE(importer.Initialize(path.toLocal8Bit().constData(), -1, nullptr));
    FbxScene scene;
    ASSERT_TRUE(importer.Import(&scene)) << importer.GetErrorString();

    // T * Roff * Rp * Rpre * R * Rpost^-1 * Rp^-1 * Soff * Sp * S * Sp^-1,
    // and the geometric Gt * Gr * Gs after it for the mesh alone.
    const FbxAMatrix local =
        FbxTranslation(10, 0, 0) * FbxTranslation(0, 2, 0) * FbxTranslation(1, 0, 0) *
        FbxRotation(90, 0, 0) * FbxRotation(0, 0, 90) * FbxRotation(0, 30, 0).Inverse() *
        FbxTranslation(-1, 0, 0) * FbxTranslation(0, 0, 3) * FbxTranslation(0, 1, 0) *
        FbxScaling(2, 3, 4) * FbxTranslation(0, -1, 0);
    const FbxAMatrix geometric =
        FbxTranslation(0, 0, 5) * FbxRotation(0, 90, 0) * FbxScaling(1, 2, 1);

    FbxNode* mesh = FbxNodeNamed(scene.root, "body");
    ASSERT_TRUE(mesh && mesh->GetMesh());
    const FbxAMatrix baked = mesh->EvaluateGlobalTransform() * mesh->GetGeometricTransform();
    ASSERT_EQ(mesh->GetMesh()->GetControlPointsCount(), 4);
    for (const FbxVector4& p : mesh->GetMesh()->controlPoints) {
        const FbxVector4 point{p.x, p.y, p.z, 1.0};
        ExpectSamePoint(baked.MultT(point), (local * geometric).MultT(point), "mesh corner");
    }
    // No helper node of the reader is left in the tree.
    EXPECT_EQ(mesh->parent, scene.root);

    FbxNode* knee = FbxNodeNamed(scene.root, "knee");
    ASSERT_TRUE(knee && knee->parent && knee->parent->name == "hips");
    ExpectSamePoint(knee->EvaluateGlobalTransform().MultT({0, 0, 0, 1}), local.MultT({0, 10, 0, 1}),
                    "the joint below, without the geometric transform");
    ExpectSamePoint(knee->GetGeometricTransform().MultT({1, 2, 3, 1}), {1, 2, 3, 1},
                    "none of its own");
}

// A picture the file carries comes with the material's texture: its bytes
// and the name it was stored under. One whose text is not base64 (which
// assimp 5.2 would free twice) is left out, and the rest of the file reads.
TEST(FbxLayer, AnEmbeddedPictureComesWithItsTextureAndAMalformedOneIsLeftOut)
{
    const std::string picture("\x89PNG\r\n\x1a\n-some-picture-bytes!", 28);
    struct Case {
        const char* what;
        std::function<void(std::string&)> edit;
        bool embedded;
    };
    const Case cases[] = {
        {"as written", [](std::string&) {}, true},
        {"padding past its end",
         [](std::string& text) {
             text.insert(text.find("\"", text.find("Content: \"") + 10), "==");
         },
         false},
        {"in pieces, one not base64",
         [](std::string& text) {
             text.insert(text.find("\"", text.find("Content: \"") + 10) + 1,
                         ",\n\t\t\t\"#not base64#\"");
         },
         false},
        {"in pieces",
         [](std::string& text) {
             const size_t open = text.find("Content: \"") + 9;
             text.insert(open + 1 + 12, "\", \"");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("embedded.fbx");
        ASSERT_NO_FATAL_FAILURE(WriteFbxEmbeddedBody(path, picture, c.edit));
        FbxScene scene;
        const FbxFileTexture* texture = nullptr;
        ASSERT_NO_FATAL_FAILURE(ImportFbxTexture(path, scene, texture));
        ASSERT_TRUE(FbxNodeNamed(scene.root, "body") &&
                    FbxNodeNamed(scene.root, "body")->GetMesh());
        const std::vector<unsigned char>& data = texture->GetEmbeddedData();
        EXPECT_EQ(std::string(data.begin(), data.end()), c.embedded ? picture : std::string());
        if (c.embedded) EXPECT_EQ(texture->fileName, "skin.png");
    }
}

// The pictures an ASCII file carries are decoded by the import, not by
// assimp: each comes with its texture as assimp reads it from the whole
// file, bytes and name, at every padding, whole or in pieces, large or small.
TEST(FbxLayer, ATakenPictureIsWhatAssimpReadsFromTheWholeFile)
{
    struct Case {
        size_t size; // not a multiple of three: assimp's writer spoils those
        size_t pieceCut; // a split of the picture's text after this many groups of four; 0: none
    };
    const Case cases[] = {{1, 0}, {2, 0}, {28, 3}, {29, 5}, {100001, 0}, {100001, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, cut after " + std::to_string(c.pieceCut));
        std::string picture(c.size, '\0');
        uint32_t r = 12345;
        for (char& b : picture) b = char((r = r * 1103515245u + 12345u) >> 24);
        QTemporaryDir dir;
        const QString path = dir.filePath("embedded.fbx");
        ASSERT_NO_FATAL_FAILURE(WriteFbxEmbeddedBody(path, picture, [&](std::string& text) {
            if (c.pieceCut > 0)
                text.insert(text.find("Content: \"") + 10 + 4 * c.pieceCut, "\",\n\t\t\t\"");
        }));

        Assimp::Importer reference;
        const aiScene* whole = reference.ReadFile(path.toStdString(), 0);
        ASSERT_TRUE(whole && whole->mNumTextures == 1) << reference.GetErrorString();
        const aiTexture* assimps = whole->mTextures[0];
        ASSERT_EQ(assimps->mHeight, 0u);
        const auto* bytes = reinterpret_cast<const char*>(assimps->pcData);
        ASSERT_EQ(std::string(bytes, assimps->mWidth), picture);

        FbxScene scene;
        const FbxFileTexture* texture = nullptr;
        ASSERT_NO_FATAL_FAILURE(ImportFbxTexture(path, scene, texture));
        const std::vector<unsigned char>& data = texture->GetEmbeddedData();
        EXPECT_TRUE(std::string(data.begin(), data.end()) == picture);
        EXPECT_EQ(texture->fileName, assimps->mFilename.C_Str());
        EXPECT_EQ(texture->embeddedWidth, 0);
    }
}

// Only strict base64 after a "Content:" that starts its line is taken, in
// text order; the rest of the text stays as it was.
TEST(FbxLayer, OnlyWholeContentsAtTheirLinesStartAreTaken)
{
    std::string text = "A: 1\n\tContent: \"AAECAw==\", \"BAUG\"\n"
                       "B: 2 Content: \"BwgJ\"\n"
                       "  Content: \"#bad\"\n"
                       "Content: ,\n"
                       "Content:\"/w==\"\nC: 3\n";
    std::vector<std::vector<unsigned char>> pictures;
    ASSERT_TRUE(TakeEmbeddedContent(text, pictures));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], (std::vector<unsigned char>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(pictures[1], (std::vector<unsigned char>{255}));
    EXPECT_NE(text.find("B: 2 Content: \"BwgJ\"\n  Content: \"#bad\"\nContent: ,\n"), std::string::npos);
    EXPECT_EQ(text.find("AAECAw"), std::string::npos);
    EXPECT_EQ(text.find("BAUG"), std::string::npos);
    EXPECT_EQ(text.find("/w=="), std::string::npos);
    EXPECT_EQ(text.compare(0, 16, "A: 1\n\tContent: \""), 0);
    EXPECT_EQ(text.compare(text.size() - 6, 6, "\nC: 3\n"), 0);

    std::string binary = "Kaydara FBX Binary  \nContent: \"AAAA\"";
    EXPECT_FALSE(TakeEmbeddedContent(binary, pictures));
    EXPECT_TRUE(pictures.empty());
}

// A picture's text is taken only where every piece is strict base64: whole
// groups of four from the alphabet, at most two '=' and only at a piece's
// end; a piece that is not stays in the text for the cut, whole.
TEST(FbxLayer, OnlyStrictBase64IsTaken)
{
    using Bytes = std::vector<unsigned char>;
    struct Case {
        const char* pieces; // as they stand after "Content: "
        bool taken;
        Bytes bytes;
    };
    const Case cases[] = {
        {"\"AAECAw==\"", true, {0, 1, 2, 3}},
        {"\"AAECAwQ=\"", true, {0, 1, 2, 3, 4}},
        {"\"AAEC\"", true, {0, 1, 2}},
        {"\"+/+/\"", true, {0xFB, 0xFF, 0xBF}},
        {"\"AA==\", \"AAEC\"", true, {0, 0, 1, 2}},
        {"\"AA=A\"", false, {}},
        {"\"AAECA===\"", false, {}},
        {"\"AAECAw=\"", false, {}},
        {"\"AAE\"", false, {}},
        {"\"\"", false, {}},
        {"\"AAE-\"", false, {}},
        {"\"AA\nAA\"", false, {}},
        {"\"=AAA\"", false, {}},
        {"\"AAEC\", \"A=AA\"", false, {}},
        {"\"AAEC\", \"AAE\"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        const std::string original = std::string("V: 1\n\tContent: ") + c.pieces + "\nW: 2\n";
        std::string text = original;
        std::vector<Bytes> pictures;
        EXPECT_EQ(TakeEmbeddedContent(text, pictures), c.taken);
        if (c.taken) {
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(pictures[0], c.bytes);
        } else {
            EXPECT_TRUE(pictures.empty());
            EXPECT_EQ(text, original);
        }
    }
}

namespace {

// What an import of path gives, as text: the refusal, or each node with its
// place, mesh and skin, and each material with its pictures.
std::string FbxImportSummary(const QString& path)
{
    FbxImporter importer;
    if (!importer.Initialize(path.toLocal8Bit().constData(), -1, nullptr)) return "no file";
    FbxScene scene;
    if (!importer.Import(&scene)) return "refused: " + importer.GetErrorString();
    std::string out;
    for (const auto& node : scene.nodes) {
        const FbxAMatrix m = node->EvaluateGlobalTransform();
        out += node->name + " at " + std::to_string(m.Get(3, 0)) + " " + std::to_string(m.Get(3, 1)) + " " +
               std::to_string(m.Get(3, 2));
        if (const FbxMesh* mesh = node->GetMesh()) {
            out += " mesh " + std::to_string(mesh->GetControlPointsCount()) + " " +
                   std::to_string(mesh->GetPolygonCount());
            if (const FbxSkin* skin = mesh->GetDeformer(0)) out += " skin " + std::to_string(skin->GetClusterCount());
        }
        out += "\n";
    }
    for (const auto& material : scene.materials)
        for (const auto& texture : material->textures)
            out += material->name + " " + texture.second.fileName + " " +
                   std::to_string(texture.second.GetEmbeddedData().size()) + "\n";
    return out;
}

} // namespace

// The reader is kept from one file to the next on a thread: files read one
// after another, refused ones among them, read as each does on a thread of
// its own (the first import there).
TEST(FbxLayer, FilesReadOneAfterAnotherReadAsEachAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char* name, const std::string& text) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
        return dir.filePath(name);
    };
    VstTest::FbxBody skinned;
    skinned.n = 4;
    const QString body = dir.filePath("body.fbx");
    ASSERT_TRUE(skinned.Write(body, VstTest::kFbxFormat));
    VstTest::FbxBody turned;
    turned.armature = true;
    turned.armatureTransform = aiMatrix4x4(2, 0, 0, 5, 0, 2, 0, 6, 0, 0, 2, 7, 0, 0, 0, 1);
    turned.texture = "skin.png";
    turned.embedded = std::string("\x89PNG not really a picture", 25);
    const QString armature = dir.filePath("armature.fbx");
    ASSERT_TRUE(turned.Write(armature, VstTest::kFbxFormat));
    QFile whole(body);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const std::string text = whole.readAll().toStdString();
    const QString cut = write("cut.fbx", text.substr(0, text.size() / 2));
    const QString binary = write("binary.fbx", std::string("Kaydara FBX Binary  \0\x1a\0\xe8\x1c\0\0", 27) + "junk");
    const QString empty = write("empty.fbx", "; FBX 7.4.0 project file\n");

    const std::vector<QString> files = {body, cut, armature, binary, body, empty, armature, cut};
    std::vector<std::string> alone;
    for (const QString& path : files) {
        std::string summary;
        std::thread([&] { summary = FbxImportSummary(path); }).join();
        alone.push_back(summary);
    }
    EXPECT_NE(alone[0].find("mesh 16 9 skin"), std::string::npos) << alone[0];
    EXPECT_EQ(alone[1].rfind("refused: ", 0), 0u) << alone[1];
    EXPECT_NE(alone[1], "refused: ");
    EXPECT_NE(alone[2].find("skin.png 25"), std::string::npos) << alone[2];
    std::thread([&] {
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].toStdString());
            EXPECT_EQ(FbxImportSummary(files[i]), alone[i]);
        }
    }).join();
}

// The text is read once, by Initialize, in its first 64 KiB and the rest:
// a file just under, at and just past that size reads as the same file
// without the padding comment that brings it there; an importer that
// imports twice reads its file again.
TEST(FbxLayer, ATextFileReadsWholeAtEverySizeAroundItsHead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    VstTest::FbxBody skinned;
    skinned.n = 4;
    const QString plain = dir.filePath("plain.fbx");
    ASSERT_TRUE(skinned.Write(plain, VstTest::kFbxFormat));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    file.close();
    const std::string expected = FbxImportSummary(plain);
    ASSERT_NE(expected.find("mesh 16 9 skin"), std::string::npos) << expected;
    // The comment goes after the header comment, the body last in the file.
    const size_t after = text.find('\n') + 1;
    for (const size_t size : {size_t(65535), size_t(65536), size_t(65537), size_t(65536 + 4096)}) {
        SCOPED_TRACE(size);
        ASSERT_LT(text.size() + 3, size);
        const std::string padded =
            text.substr(0, after) + ";" + std::string(size - text.size() - 2, 'x') + "\n" + text.substr(after);
        ASSERT_EQ(padded.size(), size);
        const QString path = dir.filePath("padded.fbx");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(padded.data(), qint64(padded.size()));
        out.close();
        EXPECT_EQ(FbxImportSummary(path), expected);
    }

    FbxImporter importer;
    ASSERT_TRUE(importer.Initialize(plain.toLocal8Bit().constData(), -1, nullptr));
    FbxScene first, second;
    ASSERT_TRUE(importer.Import(&first));
    ASSERT_TRUE(importer.Import(&second)) << importer.GetErrorString();
    EXPECT_EQ(first.nodes.size(), second.nodes.size());
}
