// The vertex-pair hash table: key order, duplicates, removal, edge numbering.
#include "cloth/solver/HashTable.h"

#include <gtest/gtest.h>

using namespace Sartorine;

TEST(HashTable, PairsAreUnorderedAndTheOldestDuplicateIsFound)
{
    HashTable table;
    ElementInfo found;
    EXPECT_FALSE(table.Find(3, 7, found)); // no buckets yet
    EXPECT_EQ(table.Count(), 0u);

    table.Reset(5);
    table.Insert(3, 7, 1);
    table.Insert(7, 3, 2);
    table.Insert(4, 9, 3);
    ASSERT_TRUE(table.Find(7, 3, found));
    EXPECT_EQ(found.first, 3u);
    EXPECT_EQ(found.second, 7u);
    EXPECT_EQ(found.value, 1);
    EXPECT_EQ(table.Count(), 3u);

    EXPECT_TRUE(table.Remove(3, 7));
    ASSERT_TRUE(table.Find(3, 7, found));
    EXPECT_EQ(found.value, 2);
    EXPECT_TRUE(table.Remove(7, 3));
    EXPECT_FALSE(table.Find(3, 7, found));
    EXPECT_FALSE(table.Remove(3, 7));
    EXPECT_TRUE(table.Find(9, 4, found));

    // Growing keeps the entries of the buckets below the new count; a key
    // whose bucket changes is then looked for in its new bucket.
    table.Reset(1);
    EXPECT_EQ(table.Count(), table.buckets[0].size());
}

TEST(HashTable, BucketRuleWrapsIn32Bits)
{
    EXPECT_EQ(HashTable::Hash(4294967295u, 4294967295u), 5859875u);
    EXPECT_EQ(HashTable::Hash(0, 0), 5859909u);
    EXPECT_EQ(HashTable::Hash(2, 5), 2u * 33u + 5u + 5859909u);
    HashTable table;
    table.Reset(7);
    table.Insert(4294967295u, 4294967295u, 9);
    EXPECT_EQ(table.buckets[5859875u % 7].size(), 1u);
}

TEST(HashTable, EdgeTableNumbersEdgesInOrderOfFirstAppearance)
{
    const uint32_t triangles[6] = {0, 1, 2, 2, 1, 3};
    HashTable table;
    table.BuildEdgeTable(2, triangles);
    EXPECT_EQ(table.buckets.size(), 6u);
    EXPECT_EQ(table.Count(), 5u);
    const struct {
        uint32_t a, b;
        int32_t edge;
    } cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 0, 2}, {3, 1, 3}, {2, 3, 4}};
    for (const auto& c : cases) {
        ElementInfo found;
        ASSERT_TRUE(table.Find(c.a, c.b, found)) << c.a << "-" << c.b;
        EXPECT_EQ(found.value, c.edge) << c.a << "-" << c.b;
    }
    // Walking the buckets enumerates every pair once.
    int seen = 0;
    for (const auto& bucket : table.buckets)
        for (const ElementInfo& e : bucket) {
            EXPECT_LE(e.first, e.second);
            ++seen;
        }
    EXPECT_EQ(seen, 5);
}
