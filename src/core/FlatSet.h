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
#include <iterator>
#include <functional>
#include <utility>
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

// A set of objects by their Serial, in made order. Each number is kept
// beside its pointer, so a search reads one array, not every member. Up to
// two members are held in place: most sets (a segment with the one it is
// sewn to, a boundary point with itself) then reach no memory of their own.
template <typename T> class SerialSet {
    struct Entry {
        uint64_t key;
        T* item;
    };
    static constexpr uint32_t kInPlace = 2;

public:
    using value_type = T*;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T* const&;

        const_iterator() = default;
        explicit const_iterator(const Entry* at) : at_(at) {}
        reference operator*() const { return at_->item; }
        pointer operator->() const { return &at_->item; }
        reference operator[](difference_type n) const { return at_[n].item; }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--()
        {
            --at_;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type n)
        {
            at_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n)
        {
            at_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.at_ - b.at_; }
        friend bool operator==(const_iterator a, const_iterator b) { return a.at_ == b.at_; }
        friend bool operator!=(const_iterator a, const_iterator b) { return a.at_ != b.at_; }
        friend bool operator<(const_iterator a, const_iterator b) { return a.at_ < b.at_; }
        friend bool operator>(const_iterator a, const_iterator b) { return a.at_ > b.at_; }
        friend bool operator<=(const_iterator a, const_iterator b) { return a.at_ <= b.at_; }
        friend bool operator>=(const_iterator a, const_iterator b) { return a.at_ >= b.at_; }

    private:
        const Entry* at_ = nullptr;
    };
    using iterator = const_iterator;

    SerialSet() = default;
    SerialSet(std::initializer_list<T*> members) { insert(members.begin(), members.end()); }
    SerialSet(const SerialSet& other) { *this = other; }
    SerialSet(SerialSet&& other) noexcept { *this = std::move(other); }
    ~SerialSet() { Release(); }

    // Keeps its own room where the members fit.
    SerialSet& operator=(const SerialSet& other)
    {
        if (this == &other) return *this;
        size_ = 0;
        Reserve(other.size_);
        std::copy(other.Data(), other.Data() + other.size_, Data());
        size_ = other.size_;
        return *this;
    }
    SerialSet& operator=(SerialSet&& other) noexcept
    {
        if (this == &other) return *this;
        if (other.capacity_ <= kInPlace) {
            std::copy(other.Data(), other.Data() + other.size_, Data());
            size_ = other.size_;
        } else {
            Release();
            heap_ = other.heap_;
            capacity_ = other.capacity_;
            size_ = other.size_;
            other.capacity_ = kInPlace;
        }
        other.size_ = 0;
        return *this;
    }
    SerialSet& operator=(std::initializer_list<T*> members)
    {
        clear();
        insert(members.begin(), members.end());
        return *this;
    }

    bool insert(T* v)
    {
        const uint32_t at = LowerBound(v->Serial);
        if (at < size_ && Data()[at].key == v->Serial) return false;
        if (size_ == capacity_) Reserve(2 * capacity_);
        Entry* d = Data();
        std::copy_backward(d + at, d + size_, d + size_ + 1);
        d[at] = Entry{v->Serial, v};
        ++size_;
        return true;
    }
    template <class It> void insert(It first, It last)
    {
        for (; first != last; ++first) insert(*first);
    }
    size_t erase(T* v)
    {
        const uint32_t at = LowerBound(v->Serial);
        Entry* d = Data();
        if (at == size_ || d[at].key != v->Serial) return 0;
        std::copy(d + at + 1, d + size_, d + at);
        --size_;
        return 1;
    }
    size_t count(const T* v) const
    {
        const uint32_t at = LowerBound(v->Serial);
        return at < size_ && Data()[at].key == v->Serial ? 1 : 0;
    }
    void clear() { size_ = 0; }

    const_iterator begin() const { return const_iterator(Data()); }
    const_iterator end() const { return const_iterator(Data() + size_); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    bool operator==(const SerialSet& other) const
    {
        if (size_ != other.size_) return false;
        for (uint32_t i = 0; i < size_; ++i)
            if (Data()[i].item != other.Data()[i].item) return false;
        return true;
    }
    bool operator!=(const SerialSet& other) const { return !(*this == other); }

private:
    Entry* Data() { return capacity_ > kInPlace ? heap_ : inPlace_; }
    const Entry* Data() const { return capacity_ > kInPlace ? heap_ : inPlace_; }

    uint32_t LowerBound(uint64_t key) const
    {
        const Entry* d = Data();
        return uint32_t(std::lower_bound(d, d + size_, key,
                                         [](const Entry& e, uint64_t k) { return e.key < k; }) -
                        d);
    }

    // Room for at least n members; the members stay.
    void Reserve(uint32_t n)
    {
        if (n <= capacity_) return;
        Entry* grown = new Entry[n];
        std::copy(Data(), Data() + size_, grown);
        Release();
        heap_ = grown;
        capacity_ = n;
    }
    void Release()
    {
        if (capacity_ > kInPlace) delete[] heap_;
        capacity_ = kInPlace;
    }

    union {
        Entry inPlace_[kInPlace];
        Entry* heap_;
    };
    uint32_t size_ = 0;
    uint32_t capacity_ = kInPlace;
};

} // namespace Sartorine
