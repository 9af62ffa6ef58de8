// ClothItems: the garment container: patterns, seam-line pairs, pipings,
// bastings and sub-layers. First base of the 2D editors and a part of every
// cloth controller. Patterns and pairs are reference counted and released by
// Clear; pipings and bastings are owned. Copies share every item. GUI thread
// only.
#pragma once

#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <vector>

namespace Sartorine {

class Basting;
class Piping;

class ClothItems {
public:
    ClothItems() = default;
    ClothItems(const ClothItems& other) = default;
    ClothItems& operator=(const ClothItems& other) = default;
    // Deletes nothing: whoever wants the items gone calls Clear first.
    virtual ~ClothItems() = default;

    // Deletes the pipings and bastings, releases every pattern and pair,
    // empties those lists; the sub-layers stay.
    void Clear();
    // Shares the other's patterns and pairs (one more reference on each) and
    // the pattern list's two maps; from another container also its pipings,
    // bastings and sub-layers (shared, not copied).
    void AssignShared(const ClothItems& other);
    // With release, first drops one reference of every pattern and pair;
    // then empties every list without deleting anything.
    void ReleaseAll(bool release);
    // Rebuilds the stitch shapes of every seam-line pair, in list order.
    void RefreshSeamLinePairs();

    PatternList patterns;
    SeamLinePairList seamLinePairs;
    std::vector<Piping*> pipings;
    std::vector<Basting*> bastings;
    std::vector<SubLayer> subLayers;
    // The seams are drawn from the pairs' current vertex lists.
    bool seamDrawing = false;
};

} // namespace Sartorine
