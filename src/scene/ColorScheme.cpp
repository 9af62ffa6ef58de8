/*
 * Holds the scene's two colour tables as writable globals and fills them in one call.
 * FillColorScheme keeps both sets of values as compile-time constants and copies them into
 * SeamColorPalette and SchemeColors. The named references alias slots of SchemeColors, so they
 * show the new colours without being set themselves. Code that reads a colour has to run after
 * that call.
 */
#include "scene/ColorScheme.h"

namespace Sartorine {

Vector3 SeamColorPalette[SeamPaletteSize];
Vector3 SchemeColors[SchemeColorCount];

// Bound to a slot, not to a value: reordering the second table in FillColorScheme changes what
// this name shows. Counting from 0, entry 11 there is Bytes(46, 170, 241).
Vector3& HighlightColor = SchemeColors[11];
Vector3& TackColor = SchemeColors[26];
Vector3& AvatarTackColor = SchemeColors[27];

namespace {

// Divides by 255 without clamping, so Bytes(255, 147, 92) gives about (1.0, 0.576, 0.361).
constexpr Vector3 Bytes(int r, int g, int b)
{
    return Vector3(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                   static_cast<float>(b) / 255.0f);
}

} // namespace

void FillColorScheme()
{
    static constexpr Vector3 palette[SeamPaletteSize] = {
        Bytes(184, 38, 71),  Bytes(11, 109, 183),  Bytes(249, 105, 55), Bytes(22, 170, 82),
        Bytes(109, 27, 67),  Bytes(241, 91, 91),   Bytes(0, 181, 227),  Bytes(156, 73, 152),
        Bytes(159, 73, 76),  Bytes(0, 166, 208),   Bytes(46, 103, 78),  Bytes(45, 122, 255),
        Bytes(186, 65, 96),  Bytes(255, 70, 217),  Bytes(68, 140, 203), Bytes(219, 78, 156),
        Bytes(246, 58, 8),   Bytes(105, 121, 187), Bytes(154, 107, 49), Bytes(93, 52, 98),
        Bytes(24, 180, 233), Bytes(111, 96, 110),  Bytes(49, 182, 117),
    };
    // Position is meaning here: insert nothing before entries 11, 26 and 27 without moving the
    // references above.
    static constexpr Vector3 further[SchemeColorCount] = {
        Bytes(199, 199, 199),
        Bytes(218, 88, 90),
        Vector3(0.5f, 0.0f, 0.0f),
        Vector3(0.2f, 0.2f, 0.2f),
        Vector3(0.55f, 0.2f, 0.2f),
        Vector3(0.2f, 0.2f, 0.55f),
        Vector3(0.5f, 0.5f, 0.5f),
        Bytes(255, 147, 92),
        Bytes(202, 69, 3),
        Bytes(149, 97, 177),
        Bytes(94, 17, 189),
        Bytes(46, 170, 241),
        Bytes(255, 255, 0),
        Bytes(255, 255, 0),
        Bytes(46, 175, 0),
        Bytes(185, 255, 0),
        Bytes(255, 0, 0),
        Bytes(199, 199, 199),
        Bytes(127, 117, 188),
        Bytes(0, 255, 0),
        Bytes(0, 240, 255),
        Bytes(0, 255, 0),
        Bytes(0, 240, 255),
        Bytes(0, 0, 0),
        Vector3(0.31f, 0.59f, 0.44f),
        Vector3(0.6471f, 0.6471f, 0.6471f),
        Bytes(104, 79, 255),
        Bytes(0, 32, 96),
    };
    for (int i = 0; i < SeamPaletteSize; ++i) SeamColorPalette[i] = palette[i];
    for (int i = 0; i < SchemeColorCount; ++i) SchemeColors[i] = further[i];
}

} // namespace Sartorine
