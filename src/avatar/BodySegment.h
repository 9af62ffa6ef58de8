// BodySegment: one part of the avatar skin (vertices with weights) carried by
// one or two joints and shaped by one fatness value during sizing. Held by
// value in the avatar's list. GUI thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class BodySegment {
public:
    BodySegment() = default;
    virtual ~BodySegment() = default;

    bool Write(FILE* file) const;
    // False on a short or damaged record (also when the index and weight
    // counts differ); the segment is then unchanged.
    bool Read(FILE* file);

    QString name;
    std::vector<uint32_t> vertexIndices;
    std::vector<float> vertexWeights; // parallel to vertexIndices
    int32_t jointIndex0 = -1;
    int32_t jointIndex1 = -1; // negative for a one-joint segment
    uint32_t fatnessIndex = 0;
};

} // namespace Sartorine
