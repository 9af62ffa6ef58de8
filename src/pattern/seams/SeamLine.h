// SeamLine: one side of a seam, a thick parametric line of style 4 along an
// outline. Held by its seam pair; GUI thread only.
#pragma once

#include "pattern/seams/ThickParametricLine.h"

namespace Sartorine {

class SeamLine : public ThickParametricLine {
public:
    SeamLine() = default;
    SeamLine(const SeamLine& other) = default;

    // Releases the sewing style, resets to the defaults and covers the stretch
    // of `outline` from (startLine, a) to (endLine, b); whole-outline flag set.
    void SetUp(Shape2D* outline, Line* startLine, Line* endLine, float a, float b, bool forward);
};

} // namespace Sartorine
