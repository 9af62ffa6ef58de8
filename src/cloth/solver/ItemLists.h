// Per-item lists kept as one flat array, item after item, with each item's
// run seen through an ItemList in its record. A search refills all runs at
// once, so no item owns memory and a refill allocates only when the total
// outgrows every earlier one.
#pragma once

#include "core/ParallelLoops.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Sartorine {

// One item's run inside its ItemLists: the entries can be read and changed
// in place, never added or removed through it.
template <class T> class ItemList {
public:
    T* begin() const { return first_; }
    T* end() const { return first_ + count_; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T& operator[](size_t i) const { return first_[i]; }
    T& front() const { return first_[0]; }
    T& back() const { return first_[count_ - 1]; }

private:
    template <class> friend class ItemLists;
    T* first_ = nullptr;
    uint32_t count_ = 0;
};

template <class T> class ItemLists {
public:
    // Refills the runs of items 0 .. itemCount - 1. forEach(visit) calls
    // visit(item, entry) for every entry, the same way each time it is
    // called (it is called twice); each item's run keeps the entries in
    // that order. view(item) is the item's ItemList.
    template <class ForEach, class View> void Build(size_t itemCount, ForEach&& forEach, View&& view)
    {
        offsets_.assign(itemCount + 1, 0);
        forEach([this, itemCount](size_t item, const T&) {
            if (item < itemCount) ++offsets_[item + 1];
        });
        for (size_t i = 0; i < itemCount; ++i) offsets_[i + 1] += offsets_[i];
        entries_.resize(offsets_[itemCount]);
        forEach([this, itemCount](size_t item, const T& entry) {
            if (item < itemCount) entries_[offsets_[item]++] = entry;
        });
        // Each offset now stands at its item's end, the start of the next.
        // One record per item, far apart: the views are set in parallel.
        const int64_t n = int64_t(itemCount);
#pragma omp parallel for schedule(static) if (n >= ParallelLightLoopCount)
        for (int64_t i = 0; i < n; ++i) {
            const uint32_t begin = i == 0 ? 0u : offsets_[size_t(i) - 1];
            ItemList<T>& list = view(size_t(i));
            list.first_ = entries_.data() + begin;
            list.count_ = offsets_[size_t(i)] - begin;
        }
    }

    // Calls visit(item), in item order, for every item whose run of the
    // last refill holds entries: a walk of the offsets, not of the records.
    template <class Visit> void ForEachFilled(Visit&& visit) const
    {
        uint32_t begin = 0;
        for (size_t i = 0; i + 1 < offsets_.size(); ++i) {
            if (offsets_[i] != begin) visit(i);
            begin = offsets_[i];
        }
    }

    // Calls visit(entry) for every entry of every run.
    template <class Visit> void ForEachEntry(Visit&& visit)
    {
        for (T& entry : entries_) visit(entry);
    }

    // Replaces one item's run, keeping every other run: for callers that set
    // single lists by hand, not for the searches.
    template <class View>
    void Assign(size_t itemCount, size_t item, const std::vector<T>& entries, View&& view)
    {
        std::vector<std::pair<size_t, T>> all;
        for (size_t i = 0; i < itemCount; ++i) {
            if (i == item) {
                for (const T& e : entries) all.emplace_back(i, e);
            } else {
                for (const T& e : view(i)) all.emplace_back(i, e);
            }
        }
        Build(
            itemCount,
            [&all](auto&& visit) {
                for (const auto& p : all) visit(p.first, p.second);
            },
            view);
    }

    // Frees the array; for owners that drop the records with their views.
    void Release()
    {
        std::vector<T>().swap(entries_);
        std::vector<uint32_t>().swap(offsets_);
    }

    // Room for n entries and n items without growing.
    void Reserve(size_t n)
    {
        entries_.reserve(n);
        offsets_.reserve(n + 1);
    }

private:
    std::vector<T> entries_;
    std::vector<uint32_t> offsets_;
};

} // namespace Sartorine
