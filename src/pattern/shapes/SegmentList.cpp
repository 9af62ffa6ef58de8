// SegmentList: the kept segments handed out again.
#include "pattern/shapes/SegmentList.h"

#include "core/BlockPool.h"

namespace Sartorine {

SegmentList::~SegmentList()
{
    for (Segment* s : spares_) delete s;
}

void SegmentList::Clear(bool deleteElements)
{
    if (deleteElements || ownsElements)
        for (Segment*& s : elements) {
            Segment* dropped = s;
            s = nullptr;
            Drop(dropped);
        }
    elements.clear();
}

Segment* SegmentList::Make(float start, float end, bool orientation, Pattern* ownerPattern,
                           Shape2D* shape, bool pointMode, bool segmentFlag, float density)
{
    if (spares_.empty())
        return new Segment(start, end, orientation, ownerPattern, shape, pointMode, segmentFlag,
                           density);
    Segment* s = spares_.back();
    spares_.pop_back();
    s->Reset(start, end, orientation, ownerPattern, shape, pointMode, segmentFlag, density);
    return s;
}

void SegmentList::Drop(Segment* segment)
{
    if (!segment) return;
#ifdef VST_BLOCK_POOL_OFF
    // Deleted at once, so a segment still named after the drop is reported.
    delete segment;
#else
    // Its entries go now: nothing may reach them through a kept segment.
    segment->Entries.Clear(true);
    segment->MeshPointIndices.clear();
    segment->ContainingSet = nullptr;
    segment->MidLine = nullptr;
    try {
        spares_.push_back(segment);
    } catch (...) {
        delete segment;
    }
#endif
}

} // namespace Sartorine
