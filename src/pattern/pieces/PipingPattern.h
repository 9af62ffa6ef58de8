// PipingPattern: the narrow strip pattern that carries a piping's cord (kind
// 2 of the pattern list record). Its record is the strip's length and circumference,
// then the pattern record. Built and placed by its piping. GUI thread only.
#pragma once

#include "pattern/pieces/Pattern.h"

namespace Sartorine {

class PipingPattern : public Pattern {
public:
    bool Write(FILE* file) override;
    // The two floats, then the pattern record; false on a short record or a
    // size that is not finite.
    bool Read(FILE* file, unsigned version, const char* garmentPath, int firstIndex, int listFlag,
              std::vector<Fabric*>& fabrics, int fabricBaseIndex, int keepAllFabrics) override;

    float length = 0.0f;        // mm along the seams
    float circumference = 0.0f; // mm round the cord: pi times its width
};

} // namespace Sartorine
