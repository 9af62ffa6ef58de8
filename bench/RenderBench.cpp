// One frame of a textured render shape of 200,000 triangles: the vertex-array
// path of single-indexed meshes against the corner-by-corner immediate path;
// and an untextured pattern sheet of the same size drawn from its flat mesh's
// 100,000 quads against its own triangles (needs a display for a GL context;
// skipped without one).
#include <GL/glew.h>

#include "BenchGLContext.h"

#include "graphics/ClothShape.h"
#include "graphics/Image.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Pattern.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kQuadsX = 500, kQuadsY = 200; // 2 x 500 x 200 = 200,000 triangles
constexpr int kTexSide = 256;

std::unique_ptr<VstBench::GLContext> gContext;

enum class Path { VertexArrays, Immediate, PatternQuads, PatternTriangles };

// A wavy textured sheet drawn through a render shape with one material; for
// the pattern paths the sheet is a pattern's cloth shape drawn untextured.
struct Scene {
    Pattern pattern;
    Image image;
    Texture texture;
    Material material;
    Shape* shape = nullptr;
    std::unique_ptr<MatShape> render;

    explicit Scene(Path path)
    {
        std::vector<float> p, uv;
        const uint32_t row = kQuadsX + 1;
        for (int y = 0; y <= kQuadsY; ++y)
            for (int x = 0; x <= kQuadsX; ++x) {
                p.insert(p.end(), {x * 0.004f - 1.0f, y * 0.01f - 1.0f,
                                   0.1f * std::sin(x * 0.05f) * std::cos(y * 0.07f)});
                uv.insert(uv.end(), {x / float(kQuadsX), y / float(kQuadsY)});
            }
        std::vector<uint32_t> idx;
        for (uint32_t y = 0; y < uint32_t(kQuadsY); ++y)
            for (uint32_t x = 0; x < uint32_t(kQuadsX); ++x) {
                const uint32_t v = y * row + x;
                idx.insert(idx.end(), {v, v + 1, v + row, v + 1, v + row + 1, v + row});
            }
        const uint32_t n = uint32_t(p.size() / 3);
        const bool onPattern = path == Path::PatternQuads || path == Path::PatternTriangles;
        if (onPattern) {
            shape = new ClothShape(n, p.data(), nullptr, uv.data(), nullptr, nullptr, nullptr,
                                   {int(idx.size())}, {}, {idx.data()}, &pattern);
        } else {
            shape = new Shape;
            shape->InitFromArrays(n, p.data(), nullptr, uv.data(), nullptr, nullptr, nullptr,
                                  {int(idx.size())}, {idx.data()});
        }
        if (path == Path::Immediate) shape->meshes[0]->singleIndex = false;
        if (path == Path::PatternQuads) {
            pattern.Mesh2D::vertexCount = n;
            for (uint32_t y = 0; y < uint32_t(kQuadsY); ++y)
                for (uint32_t x = 0; x < uint32_t(kQuadsX); ++x) {
                    const uint32_t v = y * row + x;
                    pattern.quads.insert(pattern.quads.end(), {v, v + 1, v + row + 1, v + row});
                }
            pattern.quadCount = uint32_t(pattern.quads.size() / 4);
        }

        std::vector<unsigned char> pixels(size_t(kTexSide) * kTexSide * 3);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
        image.textureName = Image::UploadTexture(pixels.data(), kTexSide, kTexSide, false);
        image.bitsPerPixel = 24;
        texture.SetImage(&image);
        texture.type = 1;
        material.textures.push_back(&texture);
        ++texture.referenceCount;
        const std::vector<Material*> materials{&material};
        render = std::make_unique<MatShape>(false, false, shape, &materials);
        render->RebuildTextureSlots();
        render->textured = !onPattern;
    }
    ~Scene()
    {
        render.reset();
        material.ReleaseTextures();
        GLuint name = GLuint(image.textureName);
        glDeleteTextures(1, &name);
        image.textureName = -1;
        texture.image = nullptr;
        image.referenceCount = 0;
        delete shape;
    }
};

void DrawFrames(benchmark::State& state, Path path)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    Scene scene(path);
    glViewport(0, 0, 512, 512);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.render->Draw(PassOpaque, nullptr);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kQuadsX * kQuadsY);
}

void VertexArrays(benchmark::State& state) { DrawFrames(state, Path::VertexArrays); }
BENCHMARK(VertexArrays)->Unit(benchmark::kMillisecond);

void Immediate(benchmark::State& state) { DrawFrames(state, Path::Immediate); }
BENCHMARK(Immediate)->Unit(benchmark::kMillisecond);

void PatternQuads(benchmark::State& state) { DrawFrames(state, Path::PatternQuads); }
BENCHMARK(PatternQuads)->Unit(benchmark::kMillisecond);

void PatternTriangles(benchmark::State& state) { DrawFrames(state, Path::PatternTriangles); }
BENCHMARK(PatternTriangles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunGLBenchmarks(argc, argv, 512, gContext); }
