// ClothItems: the garment container: patterns, seam-line pairs and pipings.
// First base of the 2D editors and a part of every cloth controller. Patterns
// and pairs are reference counted and released by Clear; pipings are owned.
// Copies share every item. GUI thread only.
#pragma once

#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <vector>

namespace Sartorine {

class Piping;

class ClothItems {
public:
    ClothItems() = default;
    ClothItems(const ClothItems& other) = default;
    ClothItems& operator=(const ClothItems& other) = default;
    // Deletes nothing: whoever wants the items gone calls Clear first.
    virtual ~ClothItems() = default;

    // Deletes the pipings, releases every pattern and pair, empties the lists.
    void Clear();

    PatternList patterns;
    SeamLinePairList seamLinePairs;
    std::vector<Piping*> pipings;
};

} // namespace Sartorine
