// InterchangeShapeRecord: one shape of a pattern as the pattern interchange
// reader hands it to the shapes: its identity, hole and line-option bytes,
// its local matrix and its outline (positions with their curve codes and
// one identity per line). Plain value; any thread.
#pragma once

#include "core/Element.h"
#include "core/Matrix3.h"
#include "core/Vector2.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

struct InterchangeOutline {
    std::vector<Vector2> positions; // local, mm
    // 0 a corner; 1 to 4 a control point of a curve of that type (the codes
    // of Shape2D::InitFromOutlineRecords).
    std::vector<int> codes;
    std::vector<ElementIdentity> lineIdentities;
    bool closed = true;
};

struct InterchangeShapeRecord {
    ElementIdentity identity;
    uint8_t isHole = 0;
    uint8_t lineOption = 0;
    Matrix3 matrix;
    InterchangeOutline outline;
};

} // namespace Sartorine
