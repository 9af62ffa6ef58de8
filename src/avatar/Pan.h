// Pan: an arrangement bounding volume of the avatar (element kind 40), a 3D
// node with an elliptical outline. Listed by the document store's pan lists.
// GUI thread only.
#pragma once

#include "scene/Transformer3D.h"

namespace Sartorine {

class Pan : public Transformer3D {
public:
    Pan();
};

} // namespace Sartorine
