// GroundTriangle: the ground plane as a one-triangle collision solid, held by
// value by the document store. GUI thread only.
#pragma once

namespace Sartorine {

class GroundTriangle {
public:
    GroundTriangle() = default;
    virtual ~GroundTriangle() = default;
};

} // namespace Sartorine
