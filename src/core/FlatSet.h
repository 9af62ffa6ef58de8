// FlatSet: a set held as a sorted vector, in the order std::set<V, Less>
// keeps.
// Members need no heap node each, and a cleared set keeps its room, so sets
// refilled on every rebuild stop allocating. Inserting one member shifts
// the ones after it: meant for small sets, or sets filled once in order.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <initializer_list>
#include <functional>
#include <vector>

namespace Sartorine {

// A number per made object, in the order objects are made: sets of objects
// ordered by it iterate the same way in every run, as sets ordered by
// address do not.
inline uint64_t NextCreationSerial()
{
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

template <typename V, typename Less = std::less<V>> class FlatSet {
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
        const auto at = std::lower_bound(items_.begin(), items_.end(), v, Less());
        if (at != items_.end() && !Less()(v, *at)) return false;
        items_.insert(at, v);
        return true;
    }
    template <class It> void insert(It first, It last)
    {
        for (; first != last; ++first) insert(*first);
    }
    size_t erase(const V& v)
    {
        const auto at = std::lower_bound(items_.begin(), items_.end(), v, Less());
        if (at == items_.end() || Less()(v, *at)) return 0;
        items_.erase(at);
        return 1;
    }
    size_t count(const V& v) const
    {
        return std::binary_search(items_.begin(), items_.end(), v, Less()) ? 1 : 0;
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

// A set of objects by their Serial, in made order. The numbers are kept
// beside the pointers, so a search reads one array, not every member.
template <typename T> class SerialSet {
public:
    using value_type = T*;
    using const_iterator = typename std::vector<T*>::const_iterator;
    using iterator = const_iterator;

    SerialSet() = default;
    SerialSet(std::initializer_list<T*> members) { insert(members.begin(), members.end()); }

    bool insert(T* v)
    {
        const size_t at = LowerBound(v->Serial);
        if (at < keys_.size() && keys_[at] == v->Serial) return false;
        keys_.insert(keys_.begin() + ptrdiff_t(at), v->Serial);
        items_.insert(items_.begin() + ptrdiff_t(at), v);
        return true;
    }
    template <class It> void insert(It first, It last)
    {
        for (; first != last; ++first) insert(*first);
    }
    size_t erase(T* v)
    {
        const size_t at = LowerBound(v->Serial);
        if (at == keys_.size() || keys_[at] != v->Serial) return 0;
        keys_.erase(keys_.begin() + ptrdiff_t(at));
        items_.erase(items_.begin() + ptrdiff_t(at));
        return 1;
    }
    size_t count(const T* v) const
    {
        const size_t at = LowerBound(v->Serial);
        return at < keys_.size() && keys_[at] == v->Serial ? 1 : 0;
    }
    void clear()
    {
        keys_.clear();
        items_.clear();
    }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    bool operator==(const SerialSet& other) const { return items_ == other.items_; }
    bool operator!=(const SerialSet& other) const { return items_ != other.items_; }

private:
    size_t LowerBound(uint64_t key) const
    {
        return size_t(std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin());
    }

    std::vector<uint64_t> keys_;
    std::vector<T*> items_;
};

} // namespace Sartorine
