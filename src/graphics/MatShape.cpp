#include "graphics/MatShape.h"

#include "core/Failure.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "document/Library.h"

namespace Sartorine {

MatMesh::MatMesh(MatShape* o, IndexedMesh* m, Material* mat)
{
    InitDefaults();
    owner = o;
    mesh = m;
    SetMaterial(mat);
}

MatMesh::~MatMesh()
{
    if (material) material->MinusRefer();
}

Material* MatMesh::GetMaterial(int) { return material; }

void MatMesh::InitDefaults()
{
    kind = KindMatMesh;
    name = QStringLiteral("Mesh");
}

void MatMesh::SetMaterial(Material* newMaterial)
{
    if (material) material->MinusRefer();
    if (!newMaterial) {
        newMaterial = new Material;
        gLibrary.materials.push_back(newMaterial);
    }
    material = newMaterial;
    ++material->referenceCount;
}

void MatMesh::AddTextureSlot(Texture* texture, int slot)
{
    if (!material || texCoordSlots.size() == material->textures.size()) return;
    for (Texture* t : material->textures) {
        if (t == texture) {
            texCoordSlots.push_back(static_cast<unsigned>(slot));
            return;
        }
    }
    stAssert(false, "MatShape.cpp", 228);
}

void MatMesh::RemoveTextureSlot(int textureType, Texture* texture)
{
    if (!material) return;
    if (texCoordSlots.size() != material->textures.size()) stAssert(false, "MatShape.cpp", 257);
    for (size_t i = 0; i < material->textures.size() && i < texCoordSlots.size(); ++i) {
        Texture* t = material->textures[i];
        if (t == texture && t->type == textureType) {
            texCoordSlots.erase(texCoordSlots.begin() + static_cast<long>(i));
            return;
        }
    }
}

MatShape::MatShape(Shape* s) : shape(s)
{
    kind = KindMatShape;
    name = QStringLiteral("Shape");
    if (shape) ++shape->referenceCount;
}

MatShape::~MatShape()
{
    meshes.Clear(false);
    if (shape) shape->MinusRefer();
}

MatMesh* MatShape::GetMatShape(int index)
{
    if (meshes.empty()) {
        ST_ASSERT(false);
        return nullptr;
    }
    if (index < 0 || static_cast<size_t>(index) >= meshes.size()) return nullptr;
    return meshes[static_cast<size_t>(index)];
}

} // namespace Sartorine
