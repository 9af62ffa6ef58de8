// Tack: a basting that holds points of one pattern to points of the same or
// another pattern. The cloth controller turns the tacks into solver
// constraints. GUI thread only.
#pragma once

#include "sewing/Basting.h"

#include <vector>

namespace Sartorine {

class Tack : public Basting {
public:
    Tack() = default;
    Tack(const ParametricPoint& first, const ParametricPoint& second);

    // Element data, selected end and both lists.
    void CopyFrom(const Tack& other);

    void RelocateEnds() override;
    void Draw2D() override;
    bool WriteBinary(FILE* file) const override;
    bool ReadBinary(FILE* file, unsigned version, const PatternList& patterns,
                    unsigned patternIndexBase) override;

    // Equal length; entry i of each forms one tack line.
    std::vector<ParametricPoint> firstEnds;
    std::vector<ParametricPoint> secondEnds;
};

} // namespace Sartorine
