#include <GL/glew.h>

#include "core/FreeImageBitmap.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "support/GLDocument.h"

#include <FreeImage.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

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
