// BoundaryEntryIndex: the entries of a pattern's segments by their
// representative, each with its segment, in the order they were added. A
// flat table sorted once, whose room its owner keeps from build to build.
// GUI thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Sartorine {

class Segment;
class UBP;
struct UBPOnSegment;

class BoundaryEntryIndex {
public:
    struct Item {
        UBP* root;
        uint32_t order;
        UBPOnSegment* entry;
        Segment* segment;
    };
    struct Range {
        const Item* first;
        const Item* last;
        const Item* begin() const { return first; }
        const Item* end() const { return last; }
        size_t size() const { return size_t(last - first); }
    };

    void Clear() { items_.clear(); }
    void Add(UBP* root, UBPOnSegment* entry, Segment* segment)
    {
        items_.push_back({root, uint32_t(items_.size()), entry, segment});
    }
    // Before Sort: drops the items of every representative whose entries
    // all name the representative itself, since no other point of the
    // indexed shapes was merged into it; the others keep theirs in the order
    // added.
    void DropUnmergedRoots();
    // Call once after the last Add: the items by representative, each
    // representative's in the order added.
    void Sort()
    {
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            return a.root != b.root ? a.root < b.root : a.order < b.order;
        });
    }
    Range At(const UBP* root) const
    {
        const auto lo = std::lower_bound(items_.begin(), items_.end(), root,
                                         [](const Item& i, const UBP* r) { return i.root < r; });
        auto hi = lo;
        while (hi != items_.end() && hi->root == root) ++hi;
        return {items_.data() + (lo - items_.begin()), items_.data() + (hi - items_.begin())};
    }
    size_t size() const { return items_.size(); }
    // Distinct representatives (after Sort).
    size_t RootCount() const
    {
        size_t n = 0;
        for (size_t i = 0; i < items_.size(); ++i)
            if (i == 0 || items_[i].root != items_[i - 1].root) ++n;
        return n;
    }

private:
    std::vector<Item> items_;
    // Scratch of DropUnmergedRoots, kept with the table.
    std::vector<const UBP*> merged_;
};

} // namespace Sartorine
