#include "scene/WindController.h"

namespace Sartorine {

WindController::WindController() { kind = KindWindController; }

} // namespace Sartorine
