// The FBX target's scene: the input's bytes decide an assimp scene (nodes
// and their transforms, meshes of points, lines and polygons with shared
// and repeated positions, normals, colours and texture coordinates, bones
// with weights, materials with textures), which assimp's ASCII exporter
// writes as an FBX file. assimp's own parser leaks on malformed files (its
// partly built scopes and objects are never freed when it throws), so
// files it writes itself are what reaches it; everything after its parser,
// the welding back to control points included, sees what the bytes chose.
#pragma once

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace VstFuzz {

class ByteSource {
public:
    ByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // 0 .. n-1
    unsigned Below(unsigned n) { return n ? unsigned(Byte()) % n : 0; }
    // A coordinate on a coarse grid, so that positions repeat.
    float Coordinate() { return float(int(Byte()) - 128) * 2.5f; }
    // Mostly ordinary weights, sometimes zero, negative or large.
    float Weight()
    {
        const uint8_t b = Byte();
        if (b == 255) return 1e30f;
        if (b == 254) return -0.5f;
        return float(b) / 128.0f;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

inline bool WriteFuzzScene(const uint8_t* data, size_t size, const std::string& path)
{
    ByteSource in(data, size);
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("root");

    const unsigned materials = 1 + in.Below(2);
    scene->mNumMaterials = materials;
    scene->mMaterials = new aiMaterial*[materials];
    for (unsigned m = 0; m < materials; ++m) {
        auto* material = new aiMaterial;
        aiString name("material" + std::to_string(m));
        material->AddProperty(&name, AI_MATKEY_NAME);
        aiColor3D colour(float(in.Byte()) / 255.0f, float(in.Byte()) / 255.0f, float(in.Byte()) / 255.0f);
        material->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
        if (in.Below(2)) {
            aiString file(in.Below(2) ? "C:/far/away/skin.png" : "missing.png");
            material->AddProperty(&file, AI_MATKEY_TEXTURE_DIFFUSE(0));
        }
        scene->mMaterials[m] = material;
    }

    // Joints in a chain or fanned out under the root, each moved a little.
    const unsigned joints = in.Below(5);
    std::vector<aiNode*> jointNodes;
    for (unsigned j = 0; j < joints; ++j) {
        auto* node = new aiNode("joint" + std::to_string(j));
        node->mTransformation.a4 = in.Coordinate();
        node->mTransformation.b4 = in.Coordinate();
        node->mTransformation.c4 = in.Coordinate();
        aiNode* parent = j > 0 && in.Below(2) ? jointNodes[j - 1] : scene->mRootNode;
        parent->addChildren(1, &node);
        jointNodes.push_back(node);
    }

    const unsigned meshes = 1 + in.Below(3);
    scene->mNumMeshes = meshes;
    scene->mMeshes = new aiMesh*[meshes];
    for (unsigned k = 0; k < meshes; ++k) {
        auto* mesh = new aiMesh;
        scene->mMeshes[k] = mesh;
        mesh->mName = "mesh" + std::to_string(k);
        mesh->mMaterialIndex = in.Below(materials);
        const unsigned n = 1 + in.Below(48);
        mesh->mNumVertices = n;
        mesh->mVertices = new aiVector3D[n];
        const bool normals = in.Below(2), uvs = in.Below(2), colours = in.Below(4) == 0;
        if (normals) mesh->mNormals = new aiVector3D[n];
        if (uvs) {
            mesh->mTextureCoords[0] = new aiVector3D[n];
            mesh->mNumUVComponents[0] = 2;
        }
        if (colours) mesh->mColors[0] = new aiColor4D[n];
        for (unsigned v = 0; v < n; ++v) {
            // Every fourth vertex repeats an earlier position.
            if (v > 0 && in.Below(4) == 0)
                mesh->mVertices[v] = mesh->mVertices[in.Below(v)];
            else
                mesh->mVertices[v] = aiVector3D(in.Coordinate(), in.Coordinate(), in.Coordinate());
            if (normals) mesh->mNormals[v] = aiVector3D(0.0f, float(in.Below(3)) - 1.0f, 1.0f);
            if (uvs) mesh->mTextureCoords[0][v] = aiVector3D(float(in.Byte()) / 255.0f, float(in.Byte()) / 255.0f, 0.0f);
            if (colours) mesh->mColors[0][v] = aiColor4D(1.0f, float(in.Byte()) / 255.0f, 0.0f, 1.0f);
        }
        const unsigned faces = 1 + in.Below(40);
        mesh->mNumFaces = faces;
        mesh->mFaces = new aiFace[faces];
        for (unsigned f = 0; f < faces; ++f) {
            const unsigned corners = 1 + in.Below(6);
            mesh->mFaces[f].mNumIndices = corners;
            mesh->mFaces[f].mIndices = new unsigned[corners];
            for (unsigned c = 0; c < corners; ++c) mesh->mFaces[f].mIndices[c] = in.Below(n);
            mesh->mPrimitiveTypes |= corners == 1   ? aiPrimitiveType_POINT
                                     : corners == 2 ? aiPrimitiveType_LINE
                                     : corners == 3 ? aiPrimitiveType_TRIANGLE
                                                    : aiPrimitiveType_POLYGON;
        }
        // Each joint at most once per mesh: the exporter takes no repeats.
        const unsigned bones = joints ? in.Below(joints + 1) : 0;
        if (bones) {
            mesh->mNumBones = bones;
            mesh->mBones = new aiBone*[bones];
            const unsigned first = in.Below(joints);
            for (unsigned b = 0; b < bones; ++b) {
                auto* bone = new aiBone;
                bone->mName = jointNodes[(first + b) % joints]->mName;
                const unsigned w = 1 + in.Below(n + 1);
                bone->mNumWeights = w;
                bone->mWeights = new aiVertexWeight[w];
                for (unsigned i = 0; i < w; ++i) bone->mWeights[i] = aiVertexWeight(in.Below(n), in.Weight());
                mesh->mBones[b] = bone;
            }
        }
    }
    // One or two mesh nodes, under the root or a joint, each with meshes of
    // its own: the exporter takes no mesh on two nodes.
    const unsigned holders = std::min(meshes, 1 + in.Below(2));
    for (unsigned h = 0; h < holders; ++h) {
        auto* node = new aiNode("body" + std::to_string(h));
        node->mTransformation.a4 = in.Coordinate();
        std::vector<unsigned> own;
        for (unsigned m = h; m < meshes; m += holders) own.push_back(m);
        node->mNumMeshes = unsigned(own.size());
        node->mMeshes = new unsigned[own.size()];
        std::copy(own.begin(), own.end(), node->mMeshes);
        aiNode* parent = !jointNodes.empty() && in.Below(3) == 0 ? jointNodes[in.Below(joints)] : scene->mRootNode;
        parent->addChildren(1, &node);
    }
    Assimp::Exporter exporter;
    return exporter.Export(scene.get(), "fbxa", path) == AI_SUCCESS;
}

} // namespace VstFuzz
