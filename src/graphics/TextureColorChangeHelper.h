// TextureColorChangeHelper: turns a copy of a picture's pixels (3 or 4 bytes
// per pixel, B, G, R[, A], rows at the pitch) into a grey shading layer in a
// destination buffer the caller owns. The named steps work on the picture's
// layout (or on a width x height grey or alpha buffer without padding); a
// step that cannot run on the layout prints why and leaves its output, and
// the following steps run on. One use per picture; any thread that owns both
// buffers. The static parts serve a picture shaded again and again (a
// slider's values): its levels and their counts once, then a table and one
// pass per value. Large pictures are passed over on threads, row by row or
// by counts that add up the same: the same bytes on any thread count.
#pragma once

#include <cstddef>
#include <vector>

namespace Sartorine {

class TextureColorChangeHelper {
public:
    virtual ~TextureColorChangeHelper();

    // Copies the source; refuses (not initialised) a missing destination or a
    // size other than pitch x height.
    void Initialize(const unsigned char* source, unsigned char* destination, size_t size, int width,
                    int height, int pitch, int bitsPerPixel);
    // The whole colour change (intensity and coefficient -50..50 by the
    // callers) into the destination; false when not initialised.
    bool ApplyIntensity(int intensity, int coefficient);

    // Blue, green and red become (max + min) / 2; alpha is copied.
    void DeSaturation(const unsigned char* from, unsigned char* to) const;
    // gray = (R + G + B) / 3.
    void ConvertRGBtoGray(const unsigned char* from, unsigned char* gray) const;
    void EqualizeHistogram(unsigned char* gray) const;
    // Lifts the levels from low and shapes them by the gamma; high is unused.
    void AdjustGrayLevels(unsigned char* gray, int low, int high, float gamma) const;
    void ConvertGrayToBGR(const unsigned char* gray, unsigned char* to) const;
    void GetAlphaData(const unsigned char* from, unsigned char* alpha, size_t length) const;
    void SetAlphaData(unsigned char* to, const unsigned char* alpha, size_t length) const;
    // Every colour byte less the offset, clamped to 0..255.
    void AdjustGray_ThirdFilter(unsigned char* buffer, int offset) const;

    // Each pixel's desaturated level, (max + min) / 2 of B, G, R, which is
    // also its grey: width x height bytes without padding.
    static void DesaturatedLevels(const unsigned char* pixels, int width, int height, int pitch,
                                  int bytesPerPixel, unsigned char* levels);
    // The cumulative counts of the 256 levels.
    static void CumulativeCounts(const unsigned char* levels, size_t count,
                                 size_t (&cumulative)[256]);
    // What ApplyIntensity's steps make of each level of a picture with these
    // counts: equalised, levelled and shifted by the coefficient.
    static void ShadingTable(const size_t (&cumulative)[256], int intensity, int coefficient,
                             unsigned char (&table)[256]);
    // The shading of each level as R, G, B, A rows of width x 4 bytes, alpha
    // from the fourth byte of the picture's pixels at 4 bytes per pixel,
    // else 255.
    static void ShadeToRgba(const unsigned char* levels, const unsigned char* pixels, int width,
                            int height, int pitch, int bytesPerPixel,
                            const unsigned char (&table)[256], unsigned char* rgba);
    // The shading of each level, one byte a pixel, rows of width bytes: the
    // grey an opaque picture's shading is in each of R, G and B.
    static void ShadeToGrey(const unsigned char* levels, int width, int height,
                            const unsigned char (&table)[256], unsigned char* grey);

    // The next mipmap level of a picture of `bytes` bytes a texel (1 grey,
    // 4 R, G, B, A) whose sides are powers of two, as a linear blit of the
    // level above makes it: each byte the rounded mean of the rounded means
    // of the two rows of the 2 x 2 texels it covers (once a side is 1, of
    // the 2 along the other). The result has max(1, width / 2) x
    // max(1, height / 2) texels.
    static void HalveTexels(const unsigned char* texels, int width, int height, int bytes,
                            unsigned char* half);

    // The low level and gamma that ApplyIntensity gives AdjustGrayLevels.
    static int LowLevelOf(int intensity) { return 100 - intensity; }
    static float GammaOf(int intensity);

    std::vector<unsigned char> source;
    unsigned char* destination = nullptr;
    size_t size = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int pitch = 0;
    bool initialised = false;

private:
    bool ColourLayout() const { return bitsPerPixel == 24 || bitsPerPixel == 32; }
    size_t PixelCount() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
    // The named steps one after the other, for layouts the fused pass does
    // not take.
    void ApplyBySteps(int intensity, int coefficient);
};

} // namespace Sartorine
