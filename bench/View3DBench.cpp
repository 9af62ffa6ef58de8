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
// (kFragments/frame, where the statistics query exists). VST_FRAME_DUMP=FILE
// saves each row's last frame as a PNG, to compare pictures before and after
// a change. VST_BODY_TEXTURE=1 gives the body a skin picture as the avatar's
// has it, as its diffuse map and that map's ambient copy on one coordinate
// set; 2 gives it two different pictures. Needs a display for a GL context.
#include "../tests/support/BodyDrape.h"
#include "../tests/support/TickingView.h"
#include "AllocationCounter.h"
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

void BM_View3DFrame(benchmark::State& state)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no GL context (needs a display)");
        return;
    }
    const float distance = float(state.range(0)) / 10.0f;
    const bool shadows = state.range(1) != 0;
    const bool running = state.range(2) != 0;
    const bool buffers = state.range(3) != 0;
    const bool parts = state.range(4) != 0;
    const bool follows = state.range(5) != 0;
    const bool savedBuffers = ShapeBuffers::BuffersEnabled();
    ShapeBuffers::SetBuffersEnabled(buffers);
    {
        auto target = std::make_unique<QOpenGLFramebufferObject>(
            kWidth, kHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
        target->bind();
        glViewport(0, 0, kWidth, kHeight);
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

        view->Draw(kWidth, kHeight); // sizes what the first frame builds
        glFinish();
        long allocations = 0;
        int64_t frames = 0;
        const int shadowDrawsBefore = view->shadowMapDraws;
        const int shadowPartsBefore = view->shadowMapPartDraws;
        double stepMs = 0.0;
        const int propertyPassesBefore = view->propertyPassDraws;
        uint64_t uploads = 0;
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
            const uint64_t before = ShapeBuffers::Uploads().Total();
            allocations += VstBench::CountAllocations([&] { view->Draw(kWidth, kHeight); });
            uploads += ShapeBuffers::Uploads().Total() - before;
            glFinish();
            ++frames;
        }
        // VST_FRAME_DUMP names a PNG the row's last frame is saved to, for
        // comparing pictures before and after a change.
        if (const QString dump = qEnvironmentVariable("VST_FRAME_DUMP"); !dump.isEmpty())
            target->toImage().save(dump);
        const int shadowDraws = view->shadowMapDraws - shadowDrawsBefore;
        const int shadowParts = view->shadowMapPartDraws - shadowPartsBefore;
        const int propertyPasses = view->propertyPassDraws - propertyPassesBefore;
        // The fragments one more frame shades, where the query exists; after
        // the counts above, which it would change.
        if (GLEW_ARB_pipeline_statistics_query) {
            GLuint query = 0;
            glGenQueries(1, &query);
            glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query);
            view->Draw(kWidth, kHeight);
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
            view->Draw(kWidth, kHeight);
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
