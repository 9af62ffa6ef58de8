#include "core/BlockPool.h"
#include "core/Element.h"
#include "core/SuperVector.h"
#include "document/Library.h"
#include "sewing/SewingStyleProperty.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Sartorine;

namespace {

int deletions = 0;

struct Counted : Element {
    ~Counted() override { ++deletions; }
};

} // namespace

TEST(SuperVector, ClearDeletesOnlyWhenOwningOrAsked)
{
    struct Case {
        const char* label;
        bool owns;
        bool deleteElements;
        int expectedDeletions;
    };
    const Case cases[] = {
        {"owning, Clear(false)", true, false, 2},
        {"owning, Clear(true)", true, true, 2},
        {"borrowing, Clear(false)", false, false, 0},
        {"borrowing, Clear(true)", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        deletions = 0;
        auto* a = new Counted;
        auto* b = new Counted;
        {
            ElementVector<Element*> list(c.owns);
            list.push_back(a);
            list.push_back(nullptr);
            list.push_back(b);
            list.Clear(c.deleteElements);
            EXPECT_TRUE(list.empty());
        }
        EXPECT_EQ(deletions, c.expectedDeletions);
        if (c.expectedDeletions == 0) {
            delete a;
            delete b;
        }
    }
}

TEST(SuperVector, DestructorDeletesOnlyOwnedElementsAndSkipsNulls)
{
    deletions = 0;
    {
        SuperVector<Counted*> owning(true);
        owning.push_back(new Counted);
        owning.push_back(nullptr);
        owning.push_back(new Counted);
    }
    EXPECT_EQ(deletions, 2);
    Counted kept;
    {
        SceneObjectVector<Counted*> view;
        view.push_back(&kept);
    }
    EXPECT_EQ(deletions, 2);
}

TEST(SuperVector, DeleteUnreferencedKeepsOrderOfReferencedElements)
{
    deletions = 0;
    ElementVector<Counted*> list(true);
    Counted* keep1 = new Counted;
    Counted* keep2 = new Counted;
    keep1->referenceCount = 1;
    keep2->referenceCount = 2;
    list.push_back(new Counted);
    list.push_back(keep1);
    list.push_back(new Counted);
    list.push_back(new Counted);
    list.push_back(keep2);
    list.DeleteUnreferenced();
    EXPECT_EQ(deletions, 3);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], keep1);
    EXPECT_EQ(list[1], keep2);
    keep1->referenceCount = 0;
    keep2->referenceCount = 0;
}

class SewingStyleLists : public ::testing::Test {
protected:
    void TearDown() override
    {
        gLibrary.sewingStyleList.Clear(false);
        if (gLibrary.sewingStyles) {
            for (auto* s : *gLibrary.sewingStyles)
                if (s) s->referenceCount = 0;
            delete gLibrary.sewingStyles;
            gLibrary.sewingStyles = nullptr;
        }
    }
};

TEST_F(SewingStyleLists, ReplaceKeepsOnlySewingStylesInOrder)
{
    SewingStyleProperty s1, s2;
    Element fabric;
    fabric.kind = KindFabric;
    gLibrary.ReplaceSewingStyles({&s1, &fabric, &s2});
    ASSERT_EQ(gLibrary.sewingStyleList.size(), 2u);
    EXPECT_EQ(gLibrary.sewingStyleList[0], &s1);
    EXPECT_EQ(gLibrary.sewingStyleList[1], &s2);

    std::vector<Element*> copy{&fabric};
    gLibrary.CopySewingStyles(copy);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0], &s1);
}

TEST_F(SewingStyleLists, RefreshRebuildsTheListFromTheReferencedStyles)
{
    gLibrary.sewingStyles = new ElementPointerLibrary<SewingStyleProperty>(true);
    auto* used = new SewingStyleProperty;
    used->referenceCount = 1;
    gLibrary.sewingStyles->push_back(new SewingStyleProperty);
    gLibrary.sewingStyles->push_back(used);

    gLibrary.RefreshSewingStyles(KindFabric);
    EXPECT_TRUE(gLibrary.sewingStyleList.empty());
    EXPECT_EQ(gLibrary.sewingStyles->size(), 2u);

    gLibrary.RefreshSewingStyles(KindSewingStyleProperty);
    ASSERT_EQ(gLibrary.sewingStyles->size(), 1u);
    ASSERT_EQ(gLibrary.sewingStyleList.size(), 1u);
    EXPECT_EQ(gLibrary.sewingStyleList[0], used);
}

// Objects made together lie together: a fresh slab hands its blocks out in
// address order, those of 64 bytes or more each on its own cache lines, and
// given blocks come back first.
TEST(BlockPool, FreshBlocksLieSideBySideAndGivenOnesComeBackFirst)
{
#ifdef VST_BLOCK_POOL_OFF
    GTEST_SKIP() << "every block goes back to the heap under AddressSanitizer";
#else
    // Sizes no class of the library pools, so the slabs are this test's.
    using Small = BlockPool<40>;
    using Large = BlockPool<136>;
    constexpr int kCount = 8;
    const auto check = [](auto take, auto give, size_t size, ptrdiff_t stride) {
        std::vector<char*> blocks;
        for (int i = 0; i < kCount; ++i) blocks.push_back(static_cast<char*>(take(size)));
        for (int i = 0; i + 1 < kCount; ++i)
            EXPECT_EQ(blocks[size_t(i) + 1] - blocks[size_t(i)], stride);
        if (stride % 64 == 0)
            for (char* b : blocks) EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
        // Given back last first, they come out again in the same order.
        for (int i = kCount; i-- > 0;) give(blocks[size_t(i)], size);
        for (int i = 0; i < kCount; ++i) EXPECT_EQ(take(size), blocks[size_t(i)]);
        for (int i = kCount; i-- > 0;) give(blocks[size_t(i)], size);
    };
    check(Small::Take, Small::Give, 40, 40);
    check(Large::Take, Large::Give, 136, 192);
    // Another size goes to the heap and back.
    void* odd = Small::Take(48);
    ASSERT_NE(odd, nullptr);
    Small::Give(odd, 48);
#endif
}
