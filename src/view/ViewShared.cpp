/*
 * Rebuilds the held key state from an event's modifiers, then adds the space bar, which Qt does
 * not count as one.
 */
#include "view/ViewShared.h"

#include "core/HeldKeys.h"
#include "core/ViewControlSettings.h"

namespace Sartorine {
namespace ViewShared {

void CaptureModifiers(Qt::KeyboardModifiers modifiers)
{
    HeldKeyState = ModifierBits(modifiers);
    if (HeldKeys.IsHeld(Qt::Key_Space)) HeldKeyState |= ViewKeySpace;
}

} // namespace ViewShared
} // namespace Sartorine
