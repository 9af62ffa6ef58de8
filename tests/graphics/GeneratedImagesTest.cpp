/*
 * Writes small template pictures of known colours, runs the picture generators on them and reads
 * the results back to compare size, depth and single pixels. The fixture gives each test its own
 * folder, template colours and target path, and the expected colours are computed with
 * NormalizePixelAsNormal, which has a test of its own. Because the tests share one target name
 * within a loop, successful cases remove the old output first, while refusals check that none
 * appeared. Row numbers are FreeImage storage rows throughout, so row 0 is the bottom of the
 * picture.
 */
#include "core/FreeImageBitmap.h"
#include "core/Utility.h"
#include "graphics/Image.h"
#include "support/TestSeams.h"

#include <FreeImage.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace Sartorine;

namespace {

using Pixel = std::array<int, 3>; // blue, green, red

// A template written through FreeImage: storage rows below 150 in the lower
// colour, 150..249 in the stripe colour, 250 and up in the upper colour.
QString WriteTemplate(const QString& folder, const QString& name, int width, int height, int bpp,
                      Pixel lower, Pixel stripe, Pixel upper, unsigned dotsPerMetre = 2835)
{
    // The depth must be 24 or 32, as three colour bytes are written for each pixel.
    const FreeImageBitmap bitmap(FreeImage_Allocate(width, height, bpp));
    EXPECT_TRUE(bitmap);
    const int bytes = bpp / 8;
    for (int r = 0; r < height; ++r) {
        const Pixel& c = r < 150 ? lower : (r < 250 ? stripe : upper);
        BYTE* row = FreeImage_GetScanLine(bitmap.Get(), r);
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < 3; ++k) row[x * bytes + k] = static_cast<BYTE>(c[k]);
            // Not opaque, or FreeImage would write the picture without alpha.
            if (bytes == 4) row[x * bytes + 3] = 200;
        }
    }
    FreeImage_SetDotsPerMeterX(bitmap.Get(), dotsPerMetre);
    FreeImage_SetDotsPerMeterY(bitmap.Get(), dotsPerMetre);
    const QString path = folder + "/" + name;
    const QByteArray local = path.toLocal8Bit();
    // The format follows from the extension of the name, so a caller picks PNG or BMP by naming
    // the file.
    EXPECT_TRUE(FreeImage_Save(FreeImage_GetFIFFromFilename(local.constData()), bitmap.Get(),
                               local.constData(), 0));
    return path;
}

// A picture read back with its size and depth. At does no range check, so tests assert the height
// or depth first where a wrong one would lead it outside the rows.
struct Picture {
    int width = 0, height = 0, bpp = 0;
    FreeImageBitmap bitmap;
    // Storage row r (bottom first), column x.
    Pixel At(int x, int r) const
    {
        const BYTE* p = FreeImage_GetScanLine(bitmap.Get(), r) + x * (bpp / 8);
        return {p[0], p[1], p[2]};
    }
};

// A file that does not load gives sizes of 0, which then fail the caller's size checks.
Picture ReadPicture(const QString& path)
{
    Picture p;
    p.bitmap = LoadFreeImageFile(path, FreeImageFileType(path, false));
    if (!p.bitmap) return p;
    p.width = static_cast<int>(FreeImage_GetWidth(p.bitmap.Get()));
    p.height = static_cast<int>(FreeImage_GetHeight(p.bitmap.Get()));
    p.bpp = static_cast<int>(FreeImage_GetBPP(p.bitmap.Get()));
    return p;
}

// The expected colour of a generated pixel: blue is divided as an integer, then the three bytes
// are normalised. The lower colour {200, 100, 50} with divisor 3 enters the normalising as {66,
// 100, 50}.
Pixel Normalised(Pixel p, int divisor)
{
    unsigned char bytes[3] = {static_cast<unsigned char>(p[0] / divisor),
                              static_cast<unsigned char>(p[1]), static_cast<unsigned char>(p[2])};
    NormalizePixelAsNormal(bytes);
    return {bytes[0], bytes[1], bytes[2]};
}

// GoogleTest builds a new fixture for each test, so SetUp runs before each one. It only names the
// target and does not create it, which the refusal tests rely on.
class GeneratedImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = VstTest::MakeScratchFolder();
        target = folder + "/out.png";
    }
    // 1400 x 400 is the size the puckering generators accept. The depth is part of the name, so
    // templates of 24 and 32 bits can lie side by side.
    QString StandardTemplate(int bpp = 24)
    {
        return WriteTemplate(folder, QString("pucker%1.png").arg(bpp), 1400, 400, bpp, lower,
                             stripe, upper);
    }
    QString folder;
    QString target;
    const Pixel lower{200, 100, 50};
    const Pixel stripe{90, 180, 30};
    const Pixel upper{20, 40, 240};
    // The colour that a flattened stitch puckering band is expected to hold before blue is divided
    // and the pixel normalised.
    const Pixel flat{255, 128, 128};
};

} // namespace

TEST(NormalizePixelAsNormal, ScalesToUnitLengthWithoutCentring)
{
    // The bytes are taken as they are, without subtracting 128 first. {3, 4, 0} has length 5: 0.6
    // x 127.5 + 127.5 gives 204, 0.8 gives 229, which green holds mirrored as 255 - 229 = 26, and
    // 0 gives 127.
    struct Case {
        Pixel in, out;
    };
    const Case cases[] = {
        {{255, 128, 128}, {231, 76, 179}},
        {{0, 0, 255}, {127, 128, 255}},
        {{3, 4, 0}, {204, 26, 127}},
        {{0, 0, 0}, {0, 0, 0}}, // no direction: left as it is
    };
    for (const Case& c : cases) {
        // The fourth byte stands where alpha would be in a 32-bit row and must survive.
        unsigned char p[4] = {static_cast<unsigned char>(c.in[0]), static_cast<unsigned char>(c.in[1]),
                              static_cast<unsigned char>(c.in[2]), 17};
        NormalizePixelAsNormal(p);
        EXPECT_EQ((Pixel{p[0], p[1], p[2]}), c.out) << c.in[0] << " " << c.in[1] << " " << c.in[2];
        EXPECT_EQ(p[3], 17) << "only three bytes are a normal";
    }
}

TEST_F(GeneratedImages, NamesCarryTheValuesAndLiveInAPrivateCacheFolder)
{
    // This template is never written: a name is made from the path and the values alone.
    const QString templ = folder + "/stitch.png";
    const QString stitch = ImageLibrary::GenerateNewFileName(templ, 6.35f, 2.0f, 1.0f);
    EXPECT_EQ(QFileInfo(stitch).fileName(), "stitch.  Length 6.35 Space 2 Thick 1.png");
    EXPECT_EQ(QFileInfo(ImageLibrary::GenerateNewStitchPuckeringFileName(templ, 3, 0, 5, 2, 12.7f, 4))
                  .fileName(),
              "stitch.  W 3 H 0 I 5 NumberOfLines 2 Distance 12.7 Type 4.png");
    // Only the last suffix is split off, so a dot inside the name stays in front of the values.
    EXPECT_EQ(QFileInfo(ImageLibrary::GenerateNewSeamPuckeringFileName(folder + "/a.b.tif", 1, 2, 3))
                  .fileName(),
              "a.b.  W 1 H 2 I 3.tif");

    // Found again under the same name; never beside the template, whose
    // folder stays as it was.
    EXPECT_EQ(ImageLibrary::GenerateNewFileName(templ, 6.35f, 2.0f, 1.0f), stitch);
    EXPECT_FALSE(QFileInfo::exists(folder + "/Generated"));
    EXPECT_TRUE(stitch.startsWith(GetPrivateTempFolder() + "/"));
    // The folder already exists once the name is given, so a generator can write there directly.
    EXPECT_TRUE(QFileInfo(QFileInfo(stitch).path()).isDir());
    // One folder per template folder, the same for another spelling of it.
    const QString other = VstTest::MakeScratchFolder();
    EXPECT_NE(QFileInfo(ImageLibrary::GenerateNewFileName(other + "/stitch.png", 6.35f, 2, 1)).path(),
              QFileInfo(stitch).path());
    // The folder "sub" is not created here, so the path has to be tidied as text.
    EXPECT_EQ(ImageLibrary::GenerateNewFileName(folder + "/./sub/../stitch.png", 6.35f, 2, 1), stitch);

    // A null name gives an empty result and one line on stderr from each function, compared as a
    // whole and in call order.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ImageLibrary::GenerateNewFileName(QString(), 1, 1, 1).isEmpty());
    EXPECT_TRUE(ImageLibrary::GenerateNewStitchPuckeringFileName(QString(), 1, 1, 1, 1, 1, 1).isEmpty());
    EXPECT_TRUE(ImageLibrary::GenerateNewSeamPuckeringFileName(QString(), 1, 1, 1).isEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ImageLibrary::GenerateNewFileName:: error. sFileName is NULL-string\n"
              "ImageLibrary::GenerateNewStitchPuckeringFileName:: error. sFileName is NULL-string\n"
              "ImageLibrary::GenerateNewSeamPuckeringFileName:: error. sFileName is NULL-string\n");
}

TEST_F(GeneratedImages, StitchPuckeringSizesFollowLinesDistanceAndScale)
{
    const QString templ = StandardTemplate();
    struct Case {
        int w, h;
        unsigned lines;
        float distance;
        // In these sizes a W or H of 0 counts as 1: 12.7 x 7.5 is cut to 95, and 95 / 1.1 to 86,
        // so three lines give 300 + 2 x 86 = 472. With both at 0 or 1 the picture is not scaled at
        // all; otherwise both sides are, which is why H 5 alone also widens 1400 to 1540.
        int width, height;
    };
    // period = trunc(trunc(distance x 7.5) / (H x 0.1 + 1)); height 300 plus
    // one period per further line, then scaled by W and H.
    const Case cases[] = {
        {0, 0, 3, 12.7f, 1400, 472},  // period 86
        {1, 1, 1, 12.7f, 1400, 300},  // one line: the bands meet
        {0, 0, 0, 12.7f, 1400, 300},
        {0, 0, 5, 0.1f, 1400, 300},   // period 0 whatever the lines
        {3, 0, 2, 25.4f, 1819, 519},  // period 172: 472 rows, x 1.1
        {0, 5, 2, 10.0f, 1540, 525},  // period 50: 350 rows, x 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "/" + std::to_string(c.h) + " lines " +
                     std::to_string(c.lines) + " distance " + std::to_string(c.distance));
        // Without this, a picture left by the case before could be read as this one's result.
        QFile::remove(target);
        ASSERT_TRUE(ImageLibrary::GenerateStitchPuckeringImage(templ, target, c.w, c.h, 1, c.lines,
                                                               c.distance, 0));
        const Picture out = ReadPicture(target);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
    }
}

TEST_F(GeneratedImages, StitchPuckeringBandsAndTypes)
{
    // Three lines 12.7 apart: 150 lower rows, 172 stripe rows, 150 upper rows.
    struct Case {
        // Types 1 to 4 flatten the lower band, the upper, both outer ones, and the stripe; 0 and 5
        // flatten none.
        unsigned type;
        bool flatLower, flatStripe, flatUpper;
    };
    const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, false, true},
                          {3, true, false, true},   {4, false, true, false}, {5, false, false, false}};
    for (int bpp : {24, 32}) {
        const QString templ = StandardTemplate(bpp);
        for (const Case& c : cases) {
            SCOPED_TRACE("depth " + std::to_string(bpp) + " type " + std::to_string(c.type));
            QFile::remove(target);
            ASSERT_TRUE(
                ImageLibrary::GenerateStitchPuckeringImage(templ, target, 0, 0, 3, 3, 12.7f, c.type));
            const Picture out = ReadPicture(target);
            // Has to stop the test here, since the checks below read rows up to 471.
            ASSERT_EQ(out.height, 472);
            // Stitch puckering keeps the template's depth, unlike seam puckering.
            EXPECT_EQ(out.bpp, bpp);
            // Both edge columns and the middle one, each at the first and last row of every band,
            // so that a border wrong by a single row shows. W and H are 0, so nothing is rescaled
            // and the colours can be compared exactly.
            for (int x : {0, 700, 1399}) {
                EXPECT_EQ(out.At(x, 0), Normalised(c.flatLower ? flat : lower, 3));
                EXPECT_EQ(out.At(x, 149), Normalised(c.flatLower ? flat : lower, 3));
                EXPECT_EQ(out.At(x, 150), Normalised(c.flatStripe ? flat : stripe, 3));
                EXPECT_EQ(out.At(x, 321), Normalised(c.flatStripe ? flat : stripe, 3));
                EXPECT_EQ(out.At(x, 322), Normalised(c.flatUpper ? flat : upper, 3));
                EXPECT_EQ(out.At(x, 471), Normalised(c.flatUpper ? flat : upper, 3));
            }
        }
    }
}

TEST_F(GeneratedImages, PuckeringRefusesBadValuesAndTemplatesAndWritesNothing)
{
    const QString templ = StandardTemplate();
    // One column too wide, the nearest miss to an accepted size.
    const QString wide = WriteTemplate(folder, "wide.png", 1401, 400, 24, lower, stripe, upper);
    struct Case {
        const char* label;
        QString templatePath;
        int w, h, i;
        unsigned lines;
        float distance;
        unsigned type;
        // Values out of range and a missing template are refused silently; only a template of the
        // wrong size is reported.
        const char* message;
    };
    const Case cases[] = {
        {"W 11", templ, 11, 0, 1, 1, 1, 0, ""},
        {"negative I", templ, 0, 0, -1, 1, 1, 0, ""},
        {"six lines", templ, 0, 0, 1, 6, 1, 0, ""},
        {"distance above 25.4", templ, 0, 0, 1, 2, 25.5f, 0, ""},
        {"type 6", templ, 0, 0, 1, 2, 1, 6, ""},
        {"missing template", folder + "/gone.png", 0, 0, 1, 2, 1, 0, ""},
        {"template of 1401 pixels", wide, 0, 0, 1, 2, 1, 0,
         "Image::GenerateStitchPuckeringImage: Puckering Texture size is not applicable!!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ImageLibrary::GenerateStitchPuckeringImage(c.templatePath, target, c.w, c.h,
                                                                c.i, c.lines, c.distance, c.type));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // One capture spans three calls. The middle one, with H 11, must add nothing, so exactly two
    // lines are expected.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ImageLibrary::GenerateSeamPuckeringImage(wide, target, 0, 0, 0));
    EXPECT_FALSE(ImageLibrary::GenerateSeamPuckeringImage(templ, target, 0, 11, 0));
    EXPECT_FALSE(ImageLibrary::GenerateStitchPuckeringImage(QString(), target, 0, 0, 1, 1, 1, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Image::GenerateSeamPuckeringImage: Puckering Texture size is not applicable!!\n"
              "ImageLibrary::GenerateStitchPuckeringImage:: error. srcName is NULL-string\n");
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(GeneratedImages, SeamPuckeringScalesAndDividesBlue)
{
    const QString templ = StandardTemplate(32);
    struct Case {
        int w, h, width, height;
    };
    // Seam puckering scales even at the lowest values, where stitch puckering does not: 0 counts
    // as 1, giving 1400 x 1.1 = 1540 and 400 x 1.1 = 440. At 10 both sides double.
    const Case cases[] = {{0, 0, 1540, 440}, {1, 1, 1540, 440}, {3, 2, 1819, 480}, {10, 10, 2800, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "/" + std::to_string(c.h));
        QFile::remove(target);
        ASSERT_TRUE(ImageLibrary::GenerateSeamPuckeringImage(templ, target, c.w, c.h, 2));
        const Picture out = ReadPicture(target);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
        EXPECT_EQ(out.bpp, 24) << "the alpha of a 32-bit template is dropped";
        // Sampled near the bottom and top, far from the band borders, where scaling could mix two
        // colours.
        EXPECT_EQ(out.At(c.width / 2, 5), Normalised(lower, 2));
        EXPECT_EQ(out.At(c.width / 2, c.height - 5), Normalised(upper, 2));
    }
}

TEST_F(GeneratedImages, StitchImageIsTheTemplateAfterATransparentGap)
{
    // 1000 dots per metre: ten pixels per millimetre at the generator's scale.
    const Pixel red{0, 0, 255};
    // At ten pixels per millimetre, length 2 becomes 20 pixels, space 0.5 becomes 5 and thickness
    // 1 becomes 10, so the result is 25 x 10 and the 40 columns of the template shrink to 20.
    const QString templ = WriteTemplate(folder, "stitch.png", 40, 10, 32, red, red, red, 1000);
    ASSERT_TRUE(ImageLibrary::GenerateStitchImage(templ, target, 2.0f, 0.5f, 1.0f));
    const Picture out = ReadPicture(target);
    EXPECT_EQ(out.width, 25);
    EXPECT_EQ(out.height, 10);
    // The offsets below count four bytes per pixel, so another depth must end the test.
    ASSERT_EQ(out.bpp, 32);
    const BYTE* row = FreeImage_GetScanLine(out.bitmap.Get(), 4);
    // Columns 4 and 5 are the last of the gap and the first of the stitch; 200 is the alpha
    // WriteTemplate gives its 32-bit pictures.
    EXPECT_EQ(row[4 * 4 + 3], 0) << "the gap is transparent";
    EXPECT_EQ(row[5 * 4 + 3], 200);
    EXPECT_EQ(out.At(12, 4), red);

    QFile::remove(target);
    ASSERT_TRUE(ImageLibrary::GenerateStitchImage(templ, target, 2.0f, 0.0f, 1.0f));
    EXPECT_EQ(ReadPicture(target).width, 20) << "no space, no gap";
}

TEST_F(GeneratedImages, StitchImageRefusesSizesOfZero)
{
    const Pixel red{0, 0, 255};
    const QString templ = WriteTemplate(folder, "stitch.png", 40, 10, 24, red, red, red, 1000);
    // A bitmap header keeps a resolution of 0 as it is.
    const QString unscaled = WriteTemplate(folder, "nores.bmp", 40, 10, 24, red, red, red, 0);
    struct Case {
        const char* label;
        QString templatePath;
        float length, space, thickness;
    };
    // A thickness of 0.05 comes to 0.05 x 10 = half a pixel, which leaves no row to draw. Without
    // a resolution there is no scale to turn millimetres into pixels.
    const Case cases[] = {
        {"length 0", templ, 0.0f, 1.0f, 1.0f},
        {"thickness 0", templ, 2.0f, 1.0f, 0.0f},
        {"negative space", templ, 2.0f, -1.0f, 1.0f},
        {"thinner than a pixel", templ, 2.0f, 1.0f, 0.05f},
        {"template without resolution", unscaled, 2.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(ImageLibrary::GenerateStitchImage(c.templatePath, target, c.length, c.space,
                                                       c.thickness));
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}
