// WindController: the wind source of the scene (element kind 11), a
// controller the document store remembers as the current wind. GUI thread
// only.
#pragma once

#include "core/Controller.h"

namespace Sartorine {

class WindController : public Controller {
public:
    WindController();
};

} // namespace Sartorine
