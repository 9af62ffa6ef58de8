// EarClipping: a polygon of 3D corners, convex or not, cut into n - 2
// triangles by ear clipping in its own plane (the Newell normal, the corners
// projected onto the axis plane it faces most). The cutter keeps its buffers
// from face to face, so a run over many faces allocates only when a face is
// larger than any before. One object per thread.
#pragma once

#include "core/Vector3.h"

#include <algorithm>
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
    bool IsEar(uint32_t corner);
    void BuildGrid(uint32_t n);
    int CellU(double u) const;
    int CellV(double v) const;

    std::vector<Vector3> corners_;
    // Per corner: projected position, the neighbours still in the polygon,
    // and whether it was clipped.
    std::vector<double> u_, v_;
    std::vector<uint32_t> previous_, next_;
    std::vector<char> clipped_;
    // The corners by grid cell (start of each cell's run, then the runs), so
    // that an ear is tested against the corners near it only.
    std::vector<uint32_t> cellStart_, cellCorners_;
    int cells_[2] = {1, 1};
    double low_[2] = {0, 0}, scale_[2] = {0, 0};
    // Corner tests left before the cut stops testing: a polygon that crosses
    // itself everywhere would otherwise take cubic time.
    int64_t budget_ = 0;
};

inline double EarClipper::Turn(uint32_t a, uint32_t b, uint32_t c) const
{
    return (u_[b] - u_[a]) * (v_[c] - v_[a]) - (v_[b] - v_[a]) * (u_[c] - u_[a]);
}

inline int EarClipper::CellU(double u) const
{
    return std::clamp(int((u - low_[0]) * scale_[0]), 0, cells_[0] - 1);
}

inline int EarClipper::CellV(double v) const
{
    return std::clamp(int((v - low_[1]) * scale_[1]), 0, cells_[1] - 1);
}

inline void EarClipper::BuildGrid(uint32_t n)
{
    double high[2] = {u_[0], v_[0]};
    low_[0] = u_[0];
    low_[1] = v_[0];
    for (uint32_t i = 1; i < n; ++i) {
        low_[0] = std::min(low_[0], u_[i]), high[0] = std::max(high[0], u_[i]);
        low_[1] = std::min(low_[1], v_[i]), high[1] = std::max(high[1], v_[i]);
    }
    // About two corners a cell, the cells as square as the outline allows.
    const double width = high[0] - low_[0], height = high[1] - low_[1];
    const double side = std::sqrt(width * height / std::max(1.0, n / 2.0));
    for (int k = 0; k < 2; ++k) {
        const double extent = k == 0 ? width : height;
        const double wanted = side > 0.0 ? extent / side : (extent > 0.0 ? n / 2.0 : 1.0);
        cells_[k] = int(std::clamp(wanted, 1.0, 2048.0));
        scale_[k] = extent > 0.0 ? cells_[k] / extent : 0.0;
    }
    const size_t count = size_t(cells_[0]) * size_t(cells_[1]);
    cellStart_.assign(count + 1, 0);
    for (uint32_t i = 0; i < n; ++i) ++cellStart_[size_t(CellV(v_[i])) * cells_[0] + CellU(u_[i]) + 1];
    for (size_t c = 0; c < count; ++c) cellStart_[c + 1] += cellStart_[c];
    cellCorners_.resize(n);
    // Each fill moves its cell's start to the next cell's; one shift puts
    // them back.
    for (uint32_t i = 0; i < n; ++i)
        cellCorners_[cellStart_[size_t(CellV(v_[i])) * cells_[0] + CellU(u_[i])]++] = i;
    for (size_t c = count; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
    cellStart_[0] = 0;
}

inline bool EarClipper::IsEar(uint32_t corner)
{
    const uint32_t a = previous_[corner], b = corner, c = next_[corner];
    if (Turn(a, b, c) <= 0.0) return false;
    auto same = [this](uint32_t p, uint32_t q) { return u_[p] == u_[q] && v_[p] == v_[q]; };
    const int u0 = CellU(std::min({u_[a], u_[b], u_[c]})), u1 = CellU(std::max({u_[a], u_[b], u_[c]}));
    const int v0 = CellV(std::min({v_[a], v_[b], v_[c]})), v1 = CellV(std::max({v_[a], v_[b], v_[c]}));
    for (int cv = v0; cv <= v1; ++cv)
        for (int cu = u0; cu <= u1; ++cu) {
            const size_t cell = size_t(cv) * cells_[0] + cu;
            for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                const uint32_t p = cellCorners_[k];
                --budget_;
                // A corner on a corner of the ear (a bridge, a repeated
                // position) does not block it.
                if (clipped_[p] || same(p, a) || same(p, b) || same(p, c)) continue;
                if (Turn(a, b, p) >= 0.0 && Turn(b, c, p) >= 0.0 && Turn(c, a, p) >= 0.0)
                    return false;
            }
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
    if (!(std::fabs(normal[axis]) > 0.0) || !std::isfinite(normal[axis])) {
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
    clipped_.assign(n, 0);
    const Vector3& origin = corners_[0];
    for (uint32_t i = 0; i < n; ++i) {
        u_[i] = double(corners_[i][first]) - origin[first];
        v_[i] = double(corners_[i][second]) - origin[second];
        previous_[i] = i == 0 ? n - 1 : i - 1;
        next_[i] = i + 1 == n ? 0 : i + 1;
    }
    BuildGrid(n);
    // Far above what a simple polygon takes (a few nearby corners per test).
    budget_ = 8 * int64_t(n) * (int64_t(std::sqrt(double(n))) + 16);
    auto clip = [&](uint32_t corner) {
        const uint32_t a = previous_[corner], c = next_[corner];
        addTriangle(a, corner, c);
        next_[a] = c;
        previous_[c] = a;
        clipped_[corner] = 1;
        return c;
    };
    uint32_t left = n, at = 0, stop = 0;
    while (left > 3) {
        // Past the budget only the turn of a corner is asked.
        const bool ear = budget_ > 0 ? IsEar(at) : Turn(previous_[at], at, next_[at]) > 0.0;
        if (ear) {
            // On past the next corner: clipping in one place makes a fan of
            // ever larger triangles, each tested against more corners.
            at = stop = next_[clip(at)];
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
