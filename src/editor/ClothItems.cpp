/*
 * Copies, merges, swaps and empties the garment's item lists, and settles in each case whether the
 * reference counts of patterns and seam-line pairs move. Copying and counting are separate steps:
 * ShallowCopy and AppendItemsAddedSince just share pointers, while Assign and AppendItems raise
 * counts that Reset(true) or Clear later drops through MinusRefer. Clear then calls the one
 * installed purge, which all containers share. The other item kinds carry no count, so of several
 * containers sharing them only one may call Clear.
 */
#include "editor/ClothItems.h"

#include "pattern/seams/ParametricBasePolyline.h"
#include "sewing/Basting.h"
#include "sewing/Piping.h"

#include <utility>

namespace Sartorine {

namespace {

GarmentPurge gGarmentPurge = nullptr;

template <typename T> void AppendFrom(std::vector<T>& out, const std::vector<T>& in, size_t from)
{
    // With five items and a start of 3, the items at 3 and 4 are appended. A start at or beyond
    // the end adds nothing, and the test keeps the iterator from running past the list.
    if (from < in.size())
        out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(from), in.end());
}

void CountReferences(const ClothItems& items)
{
    for (Pattern* p : items.patterns)
        if (p) ++p->referenceCount;
    for (SeamLinePair* p : items.seamLinePairs)
        if (p) ++p->referenceCount;
}

// The pair list's pointers and its own fields; the owning flag stays with
// the list, so that two lists never both delete the same pairs.
void CopySeamPairList(SeamLinePairList& to, const SeamLinePairList& from)
{
    to.elements = from.elements;
    to.pickedPair = from.pickedPair;
    to.pickedLine = from.pickedLine;
    to.pickedEnd = from.pickedEnd;
    to.binaryLoaded = from.binaryLoaded;
}

} // namespace

void SetGarmentPurge(GarmentPurge purge) { gGarmentPurge = purge; }

void ClothItems::AppendItems(const ClothItems& other)
{
    if (&other == this) {
        // Appending to the list being walked could reallocate it under the loop. The copy counts
        // nothing and deletes nothing when it goes, so each listed pattern and pair still gains
        // exactly one reference.
        const ClothItems copy(other);
        AppendItems(copy);
        return;
    }
    for (Pattern* p : other.patterns) {
        patterns.push_back(p);
        if (p) ++p->referenceCount;
    }
    for (SeamLinePair* p : other.seamLinePairs) {
        seamLinePairs.push_back(p);
        if (p) ++p->referenceCount;
    }
    subLayers.insert(subLayers.end(), other.subLayers.begin(), other.subLayers.end());
    pipings.insert(pipings.end(), other.pipings.begin(), other.pipings.end());
    bastings.insert(bastings.end(), other.bastings.begin(), other.bastings.end());
    basePolylines.insert(basePolylines.end(), other.basePolylines.begin(),
                         other.basePolylines.end());
}

void ClothItems::AppendItemsAddedSince(const ClothItems& before, const ClothItems& current)
{
    if (&current == this) {
        const ClothItems copy(current);
        AppendItemsAddedSince(before, copy);
        return;
    }
    // New items are recognised by position, not identity, so the result is right only if the lists
    // have merely grown at their ends since before was taken.
    AppendFrom(patterns.elements, current.patterns.elements, before.patterns.size());
    AppendFrom(seamLinePairs.elements, current.seamLinePairs.elements, before.seamLinePairs.size());
    AppendFrom(subLayers, current.subLayers, before.subLayers.size());
    AppendFrom(pipings, current.pipings, before.pipings.size());
    AppendFrom(bastings, current.bastings, before.bastings.size());
    AppendFrom(basePolylines, current.basePolylines, before.basePolylines.size());
}

void ClothItems::ShallowCopy(const ClothItems& other)
{
    if (&other == this) return;
    patterns.Assign(other.patterns);
    CopySeamPairList(seamLinePairs, other.seamLinePairs);
    pipings = other.pipings;
    bastings = other.bastings;
    subLayers = other.subLayers;
    basePolylines = other.basePolylines;
}

void ClothItems::Assign(const ClothItems& other)
{
    ShallowCopy(other);
    // Only the new items are counted. What the container listed earlier was overwritten without a
    // MinusRefer, so references it held must be given back beforehand.
    CountReferences(*this);
}

void ClothItems::Reset(bool releaseReferences)
{
    if (releaseReferences) {
        for (Pattern* p : patterns)
            if (p) p->MinusRefer();
        for (SeamLinePair* p : seamLinePairs)
            if (p) p->MinusRefer();
    }
    patterns.Clear(false);
    patterns.ClearTables();
    seamLinePairs.Clear(false);
    subLayers.clear();
    pipings.clear();
    bastings.clear();
    basePolylines.clear();
}

void ClothItems::Clear()
{
    for (Piping* p : pipings) delete p;
    pipings.clear();
    for (Basting* b : bastings) delete b;
    bastings.clear();
    for (Pattern* p : patterns)
        if (p) p->MinusRefer();
    // The list is emptied before the purge, so that it names nothing the
    // purge deletes.
    patterns.Clear(false);
    for (SeamLinePair* p : seamLinePairs)
        if (p) p->MinusRefer();
    seamLinePairs.Clear(false);
    // Both lists have given back their references by now, so patterns and pairs can go in the same
    // purge; those another holder still counts stay alive.
    if (gGarmentPurge) gGarmentPurge();
    for (ParametricBasePolyline* p : basePolylines) delete p;
    basePolylines.clear();
}

void ClothItems::RefreshSeamLinePairs()
{
    for (SeamLinePair* pair : seamLinePairs)
        if (pair) pair->RebuildStitchShapes();
}

ListedItemsHold::ListedItemsHold(const ClothItems& items)
    : patterns_(items.patterns.elements),
      pairs_(items.seamLinePairs.elements)
{
    // Counts through the hold's own copies of the lists, so the destructor releases exactly these
    // items even if the container has changed meanwhile.
    for (Pattern* p : patterns_)
        if (p) ++p->referenceCount;
    for (SeamLinePair* p : pairs_)
        if (p) ++p->referenceCount;
}

ListedItemsHold::~ListedItemsHold()
{
    for (Pattern* p : patterns_)
        if (p) p->MinusRefer();
    for (SeamLinePair* p : pairs_)
        if (p) p->MinusRefer();
}

void SwapClothItems(ClothItems& a, ClothItems& b)
{
    if (&a == &b) return;
    PatternList patterns;
    patterns.Assign(a.patterns);
    a.patterns.Assign(b.patterns);
    b.patterns.Assign(patterns);
    std::swap(a.seamLinePairs.elements, b.seamLinePairs.elements);
    // The owning flag travels with the pairs here, unlike in CopySeamPairList: the elements change
    // places whole, so each set keeps its one owner.
    std::swap(a.seamLinePairs.ownsElements, b.seamLinePairs.ownsElements);
    std::swap(a.seamLinePairs.pickedPair, b.seamLinePairs.pickedPair);
    std::swap(a.seamLinePairs.pickedLine, b.seamLinePairs.pickedLine);
    std::swap(a.seamLinePairs.pickedEnd, b.seamLinePairs.pickedEnd);
    std::swap(a.seamLinePairs.binaryLoaded, b.seamLinePairs.binaryLoaded);
    std::swap(a.subLayers, b.subLayers);
    std::swap(a.pipings, b.pipings);
    std::swap(a.bastings, b.bastings);
    std::swap(a.basePolylines, b.basePolylines);
}

bool ContainsGarmentItem(const std::vector<SelectionSnapshot>& selection)
{
    for (const SelectionSnapshot& snapshot : selection) {
        Element* e = snapshot.GetElement();
        // A null element fails each cast and is skipped.
        if (dynamic_cast<Pattern*>(e) || dynamic_cast<SeamLinePair*>(e) ||
            dynamic_cast<Piping*>(e) || dynamic_cast<Basting*>(e))
            return true;
    }
    return false;
}

} // namespace Sartorine
