#include "avatar/AvatarLookup.h"

namespace Sartorine {

namespace {
// Constant-initialised, so the store may install its lookup from its own
// static constructor whatever the order of initialisation.
AvatarLookup installed = nullptr;
} // namespace

AvatarLookup SetCurrentAvatarLookup(AvatarLookup lookup)
{
    const AvatarLookup previous = installed;
    installed = lookup;
    return previous;
}

Avatar* CurrentAvatar() { return installed ? installed() : nullptr; }

} // namespace Sartorine
