#include "graphics/ClothShape.h"

#include "core/Failure.h"
#include "graphics/PrintTexture.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickRegion.h"
#include "sewing/StitchShape2D.h"

#include <algorithm>

namespace Sartorine {

ClothShape::ClothShape(uint32_t vertexCount, const float* positions, const float* normals,
                       const float* texCoords, const float* colors,
                       const int32_t* clothMap, const int32_t* pairs,
                       const std::vector<int>& cornerCounts,
                       const std::vector<int>& sideCounts,
                       const std::vector<const uint32_t*>& indexArrays, Mesh2D* owner)
    : owner2D(owner), sideCornerCounts(sideCounts), meshCornerCounts(cornerCounts)
{
    InitFromArrays(vertexCount, positions, normals, texCoords, colors, clothMap, pairs,
                   cornerCounts, indexArrays);
}

ClothShape::~ClothShape() = default;

Pattern* ClothShape::GetPattern() { return dynamic_cast<Pattern*>(owner2D); }

PrintTexture* ClothShape::GetPrintTexture() { return dynamic_cast<PrintTexture*>(owner2D); }

ThickRegion* ClothShape::GetThickRegion() { return dynamic_cast<ThickRegion*>(owner2D); }

StitchShape2D* ClothShape::GetStitchShape() { return dynamic_cast<StitchShape2D*>(owner2D); }

bool ClothShape::HasBackSide() const
{
    return hasBackSide && !dynamic_cast<const CurvedPattern*>(owner2D);
}

void ClothShape::SetPerVertexValues(const float* values)
{
    const uint32_t n = GetVertexCount();
    if (!values || n == 0) return;
    if (!perVertexValues) perVertexValues.reset(new float[n]);
    std::copy(values, values + n, perVertexValues.get());
}

void ClothShape::OffsetPositions(const float* directions)
{
    ST_ASSERT(perVertexValues != nullptr);
    float* p = GetPositions();
    if (!perVertexValues || !p || !directions) return;
    const float* values = perVertexValues.get();
    const int n = static_cast<int>(GetVertexCount());
#pragma omp parallel for schedule(static)
    for (int i = 0; i < n; ++i) {
        const float s = values[i];
        p[3 * i] += s * directions[3 * i];
        p[3 * i + 1] += s * directions[3 * i + 1];
        p[3 * i + 2] += s * directions[3 * i + 2];
    }
}

} // namespace Sartorine
