// ShapeGeometrySnapshot: the undo snapshot of one shape's outline lists before
// a rebuild. Owned by the undo record that made it; owns its line states and
// the points and lines the rebuild added to the shape, which the shape's
// working lists only borrow. GUI thread only.
#pragma once

#include "pattern/curves/LineList.h"
#include "pattern/curves/PointList.h"
#include "pattern/curves/ReplacedLineState.h"

#include <memory>
#include <vector>

namespace Sartorine {

struct ShapeGeometrySnapshot {
    ShapeGeometrySnapshot() { addedLines.ownsElements = true; }

    std::vector<std::unique_ptr<ReplacedLineState>> replacedLines;
    PointList addedPoints{true};
    LineList addedLines; // owning; destroyed before the points

};

} // namespace Sartorine
