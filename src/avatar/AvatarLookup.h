// CurrentAvatar(): the document's avatar for the model code below the store
// (the garment loader fits it to a garment's size data). The document store
// installs the lookup when it is built (SetCurrentAvatarLookup); without a
// store it answers null. Tests may install their own. GUI thread only.
#pragma once

namespace Sartorine {

class Avatar;

using AvatarLookup = Avatar* (*)();
// Null makes CurrentAvatar() answer null. Returns the lookup it replaces,
// so that a test puts the store's back.
AvatarLookup SetCurrentAvatarLookup(AvatarLookup lookup);
Avatar* CurrentAvatar();

} // namespace Sartorine
