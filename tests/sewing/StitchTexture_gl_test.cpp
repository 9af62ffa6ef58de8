// Generated stitch pictures and stitch looks with real textures: the picture
// name and size, its placement in the colour texture, and a stitch preset
// whose picture travels through the file.
#include <GL/glew.h>

#include "core/Utility.h"
#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "sewing/StitchProperty.h"
#include "support/GLTestContext.h"
#include "support/RecordFiles.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

class StitchTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        gLibrary.Initialize();
        folder = VstTest::MakeScratchFolder();
        // 100 dots per centimetre: one pixel is a tenth of a millimetre.
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(qRgba(200, 10, 10, 255));
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        stitchTemplate = folder + "/Thread.png";
        ASSERT_TRUE(image.save(stitchTemplate, "PNG"));
    }
    void TearDown() override
    {
        gLibrary.stitchPresets.clear();
        gLibrary.ClearAll();
    }

    // The template as the look's colour texture and picture, of a basic kind.
    void UseTemplate(StitchProperty& s, Texture*& colour)
    {
        colour = gLibrary.AddTextureFromFile(stitchTemplate, QString());
        ASSERT_NE(colour, nullptr);
        s.front->SetDiffuseTexture(colour);
        s.stitchType = "Basic";
        s.texturePath = stitchTemplate;
    }

    VstTest::GLTestContext gl;
    QString folder;
    QString stitchTemplate;
};

} // namespace

TEST_F(StitchTextures, GeneratedPictureHasTheGapAndTheScaledStitch)
{
    const QString name = ImageLibrary::GenerateNewFileName(stitchTemplate, 6.35f, 2.0f, 1.0f);
    EXPECT_EQ(name, ImageLibrary::GeneratedFolderFor(stitchTemplate) +
                        "Thread.  Length 6.35 Space 2 Thick 1.png");
    EXPECT_TRUE(QFileInfo(QFileInfo(name).path()).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder + "/Generated")) << "nothing is made beside the template";
    EXPECT_EQ(ImageLibrary::GenerateNewFileName(stitchTemplate, 6.35f, 2.0f, 1.0f), name);

    // Length 1 mm, space 0.5 mm, thickness 0.3 mm at ten times 100 dots/cm.
    const QString target = folder + "/out.png";
    ASSERT_TRUE(ImageLibrary::GenerateStitchImage(stitchTemplate, target, 1.0f, 0.5f, 0.3f));
    const QImage made(target);
    ASSERT_EQ(made.size(), QSize(150, 30));
    EXPECT_EQ(qAlpha(made.pixel(10, 15)), 0);
    EXPECT_EQ(qAlpha(made.pixel(100, 15)), 255);
    EXPECT_EQ(qRed(made.pixel(100, 15)), 200);

    struct Refused {
        float length, space, thickness;
    } refused[] = {{0.0f, 0.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}};
    for (const Refused& r : refused)
        EXPECT_FALSE(ImageLibrary::GenerateStitchImage(stitchTemplate, folder + "/no.png", r.length,
                                                       r.space, r.thickness));
    EXPECT_FALSE(QFileInfo::exists(folder + "/no.png"));
    EXPECT_FALSE(ImageLibrary::GenerateStitchImage(folder + "/missing.png", folder + "/no.png", 1, 0, 1));
}

TEST_F(StitchTextures, LookPutsTheGeneratedPictureIntoItsColourTexture)
{
    StitchProperty s;
    Texture* colour = nullptr;
    ASSERT_NO_FATAL_FAILURE(UseTemplate(s, colour));
    s.SetLengthInDisplayUnit(1.0f);
    ASSERT_NE(colour->image, nullptr);
    EXPECT_EQ(colour->GetFilePath(),
              ImageLibrary::GenerateNewFileName(stitchTemplate, 1.0f, 0.0f, 0.3f));

    // A type that draws no picture leaves the texture alone.
    s.stitchType = "Unknown";
    s.SetLengthInDisplayUnit(2.0f);
    EXPECT_EQ(colour->GetFilePath(),
              ImageLibrary::GenerateNewFileName(stitchTemplate, 1.0f, 0.0f, 0.3f));
}

TEST_F(StitchTextures, StitchPresetCarriesItsPicture)
{
    VstTest::ScriptedMessages messages;
    StitchProperty s;
    Texture* colour = nullptr;
    ASSERT_NO_FATAL_FAILURE(UseTemplate(s, colour));
    const QString path = folder + "/Red.STP";
    s.SavePresetFile(path);
    ASSERT_TRUE(messages.Shown().empty());

    StitchProperty loaded;
    ASSERT_TRUE(loaded.LoadPresetFile(path));
    Texture* read = loaded.front->FindTextureByType(0);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->image, nullptr);
    EXPECT_TRUE(loaded.texturePath.startsWith(GetWorkFolder()));
    EXPECT_EQ(GetFileName(loaded.texturePath), "Thread.png");
    ASSERT_EQ(gLibrary.stitchPresets.size(), 1u);

    // A record read without picture takes the picture of the same-named preset.
    const QString bare = folder + "/bare.bin";
    FILE* out = std::fopen(bare.toLocal8Bit().constData(), "wb");
    StitchProperty plain;
    plain.front->ReleaseTextures();
    plain.name = "Red";
    ASSERT_TRUE(plain.Write(out));
    std::fclose(out);
    FILE* in = std::fopen(bare.toLocal8Bit().constData(), "rb");
    StitchProperty reread;
    ASSERT_TRUE(reread.Read(in, folder + "/", 241));
    std::fclose(in);
    Texture* borrowed = reread.front->FindTextureByType(0);
    ASSERT_NE(borrowed, nullptr);
    EXPECT_EQ(borrowed, gLibrary.stitchPresets[0].front->FindTextureByType(0));
}

// A new stitch shows one of the program's own pictures (None.png), which no
// garment or project file carries beside it: read back from another folder,
// it shows that picture again and equals what was written, so a garment's
// default sewing style reads back as the program's, not as a second style
// of its name.
TEST_F(StitchTextures, AProgramPictureReadsBackAsItself)
{
    // The program's stitch pictures, where a new stitch looks for them.
    const QString program = VstTest::MakeScratchFolder() + "/";
    ASSERT_TRUE(QDir().mkpath(program + "Model/Cloth/StitchPreset"));
    for (const char* name : {"None.png", "Basic.png"})
        ASSERT_TRUE(QImage(QFileInfo(stitchTemplate).absoluteFilePath()).save(program + "Model/Cloth/StitchPreset/" + name));
    const VstTest::ProgramFolder programFolder(program);
    StitchProperty written;
    written.name = QStringLiteral("Basic");
    const Texture* colour = written.front->FindTextureByType(TextureTypeDiffuse);
    ASSERT_TRUE(colour && colour->image) << "the program's None.png";
    const std::string bytes = VstTest::Written([&](FILE* f) { return written.Write(f); });
    for (const bool confined : {false, true}) {
        SCOPED_TRACE(confined);
        VstTest::Stream in(bytes);
        StitchProperty read;
        const QString elsewhere = VstTest::MakeScratchFolder() + "/";
        ASSERT_TRUE(confined ? read.ReadRecord(in.File(), elsewhere, 241) : read.Read(in.File(), elsewhere, 241));
        EXPECT_EQ(read.texturePath.toStdString(), written.texturePath.toStdString());
        EXPECT_TRUE(read.IsEqual(written));
    }
}
