// Button holes from a hole style with a real image: the style's print of the
// image, and the hole sized in millimetres from its resolution with its own
// copy of the style's materials.
#include <GL/glew.h>

#include "core/FileContainer.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/ButtonHead.h"
#include "sewing/ButtonHole.h"
#include "ButtonHoleFixture.h"
#include "support/ButtonPresets.h"
#include "support/GLTestContext.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// Adds a current GL context and a picture of known size and resolution to the host pattern, so
// that prints can be built from a file and drawn.
class ButtonHoleImages : public VstTest::ButtonHoleHost {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        // The context is made current before the base fixture and the styles do any work, because
        // textures can be created only with a current context.
        gl.MakeCurrent();
        ButtonHoleHost::SetUp();
        folder = VstTest::MakeScratchFolder();
        // 10,000 dots per metre: ten pixels to the millimetre.
        QImage image(100, 50, QImage::Format_ARGB32);
        image.fill(qRgba(40, 40, 40, 255));
        // PNG keeps the resolution along with the pixels, so it survives the save and the hole can
        // be sized from the file.
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        holeImage = folder + "/Hole.png";
        ASSERT_TRUE(image.save(holeImage, "PNG"));
    }

    // Being a member, the context outlives TearDown, where the base fixture drops the style and
    // its materials.
    VstTest::GLTestContext gl;
    QString folder;
    QString holeImage;
};

// Measures the outline in the print's own coordinates, without its matrix, so the result does not
// depend on where the print was placed.
Vector2 OutlineSize(PrintTexture& print)
{
    BoundingRectangle box;
    box.Reset();
    for (const Point* p : print.Points) box.Extend(p->position);
    return Vector2(box.Max.x - box.Min.x, box.Max.y - box.Min.y);
}

} // namespace

TEST_F(ButtonHoleImages, StylePrintsItsImageAtItsPixelSize)
{
    style->textureFile = holeImage;
    ASSERT_TRUE(style->BuildPrintTexture());
    PrintTexture* print = style->GetPrintTexture();
    ASSERT_NE(print, nullptr);
    // The style's print lies on no pattern; it is the source that holes take their materials from.
    EXPECT_EQ(print->parent, nullptr);
    const Vector2 size = OutlineSize(*print);
    // One unit to the pixel: the resolution of the file plays no part here, while a hole made from
    // the same image measures 10 x 5.
    EXPECT_NEAR(size.x, 100.0f, 1e-3f);
    EXPECT_NEAR(size.y, 50.0f, 1e-3f);
    EXPECT_EQ(style->GetFabric(), print->GetFabric());
    Material* material = style->GetPrintMaterial();
    ASSERT_NE(material, nullptr);
    Texture* texture = material->FindTextureByType(0);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->image, nullptr);
    // The width of the picture itself, which shows that the file was loaded and not just an
    // outline of the right size made.
    EXPECT_EQ(texture->image->width, 100);
}

TEST_F(ButtonHoleImages, StyleWithoutAUsableImageHasNoPrint)
{
    const QString notAnImage = folder + "/Hole.txt";
    QFile text(notAnImage);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A name with no file behind it and a file that is no picture end alike: the build returns
    // false and leaves neither print nor fabric.
    for (const QString& file : {QString(), folder + "/Missing.png", notAnImage}) {
        SCOPED_TRACE(file.toStdString());
        style->textureFile = file;
        EXPECT_FALSE(style->BuildPrintTexture());
        EXPECT_EQ(style->GetPrintTexture(), nullptr);
        EXPECT_EQ(style->GetFabric(), nullptr);
        // Started after the calls above, so the one failure counted is that of GetPrintMaterial,
        // which reports the lack of a print as well as returning null.
        VstTest::AssertRecorder checks;
        EXPECT_EQ(style->GetPrintMaterial(), nullptr);
        EXPECT_EQ(checks.Failures().size(), 1u);
    }
}

TEST_F(ButtonHoleImages, HoleIsSizedByTheImageResolutionAndCopiesTheStyleMaterials)
{
    style->textureFile = holeImage;
    ASSERT_TRUE(style->BuildPrintTexture());
    // Set on the style's fabric before the hole is made, so that finding the same values on the
    // hole's fabric proves a copy and not two sets of defaults.
    style->GetFabric()->SetDensity(321.0f);
    style->GetFabric()->separateBack = true;

    auto* hole = new ButtonHole(style.get(), {At(30, 60)}, {0});
    const Vector2 size = OutlineSize(*hole);
    // 10,000 dots per metre are 10 per millimetre, so 100 x 50 pixels give 100 / 10 = 10 mm by 50
    // / 10 = 5 mm.
    EXPECT_NEAR(size.x, 10.0f, 1e-3f);
    EXPECT_NEAR(size.y, 5.0f, 1e-3f);

    Fabric* own = hole->GetFabric();
    ASSERT_NE(own, nullptr);
    // A fabric of its own lets a hole be changed without touching the style or the other holes
    // made from it.
    EXPECT_NE(own, style->GetFabric());
    EXPECT_FLOAT_EQ(own->GetDensity(), 321.0f);
    EXPECT_TRUE(own->separateBack);
    Material* front = hole->GetMaterial(0);
    ASSERT_NE(front, nullptr);
    EXPECT_NE(front, style->GetPrintMaterial());
    Texture* texture = front->FindTextureByType(0);
    ASSERT_NE(texture, nullptr);
    // The material is copied but the picture is shared: both textures point to the same image
    // object.
    EXPECT_EQ(texture->image, style->GetPrintMaterial()->FindTextureByType(0)->image);
    ASSERT_EQ(host->printTextures->size(), 1u);
}

TEST_F(ButtonHoleImages, MarkersAreABarForAHoleAndASquareForAHead)
{
    // The pick lies at (32, 32) of the window: the pattern is moved by
    // (300, -40).
    const ParametricPoint pick = At(-268, 72);
    ButtonHead head;
    // The head gets its attachment by hand and is never printed on the pattern, unlike the hole,
    // whose constructor places it.
    head.attachments.emplace_back(pick, 0);
    auto* hole = new ButtonHole(style.get(), {pick}, {0});
    struct Case {
        const char* label;
        ButtonBase* button;
        int grey;
        int halfHeight;
    };
    // Half heights in pixels: the hole's bar is 4 high, so 2 each way, and the head's square is
    // 20, so 10. Both are 20 wide.
    const Case cases[] = {{"hole", hole, 77, 2}, {"head", &head, 255, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh black frame for each marker; otherwise the hole's bar would still be there when
        // the head is measured.
        gl.BeginFrame(Qt::black);
        c.button->Draw2D();
        auto shade = [&](int x, int y) { return gl.PixelAt(x, y).red(); };
        EXPECT_NEAR(shade(32, 32), c.grey, 2);
        // The half width is 10, so 9 is just inside and 11 just outside. In height the bar is
        // probed at 1 and 3, the square at 9 and 11. Staying a pixel off the edge avoids depending
        // on how the edge itself is rasterised.
        EXPECT_NEAR(shade(32 + 9, 32), c.grey, 2);
        EXPECT_NEAR(shade(32, 32 + c.halfHeight - 1), c.grey, 2);
        EXPECT_EQ(shade(32, 32 + c.halfHeight + 1), 0);
        EXPECT_EQ(shade(32 + 11, 32), 0);
    }
}

// The default hole preset: its style prints the hole image it carries.
TEST_F(ButtonHoleImages, PresetHoleStylePrintsItsImage)
{
    const QString path = folder + "/hole.bth";
    ASSERT_TRUE(VstTest::WriteButtonPreset(path, folder + "/work", VstTest::DefaultButtonFiles(true),
                                           FileKindBth));
    // No call to BuildPrintTexture here: reading the preset builds the print already, which is why
    // this test needs the GL fixture.
    ButtonHoleStyle preset(path);
    ASSERT_TRUE(preset.IsRead());
    ASSERT_NE(preset.GetPrintTexture(), nullptr);
    const Vector2 size = OutlineSize(*preset.GetPrintTexture());
    // The picture is 40 x 16 pixels and a style's print has one unit to the pixel.
    EXPECT_NEAR(size.x, 40.0f, 1e-3f);
    EXPECT_NEAR(size.y, 16.0f, 1e-3f);
    EXPECT_NE(preset.GetPrintMaterial(), nullptr);
}
