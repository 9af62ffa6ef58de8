/*
 * Covers the parts of fabric loading that need real textures, and so an OpenGL context: pictures
 * packed into a .zfab, texture size and angle from older records, the face accessors, and a front
 * made from an imported model material. The fixture makes the context current before anything else
 * and points the library at a TimerFrame. Pictures are written as PNG files into a scratch folder,
 * turned into textures through gLibrary, and attached to the materials under test.
 */
#include <GL/glew.h>

#include "FabricTestSupport.h"

#include "core/Utility.h"
#include "core/FileContainer.h"
#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "models/MtlLoader.h"
#include "support/GLTestContext.h"

#include <minizip/zip.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace VstTest {
namespace {

using namespace Sartorine;

// The context is a member, so it is still there while TearDown runs and textures can be released
// under it.
class FabricTextures : public Document {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no texture is made
        // without a context.
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        Document::SetUp();
        gLibrary.mainFrame = &frame;
        folder = MakeScratchFolder();
    }
    void TearDown() override
    {
        gLibrary.mainFrame = nullptr;
        Document::TearDown();
    }

    // The default of 8 by 4 pixels is twice as wide as high; the tests rely on that when they set
    // a size of 100 by 50 on such a picture.
    QString Picture(const QString& name, QColor colour, int w = 8, int h = 4)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    Texture* NewTexture(const QString& path)
    {
        Texture* t = gLibrary.AddTextureFromFile(path, QString());
        EXPECT_NE(t, nullptr);
        return t;
    }

    // A version 2 fabric file: one flag byte, the front material, the
    // physical block with single buckling values, then the front texture's
    // width, height and angle.
    std::string Version2File(const Material& front, float w, float h, float a)
    {
        Bytes b;
        b.U32(2).Str("Old").U8(1).Text(Written([&](FILE* f) { return front.WriteBinary(f); }));
        b.Str("Preset").I32(0);
        // Single buckling values make ten floats: density, two stretches, shear, two bendings,
        // damping, buckling ratio, friction and buckling stiffness. With pairs there would be
        // twelve and the reader would take the texture width from the wrong place.
        for (int i = 0; i < 10; ++i) b.F32(1.0f);
        b.F32(w).F32(h).F32(a);
        return b.data;
    }

    GLTestContext gl{16, 16};
    TimerFrame frame;
    QString folder;
};

TEST_F(FabricTextures, PackedFabricCarriesItsPicturesAndTextureSettings)
{
    auto* source = new Fabric("Source");
    gLibrary.AddFabric(source, false);
    source->front->SetDiffuseTexture(NewTexture(Picture("weave.png", Qt::red)));
    // Size and angle belong to the texture, so the texture has to be set first; without one both
    // setters do nothing.
    source->SetFaceTextureSize(0, Vector2(100.0f, 50.0f));
    source->SetFaceTextureAngle(0, 30.0f);
    source->front->LockAspectRatio = true;
    source->separateBack = true;
    source->back = new FaceMaterial;
    ++source->back->referenceCount;
    // A square picture with a square size, unlike the front's, so that swapped faces would show in
    // the width.
    source->back->SetDiffuseTexture(NewTexture(Picture("lining.png", Qt::blue, 4, 4)));
    source->SetFaceTextureSize(1, Vector2(20.0f, 20.0f));
    source->friction = 0.2f;

    const QString path = folder + "/Packed.zfab";
    ASSERT_TRUE(source->SaveZfab(path));
    // The pictures now come from the archive only.
    QFile::remove(folder + "/weave.png");
    QFile::remove(folder + "/lining.png");

    Fabric target("Target");
    ASSERT_TRUE(target.LoadZfab(path));
    EXPECT_EQ(target.name, "Target");
    EXPECT_EQ(target.friction, 0.2f);
    EXPECT_TRUE(target.front->LockAspectRatio);
    ASSERT_NE(target.back, nullptr);
    const Texture* front = target.front->GetDiffuseTexture();
    const Texture* back = target.back->GetDiffuseTexture();
    ASSERT_TRUE(front && back);
    ASSERT_TRUE(front->image && back->image);
    // The originals are deleted, so a path under the work folder shows that the picture was
    // unpacked from the archive.
    EXPECT_TRUE(front->image->filePath.startsWith(GetWorkFolder())) << front->image->filePath.toStdString();
    EXPECT_EQ(QFileInfo(front->image->filePath).fileName(), "weave.png");
    EXPECT_EQ(QFileInfo(back->image->filePath).fileName(), "lining.png");
    EXPECT_EQ(target.GetFaceTextureSize(0).x, 100.0f);
    EXPECT_EQ(target.GetFaceTextureSize(0).y, 50.0f);
    EXPECT_EQ(target.GetFaceTextureAngle(0), 30.0f);
    EXPECT_EQ(target.GetFaceTextureWidth(1), 20.0f);
    // Fabrics from different files differ unless the one asked is basic.
    EXPECT_FALSE(target.IsEqual(*source));
}

// A stored width of 0 makes the loader drop the whole stored transform and take the picture's
// physical size with angle 0, so the 7 and the 30 in that file are lost too. A tiny width such as
// 1e-9 is treated that way only when the record comes from a plain ZIP.
TEST_F(FabricTextures, OldFilesWithoutASizeTakeThePicturesOwn)
{
    Material front;
    front.SetTexture(NewTexture(Picture("old.png", Qt::green)));
    // The expected size is asked of the texture itself, so the test does not depend on how pixels
    // are turned into a length.
    float physicalW = 0.0f, physicalH = 0.0f;
    ASSERT_TRUE(front.FindTextureByType(0)->GetPhysicalSize(physicalW, physicalH));

    // The same record bytes as in the bare file, but in an archive without a container around it;
    // that form alone changes how the tiny width is judged.
    auto plainZip = [&](const QString& name, const std::string& record) {
        const QString path = folder + "/" + name;
        zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
        zip_fileinfo info{};
        zipOpenNewFileInZip(zip, "old.fab", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zip, record.data(), static_cast<unsigned>(record.size()));
        zipCloseFileInZip(zip);
        zipClose(zip, nullptr);
        return path;
    };
    // Angles are brought within one turn on loading: 390 is stored in the second file and 30 comes
    // back.
    struct Case {
        const char* label;
        QString path;
        float w, h, angle;
    } cases[] = {
        {"width 0", WriteFile(folder + "/w0.fab", Version2File(front, 0.0f, 7.0f, 30.0f)), physicalW,
         physicalH, 0.0f},
        {"5 x 7 kept", WriteFile(folder + "/w5.fab", Version2File(front, 5.0f, 7.0f, 390.0f)), 5.0f,
         7.0f, 30.0f},
        {"tiny from a new writer", WriteFile(folder + "/tiny.fab", Version2File(front, 1e-9f, 7.0f, 30.0f)),
         1e-9f, 7.0f, 30.0f},
        {"tiny from an old writer", plainZip("tiny.zfab", Version2File(front, 1e-9f, 7.0f, 30.0f)),
         physicalW, physicalH, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fabric target;
        ASSERT_TRUE(target.LoadZfab(c.path));
        ASSERT_NE(target.front->GetDiffuseTexture(), nullptr);
        // Comes from the flag byte, which Version2File writes as 1.
        EXPECT_TRUE(target.front->LockAspectRatio);
        EXPECT_EQ(target.GetFaceTextureWidth(0), c.w);
        EXPECT_EQ(target.GetFaceTextureHeight(0), c.h);
        EXPECT_EQ(target.GetFaceTextureAngle(0), c.angle);
    }
}

TEST_F(FabricTextures, FaceAccessorsAnswerForTheFrontWithoutASeparateFace)
{
    Fabric fabric("Plain");
    // Without a texture: unit size, no angle, setters change nothing.
    fabric.SetFaceTextureSize(0, Vector2(9.0f, 9.0f));
    fabric.SetFaceTextureAngle(0, 45.0f);
    EXPECT_EQ(fabric.GetFaceTextureWidth(0), 1.0f);
    EXPECT_EQ(fabric.GetFaceTextureHeight(0), 1.0f);
    EXPECT_EQ(fabric.GetFaceTextureAngle(0), 0.0f);

    fabric.front->SetDiffuseTexture(NewTexture(Picture("face.png", Qt::white)));
    fabric.front->LockAspectRatio = true;
    // The ratio is locked by now, and 100 by 50 fits the 8 by 4 picture, so both numbers can be
    // stored as given.
    fabric.SetFaceTextureSize(0, Vector2(100.0f, 50.0f));
    EXPECT_TRUE(fabric.IsBackSameAsFront());
    // With no separate back or side, the indexes 1 and 2 lead to the front, for reading and for
    // setting.
    EXPECT_EQ(fabric.GetMaterial(1), fabric.front);
    EXPECT_EQ(fabric.GetFaceTextureWidth(1), 100.0f);
    EXPECT_EQ(fabric.GetFaceTextureHeight(2), 50.0f);
    // Whole turns are dropped and the sign is kept: 725.5 less 720 gives 5.5, and -400.25 plus 360
    // gives -40.25. A value already within one turn, such as -30, is not moved into the positive
    // range.
    struct Case {
        float in, stored;
    } angles[] = {{725.5f, 5.5f}, {-30.0f, -30.0f}, {359.9f, 359.9f}, {-400.25f, -40.25f}};
    for (const Case& c : angles) {
        fabric.SetFaceTextureAngle(1, c.in); // lands on the front
        EXPECT_FLOAT_EQ(fabric.GetFaceTextureAngle(0), c.stored) << c.in;
    }
}

// The constructor reads a record without a version word in front, so the version is passed in; 210
// lies inside the range that carries the transform.
TEST_F(FabricTextures, GarmentRecordsOf206To216CarryTheFrontTextureTransform)
{
    Material front;
    front.SetTexture(NewTexture(Picture("garment.png", Qt::yellow)));
    Bytes b;
    b.Str("Named").U8(0).Text(Written([&](FILE* f) { return front.WriteBinary(f); }));
    b.Str("Preset").I32(0);
    for (int i = 0; i < 10; ++i) b.F32(1.0f);
    // Stored behind the physical block as width, height and angle; 370 comes back as 10.
    b.F32(40.0f).F32(60.0f).F32(370.0f);
    Stream in(b.data);
    Fabric fabric(in.File(), folder + "/", 210);
    ASSERT_TRUE(fabric.readComplete);
    // A record read with the wrong layout could still give plausible values, so the stream has to
    // be used up exactly.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(fabric.GetFaceTextureWidth(0), 40.0f);
    EXPECT_EQ(fabric.GetFaceTextureHeight(0), 60.0f);
    EXPECT_EQ(fabric.GetFaceTextureAngle(0), 10.0f);
}

TEST_F(FabricTextures, ImportedModelMaterialBecomesTheFrontWithItsTexture)
{
    MtlLoader loader;
    MtlMaterial record;
    record.name = "Velvet";
    record.material.color = Vector3(0.25f, 0.5f, 0.75f);
    record.material.diffuse.a = 0.5f;
    // The picture in slot 1 of the record turns up as texture type 0 on the front.
    record.textureFiles[1] = Picture("kd.png", QColor(255, 255, 255));
    loader.materials.push_back(record);
    // A second, default material follows; the fabric has to be made from the first.
    loader.materials.push_back(MtlMaterial());
    const size_t materialsBefore = gLibrary.materials.size();

    Fabric fabric(loader);
    // Named after the material made from the record, which takes the
    // record's name.
    EXPECT_EQ(fabric.GetFabricName(), "Velvet");
    EXPECT_EQ(fabric.front->name, fabric.GetFabricName() + "_FRONT");
    EXPECT_EQ(fabric.front->color, record.material.color);
    // The alpha of 0.5 in the record is reported as 50 percent.
    EXPECT_EQ(fabric.GetOpacityPercent(), 50);
    // The front holds the picture; the material it was made from is gone.
    Texture* texture = fabric.front->FindTextureByType(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->referenceCount, 1u);
    EXPECT_TRUE(gLibrary.textures.Contains(texture));
    EXPECT_EQ(gLibrary.materials.size(), materialsBefore + 1);
    EXPECT_TRUE(gLibrary.materials.Contains(fabric.front));

    // Without materials the fabric keeps its defaults.
    Fabric plain{MtlLoader()};
    EXPECT_EQ(plain.GetFabricName(), QStringLiteral("Fabric%1").arg(plain.id));
    EXPECT_EQ(plain.front->FindTextureByType(0), nullptr);
}

} // namespace
} // namespace VstTest
