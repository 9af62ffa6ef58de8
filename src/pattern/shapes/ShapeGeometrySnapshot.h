// ShapeGeometrySnapshot: the undo snapshot of one shape's outline lists before
// a rebuild. Owned by the undo record that made it; owns its line states.
// GUI thread only.
#pragma once

#include "pattern/curves/ReplacedLineState.h"

#include <memory>
#include <vector>

namespace Sartorine {

struct ShapeGeometrySnapshot {
    std::vector<std::unique_ptr<ReplacedLineState>> replacedLines;
};

} // namespace Sartorine
