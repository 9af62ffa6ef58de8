// ParametricLine: a stretch of an outline from a place on a start line to a
// place on an end line, in a direction; base of the thick and seam lines.
// Held by the seam containers that made it; GUI thread only.
#pragma once

#include "core/Element.h"

namespace Sartorine {

class Line;
class Shape2D;

class ParametricLine : public Element {
public:
    // An end at local 1 of its line while the stretch runs forward moves to
    // 0 of the next line, an end at 0 running backward to 1 of the previous
    // line (wrapping on a closed outline); other ends stay.
    void NormalizeEnds();
    // Millimetres along the outline.
    float GetLength() const;

    Shape2D* outline = nullptr;
    Line* startLine = nullptr;
    Line* endLine = nullptr;
    float startParameter = 0.0f; // local on startLine
    float endParameter = 0.0f;   // local on endLine
    bool forward = true;
    bool wholeOutline = false;
};

} // namespace Sartorine
