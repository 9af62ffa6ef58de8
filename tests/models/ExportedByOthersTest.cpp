// Files written by another program's OBJ and STL exporters from a mesh built
// here: an independently written file must load with the mesh's counts.
#include "models/ObjLoader.h"
#include "models/StlLoader.h"

#include "support/TestSeams.h"

#include <QFile>

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <memory>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// Builds a small bumpy grid in memory, has assimp write it to disk as OBJ or STL, and reads the
// result back through the project's own loaders. Both tests start from the same scene, so the
// expected counts all follow from kSide: 16 vertices, 18 triangles and 54 triangle corners. Each
// export must succeed before its loader runs, since the loader reads the file just written. The
// STL test then writes the scene once more in binary form and expects a refusal.
constexpr unsigned kSide = 4; // vertices per side of the grid

// A kSide x kSide grid of vertices, two triangles per cell, one material.
std::unique_ptr<aiScene> GridScene()
{
    auto scene = std::make_unique<aiScene>();
    // The scene's destructor deletes the nodes, materials, meshes and their arrays, so each of
    // them has to come from new or new[].
    scene->mRootNode = new aiNode("root");
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    aiString name("cloth");
    scene->mMaterials[0]->AddProperty(&name, AI_MATKEY_NAME);
    aiColor3D red(1, 0, 0);
    scene->mMaterials[0]->AddProperty(&red, 1, AI_MATKEY_COLOR_DIFFUSE);

    auto* mesh = new aiMesh;
    mesh->mMaterialIndex = 0;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = kSide * kSide;
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
    mesh->mNumUVComponents[0] = 2;
    for (unsigned j = 0; j < kSide; ++j)
        for (unsigned i = 0; i < kSide; ++i) {
            const unsigned v = j * kSide + i;
            // Height grows with i * j, from 0 along two edges to 4.5 at the far corner, and no two
            // vertices share a position.
            mesh->mVertices[v] = aiVector3D(10.0f * i, 10.0f * j, 0.5f * i * j);
            mesh->mNormals[v] = aiVector3D(0, 0, 1);
            // The divisor 3 is kSide - 1 and spreads the coordinates over 0 to 1; it has to change
            // along with kSide.
            mesh->mTextureCoords[0][v] = aiVector3D(i / 3.0f, j / 3.0f, 0);
        }
    mesh->mNumFaces = 2 * (kSide - 1) * (kSide - 1);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    unsigned f = 0;
    for (unsigned j = 0; j + 1 < kSide; ++j)
        for (unsigned i = 0; i + 1 < kSide; ++i) {
            // For the first cell a, b, c, d are 0, 1, 4, 5, giving triangles 0 1 5 and 0 5 4. Both
            // run counterclockwise seen from +z, in agreement with the normals.
            const unsigned a = j * kSide + i, b = a + 1, c = a + kSide, d = c + 1;
            for (const auto& t :
                 {std::array<unsigned, 3>{a, b, d}, std::array<unsigned, 3>{a, d, c}}) {
                aiFace& face = mesh->mFaces[f++];
                face.mNumIndices = 3;
                face.mIndices = new unsigned[3]{t[0], t[1], t[2]};
            }
        }
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { mesh };
    scene->mRootNode->mNumMeshes = 1;
    // The node keeps its default identity transform, so the mesh's positions are also its
    // positions in the scene.
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    return scene;
}

} // namespace

TEST(ExportedByOthers, ObjAndMtlLoad)
{
    const QString path = VstTest::MakeScratchFolder() + "/grid.obj";
    const auto scene = GridScene();
    Assimp::Exporter exporter;
    // This format id also writes the material file beside the OBJ, which the mtlLoader checks
    // below depend on.
    ASSERT_EQ(exporter.Export(scene.get(), "obj", QFile::encodeName(path).toStdString()),
              AI_SUCCESS)
        << exporter.GetErrorString();

    VstTest::ScriptedMessages messages;
    ObjLoader obj(path, 1, true, false, 0, 1, 2, false, false, false, false);
    ASSERT_TRUE(obj.success);
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(obj.vertices.size(), size_t(kSide * kSide));
    EXPECT_FALSE(obj.texCoords.empty());
    // Only presence is checked, because all sixteen normals are equal and a writer may store
    // fewer.
    EXPECT_FALSE(obj.normals.empty());
    ASSERT_EQ(obj.groups.size(), 1u);
    const ObjMesh& m = obj.groups[0];
    EXPECT_EQ(m.faces.size(), size_t(2 * (kSide - 1) * (kSide - 1)));
    EXPECT_EQ(m.texCoordIndices.size(), m.indices.size());
    EXPECT_EQ(m.normalIndices.size(), m.indices.size());
    ASSERT_TRUE(obj.mtlLoader.loaded);
    // A negative index would turn into a huge one in the size_t cast below.
    ASSERT_GE(m.materialIndex, 0);
    const MtlMaterial& material = obj.mtlLoader.materials[size_t(m.materialIndex)];
    EXPECT_EQ(material.name, "cloth");
    EXPECT_FLOAT_EQ(material.material.diffuse.r, 1.0f);
    // The corners name the positions the grid gave them.
    float top = 0;
    for (int i : m.indices) top = std::max(top, obj.vertices[size_t(i)].z);
    // Only vertex 15 is 4.5 high, so a corner has to refer to it.
    EXPECT_FLOAT_EQ(top, 0.5f * (kSide - 1) * (kSide - 1));
}

TEST(ExportedByOthers, AsciiStlLoads)
{
    const QString path = VstTest::MakeScratchFolder() + "/grid.stl";
    const auto scene = GridScene();
    Assimp::Exporter exporter;
    ASSERT_EQ(exporter.Export(scene.get(), "stl", QFile::encodeName(path).toStdString()),
              AI_SUCCESS)
        << exporter.GetErrorString();

    VstTest::ScriptedMessages messages;
    const StlLoader stl(path, 1, false, 0, 1, 2, false, false, false);
    ASSERT_TRUE(stl.success);
    EXPECT_TRUE(messages.Shown().empty());
    // STL repeats three full positions per triangle, 54 here; getting 16 shows that equal
    // positions were merged.
    EXPECT_EQ(stl.mesh.positions.size(), size_t(kSide * kSide));
    EXPECT_EQ(stl.mesh.groups[0].polygonSizes.size(), size_t(2 * (kSide - 1) * (kSide - 1)));
    EXPECT_EQ(stl.mesh.groups[0].corners.size(), size_t(6 * (kSide - 1) * (kSide - 1)));

    // The binary form of the same exporter is refused.
    const QString binary = VstTest::MakeScratchFolder() + "/grid.stl";
    ASSERT_EQ(exporter.Export(scene.get(), "stlb", QFile::encodeName(binary).toStdString()),
              AI_SUCCESS);
    const StlLoader refused(binary, 1, false, 0, 1, 2, false, false, false);
    EXPECT_FALSE(refused.success);
    EXPECT_TRUE(refused.refused);
}
