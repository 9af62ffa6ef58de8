// BendingWing: two cloth triangles that share an edge, with the bending
// element's rest measure and the weights set-up derives from the flat
// pattern. Plain value in the solver's wing array; built by the cloth
// controller, completed by set-up, read by the assembly workers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace Sartorine {

struct BendingWing {
    // The record of the solver block of garment files before version 200:
    // binary from version 50, text before. False, the wing unchanged, on a
    // short or malformed record or a weight that is not finite; the indices
    // are checked by the block reader.
    bool ReadState(FILE* f, int version);

    float restAngle = 0.0f; // rest value of the signed bending measure
    float lengthFactor = 1.0f;
    float weftBlend = 1.0f; // weight of the weft values; 1 - it for warp
    int32_t tip0 = 0; // off the hinge in triangle0
    int32_t tip1 = 0; // off the hinge in triangle1
    int32_t hinge0 = 0;
    int32_t hinge1 = 0;
    int32_t triangle0 = 0;
    int32_t triangle1 = 0;
    // Spring-table entries (tip0, hinge0), (tip0, hinge1), (hinge0, hinge1),
    // (tip1, hinge0), (tip1, hinge1) and the wing's own tip-to-tip entry.
    int32_t springSlots[6] = {0, 0, 0, 0, 0, 0};
    // tip0 along nA, tip1 along nB, hinge0 along nA and nB, hinge1 along nA and nB.
    float forceWeights[6] = {0, 0, 0, 0, 0, 0};
    // nA nA^T on slots 0, 1, 2, then nB nB^T on slots 2, 3, 4.
    float blockWeights[6] = {0, 0, 0, 0, 0, 0};
    float spareWeight = 0.0f; // kept in the solver state block only
    bool flipSecondNormal = false; // triangle1 winds the other way
};

static_assert(std::is_trivially_copyable_v<BendingWing>);

} // namespace Sartorine
