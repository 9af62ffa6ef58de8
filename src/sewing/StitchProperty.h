// StitchProperty: the look and size of one stitch kind, and the records of the
// stitch presets the document store holds by value. GUI thread only.
#pragma once

#include "core/Element.h"

namespace Sartorine {

class StitchProperty : public Element {
public:
    StitchProperty() = default;
};

} // namespace Sartorine
