// The prefix sum that places the results of a pass run in chunks: each
// chunk's count becomes its first place. Any thread.
#pragma once

#include <cstddef>
#include <vector>

namespace Sartorine {

// Replaces each count by the sum of those before it; returns the sum of all.
inline size_t ExclusivePrefixSums(std::vector<size_t>& counts)
{
    size_t total = 0;
    for (size_t& c : counts) {
        const size_t here = c;
        c = total;
        total += here;
    }
    return total;
}

} // namespace Sartorine
