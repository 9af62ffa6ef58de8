// FabricShape2D: a 2D shape cut from a fabric (patterns, inner shapes, prints,
// button styles). Holds one reference on its fabric and finds its render
// shape through the id map; owns its 2D mesh and its 3D mesh part (filled
// only for shapes made from a model). GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "meshing/Mesh2D.h"
#include "pattern/curves/Mesh3D.h"
#include "pattern/shapes/Shape2D.h"

namespace Sartorine {

class Fabric;
class Texture;

class FabricShape2D : public Shape2D, public Mesh2D, public Mesh3D {
public:
    FabricShape2D();
    ~FabricShape2D() override;

    // The face material the fabric gives for the index.
    Material* GetMaterial(int face = 0) override;
    // The render mesh of the index of the render shape, null without one.
    MatMesh* GetMatShape(int index = 0) override;
    virtual Fabric* GetFabric();

    // From the 3D mesh part while it has triangles, else from the 2D mesh.
    uint32_t GetVertexCount() const override;
    const int32_t* GetTriangleIndices() const override;
    uint32_t GetTriangleCount() const override;

    // Takes a reference on the new fabric and drops the old one.
    void SetFabric(Fabric* newFabric);
    // Texture placement hooks of the face; the pattern fills them in.
    virtual void ResetTextureTransform(int face, Texture* texture) { (void)face; (void)texture; }
    virtual void BuildRenderMeshes(int face) { (void)face; }

    Fabric* fabric = nullptr;
    int renderShapeId = 0;
    Vector2 textureOffset;
    float grainAngle = 0.0f; // degrees
};

} // namespace Sartorine
