// Source: one vertex attribute of a shape as a flat float array of one to
// four components per element (positions, normals, colours or texture
// coordinates). Owned by its shape's source list; GUI thread.
#pragma once

#include <cstdint>

namespace Sartorine {

class Source {
public:
    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    virtual ~Source();

    // Takes ownership of `values` (stride x count floats, array new). A count
    // of 0 fails the internal check and leaves the source as it was (the
    // array is released).
    void Set(int stride, uint32_t count, float* values);
    // Keeps the first two floats of each element (stride 1 gets a 0 second
    // component); nothing without data or at stride 2.
    void ConvertToTwoComponents();

    int32_t stride = 0;
    uint32_t count = 0;
    float* data = nullptr;
};

} // namespace Sartorine
