// ClothShape: the shape of one 2D cloth element (a pattern piece, print,
// stitch shape or thick region) in 3D, made by the cloth controller. Knows
// its 2D owner and carries per-vertex offsets along a direction.
#pragma once

#include "graphics/Shape.h"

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
    // position i += value i x direction i; needs the per-vertex values.
    void OffsetPositions(const float* directions);

    bool hasBackSide = false;
    Mesh2D* owner2D = nullptr;
    std::unique_ptr<float[]> perVertexValues;
    std::vector<int> sideCornerCounts;
    std::vector<int> meshCornerCounts;
};

} // namespace Sartorine
