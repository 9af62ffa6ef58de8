// ArrayVector: a list of pointers to arrays with one flag that decides
// whether the list deletes them (array delete). Used for per-corner index
// arrays that are owned in one state and borrowed in another. GUI thread.
#pragma once

#include <cstddef>
#include <vector>

namespace Sartorine {

template <typename P> class ArrayVector;

template <typename T> class ArrayVector<T*> {
public:
    ArrayVector() = default;
    explicit ArrayVector(bool owns) : ownsArrays(owns) {}
    ArrayVector(const ArrayVector&) = delete;
    ArrayVector& operator=(const ArrayVector&) = delete;
    ~ArrayVector() { Clear(); }

    // Deletes every non-null array when owning, then empties the list.
    void Clear()
    {
        if (ownsArrays) {
            for (T*& a : arrays) {
                T* doomed = a;
                a = nullptr;
                delete[] doomed;
            }
        }
        arrays.clear();
    }

    void push_back(T* a) { arrays.push_back(a); }
    size_t size() const { return arrays.size(); }
    bool empty() const { return arrays.empty(); }
    T*& operator[](size_t i) { return arrays[i]; }
    T* operator[](size_t i) const { return arrays[i]; }

    bool ownsArrays = false;

private:
    std::vector<T*> arrays;
};

} // namespace Sartorine
