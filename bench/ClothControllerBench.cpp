// One square pattern whose 2D and 3D meshes are the N x N grid of the
// sphere-drape scene (a 1 m square, 500 mm above a 300 mm sphere; the 3D grid
// lies in the horizontal plane).
// BuildSimulationData: particles and triangles numbered, joins and edge
// tables, rest mesh, solver set-up and the property pushes. Argument: N; the
// build should stay linear in N x N.
// ControllerStep: the garment falling onto the sphere (a skin collider), one
// tick of the library's step per iteration with the pattern's render shape
// under the render node. Each tick runs as its two halves: the solver step
// (ms_solver) and StepN with no solver step, which is exactly the rest of a
// tick: the settings, the collision preparation, the draped flags, the
// copy-back, the render update and the map display (ms_controller).
// allocations_solver and allocations_controller count each half's, per tick,
// after a first tick that sizes the buffers.
// Arguments: vertices, threads, display mode.
// BodyDrapeSetup: the drape of two patterns on the skinned test body (the
// suites' scene): the one-off BuildMesh, ApplyArrangement and
// BuildSimulationData times. Argument: particle distance (mm).
// BodyDrapeTick: one tick of that drape in its draping pre-stage (phase 0)
// or at rest after sewing (phase 1), split into the skin pass, the collision
// preparation, the solver step and the controller's own work (draped flags,
// copy-back, render and map refresh), with the allocations of each after a
// first tick that sizes the buffers. Arguments: particle distance, threads,
// phase.
#include "../tests/cloth/solver/ClothDropScene.h"
#include "../tests/support/PatternGrid.h"
#include "../tests/support/BodyDrape.h"
#include "../tests/support/TickingView.h"
#include "AllocationCounter.h"

#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <cmath>
#include <vector>

namespace {

using namespace Sartorine;

constexpr float kSide = 1000.0f;
constexpr float kHeight = 800.0f;

class SquareGarment {
public:
    // With colliders the garment is the store's (listed and current), so
    // that the store deletes it with its render node.
    explicit SquareGarment(uint32_t n, const std::vector<Mesh*>& colliders = {})
    {
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
        fabric = new Fabric(QStringLiteral("Bench"));
        gLibrary.AddFabric(fabric, false);
        pattern = new Pattern;
        pattern->SetFabric(fabric);
        VstTest::MakePatternGrid(*pattern, n - 1, n - 1, kSide / float(n - 1), Vector2(0.0f, 0.0f));
        for (uint32_t i = 0; i < n * n; ++i) {
            const Vector3 p = pattern->vertices[i];
            pattern->vertices[i] = Vector3(p.x - 0.5f * kSide, kHeight, 0.5f * kSide - p.y);
        }
        pattern->ResetVertexFlags(true);
        gLibrary.patterns.push_back(pattern);
        ++pattern->referenceCount;
        editor.patterns.push_back(pattern);
        controller = new ClothController(editor, colliders, nullptr, 0, gLibrary.clothDisplayState);
        listed = !colliders.empty();
        if (listed)
            gLibrary.AddController(controller);
        else
            gLibrary.currentClothController = controller;
    }
    ~SquareGarment()
    {
        if (listed) {
            gLibrary.RemoveClothController(controller);
        } else {
            gLibrary.currentClothController = nullptr;
            delete controller;
        }
        --pattern->referenceCount;
        editor.DetachFromParent();
        editor.patterns.Clear(false);
        gLibrary.ClearAll();
    }

    PatternEditor editor;
    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
    ClothController* controller = nullptr;
    bool listed = false;
};

void BM_BuildSimulationData(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    SquareGarment garment(n);
    const std::vector<Mesh*> colliders;
    for (auto _ : state) {
        garment.controller->ResetSimulationData();
        garment.controller->BuildSimulationData(colliders);
        benchmark::DoNotOptimize(garment.controller->positions.data());
    }
    state.counters["vertices"] = double(n) * double(n);
    state.SetComplexityN(int64_t(n) * int64_t(n));
}
BENCHMARK(BM_BuildSimulationData)->Arg(50)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_ControllerStep(benchmark::State& state)
{
    const uint32_t n = uint32_t(std::lround(std::sqrt(double(state.range(0)))));
    SimulationProperties settings;
    settings.SetThreadCount(unsigned(state.range(1)));
    const int keptMode = gLibrary.clothDisplayState.displayMode;
    gLibrary.clothDisplayState.displayMode = int(state.range(2));
    SkinMesh sphere;
    VstTest::BuildDropSphere(sphere);
    {
        SquareGarment garment(n, {&sphere});
        ClothController& c = *garment.controller;
        c.renderNode = new Transformer3D;
        c.renderNode->name = QStringLiteral("Render Transformer");
        c.BuildSimulationData(c.colliders);
        c.BuildPatternRenderShape(garment.pattern);
        c.PrepareCollision();
        DeforSartorProperties properties = gLibrary.simulationProperties.solver;
        const float dt = 1.0f / 30.0f;
        properties.timeStep = dt;
        const auto tick = [&] {
            c.DeforSartor::Step(2);
            c.StepN(2, 0, dt, &properties);
        };
        c.DeforSartor::ApplyProperties(properties);
        tick(); // sizes every buffer
        double solverMs = 0.0, controllerMs = 0.0;
        long ticks = 0, solverAllocations = 0, controllerAllocations = 0;
        for (auto _ : state) {
            solverAllocations += VstBench::CountAllocations([&] {
                const auto t0 = Clock::now();
                c.DeforSartor::Step(2);
                solverMs += Ms(Clock::now() - t0);
            });
            controllerAllocations += VstBench::CountAllocations([&] {
                const auto t0 = Clock::now();
                c.StepN(2, 0, dt, &properties);
                controllerMs += Ms(Clock::now() - t0);
            });
            ++ticks;
        }
        const double k = double(std::max<long>(ticks, 1));
        state.counters["ms_solver"] = solverMs / k;
        state.counters["ms_controller"] = controllerMs / k;
        state.counters["allocations_solver"] = double(solverAllocations) / k;
        state.counters["allocations_controller"] = double(controllerAllocations) / k;
        state.counters["render_shapes"] = c.HasRenderShapes() ? 1 : 0;
    }
    gLibrary.clothDisplayState.displayMode = keptMode;
}
BENCHMARK(BM_ControllerStep)
    ->ArgNames({"vertices", "threads", "mode"})
    ->ArgsProduct({{2500, 10000, 22500}, {1, 8}, {0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

void BM_BodyDrapeSetup(benchmark::State& state)
{
    const float distance = float(state.range(0));
    double mesh = 0.0, arrangement = 0.0, build = 0.0, vertices = 0.0;
    long runs = 0;
    for (auto _ : state) {
        VstTest::BodyDrape scene(distance);
        mesh += scene.buildMeshMs;
        arrangement += scene.applyArrangementMs;
        build += scene.buildSimulationMs;
        vertices = double(scene.garment->clothVertexCount);
        ++runs;
    }
    const double k = double(std::max<long>(runs, 1));
    state.counters["ms_BuildMesh"] = mesh / k;
    state.counters["ms_ApplyArrangement"] = arrangement / k;
    state.counters["ms_BuildSimulationData"] = build / k;
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_BodyDrapeSetup)->ArgName("distance")->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BodyDrapeTick(benchmark::State& state)
{
    SimulationProperties threads;
    threads.SetThreadCount(unsigned(state.range(1)));
    const bool atRest = state.range(2) != 0;
    VstTest::BodyDrape scene(float(state.range(0)));
    ClothController& c = *scene.garment;
    SkinController& skin = *scene.Body().skin;
    VstTest::ViewSteps view(c);
    DeforSartorProperties properties = gLibrary.simulationProperties.solver;
    float dt = gLibrary.simulationProperties.timeStep;
    if (atRest) {
        view.RunPreStages();
        for (int k = 0; k < 150; ++k) view.Tick();
    } else {
        // The draping pre-stage's step: 10 ms, strong air damping, the
        // seams open.
        properties.airDamping = 10.0f;
        dt = 0.01f;
    }
    properties.timeStep = dt;
    double ms[4] = {};
    long allocations[4] = {};
    long ticks = 0;
    // The rest of a tick after the solver: StepN without steps prepares the
    // collision once more, which is taken out again.
    const auto tick = [&](bool measure) {
        const auto timed = [&](int part, auto&& work) {
            const auto t0 = Clock::now();
            const long n = VstBench::CountAllocations(work);
            if (!measure) return Ms(Clock::now() - t0);
            ms[part] += Ms(Clock::now() - t0);
            allocations[part] += n;
            return 0.0;
        };
        timed(0, [&] { skin.Step(dt, &properties); });
        const auto p0 = Clock::now();
        timed(1, [&] { c.PrepareCollision(); });
        const double preparation = Ms(Clock::now() - p0);
        timed(2, [&] { c.DeforSartor::Step(2); });
        timed(3, [&] { c.StepN(2, 0, dt, &properties); });
        if (measure) ms[3] -= preparation;
    };
    tick(false); // sizes every buffer
    for (auto _ : state) {
        tick(true);
        ++ticks;
    }
    const double k = double(std::max<long>(ticks, 1));
    const char* names[4] = {"skin", "collision", "solver", "controller"};
    for (int i = 0; i < 4; ++i) {
        state.counters[std::string("ms_") + names[i]] = std::max(0.0, ms[i] / k);
        state.counters[std::string("allocations_") + names[i]] = double(allocations[i]) / k;
    }
    state.counters["vertices"] = double(c.clothVertexCount);
}
BENCHMARK(BM_BodyDrapeTick)
    ->ArgNames({"distance", "threads", "phase"})
    ->ArgsProduct({{20, 10}, {1, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

} // namespace

BENCHMARK_MAIN();
