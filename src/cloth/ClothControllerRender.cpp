#include "cloth/ClothController.h"


namespace Sartorine {

void ClothController::SetAnimationFrame(double, int situation, float distance)
{
    animationSituation = situation;
    animationDistance = distance;
    ResetMotion();
}

} // namespace Sartorine
