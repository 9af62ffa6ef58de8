// What the 2D and 3D views share: the work and editor mode numbers they
// test, the click tolerances of their mouse input, the reading of Qt's
// modifier and button state.
#pragma once

#include <Qt>

namespace Sartorine {

namespace ViewShared {

constexpr int kAnimationWorkMode = 0;
constexpr int kSimulationWorkMode = 1;
constexpr int kSketchWorkMode = 2;
constexpr int kPlacementWorkMode = 3;
// The pattern editor's tool mode that places print textures.
constexpr int kPrintTextureMode = 13;
// The pick flag of the cloth's render shapes.
constexpr int kPickCloth = 0x1;
// A release this near its press (window pixels) is a click; mouse positions
// this near are one position.
constexpr double kClickPixels = 2.0;
constexpr double kSamePosition = 1e-12;

inline int ModifierBits(Qt::KeyboardModifiers modifiers)
{
    return int(modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
}

inline int ButtonBits(Qt::MouseButtons buttons)
{
    return int(buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}

// The held key state from the event's modifiers and the held space bar.
void CaptureModifiers(Qt::KeyboardModifiers modifiers);

} // namespace ViewShared
} // namespace Sartorine
