// Mesh2D: the flat mesh of a pattern piece (and of stitch shapes, prints and
// button styles): 2D positions in the owner's plane (mm), the triangles the
// solver and the drawing use, optional texture coordinates and, for pieces
// meshed quad-dominant, a quad list with its derived sides and triangles.
// Owned by value inside its owner, which owns nothing of it; GUI thread only.
#pragma once

#include "core/Vector2.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

namespace Sartorine {

struct MeshTriangleRecord;

// One vertex of a mesh generated on top of a host mesh. Mesh2D only keeps
// the list in step with its vertices; the mappers fill it.
struct MeshBinding {
    int32_t hostVertex = 0;
    uint32_t hostCorners[3] = {0, 0, 0};
    float weights[3] = {0.0f, 0.0f, 0.0f};
    int32_t spare = 0; // left unset by the writers
};
static_assert(std::is_trivially_copyable<MeshBinding>::value, "bindings are kept in plain arrays");
static_assert(sizeof(MeshBinding) == 32, "eight 32-bit fields");

class Mesh2D {
public:
    // quadMode from the mesh-type preference ("Etc" / "Mesh" == "quad").
    Mesh2D();
    virtual ~Mesh2D();
    Mesh2D(const Mesh2D&) = default;
    Mesh2D& operator=(const Mesh2D&) = default;

    // Run after the vertices have been set; stitch shapes recompute their
    // texture coordinates here.
    virtual void UpdateTextureCoordinates() {}
    // The texture coordinates of the face from the owner's texture frame;
    // a plain mesh has none to compute.
    virtual void ComputeFaceTextureCoordinates(int face) { (void)face; }
    // The triangle holding the point: the hint first when it names a
    // triangle, then every triangle from 0; holding means all three weights
    // above -0.01. Writes -1 into triangleIndex when none holds it (weights
    // untouched).
    virtual void LocateTriangle(const Vector2& point, int32_t& triangleIndex, float weights[3]) const;

    // Frees every array; the counts and quadMode stay.
    void Clear();
    // Copies the triangles and positions of source into this fresh mesh,
    // each position moved by offset. Mirrored: the positions are reflected
    // across the vertical line through the source's centroid and every
    // triangle's winding turns over.
    void CopyFrom(const Mesh2D& source, const Vector2& offset, bool mirror);

    // The record: counts, triangles, quad list, texture coordinates (zeros
    // without any) and positions. False when a write failed.
    bool WriteBinary(FILE* file) const;
    // Always called as the pair ReadFaces, ReadVertices with the garment
    // file's version. A damaged or cut record reads false and leaves the
    // mesh as it was.
    bool ReadFaces(FILE* file, int version);
    bool ReadVertices(FILE* file, int version);

    // Merges vertices closer than 1e-5 (and, with texture coordinates, as
    // close in texture space) found in the vertex's own 0.01 grid cell;
    // triangles, bindings and the caller's per-vertex values follow.
    void WeldCoincidentVertices(std::vector<int32_t>* values = nullptr);

    // Fills each record's box (corners grown by 1.0 on every side) from the
    // positions; meanExtent receives the mean of (width + height) / 2 over
    // 2 x triangleCount. Returns 2 x triangleCount.
    float ComputeTriangleBoxes(const std::vector<Vector2>& vertexPositions,
                               std::vector<MeshTriangleRecord>& boxes, float& meanExtent) const;

    // Rebuilds quadSides, quadTriangles and quadTriangleCount from quads.
    void BuildQuadSides();

    // True when the triangle exists and its three corners name vertices.
    bool IsValidTriangle(int64_t t) const;
    // Triangles and vertices the arrays really hold (the counts may outlive
    // a Clear).
    uint32_t HeldTriangleCount() const;
    uint32_t HeldVertexCount() const;

    // The "Mesh Type" property of the pattern page.
    static QStringList GetMeshTypeNames();
    int IsQuadMesh() const { return quadCount != 0 ? 1 : 0; }
    // Marks the mesh for the next mesh build; the present faces stay.
    void SetMeshType(int index) { quadMode = index != 0; }
    // What the next mesh build makes: 1 quads, 0 triangles.
    int GetMeshBuildType() const { return quadMode ? 1 : 0; }
    // The same for every pattern selected in the pattern editor, whichever
    // mesh it is called on (the page binds it on the one shown).
    void SetQuadModeOfSelected(int index);

    uint32_t triangleCount = 0;
    std::vector<Vector2> positions;     // vertexCount entries, mm
    uint32_t vertexCount = 0;
    std::vector<uint32_t> triangles;    // three corners per triangle, counter-clockwise
    std::vector<Vector2> textureCoordinates; // empty when absent, else vertexCount entries
    bool quadMode = false;
    uint32_t quadCount = 0;
    std::vector<uint32_t> quads;        // four corners per face; a triangle repeats its third
    std::vector<uint32_t> quadSides;    // four corner pairs per face
    uint32_t quadTriangleCount = 0;
    std::vector<uint32_t> quadTriangles; // the triangle faces of the quad list, in list order
    std::vector<MeshBinding> bindings;  // one per vertex for generated meshes
};

} // namespace Sartorine
