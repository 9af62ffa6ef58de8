// SymmetricElement: the link of a shape to its mirrored twin (left and right
// halves of a symmetric pattern), kept as the twin's element id. A second
// base of every Shape2D; owns nothing. GUI thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Sartorine {

class SymmetricElement;

// (first, second) pairs of an undo record of a symmetry change.
using SymmetricPairs = std::vector<std::pair<SymmetricElement*, SymmetricElement*>>;

class SymmetricElement {
public:
    virtual ~SymmetricElement() = default;

    // The twin, or null; found by the shapes that know where to look.
    virtual SymmetricElement* GetTwin() { return nullptr; }

    // This and other become twins, this one the primary. Both must be
    // elements, otherwise the internal check fails and nothing changes.
    void LinkTwin(SymmetricElement* other);
    static void LinkPairs(const SymmetricPairs& pairs);
    // Clears the twin ids of each first element and its twin; the primary
    // flags stay.
    static void UnlinkPairs(const SymmetricPairs& pairs);

    int32_t twinId = 0;
    bool primary = false;
};

} // namespace Sartorine
