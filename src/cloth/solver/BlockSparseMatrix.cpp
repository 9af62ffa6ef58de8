/*
 * Stores symmetric 3x3 blocks that couple pairs of rows, and sums block * (v[row] - v[column])
 * over a row's couplings. Build lays out the fixed couplings twice: row by row in values, and as
 * slots that hold groups of four rows side by side for vector code. FillGroup copies the blocks
 * from the first layout to the second. BuildDynamicRows keeps a separate, replaceable set of
 * couplings, which the products add on top. Build must come first, as it sizes the arrays the rest
 * index.
 */
#include "cloth/solver/BlockSparseMatrix.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Sartorine {

void BlockSparseMatrix::Build(uint32_t rows, uint32_t entryCount, const uint32_t* ends)
{
    rowCount = rows;
    rowStart.assign(rows + 1, 0);
    positionA.assign(entryCount, NoPosition);
    positionB.assign(entryCount, NoPosition);
    for (uint32_t e = 0; e < entryCount; ++e) {
        const uint32_t a = ends[2 * e], b = ends[2 * e + 1];
        // An entry that joins a row to itself gets no place and keeps NoPosition at both ends.
        if (a == b) continue;
        // An end at or beyond rows has no row of its own but still appears as a column in its
        // partner's row, so v must reach that far. Counts go one place up so that the running sum
        // yields starts: entries (0,1) and (1,2) over 3 rows give rowStart 0, 1, 3, 4 and columns
        // 1, 0, 2, 1.
        if (a < rows) ++rowStart[a + 1];
        if (b < rows) ++rowStart[b + 1];
    }
    for (uint32_t r = 0; r < rows; ++r) rowStart[r + 1] += rowStart[r];
    const uint32_t size = rowStart[rows];
    columns.assign(size, 0);
    entries.assign(size, 0);
    values.assign(size, Block6());
    // Separate cursors, so rowStart survives the fill.
    std::vector<uint32_t> fill(rowStart.begin(), rowStart.end() - 1);
    for (uint32_t e = 0; e < entryCount; ++e) {
        const uint32_t a = ends[2 * e], b = ends[2 * e + 1];
        if (a == b) continue;
        if (a < rows) {
            positionA[e] = int32_t(fill[a]);
            columns[fill[a]] = b;
            entries[fill[a]++] = e;
        }
        if (b < rows) {
            positionB[e] = int32_t(fill[b]);
            columns[fill[b]] = a;
            // The flag marks the place as the entry seen from its second end; entry numbers must
            // stay below that bit.
            entries[fill[b]++] = e | SecondEnd;
        }
    }
    // The groups: each as long as its longest row, a pair of groups as its
    // longer one; the short rows' slots couple the row to itself (the last
    // pair's missing rows to row 0).
    const uint32_t groups = (rows + GroupRows - 1) / GroupRows;
    // Both divisions round up: 10 rows make 3 groups and 2 pairs.
    const uint32_t pairs = (groups + 1) / 2;
    groupLength.assign(groups, 0);
    for (uint32_t g = 0; g < groups; ++g)
        for (uint32_t r = g * GroupRows; r < std::min(rows, (g + 1) * GroupRows); ++r)
            groupLength[g] = std::max(groupLength[g], rowStart[r + 1] - rowStart[r]);
    pairStart.assign(pairs + 1, 0);
    for (uint32_t p = 0; p < pairs; ++p) {
        // With an odd number of groups the last pair has no second one, which counts as length 0.
        const uint32_t second = 2 * p + 1 < groups ? groupLength[2 * p + 1] : 0;
        pairStart[p + 1] = pairStart[p] + std::max(groupLength[2 * p], second);
    }
    pairSlots.assign(pairStart[pairs], PairSlot());
    slotColumns.assign(pairSlots.size(), PairColumns());
    slotHeads.assign(2 * pairSlots.size(), 0);
    for (uint32_t p = 0; p < pairs; ++p)
        for (uint32_t lane = 0; lane < PairRows; ++lane) {
            const uint32_t r = p * PairRows + lane;
            for (uint32_t s = pairStart[p], j = 0; s < pairStart[p + 1]; ++s, ++j) {
                const bool coupled = r < rows && rowStart[r] + j < rowStart[r + 1];
                // Columns are stored times 3, as float offsets into the vector array: column 5
                // becomes 15. A row coupled to itself has a zero difference, so padding adds
                // nothing to it.
                slotColumns[s].column[lane] = 3 * (coupled ? columns[rowStart[r] + j] : r < rows ? r : 0);
            }
        }
    for (size_t s = 0; s < pairSlots.size(); ++s)
        for (uint32_t half = 0; half < 2; ++half) {
            const uint32_t* c = slotColumns[s].column + GroupRows * half;
            // Four consecutive columns, such as 5 to 8 stored as 15, 18, 21, 24, mean twelve
            // adjacent floats. The head keeps the first offset and flags such a run.
            const bool run = c[1] == c[0] + 3 && c[2] == c[0] + 6 && c[3] == c[0] + 9;
            slotHeads[2 * s + half] = c[0] | (run ? RunHead : 0u);
        }
    // Dynamic rows built for the former row count no longer fit, so they are dropped.
    dynamicRowStart.assign(rows + 1, 0);
    dynamicCount = 0;
}

// Grows only. Each spring has one value but appears in two rows, hence twice as many columns and
// entries.
void BlockSparseMatrix::ReserveDynamic(uint32_t capacity)
{
    if (dynamicValues.size() < capacity) dynamicValues.resize(capacity);
    if (dynamicColumns.size() < 2 * size_t(capacity)) {
        dynamicColumns.resize(2 * size_t(capacity));
        dynamicEntries.resize(2 * size_t(capacity));
    }
}

void BlockSparseMatrix::BuildDynamicRows(uint32_t count, const uint32_t* ends)
{
    // Counting sort in spring order: the same rows for any thread count.
    dynamicCount = count;
    // Cleared before the early return, so that an empty set leaves no old rows behind.
    std::fill(dynamicRowStart.begin(), dynamicRowStart.end(), 0u);
    if (!count) return;
    ReserveDynamic(count);
    for (uint32_t s = 0; s < count; ++s) {
        const uint32_t a = ends[2 * s], b = ends[2 * s + 1];
        if (a == b) continue;
        if (a < rowCount) ++dynamicRowStart[a + 1];
        if (b < rowCount) ++dynamicRowStart[b + 1];
    }
    for (uint32_t r = 0; r < rowCount; ++r) dynamicRowStart[r + 1] += dynamicRowStart[r];
    // The row starts shifted by one serve as fill cursors, then move back.
    for (uint32_t s = 0; s < count; ++s) {
        const uint32_t a = ends[2 * s], b = ends[2 * s + 1];
        if (a == b) continue;
        if (a < rowCount) {
            const uint32_t k = dynamicRowStart[a]++;
            dynamicColumns[k] = b;
            dynamicEntries[k] = s;
        }
        if (b < rowCount) {
            const uint32_t k = dynamicRowStart[b]++;
            dynamicColumns[k] = a;
            dynamicEntries[k] = s;
        }
    }
    // The fill moved each start on to the next row's start: 0, 1, 3, 4 became 1, 3, 4, 4. Going
    // down from the last row copies each one before it is overwritten and restores 0, 1, 3, 4.
    for (uint32_t r = rowCount; r > 0; --r) dynamicRowStart[r] = dynamicRowStart[r - 1];
    dynamicRowStart[0] = 0;
}

// Turns four blocks into six lanes, one per component in the order xx, xy, xz, yy, yz, zz, placed
// stride floats apart. The SSE store needs each lane to be 16-byte aligned.
void BlockSparseMatrix::PackGroup(const Block6* const b[GroupRows], float* k, uint32_t stride)
{
#if defined(__SSE2__)
    __m128 lanes[6];
    GroupLanes(b, lanes);
    for (uint32_t i = 0; i < 6; ++i) _mm_store_ps(k + i * stride, lanes[i]);
#else
    for (uint32_t lane = 0; lane < GroupRows; ++lane) {
        k[lane] = b[lane]->xx, k[stride + lane] = b[lane]->xy, k[2 * stride + lane] = b[lane]->xz;
        k[3 * stride + lane] = b[lane]->yy, k[4 * stride + lane] = b[lane]->yz;
        k[5 * stride + lane] = b[lane]->zz;
    }
#endif
}

// The slots receive copies, so the group's values must be final before this runs.
void BlockSparseMatrix::FillGroup(uint32_t group)
{
    // The slots past the group's own stay zero from Build.
    const Block6 none;
    // Group 5, for example, is the second half of pair 2.
    const uint32_t half = group % 2, first = pairStart[group / 2];
    for (uint32_t s = first, j = 0; j < groupLength[group]; ++s, ++j) {
        const Block6* k[GroupRows];
        for (uint32_t lane = 0; lane < GroupRows; ++lane) {
            const uint32_t r = group * GroupRows + lane;
            // Rows that are too short, or past the last row, take the default block.
            k[lane] = r < rowCount && rowStart[r] + j < rowStart[r + 1] ? &values[rowStart[r] + j] : &none;
        }
        // The halves interleave: in every run of eight floats the first group owns 0 to 3 and the
        // second 4 to 7.
        PackGroup(k, pairSlots[s].k[0] + GroupRows * half, PairRows);
    }
}

// Reads v and writes w for all four rows, so the group must be a full one.
void BlockSparseMatrix::GroupCouplingProducts(uint32_t group, const Vector3* v,
                                              Vector3 w[GroupRows]) const
{
    const uint32_t first = group * GroupRows;
#if defined(__SSE2__)
    const float* a = &v[first].x;
    // The rows' own v as x, y and z lanes.
    __m128 ax, ay, az;
    // Float offsets of the four x components, which relies on Vector3 being three packed floats.
    const uint32_t own[GroupRows] = {0, 3, 6, 9};
    GatherLanes(a, own, ax, ay, az);
    __m128 r0, r1, r2, r3 = _mm_setzero_ps();
    GroupCouplings(group, v, ax, ay, az, r0, r1, r2);
    // Turns the x, y and z sums into one vector per row; the zero register fills the fourth lane.
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    const __m128 rows[GroupRows] = {r0, r1, r2, r3};
    for (uint32_t l = 0; l < GroupRows; ++l) {
        BlockLanes::Lane sum = rows[l];
        // Dynamic rows are not packed into groups, so they are added row by row.
        if (dynamicCount) sum = AddDynamicLanes(first + l, v, BlockLanes::Load(v[first + l]), sum);
        BlockLanes::Store(w[l], sum);
    }
#else
    for (uint32_t l = 0; l < GroupRows; ++l) w[l] = CouplingProduct(first + l, v);
#endif
}

#if VST_WIDE_LANES
// Joins two sets of four-wide x, y, z lanes into eight-wide ones and splits the sums again. In own
// and w, places 0 to 2 belong to the first group and 3 to 5 to the second.
VST_WIDE void BlockSparseMatrix::GroupPairCouplings(uint32_t group, const Vector3* v,
                                                    const __m128* own, __m128* w) const
{
    using BlockLanes::Join;
    __m256 sx, sy, sz;
    PairCouplings(group, v, Join(own[0], own[3]), Join(own[1], own[4]), Join(own[2], own[5]), sx, sy,
                  sz);
    w[0] = _mm256_castps256_ps128(sx), w[1] = _mm256_castps256_ps128(sy);
    w[2] = _mm256_castps256_ps128(sz);
    w[3] = _mm256_extractf128_ps(sx, 1), w[4] = _mm256_extractf128_ps(sy, 1);
    w[5] = _mm256_extractf128_ps(sz, 1);
}

VST_WIDE void BlockSparseMatrix::PairCouplingProducts(uint32_t group, const Vector3* v,
                                                      Vector3 w[PairRows]) const
{
    const uint32_t first = group * GroupRows;
    // The rows' own v as x, y and z lanes, four rows at a time.
    const uint32_t own[GroupRows] = {0, 3, 6, 9};
    // Covers this group and the next, so v and w need all eight rows.
    __m128 a[6], sums[6];
    GatherLanes(&v[first].x, own, a[0], a[1], a[2]);
    GatherLanes(&v[first + GroupRows].x, own, a[3], a[4], a[5]);
    GroupPairCouplings(group, v, a, sums);
    for (uint32_t h = 0; h < 2; ++h) {
        __m128 r0 = sums[3 * h], r1 = sums[3 * h + 1], r2 = sums[3 * h + 2], r3 = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        const __m128 rows[GroupRows] = {r0, r1, r2, r3};
        for (uint32_t l = 0; l < GroupRows; ++l) {
            const uint32_t row = first + GroupRows * h + l;
            BlockLanes::Lane sum = rows[l];
            if (dynamicCount) sum = AddDynamicLanes(row, v, BlockLanes::Load(v[row]), sum);
            BlockLanes::Store(w[GroupRows * h + l], sum);
        }
    }
}

VST_WIDE Vector3 BlockSparseMatrix::CouplingProductWide(uint32_t row, const Vector3* v) const
{
    using namespace BlockLanes;
    const Lane va = Load(v[row]);
    const __m256 a = Join(va, va);
    Lane w = Load(Vector3());
    uint32_t k = rowStart[row];
    const uint32_t end = rowStart[row + 1];
    for (; k + 2 <= end; k += 2) {
        // BlockLanes::Apply's columns of both blocks: (xx xy xz), (xy yy yz), (xz yz zz).
        const float* p = &values[k].xx;
        const float* q = &values[k + 1].xx;
        const __m256 c0 = Join(_mm_loadu_ps(p), _mm_loadu_ps(q));
        // The load at p + 1 brings xy, xz, yy, yz and the shuffle keeps xy, yy, yz; the one at p +
        // 2 likewise keeps xz, yz, zz. Both depend on the member order of Block6. The fourth lane
        // holds a leftover that is no part of the result.
        const __m256 c1 = _mm256_permute_ps(Join(_mm_loadu_ps(p + 1), _mm_loadu_ps(q + 1)), _MM_SHUFFLE(3, 3, 2, 0));
        const __m256 c2 = _mm256_permute_ps(Join(_mm_loadu_ps(p + 2), _mm_loadu_ps(q + 2)), _MM_SHUFFLE(3, 3, 2, 0));
        const __m256 d = _mm256_sub_ps(a, Join(Load(v[columns[k]]), Load(v[columns[k + 1]])));
        const __m256 product =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(c0, _mm256_permute_ps(d, 0x00)),
                                        _mm256_mul_ps(c1, _mm256_permute_ps(d, 0x55))),
                          _mm256_mul_ps(c2, _mm256_permute_ps(d, 0xAA)));
        // Low half before high half adds the blocks in the order of a one-by-one loop.
        w = Add(Add(w, _mm256_castps256_ps128(product)), _mm256_extractf128_ps(product, 1));
    }
    // The last block of an odd row: five couplings take two double steps and this one.
    if (k < end) w = Add(w, Apply(values[k], Sub(va, Load(v[columns[k]]))));
    if (dynamicCount) w = AddDynamicLanes(row, v, va, w);
    Vector3 sum;
    Store(sum, w);
    return sum;
}

bool BlockSparseMatrix::WideLanesAvailable()
{
    // The processor is asked once, while the environment is read on each call. The value 4 turns
    // the wide path off; no value can turn it on without AVX.
    static const bool avx = __builtin_cpu_supports("avx");
    const char* lanes = std::getenv("VST_SOLVER_LANES");
    return avx && !(lanes && std::strcmp(lanes, "4") == 0);
}
#endif

// Returns to the default state, dynamic storage included, so Build has to run again before further
// use.
void BlockSparseMatrix::Clear()
{
    *this = BlockSparseMatrix();
}

} // namespace Sartorine
