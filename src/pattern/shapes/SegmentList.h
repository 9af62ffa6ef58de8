// SegmentList: the stretches into which a shape's outline is cut for sewing,
// in outline order. The shape's list owns its segments; the ones it drops
// are kept (their entries released) for its next Make, since every sync
// cuts the outlines anew. GUI thread only.
#pragma once

#include "core/KeptList.h"
#include "pattern/curves/Segment.h"

namespace Sartorine {

class SegmentList : public KeptList<Segment*> {
public:
    explicit SegmentList(bool owns = true) : KeptList<Segment*>(owns) {}

    // A segment made with these arguments (a kept one when there is one),
    // not yet in the list.
    Segment* Make(float start, float end, bool orientation, Pattern* ownerPattern, Shape2D* shape,
                  bool pointMode, bool segmentFlag, float density);
    // In place of deleting a segment the list made or held.
    void Drop(Segment* segment) { Keep(segment); }

protected:
    void Release(Segment& segment) override;
};

} // namespace Sartorine
