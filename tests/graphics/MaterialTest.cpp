/*
 * Checks the parts of Material that need no GL fixture: equality, copying with texture reference
 * counts, the transparency decision and SetAmbient. The objects live on the stack, and tests that
 * need a picture use Textured, which links an Image, a Texture and a Material by hand and undoes
 * those links before its members are destroyed. The remaining tests are mostly tables, with values
 * placed right at and just beside a limit.
 */
#include "core/Utility.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// A material with one texture showing a picture at the path.
struct Textured {
    // Members are destroyed in reverse order, so the image outlives the texture that points to it,
    // and the texture outlives the material that lists it.
    Image image;
    Texture texture;
    Material material;
    Textured(const QString& path, int type)
    {
        image.filePath = path;
        texture.SetImage(&image);
        texture.type = type;
        material.textures.push_back(&texture);
        ++texture.referenceCount;
    }
    ~Textured()
    {
        // The links are undone while all three objects still exist. First the material gives up
        // the texture, then the texture forgets the image, and last the image's count is cleared
        // by hand because nothing released it.
        material.ReleaseTextures();
        texture.image = nullptr;
        image.referenceCount = 0;
    }
};

} // namespace

TEST(Material, EqualityComparesParametersAndTexturesByPath)
{
    // Used as a bare prefix directly in front of the numbered subfolders below.
    const QString work = GetWorkFolder();
    struct Case {
        const char* label;
        QString pathA;
        QString pathB;
        int typeB;
        bool equal;
    };
    // Two files inside the work folder match by name even in different subfolders, 1001 and 1002
    // here. Anywhere else the full path decides, also when only one of the two lies in the work
    // folder. The first texture is of type 0 throughout, so a typeB of 1 is the mismatch.
    const Case cases[] = {
        {"same file", "/designs/a.png", "/designs/a.png", 0, true},
        {"other file", "/designs/a.png", "/designs/b.png", 0, false},
        {"same name elsewhere", "/designs/a.png", "/other/a.png", 0, false},
        {"both unpacked into the work folder", work + "1001/a.png", work + "1002/a.png", 0, true},
        {"one in the work folder", work + "1001/a.png", "/designs/a.png", 0, false},
        {"other type", "/designs/a.png", "/designs/a.png", 1, false},
        {"no picture on either", "", "", 0, true},
        {"a picture against none", "/designs/a.png", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Textured a(c.pathA, 0), b(c.pathB, c.typeB);
        EXPECT_EQ(a.material.IsEqual(b.material), c.equal);
    }

    Material plain, other;
    EXPECT_TRUE(plain.IsEqual(other));
    other.diffuse.a = 0.5f;
    EXPECT_FALSE(plain.IsEqual(other));
}

TEST(Material, CopiesShareTexturesWithAReferenceEach)
{
    Texture texture;
    Material source;
    source.textures.push_back(&texture);
    ++texture.referenceCount;
    source.shininess = 12.0f;
    {
        // The copy takes over the parameters and points to the same Texture, raising its count
        // from 1 to 2, but gets an id of its own and a name built from it.
        Material copy(source);
        EXPECT_EQ(copy.shininess, 12.0f);
        EXPECT_EQ(copy.kind, KindMaterial);
        EXPECT_EQ(copy.name, QString("Material%1").arg(copy.id));
        EXPECT_EQ(texture.referenceCount, 2u);
        copy = source; // the same texture again: no count lost on the way
        EXPECT_EQ(texture.referenceCount, 2u);
        EXPECT_EQ(copy.FindTextureByType(0), &texture);
        EXPECT_EQ(copy.FindTextureByType(4), nullptr);
    }
    // The end of the block destroyed the copy, which gave back its one reference.
    EXPECT_EQ(texture.referenceCount, 1u);
    source.ReleaseTextures();
}

TEST(Material, TransparencyByModeWithInclusiveThresholds)
{
    struct Case {
        const char* label;
        int mode;
        float alpha;
        Vec4 transparent;
        bool expected;
    };
    // Mode 0 looks for a diffuse alpha of 0.99 or less, mode 2 for one of 0.01 or more. Mode 1
    // needs one colour channel at 0.01 or above, mode 3 one at 0.99 or below. The fourth value of
    // the transparent colour does not count in mode 1: it is 1 in the case that stays opaque. Mode
    // 3 ignores the diffuse alpha, which is 0 in its last case.
    const Case cases[] = {
        {"opaque", 0, 1.0f, {}, false},
        {"just above the threshold", 0, 0.995f, {}, false},
        {"at the threshold", 0, 0.99f, {}, true},
        {"colour at the threshold", 1, 1.0f, {0.01f, 0, 0, 1}, true},
        {"colour below it", 1, 1.0f, {0.0099f, 0.0099f, 0.0099f, 1}, false},
        {"alpha at the low threshold", 2, 0.01f, {}, true},
        {"alpha below it", 2, 0.0099f, {}, false},
        {"one channel at the high threshold", 3, 1.0f, {1, 0.99f, 1, 1}, true},
        {"every channel above it", 3, 0.0f, {1, 0.995f, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Material m;
        m.transparencyMode = c.mode;
        m.diffuse.a = c.alpha;
        m.transparentColor = c.transparent;
        EXPECT_EQ(m.IsTransparent(), c.expected);
    }
}

TEST(Material, APictureWithAlphaMakesTheMaterialTransparent)
{
    // The material's own colours are opaque, as the 24-bit run shows, so a depth of 32 bits alone
    // tips the result.
    for (int depth : {24, 32}) {
        Textured t("/designs/a.png", 1);
        t.image.bitsPerPixel = depth;
        EXPECT_EQ(t.material.IsTransparent(), depth == 32) << depth;
    }
}

TEST(Material, AnUnknownTransparencyModeIsAnInternalError)
{
    // Must exist before the call, so that the failed check is recorded. The call then still
    // returns, with false.
    VstTest::AssertRecorder checks;
    Material m;
    m.transparencyMode = 4;
    EXPECT_FALSE(m.IsTransparent());
    EXPECT_TRUE(checks.Failed("Material", 1334));
}

TEST(Material, AmbientFacesSetBothColoursOrTheBackOne)
{
    const Vec4 colour{0.1f, 0.2f, 0.3f, 0.4f};
    struct Case {
        int face;
        bool front, back;
    };
    const Case cases[] = {{1032, true, true}, {1029, false, true}, {1028, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        Material m;
        // One snapshot serves for both sides. This relies on a new material having equal ambient
        // and backAmbient values in the channels compared below.
        const Vec4 before = m.ambient;
        m.SetAmbient(c.face, colour);
        EXPECT_EQ(m.ambient.g, c.front ? colour.g : before.g);
        EXPECT_EQ(m.backAmbient.g, c.back ? colour.g : before.g);
        EXPECT_EQ(m.backAmbient.a, c.back ? colour.a : before.a);
    }
}
