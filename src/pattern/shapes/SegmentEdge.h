// SegmentEdge: an edge of the sewing graph between two boundary points, with
// its 2D box. Plain value held in vectors by the sewing graph; GUI thread.
#pragma once

#include "core/Vector2.h"

namespace Sartorine {

class UBP;

struct SegmentEdge {
    UBP* first = nullptr;
    UBP* second = nullptr;
    Vector2 boxMin; // mm
    Vector2 boxMax;
};

} // namespace Sartorine
