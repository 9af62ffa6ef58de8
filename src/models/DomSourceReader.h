// DomSourceReader: a typed copy of one COLLADA <source> array, read through
// its accessor (count and stride); the animation reader hands it to the key
// poses. Plain values, copyable. GUI thread only.
#pragma once

#include "core/Matrix4.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace ColladaDOM141 {
class domSource;
}

namespace Sartorine {

class DomSourceReader {
public:
    enum Kind {
        Nothing = 0,
        Names = 1,
        Booleans = 2,
        Integers = 3,
        Floats = 4,
        FloatPairs = 5,
        FloatTriples = 6,
        FloatQuadruples = 7,
        Matrices = 8,
    };

    DomSourceReader() = default;
    // Nothing is read without a source or its common technique, or for an
    // array shorter than count x stride.
    explicit DomSourceReader(const ColladaDOM141::domSource* source);
    // With the values of its <float_array> as the caller read them (when
    // values is not null).
    DomSourceReader(const ColladaDOM141::domSource* source, const double* values,
                    size_t valueCount);
    virtual ~DomSourceReader() = default;
    DomSourceReader(const DomSourceReader&) = default;
    DomSourceReader& operator=(const DomSourceReader&) = default;

    // Components of one element of the float kinds (1 to 4, 16).
    int FloatComponents() const;

    int kind = Nothing;
    uint32_t count = 0;
    QStringList names;
    std::vector<bool> booleans;
    std::vector<int32_t> integers;
    // The float kinds, element by element (count x components).
    std::vector<float> floats;
    // 4x4 matrices, column-major.
    std::vector<Matrix4> matrices;
};

} // namespace Sartorine
