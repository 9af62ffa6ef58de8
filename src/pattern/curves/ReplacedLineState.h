// ReplacedLineState: what a graded rebuild replaced in one reused line (its
// end points and control points) and the control points it made for it. Owned
// by the shape's undo snapshot; owns the new control points. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "pattern/curves/PointList.h"

#include <cstdint>
#include <memory>

namespace Sartorine {

class Point;

struct ReplacedLineState {
    std::unique_ptr<PointList> newControlPoints{new PointList(true)};
    int32_t lineNumber = 0; // the line's new position in its list
    Point* previousStart = nullptr;
    Point* previousEnd = nullptr;
    SuperVector<Point*> previousControlPoints; // with the line's owning flag
};

} // namespace Sartorine
