// Tack: a basting that holds points of one pattern to points of the same or
// another pattern. The cloth controller turns the tacks into solver
// constraints. GUI thread only.
#pragma once

#include "sewing/Basting.h"

#include <vector>

namespace Sartorine {

class Tack : public Basting {
public:
    Tack() = default;
    Tack(const ParametricPoint& first, const ParametricPoint& second);

    // Element data, selected end and both lists.
    void CopyFrom(const Tack& other);

    void RelocateEnds() override;
    void Draw2D() override;
    void Draw3D(const BastingDrawStyle& style) override;
    void PickEnd(const Camera& camera, float x, float y, const std::vector<Mesh*>& colliders) override;
    // Entry 0 of the first (end 0) or second (end 1) ends bound to the
    // triangle; another end moves nothing. Either way the current garment's
    // simulation data are reset, so that its tack springs are made again.
    // A null pattern is refused (internal check), changing nothing.
    virtual void SetEnd(int end, Pattern* pattern, int32_t triangle, const float weights[3]);
    bool WriteBinary(FILE* file) const override;
    bool ReadBinary(FILE* file, unsigned version, const PatternList& patterns,
                    unsigned patternIndexBase) override;

    // Equal length; entry i of each forms one tack line.
    std::vector<ParametricPoint> firstEnds;
    std::vector<ParametricPoint> secondEnds;
};

} // namespace Sartorine
