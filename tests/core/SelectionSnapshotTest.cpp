#include "core/Element.h"
#include "core/SelectionSnapshot.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

TEST(SelectionSnapshot, OnlySelectedElementsProduceSnapshots)
{
    Element a, b;
    b.Select();
    std::vector<SelectionSnapshot> snapshots;
    a.CollectSelectionSnapshots(snapshots);
    b.CollectSelectionSnapshots(snapshots);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].GetElement(), &b);
    EXPECT_EQ(snapshots[0].elementId, b.id);
    EXPECT_TRUE(snapshots[0].pointBits.empty());
    EXPECT_TRUE(snapshots[0].lineBits.empty());
}

TEST(SelectionSnapshot, RestoreSelectsAPlainElement)
{
    Element e;
    SelectionSnapshot snapshot(&e);
    snapshot.Restore();
    EXPECT_TRUE(e.IsSelected());
    SelectionSnapshot empty(nullptr);
    EXPECT_EQ(empty.elementId, 0);
    EXPECT_EQ(empty.GetElement(), nullptr);
    empty.Restore();
}

TEST(SelectionSnapshot, DestroyedElementRestoresNothing)
{
    auto e = std::make_unique<Element>();
    SelectionSnapshot snapshot(e.get());
    e.reset();
    EXPECT_EQ(snapshot.GetElement(), nullptr);
    snapshot.Restore(); // must not touch freed memory (the sanitizer build checks)

    // Another element at the same address under another id is not it either.
    Element other;
    SelectionSnapshot stale(&other);
    stale.elementId = other.id + 100000;
    EXPECT_EQ(stale.GetElement(), nullptr);
}

TEST(SelectionSnapshot, KindRestorerTakesOverTheRestore)
{
    static int restored = 0;
    restored = 0;
    SetSelectionRestorer(KindPin, [](Element* e, const SelectionSnapshot& s) {
        restored += static_cast<int>(s.lineBits.size());
        e->Select();
    });
    Element pin;
    pin.kind = KindPin;
    SelectionSnapshot snapshot(&pin);
    snapshot.lineBits = {true, false};
    snapshot.Restore();
    EXPECT_EQ(restored, 2);
    EXPECT_TRUE(pin.IsSelected());
    SetSelectionRestorer(KindPin, nullptr);
}
