// TracePoint: a point of the superimpose command's working plane (a sewn
// neighbour's flat mesh moved rigidly) with the triangle of some sewn
// pattern's flat mesh that holds it. Walking one toward a target, triangle by
// triangle and across seams into further sewn patterns, tells in which
// triangle and at which weights the target lies. Edge e of a triangle runs
// from corner e to corner (e + 1) mod 3. GUI thread only.
#pragma once

#include "core/Vector2.h"

#include <cstdint>

namespace Sartorine {

class ClothController;
class Pattern;

class TracePoint {
public:
    TracePoint() = default;
    TracePoint(const TracePoint&) = default;
    TracePoint& operator=(const TracePoint&) = default;
    virtual ~TracePoint() = default;

    // Plane points closer than this coincide.
    static constexpr float kCoincidence = 0.001f;

    // The target takes this triangle when it lies on one of its corners, on
    // one of its edges or strictly inside it, tested in that order.
    bool TryFinishAt(TracePoint& target) const;
    // Into the triangle across the edge (vertexA, vertexB): corner 0 is
    // vertexB at pointB, corner 1 vertexA at pointA, corner 2 the third
    // vertex unfolded to the left of the edge from pointB to pointA.
    void EnterTriangle(Pattern* pattern, int triangle, int vertexA, int vertexB, const Vector2& pointA,
                       const Vector2& pointB, int cornerIndex, int edgeIndex, const Vector2& position);
    // Crosses edge e when the path to the target leaves through it; at the
    // border of the sewn surface the target is placed off it (kind 2) and
    // stopped is set.
    bool CrossEdge(ClothController* cloth, Pattern* placed, int edge, TracePoint& target, bool& stopped);
    // Across the edge between the two corners, from where the point is.
    void CrossAtCorner(ClothController* cloth, Pattern* placed, int cornerFrom, int cornerTo,
                       int cornerIndex, int edgeIndex, TracePoint& target, bool& stopped);
    // From the corner it lies on, through the edge on the target's side.
    void LeaveCorner(ClothController* cloth, Pattern* placed, TracePoint& target, bool& stopped);

    int32_t kind = 0; // 0 not placed, 1 on a sewn surface, 2 off it
    Pattern* pattern = nullptr;
    int32_t triangle = -1;
    int32_t corners[3] = {-1, -1, -1};
    Vector2 cornerPoints[3];
    Vector2 planePoint;
    float weights[2] = {0.0f, 0.0f}; // of corners 1 and 2
    int32_t group = -1;              // the seam pair the start placement came from
    int32_t cornerIndex = -1;
    int32_t edgeIndex = -1;

private:
    // The target takes this triangle, its corners and group.
    void GiveTriangleTo(TracePoint& target) const;
    // The border reached: the target off the surface in this triangle.
    void StopAtBorder(TracePoint& target, bool& stopped) const;
    // Weights of p for corners 1 and 2; false for a degenerate triangle.
    bool WeightsOf(const Vector2& p, float& u, float& v) const;
};

} // namespace Sartorine
