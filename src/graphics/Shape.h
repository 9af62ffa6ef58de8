// Shape: the 3D mesh element (kind 21): vertex sources and indexed meshes,
// which source holds positions, normals and colours, and the per-vertex maps
// to whatever drives the vertices (a skin or a pattern's simulated mesh).
// Reference counted by its render shapes; the document store deletes it once
// unreferenced. GUI thread only; the per-vertex loops are OpenMP parallel.
#pragma once

#include "core/Element.h"
#include "core/SuperVector.h"
#include "graphics/IndexedMesh.h"
#include "graphics/Source.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Sartorine {

class Controller;
class ObjLoader;
class Pattern;
class PatternList;
class PrintTexture;
class ShapeBuffers;
struct Matrix4;
struct StlMesh;
struct Vector3;

// A vertex tied to a triangle of a pattern's mesh: corners and weights.
struct VertexBinding {
    uint32_t word0 = 0;
    int32_t corners[3] = {0, 0, 0};
    float weights[3] = {0.0f, 0.0f, 0.0f};
    uint32_t word1 = 0;
};
static_assert(sizeof(VertexBinding) == 32, "bindings are 32-byte records");

class Shape : public Element {
public:
    Shape();
    // Built from reader records; the factories below refuse bad ones.
    explicit Shape(const StlMesh& stl);
    Shape(const ObjLoader& obj, bool compact);
    ~Shape() override;

    // Null when the record has no positions or an index outside its lists.
    static Shape* FromStl(const StlMesh& stl);
    static Shape* FromObj(const ObjLoader& obj, bool compact);
    static bool IsBuildable(const StlMesh& stl);
    static bool IsBuildable(const ObjLoader& obj, bool compact);

    void InitFromArrays(uint32_t vertexCount, const float* positions, const float* normals,
                        const float* texCoords, const float* colors,
                        const int32_t* clothVertexMap, const int32_t* vertexPairs,
                        const std::vector<int>& cornerCounts,
                        const std::vector<const uint32_t*>& indexArrays);
    void InitFromBoundVertices(uint32_t vertexCount, const float* positions,
                               const float* normals, const float* texCoords,
                               const float* unused1, const float* unused2,
                               const float* unused3, const std::vector<int>& cornerCounts,
                               const std::vector<const uint32_t*>& indexArrays,
                               const VertexBinding* bindings,
                               const uint32_t* patternIndices);

    virtual PrintTexture* GetPrintTexture() { return nullptr; }
    virtual Pattern* GetPattern() { return nullptr; }
    // Positions and normals from the bound triangles of the patterns' meshes.
    // Side type 0 both sides, 1 front, 2 back; `offsets` moves each vertex
    // along its normal.
    virtual void FollowCloth(PatternList& patterns, int sideType, const float* offsets,
                             bool flag);

    void SetPositionSource(uint32_t index);
    void SetNormalSource(uint32_t index);
    void SetColorSource(uint32_t index);
    float* GetPositions() const;
    float* GetNormals() const;
    // The normals of the normal source (3 floats each), and the colour
    // source's data and width (3 or 4); 0, null and 0 without the source.
    uint32_t GetNormalCount() const;
    const float* GetColors() const;
    int32_t GetColorComponentCount() const;
    uint32_t GetVertexCount() const;
    // Vertex count of the n-th source (from 0) that holds neither the
    // positions, the normals nor the colours; 0 when there is none.
    uint32_t GetTexCoordSourceVertexCount(uint32_t n) const;

    // Area-weighted vertex normals.
    void ComputeNormals(bool clear, bool normalise);
    void ClearNormals();
    void NormalizeNormals();
    void Transform(const Matrix4& m);
    void ScalePositions(float factor);
    void TriangulateAll();
    // Welds the corners into one index for every attribute.
    void OptimizeGeometry();
    bool IsSingleIndexed() const;
    // Triangulates and hands out a copy of the positions and the triangle
    // indices; false (at once) at the first line mesh.
    bool PrepareSkinning(Controller* driver, uint32_t& vertexCount,
                         std::unique_ptr<float[]>& positions, uint32_t& triangleCount,
                         std::unique_ptr<uint32_t[]>& indices);
    void CopySkinnedVertices(const float* positions, const float* normals);
    // A vertex whose pattern vertex lies past the pattern's mesh (a
    // remeshed pattern before its rebuild) keeps its position.
    void CopyClothPositions(Pattern* pattern);

    // Whoever writes the arrays in place says which here, so that the GL
    // buffers refill those alone: positions (also refitting the pick trees),
    // normals, texture coordinates (a texture placement), or indices and
    // every other array (a rebuild). Arrays replaced by new ones are noticed
    // without a note.
    void NotePositionsChanged();
    void NoteNormalsChanged();
    void NoteTexCoordsChanged();
    void NoteTopologyChanged();

    SuperVector<Source*> sources{true};
    uint32_t positionVersion = 0;
    uint32_t normalVersion = 0;
    uint32_t texCoordVersion = 0;
    uint32_t topologyVersion = 0;
    // Made by the first draw with buffer objects (graphics/ShapeBuffers.h).
    mutable std::unique_ptr<ShapeBuffers> gpuBuffers;
    std::vector<int32_t> skinVertexMap;
    std::vector<int32_t> clothVertexMap;
    std::vector<std::pair<int32_t, int32_t>> vertexPairs;
    std::vector<VertexBinding> vertexBindings;
    std::vector<uint32_t> vertexPatternIndices;
    Controller* controller = nullptr;
    int32_t positionSource = -1;
    int32_t normalSource = -1;
    int32_t colorSource = -1;
    SuperVector<IndexedMesh*> meshes{true};

protected:
    void InitSources(uint32_t vertexCount, const float* positions, const float* texCoords,
                     const std::vector<int>& cornerCounts,
                     const std::vector<const uint32_t*>& indexArrays);

private:
    // What FollowCloth looked up per pattern of its list, kept between calls
    // so that following allocates nothing once sized.
    struct FollowedSurface {
        const Vector3* normals = nullptr;
        const Vector3* positions = nullptr;
        uint32_t normalCount = 0;
        uint32_t positionCount = 0;
        bool looked = false;
    };
    std::vector<FollowedSurface> followedSurfaces_;

    void BuildFromObj(const ObjLoader& obj);
    void BuildFromObjCompact(const ObjLoader& obj);
};

} // namespace Sartorine
