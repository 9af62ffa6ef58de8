// Measure: the base of the measures a user takes on the avatar's skin (tape,
// circumference, height). Only the part the avatar's measure lists hold so
// far; the kinds derive from it. GUI thread only.
#pragma once

#include "core/Element.h"

namespace Sartorine {

class Measure : public Element {
public:
    Measure() = default;
    ~Measure() override = default;
};

} // namespace Sartorine
