/*
 * Each constructed animation raises one library-wide serial; destruction never lowers it.
 */
#include "avatar/Animation.h"

#include "document/Library.h"

namespace Sartorine {

Animation::Animation() { ++gLibrary.animationSerial; }

} // namespace Sartorine
