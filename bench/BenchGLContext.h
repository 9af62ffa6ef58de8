// A compatibility-profile GL context current on an offscreen surface, with
// a framebuffer object bound, for the benchmarks that draw. valid stays
// false without a display (GLEW here is the GLX build).
#pragma once

#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>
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

// The main of a benchmark that draws: a GUI application on the xcb platform
// with the context of the given side made when there is a display (else on
// the offscreen platform, where the drawing rows skip themselves), the
// benchmarks run, then the context released before the application.
inline int RunGLBenchmarks(int argc, char** argv, int side, std::unique_ptr<GLContext>& context)
{
    std::unique_ptr<QGuiApplication> app;
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
    if (display) context = std::make_unique<GLContext>(side);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    context.reset();
    return 0;
}

} // namespace VstBench
