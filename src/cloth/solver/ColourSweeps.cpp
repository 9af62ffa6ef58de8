#include "cloth/solver/ColourSweeps.h"

#include <algorithm>
#include <queue>

namespace Sartorine {

void ColourSweeps::Build(const BlockSparseMatrix& A)
{
    const uint32_t n = A.rowCount;
    rowCount = n;
    // Each row in turn, the one whose coloured neighbours show the most
    // colours (then the one with the most neighbours, then the first) takes
    // the first colour none of them has (DSatur): a triangle mesh's rows get
    // three or four colours, a sweep's phases as few, and a sweep reads
    // about as well across them as in row order.
    colourOf.assign(n, NoRow);
    colourCount = 0;
    std::vector<uint32_t> degree(n, 0), saturation(n, 0);
    for (uint32_t r = 0; r < n; ++r)
        for (uint32_t k = A.rowStart[r]; k < A.rowStart[r + 1]; ++k) degree[r] += A.columns[k] < n;
    // Per row, the colours its coloured neighbours have, a bit each (past
    // 64 colours the bits wrap, which only weighs the choice, never the
    // colouring's soundness).
    std::vector<uint64_t> seen(n, 0);
    struct Candidate {
        uint32_t saturation, degree, row;
        bool operator<(const Candidate& o) const
        {
            if (saturation != o.saturation) return saturation < o.saturation;
            if (degree != o.degree) return degree < o.degree;
            return row > o.row;
        }
    };
    std::priority_queue<Candidate> queue;
    for (uint32_t r = 0; r < n; ++r) queue.push({0, degree[r], r});
    std::vector<uint32_t> neighbourColours;
    while (!queue.empty()) {
        const Candidate top = queue.top();
        queue.pop();
        const uint32_t r = top.row;
        if (colourOf[r] != NoRow || top.saturation != saturation[r]) continue; // stale
        neighbourColours.clear();
        for (uint32_t k = A.rowStart[r]; k < A.rowStart[r + 1]; ++k) {
            const uint32_t c = A.columns[k];
            if (c < n && colourOf[c] != NoRow) neighbourColours.push_back(colourOf[c]);
        }
        std::sort(neighbourColours.begin(), neighbourColours.end());
        uint32_t colour = 0;
        for (uint32_t used : neighbourColours)
            if (used == colour) ++colour;
        colourOf[r] = colour;
        colourCount = std::max(colourCount, colour + 1);
        const uint64_t bit = uint64_t(1) << (colour % 64);
        for (uint32_t k = A.rowStart[r]; k < A.rowStart[r + 1]; ++k) {
            const uint32_t c = A.columns[k];
            if (c >= n || colourOf[c] != NoRow || (seen[c] & bit)) continue;
            seen[c] |= bit;
            queue.push({++saturation[c], degree[c], c});
        }
    }
    std::vector<uint32_t> counts(colourCount, 0);
    for (uint32_t r = 0; r < n; ++r) ++counts[colourOf[r]];
    colourGroups.assign(colourCount + 1, 0);
    for (uint32_t c = 0; c < colourCount; ++c)
        colourGroups[c + 1] = colourGroups[c] + (counts[c] + Lanes - 1) / Lanes;
    groupCount = colourGroups[colourCount];
    const uint32_t places = Places();
    position.assign(n, 0);
    rowAt.assign(places, NoRow);
    std::vector<uint32_t> next(colourCount);
    for (uint32_t c = 0; c < colourCount; ++c) next[c] = Lanes * colourGroups[c];
    for (uint32_t r = 0; r < n; ++r) {
        const uint32_t at = next[colourOf[r]]++;
        position[r] = at;
        rowAt[at] = r;
    }
    // The partial sums' blocks, within each colour.
    blockGroups.assign(1, 0);
    colourBlocks.assign(colourCount + 1, 0);
    for (uint32_t c = 0; c < colourCount; ++c) {
        for (uint32_t g = colourGroups[c]; g < colourGroups[c + 1]; g += BlockGroups)
            blockGroups.push_back(std::min(g + BlockGroups, colourGroups[c + 1]));
        colourBlocks[c + 1] = uint32_t(blockGroups.size()) - 1;
    }

    // Each group's lower slots, then its upper ones; slot j holds each
    // lane's j-th coupling of that kind, in the row's order.
    auto isLower = [&](uint32_t r, uint32_t c) { return colourOf[c] < colourOf[r]; };
    slotStart.assign(2 * size_t(groupCount) + 1, 0);
    for (uint32_t g = 0; g < groupCount; ++g) {
        uint32_t lower = 0, upper = 0;
        for (uint32_t l = 0; l < Lanes; ++l) {
            const uint32_t r = rowAt[Lanes * g + l];
            if (r == NoRow) continue;
            uint32_t lo = 0, up = 0;
            for (uint32_t k = A.rowStart[r]; k < A.rowStart[r + 1]; ++k) {
                const uint32_t c = A.columns[k];
                if (c >= n) continue;
                ++(isLower(r, c) ? lo : up);
            }
            lower = std::max(lower, lo), upper = std::max(upper, up);
        }
        slotStart[2 * g + 1] = slotStart[2 * g] + lower;
        slotStart[2 * g + 2] = slotStart[2 * g + 1] + upper;
    }
    const uint32_t slotCount = slotStart.back();
    slots.assign(slotCount, Slot());
    slotColumns.assign(slotCount, Columns());
    slotHeads.assign(slotCount, 0);
    slotSources.assign(size_t(slotCount) * Lanes, NoRow);
    for (uint32_t g = 0; g < groupCount; ++g) {
        for (uint32_t l = 0; l < Lanes; ++l) {
            const uint32_t r = rowAt[Lanes * g + l];
            if (r == NoRow) continue;
            uint32_t lo = slotStart[2 * g], up = slotStart[2 * g + 1];
            for (uint32_t k = A.rowStart[r]; k < A.rowStart[r + 1]; ++k) {
                const uint32_t c = A.columns[k];
                if (c >= n) continue;
                const uint32_t s = isLower(r, c) ? lo++ : up++;
                slotSources[size_t(s) * Lanes + l] = k;
                slotColumns[s].column[l] = position[c];
            }
        }
        // A lane without a coupling in a slot has a zero block; its column
        // continues the slot's run where it can, so the slot still loads
        // its columns as one run. It stays in the colour of the column it
        // continues, which the sweep has already visited: the value it
        // reads is this solve's, never an old one (0 times an old NaN
        // would still be NaN).
        for (uint32_t s = slotStart[2 * g]; s < slotStart[2 * g + 2]; ++s) {
            uint32_t* column = slotColumns[s].column;
            uint32_t known = 0;
            while (slotSources[size_t(s) * Lanes + known] == NoRow) ++known;
            const uint32_t colour = ColourOfPlace(column[known]);
            const int64_t from = Lanes * int64_t(colourGroups[colour]);
            const int64_t to = Lanes * int64_t(colourGroups[colour + 1]);
            for (uint32_t l = 0; l < Lanes; ++l) {
                if (slotSources[size_t(s) * Lanes + l] != NoRow) continue;
                const int64_t guess = int64_t(column[known]) + int64_t(l) - int64_t(known);
                column[l] = guess >= from && guess < to ? uint32_t(guess) : column[known];
            }
            bool run = column[0] + Lanes <= places;
            for (uint32_t l = 1; l < Lanes && run; ++l) run = column[l] == column[0] + l;
            slotHeads[s] = column[0] | (run ? RunHead : 0u);
        }
    }
    // A group's rows follow each other at about the colours' count apart:
    // in the order of their first rows, the groups of all colours read the
    // matrix about as its rows lie.
    fillOrder.resize(groupCount);
    for (uint32_t g = 0; g < groupCount; ++g) fillOrder[g] = g;
    std::stable_sort(fillOrder.begin(), fillOrder.end(), [&](uint32_t a, uint32_t b) {
        return rowAt[Lanes * a] < rowAt[Lanes * b];
    });
    blockReach.assign(2 * size_t(BlockCount()) * colourCount, NoRow);
    for (uint32_t b = 0; b < BlockCount(); ++b)
        for (uint32_t g = blockGroups[b]; g < blockGroups[b + 1]; ++g)
            for (uint32_t s = LowerBegin(g); s < UpperEnd(g); ++s)
                for (uint32_t l = 0; l < Lanes; ++l) {
                    const uint32_t place = slotColumns[s].column[l];
                    uint32_t* reach =
                        &blockReach[2 * (size_t(b) * colourCount + ColourOfPlace(place))];
                    const uint32_t read = BlockOfPlace(place);
                    reach[0] = reach[0] == NoRow ? read : std::min(reach[0], read);
                    reach[1] = reach[1] == NoRow ? read : std::max(reach[1], read);
                }
}

void ColourSweeps::Clear() { *this = ColourSweeps(); }

void ColourSweeps::FillDiagonals(const BlockSparseMatrix& A, const Block6* statics,
                                 uint32_t first, uint32_t last, Pack* whole) const
{
    for (uint32_t r = first; r < last; ++r) {
        const Block6 sum = A.AddDynamicDiagonal(r, statics[r]);
        float(*k)[Lanes] = whole[position[r] / Lanes].k;
        const uint32_t lane = position[r] % Lanes;
        k[0][lane] = sum.xx, k[1][lane] = sum.xy, k[2][lane] = sum.xz;
        k[3][lane] = sum.yy, k[4][lane] = sum.yz, k[5][lane] = sum.zz;
    }
}

namespace {

// A slot's blocks, lane by lane; a lane without a coupling has a zero block.
struct SlotBlocks {
    const Block6* b[ColourSweeps::Lanes];
    __attribute__((always_inline)) SlotBlocks(const Block6* values, const uint32_t* from)
    {
        static const Block6 none;
#pragma GCC unroll 8
        for (uint32_t l = 0; l < ColourSweeps::Lanes; ++l)
            b[l] = from[l] == ColourSweeps::NoRow ? &none : values + from[l];
    }
};

#if VST_WIDE_LANES
// Entry i of the eight blocks into k[i], a lane each: the four-lane
// transposes on both halves of each register at once.
VST_WIDE_INLINE void StoreSlotWide(const SlotBlocks& s, float (*k)[ColourSweeps::Lanes])
{
    using BlockLanes::Join;
    auto head = [&](uint32_t l) { return _mm_loadu_ps(&s.b[l]->xx); }; // xx xy xz yy
    auto tail = [&](uint32_t l) {                                       // yz zz
        return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&s.b[l]->yz)));
    };
    const __m256 y0 = Join(head(0), head(4)), y1 = Join(head(1), head(5));
    const __m256 y2 = Join(head(2), head(6)), y3 = Join(head(3), head(7));
    const __m256 t0 = _mm256_unpacklo_ps(y0, y1), t1 = _mm256_unpackhi_ps(y0, y1);
    const __m256 t2 = _mm256_unpacklo_ps(y2, y3), t3 = _mm256_unpackhi_ps(y2, y3);
    _mm256_store_ps(k[0], _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0)));
    _mm256_store_ps(k[1], _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2)));
    _mm256_store_ps(k[2], _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0)));
    _mm256_store_ps(k[3], _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2)));
    const __m256 u0 = _mm256_unpacklo_ps(Join(tail(0), tail(4)), Join(tail(1), tail(5)));
    const __m256 u2 = _mm256_unpacklo_ps(Join(tail(2), tail(6)), Join(tail(3), tail(7)));
    _mm256_store_ps(k[4], _mm256_shuffle_ps(u0, u2, _MM_SHUFFLE(1, 0, 1, 0)));
    _mm256_store_ps(k[5], _mm256_shuffle_ps(u0, u2, _MM_SHUFFLE(3, 2, 3, 2)));
}

VST_WIDE void FillSlotsWide(const ColourSweeps& o, const BlockSparseMatrix& A, uint32_t first,
                            uint32_t last, ColourSweeps::Slot* slots)
{
    const Block6* values = A.values.data();
    const uint32_t* sources = o.slotSources.data();
    for (uint32_t i = first; i < last; ++i) {
        const uint32_t g = o.fillOrder[i];
        for (uint32_t s = o.LowerBegin(g), end = o.UpperEnd(g); s < end; ++s)
            StoreSlotWide(SlotBlocks(values, sources + size_t(s) * ColourSweeps::Lanes), slots[s].k);
    }
}
#endif

} // namespace

void ColourSweeps::FillSlots(const BlockSparseMatrix& A, uint32_t first, uint32_t last)
{
#if VST_WIDE_LANES
    if (BlockSparseMatrix::WideLanesAvailable()) return FillSlotsWide(*this, A, first, last, slots.data());
#endif
    constexpr uint32_t half = BlockSparseMatrix::GroupRows;
    static_assert(Lanes == 2 * half);
    const Block6* values = A.values.data();
    for (uint32_t i = first; i < last; ++i) {
        const uint32_t g = fillOrder[i];
        for (uint32_t s = LowerBegin(g), end = UpperEnd(g); s < end; ++s) {
            const SlotBlocks blocks(values, &slotSources[size_t(s) * Lanes]);
            BlockSparseMatrix::PackGroup(blocks.b, slots[s].k[0], Lanes);
            BlockSparseMatrix::PackGroup(blocks.b + half, slots[s].k[0] + half, Lanes);
        }
    }
}

} // namespace Sartorine
