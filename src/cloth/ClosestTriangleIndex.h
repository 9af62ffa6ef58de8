// ClosestTriangleIndex: a box tree over a collision body's triangles for
// the nearest-triangle question of pins held on the body. It answers
// exactly as a scan of every triangle in index order with
// Mesh::ClosestPointOnTriangle would (strictly nearer wins, so the first of
// equals), visiting only the boxes that can hold a nearer triangle. Built
// from the body's surface as it is; whoever moves the body builds again.
// Built and queried on one thread.
#pragma once

#include "core/Vector3.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Mesh;

class ClosestTriangleIndex {
public:
    void Build(const Mesh& body);
    // The nearest triangle's distance (the largest float when none counts),
    // index and the weights of its second and third corner.
    float Nearest(const Vector3& point, uint32_t& triangle, float& wB, float& wC) const;

private:
    struct Node {
        Vector3 lo, hi;
        uint32_t first = 0; // first slot of a leaf, left child of an inner node
        uint32_t count = 0; // triangles of a leaf, 0 for an inner node
    };
    void Fill(uint32_t node, uint32_t first, uint32_t count, const std::vector<Vector3>& centres);
    const Mesh* body_ = nullptr;
    std::vector<Node> nodes_;
    std::vector<uint32_t> order_;
    std::vector<Vector3> lows_, highs_;
};

} // namespace Sartorine
