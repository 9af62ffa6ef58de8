// NormalMapHelper: makes a tangent-space normal map from the luminance of a
// picture (packed B, G, R bytes, no row padding) with a Sobel filter. Owns its
// result buffer until the next run; one object per run, any thread that owns
// the source.
#pragma once

#include <vector>

namespace Sartorine {

class NormalMapHelper {
public:
    virtual ~NormalMapHelper() = default;

    // width x height x 3 bytes (B, G, R) owned by the helper, or null without
    // source. A larger absolute strength gives a stronger relief; its sign
    // turns the relief inside out.
    unsigned char* GenerateNormalMap(const unsigned char* source, int strength, int width,
                                     int height);
    // Fills the interior pixels of destination (width x height x 3 bytes)
    // from sourceRowBytes-wide rows of B, G, R pixels, then the border.
    static void ComputeSobel(const unsigned char* source, unsigned char* destination,
                             double strength, int width, int height, int sourceRowBytes);
    // Border pixels copy their inner neighbour.
    static void SmoothEdges(unsigned char* map, int width, int height);

    std::vector<unsigned char> normalMap;
};

} // namespace Sartorine
