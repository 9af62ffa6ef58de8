// The texts and pictures the data tool writes from the mannequin: the
// skinned body and the hair cap as COLLADA 1.4.1 (metres, y up), the idle
// motion as BVH (millimetres, degrees) and the skin-tone texture as PNG.
// Every number goes through std::to_chars: the bytes do not depend on the
// locale.
#pragma once

#include "Mannequin.h"

#include <string>

namespace Makedata {

// Names fixed here and read back by the tests through the files.
inline const char* const kSkinNode = "bodyShape_skin";
inline const char* const kHairNode = "hair";

std::string BodyDocument(const Mannequin& m, const std::string& textureFile);
// Rigid: its coordinates are those of the head-tip joint it hangs on.
std::string HairDocument(const Mannequin& m);
// A few seconds at 30 frames per second: a slow arm raise and a turn of
// the torso, every rotation zero at frame 0.
std::string IdleMotion(const Mannequin& m);
bool WriteSkinTexture(const std::string& path);

} // namespace Makedata
