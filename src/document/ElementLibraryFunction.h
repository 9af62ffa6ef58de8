// ElementLibraryFunction: connects an ElementPointerLibrary of T to the
// store's list for T. Stateless, made on the stack where needed; only the
// sewing styles (kind 42) are served, other kinds do nothing. GUI thread
// only.
#pragma once

#include "core/ElementPointerLibrary.h"
#include "document/Library.h"
#include "sewing/SewingStyleProperty.h"

#include <type_traits>
#include <vector>

namespace Sartorine {

template <typename T> class ElementLibraryFunction {
public:
    static constexpr bool kServed = std::is_same_v<T, SewingStyleProperty>;

    // Appends the store's shown list to the library.
    virtual void CollectFromLibrary(ElementPointerLibrary<T>* library)
    {
        if constexpr (kServed) {
            if (!library) return;
            for (SewingStyleProperty* s : gLibrary.sewingStyleList) library->push_back(s);
        }
    }
    // The store's shown list becomes the elements.
    virtual void ReplaceLibraryList(const std::vector<T*>& elements)
    {
        if constexpr (kServed) {
            SewingStylePropertyLibrary& list = gLibrary.sewingStyleList;
            list.Clear(false);
            for (T* e : elements)
                if (e) list.push_back(e);
        }
    }
    // Deletes the unreferenced styles of the backing library and shows what
    // is left.
    virtual void PurgeLibrary()
    {
        if constexpr (kServed) {
            ElementPointerLibrary<SewingStyleProperty>* backing = gLibrary.sewingStyles;
            if (!backing) return;
            gLibrary.DeleteUnreferencedSewingStyles();
            SewingStylePropertyLibrary& list = gLibrary.sewingStyleList;
            list.Clear(false);
            for (SewingStyleProperty* s : *backing)
                if (s) list.push_back(s);
        }
    }
};

} // namespace Sartorine
