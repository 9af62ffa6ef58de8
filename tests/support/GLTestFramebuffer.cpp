/*
 * Builds the offscreen framebuffer that GL tests draw into, reads it back and frees it. The
 * GLTestContext constructor calls InitGlewAndFramebuffer once its context is current, and
 * BeginFrame and Grab later bind the framebuffer made there. A test calls BeginFrame, draws, then
 * calls Grab or PixelAt, neither of which makes the context current itself.
 */
#include <GL/glew.h>

#include "support/GLTestContext.h"

namespace VstTest {

bool InitGlewAndFramebuffer(int width, int height, unsigned& fbo, unsigned& color, unsigned& depth,
                            QString& error)
{
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    if (status != GLEW_OK) {
        error = QString("glewInit failed: ") + reinterpret_cast<const char*>(glewGetErrorString(status));
        return false;
    }
    // glewInit can leave a GL error behind even when it succeeds; drained here so that a test's
    // own glGetError check does not report it.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!glGenFramebuffers) {
        error = "framebuffer objects are not available";
        return false;
    }
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    // On failure the names already generated stay with the caller, so the GLTestContext destructor
    // still deletes them.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the framebuffer object is incomplete";
        return false;
    }
    return true;
}

void DeleteFramebuffer(unsigned& fbo, unsigned& color, unsigned& depth)
{
    // The entry point is null when GLEW never loaded it.
    if (!glDeleteFramebuffers) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
}

void GLTestContext::BeginFrame(const QColor& clear)
{
    MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glClearColor(clear.redF(), clear.greenF(), clear.blueF(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width_, 0.0, height_, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

QImage GLTestContext::Grab() const
{
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    QImage image(width_, height_, QImage::Format_RGBA8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    return image.mirrored(false, true);
}

QColor GLTestContext::PixelAt(int x, int y) const
{
    // GL row 0 is the image's last: in a frame 64 pixels high, y = 0 reads row 63. Each call reads
    // the whole frame back, so for many pixels one Grab is cheaper.
    return QColor(Grab().pixel(x, height_ - 1 - y));
}

} // namespace VstTest
