// The sizes from which a loop over per-element arrays forks threads: below
// them the fork costs more than the loop saves. Results are the same either
// way. Constants, any thread; and the simulation's team, the GUI thread's.
#pragma once

#include <atomic>
#include <cstdint>
#include <omp.h>

namespace Sartorine {

// The solver's passes over the cloth vertices.
inline constexpr uint32_t ParallelVertexCount = 2048;
// Light work per element: copies, blends, bounds, normals, record refreshes.
inline constexpr int64_t ParallelLightLoopCount = 4096;
// A few byte operations or a table look-up per pixel of a picture.
inline constexpr int64_t ParallelPixelCount = 1 << 16;
// Skinning: a weighted sum of joint matrices per vertex.
inline constexpr int64_t ParallelSkinningCount = 1024;
// Triangles tested against a collider's grid: heavy work per triangle.
inline constexpr int64_t ParallelCollisionTriangleCount = 512;

namespace ParallelLoopsDetail {
inline std::atomic<int> simulationTeam{0};
} // namespace ParallelLoopsDetail

// By the solver's step once it has chosen its team (0: none chosen).
inline void SetSimulationTeam(int team)
{
    ParallelLoopsDetail::simulationTeam.store(team, std::memory_order_relaxed);
}
// The threads for the parallel work of a simulation tick outside the solver's
// step (the colliders' and skins' refresh, the render copies): the last
// step's team, within the thread count set; before any step, the count set.
// A region of another size makes the runtime end threads and start new ones
// at every tick, and on a busy machine threads beyond the team spin at the
// barriers for CPUs they do not get.
inline int SimulationTeam()
{
    const int set = omp_get_max_threads();
    const int team = ParallelLoopsDetail::simulationTeam.load(std::memory_order_relaxed);
    return team > 0 && team < set ? team : set;
}

} // namespace Sartorine
