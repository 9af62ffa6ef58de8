// HashTable: a chained hash from an unordered pair of 32-bit ids (vertices,
// triangles, particles) to a 32-bit value. The caller fixes the bucket count;
// the table never grows by itself. Owned by value by whoever numbers or looks
// up pairs; not thread-safe for writes, many readers may Find at once.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Sartorine {

// One stored pair; first <= second.
struct ElementInfo {
    uint32_t first = 0;
    uint32_t second = 0;
    int32_t value = 0;
};
static_assert(std::is_trivially_copyable_v<ElementInfo>);

class HashTable {
public:
    // Bucket of a normalised pair: djb2 over the two ids, in 32-bit wrap-around.
    static uint32_t Hash(uint32_t first, uint32_t second)
    {
        return (first + 177573u) * 33u + second;
    }

    // Resizes the bucket vector: new buckets are empty, buckets beyond the
    // count go with their entries, the others keep theirs.
    void Reset(uint32_t bucketCount);
    // Appends the pair without looking for an earlier one; duplicates stay
    // and Find answers the oldest. Needs at least one bucket.
    void Insert(uint32_t a, uint32_t b, int32_t value);
    // The oldest entry of the pair; false when absent or without buckets.
    bool Find(uint32_t a, uint32_t b, ElementInfo& out) const;
    // Erases the oldest entry of the pair, keeping the order of the rest.
    bool Remove(uint32_t a, uint32_t b);
    // 3 n buckets; the undirected edges of the triangles (sides 0-1, 1-2,
    // 0-2 in triangle order) get 0, 1, 2, ... in order of first appearance.
    void BuildEdgeTable(uint32_t triangleCount, const uint32_t* triangles);
    // Entries in all buckets.
    uint32_t Count() const;

    // Walked bucket by bucket, entry by entry, to enumerate the pairs.
    std::vector<std::vector<ElementInfo>> buckets;

private:
    uint32_t BucketOf(uint32_t first, uint32_t second) const
    {
        return Hash(first, second) % static_cast<uint32_t>(buckets.size());
    }
};

} // namespace Sartorine
