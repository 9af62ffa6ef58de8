#include "graphics/ClothRenderLink.h"

namespace Sartorine {

namespace {
// Constant-initialised, so the store may install its lookup from its own
// static constructor whatever the order of initialisation.
ClothRenderLink* (*installed)() = nullptr;
} // namespace

void SetCurrentClothRenderLookup(ClothRenderLink* (*lookup)()) { installed = lookup; }

ClothRenderLink* CurrentClothRender() { return installed ? installed() : nullptr; }

} // namespace Sartorine
