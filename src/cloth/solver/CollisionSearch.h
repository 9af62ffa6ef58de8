// What the collision searches share: the box test of candidate pairs, the
// normalised vector they build records from, the block size of their
// parallel query loops and the parallel listing of the items a serial pass
// acts on.
#pragma once

#include "core/ParallelLoops.h"
#include "core/PrefixSums.h"
#include "core/Vector3.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Sartorine {
namespace CollisionSearch {

// Query items per block of a parallel pair loop: small enough to balance
// dense regions, large enough that the block table stays small.
constexpr int64_t kQueriesPerChunk = 64;

// All six comparisons, without early exits: the pair loops run this on
// every candidate and its outcome is too irregular for branches.
inline bool BoxesOverlap(const Vector3& aMin, const Vector3& aMax, const Vector3& bMin,
                         const Vector3& bMax)
{
    return !((bMin.x > aMax.x) | (aMin.x > bMax.x) | (bMin.y > aMax.y) | (aMin.y > bMax.y) |
             (bMin.z > aMax.z) | (aMin.z > bMax.z));
}

// The i in [0, n) for which keep(i) holds, ascending, into list: counted and
// copied in parallel over fixed chunks placed by a prefix sum, so the list
// is the same on every team. A pass whose order fixes its result then runs
// serially over the few items it acts on instead of over every record.
// counts is the chunks' scratch; list allocates only beyond its capacity.
template <class Keep>
void ListItems(int64_t n, Keep keep, std::vector<uint32_t>& list, std::vector<size_t>& counts)
{
    constexpr int64_t kChunk = 1024;
    const int64_t chunks = (n + kChunk - 1) / kChunk;
    counts.resize(size_t(chunks));
    size_t total = 0;
#pragma omp parallel if (n >= ParallelLightLoopCount)
    {
#pragma omp for schedule(static)
        for (int64_t k = 0; k < chunks; ++k) {
            size_t found = 0;
            for (int64_t i = k * kChunk, last = std::min(n, i + kChunk); i < last; ++i)
                if (keep(i)) ++found;
            counts[size_t(k)] = found;
        }
#pragma omp single
        {
            total = ExclusivePrefixSums(counts);
            list.resize(total);
        }
#pragma omp for schedule(static)
        for (int64_t k = 0; k < chunks; ++k) {
            uint32_t* out = list.data() + counts[size_t(k)];
            for (int64_t i = k * kChunk, last = std::min(n, i + kChunk); i < last; ++i)
                if (keep(i)) *out++ = uint32_t(i);
        }
    }
}

inline Vector3 UnitOr(Vector3 v)
{
    NormalizeVec3(v);
    return v;
}

} // namespace CollisionSearch
} // namespace Sartorine
