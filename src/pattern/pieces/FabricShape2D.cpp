/*
 * Ties a 2D shape to its fabric and answers material and mesh queries for it. Init stores the
 * flags that decide ownership, SetFabric fills the pointer according to them, and ReleaseFabric,
 * run by the destructor, lets go by the same flags, so they must not change while a fabric is
 * held. The render shape is looked up by id on each call.
 */
#include "pattern/pieces/FabricShape2D.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"

namespace Sartorine {

namespace {

Fabric* FirstLibraryFabric()
{
    return gLibrary.fabricLibrary.empty() ? nullptr : gLibrary.fabricLibrary[0];
}

} // namespace

FabricShape2D::FabricShape2D()
{
    if (Fabric* first = FirstLibraryFabric()) SetFabric(first);
}

FabricShape2D::FabricShape2D(int first, int privatePrint, int privateButton)
{
    Init(first, privatePrint, privateButton);
}

FabricShape2D::~FabricShape2D() { ReleaseFabric(); }

void FabricShape2D::Init(int first, int privatePrint, int privateButton)
{
    textureOffset = Vector2();
    grainAngle = 0.0f;
    scaleU = scaleV = 1.0f;
    // Stored before SetFabric, which reads them to choose between owning and counting. The print
    // flag wins if both are set.
    firstFlag = uint8_t(first);
    privatePrintFlag = uint8_t(privatePrint);
    privateButtonFlag = uint8_t(privateButton);
    if (privatePrintFlag) {
        SetFabric(new Fabric(QStringLiteral("PT_FABRIC"), false, false, true));
    } else if (privateButtonFlag) {
        SetFabric(new Fabric(QStringLiteral("BTN_FABRIC")));
    } else if (Fabric* shared = FirstLibraryFabric()) {
        SetFabric(shared);
    }
}

void FabricShape2D::ReleaseFabric()
{
    // A shape made while the fabric list was empty never had one.
    if (fabric) {
        if (HasPrivateFabric())
            delete fabric;
        else
            fabric->MinusRefer();
    }
    // Cleared so that a second release, such as the destructor's after an explicit one, does
    // nothing.
    fabric = nullptr;
    renderShapeId = 0;
}

int FabricShape2D::GetFabricIndex()
{
    if (!fabric) {
        ST_ASSERT(false);
        return -1;
    }
    // A garment file counts its fabrics by their place in the fabric section
    // written just before its patterns, which holds only those in use.
    if (gLibrary.fabricsToSave.Contains(fabric)) return gLibrary.fabricsToSave.IndexOf(fabric);
    return gLibrary.fabricLibrary.IndexOf(fabric);
}

void FabricShape2D::SetFaceTextureSize(int face, const Vector2& size)
{
    if (fabric) fabric->SetFaceTextureSize(face, size);
}

Material* FabricShape2D::GetMaterial(int face)
{
    // Goes through the virtual GetFabric, so a derived shape can answer with another fabric.
    Fabric* f = GetFabric();
    return f ? f->GetMaterial(face) : nullptr;
}

MatShape* FabricShape2D::GetRenderShape()
{
    return dynamic_cast<MatShape*>(FindElementById(static_cast<unsigned>(renderShapeId)));
}

MatMesh* FabricShape2D::GetMatShape(int index)
{
    MatShape* shape = GetRenderShape();
    return shape ? shape->GetMatShape(index) : nullptr;
}

MatMesh* FabricShape2D::GetRenderMesh(int index)
{
    MatShape* shape = GetRenderShape();
    if (!shape || shape->meshes.empty()) return nullptr;
    if (shape->meshes.size() == 1 && index != 0) return nullptr;
    // With three meshes, 0 to 2 pass; -1 and 3 give null.
    if (index < 0 || size_t(index) >= shape->meshes.size()) return nullptr;
    return shape->meshes[size_t(index)];
}

Fabric* FabricShape2D::GetFabric() { return fabric; }

uint32_t FabricShape2D::GetVertexCount() const
{
    // The qualified name avoids calling this override again without end. The three getters share
    // one test, so counts and indices describe the same mesh.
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
    if (!newFabric) {
        ST_ASSERT(false);
        return;
    }
    // No count is taken here, because ReleaseFabric deletes a private fabric instead of dropping a
    // reference.
    if (HasPrivateFabric()) {
        fabric = newFabric;
        return;
    }
    // Taken before the old one is dropped, so setting the same fabric again
    // never lets its count touch 0.
    ++newFabric->referenceCount;
    if (fabric) fabric->MinusRefer();
    fabric = newFabric;
    // A piece of a built simulation takes the new fabric's values at once.
    GarmentLink* current = CurrentGarment();
    // During this class's own constructor the cast gives null, even for a Pattern being built, so
    // nothing is pushed then.
    if (current && current->HasSimulationData())
        if (auto* pattern = dynamic_cast<Pattern*>(this)) pattern->ApplyFabricPropertiesToSolver(nullptr);
}

} // namespace Sartorine
