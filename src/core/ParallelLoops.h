// The sizes from which a loop over per-element arrays forks threads: below
// them the fork costs more than the loop saves. Results are the same either
// way. Constants only; any thread.
#pragma once

#include <cstdint>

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

} // namespace Sartorine
