/*
 * Keeps one non-owning pointer to the step recorder, null until SetClothSteps installs one.
 */
#include "cloth/ClothSteps.h"

namespace Sartorine {

namespace {
ClothSteps* installedClothSteps = nullptr;
} // namespace

void SetClothSteps(ClothSteps* steps) { installedClothSteps = steps; }
ClothSteps* ClothStepsPort() { return installedClothSteps; }

} // namespace Sartorine
