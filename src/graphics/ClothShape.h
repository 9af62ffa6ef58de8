// ClothShape: the shape of one 2D cloth element (a pattern piece, print,
// stitch shape or thick region) in 3D, made by the cloth controller. Knows
// its 2D owner and carries per-vertex offsets along a direction.
#pragma once

#include "core/Vector3.h"
#include "graphics/Shape.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Mesh2D;
class StitchShape2D;
class ThickRegion;

class ClothShape : public Shape {
public:
    ClothShape(uint32_t vertexCount, const float* positions, const float* normals,
               const float* texCoords, const float* colors, const int32_t* clothVertexMap,
               const int32_t* vertexPairs, const std::vector<int>& cornerCounts,
               const std::vector<int>& sideCornerCounts,
               const std::vector<const uint32_t*>& indexArrays, Mesh2D* owner2D);
    ~ClothShape() override;

    Pattern* GetPattern() override;
    PrintTexture* GetPrintTexture() override;
    ThickRegion* GetThickRegion();
    // The stitch shape whose mesh this is, null for any other owner.
    StitchShape2D* GetStitchShape();
    // The flag, except that a curved pattern (and so a button head) never
    // has a back copy.
    bool HasBackSide() const;

    // Copies one value per vertex (the array is made on the first call).
    void SetPerVertexValues(const float* values);
    // The same from an array of `count` values: a shorter array leaves the
    // vertices past its end at 0, a longer one gives only its first values.
    void SetPerVertexValues(const float* values, uint32_t count);
    // position i += value i x direction i; needs the per-vertex values.
    void OffsetPositions(const float* directions);

    // Per normal index, the triangles of the index groups around it (group
    // order, then triangle order; a triangle twice when two of its corners
    // share the index). Built at construction; whoever changes the index
    // groups afterwards (the crease split) builds it again here.
    void RebuildNormalAdjacency();
    // ComputeNormals(true, normalise), with every vertex summing the face
    // normals of its triangles in the serial order, in parallel: the same
    // bits as the serial scatter. Only the vertices below vertexEnd are
    // written (the slab needs the front layer's alone before it moves the
    // rest). Shapes whose groups are not plain triangle lists take the
    // serial path over all vertices.
    void ComputeNormalsGathered(bool normalise, uint32_t vertexEnd = UINT32_MAX);

    bool hasBackSide = false;
    Mesh2D* owner2D = nullptr;
    std::unique_ptr<float[]> perVertexValues;
    std::vector<int> sideCornerCounts;
    std::vector<int> meshCornerCounts;

    // Kept for the render update after every step (sized once, never per
    // step): the face normal of every triangle of the groups in order, the
    // adjacency behind ComputeNormalsGathered and the slab directions of
    // the thick layout.
    std::vector<Vector3> faceNormals;
    std::vector<uint32_t> normalTriangleStart; // normal count + 1 entries
    std::vector<uint32_t> normalTriangles;
    std::vector<Vector3> slabNormals;

private:
    // Corner count of each group the adjacency was built from; empty when
    // the groups are not all plain triangle lists.
    std::vector<uint32_t> adjacencyCorners_;
    bool adjacencyUsable_ = false;
};

} // namespace Sartorine
