// SegmentList: the kept segments handed out again.
#include "pattern/shapes/SegmentList.h"

namespace Sartorine {

Segment* SegmentList::Make(float start, float end, bool orientation, Pattern* ownerPattern,
                           Shape2D* shape, bool pointMode, bool segmentFlag, float density)
{
    Segment* s = TakeSpare();
    if (!s)
        return new Segment(start, end, orientation, ownerPattern, shape, pointMode, segmentFlag,
                           density);
    s->Reset(start, end, orientation, ownerPattern, shape, pointMode, segmentFlag, density);
    return s;
}

void SegmentList::Release(Segment& segment)
{
    // Its entries go now: nothing may reach them through a kept segment.
    segment.Entries.Clear(true);
    segment.MeshPointIndices.clear();
    segment.ContainingSet = nullptr;
    segment.MidLine = nullptr;
}

} // namespace Sartorine
