// SkinController: the controller that skins an avatar mesh to its joint nodes
// (element kind 7). Listed in the document store's controllers and held by
// reference by the nodes it hangs on. GUI thread only.
#pragma once

#include "core/Controller.h"

namespace Sartorine {

class SkinController : public Controller {
public:
    SkinController();
};

} // namespace Sartorine
