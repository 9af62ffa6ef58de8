// An FBX body's texture, looked up beside the file by its name alone
// whatever folder the file gives, with the file texture's wrapping; a
// texture whose picture is missing is dropped; a picture the file carries
// is the texture, decoded ahead to the pixels its file gives. Textures need
// GL.
#include <GL/glew.h>

#include "document/AvatarLoading.h"
#include "document/FbxLoader.h"
#include "graphics/MatShape.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "support/AvatarScene.h"
#include "support/FbxBody.h"
#include "support/GLTestContext.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

#include <map>

using namespace Sartorine;
using namespace VstTest;

using FbxAvatarTexture = AvatarScene;

TEST_F(FbxAvatarTexture, TheTextureIsTakenFromBesideTheFile)
{
    GLTestContext gl(16, 16);
    WritePicture(QStringLiteral("skin.png"), Qt::red);
    for (const auto& [file, loads] : {std::pair{"C:/Users/someone/textures/skin.png", true},
                                      std::pair{"skin.png", true}, std::pair{"/elsewhere/gone.png", false}}) {
        SCOPED_TRACE(file);
        FbxBody body;
        body.texture = file;
        const QString path = dir.filePath("textured.fbx");
        ASSERT_TRUE(body.Write(path, kFbxFormat));
        ASSERT_TRUE(LoadFbxAvatar(*scene, path, 1.0f, false));
        ASSERT_TRUE(gLibrary.avatar.root);
        std::map<int, MatShape*> shapes;
        gLibrary.avatar.root->CollectMatShapes(shapes, false);
        ASSERT_EQ(shapes.size(), 1u);
        MatShape* shape = shapes.begin()->second;
        ASSERT_EQ(shape->meshes.size(), 1u);
        Material* material = shape->meshes[0]->material;
        ASSERT_TRUE(material);
        if (!loads) {
            EXPECT_TRUE(material->textures.empty());
            continue;
        }
        // The diffuse map, and the same picture as ambient map beside it.
        ASSERT_GE(material->textures.size(), 1u);
        const Texture* texture = material->textures[0];
        EXPECT_EQ(QFileInfo(texture->GetFilePath()).fileName(), "skin.png");
        EXPECT_EQ(texture->type, 0);
        EXPECT_EQ(texture->wrapS, 0x2901);
        EXPECT_EQ(texture->wrapT, 0x2901);
        EXPECT_TRUE(shape->shape->meshes[0]->HasTexCoordSets());
    }
}

// A picture the file carries is the texture, with no file beside the FBX.
TEST_F(FbxAvatarTexture, AnEmbeddedPictureIsTheTexture)
{
    GLTestContext gl(16, 16);
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    FbxBody body;
    body.texture = "skin.png";
    // assimp's ASCII writer spoils the text of a picture whose size is a
    // multiple of three; a byte after the picture's end is passed over.
    if (png.size() % 3 == 0) png.append('\0');
    body.embedded = png.toStdString();
    const QString path = dir.filePath("embedded.fbx");
    ASSERT_TRUE(body.Write(path, kFbxFormat));
    ASSERT_FALSE(QFileInfo::exists(dir.filePath("skin.png")));
    ASSERT_TRUE(LoadFbxAvatar(*scene, path, 1.0f, false));
    std::map<int, MatShape*> shapes;
    gLibrary.avatar.root->CollectMatShapes(shapes, false);
    ASSERT_EQ(shapes.size(), 1u);
    Material* material = shapes.begin()->second->meshes[0]->material;
    ASSERT_TRUE(material);
    ASSERT_GE(material->textures.size(), 1u);
    const Texture* texture = material->textures[0];
    ASSERT_TRUE(texture->image);
    EXPECT_EQ(texture->image->width, 3);
    EXPECT_EQ(texture->image->height, 2);
    EXPECT_EQ(QFileInfo(texture->GetFilePath()).fileName(), "skin.png");
    const QImage read(texture->GetFilePath());
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.pixelColor(1, 1), QColor(Qt::green));
}

// A picture the file carries is decoded from the import on, while the
// options are asked, and the texture made of it holds the pixels, size,
// depth and resolution the picture's own file gives: colour and opaque, and
// with alpha, neither side a power of two nor a row a multiple of four
// bytes.
TEST_F(FbxAvatarTexture, APictureDecodedAheadIsThePictureOfItsFile)
{
    GLTestContext gl(16, 16);
    auto texels = [](const Image* image) {
        std::vector<unsigned char> bgra(size_t(image->width) * size_t(image->height) * 4);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(image->textureName));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        return bgra;
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(format);
        QImage picture(37, 23, format);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) & 255, 40 + x + y));
        QByteArray png;
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
        if (png.size() % 3 == 0) png.append('\0');
        FbxBody body;
        body.texture = "skin.png";
        body.embedded = png.toStdString();
        const QString path = dir.filePath("ahead.fbx");
        ASSERT_TRUE(body.Write(path, kFbxFormat));

        FBXLoader read(path);
        ASSERT_TRUE(read.Import());
        EXPECT_EQ(read.pictureDecodes.size(), 1u);
        ASSERT_TRUE(LoadFbxAvatar(*scene, path, 1.0f, false, &read));
        EXPECT_TRUE(read.pictureDecodes.empty()) << "the decoded picture was not taken";
        std::map<int, MatShape*> shapes;
        gLibrary.avatar.root->CollectMatShapes(shapes, false);
        ASSERT_EQ(shapes.size(), 1u);
        Material* material = shapes.begin()->second->meshes[0]->material;
        ASSERT_TRUE(material && !material->textures.empty());
        const Image* taken = material->textures[0]->image;
        ASSERT_TRUE(taken);

        Image fromFile;
        ASSERT_TRUE(fromFile.Load(taken->filePath));
        EXPECT_EQ(taken->width, 37);
        EXPECT_EQ(taken->height, 23);
        EXPECT_EQ(taken->width, fromFile.width);
        EXPECT_EQ(taken->height, fromFile.height);
        EXPECT_EQ(taken->bitsPerPixel, fromFile.bitsPerPixel);
        EXPECT_EQ(taken->bitsPerPixel, format == QImage::Format_ARGB32 ? 32 : 24);
        EXPECT_EQ(taken->pitch, fromFile.pitch);
        EXPECT_EQ(taken->dotsPerMetre, fromFile.dotsPerMetre);
        EXPECT_EQ(texels(taken), texels(&fromFile));
        // The lower left texel is the picture's (0, 22): GL's first row is the
        // picture's last.
        const std::vector<unsigned char> t = texels(taken);
        EXPECT_EQ(QColor(t[2], t[1], t[0]), QColor(0, (22 * 11) & 255, 0));
    }
}
