// The picture filters and the texture upload on a 4096 x 4096 picture: the
// normal map and the colour change a material runs once per variant, and
// loading the picture into a mipmapped GL texture (in a GL context; skipped
// without a display).
#include <GL/glew.h>

#include "core/FreeImageBitmap.h"
#include "graphics/Image.h"
#include "graphics/NormalMapHelper.h"
#include "graphics/TextureColorChangeHelper.h"

#include <benchmark/benchmark.h>

#include <FreeImage.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QSurfaceFormat>
// Only the context object is used from Qt's GL header; every GL call goes
// through GLEW, whose guards keep Qt's GL declarations out.
#pragma push_macro("__GLEW_H__")
#undef __GLEW_H__
#include <QOpenGLContext>
#pragma pop_macro("__GLEW_H__")

#include <memory>
#include <random>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kSide = 4096;

// A cloth-like picture: a weave pattern with noise, B, G, R, rows of 4096 x 3
// bytes (already a multiple of 4).
const std::vector<unsigned char>& Picture()
{
    static const std::vector<unsigned char> pixels = [] {
        std::vector<unsigned char> p(static_cast<size_t>(kSide) * kSide * 3);
        std::mt19937 random(7);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int weave = ((x / 4 + y / 4) % 2) * 60;
                unsigned char* px = &p[(static_cast<size_t>(y) * kSide + x) * 3];
                for (int c = 0; c < 3; ++c)
                    px[c] = static_cast<unsigned char>(80 + weave + c * 20 + (random() & 31));
            }
        return p;
    }();
    return pixels;
}

void NormalMap(benchmark::State& state)
{
    const std::vector<unsigned char>& source = Picture();
    for (auto _ : state) {
        NormalMapHelper helper;
        benchmark::DoNotOptimize(helper.GenerateNormalMap(source.data(), 5, kSide, kSide));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(NormalMap)->Unit(benchmark::kMillisecond);

void ColourChange(benchmark::State& state)
{
    const std::vector<unsigned char>& source = Picture();
    std::vector<unsigned char> out(source.size());
    for (auto _ : state) {
        TextureColorChangeHelper helper;
        helper.Initialize(source.data(), out.data(), out.size(), kSide, kSide, kSide * 3, 24);
        benchmark::DoNotOptimize(helper.ApplyIntensity(10, -5));
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(ColourChange)->Unit(benchmark::kMillisecond);

// A GL context of our own, current for the upload benchmarks.
struct GLContext {
    QOffscreenSurface surface;
    QOpenGLContext context;
    bool valid = false;
    GLContext()
    {
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        context.setFormat(format);
        surface.setFormat(format);
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface)) return;
        glewExperimental = GL_TRUE;
        valid = glewInit() == GLEW_OK;
    }
};
std::unique_ptr<GLContext> gContext;

QString PicturePath()
{
    static const QString path = [] {
        const QString p = QDir::tempPath() + "/vestoria_image_bench.png";
        std::vector<unsigned char> pixels = Picture();
        const FreeImageBitmap bitmap(FreeImage_ConvertFromRawBits(
            pixels.data(), kSide, kSide, kSide * 3, 24, 0xFF0000, 0xFF00, 0xFF, FALSE));
        FreeImage_Save(FIF_PNG, bitmap.Get(), p.toLocal8Bit().constData(), PNG_Z_BEST_SPEED);
        return p;
    }();
    return path;
}

void UploadMipmapped(benchmark::State& state)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    const std::vector<unsigned char>& pixels = Picture();
    for (auto _ : state) {
        GLuint name = static_cast<GLuint>(Image::UploadTexture(pixels.data(), kSide, kSide, false));
        glFinish();
        glDeleteTextures(1, &name);
    }
}
BENCHMARK(UploadMipmapped)->Unit(benchmark::kMillisecond);

void LoadFileIntoTexture(benchmark::State& state)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    const QString path = PicturePath();
    for (auto _ : state) {
        Image image;
        benchmark::DoNotOptimize(image.Load(path));
        glFinish();
    }
}
BENCHMARK(LoadFileIntoTexture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // GLEW here is the GLX build: a context needs an X display.
    std::unique_ptr<QGuiApplication> app;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        app = std::make_unique<QGuiApplication>(argc, argv);
        gContext = std::make_unique<GLContext>();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gContext.reset();
    QFile::remove(QDir::tempPath() + "/vestoria_image_bench.png");
    return 0;
}
