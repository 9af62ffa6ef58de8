// ElementIdentityKey: the part of an ElementIdentity that matching compares
// (both numbers and the first flag; not the text nor the empty mark), as a
// hash-map key for the readers and refreshes that match by identity.
#pragma once

#include "core/Element.h"

#include <cstddef>
#include <cstdint>

namespace Sartorine {

struct ElementIdentityKey {
    int first = 0;
    int second = 0;
    bool flag = false;

    static ElementIdentityKey Of(const ElementIdentity& identity)
    {
        return {identity.first, identity.second, identity.flag};
    }
    bool operator==(const ElementIdentityKey& o) const
    {
        return first == o.first && second == o.second && flag == o.flag;
    }
};

struct ElementIdentityKeyHash {
    size_t operator()(const ElementIdentityKey& k) const
    {
        return (static_cast<size_t>(static_cast<uint32_t>(k.first)) * 1000003u) ^
               (static_cast<size_t>(static_cast<uint32_t>(k.second)) << 1) ^ static_cast<size_t>(k.flag);
    }
};

} // namespace Sartorine
