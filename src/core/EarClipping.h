// EarClipping: a polygon of 3D corners, convex or not, cut into n - 2
// triangles by ear clipping in its own plane (the Newell normal, the corners
// projected onto the axis plane it faces most). The cutter keeps its buffers
// from face to face, so a run over many faces allocates only when a face is
// larger than any before. One object per thread.
#pragma once

#include "core/Vector3.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace Sartorine {

class EarClipper {
public:
    // Appends n - 2 triangles (n >= 3) as triples of corner numbers 0 .. n-1
    // to `triangles`, each turning the way the polygon turns. `cornerAt(i)`
    // gives the position of corner i. Nothing for fewer than three corners.
    template <class CornerAt>
    void Cut(uint32_t count, CornerAt&& cornerAt, std::vector<uint32_t>& triangles)
    {
        corners_.resize(count);
        for (uint32_t i = 0; i < count; ++i) corners_[i] = cornerAt(i);
        CutCorners(triangles);
    }

private:
    void CutCorners(std::vector<uint32_t>& triangles);
    // Twice the signed area of the projected triangle of corners a, b, c.
    double Turn(uint32_t a, uint32_t b, uint32_t c) const;
    bool IsEar(uint32_t corner) const;

    std::vector<Vector3> corners_;
    // Per corner: projected position and the neighbours still in the polygon.
    std::vector<double> u_, v_;
    std::vector<uint32_t> previous_, next_;
};

inline double EarClipper::Turn(uint32_t a, uint32_t b, uint32_t c) const
{
    return (u_[b] - u_[a]) * (v_[c] - v_[a]) - (v_[b] - v_[a]) * (u_[c] - u_[a]);
}

inline bool EarClipper::IsEar(uint32_t corner) const
{
    const uint32_t a = previous_[corner], b = corner, c = next_[corner];
    if (Turn(a, b, c) <= 0.0) return false;
    auto same = [this](uint32_t p, uint32_t q) { return u_[p] == u_[q] && v_[p] == v_[q]; };
    for (uint32_t p = next_[c]; p != a; p = next_[p]) {
        // A corner on a corner of the ear (a bridge, a repeated position)
        // does not block it.
        if (same(p, a) || same(p, b) || same(p, c)) continue;
        if (Turn(a, b, p) >= 0.0 && Turn(b, c, p) >= 0.0 && Turn(c, a, p) >= 0.0) return false;
    }
    return true;
}

inline void EarClipper::CutCorners(std::vector<uint32_t>& triangles)
{
    const auto n = static_cast<uint32_t>(corners_.size());
    if (n < 3) return;
    auto addTriangle = [&triangles](uint32_t a, uint32_t b, uint32_t c) {
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
    };
    // Newell's normal: the polygon's area vector, sound also for a polygon
    // that is not quite flat or not convex.
    double normal[3] = {0.0, 0.0, 0.0};
    for (uint32_t i = 0; i < n; ++i) {
        const Vector3& p = corners_[i];
        const Vector3& q = corners_[i + 1 == n ? 0 : i + 1];
        normal[0] += (double(p.y) - q.y) * (double(p.z) + q.z);
        normal[1] += (double(p.z) - q.z) * (double(p.x) + q.x);
        normal[2] += (double(p.x) - q.x) * (double(p.y) + q.y);
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(normal[k]) > std::fabs(normal[axis])) axis = k;
    if (!(std::fabs(normal[axis]) > 0.0)) {
        // No area to keep: any cut will do.
        for (uint32_t k = 1; k + 1 < n; ++k) addTriangle(0, k, k + 1);
        return;
    }
    // The axis plane, turned so that the polygon runs counter-clockwise in it.
    int first = (axis + 1) % 3, second = (axis + 2) % 3;
    if (normal[axis] < 0.0) std::swap(first, second);
    u_.resize(n);
    v_.resize(n);
    previous_.resize(n);
    next_.resize(n);
    const Vector3& origin = corners_[0];
    for (uint32_t i = 0; i < n; ++i) {
        u_[i] = double(corners_[i][first]) - origin[first];
        v_[i] = double(corners_[i][second]) - origin[second];
        previous_[i] = i == 0 ? n - 1 : i - 1;
        next_[i] = i + 1 == n ? 0 : i + 1;
    }
    auto clip = [&](uint32_t corner) {
        const uint32_t a = previous_[corner], c = next_[corner];
        addTriangle(a, corner, c);
        next_[a] = c;
        previous_[c] = a;
        return c;
    };
    uint32_t left = n, at = 0, stop = 0;
    while (left > 3) {
        if (IsEar(at)) {
            at = stop = clip(at);
            --left;
            continue;
        }
        at = next_[at];
        if (at != stop) continue;
        // A round without an ear: the polygon crosses itself or is
        // degenerate. The most convex corner goes, so the cut ends.
        uint32_t best = at;
        double bestTurn = Turn(previous_[at], at, next_[at]);
        for (uint32_t p = next_[at]; p != stop; p = next_[p]) {
            const double t = Turn(previous_[p], p, next_[p]);
            if (t > bestTurn) best = p, bestTurn = t;
        }
        at = stop = clip(best);
        --left;
    }
    addTriangle(previous_[at], at, next_[at]);
}

} // namespace Sartorine

