// The pictures of an OBJ export: read back from GL into PNG files inside
// the export folder, never over a texture's own file, and zipped with the
// OBJ and the MTL under the names the MTL gives.
#include <GL/glew.h>

#include "ObjExportFixture.h"

#include "core/Utility.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "support/GLTestContext.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

constexpr int kWidth = 4;
constexpr int kHeight = 2;

class ObjExportTextures : public VstTest::ObjExportGarment {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        ObjExportGarment::SetUp();
    }

    // B, G, R(, A) pixels, bottom row first, all different, uploaded as the
    // texture of the prop's material; the image records `recorded`.
    std::vector<unsigned char> TexturedProp(MatShape* prop, int depth, const QString& recorded)
    {
        const int bytes = depth / 8;
        std::vector<unsigned char> pixels(size_t(kWidth * kHeight * bytes));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(17 * i + 3);
        auto* image = new Image;
        image->filePath = recorded;
        image->width = kWidth;
        image->height = kHeight;
        image->bitsPerPixel = depth;
        image->textureName = Image::UploadTexture(pixels.data(), kWidth, kHeight, depth == 32);
        gLibrary.images.push_back(image);
        auto* texture = new Texture;
        texture->SetImage(image);
        gLibrary.textures.push_back(texture);
        prop->meshes[0]->AddTexture(texture);
        return pixels;
    }

    // The picture's pixels equal the uploaded ones.
    static void ExpectPixels(const QString& path, const std::vector<unsigned char>& pixels,
                             int depth)
    {
        const QImage png(path);
        ASSERT_FALSE(png.isNull()) << path.toStdString();
        ASSERT_EQ(png.width(), kWidth);
        ASSERT_EQ(png.height(), kHeight);
        EXPECT_EQ(png.hasAlphaChannel(), depth == 32);
        const int bytes = depth / 8;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* p = &pixels[size_t((y * kWidth + x) * bytes)];
                const QRgb c = png.pixel(x, kHeight - 1 - y);
                EXPECT_EQ(qBlue(c), p[0]) << x << "," << y;
                EXPECT_EQ(qGreen(c), p[1]) << x << "," << y;
                EXPECT_EQ(qRed(c), p[2]) << x << "," << y;
                if (depth == 32) {
                    EXPECT_EQ(qAlpha(c), p[3]) << x << "," << y;
                }
            }
    }

    VstTest::GLTestContext gl{16, 16};
};

} // namespace

TEST_F(ObjExportTextures, TheZipHoldsTheObjTheMtlAndThePicturesItNames)
{
    for (int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        MatShape* prop = Prop();
        // A picture recorded at a path outside the export folder.
        const std::vector<unsigned char> pixels =
            TexturedProp(prop, depth, "/elsewhere/pictures/cloth.jpg");
        const QString dir = folder + QString("/zip%1").arg(depth);
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(Export(dir + "/x.obj", {prop}, 0, false, true));
        EXPECT_FALSE(QFileInfo::exists(dir + "/x.obj"));
        EXPECT_FALSE(QFileInfo::exists(dir + "/x.mtl"));

        QStringList entries;
        QString out;
        ASSERT_TRUE(ExtractZipEntries(dir + "/x.zip", entries, out, true));
        QStringList names;
        for (const QString& e : entries) names << QFileInfo(e).fileName();
        names.sort();
        EXPECT_EQ(names, (QStringList{"cloth.png", "x.mtl", "x.obj"}));
        const std::string mtl = ReadText(out + "/x.mtl");
        EXPECT_EQ(Lines(mtl, "map_Kd"), std::vector<std::string>{"map_Kd cloth.png"});
        EXPECT_EQ(Lines(mtl, "map_Ka"), std::vector<std::string>{"map_Ka cloth.png"});
        ExpectPixels(out + "/cloth.png", pixels, depth);
        // The zipped model reads back with its picture.
        const ObjLoader back(out + "/x.obj", 1.0f, true, false, 0, 1, 2, false, false, false,
                             false);
        ASSERT_TRUE(back.success);
        ASSERT_EQ(back.mtlLoader.materials.size(), 1u);
        delete propNode;
        propNode = nullptr;
    }
}

TEST_F(ObjExportTextures, APictureNeverReplacesATexturesOwnFile)
{
    MatShape* prop = Prop();
    // The texture's own file lies in the export folder under the bare name.
    const QString own = folder + "/cloth.png";
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("source");
    }
    const std::vector<unsigned char> pixels = TexturedProp(prop, 24, own);
    ASSERT_TRUE(Export(folder + "/x.obj", {prop}));
    EXPECT_EQ(ReadText(own), "source");
    const QString copy = folder + "/cloth_1.png";
    ExpectPixels(copy, pixels, 24);
    EXPECT_EQ(Lines(ReadText(folder + "/x.mtl"), "map_Kd"),
              std::vector<std::string>{"map_Kd " + copy.toStdString()});
}
