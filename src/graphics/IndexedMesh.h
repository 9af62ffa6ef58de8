// IndexedMesh: one list of primitives of one kind whose corners address the
// owner shape's sources through one index array per attribute. Multi-indexed
// meshes are drawn corner by corner; single-indexed ones (every attribute
// uses the position indices) with vertex arrays, from the owner's buffer
// objects when there are any (graphics/ShapeBuffers.h). Owned by its shape.
#pragma once

#include "core/ArrayVector.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace Sartorine {

class Pattern;
class PrintTexture;
class Shape;
class ShapeBuffers;
struct Vector2;
struct ObjMesh;
struct StlFacetGroup;
struct Vector3;

class IndexedMesh {
public:
    // OpenGL primitive codes.
    enum Mode : int32_t {
        LINE = 1,
        LINE_STRIP = 3,
        TRIANGLE = 4,
        TRIANGLE_STRIP = 5,
        TRIANGLE_FAN = 6,
        POLYGON = 9,
    };

    IndexedMesh(Shape* owner, int mode);
    // A single-indexed triangle list over sources 0 (positions), 1 (normals)
    // and, when asked, 2 (texture coordinates).
    IndexedMesh(Shape* owner, uint32_t cornerCount, const uint32_t* positionIndices,
                bool withTexCoords);
    // Polygons over sources 0 and 1; the caller has checked the indices.
    IndexedMesh(Shape* owner, const StlFacetGroup& group);
    // Polygons over sources 0, 1 and (when the group has them) 2.
    IndexedMesh(Shape* owner, const ObjMesh& group);
    IndexedMesh(const IndexedMesh&) = delete;
    IndexedMesh& operator=(const IndexedMesh&) = delete;
    virtual ~IndexedMesh();

    // Index operations; a negative source caches a null data pointer.
    void SetPositionIndices(int source, const uint32_t* indices);
    void SetPositionIndices(const std::vector<int>& indices);
    void SetNormalIndices(int source, const uint32_t* indices);
    void ShareNormalIndices(int source);
    void SetColorIndices(int source);
    void ShareColorIndices(int source);
    uint32_t* AddTexCoordSet(int source, int setNumber, const uint32_t* indices);
    uint32_t* AddTexCoordSet(const std::vector<int>& indices);
    void ShareTexCoordSet(int source);

    void UseSingleIndex();
    // Strips, fans and polygons to TRIANGLE, each primitive on its own;
    // polygons of fewer than three corners are dropped. False for line
    // meshes and unknown codes.
    bool Triangulate();

    // `slots`[i] is the texture-coordinate set that texture unit i uses.
    // `synced`: the owner's buffers as its shape's draw brought them up to
    // date (null: client arrays); without it the mesh syncs them itself.
    void Draw(int drawMode, int highlight, bool textured, uint32_t textureCount,
              const std::vector<uint32_t>& slots, std::optional<ShapeBuffers*> synced = std::nullopt);
    // Whether Draw with these slots gives texture units a and b the same
    // coordinates: one set, which the mesh holds.
    bool UnitsShareCoordinates(const std::vector<uint32_t>& slots, size_t a, size_t b) const;
    // The pattern placement goes on the first placedUnits units.
    void DrawSingleTexture(int drawMode, int highlight, bool textured,
                           const std::vector<uint32_t>& slots,
                           std::optional<ShapeBuffers*> synced = std::nullopt,
                           uint32_t placedUnits = 1);
    // In a culling selection pass a triangle mesh draws only the triangles
    // whose boxes meet the pick volume, which leaves the hit records as
    // drawing all of them does.
    void DrawPositions();
    // The edge pass of a depth draw as front faces drawn as lines and back
    // faces filled give it, without the slow polygon-mode line path: each
    // edge of a triangle facing the viewer drawn once as a line, the
    // triangles facing away filled. `clip` is projection x model-view,
    // column-major. With `region` (x0, y0, x1, y1 in normalised device
    // coordinates, the caller's scissor box with a margin of some pixels)
    // the lines and faces wholly on one side outside it are left out. The
    // caller sets fill mode and no culling. False, with nothing drawn, for
    // meshes other than single-indexed triangle lists.
    bool DrawFrontEdges(const double* clip, const double* region = nullptr);

    // A selection pass between the two draws culled (with on) when the
    // pick's projection is current; the projection is read once here.
    static void BeginPickCulling(bool on);
    static void EndPickCulling();
    static bool PickCullingOn();
    // Whoever writes a shape's positions in place says so here: the pick
    // trees refit their boxes at their next pass, and only then.
    static void NotePositionsMoved();
    // The grain angle (degrees) and texture origin (mm) by which a garment
    // piece's or, without one, a print's texture coordinates are moved and
    // turned before its textures' own size and angle; 0 and the origin for
    // neither.
    static void TexturePlacement(Pattern* pattern, const PrintTexture* print, float& angle,
                                 Vector2& offset);

    // Nearest triangle hit by the ray, ties keeping the lower number; writes
    // (u, v, ray parameter). -1 and nothing written on a miss. A triangle
    // mesh of some size asks the same box tree its selection passes cull by.
    int PickTriangle(const Vector3& origin, const Vector3& direction, Vector3& hit) const;
    QString GetModeName() const;
    static QString GetModeName(int mode);
    // OBJ "f" lines, 1-based with the given bases. A mesh without normal
    // indices writes "p" or "p/t" corners.
    void WriteObjFaces(FILE* file, uint32_t positionBase, uint32_t normalBase,
                       uint32_t texCoordBase) const;

    bool HasTexCoordSets() const { return !texCoordSources.empty(); }

    int32_t mode = TRIANGLE;
    QString materialName;
    bool normalsShared = false;
    bool colorsShared = false;
    bool texCoordsShared = false;
    uint32_t cornerCount = 0;
    uint32_t* positionIndices = nullptr;
    float* positionData = nullptr;
    int32_t positionSource = -1;
    int32_t normalSource = -1;
    int32_t colorSource = -1;
    std::vector<int32_t> texCoordSources;
    uint32_t* normalIndices = nullptr;
    float* normalData = nullptr;
    uint32_t* colorIndices = nullptr;
    float* colorData = nullptr;
    ArrayVector<uint32_t*> texCoordIndices{true};
    std::vector<float*> texCoordData;
    std::vector<int32_t> texCoordSets;
    std::vector<uint32_t> primitiveCounts;
    Shape* owner = nullptr;
    bool singleIndex = false;
    // Where the owner's buffers keep this mesh's index buffer; set by their
    // sync (graphics/ShapeBuffers.h).
    mutable uint32_t bufferSlot = UINT32_MAX;

private:
    struct PickTree;
    struct EdgeList;
    // Unique edges, rebuilt only when the index array changes, with the
    // buffers of one pass kept for their capacity.
    std::unique_ptr<EdgeList> edgeList;
    // Built on the first culled pass and whenever the arrays change; its
    // boxes refitted at the first pass after positions moved in place.
    mutable std::unique_ptr<PickTree> pickTree;
    // The tree over the current arrays and positions; null for meshes that
    // are not large triangle lists.
    PickTree* FittedPickTree() const;
    bool DrawCulledPositions();
    float* SourceData(int source) const;
    void NoteArraysReplaced();
    void ReleaseNormals();
    void ReleaseColors();
    // Start corner and corner count of every primitive, in order.
    template <typename F> void ForEachPrimitive(F&& f) const;
    void ApplyTexturePlacement(uint32_t firstUnit, uint32_t unitCount);
    void DrawImmediate(const std::vector<uint32_t>& slots) const;
    // From the mesh's index buffer when `buffers` holds one.
    void DrawElements(ShapeBuffers* buffers) const;
    // The vertex pointer at the positions, from the owner's buffer when it
    // has buffers (returned, null otherwise).
    ShapeBuffers* BindPositions() const;
    // Triangle and line meshes of a pattern: a button head draws them
    // itself; with `quads`, untextured ones of a pattern whose 2D mesh has
    // quads draw its quad list and remaining triangles instead. False when
    // neither applies.
    bool DrawPatternPaths(bool textured, bool quads) const;
    // `patternPaths`: the pattern-mesh paths of the full draw apply.
    void DrawMesh(bool textured, uint32_t placedUnits, const std::vector<uint32_t>& slots,
                  bool patternPaths, std::optional<ShapeBuffers*> synced);
};

} // namespace Sartorine
