#include "core/Utility.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// A material with one texture showing a picture at the path.
struct Textured {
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
        material.ReleaseTextures();
        texture.image = nullptr;
        image.referenceCount = 0;
    }
};

} // namespace

TEST(Material, EqualityComparesParametersAndTexturesByPath)
{
    const QString work = GetWorkFolder();
    struct Case {
        const char* label;
        QString pathA;
        QString pathB;
        int typeB;
        bool equal;
    };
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
    EXPECT_EQ(texture.referenceCount, 1u);
    source.ReleaseTextures();
}
