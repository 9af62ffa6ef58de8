// Whole solver steps on the sphere-drape scene of the drape test: a 1 m
// square cloth of N x N vertices falls 500 mm onto a sphere of radius 300 mm
// (a skin collider) and drapes. Phase "fall" steps through the first 1.25 s
// of the drop (the scene is rebuilt, untimed, when that is used up); phase
// "rest" steps the cloth already lying on the sphere. Counters, per step:
// ms_per_step, cpu_ms_per_step (of all threads), ms_collision (proximity,
// collision and post-solve phases), ms_assembly, ms_cg (timed by the
// benchmark on the step's system), ms_per_cg_iteration, cg_iterations,
// ms_integration (the rest of the solve phase), ms_setup,
// allocations_per_step. Four threads fit a machine with cores kept free.
#include "../tests/cloth/solver/ClothDropScene.h"
#include "AllocationCounter.h"

#include "scene/SimulationProperties.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

namespace {

using namespace Sartorine;
using VstTest::ClothDropScene;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of every thread of the process, in ms.
double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

constexpr float kFallSeconds = 1.25f;

// Arguments: vertices, threads, self-collision, phase (0 fall, 1 rest),
// steps per second.
void BM_ClothStep(benchmark::State& state)
{
    const uint32_t side = uint32_t(std::lround(std::sqrt(double(state.range(0)))));
    SimulationProperties settings;
    settings.SetThreadCount(unsigned(state.range(1)));
    const bool self = state.range(2) != 0;
    const bool rest = state.range(3) != 0;
    const float dt = 1.0f / float(state.range(4));
    const int fallSteps = int(std::lround(kFallSeconds / dt));

    double setupMs = 0.0;
    int setups = 0;
    std::unique_ptr<ClothDropScene> scene;
    int stepInFall = 0;
    auto build = [&] {
        const auto t0 = Clock::now();
        scene = std::make_unique<ClothDropScene>(side, dt, self);
        setupMs += Ms(Clock::now() - t0);
        ++setups;
        stepInFall = 0;
        if (rest) {
            // Lands after about 0.32 s; 2 s leaves it lying on the sphere.
            for (int k = 0, n = int(std::lround(2.0f / dt)); k < n; ++k) scene->cloth.Step(2);
        }
        scene->cloth.Step(2); // the first step sizes every buffer
    };
    build();

    double stepMs = 0.0, cpuMs = 0.0, phase[5] = {0, 0, 0, 0, 0};
    long steps = 0, allocations = 0;
    for (auto _ : state) {
        if (!rest && stepInFall >= fallSteps) {
            state.PauseTiming();
            build();
            state.ResumeTiming();
        }
        const double c0 = ProcessCpuMs();
        const auto t0 = Clock::now();
        allocations += VstBench::CountAllocations([&] { scene->cloth.Step(2); });
        stepMs += Ms(Clock::now() - t0);
        cpuMs += ProcessCpuMs() - c0;
        for (int i = 0; i < 5; ++i) phase[i] += scene->cloth.phaseTimes[i] * 1000.0;
        ++steps;
        ++stepInFall;
    }

    // The solve alone, on the system of the last step: its displacements
    // are rebuilt by the next step's prediction.
    DeforSartor& c = scene->cloth;
    // Each starts from zero: from the solved x the stop rule ends it at once.
    const int solves = 5;
    double cgMs = 0.0;
    int iterations = 0;
    for (int k = 0; k < solves; ++k) {
        std::fill(c.displacements.begin(), c.displacements.end(), Vector3());
        const auto t0 = Clock::now();
        c.SolveConjugateGradient(c.cgIterationCount, 0.0f, 0);
        cgMs += Ms(Clock::now() - t0) / solves;
        iterations += c.lastIterationCount;
    }
    iterations = std::max(1, iterations / solves);

    const double n = double(std::max<long>(steps, 1));
    state.counters["ms_per_step"] = stepMs / n;
    state.counters["cpu_ms_per_step"] = cpuMs / n;
    state.counters["ms_collision"] = (phase[2] + phase[3] + phase[4]) / n;
    state.counters["ms_assembly"] = phase[0] / n;
    state.counters["ms_cg"] = cgMs;
    state.counters["ms_per_cg_iteration"] = cgMs / double(iterations);
    state.counters["cg_iterations"] = iterations;
    state.counters["ms_integration"] = std::max(0.0, phase[1] / n - cgMs);
    state.counters["ms_setup"] = setupMs / setups;
    state.counters["allocations_per_step"] = double(allocations) / n;
}

void Cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"vertices", "threads", "self", "phase", "steps_per_s"});
    for (int64_t vertices : {2500, 10000, 22500})
        for (int64_t threads : {1, 4, 8})
            for (int64_t self : {0, 1})
                for (int64_t phase : {0, 1}) {
                    b->Args({vertices, threads, self, phase, 120});
                    if (vertices == 10000) b->Args({vertices, threads, self, phase, 30});
                }
}

} // namespace

BENCHMARK(BM_ClothStep)->Name("ClothStep")->Apply(Cases)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

BENCHMARK_MAIN();
