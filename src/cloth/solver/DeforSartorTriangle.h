// DeforSartorTriangle: one triangle of the cloth solver: the fabric's
// physical and dynamics values pushed to it, and the rest data set-up derives
// from the flat pattern. Plain value in the solver's per-triangle array,
// streamed by the assembly workers; written on the GUI thread between steps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace Sartorine {

struct DeforSartorTriangle {
    // The fourteen physical values, in the fabric's order.
    float firstValue = 0.0f; // read by no solver pass
    float density = 0.0003f; // g/mm2
    float stretchWeft = 100000.0f; // g/s2
    float stretchWarp = 100000.0f;
    float shear = 10000.0f;
    float bendingWeft = 2000.0f;
    float bendingWarp = 2000.0f;
    float bucklingRatioWeft = 0.8f; // below 1
    float bucklingRatioWarp = 0.8f;
    float internalDamping = 0.0001f; // fraction of the stiffness
    float friction = 0.03f;
    float twelfthValue = 0.0f; // read by no solver pass
    float bucklingStiffnessWeft = 0.8f;
    float bucklingStiffnessWarp = 0.8f;
    // The dynamics values.
    float shrinkageWeft = 1.0f; // rest length factors
    float shrinkageWarp = 1.0f;
    uint8_t dynamicsFlag = 0; // read by no solver pass
    int32_t layer = 0;
    float thickness = 3.0f; // mm
    float pressure = 0.0f; // along the face normal

    // Spring-table entries of the edges (c0, c1), (c1, c2), (c2, c0).
    uint32_t edgeSprings[3] = {0, 0, 0};
    float restArea = 0.0f; // mm2; 0 marks a degenerate triangle
    // Inverse rest matrix (i00, i10, i01, i11) in the grain-rotated plane.
    float materialFrame[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool touchesCollider = false;
    int32_t presenceWeight = 1; // multiplies mass, stiffnesses and repulsion

    // The inverse rest matrix of the corners p0, p1, p2 (x, y pairs in the
    // pattern plane) rotated by minus the grain angle in degrees.
    // The record of the solver block of garment files before version 200:
    // binary from version 50, text before. Fields it does not carry keep
    // their values. False, the triangle unchanged, on a short or malformed
    // record or a value that is not finite; the edge springs are checked by
    // the block reader.
    bool ReadState(FILE* f, int version);

    void SetMaterialFrame(const float p0[2], const float p1[2], const float p2[2],
                          float grainAngle);
};

static_assert(std::is_trivially_copyable_v<DeforSartorTriangle>);

} // namespace Sartorine
