// One frame of a textured render shape of 200,000 triangles: the vertex-array
// path of single-indexed meshes against the corner-by-corner immediate path;
// and an untextured pattern sheet of the same size drawn from its flat mesh's
// 100,000 quads against its own triangles (needs a display for a GL context;
// skipped without one). Then a sheet split into many small pattern meshes,
// drawn as they are (the buffer sync per mesh draw) and while a texture drag
// rewrites one mesh's texture coordinates before every frame; counters:
// buffer uploads, bytes uploaded and buffer syncs per frame.
#include <GL/glew.h>

#include "BenchGLContext.h"

#include "graphics/ClothShape.h"
#include "graphics/Image.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/ShapeBuffers.h"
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

// The grid has one more vertex than quads along both sides: 501 x 201 = 100,701 vertices.
constexpr int kQuadsX = 500, kQuadsY = 200; // 2 x 500 x 200 = 200,000 triangles
// A row of 256 pixels at 3 bytes is 768 bytes, a multiple of 4, so tightly packed rows also suit
// OpenGL's default unpack alignment.
constexpr int kTexSide = 256;

// At file scope because benchmark functions receive only their state. The draw functions test it
// for null and for valid before they make a GL call.
std::unique_ptr<VstBench::GLContext> gContext;

// The four cases share one grid. Immediate differs from VertexArrays by one flag on the mesh, and
// PatternQuads from PatternTriangles by the quad list filled in on the pattern.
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

    // Needs a current GL context, since it uploads a texture. The index arrays come first, then
    // the shape, then the material, and the render shape last because it takes both.
    explicit Scene(Path path)
    {
        std::vector<float> p, uv;
        const uint32_t row = kQuadsX + 1;
        for (int y = 0; y <= kQuadsY; ++y)
            for (int x = 0; x <= kQuadsX; ++x) {
                // x and y run from -1 to 1 (500 x 0.004 - 1 = 1) and z stays within 0.1 of zero,
                // so the sheet fits OpenGL's default clip cube.
                p.insert(p.end(), {x * 0.004f - 1.0f, y * 0.01f - 1.0f,
                                   0.1f * std::sin(x * 0.05f) * std::cos(y * 0.07f)});
                uv.insert(uv.end(), {x / float(kQuadsX), y / float(kQuadsY)});
            }
        std::vector<uint32_t> idx;
        for (uint32_t y = 0; y < uint32_t(kQuadsY); ++y)
            for (uint32_t x = 0; x < uint32_t(kQuadsX); ++x) {
                const uint32_t v = y * row + x;
                // Both triangles of a cell wind the same way and share the diagonal from v + 1 to
                // v + row. For v = 0 they are 0, 1, 501 and 1, 502, 501.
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
        // The flag is cleared after the mesh is built, so both paths draw identical data and only
        // the way of drawing differs.
        if (path == Path::Immediate) shape->meshes[0]->singleIndex = false;
        if (path == Path::PatternQuads) {
            // The quads below use the vertex numbers of the cloth shape, so the pattern's flat
            // mesh is given the same vertex count.
            pattern.Mesh2D::vertexCount = n;
            for (uint32_t y = 0; y < uint32_t(kQuadsY); ++y)
                for (uint32_t x = 0; x < uint32_t(kQuadsX); ++x) {
                    const uint32_t v = y * row + x;
                    // Corners go round the edge of the cell: 0, 1, 502, 501 for v = 0. Keeping the
                    // triangles' order, with v + row before v + row + 1, would make the quad cross
                    // itself.
                    pattern.quads.insert(pattern.quads.end(), {v, v + 1, v + row + 1, v + row});
                }
            pattern.quadCount = uint32_t(pattern.quads.size() / 4);
        }

        std::vector<unsigned char> pixels(size_t(kTexSide) * kTexSide * 3);
        // The cast keeps the low byte, so values wrap: i = 37 gives 259, stored as 3. The texture
        // is varied yet the same on each run.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
        image.textureName = Image::UploadTexture(pixels.data(), kTexSide, kTexSide, false);
        // Matches the 3 bytes per pixel of the buffer above.
        image.bitsPerPixel = 24;
        texture.SetImage(&image);
        texture.type = 1;
        material.textures.push_back(&texture);
        ++texture.referenceCount;
        const std::vector<Material*> materials{&material};
        render = std::make_unique<MatShape>(false, false, shape, &materials);
        // Called once the material holds its texture and the render shape exists.
        render->RebuildTextureSlots();
        render->textured = !onPattern;
    }
    // The render shape goes first because it was built on the shape and the material. Image and
    // texture are plain members, so their links and counts are undone by hand before their own
    // destructors run. Needs the GL context still current for glDeleteTextures.
    ~Scene()
    {
        render.reset();
        material.ReleaseTextures();
        GLuint name = GLuint(image.textureName);
        glDeleteTextures(1, &name);
        // After the deletion the image no longer carries the name of a texture that is gone.
        image.textureName = -1;
        texture.image = nullptr;
        image.referenceCount = 0;
        delete shape;
    }
};

void DrawFrames(benchmark::State& state, Path path)
{
    // Comes before the scene is made, because the Scene constructor already calls GL.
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
        // Waits until the frame is really drawn. Without it the loop would mostly time the queuing
        // of commands.
        glFinish();
    }
    // Items are triangles, 200,000 per frame, so the report shows triangles per second.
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

// A sheet of 2 x 100 x 20 triangles per mesh, one pattern mesh per strip,
// all over one set of vertex arrays, with one plain material.
struct StripScene {
    Material material;
    Shape* shape = nullptr;
    std::unique_ptr<MatShape> render;
    std::vector<float> uv;
    std::vector<uint32_t> map;

    // The triangle count grows with the mesh count: 16 meshes give 320 rows and 64,000 triangles,
    // 256 give 5,120 rows and 1,024,000. Compare times between the two arguments with that in
    // mind.
    explicit StripScene(int meshes)
    {
        constexpr uint32_t kX = 100, kY = 20, row = kX + 1;
        const uint32_t rows = kY * uint32_t(meshes);
        std::vector<float> p;
        for (uint32_t y = 0; y <= rows; ++y)
            for (uint32_t x = 0; x <= kX; ++x) {
                // Dividing by rows keeps the sheet between -1 and 1 in y for either mesh count;
                // the strips just get thinner.
                p.insert(p.end(), {x * 0.02f - 1.0f, y * 2.0f / float(rows) - 1.0f, 0.0f});
                uv.insert(uv.end(), {x / float(kX), y / float(rows)});
            }
        std::vector<std::vector<uint32_t>> strips(static_cast<size_t>(meshes));
        for (uint32_t y = 0; y < rows; ++y)
            for (uint32_t x = 0; x < kX; ++x) {
                const uint32_t v = y * row + x;
                // Twenty rows of cells go to a strip: row 39 goes to strip 1. Neighbouring strips
                // share the vertices along their common edge.
                strips[y / kY].insert(strips[y / kY].end(), {v, v + 1, v + row, v + 1, v + row + 1, v + row});
            }
        std::vector<int> counts;
        std::vector<const uint32_t*> arrays;
        for (const auto& s : strips) {
            counts.push_back(int(s.size()));
            // Points into a vector held by strips, which must therefore stay unchanged and alive
            // until InitFromArrays returns.
            arrays.push_back(s.data());
        }
        shape = new Shape;
        shape->InitFromArrays(uint32_t(p.size() / 3), p.data(), nullptr, uv.data(), nullptr, nullptr,
                              nullptr, counts, arrays);
        const std::vector<Material*> materials(size_t(meshes), &material);
        render = std::make_unique<MatShape>(true, false, shape, &materials);
        render->textured = false;
        // The first strip's corners, each taking its own vertex's pair.
        const IndexedMesh& first = *shape->meshes[0];
        // Position indices can serve as texture indices because p and uv were filled in the same
        // vertex order. The first strip has 100 x 20 x 6 = 12,000 corners.
        map.assign(first.positionIndices, first.positionIndices + first.cornerCount);
    }
    ~StripScene()
    {
        render.reset();
        delete shape;
    }
};

void DrawStrips(benchmark::State& state, bool dragging)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    StripScene scene(int(state.range(0)));
    glViewport(0, 0, 512, 512);
    glEnable(GL_DEPTH_TEST);
    // One frame is drawn before the counters are read, so the first filling of the buffers does
    // not count towards the figures per frame.
    scene.render->Draw(PassOpaque, nullptr);
    glFinish();
    // Taken as a copy, so frames drawn later cannot change the starting figures.
    const BufferUploads before = ShapeBuffers::Uploads();
    const uint64_t syncsBefore = ShapeBuffers::Syncs();
    int pass = 0;
    for (auto _ : state) {
        if (dragging) {
            // A texture-scale drag: every pair scaled a little, to and fro.
            const float scale = ++pass % 2 ? 1.001f : 1.0f / 1.001f;
            // Odd passes multiply by 1.001 and even passes divide by it, so the pairs change
            // before each frame yet do not drift, however long the run. The whole sheet's pairs
            // are scaled, inside the timed part, while the map picks out the first strip's.
            for (float& c : scene.uv) c *= scale;
            scene.render->meshes[0]->SetTextureCoordinates(uint32_t(scene.map.size()), scene.uv.data(),
                                                           scene.map.data(), 1, 0);
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.render->Draw(PassOpaque, nullptr);
        glFinish();
    }
    const BufferUploads& after = ShapeBuffers::Uploads();
    const double frames = double(state.iterations());
    // Averages over the timed frames: 300 uploads in 100 frames show as 3.
    state.counters["uploads"] = double(after.Total() - before.Total()) / frames;
    state.counters["bytes"] = double(after.bytes - before.bytes) / frames;
    state.counters["syncs"] = double(ShapeBuffers::Syncs() - syncsBefore) / frames;
}

void StripsPaused(benchmark::State& state) { DrawStrips(state, false); }
BENCHMARK(StripsPaused)->ArgName("meshes")->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

void StripsTextureDrag(benchmark::State& state) { DrawStrips(state, true); }
BENCHMARK(StripsTextureDrag)->ArgName("meshes")->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunGLBenchmarks(argc, argv, 512, gContext); }
