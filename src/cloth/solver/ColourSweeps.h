// ColourSweeps: the order in which the solve's symmetric Gauss-Seidel
// preconditioner visits the cloth rows. The rows are coloured so that no two
// rows of a colour share a static coupling; the colours follow each other,
// each colour's rows in row order, so a sweep takes a colour's rows all at
// once (eight to a group of lanes, any thread any group) and each row reads
// only rows of other colours. A row's couplings to earlier colours (the
// lower ones, for the forward sweep) and to later ones (the upper ones, for
// the backward sweep) lie in slots of eight rows, lane by lane, as the
// product's slots do; the order and the slots depend on the structure only,
// never on the thread count. Built with the matrix structure, filled from
// its blocks each solve. Owned by the solver.
#pragma once

#include "cloth/solver/BlockSparseMatrix.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class ColourSweeps {
public:
    static constexpr uint32_t Lanes = 8;       // rows a group
    static constexpr uint32_t BlockGroups = 2; // groups a partial sum of the dot products
    static constexpr uint32_t NoRow = 0xffffffffu;
    // In a slot's head: its lanes' columns follow each other from the head's.
    static constexpr uint32_t RunHead = 0x80000000u;

    // K of eight couplings, entry by entry (xx xy xz yy yz zz), a lane each.
    struct alignas(32) Slot {
        float k[6][Lanes];
    };
    struct alignas(32) Columns {
        uint32_t column[Lanes]; // places in the order
    };
    // Eight symmetric blocks the same way.
    struct alignas(32) Pack {
        float k[6][Lanes];
    };
    // A step's dynamic coupling of a row: the row's and the column's places
    // and the spring; one within the row's colour waits for the serial pass.
    struct Coupling {
        uint32_t row = 0, column = 0, spring = 0;
        bool sameColour = false;
    };

    // Colours rows 0 .. A.rowCount - 1 by their static couplings (columns
    // past the rows are held, and left out) and lays out the slots.
    void Build(const BlockSparseMatrix& A);
    void Clear();
    // Each row's whole diagonal block of rows [first, last), its statics
    // (D plus its static couplings' blocks) plus its dynamic couplings'
    // blocks, into its lane of whole (a Pack per group).
    void FillDiagonals(const BlockSparseMatrix& A, const Block6* statics, uint32_t first,
                       uint32_t last, Pack* whole) const;
    // The blocks of the groups fillOrder[first .. last) into their slots,
    // slot by slot, four lanes at a time from their rows: whole stores, and
    // the matrix read about in row order.
    void FillSlots(const BlockSparseMatrix& A, uint32_t first, uint32_t last);

    uint32_t RowCount() const { return rowCount; }
    uint32_t Places() const { return Lanes * groupCount; }
    uint32_t BlockCount() const { return uint32_t(blockGroups.size()) - 1; }
    // Slots of group g: its lower couplings from LowerBegin to UpperBegin,
    // its upper ones from there to UpperEnd.
    uint32_t LowerBegin(uint32_t g) const { return slotStart[2 * g]; }
    uint32_t UpperBegin(uint32_t g) const { return slotStart[2 * g + 1]; }
    uint32_t UpperEnd(uint32_t g) const { return slotStart[2 * g + 2]; }
    uint32_t ColourOfPlace(uint32_t place) const
    {
        uint32_t c = 0;
        while (Lanes * colourGroups[c + 1] <= place) ++c;
        return c;
    }

    uint32_t rowCount = 0;
    uint32_t groupCount = 0;
    uint32_t colourCount = 0;
    std::vector<uint32_t> colourOf;     // per row
    std::vector<uint32_t> position;     // per row: its place
    std::vector<uint32_t> rowAt;        // per place: its row, or NoRow
    std::vector<uint32_t> colourGroups; // colourCount + 1: a colour's first group
    std::vector<uint32_t> colourBlocks; // colourCount + 1: a colour's first block
    std::vector<uint32_t> blockGroups;  // blocks + 1: a block's first group; none spans two colours
    std::vector<uint32_t> slotStart;    // 2 groupCount + 1
    std::vector<Slot> slots;
    std::vector<Columns> slotColumns;
    std::vector<uint32_t> slotHeads; // lane 0's column, with RunHead
    // Per slot and lane: the block's position in A.values, or NoRow.
    std::vector<uint32_t> slotSources;
    // The groups by their first row.
    std::vector<uint32_t> fillOrder;
    // Per block and colour: the first and the last block of that colour
    // whose places the block's slots read (each lane, a zero block's too),
    // or NoRow twice.
    std::vector<uint32_t> blockReach;
    const uint32_t* Reach(uint32_t block, uint32_t colour) const
    {
        return &blockReach[2 * (size_t(block) * colourCount + colour)];
    }
    uint32_t BlockOfPlace(uint32_t place) const
    {
        const uint32_t c = ColourOfPlace(place), g = place / Lanes;
        return colourBlocks[c] + (g - colourGroups[c]) / BlockGroups;
    }
};

} // namespace Sartorine
