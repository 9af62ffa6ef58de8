// SeamAllowanceProperty: how a sewing style shows the seam allowance (element
// kind 46). Held by value by the document store's presets. GUI thread only.
#pragma once

#include "core/Element.h"

namespace Sartorine {

class SeamAllowanceProperty : public Element {
public:
    SeamAllowanceProperty();
};

} // namespace Sartorine
