// InterchangeShapeRecord: one shape of a pattern as the pattern interchange
// reader hands it to the shapes: its identity, hole and line-option bytes,
// its local matrix and its outline (positions with their curve codes and
// one identity per line). Plain value; any thread.
#pragma once

#include "avatar/Arrangement.h"
#include "core/Element.h"
#include "core/Matrix3.h"
#include "core/Vector2.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Sartorine {

struct InterchangeOutline {
    std::vector<Vector2> positions; // local, mm
    // 0 a corner; 1 to 4 a control point of a curve of that type (the codes
    // of Shape2D::InitFromOutlineRecords).
    std::vector<int> codes;
    std::vector<ElementIdentity> lineIdentities;
    // Per position, its place in each size of a graded file (local, mm);
    // empty when the file has one size.
    std::vector<std::vector<Vector2>> sizePositions;
    bool closed = true;
};

struct InterchangeShapeRecord {
    ElementIdentity identity;
    uint8_t isHole = 0;
    uint8_t lineOption = 0;
    Matrix3 matrix;
    InterchangeOutline outline;
};

// One placed copy of a piece: its identity, name, 2D placement and, when the
// file gives one, its arrangement point.
struct InterchangeInstanceRecord {
    ElementIdentity identity;
    QString name;
    Matrix3 matrix;
    bool hasArrangement = false;
    ArrangementPlacementRecord arrangement; // shifts in mm
};

// One piece of an interchange file: its outline (local to each instance's
// placement), inner shapes, notches (start, end of each), the outline lines
// to unfold it along, and its instances.
struct InterchangePatternRecord {
    InterchangeOutline outline;
    uint8_t lineOption = 0;
    std::vector<InterchangeShapeRecord> innerShapes;
    std::vector<Vector2> notchPoints;
    std::vector<ElementIdentity> foldLines;
    std::vector<InterchangeInstanceRecord> instances;
};

} // namespace Sartorine
