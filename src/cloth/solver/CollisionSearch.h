// What the collision searches share: the box test of candidate pairs, the
// normalised vector they build records from, the block size of their
// parallel query loops and the parallel listing of the items a serial pass
// acts on.
#pragma once

#include "core/ParallelLoops.h"
#include "core/PrefixSums.h"
#include "core/Vector3.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Sartorine {
namespace CollisionSearch {

// Query items per block of a parallel pair loop: small enough to balance
// dense regions, large enough that the block table stays small.
constexpr int64_t kQueriesPerChunk = 64;

// Grid cells per block of a cell-by-cell pair loop: most cells are empty.
constexpr int64_t kCellsPerChunk = 256;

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

// The six comparisons of BoxesOverlap for boxes kept as six floats (lo x y z,
// hi x y z) in two SSE compares per side, against a query box set up once:
// the pair loops test every entry of a cell against the same box. Each lane
// is one of BoxesOverlap's comparisons (a NaN compares false there too); the
// padding lanes compare against infinities and are always false.
class BoxQuery {
public:
    BoxQuery() = default;
    BoxQuery(const Vector3& lo, const Vector3& hi)
#if defined(__SSE2__)
        : hi_(_mm_setr_ps(hi.x, hi.y, hi.z, INFINITY)),
          lo_(_mm_setr_ps(-INFINITY, lo.x, lo.y, lo.z))
#else
        : lo_(lo),
          hi_(hi)
#endif
    {
    }
    // box: six contiguous floats, the minimum corner then the maximum.
    bool Overlaps(const float* box) const
    {
#if defined(__SSE2__)
        const __m128 low = _mm_loadu_ps(box);      // lo x, y, z, hi x
        const __m128 high = _mm_loadu_ps(box + 2); // lo z, hi x, y, z
        const __m128 apart = _mm_or_ps(_mm_cmpgt_ps(low, hi_), _mm_cmpgt_ps(lo_, high));
        return _mm_movemask_ps(apart) == 0;
#else
        return BoxesOverlap(lo_, hi_, Vector3(box[0], box[1], box[2]),
                            Vector3(box[3], box[4], box[5]));
#endif
    }

private:
#if defined(__SSE2__)
    __m128 hi_, lo_;
#else
    Vector3 lo_, hi_;
#endif
};

// A row of boxes kept four to a group, each of the six coordinates of the
// four side by side (lo x, lo y, lo z, hi x, hi y, hi z: 24 floats a group),
// for a pair loop that tests the rest of the row against each of its boxes
// in turn: four tests in the six compares of one.
constexpr size_t kGroupFloats = 24;

// Files box k of a row (the row has room for its group).
inline void StoreGroupedBox(float* groups, uint32_t k, const Vector3& lo, const Vector3& hi)
{
    float* g = groups + kGroupFloats * (k / 4) + k % 4;
    g[0] = lo.x, g[4] = lo.y, g[8] = lo.z, g[12] = hi.x, g[16] = hi.y, g[20] = hi.z;
}

// The box k of a grouped row.
inline void GroupedBox(const float* groups, uint32_t k, Vector3& lo, Vector3& hi)
{
    const float* g = groups + kGroupFloats * (k / 4) + k % 4;
    lo = Vector3(g[0], g[4], g[8]);
    hi = Vector3(g[12], g[16], g[20]);
}

// Calls visit(k) for each box k in [begin, end) of a grouped row that
// BoxesOverlap with (lo, hi) and whose lane of its group lanes(g) keeps (bit
// k % 4 of lanes(k / 4)), ascending: the tests of the items a row holds run
// four at a time beside the box tests. The same six comparisons as
// BoxesOverlap in every lane (a NaN compares false there too); the lanes
// outside the range are masked off, whatever their group holds. The
// boxes that pass a block of groups are listed without a branch, then
// visited: most fail, and at random. With keep, only those for which
// keep(k) holds, taken off the list without a branch as well: a test of
// the pair that does not run four at a time but whose outcome is as
// irregular.
struct KeepEvery {
    bool operator()(uint32_t) const { return true; }
};
template <class Lanes, class Keep, class Visit>
inline void ForEachGroupedOverlap(const float* groups, uint32_t begin, uint32_t end,
                                  const Vector3& lo, const Vector3& hi, Lanes&& lanes, Keep&& keep,
                                  Visit&& visit)
{
    if (begin >= end) return;
    constexpr uint32_t kBlock = 16; // groups
    uint32_t passed[4 * kBlock + 4];
    const uint32_t firstGroup = begin / 4, lastGroup = (end - 1) / 4;
#if defined(__SSE2__)
    const __m128 loX = _mm_set1_ps(lo.x), loY = _mm_set1_ps(lo.y), loZ = _mm_set1_ps(lo.z);
    const __m128 hiX = _mm_set1_ps(hi.x), hiY = _mm_set1_ps(hi.y), hiZ = _mm_set1_ps(hi.z);
#endif
    // The lanes of each of the sixteen masks, and how many there are.
    alignas(16) static const uint32_t kLanes[16][4] = {
        {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0},
        {1, 2, 0, 0}, {0, 1, 2, 0}, {3, 0, 0, 0}, {0, 3, 0, 0}, {1, 3, 0, 0}, {0, 1, 3, 0},
        {2, 3, 0, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 2, 3}};
    static const uint8_t kLaneCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    // Lanes begin .. end - 1 only.
    const uint32_t head = ~((1u << (begin - 4 * firstGroup)) - 1u) & 15u;
    const uint32_t tail = (2u << (end - 1 - 4 * lastGroup)) - 1u;
    for (uint32_t g0 = firstGroup; g0 <= lastGroup; g0 += kBlock) {
        const uint32_t g1 = std::min(lastGroup + 1, g0 + kBlock);
        uint32_t kept = 0;
        for (uint32_t g = g0; g < g1; ++g) {
            const float* b = groups + kGroupFloats * size_t(g);
#if defined(__SSE2__)
            const __m128 apart =
                _mm_or_ps(_mm_or_ps(_mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(b), hiX),
                                              _mm_cmpgt_ps(_mm_loadu_ps(b + 4), hiY)),
                                    _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(b + 8), hiZ),
                                              _mm_cmpgt_ps(loX, _mm_loadu_ps(b + 12)))),
                          _mm_or_ps(_mm_cmpgt_ps(loY, _mm_loadu_ps(b + 16)),
                                    _mm_cmpgt_ps(loZ, _mm_loadu_ps(b + 20))));
            uint32_t mask = uint32_t(~_mm_movemask_ps(apart)) & 15u;
#else
            uint32_t mask = 0;
            for (uint32_t l = 0; l < 4; ++l)
                mask |= uint32_t(BoxesOverlap(lo, hi, Vector3(b[l], b[4 + l], b[8 + l]),
                                              Vector3(b[12 + l], b[16 + l], b[20 + l])))
                        << l;
#endif
            mask &= (g == firstGroup ? head : 15u) & (g == lastGroup ? tail : 15u) & lanes(g);
            const uint32_t base = 4 * g;
#if defined(__SSE2__)
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(passed + kept),
                _mm_add_epi32(_mm_set1_epi32(int(base)),
                              _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes[mask]))));
#else
            for (int l = 0; l < 4; ++l) passed[kept + uint32_t(l)] = base + kLanes[mask][l];
#endif
            kept += kLaneCount[mask];
        }
        if constexpr (!std::is_same_v<std::decay_t<Keep>, KeepEvery>) {
            uint32_t held = 0;
            for (uint32_t k = 0; k < kept; ++k) {
                const uint32_t item = passed[k];
                passed[held] = item;
                held += uint32_t(bool(keep(item)));
            }
            kept = held;
        }
        for (uint32_t k = 0; k < kept; ++k) visit(passed[k]);
    }
}

template <class Lanes, class Visit>
inline void ForEachGroupedOverlap(const float* groups, uint32_t begin, uint32_t end,
                                  const Vector3& lo, const Vector3& hi, Lanes&& lanes,
                                  Visit&& visit)
{
    ForEachGroupedOverlap(groups, begin, end, lo, hi, lanes, KeepEvery(), visit);
}

// Every box of the range that overlaps (lo, hi).
template <class Visit>
inline void ForEachGroupedOverlap(const float* groups, uint32_t begin, uint32_t end,
                                  const Vector3& lo, const Vector3& hi, Visit&& visit)
{
    ForEachGroupedOverlap(
        groups, begin, end, lo, hi, [](uint32_t) { return 15u; }, KeepEvery(), visit);
}

// A row's items named by Rows numbers each (an edge's ends, a triangle's
// corners), kept four to a group as the boxes are: each of the Rows
// numbers of the four side by side, 4 * Rows a group.
template <int Rows>
inline void StoreGroupedNumbers(uint32_t* groups, uint32_t k, const uint32_t* numbers)
{
    uint32_t* g = groups + 4 * Rows * (k / 4) + k % 4;
    for (int r = 0; r < Rows; ++r) g[4 * r] = numbers[r];
}

// The lanes (bit l for item 4g + l) of group g of such a row whose numbers
// include none of the Ours numbers given: the items that share no corner.
template <int Rows, int Ours>
inline uint32_t LanesSharingNone(const uint32_t* groups, uint32_t g, const uint32_t* ours)
{
    const uint32_t* group = groups + 4 * Rows * size_t(g);
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (int r = 0; r < Rows; ++r) {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + 4 * r));
        for (int o = 0; o < Ours; ++o)
            any = _mm_or_si128(any, _mm_cmpeq_epi32(row, _mm_set1_epi32(int(ours[o]))));
    }
    return ~uint32_t(_mm_movemask_ps(_mm_castsi128_ps(any))) & 15u;
#else
    uint32_t lanes = 15u;
    for (int l = 0; l < 4; ++l)
        for (int r = 0; r < Rows; ++r)
            for (int o = 0; o < Ours; ++o)
                if (group[4 * r + l] == ours[o]) lanes &= ~(1u << l);
    return lanes;
#endif
}

// BoxesOverlap of two boxes kept as six floats each.
inline bool PackedBoxesOverlap(const float* a, const float* b)
{
#if defined(__SSE2__)
    // Lanes 0-2 of each compare are BoxesOverlap's; lane 3 is masked off.
    const __m128 aLow = _mm_loadu_ps(a), bLow = _mm_loadu_ps(b);
    const __m128 aHigh = _mm_loadu_ps(a + 2), bHigh = _mm_loadu_ps(b + 2);
    const __m128 aMax = _mm_shuffle_ps(aHigh, aHigh, _MM_SHUFFLE(3, 3, 2, 1));
    const __m128 bMax = _mm_shuffle_ps(bHigh, bHigh, _MM_SHUFFLE(3, 3, 2, 1));
    const __m128 apart = _mm_or_ps(_mm_cmpgt_ps(bLow, aMax), _mm_cmpgt_ps(aLow, bMax));
    return (_mm_movemask_ps(apart) & 7) == 0;
#else
    return BoxesOverlap(Vector3(a[0], a[1], a[2]), Vector3(a[3], a[4], a[5]),
                        Vector3(b[0], b[1], b[2]), Vector3(b[3], b[4], b[5]));
#endif
}

// The box updates' steps: the box grown to hold p, and grown by r on every
// side. Shared, so that boxes made of the same points in different places
// are the same bit for bit. Inlined: the updates call it for every corner,
// and a call costs more than the six comparisons.
__attribute__((always_inline)) inline void GrowBox(Vector3& lo, Vector3& hi, const Vector3& p)
{
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
    hi.z = std::max(hi.z, p.z);
}

inline void ExpandBox(Vector3& lo, Vector3& hi, float r)
{
    lo -= Vector3(r, r, r);
    hi += Vector3(r, r, r);
}

// std::upper_bound over an ascending cell list without a branch per step: the
// pair loops start every cell past their query item, and the outcome of each
// step of the search is as irregular as the lists are short.
inline const uint32_t* FirstAbove(const uint32_t* items, uint32_t count, uint32_t item)
{
    if (count == 0) return items;
    const uint32_t* base = items;
    while (count > 1) {
        const uint32_t half = count / 2;
        base = base[half] <= item ? base + half : base;
        count -= half;
    }
    return base + (*base <= item ? 1 : 0);
}

// Calls visit(item) for each item of [first, last) whose box (box(item): six
// floats) passes the query, in list order. The box tests of a block run
// without a branch and keep the items that pass: most candidates fail them,
// and at random, so a branch per test is mispredicted often.
template <class BoxOf, class Visit>
inline void ForEachOverlapping(const uint32_t* first, const uint32_t* last, const BoxQuery& query,
                               BoxOf&& box, Visit&& visit)
{
    constexpr ptrdiff_t kBlock = 64;
    uint32_t passed[kBlock];
    while (first != last) {
        const uint32_t* end = last - first > kBlock ? first + kBlock : last;
        uint32_t kept = 0;
        for (const uint32_t* it = first; it != end; ++it) {
            passed[kept] = *it;
            kept += uint32_t(query.Overlaps(box(*it)));
        }
        for (uint32_t k = 0; k < kept; ++k) visit(passed[k]);
        first = end;
    }
}

inline Vector3 UnitOr(Vector3 v)
{
    NormalizeVec3(v);
    return v;
}

} // namespace CollisionSearch
} // namespace Sartorine
