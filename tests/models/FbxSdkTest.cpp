// The FBX scene layer on its own: the fan triangulation with the layer
// elements following their corners and polygons, the axis conversion and
// the file version read from either header.
#include "models/FbxSdk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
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
