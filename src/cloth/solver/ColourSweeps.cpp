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
    // Per slot and lane: the block's position in A.values, or NoRow.
    std::vector<uint32_t> slotSources(size_t(slotCount) * Lanes, NoRow);
    slotOfPosition.assign(A.rowStart[n], NoRow);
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
                slotOfPosition[k] = uint32_t(s * sizeof(Slot) / sizeof(float)) + l;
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

void ColourSweeps::Fill(const BlockSparseMatrix& A, const Block6* statics, uint32_t first,
                        uint32_t last, Pack* whole)
{
    using namespace BlockLanes;
    float* out = slots.empty() ? nullptr : slots[0].k[0];
    for (uint32_t r = first; r < last; ++r) {
        Block w = Load(statics[r]);
        for (uint32_t k = A.rowStart[r], end = A.rowStart[r + 1]; k < end; ++k) {
            const Block6& b = A.values[k];
            const uint32_t at = slotOfPosition[k];
            if (at == NoRow) continue;
            float* o = out + at;
            o[0] = b.xx, o[Lanes] = b.xy, o[2 * Lanes] = b.xz;
            o[3 * Lanes] = b.yy, o[4 * Lanes] = b.yz, o[5 * Lanes] = b.zz;
        }
        if (A.dynamicCount)
            for (uint32_t k = A.dynamicRowStart[r], end = A.dynamicRowStart[r + 1]; k < end; ++k)
                w = Add(w, Load(A.dynamicValues[A.dynamicEntries[k]]));
        Block6 sum;
        Store(sum, w);
        float(*k)[Lanes] = whole[position[r] / Lanes].k;
        const uint32_t lane = position[r] % Lanes;
        k[0][lane] = sum.xx, k[1][lane] = sum.xy, k[2][lane] = sum.xz;
        k[3][lane] = sum.yy, k[4][lane] = sum.yz, k[5][lane] = sum.zz;
    }
}

} // namespace Sartorine
