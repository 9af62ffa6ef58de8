// Implicit cloth solver on a hanging sheet: an N x N grid of 1 m x 1 m with a
// bending wing at every interior edge, its top row held. Each benchmark
// iteration is one step (prediction, external forces, assembly, a 50-step
// conjugate gradient, integration, contact update). Counters:
// ms_per_cg_iteration, ms_per_assembly, ms_per_setup, allocations_per_step.
#include "../tests/cloth/solver/SolverFixtures.h"
#include "AllocationCounter.h"

#include "cloth/solver/DeforSartor.h"
#include "scene/SimulationProperties.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

using namespace Sartorine;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The sheet of the step benchmark: side x side vertices over 1 m x 1 m.
VstTest::Sheet MetreSheet(uint32_t side)
{
    return VstTest::Sheet(side - 1, side - 1, 1000.0f / float(side - 1));
}

void BM_ClothSolver(benchmark::State& state)
{
    const uint32_t side = uint32_t(std::lround(std::sqrt(double(state.range(0)))));
    SimulationProperties settings;
    settings.SetThreadCount(unsigned(state.range(1)));
    const unsigned threads = settings.GetCpuCount();
    const VstTest::Sheet sheet = MetreSheet(side);

    double setupMs = 0.0;
    const int setups = 3;
    DeforSartor s;
    for (int k = 0; k < setups; ++k) {
        auto in = sheet.Input();
        s.ReleaseSimulationData();
        const auto t0 = Clock::now();
        s.Setup(in);
        setupMs += Ms(Clock::now() - t0);
    }
    for (uint32_t v = side * (side - 1); v < s.vertexCount; ++v)
        s.constraintKinds[v] = DeforSartor::StickingConstraint;

    auto step = [&s](double& assemblyMs, double& cgMs, int& iterations) {
        const auto t0 = Clock::now();
        s.PrepareDisplacements();
        s.InitializeSystem(true);
        s.AssembleSystem(false, true);
        const auto t1 = Clock::now();
        s.SolveConjugateGradient(s.cgIterationCount, 0.0f, 0);
        const auto t2 = Clock::now();
        s.Integrate();
        s.UpdateContactStates();
        for (uint32_t v = 0; v < s.vertexCount; ++v) {
            s.previousVelocities[v] = s.velocities[v];
            s.previousDisplacements[v] = s.displacements[v];
            s.previousPositions[v] = s.positions[v];
        }
        s.ComputeNormals();
        assemblyMs += Ms(t1 - t0);
        cgMs += Ms(t2 - t1);
        iterations += s.lastIterationCount;
    };
    double assemblyMs = 0.0, cgMs = 0.0;
    int iterations = 0, steps = 0;
    step(assemblyMs, cgMs, iterations); // the first step may size lists
    assemblyMs = cgMs = 0.0;
    iterations = 0;
    long allocations = 0;
    for (auto _ : state) {
        allocations += VstBench::CountAllocations([&] { step(assemblyMs, cgMs, iterations); });
        ++steps;
    }
    state.counters["ms_per_cg_iteration"] = iterations ? cgMs / iterations : 0.0;
    state.counters["ms_per_assembly"] = steps ? assemblyMs / steps : 0.0;
    state.counters["ms_per_setup"] = setupMs / setups;
    state.counters["allocations_per_step"] = steps ? double(allocations) / steps : 0.0;
    state.counters["threads_in_use"] = threads;
    settings.SetThreadCount(1);
}

} // namespace

BENCHMARK(BM_ClothSolver)
    ->Name("ClothSolver")
    ->ArgNames({"vertices", "threads"})
    ->ArgsProduct({{2500, 10000, 22500}, {1, 8}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
