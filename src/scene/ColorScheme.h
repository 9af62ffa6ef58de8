// The colour scheme of the drawing code: the 23-colour seam palette (entry 0
// is the default colour of new parametric lines) and 28 further colours, RGB
// in 0..1. Filled once by Library::Initialize; read-only afterwards. GUI
// thread only.
#pragma once

#include "core/Vector3.h"

namespace Sartorine {

constexpr int SeamPaletteSize = 23;
constexpr int SchemeColorCount = 28;

extern Vector3 SeamColorPalette[SeamPaletteSize];
extern Vector3 SchemeColors[SchemeColorCount];

// Named entries of SchemeColors.
extern Vector3& HighlightColor;  // selection and transform box (46, 170, 241)
extern Vector3& TackColor;       // (104, 79, 255)
extern Vector3& AvatarTackColor; // (0, 32, 96)

void FillColorScheme();

} // namespace Sartorine
