// Whole solver steps on the drape test's scene: a 1 m square cloth of N x N
// vertices falls 500 mm onto a skin collider whose top is 300 mm above the
// origin (the sphere of radius 300 mm, a 600 mm box with flat faces and
// sharp edges, or a low-polygon body) and drapes. Phase "drape" steps the
// free fall untimed (1/3 s of 1/120 s steps) and times the steps from there
// to 1.25 s: the landing and the drape. Phase "rest" steps on, untimed,
// until the mean speed is under 10 mm/s (at most 10 s), then times 40 steps
// of the cloth at rest; its rest_at_s says when that was. Counters, per
// step: ms_per_step, ms_per_sim_s, cpu_ms_per_step (of all threads),
// cg_iterations, the phases (ms_proximity, ms_assembly, ms_solve with the
// integration, ms_contacts against the colliders, ms_self_collision),
// contacts (cloth vertices held by the collider, and vertex-triangle
// contacts with it), pairs (self-collision proximity pairs found),
// allocations_per_step (calls of operator new: 0, also when the team
// changes), result (the low 24 bits of a hash of the positions after the
// last step: the same on every build whose steps give the same bits),
// kept_pair_steps (the share of steps whose proximity search ran
// over the candidate pairs of an earlier step), kept_candidates (the share of
// the collider's cloth triangle queries answered from a kept candidate list)
// and team (the threads a step ran on, within the CPUs other
// processes left free; --fixed_team keeps it at the setting). The label
// names the collider and the OpenMP wait policy in force: the program's (a
// bounded spin) unless the environment sets one. --plain_solve runs every
// solve with the inverse diagonal blocks as its preconditioner instead of
// the colour sweeps. bench/compare_blender.py runs the drape cases beside
// Blender's cloth modifier on the same sheet and colliders.
#include "../tests/cloth/solver/ClothDropScene.h"
#include "AllocationCounter.h"
#include "BenchClock.h"
#include "ByteHash.h"

#include "cloth/solver/SolverThreads.h"
#include "scene/SimulationProperties.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

using namespace Sartorine;
using VstTest::ClothDropScene;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double MeanSpeed(const DeforSartor& c)
{
    double sum = 0.0;
    for (uint32_t v = 0; v < c.vertexCount; ++v) sum += c.velocities[v].Length();
    return c.vertexCount ? sum / double(c.vertexCount) : 0.0;
}

// --fixed_team: every step on the threads asked for, however busy their
// CPUs, to see how the work itself divides.
bool gFixedTeam = false;
// --plain_solve: the solve preconditioned by the inverse diagonal blocks.
bool gPlainSolve = false;

constexpr int kStepsPerSecond = 120;
// 1/3 s: the cloth lands after about 0.32 s. A clip of 24 frames a second at
// five steps a frame starts its tenth frame there.
constexpr int kFallSteps = 40;
constexpr int kDrapeSteps = 150; // 1.25 s
constexpr int kRestSteps = 40;
constexpr double kRestSpeed = 10.0; // mm/s

// Contacts with the colliders: vertices they hold, and vertex-triangle
// contacts listed at the vertices and at the triangles.
long ContactCount(const DeforSartor& c)
{
    long count = 0;
    for (int v = 0; v < c.clothVertexCount; ++v)
        count += (c.constraintKinds[size_t(v)] != 0 ? 1 : 0) +
                 long(c.vertexRecords[size_t(v)].solidContacts.size());
    for (int t = 0; t < c.clothTriangleCount; ++t)
        count += long(c.triangleRecords[size_t(t)].solidContacts.size());
    return count;
}

// Self-collision pairs of the last search: vertex-triangle and edge-edge.
long PairCount(const DeforSartor& c)
{
    long count = 0;
    for (uint32_t v = 0; v < c.vertexCount; ++v) count += long(c.vertexRecords[v].proximities.size());
    for (uint32_t e = 0; e < c.edgeCount; ++e) count += long(c.edgeRecords[e].proximities.size());
    return count;
}

// A digest of the bits of every position.
uint32_t PositionHash(const DeforSartor& c)
{
    return VstBench::ByteHash(c.positions.data(), sizeof(Vector3) * size_t(c.vertexCount));
}

const char* ColliderName(int64_t collider)
{
    static const char* names[3] = {"sphere", "box", "low-polygon body"};
    return names[std::min<int64_t>(std::max<int64_t>(collider, 0), 2)];
}

// Arguments: collider (0 sphere, 1 box, 2 low-polygon body), vertices,
// threads, self-collision, phase (0 drape, 1 rest).
void BM_ClothStep(benchmark::State& state)
{
    const auto collider = VstTest::DropCollider(state.range(0));
    const uint32_t side = uint32_t(std::lround(std::sqrt(double(state.range(1)))));
    SimulationProperties settings;
    settings.SetThreadCount(unsigned(state.range(2)));
    const bool self = state.range(3) != 0;
    const bool rest = state.range(4) != 0;
    const float dt = 1.0f / float(kStepsPerSecond);

    ClothDropScene scene(side, dt, self, collider);
    DeforSartor& c = scene.cloth;
    c.solverTeam.adapts = !gFixedTeam;
    if (gPlainSolve) c.preconditioner = DeforSartor::Preconditioner::BlockDiagonal;
    int settled = 0;
    if (rest) {
        while (settled < 10 * kStepsPerSecond && !(settled > kDrapeSteps && MeanSpeed(c) < kRestSpeed)) {
            c.Step(2);
            ++settled;
        }
    } else {
        for (; settled < kFallSteps; ++settled) c.Step(2);
    }

    double stepMs = 0.0, cpuMs = 0.0, phase[5] = {0, 0, 0, 0, 0};
    long steps = 0, allocations = 0, iterations = 0, team = 0, contacts = 0, pairs = 0;
    const long keptBefore = c.keptPairSearches;
    const SkinMesh& skin = scene.sphere;
    const uint64_t listsBefore[3] = {skin.keptCandidateQueries, skin.madeCandidateLists,
                                     skin.gridCandidateQueries};
    for (auto _ : state) {
        const double c0 = VstBench::ProcessCpuMs();
        const auto t0 = Clock::now();
        allocations += VstBench::CountAllocations([&] { c.Step(2); });
        stepMs += Ms(Clock::now() - t0);
        cpuMs += VstBench::ProcessCpuMs() - c0;
        for (int i = 0; i < 5; ++i) phase[i] += c.phaseTimes[i] * 1000.0;
        iterations += c.lastIterationCount;
        team += c.solverTeam.size;
        contacts += ContactCount(c);
        pairs += PairCount(c);
        ++steps;
    }

    const double n = double(std::max<long>(steps, 1));
    state.counters["ms_per_step"] = stepMs / n;
    state.counters["ms_per_sim_s"] = stepMs / n * kStepsPerSecond;
    state.counters["cpu_ms_per_step"] = cpuMs / n;
    state.counters["cg_iterations"] = double(iterations) / n;
    state.counters["ms_proximity"] = phase[3] / n;
    state.counters["ms_assembly"] = phase[0] / n;
    state.counters["ms_solve"] = phase[1] / n;
    state.counters["ms_contacts"] = phase[4] / n;
    state.counters["ms_self_collision"] = phase[2] / n;
    state.counters["contacts"] = double(contacts) / n;
    state.counters["pairs"] = double(pairs) / n;
    state.counters["allocations_per_step"] = double(allocations) / n;
    state.counters["team"] = double(team) / n;
    // Counters are doubles: 24 bits print exactly.
    state.counters["result"] = double(PositionHash(c) & 0xffffffu);
    state.counters["kept_pair_steps"] = double(c.keptPairSearches - keptBefore) / n;
    const double queries[3] = {double(skin.keptCandidateQueries - listsBefore[0]),
                               double(skin.madeCandidateLists - listsBefore[1]),
                               double(skin.gridCandidateQueries - listsBefore[2])};
    state.counters["kept_candidates"] =
        queries[0] / std::max(1.0, queries[0] + queries[1] + queries[2]);
    if (rest) {
        state.counters["rest_at_s"] = double(settled) / kStepsPerSecond;
        state.counters["rest_speed"] = MeanSpeed(c);
    }
    state.SetLabel(std::string(ColliderName(state.range(0))) + ", " + SolverThreadWaitPolicy());
}

// The drape on every collider; the rest on the sphere.
void Cases(benchmark::internal::Benchmark* b, int phase, int steps)
{
    b->ArgNames({"collider", "vertices", "threads", "self", "phase"});
    const int64_t colliders = phase == 0 ? 3 : 1;
    for (int64_t collider = 0; collider < colliders; ++collider)
        for (int64_t self : {0, 1})
            for (int64_t vertices : {10000, 22500})
                for (int64_t threads : {1, 2, 4, 8}) b->Args({collider, vertices, threads, self, phase});
    b->Iterations(steps);
}

// The sheet of the solve and assembly cases: 100 x 100 vertices on the
// collider, its team kept at the size set.
std::unique_ptr<ClothDropScene> FixedTeamScene(int64_t collider)
{
    auto scene = std::make_unique<ClothDropScene>(100, 1.0f / float(kStepsPerSecond), false,
                                                  VstTest::DropCollider(collider));
    scene->cloth.solverTeam.adapts = false;
    return scene;
}

// The drape stepped to 0.8 s: the cloth lies on the collider and slides.
void StepToSliding(DeforSartor& c)
{
    for (int k = 0; k < 96; ++k) c.Step(2);
}

// The main solve of one step alone, again and again from the same start:
// the drape stepped to 0.8 s (the cloth lies on the collider and slides),
// the next step's system assembled, then each iteration restores the
// displacements and constraint kinds and solves as the step does. Counters:
// cg_iterations, ms_per_iteration and result (the low 24 bits of a hash of
// the displacements). Arguments: collider, threads, preconditioner (0 the
// inverse diagonal blocks, 1 the colour sweeps) and the iteration cap (the
// default 50, or 1000: the iterations the relative stop alone takes).
void BM_ClothSolve(benchmark::State& state)
{
    SimulationProperties settings;
    settings.SetThreadCount(unsigned(state.range(1)));
    const auto scene = FixedTeamScene(state.range(0));
    DeforSartor& c = scene->cloth;
    c.preconditioner = state.range(2) ? DeforSartor::Preconditioner::ColourSweeps
                                      : DeforSartor::Preconditioner::BlockDiagonal;
    StepToSliding(c);
    c.AssembleSystem(false, true, true, true);
    const std::vector<Vector3> x = c.displacements;
    const std::vector<int32_t> kinds = c.constraintKinds;
    long iterations = 0, solves = 0;
    double ms = 0.0;
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), c.displacements.begin());
        std::copy(kinds.begin(), kinds.end(), c.constraintKinds.begin());
        const auto t0 = Clock::now();
        c.SolveConjugateGradient(int(state.range(3)), 0.0f, 0);
        ms += Ms(Clock::now() - t0);
        iterations += c.lastIterationCount;
        ++solves;
    }
    state.counters["cg_iterations"] = double(iterations) / double(std::max<long>(solves, 1));
    state.counters["ms_per_iteration"] = ms / double(std::max<long>(iterations, 1));
    uint32_t h = 2166136261u;
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.displacements.data());
    for (size_t i = 0; i < sizeof(Vector3) * size_t(c.vertexCount); ++i)
        h = (h ^ bytes[i]) * 16777619u;
    state.counters["result"] = double(h & 0xffffffu);
    state.SetLabel(ColliderName(state.range(0)));
}

// The assembly of one step alone, again and again from the same start: the
// drape stepped to 0.8 s as for ClothSolve, then each iteration assembles
// the next step's system as the step does (the vertices' forces, the
// elements, the entries and the rows). Counters: ms_per_assembly and result
// (the low 24 bits of a hash of the right-hand side and the coupling and
// damping blocks). Arguments: collider, threads.
void BM_ClothAssembly(benchmark::State& state)
{
    SimulationProperties settings;
    settings.SetThreadCount(unsigned(state.range(1)));
    const auto scene = FixedTeamScene(state.range(0));
    DeforSartor& c = scene->cloth;
    StepToSliding(c);
    double ms = 0.0;
    long assemblies = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        c.AssembleSystem(false, true, true, true);
        ms += Ms(Clock::now() - t0);
        ++assemblies;
    }
    state.counters["ms_per_assembly"] = ms / double(std::max<long>(assemblies, 1));
    uint32_t h = VstBench::ByteHash(c.rightHandSide.data(), sizeof(Vector3) * size_t(c.vertexCount));
    h = VstBench::ByteHash(c.systemMatrix.values.data(), sizeof(Block6) * c.systemMatrix.values.size(), h);
    h = VstBench::ByteHash(c.dampingBlocks.data(), sizeof(Block6) * c.dampingBlocks.size(), h);
    state.counters["result"] = double(h & 0xffffffu);
    state.SetLabel(ColliderName(state.range(0)));
}

// The drape left to run for 5 s: mean speed (mm/s) and lowest vertex (mm,
// from the sphere's centre) at 1.25 s, 2.5 s and 5 s, and the change of the
// drape test's energy (kinetic, gravitational, stretch, buckling and bending)
// from 2.5 s to 5 s.
// A cloth at rest has a small mean speed by 5 s and a lowest vertex that no
// longer climbs; with no input its energy only falls. Arguments: vertices,
// threads, self-collision.
void BM_ClothDrapeRest(benchmark::State& state)
{
    const uint32_t side = uint32_t(std::lround(std::sqrt(double(state.range(0)))));
    SimulationProperties settings;
    settings.SetThreadCount(unsigned(state.range(1)));
    const bool self = state.range(2) != 0;
    const float dt = 1.0f / float(kStepsPerSecond);
    const int marks[3] = {150, 300, 600};
    const char* names[3] = {"1.25s", "2.5s", "5s"};
    double speed[3] = {0, 0, 0}, lowest[3] = {0, 0, 0}, energy[3] = {0, 0, 0};
    for (auto _ : state) {
        ClothDropScene scene(side, dt, self);
        DeforSartor& c = scene.cloth;
        for (int k = 1, m = 0; m < 3; ++k) {
            c.Step(2);
            if (k != marks[m]) continue;
            float low = c.positions[0].y;
            for (uint32_t v = 0; v < c.vertexCount; ++v) low = std::min(low, c.positions[v].y);
            speed[m] = MeanSpeed(c);
            lowest[m] = low;
            energy[m] = VstTest::DrapeEnergy(c);
            ++m;
        }
    }
    // Printed as a change in parts per million: the counters keep few digits.
    state.counters["energy_ppm_2.5s_to_5s"] = (energy[2] - energy[1]) / std::fabs(energy[1]) * 1e6;
    for (int m = 0; m < 3; ++m) {
        state.counters[std::string("speed_") + names[m]] = speed[m];
        state.counters[std::string("lowest_") + names[m]] = lowest[m];
    }
}

// One sub-step of a moving skin collider (the sphere's mesh with the given
// segments and rings, shifted 1 mm a sub-step): previous surface kept, the
// new surface pushed out from the moved positions, velocities, the swept
// grid. Few rings make every ring a crease, whose surface is mitred;
// many make a smooth body. Arguments: segments, rings.
void BM_SkinMotion(benchmark::State& state)
{
    Sartorine::SkinMesh skin;
    VstTest::BuildDropSphere(skin, 300.0f, int(state.range(0)), int(state.range(1)));
    skin.RebuildCollisionStructures(true);
    const float dt = 1.0f / float(kStepsPerSecond);
    for (auto _ : state) {
        skin.ClearMovedFlag();
        skin.moved = true;
        skin.SavePreviousPositions();
        for (uint32_t v = 0; v < skin.vertexCount; ++v) skin.positions[v].x += 1.0f;
        skin.Advance(dt);
        skin.LatchMovedFlag();
    }
    state.counters["vertices"] = double(skin.vertexCount);
}

} // namespace

BENCHMARK(BM_SkinMotion)
    ->Name("SkinMotion")
    ->ArgNames({"segments", "rings"})
    ->Args({256, 128})
    ->Args({2048, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ClothStep)
    ->Name("ClothStep/drape")
    ->Apply([](benchmark::internal::Benchmark* b) { Cases(b, 0, kDrapeSteps - kFallSteps); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ClothStep)
    ->Name("ClothStep/rest")
    ->Apply([](benchmark::internal::Benchmark* b) { Cases(b, 1, kRestSteps); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ClothSolve)
    ->Name("ClothSolve")
    ->ArgNames({"collider", "threads", "preconditioner", "cap"})
    ->ArgsProduct({{0, 1, 2}, {1, 8}, {0, 1}, {50, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ClothAssembly)
    ->Name("ClothAssembly")
    ->ArgNames({"collider", "threads"})
    ->ArgsProduct({{0, 1, 2}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ClothDrapeRest)
    ->Name("ClothDrapeRest")
    ->ArgNames({"vertices", "threads", "self"})
    ->Args({10000, 8, 0})
    ->Args({22500, 8, 0})
    ->Args({10000, 8, 1})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

namespace {

// --write_collider=KIND,PATH (KIND sphere, box or body) writes that collider
// as "v x y z" and "f a b c" lines (1-based, metres, z up: the scene's y up
// in mm turned about x) for the cloth anchor's COLLIDER_MESH, so that both
// solvers drape on the same mesh. Returns 0 when written, 1 on bad input,
// -1 when the option is absent.
int WriteColliderMesh(int argc, char** argv)
{
    const std::string flag = "--write_collider=";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.compare(0, flag.size(), flag) != 0) continue;
        const size_t comma = a.find(',', flag.size());
        const std::string kind = a.substr(flag.size(), comma == std::string::npos ? std::string::npos
                                                                                   : comma - flag.size());
        const int64_t which = kind == "sphere" ? 0 : kind == "box" ? 1 : kind == "body" ? 2 : -1;
        if (which < 0 || comma == std::string::npos) {
            std::fprintf(stderr, "usage: --write_collider=sphere|box|body,PATH\n");
            return 1;
        }
        ClothDropScene scene(3, 1.0f / 120.0f, false, VstTest::DropCollider(which));
        const Sartorine::SkinMesh& m = scene.sphere;
        std::FILE* f = std::fopen(a.c_str() + comma + 1, "w");
        if (!f) {
            std::fprintf(stderr, "cannot write %s\n", a.c_str() + comma + 1);
            return 1;
        }
        for (uint32_t v = 0; v < m.vertexCount; ++v) {
            const Sartorine::Vector3& p = m.positions[v];
            std::fprintf(f, "v %.7g %.7g %.7g\n", p.x * 1e-3, -p.z * 1e-3, p.y * 1e-3);
        }
        for (uint32_t t = 0; t < m.triangleCount; ++t)
            std::fprintf(f, "f %u %u %u\n", m.indices[3 * t] + 1, m.indices[3 * t + 1] + 1,
                         m.indices[3 * t + 2] + 1);
        return std::fclose(f) == 0 ? 0 : 1;
    }
    return -1;
}

} // namespace

// The program's wait policy unless the environment sets one.
int main(int argc, char** argv)
{
    if (const int written = WriteColliderMesh(argc, argv); written >= 0) return written;
    SetSolverThreadWaitPolicy(argv);
    for (int i = 1; i < argc;) {
        const std::string a = argv[i];
        if (a != "--fixed_team" && a != "--plain_solve") {
            ++i;
            continue;
        }
        (a == "--fixed_team" ? gFixedTeam : gPlainSolve) = true;
        for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
        --argc;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
