/*
 * Sets up an off-screen render target, lets a pass draw into it and hands the result on as a
 * texture or a PNG. Create, run by the constructor, builds a framebuffer over two textures and,
 * when asked for, a second multisampled one over renderbuffers. A frame goes BindForDrawing, draw,
 * Resolve; after that the colour texture holds the picture and SaveToImage can read it. The same
 * colour attachment is selected at each step, and complete tells the caller whether the driver
 * accepted the setup.
 */
#include <GL/glew.h>

#include "graphics/PartialPhysicalPropertyHelper.h"

#include <QImage>

#include <vector>

namespace Sartorine {

PartialPhysicalPropertyHelper::PartialPhysicalPropertyHelper(int width_, int height_,
                                                             int attachmentIndex, int samples_,
                                                             bool multisampled_)
    : multisampled(multisampled_),
      width(width_),
      height(height_),
      colorAttachment(unsigned(GL_COLOR_ATTACHMENT0_EXT + attachmentIndex)),
      samples(samples_)
{
    Create();
}

PartialPhysicalPropertyHelper::~PartialPhysicalPropertyHelper()
{
    glDeleteTextures(1, &colorTexture);
    glDeleteTextures(1, &depthTexture);
    glDeleteFramebuffersEXT(1, &framebuffer);
    if (multisampled) {
        glDeleteRenderbuffersEXT(1, &colorRenderbuffer);
        glDeleteRenderbuffersEXT(1, &depthRenderbuffer);
        glDeleteFramebuffersEXT(1, &multisampleFramebuffer);
    }
}

// Generates new names without deleting old ones, so it has to run once per object, which the
// constructor does. It ends with framebuffer 0 bound.
void PartialPhysicalPropertyHelper::Create()
{
    const auto makeTexture = [&](GLenum format, GLenum type) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Only level 0 is allocated. The default minifying filter expects mipmaps and would leave
        // the texture incomplete, so a filter without them is set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, type, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        return name;
    };
    colorTexture = makeTexture(GL_RGBA, GL_UNSIGNED_BYTE);
    depthTexture = makeTexture(GL_DEPTH_COMPONENT, GL_FLOAT);

    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, colorAttachment, GL_TEXTURE_2D, colorTexture, 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                              depthTexture, 0);
    // Draw and read buffer are state of the bound framebuffer and default to attachment 0. With
    // another index that would point at an empty attachment and fail the completeness check, so
    // they are set first.
    glDrawBuffer(colorAttachment);
    glReadBuffer(colorAttachment);
    complete = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;

    if (multisampled) {
        glGenRenderbuffersEXT(1, &depthRenderbuffer);
        glGenRenderbuffersEXT(1, &colorRenderbuffer);
        glGenFramebuffersEXT(1, &multisampleFramebuffer);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, multisampleFramebuffer);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colorRenderbuffer);
        // Colour and depth take the same sample count, without which the framebuffer is
        // incomplete. The size and colour format match the texture's for the resolving blit.
        glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, GL_RGBA, width, height);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, colorAttachment, GL_RENDERBUFFER_EXT,
                                     colorRenderbuffer);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthRenderbuffer);
        glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, GL_DEPTH_COMPONENT, width,
                                            height);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                     GL_RENDERBUFFER_EXT, depthRenderbuffer);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        glDrawBuffer(colorAttachment);
        glReadBuffer(colorAttachment);
        complete = complete &&
                   glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Leaves the framebuffer bound; the viewport, any clearing and the later unbinding are up to the
// caller.
void PartialPhysicalPropertyHelper::BindForDrawing() const
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, multisampled ? multisampleFramebuffer : framebuffer);
    glDrawBuffer(colorAttachment);
}

void PartialPhysicalPropertyHelper::Resolve() const
{
    if (!multisampled) return;
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, multisampleFramebuffer);
    glReadBuffer(colorAttachment);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebuffer);
    glDrawBuffer(colorAttachment);
    // Source and target rectangles are equal because a multisampled blit cannot scale. Just colour
    // is copied; depth stays in its renderbuffer. Both framebuffer bindings remain as set here on
    // return.
    glBlitFramebufferEXT(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glFinish();
}

bool PartialPhysicalPropertyHelper::SaveToImage(const QString& path) const
{
    if (width <= 0 || height <= 0) return false;
    // Reads the plain framebuffer, since glReadPixels cannot read a multisampled one. With
    // multisampling, Resolve must have run first or the PNG lacks the latest drawing.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glReadBuffer(colorAttachment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA bytes read as one ARGB word per pixel on a little-endian machine
    // need red and blue swapped.
    std::vector<unsigned char> bytes(size_t(width) * size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // R, G, B, A of 10, 20, 30, 255 becomes 30, 20, 10, 255, which reads as the word 0xFF0A141E.
    for (size_t i = 0; i < bytes.size(); i += 4) std::swap(bytes[i], bytes[i + 2]);
    // The image borrows bytes without copying, so the vector has to outlive it; mirrored returns
    // an image with its own pixels.
    const QImage image(bytes.data(), width, height, width * 4, QImage::Format_ARGB32);
    // The buffer's first row is the bottom of the screen.
    return image.mirrored(false, true).save(path, "PNG");
}

} // namespace Sartorine
