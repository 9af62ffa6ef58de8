#include "view/ViewShared.h"

#include "core/HeldKeys.h"
#include "core/ViewControlSettings.h"
#include "editor/GarmentStore.h"

namespace Sartorine {
namespace ViewShared {

void CaptureModifiers(Qt::KeyboardModifiers modifiers)
{
    HeldKeyState = ModifierBits(modifiers);
    if (HeldKeys.IsHeld(Qt::Key_Space)) HeldKeyState |= ViewKeySpace;
}

PatternEditor* DocumentEditorOfStore()
{
    GarmentStore* store = DocumentStore();
    return store ? store->DocumentEditor() : nullptr;
}

} // namespace ViewShared
} // namespace Sartorine
