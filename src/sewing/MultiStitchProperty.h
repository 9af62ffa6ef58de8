// MultiStitchProperty: a set of parallel stitches (element kind 43), and the
// records of the multi-stitch presets the document store holds by value.
// GUI thread only.
#pragma once

#include "core/Element.h"

namespace Sartorine {

class MultiStitchProperty : public Element {
public:
    MultiStitchProperty() { kind = KindMultiStitchProperty; }
};

} // namespace Sartorine
