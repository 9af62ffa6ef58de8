#include "pattern/pieces/FabricShape2D.h"

#include "graphics/MatShape.h"
#include "pattern/pieces/Fabric.h"

namespace Sartorine {

FabricShape2D::FabricShape2D() = default;

FabricShape2D::~FabricShape2D() { SetFabric(nullptr); }

Material* FabricShape2D::GetMaterial(int face)
{
    Fabric* f = GetFabric();
    return f ? f->GetMaterial(face) : nullptr;
}

MatMesh* FabricShape2D::GetMatShape(int index)
{
    const auto& map = ElementIdMap();
    auto it = map.find(static_cast<unsigned>(renderShapeId));
    if (renderShapeId == 0 || it == map.end()) return nullptr;
    auto* shape = dynamic_cast<MatShape*>(it->second);
    return shape ? shape->GetMatShape(index) : nullptr;
}

Fabric* FabricShape2D::GetFabric() { return fabric; }

uint32_t FabricShape2D::GetVertexCount() const
{
    return HasTriangles() ? Mesh3D::GetVertexCount() : HeldVertexCount();
}

const int32_t* FabricShape2D::GetTriangleIndices() const
{
    return HasTriangles() ? Mesh3D::GetTriangleIndices() : reinterpret_cast<const int32_t*>(triangles.data());
}

uint32_t FabricShape2D::GetTriangleCount() const
{
    return HasTriangles() ? Mesh3D::GetTriangleCount() : HeldTriangleCount();
}

void FabricShape2D::SetFabric(Fabric* newFabric)
{
    if (newFabric) ++newFabric->referenceCount;
    if (fabric) fabric->MinusRefer();
    fabric = newFabric;
}

} // namespace Sartorine
