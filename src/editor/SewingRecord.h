// SewingRecord: one seam of a pattern file from another system, everything
// named by identity: its two sides (pattern, inner shape or outline, the
// start and end lines with their parameters, direction), the seam's own
// identity and its fold angle. Made by an exchange reader, turned into a
// seam-line pair on the garment's patterns (ClothItems). Plain value.
#pragma once

#include "core/Element.h"

#include <vector>

namespace Sartorine {

struct SewingLineRecord {
    float parameter = 0.0f; // 0 at the line's start, 1 at its end
    ElementIdentity line;
};

struct SewingSideRecord {
    std::vector<SewingLineRecord> lines; // start, end
    ElementIdentity pattern;
    bool onInnerShape = false;
    ElementIdentity innerShape;
    bool reversed = false;
};

struct SewingRecord {
    std::vector<SewingSideRecord> sides; // the first two are sewn
    ElementIdentity identity;
    float foldAngle = 180.0f; // degrees
};

} // namespace Sartorine
