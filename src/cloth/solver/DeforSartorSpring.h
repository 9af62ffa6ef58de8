// DeforSartorSpring: one spring of the cloth solver between two vertices,
// with the line settings that pattern lines write into it. Plain value in
// the solver's spring table and dynamic spring list, which own it; written on
// the GUI thread, read by the solver's assembly workers. The coupling blocks
// of a spring live in the solver's system matrix.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace Sartorine {

class DeforSartorSpring {
public:
    // Reads the record that garment files before version 200 hold in their
    // solver block: binary from version 50, text before. False on a short or
    // malformed record or an end vertex not below vertexCount; the spring is
    // then unchanged.
    bool Read(FILE* f, int version, uint32_t vertexCount);

    // 0 triangle-edge slot, 2 bending-wing tip slot, 3 seam spring, 4 dynamic
    // spring, 5 layered seam spring.
    int32_t kind = 0;
    uint32_t vertexA = 0;
    uint32_t vertexB = 0;
    float stiffness = 0.0f;
    float damping = 0.0f; // fraction of the stiffness
    float restLength = 0.0f; // mm
    bool elastic = false; // the line's "Elastic"
    bool lineSpring = false; // the line's seam taping
    float lineStiffness = 1000000.0f; // the line's "Strength"
    float lineRatio = 0.8f; // the line's "Ratio": rest length factor while elastic or taped
};

static_assert(std::is_trivially_copyable_v<DeforSartorSpring>);

} // namespace Sartorine
