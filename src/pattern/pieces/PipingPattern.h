// PipingPattern: the narrow strip pattern that carries a piping's cord (kind
// 2 of the pattern list record). Its record is the strip's length and circumference,
// then the pattern record. Built and placed by its piping. GUI thread only.
#pragma once

#include "pattern/pieces/Pattern.h"

namespace Sartorine {

class GarmentLink;
class ParametricLineGroup;

class PipingPattern : public Pattern {
public:
    // A strip read from a file: its record gives the rest.
    PipingPattern() = default;
    // The length x circumference rectangle centred on the origin, corners
    // (-L/2, -C/2), (-L/2, C/2), (L/2, C/2), (L/2, -C/2): line 1 runs along
    // y = C/2 towards +x, line 3 along y = -C/2 towards -x.
    PipingPattern(float length, float circumference);

    bool Write(FILE* file) override;
    // The two floats, then the pattern record; false on a short record or a
    // size that is not finite.
    bool Read(FILE* file, unsigned version, const char* garmentPath, int firstIndex, int listFlag,
              std::vector<Fabric*>& fabrics, int fabricBaseIndex, int keepAllFabrics) override;

    // The place on the cord round the group's stretches of the strip point
    // (x, y): x along the cord from -L/2 at the group's start, y round it.
    // Both long edges land on the sewn line; the side flag turns the way
    // round. outCentre, when given, takes the cord's axis point. False, the
    // outputs untouched, without a 2D mesh, without length, or where the
    // group lies on no meshed stretch of the patterns.
    bool MapPointToTube(PatternList& clothPatterns, const ParametricLineGroup& group, float x,
                        float y, bool side, Vector3& out, Vector3* outCentre = nullptr) const;
    // Every strip vertex onto the tube round the group on the draped cloth,
    // each stretch turned so that the strip's triangles face away from the
    // cord's axis. Nothing without a 2D mesh or length; a vertex whose place
    // lies on nothing keeps its position. True when every vertex was
    // placed.
    bool MapMeshOntoCloth(GarmentLink& garment, const ParametricLineGroup& group);

    // The strip's sewn long edges, outline line indices.
    static constexpr int kFirstSewnEdge = 1;
    static constexpr int kSecondSewnEdge = 3;

    float length = 0.0f;        // mm along the seams
    float circumference = 0.0f; // mm round the cord: pi times its width
};

} // namespace Sartorine
