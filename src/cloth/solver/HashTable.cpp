/*
 * Stores values under unordered pairs of ids in a vector of buckets. Insert, Find and Remove put
 * the smaller id first before hashing, so (7, 3) and (3, 7) reach the same entry. BuildEdgeTable
 * uses them to number the sides of a triangle list.
 */
#include "cloth/solver/HashTable.h"

#include "core/Failure.h"

#include <utility>

namespace Sartorine {

namespace {

void Order(uint32_t& a, uint32_t& b)
{
    if (a > b) std::swap(a, b);
}

} // namespace

void HashTable::Reset(uint32_t bucketCount)
{
    buckets.resize(bucketCount);
}

void HashTable::Insert(uint32_t a, uint32_t b, int32_t value)
{
    if (buckets.empty()) {
        ST_ASSERT(false);
        return;
    }
    Order(a, b);
    buckets[BucketOf(a, b)].push_back({a, b, value});
}

bool HashTable::Find(uint32_t a, uint32_t b, ElementInfo& out) const
{
    // BucketOf takes a remainder by the bucket count, so a table without buckets must be answered
    // first.
    if (buckets.empty()) return false;
    Order(a, b);
    for (const ElementInfo& e : buckets[BucketOf(a, b)])
        if (e.first == a && e.second == b) {
            out = e;
            return true;
        }
    return false;
}

bool HashTable::Remove(uint32_t a, uint32_t b)
{
    if (buckets.empty()) {
        ST_ASSERT(false);
        return false;
    }
    Order(a, b);
    std::vector<ElementInfo>& bucket = buckets[BucketOf(a, b)];
    for (size_t i = 0; i < bucket.size(); ++i)
        if (bucket[i].first == a && bucket[i].second == b) {
            bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

void HashTable::BuildEdgeTable(uint32_t triangleCount, const uint32_t* triangles)
{
    Reset(3 * triangleCount);
    if (triangleCount == 0) return;
    int32_t next = 0;
    ElementInfo found;
    for (uint32_t t = 0; t < triangleCount; ++t) {
        const uint32_t* c = triangles + 3 * size_t(t);
        const uint32_t sides[3][2] = {{c[0], c[1]}, {c[1], c[2]}, {c[0], c[2]}};
        // A side shared with an earlier triangle is found and uses up no number: (0, 1, 2) and (2,
        // 1, 3) give 0-1, 1-2, 0-2, 1-3 and 2-3 the values 0 to 4.
        for (const auto& side : sides)
            if (!Find(side[0], side[1], found)) Insert(side[0], side[1], next++);
    }
}

uint32_t HashTable::Count() const
{
    size_t n = 0;
    for (const std::vector<ElementInfo>& bucket : buckets) n += bucket.size();
    return static_cast<uint32_t>(n);
}

} // namespace Sartorine
