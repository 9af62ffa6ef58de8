/*
 * Checks the picture colour change byte by byte, against fixed values, against the same change
 * chained by hand from its steps, and against the messages printed on refusal. ColourPicture
 * supplies the padded source rows; Changed goes through ApplyIntensity and ChangedBySteps through
 * the separate steps, both with a new helper and a zeroed output, so that whole buffers can be
 * compared. A helper is initialised before its steps run, and the tests read its source and
 * initialised members directly. Where a refusal is expected, buffers are filled with a known value
 * beforehand so that a write would show.
 */
#include "graphics/TextureColorChangeHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// A picture of width x height pixels at bytesPerPixel, rows padded to 4
// bytes, every pixel (b, g, r, a).
struct ColourPicture {
    // Members are initialised in the order declared here, so pitch is ready when it sizes pixels.
    // It is in bytes and rounds a row up to a multiple of four: 37 pixels at 3 bytes are 111 bytes
    // and give 112, while at 4 bytes the 148 need no padding.
    int width, height, bytes, pitch;
    std::vector<unsigned char> pixels;
    ColourPicture(int w, int h, int bytesPerPixel)
        : width(w),
          height(h),
          bytes(bytesPerPixel),
          pitch((w * bytesPerPixel + 3) / 4 * 4),
          pixels(static_cast<size_t>(pitch) * h, 0)
    {
    }
    // Rows are stepped by pitch, not by width x bytes, or each padded row would shift the next.
    // Coordinates are not checked; callers stay within width and height.
    unsigned char* At(int x, int y) { return pixels.data() + static_cast<size_t>(y) * pitch + x * bytes; }
    // Writes picture bytes only, so the padding stays zero. With 3 bytes per pixel the alpha
    // argument is ignored, as there is no fourth byte to hold it.
    void Fill(unsigned char b, unsigned char g, unsigned char r, unsigned char a = 255)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char* p = At(x, y);
                p[0] = b, p[1] = g, p[2] = r;
                if (bytes == 4) p[3] = a;
            }
    }
    // Fills the padding too, so a step that took padding for picture would read noise instead of
    // zeros. The sequence of mt19937 is fixed by the standard, so a seed gives the same picture on
    // every platform.
    void Randomise(unsigned seed)
    {
        std::mt19937 random(seed);
        for (unsigned char& v : pixels) v = static_cast<unsigned char>(random() & 0xFF);
    }
};

// The colour change of the picture, as the texture code runs it.
std::vector<unsigned char> Changed(const ColourPicture& in, int intensity, int coefficient)
{
    std::vector<unsigned char> out(in.pixels.size(), 0);
    TextureColorChangeHelper helper;
    helper.Initialize(in.pixels.data(), out.data(), out.size(), in.width, in.height, in.pitch,
                      in.bytes * 8);
    // An EXPECT and not an ASSERT, because the fatal macros return without a value and cannot be
    // used in a function that returns a vector.
    EXPECT_TRUE(helper.ApplyIntensity(intensity, coefficient));
    return out;
}

// The same through the named steps one by one.
std::vector<unsigned char> ChangedBySteps(const ColourPicture& in, int intensity, int coefficient)
{
    std::vector<unsigned char> out(in.pixels.size(), 0);
    TextureColorChangeHelper h;
    h.Initialize(in.pixels.data(), out.data(), out.size(), in.width, in.height, in.pitch, in.bytes * 8);
    // One byte per pixel with no row padding: 37 x 23 needs 851 bytes here, while the padded
    // picture at 3 bytes per pixel takes 112 x 23 = 2576.
    std::vector<unsigned char> gray(static_cast<size_t>(in.width) * in.height);
    h.DeSaturation(h.source.data(), out.data());
    h.ConvertRGBtoGray(out.data(), gray.data());
    h.EqualizeHistogram(gray.data());
    // The last argument falls as intensity rises. Intensity -50 passes 150 and 10.0, intensity 0
    // passes 100 and 7.5, and intensity 50 passes 50 and 5.0.
    h.AdjustGrayLevels(gray.data(), 100 - intensity, 255,
                       static_cast<float>((100.0 - (intensity + 50.0f) * 0.5) / 10.0));
    h.ConvertGrayToBGR(gray.data(), out.data());
    if (in.bytes == 4) {
        std::vector<unsigned char> alpha(gray.size());
        // Alpha is read from the untouched source and written after the gray conversion, so
        // whatever that step leaves in the fourth byte is replaced.
        h.GetAlphaData(h.source.data(), alpha.data(), alpha.size());
        h.SetAlphaData(out.data(), alpha.data(), alpha.size());
    }
    // The filter subtracts its argument, hence the minus sign: a coefficient of 50 passes -50 and
    // brightens by 50.
    h.AdjustGray_ThirdFilter(out.data(), -coefficient);
    return out;
}

} // namespace

TEST(TextureColorChange, OneColourEqualisesToWhiteThenTakesTheShadowValues)
{
    struct Case {
        int intensity, coefficient, gray;
    };
    // With a single colour, all pixels lie at or below its level, so equalising gives 255 whatever
    // the colour was. The coefficient then shifts the result: 245 + 50 is held at 255 and 245 - 50
    // is 195. Intensity does not act in one direction only, as both -50 and 50 end above the 245
    // of intensity 0.
    const Case cases[] = {{0, 0, 245}, {-50, 0, 247}, {50, 0, 246}, {0, 50, 255}, {0, -50, 195}};
    for (int bytes : {3, 4}) {
        ColourPicture picture(4, 4, bytes);
        // Alpha 77 differs from the default 255, so an output forced to opaque would be noticed.
        picture.Fill(30, 140, 90, 77);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes, intensity " + std::to_string(c.intensity) +
                         ", coefficient " + std::to_string(c.coefficient));
            // Copied for its size and pitch, so that At can address the changed bytes that replace
            // its pixels.
            ColourPicture out = picture;
            out.pixels = Changed(picture, c.intensity, c.coefficient);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const unsigned char* p = out.At(x, y);
                    ASSERT_EQ(p[0], c.gray);
                    ASSERT_EQ(p[1], c.gray);
                    ASSERT_EQ(p[2], c.gray);
                    if (bytes == 4) {
                        ASSERT_EQ(p[3], 77) << "alpha comes from the source";
                    }
                }
        }
    }
}

TEST(TextureColorChange, OnePassGivesTheBytesOfTheNamedSteps)
{
    // Odd widths pad the rows; the padding is not picture and stays zero.
    // The larger picture is passed over on threads.
    const int sizes[][2] = {{37, 23}, {301, 219}};
    for (const auto& size : sizes) {
        for (int bytes : {3, 4}) {
            ColourPicture picture(size[0], size[1], bytes);
            picture.Randomise(static_cast<unsigned>(bytes));
            for (int intensity : {-50, -17, 0, 33, 50})
                for (int coefficient : {-50, 0, 21, 50}) {
                    // Eighty combinations reach the same assertion, so the trace has to name size,
                    // depth, intensity and coefficient.
                    SCOPED_TRACE(std::to_string(size[0]) + " wide, " + std::to_string(bytes) +
                                 " bytes, " + std::to_string(intensity) + "/" +
                                 std::to_string(coefficient));
                    ASSERT_EQ(Changed(picture, intensity, coefficient),
                              ChangedBySteps(picture, intensity, coefficient));
                }
        }
    }
}

TEST(TextureColorChange, NamedStepsComputeTheirOwnValues)
{
    ColourPicture picture(2, 1, 4);
    unsigned char* a = picture.At(0, 0);
    a[0] = 10, a[1] = 200, a[2] = 50, a[3] = 9;
    unsigned char* b = picture.At(1, 0);
    b[0] = 0, b[1] = 0, b[2] = 255, b[3] = 99;
    std::vector<unsigned char> out(picture.pixels.size(), 0);
    TextureColorChangeHelper h;
    h.Initialize(picture.pixels.data(), out.data(), out.size(), 2, 1, picture.pitch, 32);
    ASSERT_TRUE(h.initialised);

    // Desaturation takes the midpoint of the smallest and largest colour byte: (10 + 200) / 2 is
    // 105, and (0 + 255) / 2 is cut to 127. The fourth bytes 9 and 99 pass through.
    h.DeSaturation(h.source.data(), out.data());
    EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + 8),
              (std::vector<unsigned char>{105, 105, 105, 9, 127, 127, 127, 99}));

    unsigned char gray[2];
    // Reads the original source, not the desaturated output, so the mean of three can be told from
    // the midpoint; from the output it would give 105 and 127.
    h.ConvertRGBtoGray(h.source.data(), gray);
    EXPECT_EQ(gray[0], 86); // 260 / 3
    EXPECT_EQ(gray[1], 85);

    unsigned char levels[2] = {0, 200};
    // Each level becomes its cumulative share of 255. One pixel of two gives 127.5, cut to 127,
    // and two of two give 255.
    h.EqualizeHistogram(levels);
    EXPECT_EQ(levels[0], 127); // half the pixels lie at or below 0
    EXPECT_EQ(levels[1], 255);

    std::vector<unsigned char> shifted = {250, 5, 100, 7, 0, 255, 128, 42};
    // Subtracting -10 adds 10, so 250 would become 260 and is held at 255. Every fourth byte is
    // alpha and keeps its value, here 7 and 42.
    h.AdjustGray_ThirdFilter(shifted.data(), -10);
    EXPECT_EQ(shifted, (std::vector<unsigned char>{255, 15, 110, 7, 10, 255, 138, 42}));
}

TEST(TextureColorChange, StepsRefuseLayoutsTheyCannotReadAndLeaveTheirOutput)
{
    // One byte per pixel: no colour step runs, and each says so.
    ColourPicture gray(4, 4, 1);
    gray.pixels.assign(gray.pixels.size(), 100);
    std::vector<unsigned char> out(gray.pixels.size(), 7);
    TextureColorChangeHelper h;
    h.Initialize(gray.pixels.data(), out.data(), out.size(), 4, 4, gray.pitch, 8);
    // Initialising accepts 8 bits per pixel; the refusal comes from each step.
    ASSERT_TRUE(h.initialised);
    // Sixteen bytes are enough for 4 x 4 pixels, so the alpha steps can only be refusing the
    // layout and not a short buffer.
    std::vector<unsigned char> buffer(16, 3);
    struct Step {
        // Compared whole, with its spelling and final newline, so any change to the printed
        // wording must be made here too.
        const char* message;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"Failed to run DeSaturation in TextureColorChanagerHelper. Number of channel is not "
         "applicable for this function.\n",
         [&] { h.DeSaturation(h.source.data(), out.data()); }},
        {"Failed to run ConvertRGBtoGray in TextureColorChanagerHelper. Number of channel is not "
         "applicable for this function.\n",
         [&] { h.ConvertRGBtoGray(h.source.data(), buffer.data()); }},
        {"Failed to run ConvertGrayToBGR in TextureColorChanagerHelper. Number of channel is not "
         "applicable for this function.\n",
         [&] { h.ConvertGrayToBGR(buffer.data(), out.data()); }},
        {"Failed to run AdjustGray_ThirdFilter in TextureColorChanagerHelper. Wrong number of "
         "channels in _dst_img.\n",
         [&] { h.AdjustGray_ThirdFilter(out.data(), 5); }},
        {"Failed to get alpha data. This image has no alpha channel.\n",
         [&] { h.GetAlphaData(h.source.data(), buffer.data(), buffer.size()); }},
        {"Failed to set alpha data. This image has no alpha channel.\n",
         [&] { h.SetAlphaData(out.data(), buffer.data(), buffer.size()); }},
    };
    for (const Step& step : steps) {
        // Capturing anew for each step ties a message to the step that printed it.
        testing::internal::CaptureStderr();
        step.run();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), step.message);
    }
    EXPECT_EQ(out, std::vector<unsigned char>(out.size(), 7));
    EXPECT_EQ(buffer, std::vector<unsigned char>(16, 3));

    // The whole change runs the steps on and reports success, output as it was.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(h.ApplyIntensity(0, 0));
    const std::string printed = testing::internal::GetCapturedStderr();
    // The desaturation comes first in the chain and the third filter last, so finding both
    // messages shows that a refusal does not stop the steps after it.
    EXPECT_NE(printed.find("DeSaturation"), std::string::npos);
    EXPECT_NE(printed.find("AdjustGray_ThirdFilter"), std::string::npos);
    EXPECT_EQ(out, std::vector<unsigned char>(out.size(), 7));
}

TEST(TextureColorChange, AlphaBuffersShorterThanThePictureAreRefused)
{
    ColourPicture picture(3, 2, 4);
    picture.Fill(1, 2, 3, 200);
    std::vector<unsigned char> out(picture.pixels.size(), 0);
    TextureColorChangeHelper h;
    h.Initialize(picture.pixels.data(), out.data(), out.size(), 3, 2, picture.pitch, 32);
    // One byte short of the 3 x 2 = 6 pixels.
    std::vector<unsigned char> alpha(5, 1);
    testing::internal::CaptureStderr();
    h.GetAlphaData(h.source.data(), alpha.data(), alpha.size());
    // Both calls share one capture, so the order of the two messages is checked as well.
    h.SetAlphaData(out.data(), alpha.data(), alpha.size());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to get alpha data. Alpha data buffer is insufficient.\n"
              "Failed to set alpha data. Alpha data buffer is insufficient.\n");
    EXPECT_EQ(alpha, std::vector<unsigned char>(5, 1));
    // Exactly one byte per pixel is accepted, which fixes the limit at 6.
    alpha.assign(6, 0);
    h.GetAlphaData(h.source.data(), alpha.data(), alpha.size());
    EXPECT_EQ(alpha, std::vector<unsigned char>(6, 200));
}

TEST(TextureColorChange, InitialiseRefusesAMissingOrMisSizedDestination)
{
    ColourPicture picture(4, 4, 3);
    std::vector<unsigned char> out(picture.pixels.size());
    struct Case {
        const char* label;
        unsigned char* destination;
        size_t size;
        int pitch;
        const char* message;
    };
    // A row of 4 pixels at 3 bytes needs 12 bytes, so the valid size is 48 and the second case
    // passes 47. In the third, 32 does equal pitch x height, so it can only be refused because 8
    // bytes cannot hold a row.
    const Case cases[] = {
        {"no destination", nullptr, out.size(), picture.pitch,
         "Failed to initialize TextureColorChanagerHelper. dst_data memory is not allocated.\n"},
        {"size other than pitch x height", out.data(), out.size() - 1, picture.pitch,
         "Failed to initialize TextureColorChanagerHelper. dst_data size is not valid.\n"},
        {"rows narrower than their pixels", out.data(), 8 * 4, 8,
         "Failed to initialize TextureColorChanagerHelper. dst_data size is not valid.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TextureColorChangeHelper h;
        testing::internal::CaptureStderr();
        h.Initialize(picture.pixels.data(), c.destination, c.size, 4, 4, c.pitch, 24);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_FALSE(h.initialised);
        // Without a successful Initialize the change reports failure, unlike a picture whose
        // layout the steps refuse, where it still returns true.
        EXPECT_FALSE(h.ApplyIntensity(0, 0));
    }
}
