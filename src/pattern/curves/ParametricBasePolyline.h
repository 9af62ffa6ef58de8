// ParametricBasePolyline: a base line drawn on the avatar. Only what the
// garment container needs of it so far: an element it can list and delete.
// Owned by the garment container that lists it. GUI thread only.
#pragma once

#include "core/Element.h"

namespace Sartorine {

class ParametricBasePolyline : public Element {
public:
    ParametricBasePolyline() = default;
    ~ParametricBasePolyline() override = default;
};

} // namespace Sartorine
