#include <GL/glew.h>

#include "core/FreeImageBitmap.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "graphics/TextureColorChangeHelper.h"
#include "document/Library.h"
#include "support/GLDocument.h"
#include "support/PixelNear.h"

#include <FreeImage.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Sartorine;

namespace {

QString WriteImageAt(const QString& path, QColor colour, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Moves the file's time on, so that it reads as saved again.
void Touch(const QString& path, int seconds)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(path).lastModified().addSecs(seconds),
                              QFileDevice::FileModificationTime));
}

GLint LevelWidth(int textureName, int level)
{
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureName));
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    return w;
}

using ImageLibraryGL = VstTest::GLDocument;

// A picture of noise over a gradient in the format, written as a PNG (the
// grey and palette formats give 8-bit files, which are read as 24 bits).
QString WriteNoisyPicture(const QString& path, int w, int h, QImage::Format format)
{
    std::mt19937 random(static_cast<unsigned>(w * 131 + h));
    QImage colour(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ramp = (x * 255) / std::max(1, w - 1);
            colour.setPixel(x, y, qRgba((ramp + int(random() % 64)) & 255, int(random() & 255),
                                        (y * 7 + int(random() % 32)) & 255, int(random() & 255)));
        }
    QImage picture = format == QImage::Format_Indexed8 ? colour.convertToFormat(format, Qt::ThresholdDither)
                                                       : colour.convertToFormat(format);
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

// The colour change as the steps name it, from the file read as an image
// reads it, uploaded as a plain picture is; 0 when the file cannot be used.
GLuint PlainShadingTexture(const QString& path, int intensity, int coefficient)
{
    FreeImageBitmap bitmap = LoadFreeImageFile(path, FreeImageFileType(path, false));
    if (bitmap && FreeImage_GetBPP(bitmap.Get()) <= 16)
        bitmap.Reset(FreeImage_ConvertTo24Bits(bitmap.Get()));
    if (!bitmap) return 0;
    const int w = static_cast<int>(FreeImage_GetWidth(bitmap.Get()));
    const int h = static_cast<int>(FreeImage_GetHeight(bitmap.Get()));
    const int pitch = static_cast<int>(FreeImage_GetPitch(bitmap.Get()));
    const int depth = static_cast<int>(FreeImage_GetBPP(bitmap.Get()));
    std::vector<unsigned char> shaded(static_cast<size_t>(pitch) * h);
    TextureColorChangeHelper steps;
    steps.Initialize(FreeImage_GetBits(bitmap.Get()), shaded.data(), shaded.size(), w, h, pitch, depth);
    std::vector<unsigned char> grey(static_cast<size_t>(w) * h);
    steps.DeSaturation(steps.source.data(), shaded.data());
    steps.ConvertRGBtoGray(shaded.data(), grey.data());
    steps.EqualizeHistogram(grey.data());
    steps.AdjustGrayLevels(grey.data(), TextureColorChangeHelper::LowLevelOf(intensity), 255,
                           TextureColorChangeHelper::GammaOf(intensity));
    steps.ConvertGrayToBGR(grey.data(), shaded.data());
    if (depth == 32) {
        steps.GetAlphaData(steps.source.data(), grey.data(), grey.size());
        steps.SetAlphaData(shaded.data(), grey.data(), grey.size());
    }
    steps.AdjustGray_ThirdFilter(shaded.data(), -coefficient);
    const int name = Image::UploadTexture(shaded.data(), w, h, depth == 32);
    return name < 0 ? 0 : static_cast<GLuint>(name);
}

// Every mipmap level of the texture as B, G, R, A texels, level 0 first, as
// they sample: a luminance texel L as (L, L, L, 255).
std::vector<std::vector<unsigned char>> LevelsOf(GLuint name)
{
    std::vector<std::vector<unsigned char>> levels;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    for (int level = 0;; ++level) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        if (w <= 0 || h <= 0) break;
        levels.emplace_back(static_cast<size_t>(w) * h * 4);
        GLint luminance = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_LUMINANCE_SIZE, &luminance);
        if (luminance > 0) {
            std::vector<unsigned char> grey(static_cast<size_t>(w) * h);
            glGetTexImage(GL_TEXTURE_2D, level, GL_LUMINANCE, GL_UNSIGNED_BYTE, grey.data());
            for (size_t i = 0; i < grey.size(); ++i) {
                unsigned char* t = levels.back().data() + 4 * i;
                t[0] = t[1] = t[2] = grey[i];
                t[3] = 255;
            }
        } else {
            glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, levels.back().data());
        }
        if (w == 1 && h == 1) break;
    }
    return levels;
}

// The texture drawn over the whole frame with the sampling a texture gets
// by default, modulating white.
void DrawTextureOverFrame(GLuint name, int side)
{
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(float(side), 0);
    glTexCoord2f(1, 1);
    glVertex2f(float(side), float(side));
    glTexCoord2f(0, 1);
    glVertex2f(0, float(side));
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

} // namespace

TEST_F(ImageLibraryGL, ChangedFilesAreReloadedInPlace)
{
    const QString a = WriteImageAt(folder + "/a.png", Qt::red, 8, 4);
    const QString b = WriteImageAt(folder + "/b.png", Qt::blue, 8, 4);
    ImageLibrary& images = gLibrary.images;
    Image* plain = images[static_cast<size_t>(images.Load(a, false))];
    Image* variant = images[static_cast<size_t>(images.Load(a, true))];
    ASSERT_TRUE(variant->SetNormalMap(3));
    Image* other = images[static_cast<size_t>(images.Load(b, false))];
    const size_t count = images.size();

    WriteImageAt(a, Qt::green, 16, 8);
    Touch(a, 10);
    std::vector<Image*> reloaded;
    images.ReloadChangedImages(reloaded);

    EXPECT_EQ(reloaded, (std::vector<Image*>{plain, variant}));
    EXPECT_EQ(images.size(), count) << "no new entries";
    for (Image* image : {plain, variant}) {
        EXPECT_EQ(image->width, 16);
        EXPECT_EQ(image->fileTime, QFileInfo(a).lastModified());
        ASSERT_GE(image->textureName, 0);
        EXPECT_EQ(LevelWidth(image->textureName, 0), 16);
    }
    EXPECT_FALSE(variant->normalMap) << "a variant shows the plain picture again";
    EXPECT_EQ(other->width, 8);

    reloaded.clear();
    images.ReloadChangedImages(reloaded);
    EXPECT_TRUE(reloaded.empty());
    EXPECT_EQ(images.Load(a, false), 0) << "found again by the new time";
}

TEST_F(ImageLibraryGL, AChangedFileThatNoLongerLoadsKeepsItsPictureAndIsTriedAgain)
{
    const QString a = WriteImageAt(folder + "/a.png", Qt::red, 8, 4);
    ImageLibrary& images = gLibrary.images;
    Image* image = images[static_cast<size_t>(images.Load(a, false))];
    const int name = image->textureName;
    const QDateTime loadedAt = image->fileTime;
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a picture any more");
    }
    Touch(a, 10);
    std::vector<Image*> reloaded;
    images.ReloadChangedImages(reloaded);
    EXPECT_TRUE(reloaded.empty());
    EXPECT_EQ(image->textureName, name) << "the old texture is still shown";
    EXPECT_EQ(LevelWidth(image->textureName, 0), 8);
    EXPECT_EQ(image->fileTime, loadedAt);

    // Once the file is a picture again, the next refresh takes it.
    WriteImageAt(a, Qt::green, 16, 8);
    Touch(a, 20);
    images.ReloadChangedImages(reloaded);
    EXPECT_EQ(reloaded, std::vector<Image*>{image});
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(LevelWidth(image->textureName, 0), 16);
}

TEST_F(ImageLibraryGL, UploadsCarryEveryMipmapLevelOfOddSizes)
{
    const QString path = WriteImageAt(folder + "/odd.png", Qt::red, 5, 3);
    const int at = gLibrary.images.Load(path, false);
    ASSERT_GE(at, 0);
    const Image* image = gLibrary.images[static_cast<size_t>(at)];
    EXPECT_EQ(LevelWidth(image->textureName, 0), 5) << "uploaded as it is, not resampled";
    EXPECT_EQ(LevelWidth(image->textureName, 1), 2);
    EXPECT_EQ(LevelWidth(image->textureName, 2), 1);
}

TEST_F(ImageLibraryGL, PicturesBeyondTheLimitAreRefusedAndListNothing)
{
    // 15 pixels: at the limit, one under it and far under it; a file of its
    // own each, so that none is found listed already.
    const struct {
        uint64_t limit;
        bool loads;
    } cases[] = {{15, true}, {14, false}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const QString path =
            WriteImageAt(folder + "/fifteen-" + QString::number(c.limit) + ".png", Qt::blue, 5, 3);
        const uint64_t kept = SetPictureLimit(c.limit);
        const size_t listed = gLibrary.images.size();
        const int at = gLibrary.images.Load(path, true);
        Texture texture;
        const bool textured = texture.LoadImage(path, QString());
        SetPictureLimit(kept);
        EXPECT_EQ(at >= 0, c.loads);
        EXPECT_EQ(textured, c.loads);
        EXPECT_EQ(gLibrary.images.size(), listed + (c.loads ? 1u : 0u));
        if (!c.loads) {
            EXPECT_EQ(texture.image, nullptr);
        }
    }
}

TEST_F(ImageLibraryGL, PuckeringPicturesGoIntoTheColourTextureOnce)
{
    // A 1400 x 400 template with the library's colours.
    QImage templ(1400, 400, QImage::Format_RGB32);
    templ.fill(QColor(128, 128, 255));
    const QString templatePath = folder + "/pucker.png";
    ASSERT_TRUE(templ.save(templatePath, "PNG"));

    Material m;
    Texture* colour =
        gLibrary.AddTextureFromFile(WriteImageAt(folder + "/c.png", Qt::red, 8, 4), QString());
    ASSERT_NE(colour, nullptr);
    m.AddOrReplaceTexture(colour);

    m.ApplyStitchPuckeringImage(templatePath, 0, 0, 2, 3, 12.7f, 4);
    const QString stitched =
        ImageLibrary::GenerateNewStitchPuckeringFileName(templatePath, 0, 0, 2, 3, 12.7f, 4);
    EXPECT_EQ(colour->GetFilePath(), QFileInfo(stitched).absoluteFilePath());
    EXPECT_EQ(colour->image->height, 472);
    const QDateTime written = QFileInfo(stitched).lastModified();

    m.ApplySeamPuckeringImage(templatePath, 3, 2, 1);
    EXPECT_EQ(colour->image->width, 1819);
    EXPECT_EQ(colour->image->height, 480);

    // Found again by its name: not written a second time.
    Touch(stitched, -100);
    const QDateTime aged = QFileInfo(stitched).lastModified();
    m.ApplyStitchPuckeringImage(templatePath, 0, 0, 2, 3, 12.7f, 4);
    EXPECT_EQ(QFileInfo(stitched).lastModified(), aged);
    EXPECT_NE(aged, written);
    EXPECT_EQ(colour->image->height, 472);

    // Refused values leave the colour texture as it was.
    m.ApplySeamPuckeringImage(templatePath, 11, 0, 1);
    EXPECT_EQ(colour->image->height, 472);
    Material plain;
    plain.ApplySeamPuckeringImage(templatePath, 1, 1, 1);
    EXPECT_TRUE(plain.textures.empty()) << "no colour texture, nothing to do";
}

// A shadow value's texture holds, at every mipmap level, the texels of the
// colour change's named steps uploaded as a plain picture: for rows padded
// or not, a size that is no power of two, alpha, 8-bit grey and palette
// files, a single column, sides that are powers of two, and the file's second
// and third values made from what its first read kept.
TEST_F(ImageLibraryGL, ShadowValuesHoldThePlainColourChangesTexelsAtEveryLevel)
{
    const struct {
        const char* name;
        int w, h;
        QImage::Format format;
    } pictures[] = {
        {"padded.png", 37, 19, QImage::Format_RGB32},
        {"wide.png", 300, 257, QImage::Format_RGB32},
        {"alpha.png", 33, 17, QImage::Format_ARGB32},
        {"alpha-square.png", 256, 256, QImage::Format_ARGB32},
        {"grey.png", 21, 13, QImage::Format_Grayscale8},
        {"palette.png", 19, 11, QImage::Format_Indexed8},
        {"column.png", 1, 5, QImage::Format_RGB32},
        // Sides that halve exactly, square, wide and tall, whose levels are
        // made apart from GL.
        {"square.png", 128, 128, QImage::Format_RGB32},
        {"strip.png", 64, 4, QImage::Format_RGB32},
        {"tall.png", 2, 32, QImage::Format_RGB32},
    };
    const int values[][2] = {{0, 0}, {-50, 50}, {33, -21}};
    for (const auto& picture : pictures) {
        const QString path =
            WriteNoisyPicture(folder + "/" + picture.name, picture.w, picture.h, picture.format);
        for (const auto& value : values) {
            SCOPED_TRACE(std::string(picture.name) + " " + std::to_string(value[0]) + "/" +
                         std::to_string(value[1]));
            const GLuint plain = PlainShadingTexture(path, value[0], value[1]);
            ASSERT_NE(plain, 0u);
            Image variant;
            variant.filePath = path;
            ASSERT_TRUE(variant.SetTextureColor(value[0], value[1]));
            EXPECT_EQ(variant.width, picture.w);
            EXPECT_TRUE(variant.colourChanged);
            const auto expected = LevelsOf(plain);
            const auto got = LevelsOf(static_cast<GLuint>(variant.textureName));
            glDeleteTextures(1, &plain);
            ASSERT_EQ(got.size(), expected.size()) << "every level down to 1 x 1";
            for (size_t level = 0; level < got.size(); ++level)
                ASSERT_EQ(got[level], expected[level]) << "level " << level;
            // The picture an export writes of it is the same.
            const QString png = folder + "/saved.png";
            ASSERT_TRUE(variant.SaveGlTextureAsPng(png));
            const QImage saved(png);
            ASSERT_EQ(saved.size(), QSize(picture.w, picture.h));
            for (int y = 0; y < picture.h; ++y)
                for (int x = 0; x < picture.w; ++x) {
                    const unsigned char* t =
                        expected[0].data() + 4 * (size_t(picture.h - 1 - y) * picture.w + x);
                    ASSERT_EQ(saved.pixel(x, y) & 0xffffff, qRgb(t[2], t[1], t[0]) & 0xffffff)
                        << x << "," << y;
                }
        }
    }
}

// A move of the material's shadow intensity to a value not made before
// redraws the fabric, minified so that lower levels are sampled, as the
// plain colour change of that value draws.
TEST_F(ImageLibraryGL, AShadowMoveToANewValueRedrawsTheFabric)
{
    const int side = gl.Width();
    const QString path = WriteNoisyPicture(folder + "/fabric.png", 4 * side, 4 * side, QImage::Format_RGB32);
    Material m;
    Texture* colour = gLibrary.AddTextureFromFile(path, QString());
    ASSERT_NE(colour, nullptr);
    m.AddOrReplaceTexture(colour);
    m.SetDesaturated(true);
    m.SetShadowIntensity(10);
    const auto drawn = [&] {
        gl.BeginFrame(Qt::black);
        DrawTextureOverFrame(static_cast<GLuint>(colour->image->textureName), side);
        return gl.Grab();
    };
    const QImage before = drawn();
    m.SetShadowIntensity(-40);
    ASSERT_EQ(colour->image->intensity, -40);
    const QImage after = drawn();
    EXPECT_GT(VstTest::DifferingShare(before, after, 8), 0.5) << "the new value shows";

    const GLuint plain = PlainShadingTexture(path, -40, 0);
    ASSERT_NE(plain, 0u);
    gl.BeginFrame(Qt::black);
    DrawTextureOverFrame(plain, side);
    const QImage expected = gl.Grab();
    glDeleteTextures(1, &plain);
    EXPECT_EQ(VstTest::DifferingShare(after, expected, 0), 0.0);
    m.ReleaseTextures();
}
