// A compatibility-profile GL context current on an offscreen surface, with
// a framebuffer object bound, for the benchmarks that draw. valid stays
// false without a display (GLEW here is the GLX build).
#pragma once

#include <GL/glew.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <memory>

namespace VstBench {

struct GLContext {
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> target;
    bool valid = false;
    explicit GLContext(int side)
    {
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        context.setFormat(format);
        surface.setFormat(format);
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface)) return;
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) return;
        target = std::make_unique<QOpenGLFramebufferObject>(side, side, QOpenGLFramebufferObject::CombinedDepthStencil);
        valid = target->bind();
    }
};

} // namespace VstBench
