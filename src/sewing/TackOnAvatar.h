// TackOnAvatar: a basting that holds points of a pattern to points on the
// avatar's collision meshes. GUI thread only.
#pragma once

#include "sewing/Basting.h"

namespace Sartorine {

class TackOnAvatar : public Basting {
public:
    TackOnAvatar() = default;

    // Element data, selected end and both lists.
    void CopyFrom(const TackOnAvatar& other);

    void RelocateEnds() override;
    void Draw2D() override;
    void Draw3D(const BastingDrawStyle& style) override;
    void PickEnd(const Camera& camera, float x, float y, const std::vector<Mesh*>& colliders) override;
    // Entry 0 of the cloth ends, as Tack::SetEnd does it.
    void SetClothEnd(Pattern* pattern, int32_t triangle, const float weights[3]);
    bool WriteBinary(FILE* file) const override;
    bool ReadBinary(FILE* file, unsigned version, const PatternList& patterns,
                    unsigned patternIndexBase) override;

    // Paired by index, equal length.
    std::vector<SolidParametricPoint> avatarEnds;
    std::vector<ParametricPoint> clothEnds;
};

} // namespace Sartorine
