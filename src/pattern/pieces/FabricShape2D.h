// FabricShape2D: a 2D shape cut from a fabric (patterns, inner shapes, prints,
// button styles). Holds one reference on its shared fabric, or owns a
// private one (prints, button styles), and finds its render shape through the
// id map; owns its 2D mesh and its 3D mesh part (filled only for shapes made
// from a model). GUI thread only.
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
    // Takes the fabric library's first fabric when it has one.
    FabricShape2D();
    // The flags are stored as bytes; see Init.
    FabricShape2D(int first, int privatePrint, int privateButton);
    ~FabricShape2D() override;

    // Resets the texture placement and stores the flags; a private-print
    // shape makes its own "PT_FABRIC", a private-button shape its own
    // "BTN_FABRIC", any other takes the library's first fabric.
    void Init(int first, int privatePrint, int privateButton);
    // Deletes a private fabric or drops the reference on the shared one;
    // a shape without a fabric has nothing to release.
    void ReleaseFabric();
    bool HasPrivateFabric() const { return privatePrintFlag || privateButtonFlag; }
    // Position of the fabric in the fabric library, -1 when it is not listed.
    int GetFabricIndex();
    void SetFaceTextureSize(int face, const Vector2& size);

    // The face material the fabric gives for the index.
    Material* GetMaterial(int face = 0) override;
    // The render mesh of the index of the render shape, null without one.
    MatMesh* GetMatShape(int index = 0) override;
    virtual Fabric* GetFabric();

    // From the 3D mesh part while it has triangles, else from the 2D mesh.
    uint32_t GetVertexCount() const override;
    const int32_t* GetTriangleIndices() const override;
    uint32_t GetTriangleCount() const override;

    // A shared fabric: takes a reference on the new one and drops the old
    // one. A private fabric pointer is simply replaced.
    void SetFabric(Fabric* newFabric);
    // Texture placement hooks of the face; the pattern fills them in.
    virtual void ResetTextureTransform(int face, Texture* texture) { (void)face; (void)texture; }
    virtual void BuildRenderMeshes(int face) { (void)face; }

    Fabric* fabric = nullptr;
    int renderShapeId = 0;
    Vector2 textureOffset;   // texture origin, local mm
    float grainAngle = 0.0f; // degrees, within (-360, 360)
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    uint8_t firstFlag = 0;
    uint8_t privatePrintFlag = 0;
    uint8_t privateButtonFlag = 0;
};

} // namespace Sartorine
