// Implicit cloth solver on a hanging sheet: an N x N grid of 1 m x 1 m with a
// bending wing at every interior edge, its top row held. Each benchmark
// iteration is one step (prediction, external forces, assembly, a 50-step
// conjugate gradient, integration, contact update). Counters:
// ms_per_cg_iteration, ms_per_assembly, ms_per_setup, allocations_per_step.
#include "cloth/solver/DeforSartor.h"
#include "scene/SimulationProperties.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

} // namespace

void* operator new(size_t size)
{
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace Sartorine;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Sheet {
    std::vector<Vector3> positions, rest;
    std::vector<uint32_t> triangles;
    std::vector<float> grain;
    std::vector<int32_t> presence;
    std::vector<BendingWing> wings;
    uint32_t side = 0;

    explicit Sheet(uint32_t n) : side(n)
    {
        const float step = 1000.0f / float(n - 1);
        for (uint32_t j = 0; j < n; ++j)
            for (uint32_t i = 0; i < n; ++i) {
                positions.emplace_back(float(i) * step, float(j) * step, 0.0f);
                rest.emplace_back(float(i) * step, float(j) * step, 1.0f);
            }
        for (uint32_t j = 0; j + 1 < n; ++j)
            for (uint32_t i = 0; i + 1 < n; ++i) {
                const uint32_t a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
                triangles.insert(triangles.end(), {a, b, c, a, c, d});
            }
        grain.assign(rest.size(), 0.0f);
        presence.assign(triangles.size() / 3, 1);
        std::map<std::pair<uint32_t, uint32_t>, std::pair<uint32_t, int>> firstSide;
        for (uint32_t t = 0; t < triangles.size() / 3; ++t)
            for (int k = 0; k < 3; ++k) {
                const uint32_t a = triangles[3 * t + k], b = triangles[3 * t + (k + 1) % 3];
                const auto key = std::make_pair(std::min(a, b), std::max(a, b));
                const auto found = firstSide.find(key);
                if (found == firstSide.end()) {
                    firstSide.emplace(key, std::make_pair(t, k));
                    continue;
                }
                const uint32_t t0 = found->second.first;
                const int w = found->second.second;
                BendingWing wing;
                wing.triangle0 = int32_t(t0);
                wing.triangle1 = int32_t(t);
                wing.hinge0 = int32_t(triangles[3 * t0 + w]);
                wing.hinge1 = int32_t(triangles[3 * t0 + (w + 1) % 3]);
                wing.tip0 = int32_t(triangles[3 * t0 + (w + 2) % 3]);
                wing.tip1 = int32_t(triangles[3 * t + (k + 2) % 3]);
                wings.push_back(wing);
            }
    }

    DeforSartor::SetupInput Input() const
    {
        DeforSartor::SetupInput in;
        in.clothVertexCount = in.vertexCount = uint32_t(positions.size());
        in.positions = positions.data();
        in.restVertexCount = uint32_t(rest.size());
        in.restPositions = rest.data();
        in.clothTriangleCount = in.triangleCount = uint32_t(triangles.size() / 3);
        in.triangles = triangles.data();
        in.restTriangles = triangles.data();
        in.restGrainAngles = grain.data();
        in.bendingWings = wings;
        in.presenceWeights = presence.data();
        return in;
    }
};

void BM_ClothSolver(benchmark::State& state)
{
    const uint32_t side = uint32_t(std::lround(std::sqrt(double(state.range(0)))));
    SimulationProperties settings;
    const unsigned threads = settings.SetThreadCount(unsigned(state.range(1)));
    const Sheet sheet(side);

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
    gAllocations = 0;
    for (auto _ : state) {
        gCounting = true;
        step(assemblyMs, cgMs, iterations);
        gCounting = false;
        ++steps;
    }
    state.counters["ms_per_cg_iteration"] = iterations ? cgMs / iterations : 0.0;
    state.counters["ms_per_assembly"] = steps ? assemblyMs / steps : 0.0;
    state.counters["ms_per_setup"] = setupMs / setups;
    state.counters["allocations_per_step"] = steps ? double(gAllocations.load()) / steps : 0.0;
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
