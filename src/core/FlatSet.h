// FlatSet: a set held as a sorted vector, in the order std::set<V> keeps.
// Members need no heap node each, and a cleared set keeps its room, so sets
// refilled on every rebuild stop allocating. Inserting one member shifts
// the ones after it: meant for small sets, or sets filled once in order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace Sartorine {

template <typename V> class FlatSet {
public:
    using value_type = V;
    using const_iterator = typename std::vector<V>::const_iterator;
    using iterator = const_iterator;

    FlatSet() = default;
    FlatSet(std::initializer_list<V> members) { insert(members.begin(), members.end()); }
    FlatSet& operator=(std::initializer_list<V> members)
    {
        items_.clear();
        insert(members.begin(), members.end());
        return *this;
    }

    // False when an equivalent member is already there (it is kept).
    bool insert(const V& v)
    {
        const auto at = std::lower_bound(items_.begin(), items_.end(), v);
        if (at != items_.end() && !(v < *at)) return false;
        items_.insert(at, v);
        return true;
    }
    template <class It> void insert(It first, It last)
    {
        for (; first != last; ++first) insert(*first);
    }
    size_t erase(const V& v)
    {
        const auto at = std::lower_bound(items_.begin(), items_.end(), v);
        if (at == items_.end() || v < *at) return 0;
        items_.erase(at);
        return 1;
    }
    size_t count(const V& v) const
    {
        return std::binary_search(items_.begin(), items_.end(), v) ? 1 : 0;
    }
    void clear() { items_.clear(); }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    bool operator==(const FlatSet& other) const { return items_ == other.items_; }
    bool operator!=(const FlatSet& other) const { return items_ != other.items_; }

private:
    std::vector<V> items_;
};

} // namespace Sartorine
