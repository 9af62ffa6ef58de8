#include "avatar/AnimatedGarment.h"

namespace Sartorine {

namespace {
// Constant-initialised, so the store may install its lookup from its own
// static constructor whatever the order of initialisation.
AnimatedGarment* (*installed)() = nullptr;
} // namespace

void SetCurrentAnimatedGarmentLookup(AnimatedGarment* (*lookup)()) { installed = lookup; }

AnimatedGarment* CurrentAnimatedGarment() { return installed ? installed() : nullptr; }

} // namespace Sartorine
