// MatShape: the render shape through which a 3D Shape is drawn (element kind
// 22), with one render mesh per indexed mesh. MatMesh: one render mesh and its
// material, owned by its render shape; PatternMatMesh and PrintOverlayMatMesh
// are the meshes of pattern faces and of prints. The render shape holds a
// reference on its shape, each mesh one on its material. GUI thread only.
#pragma once

#include "core/SceneObject.h"
#include "core/SuperVector.h"

#include <vector>

namespace Sartorine {

class IndexedMesh;
class Material;
class MatShape;
class Shape;
class Texture;

class MatMesh : public Element {
public:
    // A null material makes a default one in the document store's list.
    MatMesh(MatShape* owner, IndexedMesh* mesh, Material* material);
    ~MatMesh() override;

    Material* GetMaterial(int face = 0) override;

    void InitDefaults();
    void SetMaterial(Material* newMaterial);
    void AddTextureSlot(Texture* texture, int slot);
    void RemoveTextureSlot(int textureType, Texture* texture);

    MatShape* owner = nullptr;
    IndexedMesh* mesh = nullptr;
    std::vector<unsigned> texCoordSlots;
    Material* material = nullptr;
};

class PatternMatMesh : public MatMesh {
public:
    using MatMesh::MatMesh;
};

class PrintOverlayMatMesh : public MatMesh {
public:
    using MatMesh::MatMesh;
};

class MatShape : public SceneObject {
public:
    explicit MatShape(Shape* shape = nullptr);
    ~MatShape() override;

    // The render mesh of the index; null past the end.
    MatMesh* GetMatShape(int index = 0) override;

    Shape* shape = nullptr;
    SuperVector<MatMesh*> meshes{true};
    unsigned polygonMode = 6914;
    bool textured = true;
    float overlayRank = 0.0f;
};

} // namespace Sartorine
