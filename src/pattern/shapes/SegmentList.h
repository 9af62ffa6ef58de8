// SegmentList: the stretches into which a shape's outline is cut for sewing,
// in outline order. The shape's list owns its segments. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "pattern/curves/Segment.h"

namespace Sartorine {

class SegmentList : public SuperVector<Segment*> {
public:
    explicit SegmentList(bool owns = true) : SuperVector<Segment*>(owns) {}
};

} // namespace Sartorine
