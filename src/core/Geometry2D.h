// Geometry2D: angle, segment, line and polygon functions of the pattern plane
// (millimetres, angles in degrees). Stateless and free of allocation; any thread.
#pragma once

#include "core/Vector2.h"

#include <vector>

namespace Sartorine {

// Degrees in [0, 360) of the direction (x, y); 0 for a length of 1e-5 or less.
float GetAngleDegrees2D(float x, float y);
// Counter-clockwise angle in degrees [0, 360) from a to b; normalises both.
float GetAngleBetween2D(Vector2& a, Vector2& b);

// Closest point to p on segment a-b, with its parameter t in [0, 1].
Vector2 ClosestPointOnSegment2D(const Vector2& a, const Vector2& b, const Vector2& p, float& t);
float DistancePointToSegment2D(const Vector2& a, const Vector2& b, const Vector2& p);
// Smallest end-to-segment distance; crossing segments are not detected.
float DistanceSegmentToSegment2D(const Vector2& a, const Vector2& b, const Vector2& c,
                                 const Vector2& d);
// Lines a-b and c-d; false when (nearly) parallel, else the crossing is at
// a + s (b - a) = c + u (d - c).
bool IntersectLines2D(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d,
                      float& s, float& u);

// Even-odd crossing test of edge a-b against the ray from p towards -x. Half
// open: an end point counts as above p only when its y is greater than p.y.
bool CrossesToTheLeft2D(const Vector2& a, const Vector2& b, const Vector2& p);
// Closed polygon (the last point joins the first); false when empty.
bool IsPointInPolygon2D(const std::vector<Vector2>& polygon, const Vector2& p);

// The point that sees p1-p2 under a right angle nearest p0; p0 itself when
// the angle at p0 already exceeds 90 degrees.
Vector2 FindRightAngleCorner2D(const Vector2& p0, const Vector2& p1, const Vector2& p2);

} // namespace Sartorine
