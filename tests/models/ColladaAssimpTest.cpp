// Documents another program writes: a skinned mesh built here as an assimp
// scene and written by assimp's COLLADA exporter loads with a working skin.
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "models/ColladaTestSupport.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <map>
#include <memory>

using namespace Sartorine;
using namespace VstTest;

namespace {

// A 2 x 4 strip of quads up +y (units: metres), its lower half on bone
// "Lower", its upper half on "Upper", a child of Lower one metre up.
std::unique_ptr<aiScene> SkinnedStrip()
{
    // The arrays and nodes below are allocated with plain new because the aiScene destructor frees
    // them along with the scene.
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("Root");
    auto* armature = new aiNode("Armature");
    auto* lower = new aiNode("Lower");
    auto* upper = new aiNode("Upper");
    // The aiMatrix4x4 constructor takes its values row by row, so the eighth one is the y
    // translation: Upper stands 1 metre above Lower.
    upper->mTransformation = aiMatrix4x4(1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1);
    auto* body = new aiNode("Strip");
    body->mNumMeshes = 1;
    body->mMeshes = new unsigned[1]{0};
    // Sets the links both ways, the parent's child array and each child's parent pointer, since
    // assimp expects the two to agree.
    auto link = [](aiNode* parent, std::initializer_list<aiNode*> children) {
        parent->mNumChildren = unsigned(children.size());
        parent->mChildren = new aiNode*[children.size()];
        unsigned i = 0;
        for (aiNode* c : children) {
            c->mParent = parent;
            parent->mChildren[i++] = c;
        }
    };
    link(scene->mRootNode, {armature, body});
    link(armature, {lower});
    link(lower, {upper});

    auto* mesh = new aiMesh;
    mesh->mName = "StripMesh";
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    // Three columns by five rows at 0.5 spacing give 15 vertices over 1 by 2 metres, and 2 x 4
    // quads give 16 triangles.
    const unsigned columns = 3, rows = 5;
    mesh->mNumVertices = columns * rows;
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c) {
            mesh->mVertices[r * columns + c] = aiVector3D(float(c) * 0.5f, float(r) * 0.5f, 0);
            mesh->mNormals[r * columns + c] = aiVector3D(0, 0, 1);
        }
    mesh->mNumFaces = (columns - 1) * (rows - 1) * 2;
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    unsigned f = 0;
    for (unsigned r = 0; r + 1 < rows; ++r)
        for (unsigned c = 0; c + 1 < columns; ++c) {
            // The quad's corners are a, b on the lower row and d, e above them. The first quad has
            // a 0, b 1, d 3, e 4 and yields the triangles 0 1 4 and 0 4 3, both facing +z like the
            // normals.
            const unsigned a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
            for (const auto& tri : {std::array<unsigned, 3>{a, b, e}, std::array<unsigned, 3>{a, e, d}}) {
                aiFace& face = mesh->mFaces[f++];
                face.mNumIndices = 3;
                face.mIndices = new unsigned[3]{tri[0], tri[1], tri[2]};
            }
        }
    mesh->mNumBones = 2;
    mesh->mBones = new aiBone*[2];
    for (unsigned b = 0; b < 2; ++b) {
        auto* bone = new aiBone;
        bone->mName = b == 0 ? "Lower" : "Upper";
        // The offset matrix takes mesh space to bone space, so it is the inverse of the bone's
        // rest position: Lower gets 0 and Upper gets -1 in y.
        bone->mOffsetMatrix = aiMatrix4x4(1, 0, 0, 0, 0, 1, 0, -float(b), 0, 0, 1, 0, 0, 0, 0, 1);
        std::vector<aiVertexWeight> weights;
        // Each vertex goes to exactly one bone with weight 1. The row at y = 1 counts as upper, so
        // Lower gets 6 vertices and Upper 9.
        for (unsigned v = 0; v < mesh->mNumVertices; ++v)
            if ((mesh->mVertices[v].y >= 1.0f) == (b == 1)) weights.emplace_back(v, 1.0f);
        bone->mNumWeights = unsigned(weights.size());
        bone->mWeights = new aiVertexWeight[weights.size()];
        std::copy(weights.begin(), weights.end(), bone->mWeights);
        mesh->mBones[b] = bone;
    }
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1]{mesh};
    // The mesh's material index stays at its default of 0, so the scene needs this one material
    // for it to refer to.
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial};
    const aiString name("StripMaterial");
    scene->mMaterials[0]->AddProperty(&name, AI_MATKEY_NAME);
    return scene;
}

} // namespace

using ColladaAssimp = ColladaFixture;

TEST_F(ColladaAssimp, ASkinnedMeshFromAssimpsExporterSkinsToItsBones)
{
    const std::unique_ptr<aiScene> scene = SkinnedStrip();
    const QString path = dir.filePath("assimp.dae");
    Assimp::Exporter exporter;
    ASSERT_EQ(exporter.Export(scene.get(), "collada", path.toLocal8Bit().constData()), aiReturn_SUCCESS)
        << exporter.GetErrorString();

    Transformer3D* root = Keep(loader.Load(path, true, 1.0f, false));
    ASSERT_TRUE(root);
    std::vector<Transformer*> nodes;
    Transformer::CollectSubtree(root, nodes);
    SkinController* skin = nullptr;
    for (Transformer* t : nodes)
        if (auto* n = dynamic_cast<Transformer3D*>(t))
            for (Controller* c : n->controllers)
                if (auto* s = dynamic_cast<SkinController*>(c); s && s->jointCount == 2) skin = s;
    ASSERT_TRUE(skin);
    ASSERT_TRUE(skin->ready);
    ASSERT_EQ(skin->jointNodes.size(), 2u);
    Transformer3D* upper = FindNode(root, "Upper");
    ASSERT_TRUE(upper);
    // Either order of the two joints is accepted; what matters is that the skin is bound to the
    // node found in the tree.
    EXPECT_TRUE(skin->jointNodes[0] == upper || skin->jointNodes[1] == upper);

    // Upper moves 100 mm along z: only the upper half follows.
    upper->SetLocalMatrix(upper->localMatrix.Multiply(Matrix4::Translation({0, 0, 100})));
    skin->ApplySkinning(true, 0.0f);
    size_t moved = 0, still = 0;
    for (uint32_t v = 0; v < skin->vertexCount; ++v) {
        // The lowest upper row lies at 1 metre, 1000 mm after loading. The limit is slightly below
        // that, so rounding cannot count the row as lower.
        const bool high = skin->bindPositions[v].y >= 999.0f;
        EXPECT_NEAR(skin->positions[v].z - skin->bindPositions[v].z, high ? 100.0f : 0.0f, 1e-2f) << "vertex " << v;
        ++(high ? moved : still);
    }
    // Without these two checks the loop would also pass on a skin with no vertices, or with
    // vertices in one half alone.
    EXPECT_GT(moved, 0u);
    EXPECT_GT(still, 0u);
}
