// ShapePointLine: what one transform command did to one shape: the moved
// points and control points, the lines involved (pointer copies, each with
// the given list's owning flag), one world offset per moved point then per
// control point, the command's value (offset; angle in x; scale factors)
// and centre, and whether the whole shape took part. Kept by value in the
// translation undo record, which replays it forwards or backwards. GUI
// thread only.
#pragma once

#include "core/Vector2.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/PointList.h"

#include <vector>

namespace Sartorine {

class Shape2D;

class ShapePointLine {
public:
    // Copies the lists and vectors; wholeShape from the shape (children
    // included).
    ShapePointLine(Shape2D* shape, const PointList& points, const PointList& controlPoints,
                   const LineList& lines, const std::vector<Vector2>& offsets,
                   const Vector2& value, const Vector2& centre);
    ShapePointLine(const ShapePointLine& other);
    ShapePointLine& operator=(const ShapePointLine& other);
    virtual ~ShapePointLine();

    // Moves the points by their offsets (negated with undo), taken into the
    // shape's frame; a whole shape moves by the value instead. A missing
    // shape or offset fails the internal check; print textures stay.
    void Apply(bool undo);
    // Widens the box by the shape's outline points in world coordinates.
    void ExtendBoundingBox(Vector2& minimum, Vector2& maximum) const;

    Shape2D* shape = nullptr;
    PointList points;
    PointList controlPoints;
    LineList lines;
    std::vector<Vector2> offsets;
    Vector2 value;
    Vector2 centre;
    bool wholeShape = false;
};

} // namespace Sartorine
