#include "graphics/TextureColorChangeHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Sartorine {

void TextureColorChangeHelper::Initialize(const unsigned char* src, unsigned char* dst, size_t size,
                                          int w, int h, int p, int bitsPerPixel)
{
    initialised = false;
    if (!dst) {
        std::fprintf(stderr, "Failed to initialize TextureColorChanagerHelper. dst_data memory is "
                             "not allocated.\n");
        return;
    }
    if (!src || w <= 0 || h <= 0 || p <= 0 ||
        size != static_cast<size_t>(p) * static_cast<size_t>(h)) {
        std::fprintf(stderr,
                     "Failed to initialize TextureColorChanagerHelper. dst_data size is not valid.\n");
        return;
    }
    source.assign(src, src + size);
    destination = dst;
    width = w;
    height = h;
    pitch = p;
    bytesPerPixel = bitsPerPixel / 8;
    initialised = true;
}

bool TextureColorChangeHelper::ApplyIntensity(int intensity, int coefficient)
{
    if (!initialised) return false;
    if (bytesPerPixel != 3 && bytesPerPixel != 4) {
        std::fprintf(stderr, "Failed to run DeSaturation in TextureColorChanagerHelper. Number of "
                             "channel is not applicable for this function.\n");
        return true;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<unsigned char> gray(count);
    // Desaturation leaves (max + min) / 2 in every channel; its grey is that
    // same value.
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = source.data() + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            const unsigned char* px = s + static_cast<size_t>(x) * bytesPerPixel;
            const int hi = std::max({px[0], px[1], px[2]});
            const int lo = std::min({px[0], px[1], px[2]});
            gray[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>((hi + lo) / 2);
        }
    }
    size_t histogram[256] = {};
    for (unsigned char g : gray) ++histogram[g];
    size_t cumulative[256];
    size_t running = 0;
    for (int i = 0; i < 256; ++i) cumulative[i] = (running += histogram[i]);
    const float total = static_cast<float>(cumulative[255]);
    unsigned char table[256];
    const int low = 100 - intensity;
    const float gamma = static_cast<float>((100.0 - static_cast<double>(static_cast<float>(intensity + 50)) * 0.5) / 10.0);
    for (int g = 0; g < 256; ++g) {
        const int equalised =
            std::clamp(static_cast<int>(255.0f / total * static_cast<float>(cumulative[g])), 0, 255);
        const float t = std::trunc(static_cast<float>(low) +
                                   static_cast<float>(equalised - low) * static_cast<float>(255 - low) / 255.0f);
        const float level = std::max(0.0f, t) / 255.0f;
        table[g] = static_cast<unsigned char>(
            std::clamp(static_cast<int>(255.0f * std::pow(level, 1.0f / gamma)), 0, 255));
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = source.data() + static_cast<size_t>(y) * pitch;
        unsigned char* d = destination + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(x) * bytesPerPixel;
            const int value = std::clamp(table[gray[static_cast<size_t>(y) * width + x]] + coefficient, 0, 255);
            d[at] = d[at + 1] = d[at + 2] = static_cast<unsigned char>(value);
            if (bytesPerPixel == 4) d[at + 3] = s[at + 3];
        }
    }
    return true;
}

} // namespace Sartorine
