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

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The item boxes of a packed grid, entry by entry in the grid's order, as six
// planes (minimum x, y, z, then maximum x, y, z), so that a cell's
// candidates are box-tested four at a time from runs of memory. Each plane
// has four spare lanes after its entries, always readable.
class BoxPlanes {
public:
    // Room for n entries; the spare lanes are zeroed.
    void Resize(size_t n)
    {
        stride_ = n + 4;
        if (values_.size() < 6 * stride_) values_.resize(6 * stride_);
        for (int p = 0; p < 6; ++p)
            for (size_t k = n; k < stride_; ++k) values_[p * stride_ + k] = 0.0f;
    }
    void Set(size_t k, const Vector3& lo, const Vector3& hi)
    {
        float* v = values_.data() + k;
        v[0] = lo.x;
        v[stride_] = lo.y;
        v[2 * stride_] = lo.z;
        v[3 * stride_] = hi.x;
        v[4 * stride_] = hi.y;
        v[5 * stride_] = hi.z;
    }
    // Calls visit(k) for every entry k in [begin, end), in order, whose box
    // overlaps (lo, hi) as BoxesOverlap tells; stops when visit returns false.
    template <class Visit>
    void ForEachOverlap(size_t begin, size_t end, const Vector3& lo, const Vector3& hi,
                        Visit&& visit) const
    {
        const float* v = values_.data();
        const size_t s = stride_;
#ifdef __SSE2__
        const __m128 lx = _mm_set1_ps(lo.x), ly = _mm_set1_ps(lo.y), lz = _mm_set1_ps(lo.z);
        const __m128 hx = _mm_set1_ps(hi.x), hy = _mm_set1_ps(hi.y), hz = _mm_set1_ps(hi.z);
        for (size_t k = begin; k < end; k += 4) {
            const float* e = v + k;
            __m128 apart = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(e), hx),
                                     _mm_cmpgt_ps(lx, _mm_loadu_ps(e + 3 * s)));
            apart = _mm_or_ps(apart, _mm_cmpgt_ps(_mm_loadu_ps(e + s), hy));
            apart = _mm_or_ps(apart, _mm_cmpgt_ps(ly, _mm_loadu_ps(e + 4 * s)));
            apart = _mm_or_ps(apart, _mm_cmpgt_ps(_mm_loadu_ps(e + 2 * s), hz));
            apart = _mm_or_ps(apart, _mm_cmpgt_ps(lz, _mm_loadu_ps(e + 5 * s)));
            unsigned mask = ~unsigned(_mm_movemask_ps(apart)) & 15u;
            if (end - k < 4) mask &= (1u << (end - k)) - 1u;
            for (; mask; mask &= mask - 1u)
                if (!visit(k + size_t(__builtin_ctz(mask)))) return;
        }
#else
        for (size_t k = begin; k < end; ++k) {
            const float* e = v + k;
            if (!BoxesOverlap(Vector3(e[0], e[s], e[2 * s]), Vector3(e[3 * s], e[4 * s], e[5 * s]),
                              lo, hi))
                continue;
            if (!visit(k)) return;
        }
#endif
    }

private:
    std::vector<float> values_;
    size_t stride_ = 4;
};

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
