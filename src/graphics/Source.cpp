/*
 * Owns one flat float array and replaces it whole, freeing the old one, whenever values are set or
 * elements are cut to two components.
 */
#include "graphics/Source.h"

#include "core/Failure.h"
#include "graphics/IndexedMesh.h"

namespace Sartorine {

Source::~Source() { delete[] data; }

void Source::Set(int stride_, uint32_t count_, float* values)
{
    ST_ASSERT(count_ != 0);
    if (count_ == 0) {
        delete[] values;
        return;
    }
    // Setting the array already held must not free it.
    if (values != data) delete[] data;
    // New values may land where the old ones were: the pick trees refit.
    IndexedMesh::NotePositionsMoved();
    stride = stride_;
    count = count_;
    data = values;
}

void Source::ConvertToTwoComponents()
{
    if (!data || stride == 2 || stride < 1) return;
    float* pairs = new float[size_t(count) * 2];
    for (uint32_t i = 0; i < count; ++i) {
        pairs[2 * i] = data[size_t(i) * stride];
        // With stride 3, element 1 takes floats 3 and 4 and drops 5.
        pairs[2 * i + 1] = stride == 1 ? 0.0f : data[size_t(i) * stride + 1];
    }
    delete[] data;
    data = pairs;
    stride = 2;
}

} // namespace Sartorine
