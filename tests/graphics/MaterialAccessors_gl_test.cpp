// The material page's accessor pairs: conversions, clamps and the derived
// textures they keep in step.
#include <GL/glew.h>

#include "ImageFiles.h"
#include "document/Library.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "support/GLDocument.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>
#include <limits>

using namespace Sartorine;

namespace {

// Gives each test a document with GL and two picture files in its folder, a red one for colour
// textures and a grey one for normal maps and other uses.
class MaterialAccessors : public VstTest::GLDocument {
protected:
    void SetUp() override
    {
        GLDocument::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before files are written.
        if (HasFatalFailure()) return;
        red = GraphicsTest::WriteImage(folder, "red.png", Qt::red);
        bump = GraphicsTest::WriteImage(folder, "bump.png", Qt::gray);
    }
    Texture* Load(const QString& path)
    {
        // The texture is entered in the library but belongs to no material yet. The check below is
        // not fatal, so callers must test for null themselves.
        Texture* t = gLibrary.AddTextureFromFile(path, QString());
        EXPECT_NE(t, nullptr);
        return t;
    }
    // The colour texture (of the red picture unless told) through the
    // material's own door.
    void AddColour(Material& m, const QString& path = QString())
    {
        Texture* t = Load(path.isEmpty() ? red : path);
        // Inside this helper a failed assertion leaves the helper alone; the calling test carries
        // on without a colour texture.
        ASSERT_NE(t, nullptr);
        // Type 0 marks the colour texture. It is set before the material takes the texture, since
        // the material files its textures by type.
        t->type = 0;
        m.AddOrReplaceTexture(t);
    }
    static int Count(const Material& m, int type)
    {
        // FindTextureByType returns a single texture, so duplicates left behind by a replacement
        // show up only in a count. Null entries are skipped.
        int n = 0;
        for (const Texture* t : m.textures) n += t && t->type == type ? 1 : 0;
        return n;
    }
    QString red, bump;
};

TEST_F(MaterialAccessors, ColoursAndNumbersReadBackAsSet)
{
    Material m;
    // Runs through every byte value, because a conversion to float and back can lose one step at
    // some values only. At c = 100 the colour is (100, 155, 188).
    for (int c = 0; c <= 255; ++c) {
        const QColor q(c, 255 - c, (c * 7) % 256);
        m.SetBaseColor(q);
        m.SetAmbientColor(q);
        m.SetDiffuseColor(q);
        m.SetSpecularColor(q);
        m.SetEmissionColor(q);
        for (const QColor& back : {m.GetBaseColor(), m.GetAmbientColor(), m.GetDiffuseColor(),
                                   m.GetSpecularColor(), m.GetEmissionColor()}) {
            ASSERT_EQ(back.red(), q.red()) << c;
            ASSERT_EQ(back.green(), q.green()) << c;
            ASSERT_EQ(back.blue(), q.blue()) << c;
            ASSERT_EQ(back.alpha(), 255) << c;
        }
    }
    // A file's colour may be any finite value: it reads as bytes.
    constexpr float kMost = std::numeric_limits<float>::max();
    Material read;
    // Values beyond the range clamp to 0 or 255. The middle one gives 0.5 * 255 = 127.5 and reads
    // as 127, so the conversion cuts off the fraction, yet the loop above still demands exact
    // bytes.
    read.color = Vector3(-kMost, 0.5f, kMost);
    read.diffuse.r = kMost;
    read.diffuseFactor = -kMost;
    EXPECT_EQ(read.GetBaseColor(), QColor(0, 127, 255));
    EXPECT_EQ(read.GetDiffuseColor().red(), 255);
    EXPECT_EQ(read.GetDiffuseIntensity(), 0);

    // The setters for the front colours fill in the back ones as well.
    EXPECT_EQ(m.backAmbient.a, 1.0f);
    EXPECT_EQ(m.backSpecular.g, m.specular.g);
    EXPECT_EQ(m.backEmission.b, m.emission.b);

    // The diffuse colour keeps the opacity; the opacity only the front's.
    m.diffuse.a = 0.5f;
    // The back opacity differs from the front's, so a setter that copied alpha across would be
    // caught by the check after the loop.
    m.backDiffuse.a = 0.7f;
    m.SetDiffuseColor(Qt::green);
    EXPECT_EQ(m.GetOpacity(), 50);
    // Neither 0.3 nor 0.15 is exact in binary, so reading the opacity back must not drop a
    // percent.
    for (int percent : {30, 15, 0, 100}) {
        m.SetOpacity(percent);
        EXPECT_EQ(m.GetOpacity(), percent);
    }
    EXPECT_EQ(m.backDiffuse.a, 0.7f);

    struct Shine {
        int in, stored;
    };
    // Shininess is held within 1 to 128, the top being GL's own limit: 0 and -5 become 1, and 200
    // becomes 128.
    for (const Shine& s : {Shine{0, 1}, Shine{200, 128}, Shine{-5, 1}, Shine{64, 64}}) {
        m.SetShininess(s.in);
        EXPECT_EQ(m.GetShininess(), s.stored) << s.in;
        EXPECT_EQ(m.backShininess, float(s.stored)) << s.in;
    }

    m.SetColor(Vector3(0.5f, 0.5f, 0.5f));
    m.ambient.a = 0.25f;
    // An intensity of 255 is a factor of 1, so the ambient colour equals the base colour of 0.5,
    // while its alpha is left as it was.
    m.SetAmbientIntensity(255);
    EXPECT_EQ(m.GetAmbientIntensity(), 255);
    EXPECT_FLOAT_EQ(m.ambient.r, 0.5f);
    EXPECT_FLOAT_EQ(m.ambient.b, 0.5f);
    EXPECT_EQ(m.ambient.a, 0.25f);
    m.SetAmbientIntensity(-10);
    EXPECT_EQ(m.ambientFactor, 0.0f);
    EXPECT_EQ(m.ambient.g, 0.0f);
    // 51 / 255 is 0.2, and 0.2 times the base colour of 0.5 gives the 0.1 expected below.
    m.SetDiffuseIntensity(51);
    EXPECT_EQ(m.GetDiffuseIntensity(), 51);
    EXPECT_FLOAT_EQ(m.diffuse.r, 0.1f);

    Vec4 glow;
    glow.r = 0.1f;
    glow.a = 0.4f;
    m.SetEmission(glow);
    EXPECT_EQ(m.GetEmission().a, 0.4f);
    EXPECT_EQ(m.backEmission.r, 0.1f);
}

TEST_F(MaterialAccessors, DesaturationWaitsForAColourTextureAndRefreshesTheFabric)
{
    // Counts refreshes in place of drawing a thumbnail, so the test can tell how often a material
    // change reaches the fabric.
    struct CountingFabric : Fabric {
        int refreshed = 0;
        void UpdateThumbnail() override { ++refreshed; }
    };
    CountingFabric fabric;
    // The fabric lives on the stack, so it must leave this list again before the test ends.
    gLibrary.fabricList.push_back(&fabric);
    Material& m = *fabric.front;
    // Written straight to the fields, so these values cause no refresh and the count below starts
    // with the switch.
    m.shadowIntensity = 20;
    m.shadowBrightness = -10;
    // There is no picture to change yet: the switch is remembered and takes effect once a colour
    // texture arrives.
    m.SetDesaturated(true);
    EXPECT_TRUE(m.IsDesaturated());
    EXPECT_EQ(fabric.refreshed, 1);

    AddColour(m);
    Texture* colour = m.FindTextureByType(0);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(colour->image, nullptr);
    EXPECT_TRUE(colour->image->colourChanged) << "the arriving colour texture shows desaturated";
    EXPECT_EQ(colour->image->intensity, 20);
    EXPECT_EQ(colour->image->grayCoefficient, -10);

    m.SetDesaturated(false);
    EXPECT_FALSE(m.IsDesaturated());
    // The texture object stays the same while its image pointer moves between the plain and the
    // desaturated picture, so the pointer is read and checked anew after each switch.
    ASSERT_NE(colour->image, nullptr);
    EXPECT_FALSE(colour->image->colourChanged);
    EXPECT_EQ(m.GetShadowIntensity(), 20);
    EXPECT_EQ(m.GetShadowBrightness(), -10);
    // Two switches make two refreshes; adding the colour texture in between did not count as one.
    EXPECT_EQ(fabric.refreshed, 2);

    m.SetDesaturated(true);
    m.SetShadowBrightness(40);
    ASSERT_NE(colour->image, nullptr);
    EXPECT_EQ(colour->image->grayCoefficient, 40) << "a new brightness shows at once";
    m.SetDesaturated(false);
    m.SetShadowIntensity(-30);
    EXPECT_FALSE(colour->image->colourChanged) << "not while the texture shows plain";
    m.ReleaseTextures();
    gLibrary.fabricList.Remove(&fabric);
}

// Both doors a colour texture comes in by bring what the material's
// switches derive from it: the desaturated picture and the generated normal
// map of the new file.
TEST_F(MaterialAccessors, AColourTextureArrivesDesaturatedWithItsNormalMapByEitherDoor)
{
    const struct {
        const char* door;
        void (Material::*give)(Texture*);
    } doors[] = {{"SetTexture", &Material::SetTexture}, {"AddOrReplaceTexture", &Material::AddOrReplaceTexture}};
    for (const auto& door : doors) {
        SCOPED_TRACE(door.door);
        Material m;
        AddColour(m);
        // The switches are set while the red picture is the colour texture, so anything derived
        // from it must be replaced when the second picture comes in.
        m.SetShadowIntensity(15);
        m.SetDesaturated(true);
        m.SetNormalBump(true);
        Texture* chosen = Load(bump);
        ASSERT_NE(chosen, nullptr);
        chosen->type = 0;
        (m.*door.give)(chosen);
        ASSERT_EQ(m.FindTextureByType(0), chosen);
        ASSERT_NE(chosen->image, nullptr);
        EXPECT_TRUE(chosen->image->colourChanged);
        EXPECT_EQ(chosen->image->intensity, 15);
        const Texture* normal = m.FindTextureByType(4);
        ASSERT_NE(normal, nullptr);
        // The path tells which picture the normal map was made from, and the count shows that the
        // map of the red picture is gone.
        EXPECT_TRUE(SameTextureFile(normal->GetFilePath(), bump)) << qPrintable(normal->GetFilePath());
        EXPECT_EQ(Count(m, 4), 1);
        m.RemoveAllTextures();
    }
}

// The shading layer of each value comes from the file as it is now: a file
// rewritten since the last value is read again, as one never read is.
TEST_F(MaterialAccessors, ShadowValuesFollowTheFileOnDisk)
{
    // Writes a picture with a dark and a light half, split left to right or top to bottom, under a
    // chosen modification time.
    const auto halves = [&](const QString& name, bool leftRight, const QDateTime& time) {
        QImage image(16, 8, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, (leftRight ? x < 8 : y < 4) ? qRgb(20, 40, 60) : qRgb(230, 200, 180));
        const QString path = folder + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        QFile file(path);
        // The time is set explicitly because two quick writes could otherwise carry the same stamp
        // and look like one version of the file.
        EXPECT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime));
        return path;
    };
    // Saves the GL texture to a file and loads it again, so the comparison covers what is really
    // shown and not a cached source image.
    const auto shown = [&](Material& m) {
        const Texture* colour = m.FindTextureByType(0);
        EXPECT_TRUE(colour && colour->image && colour->image->colourChanged);
        if (!colour || !colour->image) return QImage();
        const QString out = folder + "/shown.png";
        EXPECT_TRUE(colour->image->SaveGlTextureAsPng(out));
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    };
    // Lies far enough back that the second stamp, ten seconds later, is still in the past.
    const QDateTime then = QDateTime::currentDateTime().addSecs(-100);
    const QString path = halves("halves.png", true, then);
    Material m;
    AddColour(m, path);
    m.SetDesaturated(true);
    m.SetShadowIntensity(10);
    const QImage before = shown(m);

    // Same path, other split, later stamp: the next shading value has to notice the change.
    halves("halves.png", false, then.addSecs(10));
    m.SetShadowIntensity(20);
    const QImage after = shown(m);
    // The reference has the same pixels under a name not loaded before, so no earlier reading can
    // have influenced it.
    Material fresh;
    Texture* other = Load(halves("other.png", false, then));
    ASSERT_NE(other, nullptr);
    other->type = 0;
    fresh.AddOrReplaceTexture(other);
    fresh.SetDesaturated(true);
    fresh.SetShadowIntensity(20);
    const QImage expected = shown(fresh);
    // Two null images compare equal, so a failed export has to be ruled out before the comparison.
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(after, expected) << "the rewritten file, not the one read before";
    EXPECT_NE(before.pixel(0, 0), before.pixel(15, 0)) << "the first file's halves run left to right";
    EXPECT_NE(after.pixel(0, 0), after.pixel(0, 7));
    m.ReleaseTextures();
    fresh.ReleaseTextures();
}

// A slider swept over its whole range makes a picture per value; the
// pictures kept are the one shown and the few shown last, and those let go
// take their GL textures with them. A kept value comes back as the same
// picture, a dropped one is made again as it was.
TEST_F(MaterialAccessors, SweepingAShadingSliderKeepsTheShownPictureAndAFewRecentOnes)
{
    // Pixels vary over the whole picture, with 4 * 63 = 252 still within a byte, so a shading
    // change or a wrongly restored picture shows in the comparison.
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(4 * x, 4 * y, (x * y) % 256));
    const QString path = folder + "/ramp.png";
    ASSERT_TRUE(picture.save(path, "PNG"));
    struct Slider {
        const char* name;
        void (Material::*set)(int);
        int low, high;
        // Points to the flag that marks this slider's kind of derived picture, so one loop can
        // serve both sliders.
        bool Image::*variant;
    };
    const Slider sliders[] = {
        {"Shadow Intensity", &Material::SetShadowIntensity, -50, 50, &Image::colourChanged},
        {"Normal map Intensity", &Material::SetNormalMapIntensity, -10, 10, &Image::normalMap},
    };
    for (const Slider& slider : sliders) {
        SCOPED_TRACE(slider.name);
        Material m;
        AddColour(m, path);
        // Both switches are on, so each slider has a derived picture to change: the colour texture
        // for the first, the normal map for the second.
        m.SetDesaturated(true);
        m.SetNormalBump(true);
        const int shownType = slider.variant == &Image::colourChanged ? 0 : 4;
        const auto shown = [&]() -> Image* {
            const Texture* texture = m.FindTextureByType(shownType);
            return texture ? texture->image : nullptr;
        };
        // Looks through the whole library and not just this material, so pictures kept after they
        // went out of view are counted too.
        const auto variants = [&] {
            std::vector<Image*> out;
            for (Image* image : gLibrary.images)
                if (image && image->*slider.variant) out.push_back(image);
            return out;
        };
        const auto pixels = [&] {
            const QString out = folder + "/shown.png";
            EXPECT_TRUE(shown() && shown()->SaveGlTextureAsPng(out));
            return QImage(out).convertToFormat(QImage::Format_RGB32);
        };
        (m.*slider.set)(slider.low);
        const QImage lowest = pixels();
        std::set<int> names;
        for (int v = slider.low; v <= slider.high; ++v) {
            (m.*slider.set)(v);
            ASSERT_NE(shown(), nullptr);
            names.insert(shown()->textureName);
            // The 1 stands for the picture being shown. The bound is checked at every step, so
            // pictures may not pile up in the middle of a sweep either.
            EXPECT_LE(variants().size(), 1 + ImageLibrary::kKeptUnshownVariants) << v;
        }
        std::set<int> held;
        for (Image* image : gLibrary.images)
            if (image) held.insert(image->textureName);
        // GL may give a freed name to a later picture. Such a name is in held and is skipped; the
        // rest must no longer exist as textures.
        for (int name : names)
            if (!held.count(name)) EXPECT_FALSE(glIsTexture(GLuint(name))) << "texture " << name;

        // Comparing pointers proves that the two top values are found again and not rebuilt; each
        // becomes the recent one while the other is shown.
        Image* last = shown();
        (m.*slider.set)(slider.high - 1);
        Image* recent = shown();
        (m.*slider.set)(slider.high);
        EXPECT_EQ(shown(), last) << "a recent value is found again";
        (m.*slider.set)(slider.high - 1);
        EXPECT_EQ(shown(), recent);
        (m.*slider.set)(slider.low);
        // Pixels are compared here because a rebuilt picture is a new object with an address of
        // its own.
        EXPECT_EQ(pixels(), lowest) << "a value let go is made again as it was";
        m.RemoveAllTextures();
    }
}

// A second material making the normal map of a picture starts from the
// first one's unshown variant of strength 0; showing its own strength lets
// the oldest unshown variants go, that one among them, which it must not
// touch afterwards (a read after free under the sanitizers).
TEST_F(MaterialAccessors, ANormalMapMadeFromAnotherMaterialsOldVariantShowsItsOwnStrength)
{
    Material swept, second;
    AddColour(swept);
    AddColour(second);
    swept.SetNormalBump(true);
    // The order sets the age of the variants: strength 0 is the oldest and so the first to be let
    // go.
    for (int v : {0, 5, 6, 7, 8}) swept.SetNormalMapIntensity(v);
    // Its textures gone, their pictures stay unshown.
    swept.ReleaseTextures();
    // Drops the textures that nobody refers to, while the library goes on holding their pictures
    // as unshown variants.
    gLibrary.textures.DeleteUnreferenced();
    // The strength is set while no normal map exists, so the switch on the next line both makes
    // the map and brings it to 9.
    second.SetNormalMapIntensity(9);
    second.SetNormalBump(true);
    const Texture* normal = second.FindTextureByType(4);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(normal->image, nullptr);
    EXPECT_TRUE(normal->image->normalMap);
    EXPECT_EQ(normal->image->normalStrength, 9);
    // The picture shown must still be one the library holds, not one that was let go on the way.
    EXPECT_TRUE(gLibrary.images.Contains(normal->image));
    second.RemoveAllTextures();
}

TEST_F(MaterialAccessors, NormalMapRadioPairKeepsTheChosenImage)
{
    Material m;
    // Without a colour texture the queries answer false and change nothing.
    Texture* image = Load(bump);
    ASSERT_NE(image, nullptr);
    image->type = 4;
    m.AddOrReplaceTexture(image);
    // Mode 2 with a path is the state of a map taken from an image. It is set through the fields
    // to leave the setters out of it.
    m.normalMapMode = 2;
    m.normalMapImagePath = bump;
    EXPECT_FALSE(m.IsNormalMapGenerated());
    EXPECT_FALSE(m.IsNormalMapFromImage());
    EXPECT_EQ(Count(m, 4), 1);
    EXPECT_EQ(m.normalMapMode, 2);

    // Nothing but the colour texture is added, and the same state now answers true.
    AddColour(m);
    EXPECT_TRUE(m.IsNormalMapFromImage());
    m.SetNormalMapGenerated(true);
    EXPECT_TRUE(m.IsNormalMapGenerated());
    // Switching to the generated map must keep the path, as it is what brings the image back
    // later.
    EXPECT_EQ(m.normalMapImagePath, bump);
    ASSERT_EQ(Count(m, 4), 1);
    EXPECT_EQ(m.FindTextureByType(4)->GetFilePath(), m.FindTextureByType(0)->GetFilePath())
        << "the generated map replaces the image";

    m.SetNormalMapFromImage(true);
    EXPECT_TRUE(m.IsNormalMapFromImage());
    ASSERT_EQ(Count(m, 4), 1);
    EXPECT_EQ(m.FindTextureByType(4)->GetFilePath(), bump) << "the image is back";

    // An image that is gone leaves no normal map and mode 0.
    m.SetNormalMapGenerated(true);
    // The file does not exist, so the generated map is taken away and nothing can take its place.
    m.normalMapImagePath = folder + "/gone.png";
    m.SetNormalMapFromImage(true);
    EXPECT_EQ(Count(m, 4), 0);
    EXPECT_EQ(m.normalMapMode, 0);

    // Starting from mode 0, the plain switch makes one map from the colour texture again, and
    // turning it off removes that map.
    m.SetNormalBump(true);
    EXPECT_TRUE(m.HasNormalBump());
    EXPECT_EQ(Count(m, 4), 1);
    m.SetNormalBump(false);
    EXPECT_FALSE(m.HasNormalBump());
    EXPECT_EQ(Count(m, 4), 0);
    m.ReleaseTextures();
}

TEST_F(MaterialAccessors, ClearingAMapTakesThatTypeOnly)
{
    Material m;
    AddColour(m);
    // Joins a setter and its getter with the type number that the setter is expected to put on the
    // texture.
    struct Map {
        void (Material::*set)(Texture*);
        Texture* (Material::*get)() const;
        int type;
    };
    const Map maps[] = {{&Material::SetDiffuseMap, &Material::GetDiffuseMap, 1},
                        {&Material::SetAmbientMap, &Material::GetAmbientMap, 2},
                        {&Material::SetSpecularMap, &Material::GetSpecularMap, 3}};
    for (const Map& map : maps) {
        // All three maps come from the same file, so they can be told apart by type and not by
        // path.
        Texture* t = Load(bump);
        ASSERT_NE(t, nullptr);
        (m.*map.set)(t);
        EXPECT_EQ((m.*map.get)(), t);
        EXPECT_EQ(t->type, map.type);
    }
    // Clears the maps one at a time, so a setter that removed more than its own type would take
    // the colour texture with it.
    for (const Map& map : maps) {
        (m.*map.set)(nullptr);
        EXPECT_EQ((m.*map.get)(), nullptr) << map.type;
        EXPECT_NE(m.FindTextureByType(0), nullptr) << "the colour texture stays";
    }
    // The list is down to the colour texture, so clearing removes the entries and does not leave
    // null ones behind.
    EXPECT_EQ(m.textures.size(), 1u);
    m.ReleaseTextures();
}

} // namespace
