// LineEdge: one straight edge along an outline line, with the 2D box that the
// edge grids file it by. Plain value held in vectors by the editors that build
// them; GUI thread.
#pragma once

#include "core/Vector2.h"

namespace Sartorine {

class Element;
class Line;
class LineList;
class Point;

struct LineEdge {
    Point* start = nullptr;
    Point* end = nullptr;
    Line* line = nullptr;
    LineList* lines = nullptr;
    Element* owner = nullptr;
    Vector2 boxMin; // mm
    Vector2 boxMax;
};

} // namespace Sartorine
