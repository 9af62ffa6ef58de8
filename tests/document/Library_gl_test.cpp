/*
 * Runs gLibrary against a live OpenGL context: the shared fonts and the sphere display list,
 * textures loaded from files, and materials built from an MTL record. The tests follow objects
 * through their whole life, from loading and sharing to the clean-up that frees them. A new
 * texture starts with no references, and whoever holds it adds one; DeleteUnreferencedElements
 * removes what nobody holds. Ids looked up in ElementIdMap show whether an object still exists
 * without touching freed memory.
 */
#include <GL/glew.h>

#include "core/VersionInfo.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Text.h"
#include "graphics/Texture.h"
#include "models/MtlMaterial.h"
#include "document/Library.h"
#include "support/GLDocument.h"
#include "support/TestSeams.h"

#include <GL/glu.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// The colour is the same for every file, since these tests look at sizes, sharing and lifetime and
// not at pixels.
QString WriteImageFile(const QString& folder, const QString& name, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 255));
    const QString path = folder + "/" + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

using VstTest::GLDocument;

} // namespace

TEST_F(GLDocument, InitializeLoadsTheSharedFontsAndClearAllDropsTheSphereList)
{
    Text* fonts = SharedTextFonts();
    for (int i = 0; i < SharedTextFontCount; ++i) {
        ASSERT_NE(fonts[i].font, nullptr) << i;
        EXPECT_FALSE(fonts[i].HasError()) << i;
    }
    const float at[2] = {2.0f, 2.0f};
    fonts[0].DrawAt2D(at, "Ab");
    // OpenGL keeps an error until it is asked for, so one left by an earlier call in this test
    // would also show here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLUquadric* quadric = gluNewQuadric();
    gLibrary.sphereList = glGenLists(1);
    glNewList(gLibrary.sphereList, GL_COMPILE);
    gluSphere(quadric, 1.0, 10, 10);
    glEndList();
    gluDeleteQuadric(quadric);
    // ClearAll sets the field to 0, so the name is copied first; without the copy the deleted list
    // could not be asked about.
    const unsigned list = gLibrary.sphereList;
    ASSERT_TRUE(glIsList(list));
    gLibrary.ClearAll();
    EXPECT_FALSE(glIsList(list));
    EXPECT_EQ(gLibrary.sphereList, 0u);
    // ClearAll has emptied the library, so it is set up again before the fixture's teardown runs.
    gLibrary.Initialize();
}

TEST_F(GLDocument, AddTextureFromFileSharesImagesAndRemembersTheFolder)
{
    const QString path = WriteImageFile(folder, "cloth.png", 8, 4);
    Texture* first = gLibrary.AddTextureFromFile(path, "");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->image, nullptr);
    EXPECT_GT(first->image->textureName, 0);
    EXPECT_TRUE(glIsTexture(GLuint(first->image->textureName)));
    EXPECT_EQ(first->image->width, 8);
    EXPECT_EQ(first->image->height, 4);
    EXPECT_EQ(first->image->bitsPerPixel, 32);
    EXPECT_EQ(first->image->dotsPerMetre > 0, true);
    // The library lists the texture without counting as a holder, so a fresh one stands at 0.
    EXPECT_EQ(first->referenceCount, 0u);
    EXPECT_TRUE(gLibrary.textures.Contains(first));
    EXPECT_EQ(gLibrary.lastTextureFile.fileName, "cloth.png");
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), "Path");
    // The remembered folder ends with a slash, so a file name can be appended directly.
    EXPECT_EQ(settings.value("LastLoadedTextureImageFilePath").toString(), folder + "/");

    // Loading the file again makes a new Texture but no new Image: the image's count rises to 2
    // while the library still lists one image.
    Texture* second = gLibrary.AddTextureFromFile(path, "");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->image, first->image);
    EXPECT_EQ(first->image->referenceCount, 2u);
    EXPECT_EQ(gLibrary.images.size(), 1u);

    // Missing at its path, found in the search folder.
    Texture* moved = gLibrary.AddTextureFromFile("/gone/away/cloth.png", folder + "/");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->image, first->image);

    // Taken after the three good loads, so that a texture left behind by a refused file would show
    // as a larger count.
    const size_t before = gLibrary.textures.size();
    QFile text(folder + "/notes.png");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing writes the buffered text to disk before the library opens the file.
    text.close();
    for (const QString& bad : {QString("/gone/away/none.png"), folder + "/notes.png", QString()})
        EXPECT_EQ(gLibrary.AddTextureFromFile(bad, folder + "/"), nullptr) << bad.toStdString();
    EXPECT_EQ(gLibrary.textures.size(), before);
}

TEST_F(GLDocument, CreateMaterialWithTextureTypesItsTexturesAndHoldsThem)
{
    MtlMaterial record;
    record.name = "skin";
    record.material.diffuse = Vec4{0.1f, 0.2f, 0.3f, 0.5f};
    // Slot 2 stays unset. The textures come in slot order with types 2, 1 and 6 for slots 0, 1 and
    // 3, whereas the single form gives just one texture, of type 0.
    record.textureFiles[0] = WriteImageFile(folder, "ka.png", 4, 4);
    record.textureFiles[1] = WriteImageFile(folder, "kd.png", 4, 4);
    record.textureFiles[3] = WriteImageFile(folder, "d.png", 4, 4);
    record.folder = folder + "/";

    struct Case {
        bool single;
        std::vector<int> types;
    };
    const Case cases[] = {{false, {2, 1, 6}}, {true, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.single);
        Material* material = gLibrary.CreateMaterialWithTexture(record, c.single);
        ASSERT_NE(material, nullptr);
        EXPECT_TRUE(gLibrary.materials.Contains(material));
        EXPECT_FLOAT_EQ(material->diffuse.a, 0.5f);
        // The name "usemtl" looks for is the one the material shows.
        EXPECT_EQ(material->name, "skin");
        std::vector<int> types;
        for (Texture* t : material->textures) {
            types.push_back(t->type);
            EXPECT_EQ(t->referenceCount, 1u);
        }
        EXPECT_EQ(types, c.types);

        // While the material is held its textures survive a clean-up; once it
        // is let go both go in one pass.
        const int textureId = material->textures[0]->id;
        const int materialId = material->id;
        // Raised by hand to play the part of a shape that uses the material. MinusRefer below
        // takes it back to 0, and the next clean-up frees the material together with its textures.
        ++material->referenceCount;
        gLibrary.DeleteUnreferencedElements();
        EXPECT_EQ(ElementIdMap().count(static_cast<unsigned>(textureId)), 1u);
        material->MinusRefer();
        gLibrary.DeleteUnreferencedElements();
        EXPECT_EQ(ElementIdMap().count(static_cast<unsigned>(textureId)), 0u);
        EXPECT_EQ(ElementIdMap().count(static_cast<unsigned>(materialId)), 0u);
    }
    // The images go as well once the last texture that used them is deleted.
    EXPECT_TRUE(gLibrary.images.empty());
}
