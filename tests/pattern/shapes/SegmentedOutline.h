// Outlines cut into one segment per break interval with chosen interior
// point counts, for the boundary-point, mesh-segment and containment suites.
#pragma once

#include "pattern/curves/Segment.h"
#include "pattern/seams/SegmentSet.h"
#include "pattern/shapes/Shape2D.h"

#include <vector>

namespace VstTest {

using namespace Sartorine;

// Cuts the shape's outline (already built) into segments, one per line
// unless the lines carry extra breaks, with the given interior counts.
inline void CutIntoSegments(Shape2D& shape, const std::vector<unsigned>& counts = {})
{
    shape.UpdateGeometry(false);
    shape.CollectBreakParameters();
    SegmentSetList sets;
    shape.BuildSegments(sets);
    shape.AssignSegmentsToLines(false);
    for (size_t i = 0; i < shape.Segments.size() && i < counts.size(); ++i)
        shape.Segments[i]->PointCount = counts[i];
    for (Segment* s : shape.Segments) s->ContainingSet = nullptr; // the sets go with `sets`
}

inline std::vector<Vector2> Square(float x0, float y0, float size)
{
    return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
}

// A straight outline through the corners, its origin at (0, 0).
inline void MakeStraightOutline(Shape2D& shape, const std::vector<Vector2>& corners, bool closed,
                                bool isHole = false)
{
    const int kind = shape.kind;
    shape.InitFromPointsStraight(corners, nullptr, closed, isHole, false);
    shape.kind = kind;
    shape.IsHole = isHole;
    shape.UpdateGeometry(false);
}

} // namespace VstTest
