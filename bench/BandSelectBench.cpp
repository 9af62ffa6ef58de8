// BandRelease: the release of a box or lasso band of the 3D edit-cloth tool
// over a flat grid garment of about 100,000 particles facing the camera in
// an 800 x 800 view, in front of the test body: the particles projected to
// the window, the band test, the depth passes with their one read, and the
// whole release (selection and its toggling included). The box covers the
// whole view; the lasso is a circle of 2,000 points over most of it.
// Arguments: particles, band kind (0 box, 1 lasso). Each phase is reported
// in ms per release. Needs a display for a GL context; skipped without one.
#include <GL/glew.h>

#include "BenchGLContext.h"
#include "GridGarmentScene.h"

#include "cloth/ClothController.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "tools/AvatarWindowEditClothWindowAction.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kView = 800;
constexpr int kLassoPoints = 2000;

std::unique_ptr<VstBench::GLContext> gContext;

// About n particles on a grid of (cells + 1)^2, seen square from 1.5 m.
class Scene : public VstBench::GridGarmentScene {
public:
    explicit Scene(uint32_t particles) : GridGarmentScene(Cells(particles), 9, kView)
    {
        particleCount = cloth->patterns[0]->Mesh3D::vertexCount;
        const Vector3 target(0.0f, 900.0f, 200.0f);
        camera.SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(target + Vector3(0.0f, 0.0f, 1500.0f), target, Vector3(0.0f, 1.0f, 0.0f))));
    }
    static uint32_t Cells(uint32_t particles) { return uint32_t(std::lround(std::sqrt(double(particles)))) - 1; }
    uint32_t particleCount = 0;
};

void StartBand(AvatarWindowEditClothWindowAction& tool, bool lasso)
{
    tool.band.kind = lasso ? SelectingTool3D::Lasso : SelectingTool3D::Box;
    if (!lasso) {
        tool.band.Start(Vector2(0.0f, 0.0f));
        tool.band.Drag(Vector2(float(kView), float(kView)));
        return;
    }
    const float c = kView / 2.0f, r = 0.45f * kView;
    tool.band.Start(Vector2(c + r, c));
    for (int k = 1; k < kLassoPoints; ++k) {
        const float a = 6.2831853f * float(k) / float(kLassoPoints);
        tool.band.Drag(Vector2(c + r * std::cos(a), c + r * std::sin(a)));
    }
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_BandRelease(benchmark::State& state)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    Scene scene(uint32_t(state.range(0)));
    const bool lasso = state.range(1) != 0;
    AvatarWindowEditClothWindowAction tool(&scene.camera, scene.cloth, nullptr,
                                           AvatarWindowEditClothAction::SelectParticles, 1);
    std::vector<std::vector<Vector2>> lists;
    std::set<AvatarWindowEditClothWindowAction::Particle> particles;
    double projection = 0.0, band = 0.0, depth = 0.0, whole = 0.0;
    size_t kept = 0, outline = 0;
    for (auto _ : state) {
        StartBand(tool, lasso);
        outline = tool.band.outline.size();
        const auto t0 = Clock::now();
        scene.cloth->ProjectParticlesToWindow(lists, scene.camera);
        const auto t1 = Clock::now();
        tool.band.SelectPoints(lists, particles);
        const auto t2 = Clock::now();
        tool.FilterVisibleParticles(particles);
        glFinish();
        const auto t3 = Clock::now();
        kept = particles.size();
        // The whole release through the tool, as the view hands it over.
        tool.pressPoint = Vector2(0.0f, 0.0f);
        tool.lastPoint = Vector2(float(kView), float(kView));
        tool.bandDrag = true;
        tool.hoverFlag = false;
        tool.handled = false;
        HeldButtonState = ViewButtonLeft;
        const AvatarWindowAction::Points points = {0, 0, 0, 0};
        int cursor = 0;
        const auto t4 = Clock::now();
        tool.MouseRelease(Vector2(float(kView), 0.0f), points, cursor);
        glFinish();
        const auto t5 = Clock::now();
        HeldButtonState = 0;
        projection += Ms(t0, t1);
        band += Ms(t1, t2);
        depth += Ms(t2, t3);
        whole += Ms(t4, t5);
    }
    const double n = double(state.iterations());
    state.counters["ms_projection"] = projection / n;
    state.counters["ms_band_test"] = band / n;
    state.counters["ms_depth_passes"] = depth / n;
    state.counters["ms_whole_release"] = whole / n;
    state.counters["particles"] = double(scene.particleCount);
    state.counters["kept"] = double(kept);
    state.counters["outline_points"] = double(outline);
}
BENCHMARK(BM_BandRelease)->ArgsProduct({{100000}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunGLBenchmarks(argc, argv, kView, gContext); }
