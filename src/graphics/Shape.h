// Shape: a 3D mesh shape behind one or more render shapes (element kind 21).
// Reference counted by its render shapes; the document store deletes it once
// unreferenced. GUI thread only.
#pragma once

#include "core/Element.h"

namespace Sartorine {

class Shape : public Element {
public:
    Shape();

    // A cloth shape: its vertices follow the simulation.
    bool cloth = false;
};

} // namespace Sartorine
