// CurvedPattern: a pattern piece whose meshes come from an imported model
// rather than from a 2D outline; it is never remeshed and its render shape has
// no back copy of the vertices. Button heads derive from it. GUI thread only.
#pragma once

#include "pattern/pieces/Pattern.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class CurvedPattern : public Pattern {
public:
    // The empty piece the pattern-list reader makes; its record brings the
    // meshes.
    CurvedPattern();
    ~CurvedPattern() override;

    // The model's mesh is never remeshed, laid out or textured from the
    // fabric, and carries no line lists, pins or decorations to rebind.
    void BuildMesh(bool, bool) override {}
    void ResetLinesWithHoles(bool) override {}
    void ApplyArrangement(bool) override {}
    void RebindPinsToMesh(const Matrix3&) override {}
    void RebuildSeamsAndDecorations() override {}
    void UpdateLines3D() override {}
    void MapDecorationsToMesh() override {}
    void MapSeamStitchesToMesh(const std::vector<StitchShape2D*>&) override {}
    void UpdateRenderTextureCoordinates() override {}
    void ComputeFaceTextureCoordinates(int) override {}

    // The piece keeps the folds the solver first saw as its rest shape: the
    // wing build lists the wings made inside it, and their first measured
    // angles are cached here until the next mesh change.
    bool keepShape = false;
    std::vector<int32_t> bendingWingIndices;
    std::vector<float> cachedRestAngles;
};

} // namespace Sartorine
