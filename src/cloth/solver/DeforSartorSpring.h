// DeforSartorSpring: one spring of the cloth solver between two vertices,
// with the line settings that pattern lines write into it. Value record in
// the spring table of the solver, which owns it; GUI thread, read by the
// solver's assembly workers.
#pragma once

#include <cstdint>
#include <cstdio>

namespace Sartorine {

class DeforSartorSpring {
public:
    virtual ~DeforSartorSpring() = default;

    // Reads the record that garment files before version 200 hold in their
    // solver block: binary from version 50, text before. False on a short or
    // malformed record or an end vertex not below vertexCount; the spring is
    // then unchanged.
    bool Read(FILE* f, int version, uint32_t vertexCount);

    int32_t kind = 0; // 2: the tip-to-tip slot of a bending wing
    uint32_t vertexA = 0;
    uint32_t vertexB = 0;
    float stiffness = 0.0f;
    float damping = 0.0f;
    float restLength = 0.0f; // mm
    float systemBlock[9] = {};
    float dampingBlock[9] = {};
    bool elastic = false; // the line's "Elastic"
    bool lineSpring = false; // the line's seam taping
    float lineStiffness = 1000000.0f; // the line's "Strength"
    float lineRatio = 0.8f; // the line's "Ratio": rest length factor while elastic or taped
};

} // namespace Sartorine
