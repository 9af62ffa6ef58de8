// Framebuffer objects keep the caller's binding; the property buffer
// resolves what is drawn into it and saves it the way up the screen shows.
#include <GL/glew.h>

#include "graphics/FramebufferObject.h"
#include "graphics/PartialPhysicalPropertyHelper.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using namespace Sartorine;

namespace {

GLint BoundFramebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    return bound;
}

GLuint MakeTexture(int size)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Reads the name of the object at one attachment point. The query works on the bound framebuffer,
// so the given one is bound for it and the earlier binding put back; otherwise this helper would
// itself upset the binding that the tests check.
GLint AttachedName(GLuint framebuffer, GLenum attachment)
{
    GLint previous = BoundFramebuffer();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    GLint name = 0;
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, attachment,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(previous));
    return name;
}

// The red quad of the pass over the lower half, blue over the upper.
void DrawHalves(int width, int height)
{
    glViewport(0, 0, width, height);
    // With depth test, lighting and blending off, the quads' colours are written as given, which
    // the exact comparisons with 255 and 0 rely on.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel and y = 0 is the bottom, so for a height of 6 the red quad fills rows
    // 0 to 2 and the blue one rows 3 to 5.
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
    glColor4f(1, 0, 0, 1);
    glVertex2f(0, 0);
    glVertex2f(float(width), 0);
    glVertex2f(float(width), float(height) / 2);
    glVertex2f(0, float(height) / 2);
    glColor4f(0, 0, 1, 1);
    glVertex2f(0, float(height) / 2);
    glVertex2f(float(width), float(height) / 2);
    glVertex2f(float(width), float(height));
    glVertex2f(0, float(height));
    glEnd();
}

} // namespace

TEST(FramebufferObjectGL, AttachingLeavesTheCallersFramebufferBound)
{
    VstTest::GLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.BeginFrame();
    const GLint callers = BoundFramebuffer();
    // With 0 bound, a method that merely unbinds at its end would look like one that restores the
    // binding, so the checks below need a non-zero framebuffer.
    ASSERT_NE(callers, 0);

    FramebufferObject target;
    EXPECT_EQ(BoundFramebuffer(), callers) << "the constructor";
    EXPECT_TRUE(glIsFramebufferEXT(target.Name()));

    const GLuint a = MakeTexture(8), b = MakeTexture(8);
    target.AttachTexture(GL_TEXTURE_2D, a, GL_COLOR_ATTACHMENT0_EXT);
    EXPECT_EQ(BoundFramebuffer(), callers) << "AttachTexture";
    EXPECT_EQ(AttachedName(target.Name(), GL_COLOR_ATTACHMENT0_EXT), GLint(a));

    // Without an attachment list, texture i goes to colour attachment i.
    const GLenum targets[] = {GL_TEXTURE_2D, GL_TEXTURE_2D};
    const GLuint textures[] = {b, a};
    // The order is b, a, so attachment 0 has to change from the a set above to b; a call that did
    // nothing would fail the check.
    target.AttachTextures(2, targets, textures);
    EXPECT_EQ(BoundFramebuffer(), callers) << "AttachTextures";
    EXPECT_EQ(AttachedName(target.Name(), GL_COLOR_ATTACHMENT0_EXT), GLint(b));
    EXPECT_EQ(AttachedName(target.Name(), GL_COLOR_ATTACHMENT1_EXT), GLint(a));

    GLuint renderbuffer = 0;
    glGenRenderbuffersEXT(1, &renderbuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, 8, 8);
    target.AttachRenderBuffer(renderbuffer, GL_DEPTH_ATTACHMENT_EXT);
    EXPECT_EQ(BoundFramebuffer(), callers) << "AttachRenderBuffer";
    EXPECT_EQ(AttachedName(target.Name(), GL_DEPTH_ATTACHMENT_EXT), GLint(renderbuffer));

    // Bound by the caller, it stays bound.
    target.Bind();
    // The target is now itself the caller's binding, so its own name must come back, not 0.
    target.AttachTexture(GL_TEXTURE_2D, a, GL_COLOR_ATTACHMENT0_EXT);
    EXPECT_EQ(BoundFramebuffer(), GLint(target.Name()));
    FramebufferObject::Unbind();

    glDeleteRenderbuffersEXT(1, &renderbuffer);
    glDeleteTextures(1, &a);
    glDeleteTextures(1, &b);
}

TEST(PartialPhysicalPropertyBufferGL, ResolvesIntoTheColourTextureAndSavesItUpright)
{
    VstTest::GLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    QTemporaryDir dir;
    for (int samples : {0, 4}) {
        SCOPED_TRACE(samples);
        PartialPhysicalPropertyHelper buffer(8, 6, 1, samples, true);
        ASSERT_TRUE(buffer.complete);
        EXPECT_NE(buffer.colorTexture, 0u);
        // Drawing has to come between BindForDrawing and Resolve, and the texture is read only
        // afterwards, as the picture is expected in colorTexture once Resolve has run.
        buffer.BindForDrawing();
        DrawHalves(8, 6);
        buffer.Resolve();

        // 8 texels of 4 bytes make 32-byte rows, a multiple of the default pack alignment of 4, so
        // the rows arrive without padding and 192 bytes are enough.
        std::vector<unsigned char> texels(8 * 6 * 4);
        glBindTexture(GL_TEXTURE_2D, buffer.colorTexture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // Row 0 of the texture is the bottom: red.
        EXPECT_EQ(texels[0], 255);
        EXPECT_EQ(texels[1], 0);
        EXPECT_EQ(texels[2], 0);
        // First texel of row 5, the top one, at byte 160.
        const size_t top = (5 * 8) * 4;
        EXPECT_EQ(texels[top + 0], 0);
        EXPECT_EQ(texels[top + 2], 255);

        const QString path = dir.filePath(QString("buffer%1.png").arg(samples));
        ASSERT_TRUE(buffer.SaveToImage(path));
        const QImage saved(path);
        ASSERT_EQ(saved.size(), QSize(8, 6));
        // QImage counts rows from the top, so y = 5 matches texture row 0; a save without the flip
        // would swap the two colours.
        EXPECT_EQ(QColor(saved.pixel(3, 5)), QColor(Qt::red)) << "bottom row of the image";
        EXPECT_EQ(QColor(saved.pixel(3, 0)), QColor(Qt::blue)) << "top row of the image";
        // Leaves the default framebuffer bound before buffer is destroyed at the end of this pass.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
}
