// DrawArrow2D: a 2D arrow (line plus filled head) in fixed-function OpenGL, in
// the current modelview frame. Needs a current GL context: GUI thread only.
#pragma once

#include "core/Vector2.h"

namespace Sartorine {

// Head length and width in the same units as the points; colour components
// 0..1. Nothing is drawn for points closer than 1e-5. Restores the colour,
// line, polygon state and the current matrix.
void DrawArrow2D(const Vector2& start, const Vector2& end, float lineWidth, float headLength,
                 float headWidth, float red, float green, float blue);

} // namespace Sartorine
