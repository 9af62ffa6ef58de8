// KeptList: a SuperVector that keeps the elements it would delete as spares
// for the elements made next, so lists rebuilt on every sync stop reaching
// the heap and their elements keep their own room. The spares go with the
// list. The sanitized build keeps them too, so the tests run the reuse the
// program ships. GUI thread only.
#pragma once

#include "core/BlockPool.h"
#include "core/SuperVector.h"

#include <vector>

namespace Sartorine {

template <typename P> class KeptList;

template <typename T> class KeptList<T*> : public SuperVector<T*> {
public:
    explicit KeptList(bool owns) : SuperVector<T*>(owns) {}
    // A copy lists the same elements, owning none and keeping none.
    KeptList(const KeptList& other) : SuperVector<T*>(other) {}
    KeptList& operator=(const KeptList& other)
    {
        SuperVector<T*>::operator=(other);
        return *this;
    }
    ~KeptList() override
    {
        for (T* e : spares_) delete e;
    }

    void Clear(bool deleteElements) override
    {
        if (deleteElements || this->ownsElements)
            for (T*& e : this->elements) {
                T* dropped = e;
                e = nullptr;
                Keep(dropped);
            }
        this->elements.clear();
    }

protected:
    // In place of deleting an element.
    void Keep(T* e)
    {
        if (!e) return;
        Release(*e);
        try {
            spares_.push_back(e);
        } catch (...) {
            delete e;
        }
    }
    // A kept element for the caller to make anew; null when none.
    T* TakeSpare()
    {
        if (spares_.empty()) return nullptr;
        T* e = spares_.back();
        spares_.pop_back();
        return e;
    }
    // What a kept element lets go of at once.
    virtual void Release(T&) {}

private:
    std::vector<T*> spares_;
};

} // namespace Sartorine
