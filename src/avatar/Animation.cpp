#include "avatar/Animation.h"

#include "scene/Library.h"

namespace Sartorine {

Animation::Animation() { ++gLibrary.animationSerial; }

} // namespace Sartorine
