// DisplayState2D: the sizes and colours by state with which an outline's
// points and lines draw themselves. A short-lived value filled by the shape
// drawing routines; GUI thread only.
#pragma once

#include "pattern/shapes/DisplayStatePointLine.h"

namespace Sartorine {

struct DisplayState2D {
    DisplayStatePointLine PointStyle;
    // The two seam-taping colours ride in LineStyle.colours[SeamTaping] and
    // [SeamTapingSelected], where the line drawing reads them.
    DisplayStatePointLine LineStyle;
};

} // namespace Sartorine
