// Segment: a stretch of a shape's outline between two list parameters, with
// the mesh points the meshing gives it and the sewing-graph boundary points
// on it. Held by its shape's segment list; owns its boundary-point records.
// GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "pattern/seams/UBP.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Element;
class Line;
class SegmentSet;
class Shape2D;

class Segment {
public:
    // With unitRange the segment keeps the range 0..1 and no mesh points (its
    // positions come from its boundary points); its line is still found at
    // the middle of start..end. density: mesh points per millimetre. The set
    // argument is not kept: the seam build assigns the set.
    Segment(float start, float end, bool forward, Element* owner, Shape2D* shape,
            SegmentSet* set, bool unitRange, bool excluded, float density);
    Segment(float start, float end, Line* line, bool forward, Element* owner, Shape2D* shape);
    // Copies the range, direction, line, owner and shape only.
    Segment(const Segment& other);
    Segment& operator=(const Segment&) = delete;
    virtual ~Segment();

    // Millimetres along the shape's outline.
    float GetLength() const;
    // Mesh point i (0-based) of the pointCount points spread evenly inside.
    Vector2 GetPointAt(unsigned i) const;
    int32_t GetPointIndex(unsigned i) const;
    float GetFirstPointParameter() const;
    float GetLastPointParameter() const;
    // Smallest gap between mesh points, or between consecutive boundary
    // points (at their representatives' positions).
    float GetMinPointSpacing(bool useBoundaryPoints) const;
    // Position at list parameter p, between the boundary points around it.
    Vector2 GetPositionAt(float p) const;

    float start = 0.0f;
    float end = 1.0f;
    bool forward = true;
    Line* line = nullptr; // the outline line holding the segment's middle
    SegmentSet* set = nullptr;
    Element* owner = nullptr;
    Shape2D* shape = nullptr;
    uint32_t pointCount = 0; // mesh points strictly inside
    std::vector<int32_t> pointIndices;
    UBPOnSegmentList boundaryPoints{true};
    bool excluded = false;
};

} // namespace Sartorine
