/*
 * Builds a TextureShape on an OpenGL context and follows its texture and image through the shared
 * lists of gLibrary: both are present while the shape lives, and the lists are back at their old
 * sizes once it goes out of scope.
 */
#include <GL/glew.h>

#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "pattern/curves/TextureShape.h"
#include "document/Library.h"
#include "support/GLTestContext.h"
#include "support/TestData.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Sartorine;

// The shipped check image loads through the document store; the shape holds
// one reference, and its destruction lets the store free the texture and
// the image.
TEST(TextureShapeGL, HoldsTheShippedCheckImage)
{
    VstTest::GLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    // The current directory belongs to the whole process, so it is kept here and put back on the
    // last line.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(VstTest::ResourcesDir()));
    // Later sizes are compared with these, so entries already in the library do not matter.
    const size_t textures = gLibrary.textures.size();
    const size_t images = gLibrary.images.size();
    {
        TextureShape shape({{0, 0}, {30, 0}, {30, 20}}, nullptr);
        ASSERT_NE(shape.texture, nullptr);
        EXPECT_EQ(shape.texture->referenceCount, 1u);
        ASSERT_NE(shape.texture->image, nullptr);
        EXPECT_GT(shape.texture->image->textureName, 0);
        EXPECT_TRUE(glIsTexture(GLuint(shape.texture->image->textureName)));
        EXPECT_GT(shape.texture->image->width, 0);
        EXPECT_TRUE(gLibrary.textures.Contains(shape.texture));
        EXPECT_EQ(gLibrary.images.size(), images + 1);
    }
    // The inner block has closed, so the shape is already destroyed here.
    EXPECT_EQ(gLibrary.textures.size(), textures);
    EXPECT_EQ(gLibrary.images.size(), images);
    QDir::setCurrent(before);
}
