// BodyLength and BodyFatness: the avatar's named length entries (each moves
// a group of joints) and girth entries, with their allowed ranges in mm.
// Plain records held by value in the avatar's lists. GUI thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class BodyLength {
public:
    BodyLength() = default;
    BodyLength(const QString& name, float lengthMin, float lengthMax)
        : name(name), lengthMin(lengthMin), lengthMax(lengthMax)
    {
    }

    bool Write(FILE* file) const;
    // Keeps only joint indices below jointCount (the avatar's main skin
    // controller's), in their order. False on a short or damaged record;
    // the entry is then unchanged.
    bool Read(FILE* file, uint32_t jointCount);

    QString name;
    std::vector<uint32_t> jointIndices;
    bool fixFirstJoint = false; // the first joint is the pivot of the others
    float lengthMin = 0.0f;
    float lengthMax = 0.0f;
};

struct BodyFatness {
    QString name;
    float fatnessMin = 0.0f;
    float fatnessMax = 0.0f;
};

// The entries a new avatar starts with, in value order.
std::vector<BodyLength> DefaultBodyLengths();
std::vector<BodyFatness> DefaultBodyFatnesses();

} // namespace Sartorine
