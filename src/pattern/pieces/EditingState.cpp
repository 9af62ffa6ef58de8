#include "pattern/pieces/EditingState.h"

namespace Sartorine {

namespace {
// Constant-initialised, so the store may install its lookup from its own
// static constructor whatever the order of initialisation.
EditingState* (*installed)() = nullptr;
} // namespace

void SetEditingLookup(EditingState* (*lookup)()) { installed = lookup; }

EditingState* Editing() { return installed ? installed() : nullptr; }

} // namespace Sartorine
