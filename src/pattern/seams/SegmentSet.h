// SegmentSet: outline segments sewn to one another, which must carry the
// same number of mesh points and boundary-point entries; SegmentSetList: a
// list of sets, owning by default (the editor's list of every current set),
// not owning where the seam walk lists the sets along a seam line. A set
// never owns its segments: they belong to their shapes' segment lists. GUI
// thread only.
#pragma once

#include "core/FlatSet.h"
#include "core/KeptList.h"

#include <vector>

namespace Sartorine {

class Pattern;
class Segment;
class UBP;

// Segments in the order they were made.
using SegmentSetMembers = SerialSet<Segment>;

class SegmentSet {
public:
    // Every sync makes one per segment: the pool's slabs keep them side by
    // side.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    SegmentSet() = default;
    SegmentSet(const SegmentSet&) = delete;
    SegmentSet& operator=(const SegmentSet& other);
    virtual ~SegmentSet() = default;

    // Every segment gets the largest count, or fewer when that would put the
    // points of the shortest segment closer than a millimetre.
    void UnifyPointCounts();
    // A segment of the owner pattern lies on a pattern or hole outline.
    bool HasPatternSegmentOf(const Pattern* ownerPattern) const;
    // Cuts every segment at the fraction (taken against the segment's
    // orientation when it differs from `orientation`); the new pieces are
    // inserted next to their segments in the shapes' lists and returned in
    // a new set the caller deletes. In point mode the cut lies at an entry:
    // a new one at seamPosition (insertPoint) or the one whose position in
    // entryPositions equals it. Null, changing nothing, when a shared point
    // on a pattern or hole would join a pattern or hole segment. With `into`
    // the pieces go there (emptied first) and it is returned, the caller's.
    SegmentSet* Split(float fraction, float seamPosition, bool orientation, bool pointMode,
                      bool insertPoint, bool entryOrientation,
                      const std::vector<float>& entryPositions, UBP* sharedPoint,
                      SegmentSet* into = nullptr);

    // In the order the segments were made.
    SegmentSetMembers Segments;
    // Scratch of the seam build: where the set stood in the editor's list
    // when the build began; read only where the list still holds it there.
    size_t Slot = 0;
};

class SegmentSetList : public KeptList<SegmentSet*> {
public:
    explicit SegmentSetList(bool owns = true) : KeptList<SegmentSet*>(owns) {}
    SegmentSetList(const SegmentSetList&) = delete;
    SegmentSetList& operator=(const SegmentSetList&) = delete;

    // An empty set appended to the list, a spare when there is one.
    SegmentSet* AddSet();
    // A set taken out of the list: kept as a spare when the list owns its
    // sets, else left alone.
    void Drop(SegmentSet* set);

    // Moves the source's segments into the target (flipping their
    // orientation unless sameOrientation); the source then holds the same
    // segments, all bound to one set.
    static void MergeSets(SegmentSet* target, SegmentSet* source, bool sameOrientation);
    // The same for a source about to be deleted: its list is left as it was,
    // not overwritten by a copy of the target's. False when nothing moved.
    static bool MoveSegments(SegmentSet* target, SegmentSet* source, bool sameOrientation);
    // Some set occurs in both lists.
    bool SharesSetWith(const SegmentSetList& other) const;
};

} // namespace Sartorine
