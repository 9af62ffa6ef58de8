// Per-item lists kept as one flat array, item after item, with each item's
// run seen through an ItemList in its record. A search refills all runs at
// once, so no item owns memory and a refill allocates only when the total
// outgrows every earlier one.
#pragma once

#include <algorithm>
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
    // A search finds few entries among many items: only the views of the
    // items filled by this refill or the last one are written, and the
    // items are counted in a sorted list of the filled ones unless that
    // list is long, when a walk of all items costs less than its sort.
    template <class ForEach, class View> void Build(size_t itemCount, ForEach&& forEach, View&& view)
    {
        // Every count is 0 but those of the last refill's items.
        for (uint32_t item : filled_) {
            if (item < counts_.size()) counts_[item] = 0;
            if (item < itemCount) view(item) = ItemList<T>();
        }
        filled_.clear();
        if (counts_.size() != itemCount) counts_.assign(itemCount, 0);
        forEach([this, itemCount](size_t item, const T&) {
            if (item >= itemCount) return;
            if (counts_[item]++ == 0) filled_.push_back(uint32_t(item));
        });
        if (filled_.size() * kSortedShare < itemCount) {
            std::sort(filled_.begin(), filled_.end());
        } else {
            filled_.clear();
            for (size_t i = 0; i < itemCount; ++i)
                if (counts_[i] != 0) filled_.push_back(uint32_t(i));
        }
        // Each filled item's count becomes its run's start, then its end.
        uint32_t total = 0;
        for (uint32_t item : filled_) {
            const uint32_t count = counts_[item];
            counts_[item] = total;
            total += count;
        }
        entries_.resize(total);
        forEach([this, itemCount](size_t item, const T& entry) {
            if (item < itemCount) entries_[counts_[item]++] = entry;
        });
        uint32_t begin = 0;
        for (uint32_t item : filled_) {
            ItemList<T>& list = view(item);
            list.first_ = entries_.data() + begin;
            list.count_ = counts_[item] - begin;
            begin = counts_[item];
        }
    }

    // Sorts every run by less, the runs shared out over up to threads
    // threads: a run's order is then that of its entries alone, whatever
    // order the refill got them in. The runs are short; the keys within a
    // run are expected to differ, so no sort needs to be stable.
    template <class Less> void SortRuns(int threads, Less less)
    {
        const int64_t items = int64_t(filled_.size());
#pragma omp parallel for num_threads(threads) schedule(static) if (items >= kParallelSortItems)
        for (int64_t k = 0; k < items; ++k) {
            const uint32_t begin = k == 0 ? 0 : counts_[filled_[size_t(k - 1)]];
            const uint32_t end = counts_[filled_[size_t(k)]];
            std::sort(entries_.begin() + begin, entries_.begin() + end, less);
        }
    }

    // Calls visit(item), in item order, for every item whose run of the
    // last refill holds entries.
    template <class Visit> void ForEachFilled(Visit&& visit) const
    {
        for (uint32_t item : filled_) visit(size_t(item));
    }

    // Entries of the last refill, all runs together.
    size_t EntryCount() const { return entries_.size(); }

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

    // Frees the arrays; for owners that drop the records with their views.
    void Release()
    {
        std::vector<T>().swap(entries_);
        std::vector<uint32_t>().swap(counts_);
        std::vector<uint32_t>().swap(filled_);
    }

    // Room for n entries and n items without growing.
    void Reserve(size_t n)
    {
        entries_.reserve(n);
        counts_.reserve(n);
        filled_.reserve(n);
    }

private:
    // Below one filled item in this many, the filled ones are sorted.
    static constexpr size_t kSortedShare = 32;
    // Fewer filled items than this sort their runs on the calling thread.
    static constexpr int64_t kParallelSortItems = 512;
    std::vector<T> entries_;
    std::vector<uint32_t> counts_; // per item; between refills its run's end
    std::vector<uint32_t> filled_; // the items with entries, ascending
};

} // namespace Sartorine
