/*
 * Greys a picture and reshapes its levels into a shading layer: mean of the brightest and darkest
 * channel, histogram equalisation, a level lift with a gamma curve, then a brightness shift.
 * Initialize copies the pixels and records the layout, and ApplyIntensity then writes the caller's
 * destination. For 24 and 32 bit pixels it folds the stages after the greying into one 256-entry
 * table; other depths go through ApplyBySteps. The static functions keep no state and run in the
 * order DesaturatedLevels, CumulativeCounts, ShadingTable, then ShadeToRgba or ShadeToGrey. Both
 * routes share EqualisedLevel and AdjustedLevel, so a change there reaches both.
 */
#include "graphics/TextureColorChangeHelper.h"

#include "core/ParallelLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace Sartorine {

namespace {

// Clamps before narrowing; a plain cast would wrap 256 round to 0 and turn white into black.
unsigned char ClampByte(int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); }

// Takes 64 bits so that callers can widen width x height before multiplying. Below the threshold
// the loops stay on one thread.
bool ManyPixels(int64_t count) { return count >= ParallelPixelCount; }

// Scales the share of pixels at or below g to 0..255, fraction dropped: with 50 of 200 pixels, 255
// / 200 * 50 = 63.75 gives 63. The total, cumulative[255], must not be zero, as it is the divisor.
unsigned char EqualisedLevel(const size_t (&cumulative)[256], int g)
{
    const float total = static_cast<float>(cumulative[255]);
    return ClampByte(static_cast<int>(255.0f / total * static_cast<float>(cumulative[g])));
}

// Compresses the levels around low, which itself stays put, then brightens them with the gamma
// curve. With low 100 and gamma 7.5 (intensity 0), level 0 becomes 39 and then 198, and level 255
// becomes 194 and then 245.
unsigned char AdjustedLevel(int g, int low, float gamma)
{
    const float t = std::trunc(static_cast<float>(low) + static_cast<float>(g - low) *
                                                             static_cast<float>(255 - low) / 255.0f);
    // Levels below zero only come from a low level above 255; they stay 0.
    const float level = std::max(0.0f, t) / 255.0f;
    const float shaped = 255.0f * std::pow(level, 1.0f / gamma);
    // Gammas outside the callers' range may give no number or an infinite one.
    if (!(shaped > 0.0f)) return 0;
    // NaN fails every comparison, so the negated test above sends it to 0. Values from 255 up,
    // infinity included, are caught here because casting them to a byte would be undefined.
    return shaped >= 255.0f ? 255 : static_cast<unsigned char>(shaped);
}

} // namespace

TextureColorChangeHelper::~TextureColorChangeHelper()
{
    // The destination belongs to the caller, so its pointer is dropped and the memory is not
    // freed.
    if (!initialised) return;
    source.clear();
    source.shrink_to_fit();
    destination = nullptr;
    size = 0;
    width = height = bitsPerPixel = pitch = 0;
    initialised = false;
}

// Falls as the intensity rises: -50 gives 10, 0 gives 7.5 and 50 gives 5. It reaches zero at 150,
// far outside the callers' range, and AdjustedLevel divides by it.
float TextureColorChangeHelper::GammaOf(int intensity)
{
    return static_cast<float>(
        (100.0 - static_cast<double>(static_cast<float>(intensity + 50)) * 0.5) / 10.0);
}

void TextureColorChangeHelper::Initialize(const unsigned char* src, unsigned char* dst, size_t n,
                                          int w, int h, int p, int bpp)
{
    // Cleared first, so a refused call also disables an earlier successful set-up: the old fields
    // remain, but ApplyIntensity returns false.
    initialised = false;
    if (!dst) {
        std::fprintf(stderr, "Failed to initialize TextureColorChanagerHelper. dst_data memory is "
                             "not allocated.\n");
        return;
    }
    // A row must hold its pixels, or the steps would read past the rows.
    const bool rowsFit = bpp <= 0 || static_cast<long long>(w) * (bpp / 8) <= p;
    // The size must match exactly: 3 x 2 pixels at 24 bits with a pitch of 12 need n = 24, padding
    // included. A pitch of 8 is refused because a row holds 9 bytes of pixels. The depth itself is
    // not restricted here.
    if (!src || w <= 0 || h <= 0 || p <= 0 || !rowsFit ||
        n != static_cast<size_t>(p) * static_cast<size_t>(h)) {
        std::fprintf(stderr,
                     "Failed to initialize TextureColorChanagerHelper. dst_data size is not valid.\n");
        return;
    }
    // The picture is read from this copy from now on, so the caller's source need not outlive the
    // call and may be the same buffer as the destination.
    source.assign(src, src + n);
    destination = dst;
    size = n;
    width = w;
    height = h;
    pitch = p;
    bitsPerPixel = bpp;
    initialised = true;
}

void TextureColorChangeHelper::DeSaturation(const unsigned char* from, unsigned char* to) const
{
    if (!ColourLayout()) {
        std::fprintf(stderr, "Failed to run DeSaturation in TextureColorChanagerHelper. Number of "
                             "channel is not applicable for this function.\n");
        return;
    }
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = from + static_cast<size_t>(y) * pitch;
        unsigned char* d = to + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x, s += bytes, d += bytes) {
            // The middle channel has no influence: 10, 60 and 200 give (200 + 10) / 2 = 105. The
            // value is complete before anything is written, so from and to may be the same buffer.
            const int v = (std::max({s[0], s[1], s[2]}) + std::min({s[0], s[1], s[2]})) / 2;
            d[0] = d[1] = d[2] = static_cast<unsigned char>(v);
            if (bytes == 4) d[3] = s[3];
        }
    }
}

void TextureColorChangeHelper::ConvertRGBtoGray(const unsigned char* from, unsigned char* gray) const
{
    if (!ColourLayout()) {
        std::fprintf(stderr, "Failed to run ConvertRGBtoGray in TextureColorChanagerHelper. Number "
                             "of channel is not applicable for this function.\n");
        return;
    }
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = from + static_cast<size_t>(y) * pitch;
        unsigned char* g = gray + static_cast<size_t>(y) * width;
        // On coloured input this differs from DeSaturation: 10, 60 and 200 give 90, not 105. After
        // DeSaturation the three bytes are equal and their mean is that same value, which lets
        // ApplyIntensity skip this step.
        for (int x = 0; x < width; ++x, s += bytes)
            g[x] = static_cast<unsigned char>(static_cast<float>(s[0] + s[1] + s[2]) / 3.0f);
    }
}

void TextureColorChangeHelper::EqualizeHistogram(unsigned char* gray) const
{
    const size_t count = PixelCount();
    // An empty picture would make EqualisedLevel divide by zero.
    if (count == 0) return;
    size_t cumulative[256];
    CumulativeCounts(gray, count, cumulative);
    unsigned char table[256];
    // The table is finished before the buffer is overwritten, since the counts describe the levels
    // as they were.
    for (int g = 0; g < 256; ++g) table[g] = EqualisedLevel(cumulative, g);
    for (size_t i = 0; i < count; ++i) gray[i] = table[gray[i]];
}

void TextureColorChangeHelper::AdjustGrayLevels(unsigned char* gray, int low, int, float gamma) const
{
    unsigned char table[256];
    // The power is worked out 256 times instead of once per pixel.
    for (int g = 0; g < 256; ++g) table[g] = AdjustedLevel(g, low, gamma);
    const size_t count = PixelCount();
    for (size_t i = 0; i < count; ++i) gray[i] = table[gray[i]];
}

void TextureColorChangeHelper::ConvertGrayToBGR(const unsigned char* gray, unsigned char* to) const
{
    if (!ColourLayout()) {
        std::fprintf(stderr, "Failed to run ConvertGrayToBGR in TextureColorChanagerHelper. Number "
                             "of channel is not applicable for this function.\n");
        return;
    }
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* g = gray + static_cast<size_t>(y) * width;
        unsigned char* d = to + static_cast<size_t>(y) * pitch;
        // The fourth byte of a 32 bit pixel is left as it was in the destination.
        for (int x = 0; x < width; ++x, d += bytes) d[0] = d[1] = d[2] = g[x];
    }
}

void TextureColorChangeHelper::GetAlphaData(const unsigned char* from, unsigned char* alpha,
                                            size_t length) const
{
    if (bitsPerPixel != 32) {
        std::fprintf(stderr, "Failed to get alpha data. This image has no alpha channel.\n");
        return;
    }
    // The length counts pixels, one alpha byte each without padding. A longer buffer is accepted
    // and its tail left alone.
    if (length < PixelCount()) {
        std::fprintf(stderr, "Failed to get alpha data. Alpha data buffer is insufficient.\n");
        return;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = from + static_cast<size_t>(y) * pitch;
        unsigned char* a = alpha + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) a[x] = s[x * 4 + 3];
    }
}

void TextureColorChangeHelper::SetAlphaData(unsigned char* to, const unsigned char* alpha,
                                            size_t length) const
{
    if (bitsPerPixel != 32) {
        std::fprintf(stderr, "Failed to set alpha data. This image has no alpha channel.\n");
        return;
    }
    if (length < PixelCount()) {
        std::fprintf(stderr, "Failed to set alpha data. Alpha data buffer is insufficient.\n");
        return;
    }
    for (int y = 0; y < height; ++y) {
        unsigned char* d = to + static_cast<size_t>(y) * pitch;
        const unsigned char* a = alpha + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) d[x * 4 + 3] = a[x];
    }
}

void TextureColorChangeHelper::AdjustGray_ThirdFilter(unsigned char* buffer, int offset) const
{
    if (!ColourLayout()) {
        std::fprintf(stderr, "Failed to run AdjustGray_ThirdFilter in TextureColorChanagerHelper. "
                             "Wrong number of channels in _dst_img.\n");
        return;
    }
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        unsigned char* d = buffer + static_cast<size_t>(y) * pitch;
        // The subtraction is done in int, so it can leave 0..255 before the clamp: 240 with offset
        // -20 gives 260, stored as 255.
        for (int x = 0; x < width; ++x, d += bytes)
            for (int c = 0; c < 3; ++c) d[c] = ClampByte(d[c] - offset);
    }
}

// The order matters: the grey is taken from the desaturated destination, and equalising must come
// before the levels are lifted. At depths other than 24 and 32 bits the steps that touch the
// destination print and return, so it keeps its content.
void TextureColorChangeHelper::ApplyBySteps(int intensity, int coefficient)
{
    std::vector<unsigned char> gray(PixelCount());
    DeSaturation(source.data(), destination);
    ConvertRGBtoGray(destination, gray.data());
    EqualizeHistogram(gray.data());
    AdjustGrayLevels(gray.data(), LowLevelOf(intensity), 255, GammaOf(intensity));
    ConvertGrayToBGR(gray.data(), destination);
    if (bitsPerPixel == 32) {
        // The grey buffer has served; it carries the alpha now.
        GetAlphaData(source.data(), gray.data(), gray.size());
        SetAlphaData(destination, gray.data(), gray.size());
    }
    // Negated because the filter subtracts: a positive coefficient brightens. It skips the fourth
    // byte, so the alpha set above survives.
    AdjustGray_ThirdFilter(destination, -coefficient);
}

// Reads three bytes per pixel, so bytes must be at least 3. The formula has to stay equal to the
// one in DeSaturation. Each row writes its own part of levels, so the threads need no locking.
void TextureColorChangeHelper::DesaturatedLevels(const unsigned char* pixels, int w, int h, int p,
                                                 int bytes, unsigned char* levels)
{
#pragma omp parallel for schedule(static) if (ManyPixels(int64_t(w) * h))
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = pixels + static_cast<size_t>(y) * p;
        unsigned char* g = levels + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x, s += bytes)
            g[x] = static_cast<unsigned char>(
                (std::max({s[0], s[1], s[2]}) + std::min({s[0], s[1], s[2]})) / 2);
    }
}

void TextureColorChangeHelper::CumulativeCounts(const unsigned char* levels, size_t count,
                                                size_t (&cumulative)[256])
{
    size_t histogram[256] = {};
    const int64_t n = static_cast<int64_t>(count);
#pragma omp parallel if (ManyPixels(n))
    {
        // Each thread counts into its own array, avoiding a shared increment per pixel. With
        // nowait a thread adds its counts as soon as it is done; the end of the parallel region
        // still waits for all of them before the running sum starts.
        size_t own[256] = {};
#pragma omp for schedule(static) nowait
        for (int64_t i = 0; i < n; ++i) ++own[levels[i]];
        // Whole counts: the sum is the same in any order.
#pragma omp critical(TextureColorChangeCounts)
        for (int g = 0; g < 256; ++g) histogram[g] += own[g];
    }
    size_t running = 0;
    // Levels 3, 3, 7 give 0 up to index 2, 2 from 3 to 6 and 3 from 7 on. The last entry is
    // therefore the pixel count.
    for (int g = 0; g < 256; ++g) cumulative[g] = (running += histogram[g]);
}

// Needs counts of at least one pixel, as EqualisedLevel divides by the total. At intensity 0 and
// coefficient 20, a level equalised to 0 ends at 198 + 20 = 218, and one equalised to 255 at 245 +
// 20, clamped to 255.
void TextureColorChangeHelper::ShadingTable(const size_t (&cumulative)[256], int intensity,
                                            int coefficient, unsigned char (&table)[256])
{
    const int low = LowLevelOf(intensity);
    const float gamma = GammaOf(intensity);
    for (int g = 0; g < 256; ++g)
        table[g] = ClampByte(AdjustedLevel(EqualisedLevel(cumulative, g), low, gamma) + coefficient);
}

void TextureColorChangeHelper::ShadeToRgba(const unsigned char* levels, const unsigned char* pixels,
                                           int w, int h, int p, int bytes,
                                           const unsigned char (&table)[256], unsigned char* rgba)
{
    const bool alpha = bytes == 4;
#pragma omp parallel for schedule(static) if (ManyPixels(int64_t(w) * h))
    for (int y = 0; y < h; ++y) {
        const unsigned char* g = levels + static_cast<size_t>(y) * w;
        const unsigned char* s = pixels + static_cast<size_t>(y) * p;
        unsigned char* d = rgba + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, d += 4) {
            // All three colour bytes are equal, so going from B, G, R to R, G, B order needs no
            // swap.
            d[0] = d[1] = d[2] = table[g[x]];
            d[3] = alpha ? s[x * 4 + 3] : 255;
        }
    }
}

void TextureColorChangeHelper::ShadeToGrey(const unsigned char* levels, int w, int h,
                                           const unsigned char (&table)[256], unsigned char* grey)
{
#pragma omp parallel for schedule(static) if (ManyPixels(int64_t(w) * h))
    for (int y = 0; y < h; ++y) {
        const unsigned char* g = levels + static_cast<size_t>(y) * w;
        unsigned char* d = grey + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) d[x] = table[g[x]];
    }
}

// The output must not overlap the input, since threads write rows of half while others still read
// texels.
void TextureColorChangeHelper::HalveTexels(const unsigned char* texels, int w, int h, int bytes,
                                           unsigned char* half)
{
    const int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    // A side of 1 averages along the other only.
    const size_t across = w > 1 ? static_cast<size_t>(bytes) : 0;
    // A zero offset makes the texel pair with itself, and (2t + 1) / 2 gives t back, so a 1 x 1
    // picture is simply copied.
    const size_t down = h > 1 ? static_cast<size_t>(w) * static_cast<size_t>(bytes) : 0;
    const size_t step = w > 1 ? 2 * static_cast<size_t>(bytes) : static_cast<size_t>(bytes);
    const size_t rowBytes = static_cast<size_t>(hw) * static_cast<size_t>(bytes);
#pragma omp parallel for schedule(static) if (ManyPixels(int64_t(w) * h))
    for (int y = 0; y < hh; ++y) {
        const unsigned char* a =
            texels + static_cast<size_t>(h > 1 ? 2 * y : y) * static_cast<size_t>(w) * bytes;
        unsigned char* d = half + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < hw; ++x, a += step)
            for (int c = 0; c < bytes; ++c, ++d) {
                const unsigned char* t = a + c;
                // Rounding twice is deliberate in the result: rows 0, 1 and 0, 0 give means 1 and
                // 0, then 1, where a single mean of 0.25 would round to 0.
                const int top = (t[0] + t[across] + 1) / 2,
                          bottom = (t[down] + t[down + across] + 1) / 2;
                *d = static_cast<unsigned char>((top + bottom + 1) / 2);
            }
    }
}

// Starts from the copied source each time, so repeated calls with new values do not build on one
// another. True means the picture was initialised, even when ApplyBySteps could not handle the
// depth.
bool TextureColorChangeHelper::ApplyIntensity(int intensity, int coefficient)
{
    if (!initialised) return false;
    if (!ColourLayout()) {
        ApplyBySteps(intensity, coefficient);
        return true;
    }
    // One pass per direction over the pixels: the desaturated value is its
    // own grey, and equalising, levelling and the brightness shift fold into
    // one table of the 256 levels.
    const int bytes = bitsPerPixel / 8;
    std::vector<unsigned char> gray(PixelCount());
    DesaturatedLevels(source.data(), width, height, pitch, bytes, gray.data());
    size_t cumulative[256];
    CumulativeCounts(gray.data(), gray.size(), cumulative);
    unsigned char table[256];
    ShadingTable(cumulative, intensity, coefficient, table);
#pragma omp parallel for schedule(static) if (ManyPixels(int64_t(PixelCount())))
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = source.data() + static_cast<size_t>(y) * pitch;
        const unsigned char* g = gray.data() + static_cast<size_t>(y) * width;
        // Only pixel bytes are written; padding at the end of a destination row keeps its content.
        unsigned char* d = destination + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x, s += bytes, d += bytes) {
            d[0] = d[1] = d[2] = table[g[x]];
            if (bytes == 4) d[3] = s[3];
        }
    }
    return true;
}

} // namespace Sartorine
