// An FBX body written through assimp's ASCII FBX exporter, for the tests
// and the benchmark of the FBX reader (link assimp).
#pragma once

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace VstTest {

// assimp 5.2 cannot read the binary files its own exporter writes ("block
// offset is out of range"): the bodies are written as ASCII FBX 7.5.
constexpr const char* kFbxFormat = "fbxa";

// A grid of n x n points, 10 file units apart in the xy plane, as n-1 x n-1
// quads; the lower rows weighted to "hips", the upper to "knee" (10 units
// up), "tip" above the knee. The mesh's vertices are shared by the quads,
// so each becomes one control point of the file.
struct FbxBody {
    int n = 3;
    bool skinned = true;
    std::string texture;          // diffuse texture file name, when set
    std::string embedded;         // the texture's encoded picture carried in the file, when set
    std::string glowTexture;      // an emissive texture file name, when set; with embedded set,
    std::string glowEmbedded;     // it carries this picture too (the file's second)
    aiColor3D diffuse{0.8f, 0.2f, 0.1f};
    // When set, the body and its skeleton hang under a node "Armature" that
    // carries this transform, as some exporters write them.
    bool armature = false;
    aiMatrix4x4 armatureTransform;

    static float HipsWeight(int j, int n) { return 1.0f - float(j) / float(n - 1); }

    bool Write(const QString& path, const char* format) const
    {
        auto scene = std::make_unique<aiScene>();
        scene->mRootNode = new aiNode("root");
        scene->mNumMaterials = 1;
        scene->mMaterials = new aiMaterial*[1];
        auto* material = new aiMaterial;
        aiString name("skin");
        material->AddProperty(&name, AI_MATKEY_NAME);
        material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
        if (!texture.empty()) {
            aiString file(embedded.empty() ? texture : std::string("*0"));
            material->AddProperty(&file, AI_MATKEY_TEXTURE_DIFFUSE(0));
        }
        const bool glowCarried = !embedded.empty() && !glowEmbedded.empty();
        if (!glowTexture.empty()) {
            aiString file(glowCarried ? std::string("*1") : glowTexture);
            material->AddProperty(&file, AI_MATKEY_TEXTURE_EMISSIVE(0));
        }
        scene->mMaterials[0] = material;
        auto picture = [](const std::string& bytes, const std::string& name) {
            auto* out = new aiTexture;
            out->mWidth = unsigned(bytes.size());
            out->mHeight = 0;
            std::strcpy(out->achFormatHint, "png");
            auto* data = new unsigned char[bytes.size()];
            std::memcpy(data, bytes.data(), bytes.size());
            out->pcData = reinterpret_cast<aiTexel*>(data);
            out->mFilename = name;
            return out;
        };
        if (!embedded.empty()) {
            scene->mNumTextures = glowCarried ? 2 : 1;
            scene->mTextures = new aiTexture*[scene->mNumTextures];
            scene->mTextures[0] = picture(embedded, texture);
            if (glowCarried) scene->mTextures[1] = picture(glowEmbedded, glowTexture);
        }

        auto* mesh = new aiMesh;
        mesh->mName = "bodymesh";
        mesh->mPrimitiveTypes = aiPrimitiveType_POLYGON;
        mesh->mNumVertices = unsigned(n * n);
        mesh->mVertices = new aiVector3D[mesh->mNumVertices];
        mesh->mNormals = new aiVector3D[mesh->mNumVertices];
        mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
        mesh->mNumUVComponents[0] = 2;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const unsigned v = unsigned(j * n + i);
                mesh->mVertices[v] = aiVector3D(float(i * 10), float(j * 10), 0.0f);
                mesh->mNormals[v] = aiVector3D(0.0f, 0.0f, 1.0f);
                mesh->mTextureCoords[0][v] = aiVector3D(float(i) / float(n - 1), float(j) / float(n - 1), 0.0f);
            }
        mesh->mNumFaces = unsigned((n - 1) * (n - 1));
        mesh->mFaces = new aiFace[mesh->mNumFaces];
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                aiFace& f = mesh->mFaces[j * (n - 1) + i];
                f.mNumIndices = 4;
                f.mIndices = new unsigned[4];
                const unsigned a = unsigned(j * n + i);
                const unsigned quad[4] = {a, a + 1, a + 1 + unsigned(n), a + unsigned(n)};
                std::memcpy(f.mIndices, quad, sizeof quad);
            }
        aiNode* body = new aiNode("body");
        body->mNumMeshes = 1;
        body->mMeshes = new unsigned[1]{0};
        aiNode* hips = new aiNode("hips");
        aiNode* knee = new aiNode("knee");
        aiNode* tip = new aiNode("tip");
        knee->mTransformation.b4 = 10.0f;
        tip->mTransformation.b4 = 5.0f;
        knee->addChildren(1, &tip);
        hips->addChildren(1, &knee);
        aiNode* top[2] = {body, hips};
        if (armature) {
            auto* holder = new aiNode("Armature");
            holder->mTransformation = armatureTransform;
            holder->addChildren(2, top);
            scene->mRootNode->addChildren(1, &holder);
        } else {
            scene->mRootNode->addChildren(2, top);
        }
        if (skinned) {
            mesh->mNumBones = 2;
            mesh->mBones = new aiBone*[2];
            for (int b = 0; b < 2; ++b) {
                auto* bone = new aiBone;
                bone->mName = b == 0 ? "hips" : "knee";
                if (b == 1) bone->mOffsetMatrix.b4 = -10.0f;
                std::vector<aiVertexWeight> weights;
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i) {
                        const float w = b == 0 ? HipsWeight(j, n) : 1.0f - HipsWeight(j, n);
                        if (w > 0.0f) weights.emplace_back(unsigned(j * n + i), w);
                    }
                bone->mNumWeights = unsigned(weights.size());
                bone->mWeights = new aiVertexWeight[weights.size()];
                std::copy(weights.begin(), weights.end(), bone->mWeights);
                mesh->mBones[b] = bone;
            }
        }
        scene->mNumMeshes = 1;
        scene->mMeshes = new aiMesh*[1]{mesh};
        Assimp::Exporter exporter;
        return exporter.Export(scene.get(), format, path.toLocal8Bit().toStdString()) == AI_SUCCESS;
    }
};

// Adds property lines ("P: ..." as the ASCII form writes them) to the
// Properties70 block of the model of that name in an ASCII FBX file.
inline bool AddModelProperties(const QString& path, const std::string& model,
                               const std::string& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    std::string text = file.readAll().toStdString();
    file.close();
    const size_t at = text.find("\"Model::" + model + "\"");
    if (at == std::string::npos) return false;
    const std::string block = "Properties70:  {\n";
    const size_t open = text.find(block, at);
    if (open == std::string::npos) return false;
    text.insert(open + block.size(), lines);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

} // namespace VstTest
