#include "avatar/AvatarLookup.h"

namespace Sartorine {

namespace {
// Constant-initialised, so the store may install its lookup from its own
// static constructor whatever the order of initialisation.
Avatar* (*installed)() = nullptr;
} // namespace

void SetCurrentAvatarLookup(Avatar* (*lookup)()) { installed = lookup; }

Avatar* CurrentAvatar() { return installed ? installed() : nullptr; }

} // namespace Sartorine
