// FabricShape2D: a 2D shape cut from a fabric (patterns, inner shapes, prints,
// button styles). Holds one reference on its shared fabric, or owns a
// private one (prints, button styles), and finds its render shape through the
// id map; owns its 2D mesh and its 3D mesh part (filled only for shapes made
// from a model). GUI thread only.
#pragma once

#include "core/Matrix3.h"
#include "core/TriangleRayIndex.h"
#include "core/Vector2.h"
#include "meshing/Mesh2D.h"
#include "pattern/curves/Mesh3D.h"
#include "pattern/shapes/Shape2D.h"

#include <QString>

#include <cstdio>
#include <vector>

namespace Sartorine {

class Fabric;
class MatMesh;
class MatShape;
class ObjLoader;
class Texture;
class StitchShape2D;
class ThickRegion;

// What the shape's record block hands back to its reader besides the shape.
struct FabricShapeRecordInfo {
    int32_t fabricIndex = -1;
    // Files of versions 202 to 209 keep the front texture size in the block;
    // with a fabric index the caller sets it on the fabric it resolves.
    bool hasFrontTextureSize = false;
    Vector2 frontTextureSize{1.0f, 1.0f};
};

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
    // The decorations and the seam stitches follow the 2D mesh after a
    // remesh; a plain fabric shape carries none.
    virtual void MapDecorationsToMesh() {}
    virtual void MapSeamStitchesToMesh(const std::vector<StitchShape2D*>& seamStitches) { (void)seamStitches; }
    // Reflects both meshes across the vertical line x = origin.x, moved by
    // offset; the triangles turn their winding.
    virtual void MirrorMeshes(const Vector2& origin, const Vector2& offset);

    // The render mesh of the index; null without a render shape, or past the
    // first index of a render shape with one mesh.
    MatMesh* GetRenderMesh(int index);
    // The render shape the id names, null when there is none.
    MatShape* GetRenderShape();

    // 3D geometry over the triangles. The weights are those of corners 0, 1, 2.
    void GetPointOnFace3D(Vector3* out, unsigned triangle, const float* weights);
    // Per 3D vertex the normalised sum of the face normals around it.
    void ComputeVertexNormals(std::vector<Vector3>& out);
    // The triangle a pick ray meets, -1 for none; hit receives (u, v, depth)
    // with u, v the weights of corners 1 and 2. A pattern prefers a pinned
    // vertex within 7 mm of the ray unless a triangle lies more than 5 mm
    // nearer, then a vertex within 7 mm, then the nearest edge; a graphic
    // answers with its own triangles over its pattern.
    int IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit);
    // The nearest triangle hit alone.
    int IntersectRayTriangles(const Vector3& origin, const Vector3& dir, Vector3* hit);
    // The nearest triangle of the shape's 3D mesh the ray meets, through the
    // same tree; uvt takes (u, v, ray parameter). -1 for none or null.
    static int IntersectRayUV(FabricShape2D* shape, const Vector3& origin, const Vector3& direction,
                              Vector3& uvt);
    // The picking index is built again at the next pick; the mesh owners
    // call it after changing positions or triangles in place.
    void InvalidateRayIndex() { Mesh3D::MarkChanged(); }
    // The 3D directions of the texture's axes over the triangle; false when
    // the triangle's 2D corners give no frame.
    bool GetTextureAxesAt(unsigned triangle, Vector3* uAxis, Vector3* vAxis);

    // Texture placement, in the world 2D frame. Moving and resizing need a
    // colour texture on the face (the front for resizing); rotating and
    // scaling the origin always act.
    void ShiftTextureOffset(const Vector2& worldDelta, int face);
    // The texture origin put at the world point (the texture tool's move).
    void SetTextureOrigin(const Vector2& worldPoint, int face);
    void RotateTexture(float degrees, const Vector2& pivot);
    void ResizeTexture(const Vector2& delta, const Vector2& pivot);
    void AnchorTextureForResize(const Vector2& delta, const Vector2& pivot);
    void GetTextureFrameInverse(Matrix3* out);
    // The fabric texture's placement on the shape: the grain rotation, and
    // the texture origin in the frame of the shape's world rotation.
    Matrix3 GetTexturePlacementMatrix();
    // Less its whole turns by truncating division: 725 gives 5, -725 gives -5
    // (a non-finite angle stays as it is).
    static float ReduceGrainAngle(float degrees);
    // Files of version 57 and older kept the origin from the world box's
    // minimum corner.
    void ConvertLegacyTextureOrigin();
    // They also kept the grain angle against the world's vertical: with a
    // front texture, the angle loses the shape's world rotation.
    void ConvertLegacyGrainAngle();

    // Both meshes from an imported model, each triangle unfolded flat on
    // three 2D vertices of its own. A model whose triangles do not come out
    // whole is refused with a message and changes nothing.
    bool LoadFromObj(ObjLoader& loader, bool simulationMeshOnly, Vector3* a, Vector3* b,
                               Vector3* c);

    // The shape's block inside the pattern and graphic records: fabric index
    // (shared fabrics only), texture origin, grain angle, the 2D mesh, and a
    // private fabric's own record.
    bool WriteBinary(FILE* file);
    // Reads the block of a garment file of the version; withFabricIndex
    // tells whether the block holds the index, which info receives. A short
    // or damaged block reads false and changes nothing.
    bool ReadBinary(FILE* file, int version, const QString& textureFolder, bool withFabricIndex,
                    FabricShapeRecordInfo* info = nullptr);

    Fabric* fabric = nullptr;
    int renderShapeId = 0;
    Vector2 textureOffset;   // texture origin, local mm
    float grainAngle = 0.0f; // degrees, within (-360, 360)
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    uint8_t firstFlag = 0;
    uint8_t privatePrintFlag = 0;
    uint8_t privateButtonFlag = 0;

private:
    // Built at the first pick after the mesh changed.
    const TriangleRayIndex& RayIndex();
    struct RayIndexKey {
        const Vector3* positions = nullptr;
        uint32_t vertexCount = 0;
        const int32_t* indices = nullptr;
        uint32_t triangleCount = 0;
        uint32_t revision = 0;
        bool operator==(const RayIndexKey& o) const
        {
            return positions == o.positions && vertexCount == o.vertexCount && indices == o.indices &&
                   triangleCount == o.triangleCount && revision == o.revision;
        }
    };
    RayIndexKey RayKey() const;
    bool FaceHasColourTexture(int face);
    // (w0 + delta) / w0 per axis of the front texture size w0.
    Vector2 TextureScaleFactors(const Vector2& delta);
    void ScaleTextureOriginBy(const Vector2& factors, const Vector2& pivot);
    int IntersectGraphic(const Vector3& origin, const Vector3& dir, Vector3* hit);
    int IntersectPattern(const Vector3& origin, const Vector3& dir, Vector3* hit);

    TriangleRayIndex rayIndex_;
    RayIndexKey rayIndexKey_;
};

// The selected fabric shapes among the children of the node's parent, in
// child order.
void CollectSelectedFabricShapes(std::vector<FabricShape2D*>& out, Transformer* node);

} // namespace Sartorine
