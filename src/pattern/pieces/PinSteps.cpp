#include "pattern/pieces/PinSteps.h"

namespace Sartorine {

namespace {
// Constant-initialised, so the store may install it from its own static
// constructor whatever the order of initialisation.
PinSteps* installed = nullptr;
} // namespace

void SetPinSteps(PinSteps* steps) { installed = steps; }

PinSteps* PinStepsPort() { return installed; }

} // namespace Sartorine
