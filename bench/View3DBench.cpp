// View3DFrame: one frame of the 3D view (View3D::Draw: shadow map, lit main
// pass, ground grid and head-up display) at 1280 x 800 of the drape
// fixture's garment on the skinned body, with the shipped GLSL programs.
// Arguments: particle distance in tenths of a mm (96: about 10,000 cloth
// vertices; 30: about 100,000), shadows (0/1), simulation running (0/1;
// a running frame first takes one simulation step, outside the timing; the
// drape and its pre-stages made once per distance),
// geometry in buffer objects (1) or client arrays (0), and the shadow map
// drawn again only over the moving garment's texels (1) or whole (0), and
// the shadow map's size following the view (1) or the largest (0).
// Reports frames per second, allocations, buffer uploads, shadow map draws
// (and of those, the ones over the garment's texels only) and property
// passes per frame after the first frame, the simulation step's ms per frame
// (outside the frame's timing), the cloth vertex count, and the ms per pass
// of a few more frames, timed by GL timestamp queries (passClock 1) or,
// without them, by the CPU around glFinish (passClock 0); those frames are
// not in the frame rate; and the fragments one more frame shades
// (kFragments/frame, where the statistics query exists), and the CPU time of
// all the process's threads per frame, the rasterizer's too (cpu ms/frame:
// the work a frame takes; a loaded machine still raises it, by shared
// caches and cores, but far less than the wall time; compare rows run
// together), and of that the rasterizer threads' (raster ms/frame) and the
// OpenMP threads' (workers ms/frame: all but the drawing thread and the
// rasterizer's; a team that spins on after the step shows here).
// View3DWindowFrame:
// the same frame as the 3D window draws it at its first start's size,
// antialiasing and shadows, with a top of about 5,000 vertices, while the
// view turns and while the top drapes. VST_FRAME_DUMP=FILE
// saves each row's last frame as a PNG, to compare pictures before and after
// a change. VST_BODY_TEXTURE=1 gives the body a skin picture as the avatar's
// has it, as its diffuse map and that map's ambient copy on one coordinate
// set; 2 gives it two different pictures. Needs a display for a GL context.
#include "../tests/support/BodyDrape.h"
#include "../tests/support/TickingView.h"
#include "AllocationCounter.h"
#include "BenchClock.h"
#include "BenchGLContext.h"

#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/Image.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/ShapeBuffers.h"
#include "graphics/Source.h"
#include "graphics/Texture.h"
#include "scene/Camera.h"
#include "scene/FramePasses.h"
#include "scene/Transformer3D.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLFramebufferObject>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <memory>

using namespace Sartorine;

namespace {

constexpr int kWidth = 1280, kHeight = 800;

std::unique_ptr<VstBench::GLContext> gContext;

// The draped garment of one particle distance with its pre-stages run,
// shared by the rows of that distance (the drape is what takes minutes).
struct DrapedScene {
    explicit DrapedScene(float particleDistance) : distance(particleDistance), drape(particleDistance)
    {
        steps.RunPreStages();
    }
    float distance;
    VstTest::BodyDrape drape;
    VstTest::ViewSteps steps{*drape.garment};
};
std::unique_ptr<DrapedScene> gScene;

constexpr int kPasses = int(FramePass::Count);
constexpr const char* kPassNames[kPasses] = {"ms shadow", "ms background", "ms partial",
                                             "ms opaque", "ms blended", "ms extras"};
constexpr int kPassFrames = 5;

// The passes' times, summed over the frames watched.
struct PassClock {
    bool gl = false;
    GLuint queries[kPasses][2] = {};
    bool pending[kPasses] = {};
    double ms[kPasses] = {};
    std::chrono::steady_clock::time_point began[kPasses];
};
PassClock gClock;

void WatchPass(FramePass pass, bool begins)
{
    const int i = int(pass);
    if (gClock.gl) {
        glQueryCounter(gClock.queries[i][begins ? 0 : 1], GL_TIMESTAMP);
        if (!begins) gClock.pending[i] = true;
        return;
    }
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    if (begins)
        gClock.began[i] = now;
    else
        gClock.ms[i] += std::chrono::duration<double, std::milli>(now - gClock.began[i]).count();
}

// The timestamps of the frame just drawn, waited for.
void CollectPassTimes()
{
    if (!gClock.gl) return;
    for (int i = 0; i < kPasses; ++i) {
        if (!gClock.pending[i]) continue;
        GLuint64 begin = 0, end = 0;
        glGetQueryObjectui64v(gClock.queries[i][0], GL_QUERY_RESULT, &begin);
        glGetQueryObjectui64v(gClock.queries[i][1], GL_QUERY_RESULT, &end);
        gClock.ms[i] += double(end - begin) / 1e6;
        gClock.pending[i] = false;
    }
}

// The body's skin textured as VST_BODY_TEXTURE asks (see the top), once:
// cylinder coordinates on every mesh and two textures on each material.
struct BodyTexture {
    Image pictures[2];
    std::vector<std::unique_ptr<Texture>> textures;
};
std::unique_ptr<BodyTexture> gBodyTexture;

void TextureBody(VstTest::SkinnedBody& body)
{
    const int pictures = qEnvironmentVariableIntValue("VST_BODY_TEXTURE");
    if ((pictures != 1 && pictures != 2) || gBodyTexture) return;
    gBodyTexture = std::make_unique<BodyTexture>();
    constexpr int kSide = 512;
    std::vector<unsigned char> rgba(size_t(kSide) * kSide * 4);
    for (int p = 0; p < pictures; ++p) {
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<unsigned char>(128 + 100 * std::sin(0.01 * double(i % 4093) + p));
        Image& picture = gBodyTexture->pictures[p];
        picture.textureName = Image::UploadRgbaTexture(rgba.data(), kSide, kSide);
        glBindTexture(GL_TEXTURE_2D, GLuint(picture.textureName));
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    Shape* shape = body.shape;
    const uint32_t n = shape->GetVertexCount();
    const float* positions = shape->GetPositions();
    auto* uv = new float[2 * size_t(n)];
    for (uint32_t v = 0; v < n; ++v) {
        const float* p = positions + 3 * size_t(v);
        uv[2 * v] = 0.5f + std::atan2(p[2], p[0]) / float(2.0 * M_PI);
        uv[2 * v + 1] = p[1] / 1800.0f;
    }
    auto* source = new Source;
    source->Set(2, n, uv);
    const int set = int(shape->sources.size());
    shape->sources.push_back(source);
    for (IndexedMesh* mesh : shape->meshes) mesh->ShareTexCoordSet(set);
    shape->NoteTopologyChanged();
    for (MatMesh* mesh : body.renderShape->meshes) {
        if (!mesh->material) continue;
        for (int type : {1, 2}) { // diffuse, then its ambient copy
            auto texture = std::make_unique<Texture>();
            texture->image = &gBodyTexture->pictures[pictures == 2 && type == 2 ? 1 : 0];
            texture->type = type;
            mesh->material->textures.push_back(texture.get());
            gBodyTexture->textures.push_back(std::move(texture));
        }
        mesh->RebuildTextureSlots();
    }
}

// The materials let the body's textures go before they are freed.
void UntextureBody(VstTest::SkinnedBody& body)
{
    if (!gBodyTexture) return;
    for (MatMesh* mesh : body.renderShape->meshes) {
        if (!mesh->material) continue;
        auto& list = mesh->material->textures;
        for (const auto& texture : gBodyTexture->textures)
            list.erase(std::remove(list.begin(), list.end(), texture.get()), list.end());
        mesh->RebuildTextureSlots();
    }
    gBodyTexture.reset();
}

// The CPU time of the software GL's rasterizer threads (named "llvmpipe-N")
// so far, from their schedstat files; 0 where there are none.
double RasterizerCpuMs()
{
    double ms = 0.0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return ms;
    while (const dirent* e = readdir(tasks)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        char path[96], text[96];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", e->d_name);
        std::FILE* f = std::fopen(path, "r");
        if (!f) continue;
        const bool raster = std::fgets(text, sizeof text, f) && std::strncmp(text, "llvmpipe", 8) == 0;
        std::fclose(f);
        if (!raster) continue;
        std::snprintf(path, sizeof path, "/proc/self/task/%s/schedstat", e->d_name);
        if (!(f = std::fopen(path, "r"))) continue;
        unsigned long long ns = 0;
        if (std::fscanf(f, "%llu", &ns) == 1) ms += double(ns) / 1e6;
        std::fclose(f);
    }
    closedir(tasks);
    return ms;
}

// What a row draws into: the frame's size, its multisample count (the 3D
// window's default antialiasing is 4; its widget resolves the samples into
// a texture after every frame) and whether the camera turns a little before
// each frame, as a drag turns the view.
struct FrameTarget {
    int width = kWidth;
    int height = kHeight;
    int samples = 0;
    bool turning = false;
};

void RunFrames(benchmark::State& state, float distance, bool shadows, bool running, bool buffers,
               bool parts, bool follows, const FrameTarget& frame)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no GL context (needs a display)");
        return;
    }
    const int width = frame.width, height = frame.height;
    const bool savedBuffers = ShapeBuffers::BuffersEnabled();
    ShapeBuffers::SetBuffersEnabled(buffers);
    {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setSamples(frame.samples);
        auto target = std::make_unique<QOpenGLFramebufferObject>(width, height, format);
        std::unique_ptr<QOpenGLFramebufferObject> resolved;
        if (frame.samples > 0) resolved = std::make_unique<QOpenGLFramebufferObject>(width, height);
        // Drawn, then resolved as the widget does.
        const auto draw = [&](View3D& v) {
            target->bind();
            v.Draw(width, height);
            if (resolved) QOpenGLFramebufferObject::blitFramebuffer(resolved.get(), target.get());
        };
        target->bind();
        glViewport(0, 0, width, height);
        if (!gScene || gScene->distance != distance) {
            if (gScene) UntextureBody(gScene->drape.Body());
            gScene.reset();
            gScene = std::make_unique<DrapedScene>(distance);
        }
        VstTest::BodyDrape& drape = gScene->drape;
        VstTest::ViewSteps& steps = gScene->steps;
        TextureBody(drape.Body());
        auto view = std::make_unique<VstTest::TickingView>();
        view->InitRenderResources(true, shadows);
        view->shadowMapPartsAllowed = parts;
        view->shadowMapFollowsView = follows;
        view->SetLightPreset(0);
        gLibrary.avatar.root->DetachFromParent();
        view->root->AddChild(gLibrary.avatar.root);
        drape.garment->renderNode->DetachFromParent();
        view->root->AddChild(drape.garment->renderNode);
        // Under the document's root, as the program hangs its view: the
        // garment then finds the view camera its property layer needs.
        gLibrary.root.AddChild(view->root);
        view->root->UpdateWorldMatrix();
        drape.garment->SetSimulating(running);
        // A degree a frame about the body's axis.
        const auto turn = [&] {
            if (!frame.turning) return;
            view->camera->RotateAroundPoint(0.0174533f, Vector3(0.0f, 0.0f, 0.0f),
                                            Vector3(0.0f, 1.0f, 0.0f));
            view->camera->UpdateWorldMatrix();
        };

        draw(*view); // sizes what the first frame builds
        glFinish();
        long allocations = 0;
        int64_t frames = 0;
        const int shadowDrawsBefore = view->shadowMapDraws;
        const int shadowPartsBefore = view->shadowMapPartDraws;
        double stepMs = 0.0;
        const int propertyPassesBefore = view->propertyPassDraws;
        uint64_t uploads = 0;
        double processMs = 0.0, rasterMs = 0.0, workersMs = 0.0;
        for (auto _ : state) {
            if (running) {
                state.PauseTiming();
                const auto began = std::chrono::steady_clock::now();
                steps.Tick();
                stepMs += std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - began)
                              .count();
                state.ResumeTiming();
            }
            turn();
            // Processor time, the rasterizer's threads' too: on a shared
            // machine a frame's wall time follows the load far more.
            const double processBefore = VstBench::ProcessCpuMs();
            const double drawingBefore = VstBench::ThreadCpuMs();
            const double rasterBefore = RasterizerCpuMs();
            const uint64_t before = ShapeBuffers::Uploads().Total();
            allocations += VstBench::CountAllocations([&] { draw(*view); });
            uploads += ShapeBuffers::Uploads().Total() - before;
            glFinish();
            const double process = VstBench::ProcessCpuMs() - processBefore;
            const double raster = RasterizerCpuMs() - rasterBefore;
            processMs += process;
            rasterMs += raster;
            workersMs += process - raster - (VstBench::ThreadCpuMs() - drawingBefore);
            ++frames;
        }
        // VST_FRAME_DUMP names a PNG the row's last frame is saved to, for
        // comparing pictures before and after a change.
        if (const QString dump = qEnvironmentVariable("VST_FRAME_DUMP"); !dump.isEmpty())
            (resolved ? resolved : target)->toImage().save(dump);
        const int shadowDraws = view->shadowMapDraws - shadowDrawsBefore;
        const int shadowParts = view->shadowMapPartDraws - shadowPartsBefore;
        const int propertyPasses = view->propertyPassDraws - propertyPassesBefore;
        // The fragments one more frame shades, where the query exists; after
        // the counts above, which it would change.
        if (GLEW_ARB_pipeline_statistics_query) {
            GLuint query = 0;
            glGenQueries(1, &query);
            glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query);
            draw(*view);
            glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
            GLuint64 fragments = 0;
            glGetQueryObjectui64v(query, GL_QUERY_RESULT, &fragments);
            glDeleteQueries(1, &query);
            state.counters["kFragments/frame"] = double(fragments) / 1000.0;
        }
        // The passes of a few more frames, outside the frame rate.
        gClock = PassClock();
        // llvmpipe rasterizes a target's work when it leaves it, so its
        // timestamps can charge one pass's pixels to the next: VST_CPU_PASS_CLOCK
        // asks for the CPU clock around glFinish instead.
        gClock.gl = GLEW_ARB_timer_query != 0 && qEnvironmentVariableIsEmpty("VST_CPU_PASS_CLOCK");
        if (gClock.gl) glGenQueries(2 * kPasses, &gClock.queries[0][0]);
        gFramePassWatcher = &WatchPass;
        for (int f = 0; f < kPassFrames; ++f) {
            if (running) steps.Tick();
            turn();
            draw(*view);
            glFinish();
            CollectPassTimes();
        }
        gFramePassWatcher = nullptr;
        if (gClock.gl) glDeleteQueries(2 * kPasses, &gClock.queries[0][0]);
        for (int i = 0; i < kPasses; ++i) state.counters[kPassNames[i]] = gClock.ms[i] / kPassFrames;
        state.counters["passClock"] = gClock.gl ? 1 : 0;

        state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
        state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
        state.counters["uploads/frame"] = double(uploads) / double(frames ? frames : 1);
        state.counters["shadowDraws/frame"] = double(shadowDraws) / double(frames ? frames : 1);
        state.counters["shadowParts/frame"] = double(shadowParts) / double(frames ? frames : 1);
        state.counters["ms step"] = stepMs / double(frames ? frames : 1);
        state.counters["cpu ms/frame"] = processMs / double(frames ? frames : 1);
        state.counters["raster ms/frame"] = rasterMs / double(frames ? frames : 1);
        state.counters["workers ms/frame"] = workersMs / double(frames ? frames : 1);
        state.counters["propertyPasses/frame"] = double(propertyPasses) / double(frames ? frames : 1);
        uint32_t vertices = 0;
        for (Pattern* p : drape.garment->patterns) vertices += p->Mesh3D::vertexCount;
        state.counters["clothVertices"] = vertices;
        state.counters["shadowMap"] = view->shadowMapWidth * (view->ShadowsDrawn() ? 1 : 0);

        gLibrary.avatar.root->DetachFromParent();
        gLibrary.root.AddChild(gLibrary.avatar.root);
        drape.garment->renderNode->DetachFromParent();
        view->root->DetachFromParent();
        view.reset();
    }
    ShapeBuffers::SetBuffersEnabled(savedBuffers);
}

void BM_View3DFrame(benchmark::State& state)
{
    RunFrames(state, float(state.range(0)) / 10.0f, state.range(1) != 0, state.range(2) != 0,
              state.range(3) != 0, state.range(4) != 0, state.range(5) != 0, FrameTarget());
}

// Distance outermost, so that each drape is made once.
void FrameRows(benchmark::internal::Benchmark* b)
{
    for (int distance : {96, 30})
        for (int shadows : {0, 1})
            for (int running : {0, 1})
                for (int buffers : {0, 1})
                    for (int parts : {0, 1})
                        for (int follows : {0, 1}) {
                            // The part matters only for a moving garment's
                            // shadow, the map's size only with shadows.
                            if (parts == 0 && !(shadows && running)) continue;
                            if (follows == 0 && !(shadows && buffers && parts)) continue;
                            b->Args({distance, shadows, running, buffers, parts, follows});
                        }
}

BENCHMARK(BM_View3DFrame)
    ->Apply(FrameRows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The 3D window as a first start opens it (772 x 822, shadows, 4 samples)
// with a top of about 5,000 vertices (particles 13.8 mm apart): a frame
// while the view turns (argument 0) and one while the garment drapes (1).
void BM_View3DWindowFrame(benchmark::State& state)
{
    FrameTarget window;
    window.width = 772;
    window.height = 822;
    window.samples = 4;
    window.turning = state.range(0) == 0;
    RunFrames(state, 13.8f, true, state.range(0) != 0, true, true, true, window);
}
BENCHMARK(BM_View3DWindowFrame)
    ->ArgName("draping")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    gContext = std::make_unique<VstBench::GLContext>(64);
    // The program folder with the shipped programs.
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("Source/Shader");
    const QDir shipped(QStringLiteral(VST_SHADER_FOLDER));
    for (const QString& f : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(f), folder.filePath("Source/Shader/" + f));
    const QString savedFolder = GetApplicationFolder();
    SetApplicationFolderForTests(folder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gScene) UntextureBody(gScene->drape.Body());
    gScene.reset();
    SetApplicationFolderForTests(savedFolder);
    gContext.reset();
    return 0;
}
