// Basting: base of the garment's tacks (held in the garment container's
// basting list, which owns them), with the point records their ends are made
// of. GUI thread only.
#pragma once

#include "core/Element.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Mesh;
class Pattern;

// A point on a pattern: its 2D place in the pattern's own coordinates and the
// triangle (2D and 3D meshes share the numbering) with its weights.
struct ParametricPoint {
    Pattern* pattern = nullptr; // not owned
    float position[2] = {0.0f, 0.0f};
    int32_t triangle = -1;
    float weights[3] = {1.0f, 0.0f, 0.0f};
};

// A point on a collider triangle, with the collider's counts when it was made:
// the point only holds on that same mesh.
struct SolidParametricPoint {
    int32_t triangle = -1;
    float weights[3] = {1.0f, 0.0f, 0.0f};
    int32_t collider = -1;
    int32_t colliderTriangleCount = 0;
    int32_t colliderVertexCount = 0;

    // The collider index is inside the list and that collider still has the
    // stored counts.
    bool IsValidFor(const std::vector<Mesh*>& colliders) const;
};

class Basting : public Element {
public:
    Basting() = default;
    ~Basting() override = default;

    // Selects the whole basting.
    void Select() override;

    // 0 the first end is picked, 1 the second, 2 both.
    int32_t selectedEnd = 2;
};

} // namespace Sartorine
