// FBX bodies: scenes written here through assimp's ASCII FBX exporter, read
// back with their corners split by assimp and mapped back to
// one control point each, skinned to their joints, with materials and
// textures; refused files change nothing.
#include "avatar/SkinController.h"
#include "core/Utility.h"
#include "document/AvatarLoading.h"
#include "document/FbxLoader.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"
#include "graphics/Texture.h"
#include "models/FbxSdk.h"
#include "scene/Joint.h"
#include "support/AvatarScene.h"
#include "support/FbxBody.h"
#include "support/NamedNode.h"
#include "support/TestData.h"

#include <QFile>

#include <cmath>
#include <functional>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

using namespace Sartorine;
using namespace VstTest;

namespace {

class FbxAvatar : public AvatarScene {
protected:
    // The written file's text changed by the edit.
    static void EditFile(const QString& path, const std::function<void(QString&)>& edit)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        edit(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    bool LoadFbx(const QString& path, float scale = 1.0f, bool fileUnit = false)
    {
        return LoadFbxAvatar(*scene, path, scale, fileUnit);
    }
    // A node of the scene at height y under parent (the root when null).
    static FbxNode* AddNode(FbxScene& scene, FbxNode* parent, const char* name, double y)
    {
        FbxNode* n = scene.NewNode();
        n->name = name;
        n->parent = parent;
        FbxAMatrix m;
        m.SetT({0.0, y, 0.0, 0.0});
        n->local = m;
        if (parent) parent->children.push_back(n);
        return n;
    }
    Transformer3D* Model() const
    {
        Avatar& avatar = gLibrary.avatar;
        if (!avatar.root || avatar.root->children.empty()) return nullptr;
        return dynamic_cast<Transformer3D*>(avatar.root->children[avatar.root->children.size() - 1]);
    }
};

} // namespace

// The corners assimp splits come back as the file's
// control points, each with the weights its cluster gave it, and the skin
// at rest leaves the body where it was drawn.
TEST_F(FbxAvatar, ASkinnedBodyComesBackOnItsControlPointsAndJoints)
{
    const FbxBody body;
    {
        const QString path = dir.filePath(QStringLiteral("Body.fbx"));
        ASSERT_TRUE(body.Write(path, kFbxFormat));
        const size_t shown = messages.Shown().size();
        ASSERT_TRUE(LoadFbx(path, 2.0f));
        // assimp writes FBX 7.5; the layer stands for 7.4.
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text, "File Version SDK Version Warning");
        EXPECT_EQ(messages.Shown().back().kind, 0);

        Transformer3D* model = Model();
        ASSERT_TRUE(model);
        EXPECT_EQ(model->name, QStringLiteral("Body"));
        EXPECT_FALSE(model->listed);
        ASSERT_EQ(model->children.size(), 2u);
        EXPECT_EQ(model->children[0]->name, "body");
        auto* hips = dynamic_cast<Joint*>(model->children[1]);
        ASSERT_TRUE(hips);
        EXPECT_EQ(gLibrary.avatar.lastSkeletonRoot, hips);
        ASSERT_EQ(hips->children.size(), 1u);
        auto* knee = dynamic_cast<Joint*>(hips->children[0]);
        ASSERT_TRUE(knee);
        // The joint's translation in millimetres at 2 mm per unit.
        EXPECT_FLOAT_EQ(knee->localMatrix.m[13], 20.0f);
        // The tip no cluster names is a joint below one.
        ASSERT_EQ(knee->children.size(), 1u);
        EXPECT_TRUE(dynamic_cast<Joint*>(knee->children[0]));

        const std::vector<MatShape*> shapes = ShapesOf(model);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0]->name, "body_Shape");
        auto* skin = dynamic_cast<SkinController*>(shapes[0]->shape->controller);
        ASSERT_TRUE(skin);
        EXPECT_EQ(gLibrary.avatar.mainSkinController, skin);
        EXPECT_TRUE(skin->ready);
        ASSERT_EQ(skin->jointCount, 3u);
        EXPECT_EQ(skin->jointNames, QStringList({"hips", "knee", "tip"}));
        EXPECT_EQ(skin->jointNodes[1], knee);

        // 16 corners read, 9 control points: one skin vertex each.
        const int n = body.n;
        ASSERT_EQ(skin->vertexCount, uint32_t(n * n));
        ASSERT_EQ(skin->jointWeights.size(), size_t(n * n));
        std::vector<bool> seen(size_t(n * n), false);
        for (uint32_t v = 0; v < skin->vertexCount; ++v) {
            const Vector3 p = skin->bindPositions[v];
            const int i = int(std::lround(p.x / 20.0f)), j = int(std::lround(p.y / 20.0f));
            ASSERT_TRUE(i >= 0 && i < n && j >= 0 && j < n) << v;
            EXPECT_FALSE(seen[size_t(j * n + i)]) << "two skin vertices at one control point";
            seen[size_t(j * n + i)] = true;
            std::map<uint32_t, float> weights;
            const SkinController::JointWeight& jw = skin->jointWeights[v];
            for (int32_t k = 0; k < jw.count; ++k)
                weights[skin->jointInfluences[jw.first + uint32_t(k)].joint] +=
                    skin->jointInfluences[jw.first + uint32_t(k)].weight;
            const float hipsWeight = FbxBody::HipsWeight(j, n);
            EXPECT_NEAR(weights[0], hipsWeight, 1e-6f);
            EXPECT_NEAR(weights[1], 1.0f - hipsWeight, 1e-6f);
            EXPECT_EQ(weights.count(2), 0u);
        }
        skin->ApplySkinning(true, 0.0f);
        for (uint32_t v = 0; v < skin->vertexCount; ++v) {
            EXPECT_NEAR(skin->positions[v].x, skin->bindPositions[v].x, 1e-3f);
            EXPECT_NEAR(skin->positions[v].y, skin->bindPositions[v].y, 1e-3f);
            EXPECT_NEAR(skin->positions[v].z, skin->bindPositions[v].z, 1e-3f);
        }
        // Quads in, triangles out: 2 per quad.
        ASSERT_EQ(shapes[0]->shape->meshes.size(), 1u);
        EXPECT_EQ(shapes[0]->shape->meshes[0]->cornerCount, uint32_t(6 * (n - 1) * (n - 1)));
    }
}

// The file's own unit: centimetres give 10 mm per unit.
TEST_F(FbxAvatar, TheFilesUnitOrTheCallersScaleSizesTheBody)
{
    const QString path = dir.filePath("unit.fbx");
    ASSERT_TRUE(FbxBody().Write(path, kFbxFormat));
    for (const auto& [scale, fileUnit, top] : {std::tuple{1.0f, true, 200.0f}, std::tuple{1.0f, false, 20.0f},
                                              std::tuple{0.5f, false, 10.0f}}) {
        SCOPED_TRACE(top);
        ASSERT_TRUE(LoadFbx(path, scale, fileUnit));
        const std::vector<MatShape*> shapes = ShapesOf(Model());
        ASSERT_EQ(shapes.size(), 1u);
        const Shape* shape = shapes[0]->shape;
        float highest = -1.0f;
        for (uint32_t v = 0; v < shape->GetVertexCount(); ++v)
            highest = std::max(highest, shape->GetPositions()[3 * v + 1]);
        EXPECT_FLOAT_EQ(highest, top);
        // The previous body went first.
        EXPECT_EQ(gLibrary.avatar.root->children.size(), 1u);
    }
}

// A body moved by a rotation pivot and offset and by geometric transforms
// lies where the format puts it: the positions the window shows are the
// file's corners through T * Roff * Rp * R * Rp^-1 * Gt * Gs.
TEST_F(FbxAvatar, ABodyWithPivotsAndGeometricTransformsLiesWhereTheFileSays)
{
    FbxBody body;
    body.n = 2;
    body.skinned = false;
    const QString path = dir.filePath("pivoted.fbx");
    ASSERT_TRUE(body.Write(path, kFbxFormat));
    ASSERT_TRUE(AddModelProperties(
        path, "body",
        "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\", 100, 0, 0\n"
        "\t\t\tP: \"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\", 0, 0, 90\n"
        "\t\t\tP: \"RotationPivot\", \"Vector3D\", \"Vector\", \"\", 10, 0, 0\n"
        "\t\t\tP: \"RotationOffset\", \"Vector3D\", \"Vector\", \"\", 0, 0, 7\n"
        "\t\t\tP: \"GeometricTranslation\", \"Vector3D\", \"Vector\", \"\", 0, 0, 5\n"
        "\t\t\tP: \"GeometricScaling\", \"Vector3D\", \"Vector\", \"\", 2, 1, 1\n"));
    ASSERT_TRUE(LoadFbx(path));
    const std::vector<MatShape*> shapes = ShapesOf(Model());
    ASSERT_EQ(shapes.size(), 1u);
    const Shape* shape = shapes[0]->shape;
    // Corner (x, y, 0) scaled to (2x, y, 5), turned by 90 degrees about
    // z round (10, 0): (10 - y, 2x - 10, 5), then moved by (100, 0, 7).
    std::set<std::tuple<int, int, int>> got, want;
    for (int y : {0, 10})
        for (int x : {0, 10}) want.insert({110 - y, 2 * x - 10, 12});
    for (uint32_t v = 0; v < shape->GetVertexCount(); ++v) {
        const float* p = shape->GetPositions() + 3 * v;
        got.insert({int(std::lround(p[0])), int(std::lround(p[1])), int(std::lround(p[2]))});
    }
    EXPECT_EQ(got, want);
}

// Exporters hang the body and its skeleton under an armature node that
// turns and scales them: the body lies where the file's nodes put it, its
// joints stand where its bind matrices have them, and the skin at rest
// leaves it there (dropping the armature's transform, the skin moved the
// body by its inverse: a hundredfold body lying on its back).
TEST_F(FbxAvatar, ABodyUnderATurnedAndScaledArmatureLiesWhereTheFileSays)
{
    FbxBody body;
    body.armature = true;
    aiMatrix4x4 turn, grow;
    aiMatrix4x4::RotationX(float(M_PI / 2), turn);
    aiMatrix4x4::Scaling(aiVector3D(3.0f, 3.0f, 3.0f), grow);
    body.armatureTransform = grow * turn;
    const QString path = dir.filePath("armature.fbx");
    ASSERT_TRUE(body.Write(path, kFbxFormat));
    ASSERT_TRUE(LoadFbx(path));
    // Grid point (10 i, 10 j, 0) turned about x onto (10 i, 0, 10 j), three
    // times as large: millimetres at one per unit.
    std::set<std::tuple<int, int, int>> want, got;
    for (int j = 0; j < body.n; ++j)
        for (int i = 0; i < body.n; ++i) want.insert({30 * i, 0, 30 * j});
    const std::vector<MatShape*> shapes = ShapesOf(Model());
    ASSERT_EQ(shapes.size(), 1u);
    auto* skin = dynamic_cast<SkinController*>(shapes[0]->shape->controller);
    ASSERT_TRUE(skin);
    ASSERT_TRUE(skin->ready);
    for (uint32_t v = 0; v < skin->vertexCount; ++v) {
        const Vector3& p = skin->bindPositions[v];
        got.insert({int(std::lround(p.x)), int(std::lround(p.y)), int(std::lround(p.z))});
    }
    EXPECT_EQ(got, want);
    // The knee, 10 units up the hips in the file, stands 30 mm along z.
    Transformer3D* knee = FindNode(Model(), "knee");
    ASSERT_TRUE(knee);
    knee->ComputeWorldFromRoot();
    EXPECT_NEAR(knee->worldMatrix.m[12], 0.0f, 1e-3f);
    EXPECT_NEAR(knee->worldMatrix.m[13], 0.0f, 1e-3f);
    EXPECT_NEAR(knee->worldMatrix.m[14], 30.0f, 1e-3f);
    skin->ApplySkinning(true, 0.0f);
    for (uint32_t v = 0; v < skin->vertexCount; ++v) {
        EXPECT_NEAR(skin->positions[v].x, skin->bindPositions[v].x, 1e-3f) << v;
        EXPECT_NEAR(skin->positions[v].y, skin->bindPositions[v].y, 1e-3f) << v;
        EXPECT_NEAR(skin->positions[v].z, skin->bindPositions[v].z, 1e-3f) << v;
    }
}

// A body without clusters is bound rigidly to its node; its material is
// named after the node and takes the surface's colour (its texture, which
// needs GL, is checked in FbxAvatarTexture_gl_test.cpp).
TEST_F(FbxAvatar, AnUnskinnedBodyGetsARigidSkinAndItsNodesMaterial)
{
    FbxBody body;
    body.skinned = false;
    const QString path = dir.filePath("plain.fbx");
    ASSERT_TRUE(body.Write(path, kFbxFormat));
    ASSERT_TRUE(LoadFbx(path));
    const std::vector<MatShape*> shapes = ShapesOf(Model());
    ASSERT_EQ(shapes.size(), 1u);
    auto* skin = dynamic_cast<SkinController*>(shapes[0]->shape->controller);
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->jointCount, 1u);
    EXPECT_EQ(skin->jointNodes[0], shapes[0]->parent);
    ASSERT_EQ(shapes[0]->meshes.size(), 1u);
    Material* material = shapes[0]->meshes[0]->material;
    ASSERT_TRUE(material);
    EXPECT_EQ(material->name, "body");
    EXPECT_FLOAT_EQ(material->diffuse.r, 0.8f);
    EXPECT_FLOAT_EQ(material->backDiffuse.b, 0.1f);
    ASSERT_FALSE(shapes[0]->meshes[0]->texCoordSlots.empty());
    EXPECT_EQ(shapes[0]->meshes[0]->texCoordSlots.back(), 0u);
    // The welded shape keeps the corners' texture coordinates.
    EXPECT_TRUE(shapes[0]->shape->meshes[0]->HasTexCoordSets());
}

// Every corner of the loaded body keeps its own normal and texture
// coordinate: the grid's normals face +z, and each corner's coordinate is
// its position over the grid's side, for bodies of a few sizes.
TEST_F(FbxAvatar, EachCornerKeepsItsNormalAndTextureCoordinate)
{
    for (const int n : {2, 3, 6}) {
        SCOPED_TRACE(n);
        FbxBody body;
        body.n = n;
        body.skinned = false;
        const QString path = dir.filePath("corners.fbx");
        ASSERT_TRUE(body.Write(path, kFbxFormat));
        ASSERT_TRUE(LoadFbx(path));
        const std::vector<MatShape*> shapes = ShapesOf(Model());
        ASSERT_EQ(shapes.size(), 1u);
        const Shape* shape = shapes[0]->shape;
        ASSERT_EQ(shape->meshes.size(), 1u);
        const IndexedMesh* mesh = shape->meshes[0];
        ASSERT_EQ(mesh->cornerCount, uint32_t(6 * (n - 1) * (n - 1)));
        ASSERT_TRUE(mesh->positionSource >= 0 && mesh->normalSource >= 0 && !mesh->texCoordSources.empty());
        const float* positions = shape->sources[size_t(mesh->positionSource)]->data;
        const float* normals = shape->sources[size_t(mesh->normalSource)]->data;
        const float* uvs = shape->sources[size_t(mesh->texCoordSources[0])]->data;
        const float side = 10.0f * float(n - 1);
        for (uint32_t q = 0; q < mesh->cornerCount; ++q) {
            SCOPED_TRACE(q);
            const float* p = positions + 3 * size_t(mesh->positionIndices[q]);
            const float* d = normals + 3 * size_t(mesh->normalIndices[q]);
            const float* w = uvs + 2 * size_t(mesh->texCoordIndices[0][q]);
            EXPECT_NEAR(d[0], 0.0f, 1e-6f);
            EXPECT_NEAR(d[1], 0.0f, 1e-6f);
            EXPECT_NEAR(d[2], 1.0f, 1e-6f);
            EXPECT_NEAR(w[0], p[0] / side, 1e-5f);
            EXPECT_NEAR(w[1], p[1] / side, 1e-5f);
        }
    }
}

// Damaged, cut-short, empty, missing and foreign files: the collected
// message, the avatar and the store's lists as they were.
TEST_F(FbxAvatar, ARefusedFileShowsWhyAndLeavesTheAvatarInPlace)
{
    const QString good = dir.filePath("good.fbx");
    ASSERT_TRUE(FbxBody().Write(good, kFbxFormat));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(LoadModel(Write("current.obj", ObjGrid(3))));
    Transformer3D* current = Model();
    ASSERT_TRUE(current);

    struct Case {
        const char* what;
        std::string content; // written unless the file is missing
        bool missing;
        const char* message;
    };
    std::string damaged(bytes.constData(), size_t(bytes.size()));
    for (size_t i = 200; i < damaged.size(); i += 7) damaged[i] = char(0xFF);
    const Case cases[] = {
        {"cut short", std::string(bytes.constData(), size_t(bytes.size() / 2)), false, "Faild Loaded Fbx Scene"},
        {"damaged", damaged, false, "Faild Loaded Fbx Scene"},
        {"an OBJ named .fbx", ObjGrid(3), false, "Faild Loaded Fbx Scene"},
        {"empty", "", false, "Failed Fbx Importer Initialization"},
        {"missing", "", true, "Failed Fbx Importer Initialization"},
    };
    ResourceLibrary& r = Resources();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.missing ? dir.filePath("nothing.fbx") : Write("bad.fbx", c.content);
        const size_t shown = messages.Shown().size();
        const size_t sizes[] = {r.matShapes.size(), r.shapes.size(), r.materials.size(), r.textures.size(),
                                gLibrary.controllers.size()};
        EXPECT_FALSE(LoadFbx(path));
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text, c.message);
        EXPECT_EQ(messages.Shown().back().kind, 2);
        EXPECT_EQ(Model(), current);
        EXPECT_EQ(gLibrary.avatar.root->children.size(), 1u);
        const size_t after[] = {r.matShapes.size(), r.shapes.size(), r.materials.size(), r.textures.size(),
                                gLibrary.controllers.size()};
        EXPECT_TRUE(std::equal(std::begin(sizes), std::end(sizes), std::begin(after)));
    }
    // The FBX body path of the by-extension loader stays its failure branch.
    EXPECT_FALSE(LoadModel(good));
}

// A scene made in the layer: what the walk builds of cameras, unnamed and
// grouped nodes, and how a mesh's clusters become influences.
TEST_F(FbxAvatar, TheWalkBuildsNodesJointsAndInfluencesAsTheSceneHasThem)
{
    FBXLoader loader(dir.filePath("made.fbx"));
    auto* scene = new FbxScene;
    loader.scene = scene;
    auto add = [&](FbxNode* parent, const char* name, double y) { return AddNode(*scene, parent, name, y); };
    scene->root = add(nullptr, "RootNode", 0.0);
    FbxNode* group = add(scene->root, "", 5.0);
    FbxNode* hips = add(group, "hips", 10.0);
    hips->SetNodeAttribute(std::make_unique<FbxSkeleton>());
    FbxNode* knee = add(hips, "knee", 10.0);
    knee->SetNodeAttribute(std::make_unique<FbxSkeleton>());
    auto effector = std::make_unique<FbxSkeleton>();
    effector->skeletonType = FbxSkeleton::eEffector;
    FbxNode* end = add(knee, "end", 1.0);
    end->SetNodeAttribute(std::move(effector));
    FbxNode* body = add(scene->root, "body", 1.0);
    auto mesh = std::make_unique<FbxMesh>();
    mesh->controlPoints = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    mesh->polygonStarts = {0};
    mesh->polygonVertices = {0, 1, 2};
    mesh->skin = std::make_unique<FbxSkin>();
    auto cluster = [&](FbxNode* link, std::vector<int> indices, std::vector<double> weights) {
        auto c = std::make_unique<FbxCluster>();
        c->link = link;
        c->indices = std::move(indices);
        c->weights = std::move(weights);
        mesh->skin->clusters.push_back(std::move(c));
    };
    cluster(hips, {0, 1, 0}, {0.5, 0.3, 0.9}); // point 0 twice: the first counts
    cluster(group, {1}, {1.0});                // not a joint: no influence
    cluster(knee, {0}, {0.25});
    body->SetNodeAttribute(std::move(mesh));
    FbxNode* camera = add(scene->root, "camera", 0.0);
    camera->isCamera = true;
    add(camera, "first", 0.0);
    add(camera, "second", 0.0);

    loader.CreateWalker();
    loader.walker->scale = 2.0f;
    Transformer3D* root = loader.BuildScene();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "Fbx Root");
    std::vector<QString> names;
    for (Transformer* t : root->children) names.push_back(t->name);
    // The camera's place goes to its first child; the second is not built.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(names[0].startsWith("noName_"));
    EXPECT_EQ(names[1], "body");
    EXPECT_EQ(names[2], "first");
    // A group carries no transform: the limb node below it takes the
    // group's with its own, so that it stands where its bind matrix says;
    // an effector is a plain node.
    auto* groupNode = dynamic_cast<Transformer3D*>(root->children[0]);
    ASSERT_TRUE(groupNode);
    EXPECT_FLOAT_EQ(groupNode->localMatrix.m[13], 0.0f);
    ASSERT_EQ(groupNode->children.size(), 1u);
    auto* hipsJoint = dynamic_cast<Joint*>(groupNode->children[0]);
    ASSERT_TRUE(hipsJoint);
    EXPECT_FLOAT_EQ(hipsJoint->localMatrix.m[13], 30.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<Joint*>(hipsJoint->children[0])->localMatrix.m[13], 20.0f);
    ASSERT_EQ(hipsJoint->children.size(), 1u);
    ASSERT_EQ(hipsJoint->children[0]->children.size(), 1u);
    EXPECT_FALSE(dynamic_cast<Joint*>(hipsJoint->children[0]->children[0]));

    const std::vector<MatShape*> shapes = ShapesOf(root);
    ASSERT_EQ(shapes.size(), 1u);
    auto* skin = dynamic_cast<SkinController*>(shapes[0]->shape->controller);
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->jointCount, 2u);
    EXPECT_EQ(skin->jointNames, QStringList({"hips", "knee"}));
    ASSERT_EQ(skin->jointWeights.size(), 3u);
    auto influences = [&](uint32_t v) {
        std::vector<std::pair<uint32_t, float>> out;
        const SkinController::JointWeight& jw = skin->jointWeights[v];
        for (int32_t k = 0; k < jw.count; ++k) {
            const auto& in = skin->jointInfluences[jw.first + uint32_t(k)];
            out.emplace_back(in.joint, in.weight);
        }
        return out;
    };
    using Influences = std::vector<std::pair<uint32_t, float>>;
    // Each point's weights over their sum (the clusters' default mode).
    EXPECT_EQ(influences(0), (Influences{{0u, 2.0f / 3.0f}, {1u, 1.0f / 3.0f}}));
    EXPECT_EQ(influences(1), (Influences{{0u, 1.0f}}));
    EXPECT_TRUE(influences(2).empty());
    // The mesh node's own transform is baked in, at 2 mm per unit.
    EXPECT_FLOAT_EQ(skin->bindPositions[0].y, 2.0f);
    // The joints' bind pose: the inverse of their default pose.
    EXPECT_FLOAT_EQ(skin->inverseBindMatrices[1].m[13], -50.0f);
    root->DeleteChildrenRecursive();
    delete root;
}

// Exporters leave a painted body's weights summing to a little less or more
// than 1 (a real body's run from 0.92 to 1.0), and points no cluster holds:
// at rest every point stays where the file draws it.
TEST_F(FbxAvatar, EveryPointStaysPutAtRestWhateverItsWeightsSumTo)
{
    struct Row {
        double hips, knee;
    };
    // The last point is in no cluster (a painted body's unweighted eyes).
    const std::vector<Row> rows = {{0.92, 0.0}, {0.6, 0.3}, {0.7, 0.6}, {0.0, 0.45}, {0.5, 0.5}, {0.0, 0.0}};
    FBXLoader loader(dir.filePath("sums.fbx"));
    auto* scene = new FbxScene;
    loader.scene = scene;
    auto add = [&](FbxNode* parent, const char* name, double y) { return AddNode(*scene, parent, name, y); };
    scene->root = add(nullptr, "RootNode", 0.0);
    FbxNode* hips = add(scene->root, "hips", 90.0);
    hips->SetNodeAttribute(std::make_unique<FbxSkeleton>());
    FbxNode* knee = add(hips, "knee", -45.0);
    knee->SetNodeAttribute(std::make_unique<FbxSkeleton>());
    FbxNode* body = add(scene->root, "body", 0.0);
    auto mesh = std::make_unique<FbxMesh>();
    mesh->skin = std::make_unique<FbxSkin>();
    auto hipsCluster = std::make_unique<FbxCluster>();
    auto kneeCluster = std::make_unique<FbxCluster>();
    hipsCluster->link = hips;
    kneeCluster->link = knee;
    for (size_t i = 0; i < rows.size(); ++i) {
        mesh->controlPoints.push_back({10.0 * double(i), 100.0 - 20.0 * double(i), 5.0, 1.0});
        if (rows[i].hips > 0.0) {
            hipsCluster->indices.push_back(int(i));
            hipsCluster->weights.push_back(rows[i].hips);
        }
        if (rows[i].knee > 0.0) {
            kneeCluster->indices.push_back(int(i));
            kneeCluster->weights.push_back(rows[i].knee);
        }
    }
    for (int i = 0; i + 2 < int(rows.size()); ++i) {
        mesh->polygonStarts.push_back(int(mesh->polygonVertices.size()));
        mesh->polygonVertices.insert(mesh->polygonVertices.end(), {i, i + 1, i + 2});
    }
    mesh->skin->clusters.push_back(std::move(hipsCluster));
    mesh->skin->clusters.push_back(std::move(kneeCluster));
    body->SetNodeAttribute(std::move(mesh));

    loader.CreateWalker();
    loader.walker->scale = 1.0f;
    Transformer3D* root = loader.BuildScene();
    ASSERT_TRUE(root);
    const std::vector<MatShape*> shapes = ShapesOf(root);
    ASSERT_EQ(shapes.size(), 1u);
    auto* skin = dynamic_cast<SkinController*>(shapes[0]->shape->controller);
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->vertexCount, uint32_t(rows.size()));
    skin->ApplySkinning(true, 0.0f);
    for (uint32_t v = 0; v < skin->vertexCount; ++v) {
        const Vector3 at = skin->bindPositions[v];
        const Row& row = rows[size_t(std::lround(at.x / 10.0f))];
        SCOPED_TRACE(testing::Message() << "weights " << row.hips << " + " << row.knee);
        EXPECT_NEAR(skin->positions[v].x, at.x, 1e-3f);
        EXPECT_NEAR(skin->positions[v].y, at.y, 1e-3f);
        EXPECT_NEAR(skin->positions[v].z, at.z, 1e-3f);
    }
    root->DeleteChildrenRecursive();
    delete root;
}

// A coarse body made in Blender 3.4 (a skin-modified skeleton of the common
// motion-capture joint names, bone-heat weights summing to 0.92-1.013, two
// boxes for eyes in no vertex group, exported with the defaults: Y up,
// centimetres, leaf bones, the texture embedded): it stands upright at its
// height and, at rest, exactly as drawn.
TEST_F(FbxAvatar, ABlenderBodyStandsAsDrawnOnItsJoints)
{
    ASSERT_TRUE(LoadFbx(DataFile(QStringLiteral("blender-3.4-coarse-body.fbx")), 1.0f, true));
    const std::vector<MatShape*> shapes = ShapesOf(Model());
    ASSERT_EQ(shapes.size(), 1u);
    auto* skin = dynamic_cast<SkinController*>(shapes[0]->shape->controller);
    ASSERT_TRUE(skin);
    ASSERT_TRUE(skin->ready);
    // 22 bones and the 5 leaf bones the exporter adds at their tips.
    ASSERT_EQ(skin->jointCount, 27u);
    for (const char* name : {"Hips", "Spine2", "LeftUpLeg", "RightForeArm", "LeftToeBase_end"})
        EXPECT_TRUE(skin->jointNames.contains(QString::fromLatin1(name))) << name;
    // Blender wrote 256 vertices, two of them at one spot with one weight.
    EXPECT_EQ(skin->vertexCount, 255u);
    float low = 1e9f, high = -1e9f;
    for (uint32_t v = 0; v < skin->vertexCount; ++v) {
        low = std::min(low, skin->bindPositions[v].y);
        high = std::max(high, skin->bindPositions[v].y);
    }
    EXPECT_NEAR(low, 0.0f, 0.5f);
    EXPECT_NEAR(high, 1764.1f, 0.5f);
    skin->ApplySkinning(true, 0.0f);
    float worst = 0.0f;
    for (uint32_t v = 0; v < skin->vertexCount; ++v)
        worst = std::max(worst, (skin->positions[v] - skin->bindPositions[v]).Length());
    EXPECT_LT(worst, 0.05f);
}

// Two control points at one spot: bound to their joints differently they
// stay two (a lip over a lip); with nothing to tell them apart the corners
// assimp split are welded into one.
TEST_F(FbxAvatar, CoincidentControlPointsStayApartOnlyWhenTheirWeightsDiffer)
{
    for (const bool skinned : {true, false}) {
        SCOPED_TRACE(skinned);
        FbxBody body;
        body.skinned = skinned;
        const QString path = dir.filePath("lips.fbx");
        ASSERT_TRUE(body.Write(path, kFbxFormat));
        // Point 6 (first column, top row) moved onto point 3 below it.
        EditFile(path, [](QString& text) {
            const int at = text.indexOf("Vertices: *27 {");
            ASSERT_GE(at, 0);
            const int begin = text.indexOf("a: ", at) + 3, end = text.indexOf('\n', begin);
            QStringList values = text.mid(begin, end - begin).split(',');
            ASSERT_EQ(values.size(), 27);
            for (int c = 0; c < 3; ++c) values[18 + c] = values[9 + c];
            text.replace(begin, end - begin, values.join(','));
        });

        ASSERT_TRUE(LoadFbx(path));
        const std::vector<MatShape*> shapes = ShapesOf(Model());
        ASSERT_EQ(shapes.size(), 1u);
        auto* skin = dynamic_cast<SkinController*>(shapes[0]->shape->controller);
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->vertexCount, skinned ? 9u : 8u);
        if (!skinned) continue;
        std::vector<float> kneeWeights;
        for (uint32_t v = 0; v < skin->vertexCount; ++v) {
            if (skin->bindPositions[v].x != 0.0f || skin->bindPositions[v].y != 10.0f) continue;
            const SkinController::JointWeight& jw = skin->jointWeights[v];
            float knee = 0.0f;
            for (int32_t k = 0; k < jw.count; ++k)
                if (skin->jointInfluences[jw.first + uint32_t(k)].joint == 1)
                    knee += skin->jointInfluences[jw.first + uint32_t(k)].weight;
            kneeWeights.push_back(knee);
        }
        std::sort(kneeWeights.begin(), kneeWeights.end());
        EXPECT_EQ(kneeWeights, (std::vector<float>{0.5f, 1.0f}));
    }
}

// A Z-up file is turned to Y up before any node is read: the grid drawn in
// the file's xy plane stands in the program's xz plane, its top row in
// front.
TEST_F(FbxAvatar, AZUpFileIsTurnedToYUp)
{
    const QString path = dir.filePath("zup.fbx");
    ASSERT_TRUE(FbxBody().Write(path, kFbxFormat));
    EditFile(path, [](QString& text) {
        for (const auto& [from, to] : {std::pair{"\"UpAxis\", \"int\", \"Integer\", \"\", 1",
                                                 "\"UpAxis\", \"int\", \"Integer\", \"\", 2"},
                                       std::pair{"\"FrontAxis\", \"int\", \"Integer\", \"\", 2",
                                                 "\"FrontAxis\", \"int\", \"Integer\", \"\", 1"},
                                       std::pair{"\"FrontAxisSign\", \"int\", \"Integer\", \"\", 1",
                                                 "\"FrontAxisSign\", \"int\", \"Integer\", \"\", -1"}}) {
            ASSERT_TRUE(text.contains(from)) << from;
            text.replace(from, to);
        }
    });
    ASSERT_TRUE(LoadFbx(path));
    const std::vector<MatShape*> shapes = ShapesOf(Model());
    ASSERT_EQ(shapes.size(), 1u);
    const Shape* shape = shapes[0]->shape;
    float lowY = 1e9f, highY = -1e9f, lowZ = 1e9f, highZ = -1e9f;
    for (uint32_t v = 0; v < shape->GetVertexCount(); ++v) {
        const float* p = shape->GetPositions() + 3 * v;
        lowY = std::min(lowY, p[1]), highY = std::max(highY, p[1]);
        lowZ = std::min(lowZ, p[2]), highZ = std::max(highZ, p[2]);
    }
    EXPECT_FLOAT_EQ(lowY, 0.0f);
    EXPECT_FLOAT_EQ(highY, 0.0f);
    EXPECT_FLOAT_EQ(lowZ, -20.0f);
    EXPECT_FLOAT_EQ(highZ, 0.0f);
}

