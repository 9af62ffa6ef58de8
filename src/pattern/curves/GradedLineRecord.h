// GradedLineRecord: one line of a graded pattern's outline as the pattern
// readers hand it over: identity, curve type and points from its start on.
// Plain value; the reader owns it and its points. GUI thread.
#pragma once

#include "core/Element.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

struct GradedPointRecord;

struct GradedLineRecord {
    ElementIdentity identity;
    int32_t type = 0; // curve type of Line
    std::vector<GradedPointRecord*> points;
};

} // namespace Sartorine
