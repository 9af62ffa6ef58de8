/*
 * Turns the brightness of a picture into a normal map that stores a surface direction per pixel.
 * GenerateNormalMap sizes the result buffer and hands it to ComputeSobel, which reduces the source
 * to one luminance byte per pixel, takes the horizontal and vertical gradient of each interior
 * pixel and encodes the normal. SmoothEdges then fills the border, whose pixels lack a full ring
 * of neighbours, so it must run after the interior is written. Pictures under 3 pixels in either
 * direction take a flat shortcut.
 */
#include "graphics/NormalMapHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Sartorine {

namespace {

// 254.9 becomes 254, and a value below 0 or above 255 ends at the limit, so the cast stays in
// range.
unsigned char ClampByte(double value)
{
    // Truncation first, as the bytes are defined; NaN never reaches here.
    const double t = std::trunc(value);
    return static_cast<unsigned char>(t < 0.0 ? 0.0 : (t > 255.0 ? 255.0 : t));
}

void CopyPixel(unsigned char* map, int width, int toRow, int toColumn, int fromRow, int fromColumn)
{
    unsigned char* to = map + (static_cast<size_t>(toRow) * width + toColumn) * 3;
    const unsigned char* from = map + (static_cast<size_t>(fromRow) * width + fromColumn) * 3;
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

} // namespace

unsigned char* NormalMapHelper::GenerateNormalMap(const unsigned char* source, int strength,
                                                  int width, int height)
{
    if (!source) {
        std::fprintf(stderr, "Error occurs. NormalMapGenerator. _src_img is NULL!!!\n");
        return nullptr;
    }
    if (width <= 0 || height <= 0) return nullptr;
    normalMap.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    ComputeSobel(source, normalMap.data(), static_cast<double>(strength), width, height, 3 * width);
    return normalMap.data();
}

void NormalMapHelper::ComputeSobel(const unsigned char* source, unsigned char* destination,
                                   double strength, int width, int height, int sourceRowBytes)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The same bytes the main loop gives for zero gradients: strength 2 gives blue (0.5 + 1) x
    // 127.5, so 191. Every pixel is written here, so no border copy is needed.
    if (width < 3 || height < 3) {
        // No interior pixel: the picture counts as flat.
        const unsigned char blue =
            strength == 0.0 ? 255 : ClampByte((1.0 / std::fabs(strength) + 1.0) * 127.5);
        for (size_t i = 0; i < count; ++i) {
            destination[i * 3] = blue;
            destination[i * 3 + 1] = 128;
            destination[i * 3 + 2] = 127;
        }
        return;
    }
    // Whole luminance values keep the gradients whole, which the slope lookup below depends on.
    std::vector<unsigned char> luminance(count);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = source + static_cast<size_t>(y) * sourceRowBytes;
        for (int x = 0; x < width; ++x) {
            const unsigned char* px = row + static_cast<size_t>(x) * 3;
            luminance[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>(
                std::trunc(0.7152 * px[1] + 0.0722 * px[0] + 0.2126 * px[2]));
        }
    }
    // Dividing by a zero strength would give infinity, or NaN where nz is 0. Blue is put at its
    // limit instead, with red and green flat.
    if (strength == 0.0) {
        for (int y = 1; y < height - 1; ++y) {
            for (int x = 1; x < width - 1; ++x) {
                unsigned char* d = destination + (static_cast<size_t>(y) * width + x) * 3;
                d[0] = 255;
                d[1] = 128;
                d[2] = 127;
            }
        }
    } else {
        const double s = strength < 0.0 ? -1.0 : 1.0;
        // The gradients are whole numbers within +-4 x 255: the slope of each
        // is looked up rather than computed per pixel.
        constexpr int kMaxGradient = 4 * 255;
        // Index g + 1020 holds the normal's component for gradient g: 0 gives 0, and 255 gives
        // sin(atan(-1)), about -0.707, for a positive strength. A negative strength flips the
        // sign, which mirrors red and green about their middle.
        std::vector<double> slope(2 * kMaxGradient + 1);
        for (int g = -kMaxGradient; g <= kMaxGradient; ++g)
            slope[static_cast<size_t>(g + kMaxGradient)] =
                s * std::sin(std::atan(-static_cast<double>(g) / 255.0));
        const unsigned char* L = luminance.data();
        for (int y = 1; y < height - 1; ++y) {
            const unsigned char* up = L + static_cast<size_t>(y - 1) * width;
            const unsigned char* mid = L + static_cast<size_t>(y) * width;
            const unsigned char* down = L + static_cast<size_t>(y + 1) * width;
            unsigned char* d = destination + (static_cast<size_t>(y) * width + 1) * 3;
            for (int x = 1; x < width - 1; ++x, d += 3) {
                const int gx = (up[x + 1] + 2 * mid[x + 1] + down[x + 1]) -
                               (up[x - 1] + 2 * mid[x - 1] + down[x - 1]);
                const int gy = (up[x - 1] + 2 * up[x] + up[x + 1]) -
                               (down[x - 1] + 2 * down[x] + down[x + 1]);
                const double nx = slope[static_cast<size_t>(gx + kMaxGradient)];
                const double ny = slope[static_cast<size_t>(gy + kMaxGradient)];
                // Steep edges in both directions at once would give a root of
                // a negative number: such a normal lies in the surface.
                const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
                d[2] = ClampByte((nx + 1.0) * 127.5);
                // The inner truncation matters: a flat pixel gives 255 - 127 = 128, where 255 -
                // 127.5 would truncate to 127.
                d[1] = ClampByte(255.0 - std::trunc((ny + 1.0) * 127.5));
                // The size of strength acts on blue alone, as nz divided by its absolute value,
                // since s cancels the sign. For nz = 1, strength 4 gives (0.25 + 1) x 127.5, so
                // 159; with red and green unchanged, a lower blue means a normal that leans
                // further once normalised.
                d[0] = ClampByte((nz / strength * s + 1.0) * 127.5);
            }
        }
    }
    SmoothEdges(destination, width, height);
}

void NormalMapHelper::SmoothEdges(unsigned char* map, int width, int height)
{
    if (!map) {
        std::fprintf(stderr, "Edge Smoothing. _normal_map is NULL\n");
        return;
    }
    if (width < 3 || height < 3) return;
    for (int y = 1; y < height - 1; ++y) {
        CopyPixel(map, width, y, 0, y, 1);
        CopyPixel(map, width, y, width - 1, y, width - 2);
    }
    for (int x = 1; x < width - 1; ++x) {
        CopyPixel(map, width, 0, x, 1, x);
        CopyPixel(map, width, height - 1, x, height - 2, x);
    }
    // The corners come last: each copies the border pixel above or below it, which the first loop
    // has filled. Corner (0, 0) takes row 1, column 0, which came from row 1, column 1.
    CopyPixel(map, width, 0, 0, 1, 0);
    CopyPixel(map, width, 0, width - 1, 1, width - 1);
    CopyPixel(map, width, height - 1, 0, height - 2, 0);
    CopyPixel(map, width, height - 1, width - 1, height - 2, width - 1);
}

} // namespace Sartorine
