// ClothItems: the garment container: patterns, seam-line pairs, pipings,
// bastings, sub-layers and the avatar's base polylines. First base of the 2D
// editors, a part of every cloth controller, and the before and after images
// of whole-garment undo records. Patterns and pairs are reference counted:
// Assign and AppendItems count them, Clear releases them. Pipings, bastings
// and polylines are shared uncounted and deleted only by Clear. Copies share
// every item and count nothing. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/UndoPatternAndShape.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "sewing/SeamLinePair.h"

#include <vector>

namespace Sartorine {

class Basting;
class ParametricBasePolyline;
class Piping;
struct SewingRecord;

class ClothItems {
public:
    ClothItems() = default;
    ClothItems(const ClothItems& other) = default;
    ClothItems& operator=(const ClothItems& other) = default;
    // Deletes nothing: whoever wants the items gone calls Clear first.
    virtual ~ClothItems() = default;

    // Appends every item of other: patterns and pairs with one more
    // reference each, sub-layers copied, the other lists shared.
    void AppendItems(const ClothItems& other);
    // Appends the items of current beyond the sizes of before's lists (the
    // items added since before was taken), counting nothing.
    void AppendItemsAddedSince(const ClothItems& before, const ClothItems& current);
    // Becomes a copy of other and counts one more reference on every
    // pattern and pair it then holds (onto itself: the lists stay, the
    // counts still rise).
    void Assign(const ClothItems& other);
    // Becomes a copy of other without touching any count.
    void ShallowCopy(const ClothItems& other);
    // Empties every list, deleting nothing a list does not own; with
    // releaseReferences, first drops one reference of every pattern and pair.
    void Reset(bool releaseReferences);
    // Deletes the pipings, bastings and polylines; releases every pattern
    // and pair and has the store purge what nobody references; empties
    // those lists. The sub-layers stay.
    void Clear();
    // Rebuilds the stitch shapes of every seam-line pair, in list order.
    void RefreshSeamLinePairs();

    // ---- Removals (ClothItemsRemoval.cpp): each walks its list once and
    // takes out, deleting nothing, the items that lost what they refer to;
    // the rest keep their order. A shape counts as present when it is a
    // listed pattern or one of their inner shapes.
    bool ContainsPattern(const Pattern* pattern) const;
    bool IsSeamLineIntact(const SeamLine& seamLine) const;
    // Pairs whose two seam lines are not both intact, appended in order.
    void ExtractIncompleteSeamLinePairs(SeamLinePairList& out);
    // Sub-layers naming a pattern not in the list, copied out in order.
    void ExtractOrphanSubLayers(std::vector<SubLayer>& out);
    // Tacks with an end on a missing (or no) pattern, avatar tacks with
    // such a cloth end.
    void RemoveOrphanBastings();
    // Polylines whose first point lies on no listed pattern; empty ones stay.
    void RemoveOrphanBasePolylines();
    // Takes out what the selection asks to remove: whole patterns (with
    // their twins, as the pattern list's own pass takes them, locked ones
    // kept), consumed inner shapes, selected prints and base lines, then the
    // pairs, sub-layers, tacks and polylines that lost their patterns. The
    // lists are appended; the shape snapshots are of shapes that keep part
    // of their outline.
    void RemoveSelectedItems(PatternList& removedPatterns, SeamLinePairList& removedPairs,
                             std::vector<SubLayer>& removedSubLayers,
                             std::vector<UndoPatternAndShape>& patternSnapshots,
                             std::vector<ShapeGeometrySnapshot>& shapeSnapshots);
    // ---- end of removals

    // A new pair for a sewing record, on the listed patterns by identity;
    // null with ok false when a pattern, inner shape or line is not found.
    SeamLinePair* CreateSeamLinePairFromRecord(const SewingRecord& record, bool& ok) const;
    // The pair follows the record where they differ (a temporary pair built
    // from the record shows how): each side's shape, start and end lines (by
    // identity), parameters (beyond 0.00001) and direction, and the fold;
    // every copy sets `changed`. A record that builds no pair changes
    // nothing.
    void UpdateSeamLinePairFromAmx(SeamLinePair& pair, const SewingRecord& record,
                                   bool& changed) const;

    PatternList patterns;
    SeamLinePairList seamLinePairs;
    std::vector<Piping*> pipings;
    std::vector<Basting*> bastings;
    std::vector<SubLayer> subLayers;
    std::vector<ParametricBasePolyline*> basePolylines;
    // The seams are drawn from the pairs' current vertex lists.
    bool seamDrawing = false;
};

// One more reference on every pattern and pair a container lists while the
// hold lives, given back (without a purge) when it goes. The garment's own
// lists count nothing: while records that may hold the last reference of a
// listed item are deleted, their purges must not free what the lists still
// name; the store collects those items once the lists let them go.
class ListedItemsHold {
public:
    explicit ListedItemsHold(const ClothItems& items);
    ~ListedItemsHold();
    ListedItemsHold(const ListedItemsHold&) = delete;
    ListedItemsHold& operator=(const ListedItemsHold&) = delete;

private:
    std::vector<Pattern*> patterns_;
    std::vector<SeamLinePair*> pairs_;
};

// Exchanges the two containers' items (the pattern lists' pointers and
// tables only; their other fields stay), counting nothing.
void SwapClothItems(ClothItems& a, ClothItems& b);
// True when a snapshot's element still lives and is a pattern, a seam-line
// pair, a piping or a basting.
bool ContainsGarmentItem(const std::vector<SelectionSnapshot>& selection);

// Installed by the document store: deletes the store's patterns, seam-line
// pairs and general elements that nobody references. Nothing is purged
// while none is installed.
using GarmentPurge = void (*)();
void SetGarmentPurge(GarmentPurge purge);

} // namespace Sartorine
