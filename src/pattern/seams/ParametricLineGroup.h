// ParametricLineGroup: outline stretches, possibly on several patterns,
// chained into one path addressed by a fraction 0..1 of its total length.
// Owns its stretches. The second base of a piping. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace Sartorine {

class ParametricLine;
class PatternList;
struct Vector3;

class ParametricLineGroup {
public:
    ParametricLineGroup() = default;
    virtual ~ParametricLineGroup();
    ParametricLineGroup(const ParametricLineGroup&) = delete;
    ParametricLineGroup& operator=(const ParametricLineGroup&) = delete;

    // Fractions from the stretches as they are now: whoever changes the
    // stretches calls it. Without any length every fraction is 0 but the
    // last, which is 1.
    void UpdateFractions();
    // The first stretch whose end fraction is x or more; 0 when none is.
    uint32_t FindLineIndex(float x) const;
    // The place at fraction x (clamped to 0..1) on the draped garment: its
    // position, the boundary's unit tangent there, and the unit side the
    // cross-section of a strip leans to: in the boundary triangle pointing
    // out across the edge, or, where the edge is sewn, the mean normal of
    // the sewn patterns' triangles along it (strip patterns left out).
    // `patterns` is the garment's list (renumbered here). A stretch without
    // span gives its start. False, the outputs untouched, when the place
    // lies on no meshed stretch of a pattern in the list.
    bool GetFrameAt(PatternList& patterns, float x, Vector3& outPosition, Vector3& outSide,
                    Vector3& outTangent) const;
    // Millimetres over the valid stretches.
    float GetTotalLength() const;
    // Deletes every stretch.
    void ClearStretches();

    std::vector<ParametricLine*> Stretches; // owned, in path order
    // One more than the stretches: 0, the end of each stretch, the last 1.
    std::vector<float> Fractions;
};

} // namespace Sartorine
