// TextureColorChangeHelper: turns a copy of a picture's pixels (3 or 4 bytes
// per pixel, B, G, R[, A]) into a grey-levelled version in a destination
// buffer the caller owns. One use per picture; any thread that owns both
// buffers.
#pragma once

#include <cstddef>
#include <vector>

namespace Sartorine {

class TextureColorChangeHelper {
public:
    void Initialize(const unsigned char* source, unsigned char* destination, size_t size, int width,
                    int height, int pitch, int bitsPerPixel);
    // Intensity 0..100 (0 fully grey); the coefficient shifts the brightness.
    bool ApplyIntensity(int intensity, int coefficient);

    bool initialised = false;

private:
    std::vector<unsigned char> source;
    unsigned char* destination = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bytesPerPixel = 0;
};

} // namespace Sartorine
