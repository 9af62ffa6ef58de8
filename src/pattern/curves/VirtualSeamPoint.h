// VirtualSeamPoint: a place on an outline line (shape, line and local
// parameter); VirtualSeamPointPair: two places of one pattern whose boundary
// points are to be sewn into one, found where the pattern's lines meet. The
// pattern's pair list owns the pairs; the pair lists of their two lines only
// point at them. GUI thread only.
#pragma once

namespace Sartorine {

class Line;
class Shape2D;
class UBP;

struct VirtualSeamPoint {
    // The boundary point at a segment end within 1e-7 of this place; null
    // when no segment of the line starts or ends there.
    UBP* GetBoundaryPoint() const;

    Shape2D* shape = nullptr; // the outline or inner shape that owns the line
    float parameter = 0.0f;   // local, 0..1 on the line
    Line* line = nullptr;
};

struct VirtualSeamPointPair {
    // Merges the classes of the two places' boundary points (see
    // UBP::MergeWith); nothing when either place has none.
    void Merge();
    // Exchanges the two places.
    void Swap();

    VirtualSeamPoint first;
    VirtualSeamPoint second;
    bool used = false; // has produced a linked-line seam pair
};

// Ascending parameter of the first place.
bool CompareByFirstParameter(const VirtualSeamPointPair* a, const VirtualSeamPointPair* b);

} // namespace Sartorine
