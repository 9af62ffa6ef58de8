// Geometry3D: triangle and line functions of collision and picking
// (millimetres). Stateless and free of allocation; any thread.
#pragma once

#include "core/Vector3.h"

namespace Sartorine {

// (b - a) x (c - a), not normalised.
Vector3 ComputeTriangleCross(const Vector3& a, const Vector3& b, const Vector3& c);
// a + u (b - a) + v (c - a) + d n, n the unit normal ((1, 0, 0) when degenerate).
Vector3 GetPointOnTriangle(const Vector3& a, const Vector3& b, const Vector3& c, float u, float v,
                           float d);
// Parameters of the closest points p0 + s d0 and p1 + t d1 (unit directions);
// both are the largest float for lines whose cosine exceeds 0.99999.
void ClosestParametersOfLines3D(const Vector3& p0, const Vector3& d0, const Vector3& p1,
                                const Vector3& d1, float& s, float& t);
// Distance from q to the line p + s d (d unit), with the parameter s of the foot.
float DistancePointToLine3D(const Vector3& q, const Vector3& p, const Vector3& d, float& s);
// Distance from the line p + s d (d unit) to segment a-b, with s on the line
// and t in [0, 1] on the segment.
float DistanceLineToSegment3D(const Vector3& p, const Vector3& d, const Vector3& a,
                              const Vector3& b, float& s, float& t);

} // namespace Sartorine
