// PatternDynamicsProperties: what the cloth solver needs of one pattern piece
// rather than of its fabric (shrinkage, layer, simulation thickness,
// pressure) and the piece's simulation state (active, frozen). A value part
// of every Pattern; its record sits inside the pattern record of the garment
// file. GUI thread only.
#pragma once

#include <cstdio>

namespace Sartorine {

class Fabric;

class PatternDynamicsProperties {
public:
    virtual ~PatternDynamicsProperties() = default;

    // The current record (22 bytes, pressure included).
    bool Write(FILE* file) const;
    // The record of a garment file of the version: the binary record from
    // version 200, before that the old binary (50..199) or text (up to 49)
    // records that also carried the physical values, which go to the fabric.
    // A short or damaged record gives false and changes neither this record
    // nor the fabric.
    bool Read(FILE* file, unsigned version, Fabric* fabric);

    float shrinkageWeft = 1.0f; // factor
    float shrinkageWarp = 1.0f;
    int layer = 0;
    float simulationThickness = 3.0f; // mm
    float pressure = 0.0f;
    bool active = true;
    bool frozen = false;

    // In the simulation: moving, or held still where it is.
    bool IsSimulated() const { return active || frozen; }
};

} // namespace Sartorine
