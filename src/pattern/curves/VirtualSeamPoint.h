// VirtualSeamPoint: a place on an outline line (line and local parameter);
// VirtualSeamPointPair: two places whose boundary points are to be sewn into
// one. Values held by the pattern's pair list, which the seam build drains.
// GUI thread only.
#pragma once

namespace Sartorine {

class Line;
class UBP;

struct VirtualSeamPoint {
    // The boundary point at a segment end within 1e-7 of this place; null
    // when no segment of the line starts or ends there.
    UBP* GetBoundaryPoint() const;

    int reference = 0; // not read by the operations here
    float parameter = 0.0f; // local, 0..1 on the line
    Line* line = nullptr;
};

struct VirtualSeamPointPair {
    // Merges the classes of the two places' boundary points (see
    // UBP::MergeWith); nothing when either place has none.
    void Merge();

    VirtualSeamPoint first;
    VirtualSeamPoint second;
};

} // namespace Sartorine
