// What a Voxel grid lists, for the tests of the grid and of the records
// filed into it.
#pragma once

#include "core/Voxel.h"

#include <cstdint>
#include <set>

namespace Sartorine {

// Every cell that lists the item, once per listing.
inline std::multiset<uint32_t> CellsListing(const Voxel& grid, uint32_t item)
{
    std::multiset<uint32_t> cells;
    for (uint32_t c = 0; c < grid.CellCount(); ++c)
        for (uint32_t k = 0; k < grid.Count(c); ++k)
            if (grid.Items(c)[k] == item) cells.insert(c);
    return cells;
}

inline uint32_t TotalEntries(const Voxel& grid)
{
    uint32_t total = 0;
    for (uint32_t c = 0; c < grid.CellCount(); ++c) total += grid.Count(c);
    return total;
}

} // namespace Sartorine
