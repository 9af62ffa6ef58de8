// SuperVector: the ordered pointer list every model list is built on. One
// flag decides whether the list owns (deletes) its elements, so the same class
// serves as an owning store and as a view of borrowed pointers. Null entries
// are allowed and skipped when deleting. GUI thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace Sartorine {

class Element;
class SceneObject;
class Transformer;

template <typename P> class SuperVector;

template <typename T> class SuperVector<T*> {
public:
    using value_type = T*;
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    SuperVector() = default;
    explicit SuperVector(bool owns) : ownsElements(owns) {}
    // Copying a list copies the pointers, never the ownership.
    SuperVector(const SuperVector& other) : elements(other.elements) {}
    SuperVector& operator=(const SuperVector& other)
    {
        if (this != &other) elements = other.elements;
        return *this;
    }

    virtual ~SuperVector()
    {
        if (ownsElements) {
            for (auto& e : elements) {
                delete e;
                e = nullptr;
            }
        }
    }

    virtual void Clear(bool deleteElements)
    {
        if (deleteElements || ownsElements) {
            for (auto& e : elements) {
                T* doomed = e;
                e = nullptr;
                delete doomed;
            }
        }
        elements.clear();
    }

    // Deletes every element whose reference count is 0 and erases its slot;
    // the kept elements keep their order.
    void DeleteUnreferenced()
    {
        size_t out = 0;
        for (size_t i = 0; i < elements.size(); ++i) {
            T* e = elements[i];
            if (e && e->referenceCount == 0) {
                elements[i] = nullptr;
                delete e;
                continue;
            }
            elements[out++] = e;
        }
        elements.resize(out);
    }

    // Removes the first slot holding the element; true when found. Deletes
    // it when the list owns its elements.
    bool Remove(T* e)
    {
        for (auto it = elements.begin(); it != elements.end(); ++it) {
            if (*it == e) {
                elements.erase(it);
                if (ownsElements) delete e;
                return true;
            }
        }
        return false;
    }

    // Erases the slot at index (deleting its element when the list owns
    // its elements); later elements move forward.
    void RemoveAt(size_t index)
    {
        if (index >= elements.size()) return;
        T* e = elements[index];
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(index));
        if (ownsElements) delete e;
    }

    bool Contains(const T* e) const
    {
        for (const T* x : elements)
            if (x == e) return true;
        return false;
    }

    int IndexOf(const T* e) const
    {
        for (size_t i = 0; i < elements.size(); ++i)
            if (elements[i] == e) return static_cast<int>(i);
        return -1;
    }

    void push_back(T* e) { elements.push_back(e); }
    void append(T* e) { elements.push_back(e); }
    size_t size() const { return elements.size(); }
    int Count() const { return static_cast<int>(elements.size()); }
    bool empty() const { return elements.empty(); }
    T*& operator[](size_t i) { return elements[i]; }
    T* operator[](size_t i) const { return elements[i]; }
    T* at(size_t i) const { return elements.at(i); }
    iterator begin() { return elements.begin(); }
    iterator end() { return elements.end(); }
    const_iterator begin() const { return elements.begin(); }
    const_iterator end() const { return elements.end(); }
    iterator erase(iterator it) { return elements.erase(it); }
    void insert(size_t index, T* e) { elements.insert(elements.begin() + index, e); }
    void reserve(size_t n) { elements.reserve(n); }

    std::vector<T*> elements;
    bool ownsElements = false;
};

template <typename P> class ElementVector;
template <typename T> class ElementVector<T*> : public SuperVector<T*> {
public:
    using SuperVector<T*>::SuperVector;
};

template <typename P> class SceneObjectVector;
template <typename T> class SceneObjectVector<T*> : public ElementVector<T*> {
public:
    using ElementVector<T*>::ElementVector;
};

// Lists of scene-tree nodes; T derives from Transformer (scene/Transformer.h
// must be included where SelectExactly is used).
template <typename P> class TransformerVector;
template <typename T> class TransformerVector<T*> : public SceneObjectVector<T*> {
public:
    using SceneObjectVector<T*>::SceneObjectVector;

    // Makes the listed nodes the exact selection among their siblings.
    void SelectExactly()
    {
        if (this->elements.empty()) return;
        T* first = this->elements.front();
        if (first && first->parent) first->parent->DeselectRecursive();
        for (T* node : this->elements)
            if (node) node->SelectExclusive(false, false, true);
    }
};

// A plain, never owning vector of nodes.
class TransformerList {
public:
    virtual ~TransformerList() = default;

    std::vector<Transformer*> elements;
};

template <typename P> class SelectionVector;
template <typename T> class SelectionVector<T*> : public SuperVector<T*> {
public:
    using SuperVector<T*>::SuperVector;
};

} // namespace Sartorine
