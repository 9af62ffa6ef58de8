// DisplayStatePointLine: the point or the line part of an outline's 2D
// display state (flags, sizes and colours per state). Plain value held by the
// display state of the pattern window; GUI thread.
#pragma once

#include "core/Vector3.h"

namespace Sartorine {

struct DisplayStatePointLine {
    // Indices of `sizes` and `colours` by state.
    enum State { Normal = 0, Selected = 1, Highlighted = 2, SelectedHighlighted = 3,
                 SeamTaping = 4, SeamTapingSelected = 5 };
    // Bits of `flags`.
    enum Flag { PointMarkers = 4, LineControlPoints = 8, RedrawSelectedControlPoints = 16 };

    int flags = 0;
    // The pattern editor's tool mode while this style draws (some tools show
    // line properties); 0 outside the editor.
    int toolMode = 0;
    // Point sizes or line widths, in pixels.
    float sizes[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // RGB, components 0..1. Points use the first four.
    Vector3 colours[6];
};

} // namespace Sartorine
