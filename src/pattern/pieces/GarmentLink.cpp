#include "pattern/pieces/GarmentLink.h"

namespace Sartorine {

namespace {
// Constant-initialised, so the store may install its lookup from its own
// static constructor whatever the order of initialisation.
GarmentLink* (*installed)() = nullptr;
} // namespace

void SetCurrentGarmentLookup(GarmentLink* (*lookup)()) { installed = lookup; }

GarmentLink* CurrentGarment() { return installed ? installed() : nullptr; }

} // namespace Sartorine
