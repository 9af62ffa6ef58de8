// The garment container's sharing rules: which operations count references,
// which share or copy, what Clear deletes and purges, and the selection test
// for garment items.
#include "document/Library.h"
#include "editor/ClothItems.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "sewing/Pin.h"
#include "sewing/Piping.h"
#include "sewing/Tack.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

// Checks who shares, counts and deletes the items of a ClothItems container, using reference
// counts and look-ups by id. The fixture puts the same two patterns and two pairs into the library
// and the container, and the tests compare Counts before and after each operation. IsAlive asks by
// id, so a test can learn that an object is gone without touching its memory. Pipings, bastings
// and polylines carry no count in these tests; the container's lists are compared by pointer, and
// the fixture deletes what is left in them.
bool IsAlive(int id) { return FindElementById(static_cast<unsigned>(id)) != nullptr; }

// Two patterns and two pairs held by the store's lists (one reference each),
// one of each also in the container; a piping, a basting, a polyline and a
// sub-layer in the container.
class Garment : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            patterns[i] = new Pattern;
            pairs[i] = new SeamLinePair;
            gLibrary.patterns.push_back(patterns[i]);
            gLibrary.seamLinePairs.push_back(pairs[i]);
            items.patterns.push_back(patterns[i]);
            items.seamLinePairs.push_back(pairs[i]);
            // Pushing onto these lists counts nothing, so the library's single reference is set by
            // hand. The container's own hold is left uncounted at the start.
            patterns[i]->referenceCount = 1;
            pairs[i]->referenceCount = 1;
        }
        items.pipings.push_back(new Piping);
        items.bastings.push_back(new Tack);
        items.basePolylines.push_back(new ParametricBasePolyline(std::vector<ParametricPoint>{}));
        items.subLayers.emplace_back();
        // Differs on purpose from the real size of 2 and from the default 0, so the copy and swap
        // tests can see whether this field travels.
        items.patterns.currentSize = 3;
    }
    void TearDown() override
    {
        // After the Clear test these lists are empty, so nothing is deleted twice.
        for (Piping* p : items.pipings) delete p;
        for (Basting* b : items.bastings) delete b;
        for (ParametricBasePolyline* p : items.basePolylines) delete p;
        // The id is read through the pointer, so a test that lets a pattern die must null its
        // entry first. Setting the count to zero lets DeleteUnreferenced take the survivors,
        // whatever count a test left behind.
        for (Pattern* p : patterns)
            if (p && IsAlive(ids(p))) p->referenceCount = 0;
        for (SeamLinePair* p : pairs)
            if (p && IsAlive(ids(p))) p->referenceCount = 0;
        gLibrary.patterns.DeleteUnreferenced();
        gLibrary.seamLinePairs.DeleteUnreferenced();
    }
    static int ids(Element* e) { return e->id; }

    // Order: pattern 0, pattern 1, pair 0, pair 1. All four must still be alive.
    std::vector<unsigned> Counts() const
    {
        return {patterns[0]->referenceCount, patterns[1]->referenceCount, pairs[0]->referenceCount,
                pairs[1]->referenceCount};
    }

    Pattern* patterns[2] = {};
    SeamLinePair* pairs[2] = {};
    ClothItems items;
};

} // namespace

TEST_F(Garment, CopiesShareAndCountByOperation)
{
    const std::vector<unsigned> start = Counts();
    {
        ClothItems copy(items);
        ClothItems assigned;
        assigned = items;
        EXPECT_EQ(copy.pipings, items.pipings);
        EXPECT_EQ(assigned.basePolylines, items.basePolylines);
    }
    // Checked after the scope closes, so the destructors of both copies are covered as well as the
    // copying.
    EXPECT_EQ(Counts(), start) << "copies count nothing";

    ClothItems shallow;
    shallow.ShallowCopy(items);
    EXPECT_EQ(Counts(), start);
    EXPECT_EQ(shallow.patterns.elements, items.patterns.elements);
    EXPECT_EQ(shallow.bastings, items.bastings);
    EXPECT_EQ(shallow.subLayers.size(), 1u);
    EXPECT_EQ(shallow.patterns.currentSize, 0) << "the list's other fields stay";

    ClothItems shared;
    // Assign adds one reference to each pattern and pair, 1 to 2, where the copies above left the
    // counts alone.
    shared.Assign(items);
    EXPECT_EQ(Counts(), (std::vector<unsigned>{2, 2, 2, 2}));
    EXPECT_EQ(shared.seamLinePairs.elements, items.seamLinePairs.elements);
    EXPECT_EQ(shared.pipings, items.pipings);

    // Onto itself the lists stay and the counts still rise.
    shared.Assign(shared);
    // Still 2 and 1: assigning a container to itself neither empties nor doubles its lists, yet
    // each count goes from 2 to 3.
    EXPECT_EQ(shared.patterns.size(), 2u);
    EXPECT_EQ(shared.pipings.size(), 1u);
    EXPECT_EQ(Counts(), (std::vector<unsigned>{3, 3, 3, 3}));

    // Reset(true) gives back one reference for each item, 3 to 2. Reset(false) below empties a
    // container that never counted, so it must take none back.
    shared.Reset(true);
    EXPECT_EQ(Counts(), (std::vector<unsigned>{2, 2, 2, 2}));
    EXPECT_TRUE(shared.patterns.empty() && shared.pipings.empty() && shared.subLayers.empty());
    shallow.Reset(false);
    EXPECT_EQ(Counts(), (std::vector<unsigned>{2, 2, 2, 2}));
}

TEST_F(Garment, AppendCountsAndAppendSinceTakesOnlyTheNewItems)
{
    ClothItems more;
    more.AppendItems(items);
    EXPECT_EQ(Counts(), (std::vector<unsigned>{2, 2, 2, 2}));
    EXPECT_EQ(more.patterns.size(), 2u);
    EXPECT_EQ(more.basePolylines, items.basePolylines);
    EXPECT_EQ(more.subLayers.size(), 1u);

    ClothItems since;
    // With the same container as before and after, nothing is new.
    since.AppendItemsAddedSince(items, items);
    EXPECT_TRUE(since.patterns.empty() && since.seamLinePairs.empty() && since.pipings.empty() &&
                since.bastings.empty() && since.subLayers.empty() && since.basePolylines.empty());

    ClothItems before(items);
    items.pipings.push_back(new Piping);
    items.subLayers.emplace_back();
    // Pattern 0 is already in the earlier state, but this second entry must still be taken as new.
    // A test for mere membership would miss it.
    items.patterns.push_back(patterns[0]);
    since.AppendItemsAddedSince(before, items);
    EXPECT_EQ(since.pipings, std::vector<Piping*>{items.pipings.back()});
    EXPECT_EQ(since.subLayers.size(), 1u);
    EXPECT_EQ(since.patterns.elements, std::vector<Pattern*>{patterns[0]});
    EXPECT_TRUE(since.bastings.empty());
    // The 2 comes from AppendItems above; a container filled by AppendItemsAddedSince must not be
    // reset with counting.
    EXPECT_EQ(Counts(), (std::vector<unsigned>{2, 2, 2, 2})) << "appending since counts nothing";
    items.patterns.elements.pop_back();
    more.Reset(true);
}

TEST_F(Garment, ClearDeletesTheOwnedItemsAndPurgesWhatNobodyHolds)
{
    // The store lets go of pattern 0 and pair 0: the container holds the
    // last reference. Pattern 1 and pair 1 keep the store's.
    patterns[1]->referenceCount = 2;
    // Clear takes one reference from each: pattern 0 and pair 0 fall from 1 to 0 and are deleted,
    // pattern 1 and pair 1 fall from 2 to 1 and live on.
    pairs[1]->referenceCount = 2;
    // The ids are noted now because the objects cannot be asked for them after Clear.
    const int gone[2] = {patterns[0]->id, pairs[0]->id};
    const int kept[2] = {patterns[1]->id, pairs[1]->id};
    const int piping = items.pipings[0]->id;
    const int polyline = items.basePolylines[0]->id;
    items.Clear();
    EXPECT_TRUE(items.patterns.empty() && items.seamLinePairs.empty() && items.pipings.empty() &&
                items.bastings.empty() && items.basePolylines.empty());
    // Clear leaves the sub-layers in place, unlike the other lists.
    EXPECT_EQ(items.subLayers.size(), 1u);
    for (int id : gone) EXPECT_FALSE(IsAlive(id));
    for (int id : kept) EXPECT_TRUE(IsAlive(id));
    EXPECT_FALSE(IsAlive(piping));
    EXPECT_FALSE(IsAlive(polyline));
    // Nulled so that TearDown does not read the id of a deleted object.
    patterns[0] = nullptr;
    pairs[0] = nullptr;
}

TEST_F(Garment, SwapTwiceRestoresBothAndLeavesTheListFields)
{
    ClothItems other;
    other.patterns.push_back(patterns[1]);
    // The vertex map and the picked pair are exchanged along with the elements, while currentSize
    // stays with its container: 3 in items, 5 in other.
    other.patterns.vertexMap[{0, 1}] = 7;
    other.pipings.push_back(nullptr);
    other.seamLinePairs.pickedPair = pairs[1];
    other.patterns.currentSize = 5;
    // Copies count nothing, so they can serve as the reference state without disturbing the final
    // check of the counts.
    const ClothItems itemsBefore(items), otherBefore(other);

    SwapClothItems(items, other);
    EXPECT_EQ(items.patterns.elements, otherBefore.patterns.elements);
    EXPECT_EQ(items.patterns.vertexMap, otherBefore.patterns.vertexMap);
    EXPECT_EQ(other.basePolylines, itemsBefore.basePolylines);
    EXPECT_EQ(items.seamLinePairs.pickedPair, pairs[1]);
    EXPECT_EQ(items.patterns.currentSize, 3);
    EXPECT_EQ(other.patterns.currentSize, 5);

    SwapClothItems(items, other);
    // Swapping a container with itself must change nothing, so the comparison below covers this as
    // well as the second swap.
    SwapClothItems(items, items);
    for (auto [now, was] : {std::pair{&items, &itemsBefore}, std::pair{&other, &otherBefore}}) {
        EXPECT_EQ(now->patterns.elements, was->patterns.elements);
        EXPECT_EQ(now->patterns.vertexMap, was->patterns.vertexMap);
        EXPECT_EQ(now->seamLinePairs.elements, was->seamLinePairs.elements);
        EXPECT_EQ(now->seamLinePairs.pickedPair, was->seamLinePairs.pickedPair);
        EXPECT_EQ(now->pipings, was->pipings);
        EXPECT_EQ(now->bastings, was->bastings);
        EXPECT_EQ(now->subLayers.size(), was->subLayers.size());
        EXPECT_EQ(now->basePolylines, was->basePolylines);
    }
    EXPECT_EQ(Counts(), (std::vector<unsigned>{1, 1, 1, 1}));
}

TEST(ClothItemsSelection, ContainsGarmentItemByKindAndLife)
{
    Pattern pattern;
    SeamLinePair pair;
    Piping piping;
    Tack basting;
    Pin pin;
    Fabric fabric;
    auto* deleted = new Pattern;
    // The snapshot is taken while the pattern lives and used after its deletion, so the selection
    // holds an entry whose element is gone. Such an entry must not count as a garment item.
    const SelectionSnapshot gone(deleted);
    delete deleted;
    struct Case {
        const char* name;
        std::vector<SelectionSnapshot> selection;
        bool expected;
    };
    // The cases with a pin or the deleted pattern first show that the search goes on past entries
    // that do not count.
    const Case cases[] = {
        {"empty", {}, false},
        {"pins and fabrics", {SelectionSnapshot(&pin), SelectionSnapshot(&fabric)}, false},
        {"deleted pattern", {gone}, false},
        {"pattern last", {SelectionSnapshot(&pin), SelectionSnapshot(&pattern)}, true},
        {"seam pair", {SelectionSnapshot(&pair)}, true},
        {"piping", {SelectionSnapshot(&piping)}, true},
        {"basting", {gone, SelectionSnapshot(&basting)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContainsGarmentItem(c.selection), c.expected);
    }
}
