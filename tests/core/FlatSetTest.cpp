#include "core/FlatSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

struct Item {
    uint64_t Serial = 0;
};

// The set against a map by serial after every step of a fixed sequence of
// inserts, erases and clears over a few items (one of them sharing another's
// serial): answers, size, members in serial order and membership, also in
// copies taken on the way.
TEST(SerialSet, FollowsAMapBySerial)
{
    std::vector<Item> items(6);
    for (size_t i = 0; i < items.size(); ++i) items[i].Serial = 10 + 7 * ((i * 5) % items.size());
    Item twin; // the serial of items[2] on another object
    twin.Serial = items[2].Serial;

    SerialSet<Item> set;
    std::map<uint64_t, Item*> model;
    uint32_t state = 12345;
    const auto next = [&] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fffu;
    };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const uint32_t op = next() % 16;
        Item* item = op == 15 ? &twin : &items[next() % items.size()];
        if (op < 8) {
            const bool fresh = !model.count(item->Serial);
            EXPECT_EQ(set.insert(item), fresh);
            if (fresh) model[item->Serial] = item;
        } else if (op < 14) {
            const size_t had = model.erase(item->Serial);
            EXPECT_EQ(set.erase(item), had);
        } else if (op == 14 && next() % 8 == 0) {
            set.clear();
            model.clear();
        }
        ASSERT_EQ(set.size(), model.size());
        EXPECT_EQ(set.empty(), model.empty());
        std::vector<Item*> expected;
        for (const auto& [serial, member] : model) expected.push_back(member);
        EXPECT_EQ(std::vector<Item*>(set.begin(), set.end()), expected);
        for (const Item& i : items) EXPECT_EQ(set.count(&i), model.count(i.Serial));
        if (step % 97 == 0) {
            // Copies into a set holding members in place and into one
            // grown past them, and a move out of a copy.
            const SerialSet<Item> copy = set;
            EXPECT_TRUE(copy == set);
            EXPECT_EQ(std::vector<Item*>(copy.begin(), copy.end()), expected);
            SerialSet<Item> small{&items[0]}, large{&items[0], &items[1], &items[3], &items[4]};
            small = set;
            large = set;
            EXPECT_EQ(std::vector<Item*>(small.begin(), small.end()), expected);
            EXPECT_EQ(std::vector<Item*>(large.begin(), large.end()), expected);
            SerialSet<Item> moved = std::move(small);
            EXPECT_EQ(std::vector<Item*>(moved.begin(), moved.end()), expected);
            large = std::move(moved);
            EXPECT_EQ(std::vector<Item*>(large.begin(), large.end()), expected);
        }
    }
}

TEST(SerialSet, EqualByMembersInSerialOrder)
{
    Item a, b, c;
    a.Serial = 1;
    b.Serial = 2;
    c.Serial = 3;
    struct Case {
        const char* name;
        SerialSet<Item> x, y;
        bool equal;
    };
    const Case cases[] = {
        {"both empty", {}, {}, true},
        {"one member each", {&a}, {&a}, true},
        {"one member, different", {&a}, {&b}, false},
        {"filled in another order", {&c, &a, &b}, {&a, &b, &c}, true},
        {"one against two", {&a}, {&a, &b}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.x == k.y, k.equal);
        EXPECT_EQ(k.x != k.y, !k.equal);
    }
}

} // namespace
