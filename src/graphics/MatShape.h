// MatShape: the render shape through which a 3D Shape is drawn (element kind
// 22), with one render mesh per indexed mesh. MatMesh: one render mesh and its
// material, owned by its render shape; PatternMatMesh and PrintOverlayMatMesh
// are the meshes of pattern faces and of prints. The render shape holds a
// reference on its shape, each mesh one on its material. GUI thread only;
// every draw needs the GL context; past the first it allocates nothing.
#pragma once

#include "core/SceneObject.h"
#include "core/SuperVector.h"
#include "core/Vector3.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace cwc {
class glShader;
}

namespace Sartorine {

class ClothRenderLink;
class IndexedMesh;
struct Matrix4;
class Material;
class MatShape;
class ObjLoader;
class Pattern;
class PatternList;
class PrintTexture;
class PrintTextureList;
class Shape;
class ShapeBuffers;
class Texture;
struct Vector2;
struct StlMesh;

// How the OBJ export writes a position or normal: the written x, y and z
// take the source components axis[0..2] (0 x, 1 y, 2 z), each negated when
// inverted; positions are then scaled, normals not.
struct ObjAxisMap {
    ObjAxisMap() = default;
    ObjAxisMap(int axisX, int axisY, int axisZ, bool invertX, bool invertY, bool invertZ,
               float factor)
        : axis{axisX, axisY, axisZ}, invert{invertX, invertY, invertZ}, scale(factor)
    {
    }

    int axis[3] = {0, 1, 2};
    bool invert[3] = {false, false, false};
    float scale = 1.0f;

    // The written x, y and z of v: the chosen source components, negated
    // when inverted, scaled for a position (not for a normal).
    void Apply(const float* v, float* out, bool position) const
    {
        for (int k = 0; k < 3; ++k) {
            const int from = axis[k] >= 0 && axis[k] <= 2 ? axis[k] : k;
            out[k] = invert[k] ? -v[from] : v[from];
            if (position) out[k] *= scale;
        }
    }
};

// Render passes of the 3D view.
enum RenderPass : int {
    PassTransparent = 1,
    PassOpaque = 2,
    PassShadowDepth = 3,
    PassShader = 4,
};

class MatMesh : public Element {
public:
    // A null material makes a default one in the document store's list.
    MatMesh(MatShape* owner, IndexedMesh* mesh, Material* material);
    ~MatMesh() override;

    Material* GetMaterial(int face = 0) override;
    void Deselect() override;
    // Moves the node the owner hangs under; nothing for pattern and print
    // meshes and for skinned shapes.
    void Translate(const Vector3& offset, bool particlesOnly = false) override;
    void RotateAboutCenter(const Vector3& axis, float angle, const Vector3& center,
                           bool particlesOnly = false) override;
    // Centroid of the owner's shape and the largest distance from it, both in
    // world space unless the shape is deformed (then both as stored).
    Vector3 GetPosition() override;
    float GetBoundingRadius() override;
    void SelectByPick(const Vector3& start, const Vector3& end, bool runFlag, bool isRay) override;

    virtual void Draw(int pass, unsigned polygonMode, bool textured, cwc::glShader* program);
    virtual void DrawPickMarker(bool selectedFlag);
    virtual void DrawForPicking(bool flag);
    // Writes (u, v) pairs into texture-coordinate set 0 at the position index
    // of each corner; `map`[k] is corner k's pair.
    virtual void SetTextureCoordinates(uint32_t count, const float* coordinates,
                                       const uint32_t* map, int face, int mode);

    void InitDefaults();
    // The texture units a textured draw of the mesh would sample, told to
    // the lit programs ahead of the draw (Material::NoteSampledUnits).
    void NoteSampledUnits() const;
    void SetMaterial(Material* newMaterial);
    void RebuildTextureSlots();
    // Adds the texture to the material; every mesh sharing it gets a slot.
    void AddTexture(Texture* texture);
    void AddTextureSlot(Texture* texture, int slot);
    void RemoveTexturesOfType(int textureType);
    void RemoveTextureSlot(int textureType, Texture* texture);

    void Pick(const Vector3& start, const Vector3& end);
    void ClearPick() { pickedTriangle = pickedVertex = -1; }
    Vector3 GetPickedPoint() const;
    // 0, 1 or 2: the corner of weights (w, u, v) with the largest weight,
    // ties going to the later corner.
    static int HeaviestCorner(float w, float u, float v);
    bool IsDeformed() const;
    void PickClothParticle();
    int CountOverlayLayers();
    QString GetMeshTypeText() const;
    QString GetElementCountText() const;

    // The buffers its owner's draw in progress synced for the shape this
    // mesh draws from; none outside such a draw.
    std::optional<ShapeBuffers*> SyncedBuffers() const;
    // Whether the mesh takes part in the pass, by draw mode and transparency.
    bool DrawsInPass(int pass, bool textured) const;
    // Transparency mode 0 at opacity 0, or mode 2 at opacity 1: never drawn.
    bool IsInvisibleByTransparency() const;
    // The render face of the shape's controller when it is a garment.
    ClothRenderLink* GetClothRender() const;
    Shape* GetShape() const;
    // Moved by the 3D tools on its own: its shape is driven neither by a
    // skin controller (the avatar) nor by a cloth controller.
    bool IsFreeObject() const;

    MatShape* owner = nullptr;
    IndexedMesh* mesh = nullptr;
    std::vector<unsigned> texCoordSlots;
    Material* material = nullptr;
    Vector3 pickedPoint;
    int pickedTriangle = -1;
    float pickedU = 0.0f;
    float pickedV = 0.0f;
    int pickedVertex = -1;
    bool visible = true;
    int drawMode = 0;
    bool highlighted = false;

protected:
    // Steps shared by the draws: the skip rules, the pick name and the
    // attribute push; false when the mesh is not drawn.
    bool BeginDraw(int pass, bool textured);
    void DrawMesh(bool textured, cwc::glShader* program);
    // Whether units a and b of the material draw with one coordinate set.
    bool UnitsShareCoordinates(int a, int b) const;
    // Writes corners [first, first + count) from pairs map[0..count), within
    // each triangle second and third trading places when reversed.
    void WriteTexCoords(uint32_t first, uint32_t count, const float* coordinates,
                        const uint32_t* map, bool reversed, int failLine);
};

class PatternMatMesh : public MatMesh {
public:
    using MatMesh::MatMesh;

    // True when the property pass would lay nothing over this mesh but its
    // own normal: no seam bands or puckering, no bump map, nothing seen
    // through it (a mesh it draws nothing of counts too).
    bool PropertyLayerIsOwnNormal(bool textured) const;

    bool IsSelected() override;
    void Select() override;
    void Deselect() override;
    void Translate(const Vector3&, bool = false) override {}
    void RotateAboutCenter(const Vector3&, float, const Vector3&, bool = false) override {}
    void SelectByPick(const Vector3& start, const Vector3& end, bool runFlag, bool isRay) override;
    void CollectSelected(std::vector<Element*>& out) override;
    void CollectSelectionSnapshots(std::vector<SelectionSnapshot>&) override {}

    void Draw(int pass, unsigned polygonMode, bool textured, cwc::glShader* program) override;
    void DrawForPicking(bool flag) override;
    void SetTextureCoordinates(uint32_t count, const float* coordinates, const uint32_t* map,
                               int face, int mode) override;
    void DrawShaderPass(int pass, unsigned polygonMode, bool textured, cwc::glShader* program);

    Pattern* GetPattern() const;
};

class PrintOverlayMatMesh : public MatMesh {
public:
    using MatMesh::MatMesh;

    bool IsSelected() override;
    void Select() override;
    void Deselect() override;
    void CollectSelected(std::vector<Element*>& out) override;

    void Translate(const Vector3&, bool = false) override {}
    void RotateAboutCenter(const Vector3&, float, const Vector3&, bool = false) override {}
    void SelectByPick(const Vector3& start, const Vector3& end, bool runFlag, bool isRay) override;
    void CollectSelectionSnapshots(std::vector<SelectionSnapshot>&) override {}
    void DrawForPicking(bool flag) override;
    void SetTextureCoordinates(uint32_t count, const float* coordinates, const uint32_t* map,
                               int face, int mode) override;

    PrintTexture* GetPrint() const;
};

class MatShape : public SceneObject {
public:
    explicit MatShape(Shape* shape = nullptr);
    // One mesh per indexed mesh: pattern meshes with the cloth flag, print
    // meshes with both flags, plain ones otherwise; `materials`, when given,
    // holds one material per indexed mesh.
    MatShape(bool cloth, bool print, Shape* shape, const std::vector<Material*>* materials = nullptr);
    // A new shape from the record, with plain meshes without material.
    explicit MatShape(const StlMesh& stl);
    // A new shape from the reader's groups (compact when the option is not
    // 0) with plain meshes, each with the material of the reader's material
    // list that its group names (none for a negative index).
    MatShape(const ObjLoader& obj, int option);
    ~MatShape() override;

    Element* FindById(int id) override;
    void CollectSelected(std::vector<Element*>& out) override;
    // The render mesh of the index; see GetMatMesh.
    MatMesh* GetMatShape(int index = 0) override;
    void Draw(int pass, cwc::glShader* program) override;
    void DrawForPicking(bool flag) override;
    // The same geometry without names, for passes whose caller names the
    // whole shape or reads only depth.
    void DrawPlainGeometry(bool flag);
    // The same meshes for an edge pass (IndexedMesh::DrawFrontEdges) under
    // the current GL projection and model-view, passed in column-major, and
    // its region. Meshes that are not triangle lists are drawn with front
    // faces as lines.
    void DrawPlainEdges(const double* projection, const double* modelView,
                        const double* region = nullptr);
    void DrawPickMarkers(bool a, void* b, bool c);
    // The texture units its textured meshes would sample (MatMesh's).
    void NoteSampledUnits() const;

    // One mesh answers every index; a print's first mesh answers for a cloth
    // shape; otherwise the mesh at the index (null past the end).
    MatMesh* GetMatMesh(const unsigned* index);
    void RebuildTextureSlots();
    int SetDrawMode(int mode);
    void SetHighlighted(int highlighted);
    bool IsClothRenderShape() const;
    // True when the property pass would store only the garment meshes' own
    // normals for this shape, and its fill is culled in the lit pass as in
    // the property pass (so the lit pass sees the surface the pass stored).
    bool PropertyPassStoresOwnNormals();
    // An overlay (its first mesh a print overlay mesh) follows the cloth from
    // its bindings, with its shape's per-vertex offsets; others stay.
    void FollowClothAsOverlay(PatternList& patterns, int side, bool flag);
    bool IsPrint();

    // ---- OBJ records (MatShape.cpp). Each writes its lines and returns how
    // many it wrote; 0 and nothing without meshes or shape, and for the
    // pattern writers when no garment pattern has this render shape. Keys
    // are (pattern list index, vertex index).
    using ObjVertexKey = std::pair<int, uint32_t>;
    // A garment pattern's "v" lines: geometry mode 1 the rendered shape's
    // vertices, otherwise the pattern's 3D vertices whose written flag is set,
    // from `frame` (this pattern's first vertex) when given.
    int WriteObjPatternVertices(FILE* file, int geometryMode,
                                const std::map<ObjVertexKey, uint8_t>& written,
                                const ObjAxisMap& map, const Vector3* frame) const;
    // Its "vn" lines: the rendered shape's normals in mode 1, else the given
    // per-vertex normals of the written vertices.
    int WriteObjPatternNormals(FILE* file, int geometryMode, const std::vector<Vector3>& normals,
                               const std::map<ObjVertexKey, uint8_t>& written,
                               const ObjAxisMap& map) const;
    // Its "vt" lines, one per vertex (of the rendered shape in mode 1): the
    // pattern vertex's texture coordinate, or with unifiedUV its 2D position
    // in the square of the box with a 15 mm margin.
    int WriteObjPatternTexCoords(FILE* file, int geometryMode, bool unifiedUV,
                                 const Vector2& boxMin, const Vector2& boxMax) const;
    // Its group, smoothing, material and "f" lines over the welded numbers;
    // corners collapsed by the weld shrink a quad or drop the face.
    int WriteObjPatternFaces(FILE* file, const std::map<ObjVertexKey, uint32_t>& numbers,
                             uint32_t texCoordOffset, bool reverseWinding, bool noGroup) const;
    // Any other shape: positions (by the node's world matrix when no
    // controller drives the shape; prints lifted 0.1 along their normals),
    // normals, the first two-component texture-coordinate source, and the
    // faces with the running offsets of earlier shapes.
    int WriteObjVertices(FILE* file, const ObjAxisMap& map) const;
    int WriteObjNormals(FILE* file, const ObjAxisMap& map) const;
    int WriteObjTexCoords(FILE* file) const;
    int WriteObjFaces(FILE* file, uint32_t vertexOffset, uint32_t normalOffset,
                      uint32_t texCoordOffset) const;

    Shape* shape = nullptr;
    SuperVector<MatMesh*> meshes{true};
    // Set for the length of a draw: the shape's buffers as the draw synced
    // them once, for every mesh it draws.
    std::optional<ShapeBuffers*> drawBuffers;
    unsigned polygonMode = 6914;
    bool textured = true;
    float overlayRank = 0.0f;

private:
    void AppendMeshes(bool cloth, bool print, const std::vector<Material*>* materials);
    // A controller (skin or cloth) writes world positions, while the node
    // walks draw every scene object inside its node's world matrix: such a
    // shape takes that matrix out again. The inverse; false when there is
    // nothing to take out (no controller, or a node at the identity).
    bool NodeMatrixToTakeOut(Matrix4& inverse) const;
    // Pushes NodeMatrixToTakeOut's inverse; true when it pushed.
    bool PushNodeMatrix();
    void DrawShaderPass(cwc::glShader* program);
};

// For each pattern whose render shape is found: the shape and the pattern's
// name.
void CollectMatShapesOfPatterns(PatternList& patterns, std::vector<MatShape*>& shapes,
                                std::vector<QString>& names);
// The same for a pattern's prints.
void CollectMatShapesOfPatterns(PrintTextureList& prints, std::vector<MatShape*>& shapes,
                                std::vector<QString>& names);

} // namespace Sartorine
