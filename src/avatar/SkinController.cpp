#include "avatar/SkinController.h"

namespace Sartorine {

SkinController::SkinController() { kind = KindSkinController; }

} // namespace Sartorine
