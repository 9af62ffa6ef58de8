// Qt side of the GL test context: the context and its surface. The GL calls
// live in GLTestFramebuffer.cpp, which includes GLEW (the two must not meet
// in one file).
#include "support/GLTestContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace VstTest {

bool InitGlewAndFramebuffer(int width, int height, unsigned& fbo, unsigned& color, unsigned& depth,
                            QString& error);
void DeleteFramebuffer(unsigned& fbo, unsigned& color, unsigned& depth);

GLTestContext::GLTestContext(int width, int height) : width_(width), height_(height)
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(format);
    if (!context_->create()) {
        error_ = "no OpenGL context could be created";
        return;
    }
    surface_ = std::make_unique<QOffscreenSurface>();
    surface_->setFormat(context_->format());
    surface_->create();
    if (!context_->makeCurrent(surface_.get())) {
        error_ = "the OpenGL context could not be made current";
        return;
    }
    valid_ = InitGlewAndFramebuffer(width_, height_, framebuffer_, colorBuffer_, depthBuffer_, error_);
}

GLTestContext::~GLTestContext()
{
    if (context_ && surface_ && context_->makeCurrent(surface_.get())) {
        DeleteFramebuffer(framebuffer_, colorBuffer_, depthBuffer_);
        context_->doneCurrent();
    }
}

void GLTestContext::MakeCurrent() { context_->makeCurrent(surface_.get()); }

} // namespace VstTest
