// GradedPointRecord: one point of a graded pattern as the pattern readers
// hand it over, with its position in every size. Plain value owned by the
// reader's line records; GUI thread.
#pragma once

#include "core/Vector2.h"

#include <vector>

namespace Sartorine {

struct GradedPointRecord {
    std::vector<Vector2> sizePositions; // by size number
    Vector2 basePosition;
};

} // namespace Sartorine
